/*
 * Supplies the library's one shared context and the small conversions and font defaults its
 * controls use for layout and storage. The context is built on the first call, and the same object
 * is handed out from then on. The fonts start from one default: the grid font changes only its
 * size, and the stored font keys are read and written against that default.
 */
#include "cellmat/CellMatTypes.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "common/Errors.h"
#include "platform/PropertyBag.h"
#include "platform/Screen.h"

LibraryContext& CellMatContext() {
  static LibraryContext context{"CellMat", {}, 1, 0, 0, ".", {}, nullptr, {}};
  return context;
}

namespace CellMat {

// A size that rounds to 0 or less becomes 1, so a layout can divide by the result.
int32_t WholeTwipsPerPixelX() {
  return std::max<int32_t>(1, platform::RoundHalfEven(platform::TwipsPerPixelX()));
}

int32_t WholeTwipsPerPixelY() {
  return std::max<int32_t>(1, platform::RoundHalfEven(platform::TwipsPerPixelY()));
}

double WidthScale(bool fontFollowsDesktop) { return fontFollowsDesktop ? platform::DesktopFontScale() : 1.0; }

int32_t ScaledTwips(int32_t twips, double scale) {
  if (scale == 1.0) return twips;
  // 1001 twips at 1.5 give 1501.5, rounded away from zero to 1502. The clamp comes before the
  // cast, because converting a double outside the 32-bit range is undefined.
  const double scaled = std::round(static_cast<double>(twips) * scale);
  return static_cast<int32_t>(std::clamp(scaled, static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX)));
}

platform::FontSpec DefaultFont() {
  platform::FontSpec font;
  font.Name = QStringLiteral("MS Sans Serif");
  font.Size = 8;
  return font;
}

platform::FontSpec GridFont() {
  platform::FontSpec font = DefaultFont();
  font.Size = 8.25;
  return font;
}

void ReadFontKeys(const platform::PropertyBag& bag, platform::FontSpec& font) {
  // The fallback handed to each read is this default, not what `font` already holds.
  const platform::FontSpec d = DefaultFont();
  Errors::Step([&] { font.Bold = bag.ReadBool(QStringLiteral("FontBold"), d.Bold); });
  Errors::Step([&] { font.Italic = bag.ReadBool(QStringLiteral("FontItalic"), d.Italic); });
  Errors::Step([&] { font.Name = bag.ReadString(QStringLiteral("FontName"), d.Name); });
  Errors::Step([&] { font.Size = bag.ReadDouble(QStringLiteral("FontSize"), d.Size); });
  Errors::Step([&] { font.Strikethrough = bag.ReadBool(QStringLiteral("FontStrikethru"), d.Strikethrough); });
  Errors::Step([&] { font.Underline = bag.ReadBool(QStringLiteral("FontUnderline"), d.Underline); });
}

void WriteFontKeys(platform::PropertyBag& bag, const platform::FontSpec& font) {
  const platform::FontSpec d = DefaultFont();
  bag.WriteBool(QStringLiteral("FontBold"), font.Bold, d.Bold);
  bag.WriteBool(QStringLiteral("FontItalic"), font.Italic, d.Italic);
  bag.WriteString(QStringLiteral("FontName"), font.Name, d.Name);
  bag.WriteDouble(QStringLiteral("FontSize"), font.Size, d.Size);
  bag.WriteBool(QStringLiteral("FontStrikethru"), font.Strikethrough, d.Strikethrough);
  bag.WriteBool(QStringLiteral("FontUnderline"), font.Underline, d.Underline);
}

}  // namespace CellMat
