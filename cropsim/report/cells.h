#pragma once
// Cells of the field model's output rows (internal to the report folder): the
// number, day and observed cells, the concentration columns and one row of
// cells as it is written to a file.

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/CellPlan.h"
#include "common/NumberCell.h"
#include "common/OutputFile.h"
#include "cropsim/state.h"

namespace CropSimRows {

// lb/acre of a solute in one inch of water over an acre, in ppm.
inline constexpr double kLbAcreInchToPpm = 4.412799827537228;
// ppm of salt to dS/m (1 dS/m is 640 ppm).
inline constexpr double kPpmToDsm = 0.0015625;

// One row: a first text cell and the cells after it, written joined by TABs.
// Every number cell is right-aligned in its width with a fixed count of
// decimals and "." as the decimal point; a missing value is a cell of blanks.
// A row counts its cells but keeps no list of their places, which would
// cost stores for every cell of every row while only the graph row's cells
// are ever looked up: no cell's text holds a TAB, so they are found by the
// line's TABs (GraphRowCells::Cells).
// A maker of a line (CropSimReport::Line) returns the row itself, which lives
// until its line is written. A row made for a file is built straight in the
// file's buffer, where writing it costs no copy; the file takes no other
// line while it is open.
class Row {
 public:
  explicit Row(std::string_view first);
  Row(OutputFile& file, std::string_view first);
  // A row in `file` whose first text the caller has looked through:
  // `firstAscii` tells whether it is ASCII (the day's rows share its date).
  Row(OutputFile& file, std::string_view first, bool firstAscii);
  ~Row();
  Row(Row&& other) noexcept;
  Row(const Row&) = delete;
  Row& operator=(const Row&) = delete;
  Row& operator=(Row&&) = delete;

  // A number cell. Most cells of the model tables have two decimals, and
  // most others none or three: they take writers of their own, in which the
  // count of decimals is fixed, so that the digits are written without a
  // further call.
  void Number(double value, int32_t decimals, int32_t width) {
    if (decimals == 2)
      TwoDecimals(value, width);
    else if (decimals == 0)
      NoDecimals(value, width);
    else if (decimals == 3)
      ThreeDecimals(value, width);
    else
      AnyDecimals(value, decimals, width);
  }
  // A number cell for each of Values, in the shape of the plan's cell of
  // the same place: the same text as Number for each, while the row's room
  // and its decimal point are looked at once for all of them.
  template <std::size_t N>
  void Numbers(const double (&Values)[N], const Text::CellPlan<N>& Plan) {
    Numbers(Values, Plan.Shapes.data(), N, Plan.Chars);
  }
  // A number joined to the text before it, without a TAB: the rest of a
  // cell that began with a label.
  void Joined(double value, int32_t decimals, int32_t width);
  void Blank(int32_t width);
  // `count` blank cells of one width at once: a layer group on a day without
  // observations.
  void Blanks(int32_t count, int32_t width);
  // A number when present, else blanks of the same width.
  void Optional(std::optional<double> value, int32_t decimals, int32_t width) {
    if (value)
      Number(*value, decimals, width);
    else
      Blank(width);
  }
  void Text(std::string_view text);
  // `count` cells of two decimals and one width, value(i) for i from 0 (a
  // double, or a std::optional<double> with blanks where empty): a layer
  // group. The room for all of them is made once and the line's end stays in
  // a register between cells; the same text as Optional for each. Values
  // is copied: it should hold what it reads by value (a layer's address).
  template <class Values>
  void TwoDecimalsGroup(int32_t count, int32_t width, const Values& value) {
    FixedDecimalsGroup<2>(count, width, value);
  }
  // The same with another count of decimals (0 to 6), fixed when compiled.
  template <int32_t Decimals, class Values>
  void FixedDecimalsGroup(int32_t count, int32_t width, const Values& value);

  // The first cell, then each cell after a TAB; valid while the row lives
  // and, for a row built in a file, until the file is written again.
  std::string_view Line() const { return std::string_view(data_, size_); }
  explicit operator std::string_view() const { return Line(); }
  // Writes the row's line to `file`: in place when it was built there.
  void WriteTo(OutputFile& file);
  // The decimal point of the number cells written inline; 0 where every
  // number takes the general writer.
  char Point() const { return point_; }
  // Number of cells, the first one included.
  std::size_t CellCount() const { return cells_ + 1; }
  // The row's line and its count of cells into `cells`, whose storage is
  // reused (a row a day would otherwise build hundreds of strings anew).
  void CopyTo(GraphRowCells& cells) const;

