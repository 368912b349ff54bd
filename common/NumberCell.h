#pragma once
// The number cell of a model table written inline: the model output rows
// write hundreds of cells a simulated day, nearly all with a few decimals, a
// few digits and a narrow width, and a third of them zero. Those are written
// here, in the caller; every other cell takes Text::NumberCellChars, whose
// text this one gives exactly.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "common/DigitPairs.h"
#include "common/LibraryContext.h"
#include "common/Text.h"

namespace Text {

namespace Detail {
inline constexpr char kCellBlanks[] = "                                ";  // 32 blanks
// The text of zero with 0 to 6 decimals, each in a word of 8 characters.
inline constexpr char kZeroTexts[7][8] = {{'0'},
                                          {'0', '.', '0'},
                                          {'0', '.', '0', '0'},
                                          {'0', '.', '0', '0', '0'},
                                          {'0', '.', '0', '0', '0', '0'},
                                          {'0', '.', '0', '0', '0', '0', '0'},
                                          {'0', '.', '0', '0', '0', '0', '0', '0'}};
}  // namespace Detail

// The common cell of Text::NumberCellChars, the same text in the same room
// (kNumberCellRoom): a zero, or a value below 2^27 units whose text fits the
// width (at most 32) with at most 6 decimals. Returns the cell's end, or
// nullptr for any other cell, which then takes NumberCellChars; nothing is
// called, so that a writer of nothing else needs no frame. The cell ends at
// the width whatever its digits, so that the next cell need not wait for them.
#if defined(__GNUC__)
[[gnu::always_inline]]
#endif
inline char* CommonNumberCellChars(char* Out, double Value, int32_t Decimals, int32_t Width, bool LeadingTab,
                                   char Point) {
  if (static_cast<std::uint32_t>(Width) <= 32 && static_cast<std::uint32_t>(Decimals) <= 6) {
    char* const p = LeadingTab ? Out + 1 : Out;
    // A zero (0 and -0 alike, as there is no sign to a rounded zero).
    const int zeroLength = Decimals + (Decimals > 0 ? 2 : 1);
    if (Value == 0 && Width >= zeroLength) {
      if (LeadingTab) *Out = '\t';
      std::memcpy(p, Detail::kCellBlanks, 32);
      std::memcpy(p + Width - zeroLength, Detail::kZeroTexts[Decimals], 8);
      if (Point != '.' && Decimals > 0) p[Width - Decimals - 1] = Point;
      return p + Width;
    }
    std::uint64_t units = 0;
    const bool negative = Value < 0;
    // Room for the digits, at least one before the point, beside the point and the sign.
    const int places = Width - (Decimals > 0 ? 1 : 0) - (negative ? 1 : 0);
    const double scaled = std::fabs(Value) * Digits::kPowersOfTen[Decimals];
    if (places > Decimals && scaled < 0x1p27 && Digits::NearestUnitsBelow2p27(scaled, units) &&
        units < Digits::kUnitPowers[static_cast<std::size_t>(std::min(places, 15))]) {
      if (LeadingTab) *Out = '\t';
      std::memcpy(p, Detail::kCellBlanks, 32);
      char* const end = p + Width;
      // Below 2^27 units: digits by 32-bit divisions.
      char* const first = Digits::UnitsBefore(end, static_cast<std::uint32_t>(units), Decimals, Point);
      if (negative) first[-1] = '-';
      return end;
    }
  }
  return nullptr;
}

// The decimal point in force where it is one ASCII character, else 0: the
// point of the cells a row writes straight into its buffer (a row with 0
// leaves every number cell to the general writer).
inline char InlineDecimalPoint() {
  const std::string& point = CurrentLibrary().DecimalPoint;
  return point.size() == 1 && static_cast<unsigned char>(point[0]) < 0x80 ? point[0] : '\0';
}

// Text::NumberCellChars, the same text and the same room (kNumberCellRoom),
// with its common cell written in the caller.
#if defined(__GNUC__)
[[gnu::always_inline]]
#endif
inline char* NumberCellCharsInline(char* Out, double Value, int32_t Decimals, int32_t Width, bool LeadingTab,
                                   char Point) {
  if (char* const end = CommonNumberCellChars(Out, Value, Decimals, Width, LeadingTab, Point)) return end;
  return NumberCellChars(Out, Value, Decimals, Width, LeadingTab, Point);
}

}  // namespace Text
