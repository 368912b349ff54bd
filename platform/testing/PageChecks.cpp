#include "platform/testing/PageChecks.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWidget>

namespace platform::guitest {

std::vector<std::string> HiddenCheckBoxSquares(const QWidget& page) {
  const QList<QWidget*> children = page.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
  std::vector<std::string> faults;
  for (QWidget* child : children) {
    auto* check = qobject_cast<QCheckBox*>(child);
    if (!check) continue;
    const std::string name = check->text().toStdString();
    QStyleOptionButton option;
    option.initFrom(check);
    option.text = check->text();
    const QRect square = check->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, check);
    if (!check->rect().contains(square)) faults.push_back(name + " runs out of its box");
    const QRect onPage = square.translated(check->pos());
    for (QWidget* other : children)
      if (other != check && !qobject_cast<QGroupBox*>(other) && other->geometry().intersects(onPage))
        faults.push_back(name + " under " + other->metaObject()->className());
  }
  return faults;
}

}  // namespace platform::guitest
