#include "platform/testing/PageChecks.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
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

namespace {
// The column after the last one in which a caption draws when it has room to
// spare: where its whole text ends.
int DrawnTextEnd(QWidget& caption) {
  const QSize size = caption.size();
  caption.resize(caption.sizeHint().width() + 40, size.height());
  const QImage image = caption.grab().toImage();
  caption.resize(size);
  for (int x = image.width() - 1; x >= 0; --x)
    for (int y = 0; y < image.height(); ++y)
      if (image.pixel(x, y) != image.pixel(image.width() - 1, y)) return x + 1;
  return 0;
}
}  // namespace

std::vector<std::string> CoveredCaptions(const QWidget& page, int gap, CaptionEnd end) {
  const QList<QWidget*> children = page.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
  std::vector<std::string> faults;
  for (QWidget* caption : children) {
    auto* label = qobject_cast<QLabel*>(caption);
    auto* check = qobject_cast<QCheckBox*>(caption);
    if (!(label && label->frameShape() == QFrame::NoFrame) && !check) continue;
    const std::string name = (label ? label->text() : check->text()).toStdString();
    const int textEnd = end == CaptionEnd::Drawn ? DrawnTextEnd(*caption) : caption->sizeHint().width();
    if (textEnd > caption->width()) faults.push_back(name + " is cut");
    const QRect line(caption->x(), caption->geometry().center().y(), textEnd + gap, 1);
    for (QWidget* other : children)
      if (other != caption && !qobject_cast<QGroupBox*>(other) && other->geometry().intersects(line))
        faults.push_back(name + " under " + other->metaObject()->className());
  }
  for (QWidget* child : children)
    if (!page.rect().contains(child->geometry()))
      faults.push_back(std::string(child->metaObject()->className()) + " out of the page");
  return faults;
}

}  // namespace platform::guitest
