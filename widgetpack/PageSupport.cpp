/*
 * Arranges property pages and handles their number boxes. Pages are either stacked in Qt layouts
 * or placed at fixed positions, which MakeRoomForCaptions then corrects by moving and widening the
 * page's direct children. Event filters keep spin widths in step with the font and limit typing to
 * digits, while WholeNumber reads the finished text without relying on that limit.
 */
#include "widgetpack/PageSupport.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/DeviceContext.h"
#include "platform/EventFilters.h"
#include "platform/Fonts.h"
#include "widgetpack/Constants.h"
#include "widgetpack/DisplayControl.h"
#include "widgetpack/ScrollBar.h"
#include "common/Text.h"

namespace WidgetPack {

// The outer layout is installed on the page, which must not have a layout yet; rows and buttons
// thereby come under the page's ownership. The final stretch takes the spare height, so the rows
// stay at the top.
void StackPage(QWidget& page, QGridLayout* rows, std::initializer_list<QPushButton*> buttons) {
  auto* row = new QHBoxLayout;
  for (QPushButton* button : buttons) row->addWidget(button);
  auto* stack = new QVBoxLayout(&page);
  stack->addLayout(rows);
  stack->addLayout(row);
  stack->addStretch(1);
}

void SpinWidthFollowsFont(ScrollBar& spin) {
  auto fit = [&spin] {
    spin.setFixedWidth(platform::GrowWithFont(spin.style()->pixelMetric(QStyle::PM_ScrollBarExtent),
                                              platform::ApplicationFontPoints()));
  };
  fit();
  // The filter holds a reference to the spin button and must not be called after it is gone. It
  // returns false so that the spin button still handles the font change itself.
  platform::EventFilterRegistry::Add(&spin, [fit](QObject*, QEvent* event) {
    if (event->type() == QEvent::ApplicationFontChange || event->type() == QEvent::FontChange) fit();
    return false;
  });
}

// The returned row has no parent, so the caller has to put it into a layout. Zero spacing joins
// the two widgets, and the stretch keeps them at the left.
QHBoxLayout* BoxWithSpin(QWidget* box, ScrollBar* spin) {
  SpinWidthFollowsFont(*spin);
  spin->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
  auto* pair = new QHBoxLayout;
  pair->setSpacing(0);
  pair->addWidget(box);
  pair->addWidget(spin);
  pair->addStretch(1);
  return pair;
}

void FilterDigits(QLineEdit& box) {
  platform::EventFilterRegistry::Add(&box, [&box](QObject*, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
      // The Tab passes through this same filter before reaching the box; it carries no text, so
      // the check below lets it go on. The event can live on the stack because sendEvent returns
      // only after delivery.
      QApplication::sendEvent(&box, &tab);
      return true;
    }
    const QString text = key->text();
    // Keys without text, such as the arrows, pass. Control characters pass too, so Ctrl+V can
    // still paste other characters than digits.
    if (text.isEmpty()) return false;
    const char16_t c = text.at(0).unicode();
    return !(c < 32 || (c >= '0' && c <= '9'));
  });
}

namespace {
// A button of the page, which stays in place when the captions make room.
bool IsButton(const QWidget* child) {
  if (qobject_cast<const QPushButton*>(child)) return true;
  auto* display = qobject_cast<const DisplayControl*>(child);
  return display && display->Button();
}
}  // namespace

void MakeRoomForCaptions(QWidget& page) {
  const QList<QWidget*> children = page.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
  std::vector<QWidget*> captions;
  for (QWidget* child : children) {
    auto* label = qobject_cast<QLabel*>(child);
    // A label with a frame is not treated as a caption, though it can still be moved as a
    // neighbour.
    if (label && label->frameShape() == QFrame::NoFrame && !label->text().isEmpty()) captions.push_back(label);
    if (auto* check = qobject_cast<QCheckBox*>(child)) {
      const int square = check->style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, check);
      check->resize(std::max(check->width(), check->sizeHint().width()), std::max(check->height(), square));
      captions.push_back(check);
    }
  }
  // Each round clears one column, the leftmost still overlapped. Moved captions can run into new
  // neighbours, so the positions are read afresh, and the number of children limits the rounds.
  for (qsizetype round = 0; round < children.size(); ++round) {
    int column = std::numeric_limits<int>::max(), shift = 0;
    for (QWidget* caption : captions) {
      // The caption's text line (through its middle) and the next child it crosses.
      const QRect text(caption->x(), caption->geometry().center().y(), caption->sizeHint().width(), 1);
      const QWidget* next = nullptr;
      for (QWidget* child : children)
        if (child->x() > text.x() && !qobject_cast<QGroupBox*>(child) && child->y() <= text.y() &&
            text.y() <= child->geometry().bottom() && (!next || child->x() < next->x()))
          next = child;
      // A caption at 10 that needs 60 pixels ends at 69. With the next child at 65, need is 69 + 1
      // + 4 - 65 = 9, which moves that child to 74.
      const int need = next ? text.right() + 1 + 4 - next->x() : 0;  // 4 pixels between a caption and its box
      // With no neighbour need is 0, so next is not dereferenced when null.
      if (need <= 0 || next->x() > column) continue;
      // A column further left replaces the earlier choice; for the same column the largest need
      // counts, so 9 and 12 give 12.
      shift = next->x() < column ? need : std::max(shift, need);
      column = next->x();
    }
    if (shift <= 0) return;
    for (QWidget* child : children) {
      if (child->x() >= column && !IsButton(child))
        child->move(child->x() + shift, child->y());
      else if (qobject_cast<QGroupBox*>(child) && child->geometry().right() >= column)
        child->resize(child->width() + shift, child->height());
    }
    page.resize(page.width() + shift, page.height());
  }
}

int PageFrame::LineTop() const { return fontMetrics().height() / 2; }

// The order matters: the etched line is drawn first, the fill then clears it behind the caption
// and 2 pixels to either side, and the text goes on top. The base class is not called, so the
// style draws no frame of its own.
void PageFrame::paintEvent(QPaintEvent*) {
  constexpr int captionLeft = 8, captionGap = 2;  // pixels
  platform::DeviceContext dc(*this);
  RectangleType edge{0, LineTop(), width(), height()};
  dc.DrawEdge(edge, platform::EdgeEtched, platform::BorderRect);
  if (title().isEmpty()) return;
  const QFontMetrics metrics = fontMetrics();
  const QRect caption(captionLeft, 0, metrics.horizontalAdvance(title()), metrics.height());
  QPainter& painter = dc.Painter();
  painter.fillRect(caption.adjusted(-captionGap, 0, captionGap, 0), palette().color(QPalette::Window));
  painter.setFont(font());
  painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
  painter.drawText(caption, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, title());
}

int32_t WholeNumber(const QString& text) {
  const std::string digits = text.toStdString();
  if (!Text::IsNumericText(digits)) return 0;
  const double value = text.trimmed().toDouble();
  if (!std::isfinite(value)) return 0;
  // Clamping comes before the conversion, so the result fits 32 bits: "3000000000" gives
  // 2147483647.
  return RoundEven(std::clamp(value, -2147483648.0, 2147483647.0));
}

}  // namespace WidgetPack
