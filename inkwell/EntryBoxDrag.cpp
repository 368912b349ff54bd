// Dragging with the mouse beyond the plain selection, as a desktop text box
// does: the selected text dragged to another place (in this box or another
// program) and text dropped into the box; and a selection dragged outside its
// pane, which keeps scrolling the pane while the mouse is held there.

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTimer>

#include "inkwell/EntryBox.h"

namespace InkWell {

bool EntryBox::InSelection(int pos) const {
  const int32_t lo = std::min(view_.SelStart, view_.SelStart + view_.SelLength);
  const int32_t hi = std::max(view_.SelStart, view_.SelStart + view_.SelLength);
  return hi > lo && pos >= lo && pos < hi;
}

// The selection follows the mouse. Outside the pane where the press landed it
// reaches one character or line past the pane's edge, so that the pane scrolls
// a step; the timer repeats the step while the mouse is held there.
void EntryBox::ExtendSelectionTo(QPoint point) {
  const PaneRect r = PaneRectangle(view_.ActivePane, Frame(), geometry_, view_);
  int x = point.x(), y = point.y();
  if (!r.Empty()) {
    const bool outside = x < r.Left || x >= r.Right || y < r.Top || y >= r.Bottom;
    selectPoint_ = point;
    if (!outside) selectScroll_->stop();
    else if (!selectScroll_->isActive()) selectScroll_->start(50);
    const EntryMetrics m = Metrics();
    x = std::clamp(x, r.Left - m.Avg, r.Right + m.Avg);
    y = std::clamp(y, r.Top - m.LineHeight, r.Bottom);
  }
  const int pos = PositionAt(view_.ActivePane, x, y);
  if (pos == view_.SelStart + view_.SelLength) return;
  view_.SelLength = pos - view_.SelStart;
  DrawControl(MTUnknown);
}

void EntryBox::SelectScrollTick() {
  Trapped("SelectScroll", {}, [&] {
    if (dragMode_ != 1) {
      selectScroll_->stop();
      return;
    }
    ExtendSelectionTo(selectPoint_);
  });
}

void EntryBox::StartTextDrag() {
  const int32_t lo = std::min(view_.SelStart, view_.SelStart + view_.SelLength);
  const int32_t hi = std::max(view_.SelStart, view_.SelStart + view_.SelLength);
  auto data = std::make_unique<QMimeData>();
  data->setText(editText_.mid(lo, hi - lo));
  textDrag_ = TextDrag{true, lo, hi, false};
  // A locked box lends its text but keeps it.
  const Qt::DropActions allowed = locked_ ? Qt::CopyAction : Qt::CopyAction | Qt::MoveAction;
  Qt::DropAction done = Qt::IgnoreAction;
  if (DragText) {
    done = DragText(*data, allowed);
  } else {
    auto* drag = new QDrag(this);
    drag->setMimeData(data.release());
    done = drag->exec(allowed, locked_ ? Qt::CopyAction : Qt::MoveAction);
  }
  const TextDrag dragged = textDrag_;
  textDrag_ = TextDrag{};
  // The drag took the button's release.
  mousePressed_ = false;
  if (done == Qt::MoveAction && !dragged.DroppedHere && !locked_ &&
      dragged.To <= static_cast<int32_t>(editText_.size())) {
    // Moved to another place: the text leaves this box.
    view_.SelStart = dragged.From;
    view_.SelLength = dragged.To - dragged.From;
    ReplaceSelection(QString());
    EditClose();
  }
}

namespace {

bool MovesWithin(const QDropEvent& event) {
  return (event.possibleActions() & Qt::MoveAction) && !(event.modifiers() & Qt::ControlModifier);
}

}  // namespace

bool EntryBox::AcceptsDrop(const QMimeData* data) const {
  return data && data->hasText() && enabled_ && !locked_ && HasTextPart();
}

int EntryBox::DropAt(const QPointF& point, int& pane) const {
  const int px = static_cast<int>(point.x()), py = static_cast<int>(point.y());
  pane = HitPane(px, py);
  if (pane == 0) pane = view_.ActivePane;
  return PositionAt(pane, px, py);
}

void EntryBox::dragEnterEvent(QDragEnterEvent* event) {
  Trapped("DragEnter", {}, [&] {
    if (!AcceptsDrop(event->mimeData())) {
      event->ignore();
      return;
    }
    event->acceptProposedAction();
  });
}

void EntryBox::dragMoveEvent(QDragMoveEvent* event) {
  Trapped("DragOver", {}, [&] {
    if (!AcceptsDrop(event->mimeData())) {
      event->ignore();
      return;
    }
    int pane = 0;
    const int pos = DropAt(event->position(), pane);
    // Within its own box a text moves unless Ctrl asks for a copy; from
    // elsewhere the drag's own action holds.
    if (textDrag_.Active) {
      event->setDropAction(MovesWithin(*event) ? Qt::MoveAction : Qt::CopyAction);
      event->accept();
    } else {
      event->acceptProposedAction();
    }
    if (pos != dropPos_ || pane != dropPane_) {
      dropPos_ = pos;
      dropPane_ = pane;
      DrawControl(MTNone);
    }
  });
}

void EntryBox::dragLeaveEvent(QDragLeaveEvent* event) {
  (void)event;
  Trapped("DragLeave", {}, [&] {
    dropPos_ = -1;
    DrawControl(MTNone);
  });
}

void EntryBox::dropEvent(QDropEvent* event) {
  Trapped("DragDrop", {}, [&] {
    dropPos_ = -1;
    if (!AcceptsDrop(event->mimeData())) {
      event->ignore();
      DrawControl(MTNone);
      return;
    }
    int pane = 0;
    int32_t pos = DropAt(event->position(), pane);
    const QString text = event->mimeData()->text();
    const bool move = textDrag_.Active && MovesWithin(*event);
    if (textDrag_.Active) {
      event->setDropAction(move ? Qt::MoveAction : Qt::CopyAction);
      event->accept();
    } else {
      event->acceptProposedAction();
    }
    if (!hasFocus()) setFocus(Qt::MouseFocusReason);
    view_.ActivePane = pane;
    if (move) {
      // Moved within the box: placed here, so the drag does not remove it again.
      textDrag_.DroppedHere = true;
      if (pos >= textDrag_.From && pos <= textDrag_.To) {  // onto itself: stays selected
        view_.SelStart = textDrag_.From;
        view_.SelLength = textDrag_.To - textDrag_.From;
        DrawControl(MTUnknown);
        return;
      }
      view_.SelStart = textDrag_.From;
      view_.SelLength = textDrag_.To - textDrag_.From;
      ReplaceSelection(QString());
      if (pos > textDrag_.To) pos -= textDrag_.To - textDrag_.From;
    }
    view_.SelStart = pos;
    view_.SelLength = 0;
    ReplaceSelection(text);
    EditClose();
    // The dropped text stays selected.
    view_.SelStart = pos;
    view_.SelLength = static_cast<int32_t>(text.size());
    DrawControl(MTUnknown);
  });
}

}  // namespace InkWell
