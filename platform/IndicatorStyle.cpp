#include "platform/IndicatorStyle.h"

#include <QApplication>
#include <QFontInfo>
#include <QPainter>
#include <QPainterPath>
#include <QProxyStyle>
#include <QStyleOption>

#include "platform/Fonts.h"

namespace platform {

namespace {

QColor Halfway(const QColor& a, const QColor& b) {
  return QColor((a.red() + b.red()) / 2, (a.green() + b.green()) / 2, (a.blue() + b.blue()) / 2);
}

// Draws the outline of the indicator in the option's rect, over the style's
// own, when the palette is dark: halfway between `pageRole` (what the indicator
// stands on) and `textRole` (the text beside it; greyed while disabled).
void Outline(QPainter* painter, const QStyleOption& option, QPalette::ColorRole pageRole,
             QPalette::ColorRole textRole, bool circle) {
  const QPalette& palette = option.palette;
  const QColor page = palette.color(pageRole);
  const QColor text = palette.color(textRole);
  // A light palette: the style's darker outline stands out already.
  if (page.lightnessF() >= text.lightnessF()) return;
  const bool enabled = option.state & QStyle::State_Enabled;
  const QColor ink = enabled ? text : palette.color(QPalette::Disabled, textRole);
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing, true);
  painter->setPen(QPen(Halfway(page, ink), 1));
  painter->setBrush(Qt::NoBrush);
  const QRect r = option.rect;
  if (!circle) {
    // Over the style's own line: the box's outermost ring of pixels.
    painter->drawRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5));
  } else {
    // The circle where the style draws its own.
    const QPointF centre = QPointF(r.center()) + QPointF(1, 1);
    const double radius = (r.width() + (r.width() + 1) % 2) / 2.0 - 1;
    painter->drawEllipse(centre, radius, radius);
  }
  painter->restore();
}

// The points of the font a check box or option button is drawn beside.
double IndicatorFontPoints(const QWidget* widget) {
  if (!widget) return QApplication::font().pointSizeF() > 0 ? QApplication::font().pointSizeF() : ClassicDesktopPoints;
  const QFont font = widget->font();
  if (font.pointSizeF() > 0) return font.pointSizeF();
  return QFontInfo(font).pointSizeF();
}

class OutlinedIndicators : public QProxyStyle {
 public:
  // The box and the circle grow with the text beside them, as the style draws
  // them at any size (the check mark and the dot follow the box).
  int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
    const int size = QProxyStyle::pixelMetric(metric, option, widget);
    switch (metric) {
      case PM_IndicatorWidth:
      case PM_IndicatorHeight:
      case PM_ExclusiveIndicatorWidth:
      case PM_ExclusiveIndicatorHeight:
        return GrowWithFont(size, IndicatorFontPoints(widget));
      default: return size;
    }
  }

  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
    if (element == PE_IndicatorItemViewItemCheck) {
      // A check box in a list or tree stands on the view's base, beside its
      // text. The style may draw it as a check box of its own: that one is
      // outlined here, against the base, not against the window.
      ++itemCheckDepth_;
      QProxyStyle::drawPrimitive(element, option, painter, widget);
      --itemCheckDepth_;
      Outline(painter, *option, QPalette::Base, QPalette::Text, false);
      return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    if (itemCheckDepth_ > 0) return;
    if (element == PE_IndicatorCheckBox || element == PE_IndicatorRadioButton)
      Outline(painter, *option, QPalette::Window, QPalette::WindowText, element == PE_IndicatorRadioButton);
  }

 private:
  // Set while the style draws an item view's check box through its own check box.
  static thread_local int itemCheckDepth_;
};

thread_local int OutlinedIndicators::itemCheckDepth_ = 0;

}  // namespace

void UseOutlinedIndicators() {
  if (!qApp || dynamic_cast<OutlinedIndicators*>(QApplication::style())) return;
  QApplication::setStyle(new OutlinedIndicators);
}

int IndicatorGrowth(const QWidget& button, bool option) {
  auto* proxy = dynamic_cast<OutlinedIndicators*>(button.style());
  if (!proxy) return 0;
  const QStyle::PixelMetric metric = option ? QStyle::PM_ExclusiveIndicatorWidth : QStyle::PM_IndicatorWidth;
  return proxy->pixelMetric(metric, nullptr, &button) - proxy->baseStyle()->pixelMetric(metric, nullptr, &button);
}

}  // namespace platform