  // Where the next cell begins: the line's length, the count of cells and
  // of the cells the general writer wrote.
  struct Mark {
    std::size_t Size;
    std::size_t Cells;
    std::size_t General;
  };
  Mark Here() const { return {size_, cells_, generalCells_}; }
  // The number cells since `from` that took the general writer.
  std::size_t GeneralCellsSince(const Mark& from) const { return generalCells_ - from.General; }
  // The text of the cells written since `from` (each with its TAB) and
  // their count, into reused storage.
  void CopyCellsSince(const Mark& from, std::string& text, std::size_t& count) const;
  // Cells copied by CopyCellsSince appended as they were.
  void AppendCells(std::string_view text, std::size_t count);

 private:
  // Where `count` more characters can be written at the line's end.
  char* Room(std::size_t count) {
    if (capacity_ - size_ < count) Grow(count);
    return data_ + size_;
  }
  void Grow(std::size_t count);
  // The first cell, and what every row takes from the library in force.
  void Start(std::string_view first, bool firstAscii);
  void TwoDecimals(double value, int32_t width);
  void NoDecimals(double value, int32_t width);
  void ThreeDecimals(double value, int32_t width);
  void AnyDecimals(double value, int32_t decimals, int32_t width);
  // The number cell of both, inlined in each (the cells' writer is inline).
#if defined(__GNUC__)
  [[gnu::always_inline]]
#endif
  inline void NumberCell(double value, int32_t decimals, int32_t width);
  // Count cells of Shapes that take Chars characters when each has its width.
  void Numbers(const double* values, const Text::CellShape* shapes, std::size_t count, std::size_t chars);
  // A number cell other than the common one: room made, then
  // NumberCellChars or the general writer; OtherCell leaves the count of
  // cells to its caller.
  void OtherNumber(double value, int32_t decimals, int32_t width) {
    ++cells_;
    OtherCell(value, decimals, width);
  }
  void OtherCell(double value, int32_t decimals, int32_t width);
  // The number cell that the inline writer leaves.
  void GeneralNumber(double value, int32_t decimals, int32_t width, bool leadingTab = true);

