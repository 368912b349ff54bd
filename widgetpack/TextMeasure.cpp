/*
 * Measures text without a window; each measurement selects its font first, so no result depends on
 * the call before.
 */
#include "widgetpack/TextMeasure.h"

#include <QFontMetrics>

#include "platform/Screen.h"

namespace WidgetPack {

TextMeasure::TextMeasure() : image_(platform::MakeSurface(QSize(4, 4), 1)) {
  dc_ = std::make_unique<platform::DeviceContext>(image_);
}

QSize TextMeasure::Extent(const platform::FontSpec& font, const QString& text) const {
  dc_->SelectFont(font);
  return dc_->TextExtent(text);
}

int32_t TextMeasure::InkTop(const platform::FontSpec& font, const QString& text) const {
  dc_->SelectFont(font);
  const QFontMetrics metrics(dc_->CurrentQFont());
  // The bounding rectangle counts from the baseline, negative upwards: an ascent of 12 and a top
  // of -9 give 3.
  return metrics.ascent() + metrics.tightBoundingRect(text).top();
}

}  // namespace WidgetPack
