#pragma once
// Room in a Qt layout for a control that sizes itself (entry rows, boxes and
// grids): the box asks for what `Hint` says the control needs at the current
// font, gives the control its own size, and asks again whenever the control
// resizes itself (after a font change, say).

#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QWidget>
#include <algorithm>
#include <functional>

#include "inkwell/EntryBox.h"

namespace Shell {

class HintBox : public QWidget {
 public:
  explicit HintBox(QWidget* parent) : QWidget(parent) {}
  // Makes `child` (created with this box as its parent) the box's control.
  void Hold(QWidget* child, std::function<QSize()> hint) {
    child_ = child;
    hint_ = std::move(hint);
    child_->installEventFilter(this);
    updateGeometry();
  }
  QSize sizeHint() const override { return hint_ ? hint_() : QSize(); }
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    if (child_ && child_->size() != size()) child_->setGeometry(0, 0, width(), height());
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == child_ && event->type() == QEvent::Resize) updateGeometry();
    return QWidget::eventFilter(watched, event);
  }

 private:
  QWidget* child_ = nullptr;
  std::function<QSize()> hint_;
};

// A new entry box in a HintBox that gives it the room of `sample` at the
// current font (and of its button, a square of its height, when `button`).
inline InkWell::EntryBox* HeldEntryBox(QWidget* parent, const char* name, const QString& sample, bool button) {
  auto* holder = new HintBox(parent);
  auto* box = new InkWell::EntryBox(holder);
  box->setObjectName(name);
  box->InitProperties();
  holder->Hold(box, [box, sample, button] {
    return QSize(box->WidthToShow(sample) + (button ? box->LeastHeight() : 0), box->LeastHeight());
  });
  return box;
}

// A date box with its calendar button at the width a window's layout gives it,
// `designedTwips` at the screen's logical DPI, or the room of `sample` and the
// button at the current font where that needs more: the box never stretches
// with its window, and a larger font never cuts its date.
inline InkWell::EntryBox* HeldDateBox(QWidget* parent, const char* name, const QString& sample, int designedTwips) {
  auto* holder = new HintBox(parent);
  auto* box = new InkWell::EntryBox(holder);
  box->setObjectName(name);
  box->InitProperties();
  box->SetEntryType(InkWell::DateTimeAndButton);
  holder->Hold(box, [box, sample, designedTwips] {
    const int designed = (designedTwips * box->logicalDpiX() + 720) / 1440;
    return QSize(std::max(designed, box->WidthToShow(sample)), box->LeastHeight());
  });
  holder->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  return box;
}

// A scroll area that scrolls only sideways, for controls wider than a narrow
// window: as high as its contents when `fixedHeight`, else as high as it is
// given (the contents then take that height).
class SidewaysScrollArea : public QScrollArea {
 public:
  SidewaysScrollArea(QWidget* parent, bool fixedHeight) : QScrollArea(parent), fixedHeight_(fixedHeight) {
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setSizePolicy(QSizePolicy::Expanding, fixedHeight ? QSizePolicy::Fixed : QSizePolicy::Expanding);
  }
  QSize sizeHint() const override {
    if (!widget()) return QScrollArea::sizeHint();
    const QSize inside = widget()->minimumSizeHint();
    return {inside.width(), inside.height() + horizontalScrollBar()->sizeHint().height()};
  }
  // What the contents ask for grows once they are filled (a total, a unit
  // given when the file is read): the window holding them hears of it, or the
  // last column stays cut behind the scroll bar.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == widget() && event->type() == QEvent::LayoutRequest) updateGeometry();
    return QScrollArea::eventFilter(watched, event);
  }
  QSize minimumSizeHint() const override {
    const QSize wanted = sizeHint();
    return {std::min(wanted.width(), fontMetrics().averageCharWidth() * 30),
            fixedHeight_ ? wanted.height() : std::min(wanted.height(), fontMetrics().height() * 8)};
  }

 private:
  bool fixedHeight_;
};

}  // namespace Shell
