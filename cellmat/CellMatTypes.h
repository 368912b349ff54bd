#pragma once
// What the CellMat library shares between its classes: its context (event log
// settings and error prompt of every entry row, entry grid and dialog) and the
// field/value lists that carry one record between a row, the grid and its host.

#include <QString>
#include <cstdint>
#include <vector>

#include "common/LibraryContext.h"
#include "common/VariantValue.h"
#include "platform/Fonts.h"

namespace platform {
class PropertyBag;
}

LibraryContext& CellMatContext();

namespace CellMat {

// A stored property's key for item `n`: the stem and the number ("ColumnWidth12").
inline QString PropertyKey(const char* stem, int32_t n) { return QString::fromLatin1(stem) + QString::number(n); }

// Parallel lists of field names and values. Entry k (counted from 1, as the
// hosts count) is element k - 1; an empty field name names no field.
struct FieldValues {
  std::vector<QString> Names;
  std::vector<VariantValue> Values;
};

// System colours the controls start with.
inline constexpr uint32_t ButtonFaceColor = 0x8000000Fu;
inline constexpr uint32_t WindowTextColor = 0x80000008u;
inline constexpr uint32_t WindowBackgroundColor = 0x80000005u;
inline constexpr uint32_t ButtonTextColor = 0x80000012u;

// The date selector's opening day of a new column: a tiny positive day number,
// not the "no date" marker of the entry fields.
inline constexpr double DefaultDateSelect = 1E-300;

// Lowers a flag for the length of a scope and raises it again however the scope
// ends, so that an operation left through the error prompt never leaves a
// control inert.
class LoweredFlag {
 public:
  explicit LoweredFlag(bool& flag) : flag_(flag) { flag_ = false; }
  ~LoweredFlag() { flag_ = true; }
  LoweredFlag(const LoweredFlag&) = delete;
  LoweredFlag& operator=(const LoweredFlag&) = delete;

 private:
  bool& flag_;
};

// The column a `Column` let stores: 0 or less is 1, above the count is the count.
inline int32_t ClampColumn(int32_t value, int32_t count) {
  if (value > count) value = count;
  return value <= 0 ? 1 : value;
}

// Twips per pixel rounded to a whole number, as the layouts use them.
int32_t WholeTwipsPerPixelX();
int32_t WholeTwipsPerPixelY();

// The factor a row or a grid puts on its sizes in twips (its columns' widths,
// the grid's scroll bar) when it lays itself out: the desktop font's scale
// while its font follows the desktop, so that a larger font gets wider
// columns; 1 for a font a host set, whose widths the host chose for it. The
// stored widths are never scaled.
double WidthScale(bool fontFollowsDesktop);
// `twips` times `scale`, rounded and held to 32 bits.
int32_t ScaledTwips(int32_t twips, double scale);

// The font of a row or a grid ("MS Sans Serif", 8 pt) and its six stored keys
// ("FontBold" ... "FontUnderline"), each read on its own so that one unreadable
// key leaves the others.
platform::FontSpec DefaultFont();
// A newly placed grid's font: that of its header cells, "MS Sans Serif" 8.25 pt.
// A stored grid without font keys still reads the 8 pt default.
platform::FontSpec GridFont();
void ReadFontKeys(const platform::PropertyBag& bag, platform::FontSpec& font);
void WriteFontKeys(platform::PropertyBag& bag, const platform::FontSpec& font);

}  // namespace CellMat