  // The line is written at data_, of which the first size_ characters are
  // in use and capacity_ are free to write: the file's buffer for a row
  // built in a file (file_), else own_, whose storage is kept for the next
  // row when this one ends.
  OutputFile* file_ = nullptr;
  char* data_ = nullptr;
  std::size_t capacity_ = 0;
  std::size_t size_ = 0;
  std::string own_;
  // Cells after the first.
  std::size_t cells_ = 0;
  // The decimal point of the number cells written here, or 0 where numbers
  // take Text::AppendNumberCell (a separator that is not one ASCII character).
  char point_ = 0;
  // False once a cell that is not ASCII is written: such a line is converted
  // on its way to the file.
  bool ascii_ = true;
  // Number cells written by the general writer (not finite, very long).
  std::size_t generalCells_ = 0;
};

template <int32_t Decimals, class Values>
inline void Row::FixedDecimalsGroup(int32_t count, int32_t width, const Values& value) {
  static_assert(Decimals >= 0 && Decimals <= 6, "the common cell's decimals");
  const char point = point_;
  if (point == 0 || static_cast<std::uint32_t>(width) > 32) {
    for (int32_t i = 0; i < count; ++i) Optional(value(i), Decimals, width);
    return;
  }
  // A copy of its own, which the cells written cannot change: what it holds
  // stays in registers rather than being read again after every cell.
  const Values own = value;
  // Each cell of the common writer or blank takes its width and its TAB.
  const std::size_t each = static_cast<std::size_t>(width) + 1;
  for (int32_t i = 0; i < count;) {
    // Room for the rest and for the widest writing of the last of them.
    char* at = Room(static_cast<std::size_t>(count - i) * each + Text::kNumberCellRoom);
    const int32_t first = i;
    std::optional<double> cell;
    for (; i < count; ++i) {
      cell = own(i);
      if (!cell) {
        at[0] = '\t';
        std::memcpy(at + 1, Text::Detail::kCellBlanks, sizeof(Text::Detail::kCellBlanks) - 1);
        at += each;
        continue;
      }
      char* const end = Text::CommonNumberCellChars(at, *cell, Decimals, width, true, point);
      if (!end) break;
      at = end;
    }
    cells_ += static_cast<std::size_t>(i - first);
    size_ = static_cast<std::size_t>(at - data_);
    // A cell the common writer leaves, through the writers of one cell.
    if (i < count) {
      OtherNumber(*cell, Decimals, width);
      ++i;
    }
  }
}

// Plain cell: the number right-aligned without a TAB.
std::string Plain(double value, int32_t decimals, int32_t width);

// "       (  1)": the day of the year in parentheses, twelve characters.
std::string DayCell(int32_t dayNumber);

// Texts joined by TABs.
std::string JoinTabs(const std::vector<std::string>& texts);

// Today's entry of a day-of-year series; a day outside 1-366 is a subscript error.
double Today(const DailySeries& series, int32_t dayNumber);

// Layer `number` (1-based); a number outside the layers is a subscript error.
[[noreturn]] void NoSuchLayer();
inline const SoilLayer& LayerOf(const CropSimState& state, int32_t number) {
  if (number < 1 || static_cast<std::size_t>(number) > state.Layers.size()) NoSuchLayer();
  return state.Layers[static_cast<std::size_t>(number) - 1];
}
// Layers 1 to `count` (none when count is 0 or less): the first of them,
// checked once for a group of layer cells; a count beyond the layers is a
// subscript error.
inline const SoilLayer* LayersUpTo(const CropSimState& state, int32_t count) {
  return count > 0 ? &LayerOf(state, count) - (count - 1) : nullptr;
}
inline SoilLayer& LayerOf(CropSimState& state, int32_t number) {
  return const_cast<SoilLayer&>(LayerOf(static_cast<const CropSimState&>(state), number));
}

enum class ObservedKind { Moisture, Salinity, Tracer, Ammonium, Nitrate };

// The observation set of the kind dated today, or none. The cursor is not moved.
const ObservedLayerValues* ObservedSetToday(const CropSimState& state, ObservedKind kind);
// Value of layer `layer` of a set; 0 where the set has no value for the layer.
double ObservedValue(const ObservedLayerValues& set, int32_t layer);
// The kind's cells for the profile layers: values with 2 decimals today, blanks otherwise.
void AddObserved(Row& row, const CropSimState& state, ObservedKind kind, int32_t width);

// Water of a layer that moves solutes (in), from its water at the start of the
// last sub-daily step: the water above the wilting point, at least 3 % of the
// layer, never more than the water itself.
inline double MobileWater(const SoilLayer& layer) {
  const double s = layer.StartMoisture;
  const double t = layer.EffectiveThickness;
  if (t > 0 && s / t - layer.WiltingPoint > 0.03) return s - layer.WiltingPoint * t;
  return 0.03 * t > s ? s : 0.03 * t;
}

// Concentrations of a layer; none when the water they refer to is not
// positive. Inline: the chemistry rows write hundreds of them a day.
inline std::optional<double> PerInch(double mass, double water) {
  if (!(water > 0)) return std::nullopt;
  return mass / water * kLbAcreInchToPpm;
}
inline std::optional<double> SalinityOnWater(const SoilLayer& layer) {  // ppm
  return PerInch(layer.Salt, layer.Moisture);
}
inline std::optional<double> SalinityOnSaturation(const SoilLayer& layer) {  // dS/m
  std::optional<double> ppm = PerInch(layer.Salt, layer.SaturationLimit);
  if (ppm) *ppm *= kPpmToDsm;
  return ppm;
}
inline std::optional<double> TracerConcentration(const SoilLayer& layer) {  // ppm, mobile water
  return PerInch(layer.Tracer, MobileWater(layer));
}
inline std::optional<double> AmmoniumConcentration(const SoilLayer& layer) {  // ppm, layer water
  return PerInch(layer.NH4, layer.Moisture);
}
inline std::optional<double> NitrateConcentration(const SoilLayer& layer) {  // ppm, mobile water
  return PerInch(layer.NO3, MobileWater(layer));
}

// Per-layer groups of the chemistry (salinity and nitrogen blocks under their
// switches), all (2, 8), for the profile layers. Also kept in `keep` when
// given (Made), unless a cell took the general writer, which reports its
// errors in each row that writes it.
void AddChemistryLayers(Row& row, const CropSimState& state, DayCells* keep = nullptr);

}  // namespace CropSimRows
