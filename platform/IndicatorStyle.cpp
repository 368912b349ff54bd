#include "platform/IndicatorStyle.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QProxyStyle>
#include <QStyleOption>

namespace platform {

namespace {

QColor Halfway(const QColor& a, const QColor& b) {
  return QColor((a.red() + b.red()) / 2, (a.green() + b.green()) / 2, (a.blue() + b.blue()) / 2);
}

class OutlinedIndicators : public QProxyStyle {
 public:
  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    if (element != PE_IndicatorCheckBox && element != PE_IndicatorRadioButton) return;
    const QPalette& palette = option->palette;
    const QColor page = palette.color(QPalette::Window);
    const QColor text = palette.color(QPalette::WindowText);
    // A light palette: the style's darker outline stands out already.
    if (page.lightnessF() >= text.lightnessF()) return;
    const bool enabled = option->state & State_Enabled;
    const QColor ink = enabled ? text : palette.color(QPalette::Disabled, QPalette::WindowText);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(QPen(Halfway(page, ink), 1));
    painter->setBrush(Qt::NoBrush);
    const QRect r = option->rect;
    if (element == PE_IndicatorCheckBox) {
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
};

}  // namespace

void UseOutlinedIndicators() {
  if (!qApp || dynamic_cast<OutlinedIndicators*>(QApplication::style())) return;
  QApplication::setStyle(new OutlinedIndicators);
}

}  // namespace platform
