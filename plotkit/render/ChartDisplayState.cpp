/*
 * Turns stored font records into specs to draw with and remembers text sizes already measured. The
 * size cache looks up the font current in the device context, so a caller selects the font first
 * and then asks for sizes.
 */
#include "plotkit/render/ChartDisplayState.h"

#include "platform/DeviceContext.h"

#include <cmath>

namespace PlotKit {

QString FontRecord::FaceField(const QString& name) {
  QString field = name + QChar(0);
  if (field.size() < 32) field += QString(32 - field.size(), QLatin1Char(' '));
  return field.left(32);
}

QString FontRecord::Name() const {
  qsizetype nul = FaceName.indexOf(QChar(0));
  // Without a NUL the spaces are trimmed instead; "Arial" stored as name, NUL and 26 spaces is cut
  // at 5.
  return nul < 0 ? FaceName.trimmed() : FaceName.left(nul);
}

platform::FontSpec FontRecord::Spec(int32_t escapement, double points) const {
  platform::FontSpec spec;
  spec.Name = Name();
  // Quarter points, so that an unscaled size stays exact.
  spec.Size = points > 0 ? points : std::round(Size * Scale * 4) / 4;
  spec.Bold = Weight >= 600;
  spec.Italic = Italic != 0;
  spec.Underline = Underline != 0;
  spec.Strikethrough = Strikethrough != 0;
  spec.Escapement = escapement;
  return spec;
}

QSize TextSizes::Of(const platform::DeviceContext& dc, const QString& text) {
  constexpr int kMost = 4096;  // texts kept before they are all let go
  const QFont font = dc.CurrentQFont();
  auto kept = sizes_.constFind(font);
  if (kept != sizes_.cend()) {
    auto size = kept->constFind(text);
    if (size != kept->cend()) return *size;
  }
  const QSize size = dc.TextExtent(text);
  // The count runs over all fonts together, and emptying comes before the insert so that the new
  // text stays kept.
  if (count_ >= kMost) Clear();
  sizes_[font].insert(text, size);
  ++count_;
  return size;
}

int32_t ChartDisplayState::SuperscriptSize() const {
  return static_cast<int32_t>(std::nearbyint(AxisTitleFont.Size * AxisTitleFont.Scale * 0.75));
}

}  // namespace PlotKit
