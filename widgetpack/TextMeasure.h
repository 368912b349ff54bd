#pragma once
// Text measured as the controls draw it: through a device context on a small
// off-screen image, in the same fonts and at the same logical DPI.

#include <QImage>
#include <QSize>
#include <QString>
#include <memory>

#include "platform/DeviceContext.h"
#include "platform/Fonts.h"

namespace WidgetPack {

class TextMeasure {
 public:
  TextMeasure();
  // Width and height of `text` (unrotated) in `font`, in pixels.
  // Measuring selects the font into a scratch device context of its own, so it
  // changes nothing a drawing or a layout reads.
  QSize Extent(const platform::FontSpec& font, const QString& text) const;
  int32_t Width(const platform::FontSpec& font, const QString& text) const { return Extent(font, text).width(); }
  // Rows from the top of the cell of `text` drawn in `font` to its first row of ink.
  int32_t InkTop(const platform::FontSpec& font, const QString& text) const;

 private:
  QImage image_;
  std::unique_ptr<platform::DeviceContext> dc_;
};

}  // namespace WidgetPack
