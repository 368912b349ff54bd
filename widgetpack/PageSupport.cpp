#include "widgetpack/PageSupport.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <cmath>

#include "platform/EventFilters.h"
#include "widgetpack/Constants.h"
#include "common/Text.h"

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

void MakeRoomForCaptions(QWidget& page, int columnTwips) {
  const int column = platform::TwipsToPixelsX(columnTwips);
  const QList<QWidget*> children = page.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
  int captionsEnd = 0;
  for (QWidget* child : children)
    if (auto* label = qobject_cast<QLabel*>(child); label && !label->text().isEmpty() && label->x() < column)
      captionsEnd = std::max(captionsEnd, label->x() + label->sizeHint().width());
  const int shift = captionsEnd + 4 - column;  // 4 pixels between a caption and its box
  if (shift <= 0) return;
  for (QWidget* child : children)
    if (child->x() >= column && !qobject_cast<QPushButton*>(child)) child->move(child->x() + shift, child->y());
  page.resize(page.width() + shift, page.height());
}

int32_t WholeNumber(const QString& text) {
  const std::string digits = text.toStdString();
  if (!Text::IsNumericText(digits)) return 0;
  const double value = text.trimmed().toDouble();
  if (!std::isfinite(value)) return 0;
  return RoundEven(std::clamp(value, -2147483648.0, 2147483647.0));
}

}  // namespace WidgetPack
