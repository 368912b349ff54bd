#include "widgetpack/PageSupport.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <algorithm>
#include <cmath>

#include "platform/EventFilters.h"
#include "widgetpack/Constants.h"
#include "widgetpack/TextFormat.h"

namespace WidgetPack {

void FilterDigits(QLineEdit& box) {
  platform::EventFilterRegistry::Add(&box, [&box](QObject*, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
      QApplication::sendEvent(&box, &tab);
      return true;
    }
    const QString text = key->text();
    if (text.isEmpty()) return false;
    const char16_t c = text.at(0).unicode();
    return !(c < 32 || (c >= '0' && c <= '9'));
  });
}

int32_t WholeNumber(const QString& text) {
  const std::string digits = text.toStdString();
  if (!IsNumber(digits)) return 0;
  const double value = text.trimmed().toDouble();
  if (!std::isfinite(value)) return 0;
  return RoundEven(std::clamp(value, -2147483648.0, 2147483647.0));
}

}  // namespace WidgetPack
