#pragma once
// Number cells of model output rows whose shapes are known when compiled:
// each row's cells are planned once (decimals, width, what follows from
// them), and the row's cells are then written in one loop, without the checks
// and the calls of a cell written alone. The text is the general writer's
// (Text::NumberCellChars, Text::AppendNumberCell) cell for cell.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "common/DigitPairs.h"
#include "common/NumberCell.h"
#include "common/Text.h"

namespace Text {

// The shape of a number cell in a row whose cells are known before it is
// written: its decimals (0 to 6) and width (1 to 31), and what follows from
// them for the common cell (CommonNumberCellChars), worked out once for the
// row's plan rather than at every cell of every row. A cell with a divisor
// shows its value divided by it (a volume in ft^3 as acre-feet): the
// division is left out for a zero, whose quotient is the same zero.
struct CellShape {
  constexpr CellShape(int32_t decimals, int32_t width, double divisor = 1)
      : Decimals(static_cast<std::int8_t>(decimals)), Width(static_cast<std::int8_t>(width)), Divisor(divisor) {
    // A shape outside the common cell's range does not compile where a plan
    // is made, a constant (a throw is not a constant expression). Not
    // consteval: one compiler refuses immediate calls with a template's
    // arguments, as the pond's monthly and annual plans make them.
    if (decimals < 0 || decimals > 6 || width < 1 || width > 31 || !(divisor > 0)) throw "a cell shape out of range";
    const int32_t zeroLength = decimals + (decimals > 0 ? 2 : 1);
    ZeroAt = static_cast<std::int8_t>(width >= zeroLength ? width - zeroLength : -1);
    ZeroCell[0] = '\t';
    for (int32_t i = 1; i < 32; ++i) ZeroCell[i] = ' ';
    for (int32_t i = 0; ZeroAt >= 0 && i < zeroLength; ++i) ZeroCell[1 + ZeroAt + i] = i == 1 ? '.' : '0';
    for (int negative = 0; negative < 2; ++negative) {
      // Room for the digits, at least one before the point, beside the point and the sign.
      const int32_t places = width - (decimals > 0 ? 1 : 0) - negative;
      std::uint64_t limit = 0;
      if (places > decimals) {
        limit = 1;
        for (int32_t i = 0; i < std::min(places, 15); ++i) limit *= 10;
      }
      Limit[negative] = static_cast<std::uint32_t>(std::min<std::uint64_t>(limit, UINT32_MAX));
    }
  }
  // The value shown for Value: divided by the divisor where there is one.
  double Shown(double Value) const { return Divisor != 1 ? Value / Divisor : Value; }
  // The TAB and the cell of a zero with "." as the point (where it fits),
  // blanks after it to fill 32 characters.
  char ZeroCell[32] = {};
  std::int8_t Decimals, Width;
  double Divisor;
  // Where zero's text begins in the cell; -1 where it does not fit.
  std::int8_t ZeroAt = -1;
  // The units (of the last decimal) below which a positive or a negative
  // value's digits fit the cell: 0 where none do.
  std::uint32_t Limit[2] = {0, 0};
};

// The cells of a row whose shapes are fixed: their shapes, and the
// characters they take when each has its width (the common cell).
template <std::size_t N>
struct CellPlan {
  std::array<CellShape, N> Shapes;
  std::size_t Chars;
};
template <std::size_t N>
constexpr CellPlan<N> MakeCellPlan(const CellShape (&Shapes)[N]) {
  std::size_t chars = 0;
  for (const CellShape& shape : Shapes) chars += 1 + static_cast<std::size_t>(shape.Width);
  return CellPlan<N>{std::to_array(Shapes), chars};
}

namespace Detail {
// Digits::UnitsBefore for a count of decimals fixed when compiled, written in the caller.
template <int Decimals>
#if defined(__GNUC__)
[[gnu::always_inline]]
#endif
inline char* DigitsBefore(char* End, std::uint32_t Units, char Point) {
  End = Digits::LowDigits(End, Units, Decimals);
  *--End = Point;
  return Digits::WholeBefore(End, Units);
}
}  // namespace Detail

// A TAB and Value in Shape's cell, written at Out with room for
// kNumberCellRoom characters, with Point as the decimal point (one ASCII
// character; "." where UsualPoint); returns the cell's end. A value outside
// the common cell is left to the caller: nullptr, with Value as the cell
// shows it (divided where the shape has a divisor). Every common cell ends
// at its width; the blanks written beyond it (up to 32 after its TAB) lie in
// the room a cell may take.
template <bool UsualPoint>
#if defined(__GNUC__)
[[gnu::always_inline]]
#endif
inline char* PlannedCell(char* Out, double& Value, const CellShape& Shape, char Point) {
  const char point = UsualPoint ? '.' : Point;
  const int32_t decimals = Shape.Decimals, width = Shape.Width;
  char* const p = Out + 1;
  if (Value == 0 && Shape.ZeroAt >= 0) {
    if (UsualPoint) {
      std::memcpy(Out, Shape.ZeroCell, 32);
      return p + width;
    }
    *Out = '\t';
    std::memcpy(p, Detail::kCellBlanks, 32);
    std::memcpy(p + Shape.ZeroAt, Detail::kZeroTexts[decimals], 8);
    if (point != '.' && decimals > 0) p[width - decimals - 1] = point;
    return p + width;
  }
  // Divided as the cell writer's caller would, not multiplied by a reciprocal.
  if (Shape.Divisor != 1) Value /= Shape.Divisor;
  const bool negative = Value < 0;
  const double scaled = std::fabs(Value) * Digits::kPowersOfTen[decimals];
  std::uint64_t units = 0;
  if (!(scaled < 0x1p27 && Digits::NearestUnitsBelow2p27(scaled, units) && units < Shape.Limit[negative]))
    return nullptr;
  *Out = '\t';
  std::memcpy(p, Detail::kCellBlanks, 32);
  char* const end = p + width;
  // The usual counts of decimals with their digits written here, the most
  // common first.
  const auto digits = static_cast<std::uint32_t>(units);
  char* first;
  if (decimals == 2)
    first = Detail::DigitsBefore<2>(end, digits, point);
  else if (decimals == 3)
    first = Detail::DigitsBefore<3>(end, digits, point);
  else if (decimals == 0)
    first = Digits::WholeBefore(end, digits);
  else if (decimals == 4)
    first = Detail::DigitsBefore<4>(end, digits, point);
  else if (decimals == 1)
    first = Detail::DigitsBefore<1>(end, digits, point);
  else
    first = Digits::UnitsBefore(end, digits, decimals, point);
  if (negative) first[-1] = '-';
  return end;
}

// Count cells of Shapes, each a TAB and Values[i] in its shape, written from
// Out, which has room for the cells' Chars and kNumberCellRoom more; Point
// is the row's decimal point, one ASCII character. Returns the end of the
// last cell. A cell outside the common one (not finite, too large for its
// width or for the common cell, on a half the general writer decides) is
// left to Other(end, value, decimals, width), given the end of the cells
// before it and the value as the cell shows it; Other writes it as a cell
// of its own and returns where the next cell begins, again with room for the
// rest of the row.
template <class OtherCell>
#if defined(__GNUC__)
[[gnu::always_inline]]
#endif
inline char* PlannedCells(char* Out, char Point, const double* Values, const CellShape* Shapes, std::size_t Count,
                          OtherCell&& Other) {
  // The loop is made twice: for the usual point, a constant, and for any other.
  const auto cells = [&](auto usualPoint) {
    char* out = Out;
    for (std::size_t i = 0; i < Count; ++i) {
      double value = Values[i];
      if (char* const end = PlannedCell<decltype(usualPoint)::value>(out, value, Shapes[i], Point))
        out = end;
      else
        out = Other(out, value, Shapes[i].Decimals, Shapes[i].Width);
    }
    return out;
  };
  if (Point == '.') return cells(std::true_type{});
  return cells(std::false_type{});
}

}  // namespace Text
