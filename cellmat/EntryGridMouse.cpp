// The mouse: tool tips, MouseUp to the host, the popup menus of cells and row
// indicators, and the members behind them (DeleteCurrent, Undo, Clear).
#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QApplication>
#include <QPointer>
#include <QWheelEvent>
#include <algorithm>

#include "cellmat/EntryGrid.h"
#include "widgetpack/ControlSupport.h"
#include "widgetpack/ScrollBar.h"

using Errors::Arg;

namespace CellMat {

// Handles the grid's wheel, mouse, menu and paint events. Wheel movement becomes a new scroll bar
// value, while menus are item lists passed to RunMenu, whose returned Id is carried out on the row
// or handed to RunRowCommand. That method works on the records directly until SetRowCommandButtons
// has been called, and from then on clicks the host's buttons. Menus, record moves and signals can
// run code that destroys the grid, so the menu and delete paths test a QPointer before they go on.
void EntryGrid::SetEnablePopupMenu(bool value) {
  Trapped("EnablePopupMenu", {Arg(value)}, [&] {
    enablePopupMenu_ = value;
    emit PropertyChanged(QStringLiteral("EnablePopupMenu"));
  });
}

// The wheel, over the rows or over the scroll bar (whose wheel comes here),
// moves the rows through the records as a desktop's scrolling controls do: a
// notch as many records as the desktop scrolls lines, with Ctrl or Shift a
// page. A wheel that can move nothing more is left to the window around the grid.
void EntryGrid::wheelEvent(QWheelEvent* event) {
  // Ignored from the start, so that the early returns before accept() leave the event to the
  // parent widget.
  event->ignore();
  const int delta = event->angleDelta().y();
  Trapped("UserControl_MouseWheel", {Arg(delta)}, [&] {
    if (!ready_ || delta == 0) return;
    const int32_t value = scroll_->Value();
    const bool canMove = delta > 0 ? value > scroll_->MinValue() : value < scroll_->MaxValue();
    if (!canMove) {
      wheelRest_ = 0;
      return;
    }
    event->accept();
    // A change of direction drops the part notch gathered the other way, so the first movement
    // back is not eaten up by it.
    if ((wheelRest_ > 0) != (delta > 0)) wheelRest_ = 0;
    wheelRest_ += delta;
    // Fine wheels send less than a notch (120) at a time, so the rest is carried over: deltas of
    // 50, 50 and 50 give 0, 0 and then 1 notch, with 30 left. Division truncates towards zero, so
    // -150 likewise gives -1 and leaves -30.
    const int notches = wheelRest_ / QWheelEvent::DefaultDeltasPerStep;
    if (notches == 0) return;
    wheelRest_ -= notches * QWheelEvent::DefaultDeltasPerStep;
    const bool page = event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier);
    const int64_t step = page ? std::max(1, numberRows_) : std::max(1, QApplication::wheelScrollLines());
    // A positive delta moves towards the first record: from 10, one notch of 3 lines gives 7, and
    // a notch of -1 gives 13. The sum is 64 bits wide, so it cannot overflow before it is clamped.
    const int64_t wanted = static_cast<int64_t>(value) - static_cast<int64_t>(notches) * step;
    scroll_->SetValue(static_cast<int32_t>(
        std::clamp<int64_t>(wanted, scroll_->MinValue(), scroll_->MaxValue())));
  });
}

// Returns the Id of the chosen item, or 0 when the menu is closed without a choice. A ShowMenu
// callback, if set, replaces the real menu. An item with an empty caption becomes a separator.
int32_t EntryGrid::RunMenu(const std::vector<MenuItem>& items) {
  if (ShowMenu) return ShowMenu(items);
  QMenu menu(this);
  for (const MenuItem& item : items) {
    if (item.Caption.isEmpty()) {
      menu.addSeparator();
      continue;
    }
    QAction* action = menu.addAction(item.Caption);
    action->setEnabled(item.Enabled);
    action->setData(item.Id);
  }
  QAction* chosen = menu.exec(QCursor::pos());
  return chosen ? chosen->data().toInt() : 0;
}

void EntryGrid::PutClipboardText(const QString& text) {
  if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(text);
}

namespace {
QString ClipboardText() {
  QClipboard* clipboard = QGuiApplication::clipboard();
  return clipboard ? clipboard->text() : QString();
}
}  // namespace

void EntryGrid::CellMenu(int32_t Index, int32_t ColumnIndex) {
  Trapped("CellMenu", {Arg(Index), Arg(ColumnIndex)}, [&] {
    EntryRow* row = R(Index);
    if (!row) return;
    // The selected text is taken before the menu opens; Cut, Copy and Delete work from this copy
    // afterwards.
    const QString s = row->ColumnSelText(ColumnIndex);
    const std::vector<MenuItem> items = {
        {1, QStringLiteral("Add Row"), RowCommandEnabled(1)},
        {2, QStringLiteral("Delete Row"), RowCommandEnabled(2)},
        {3, {}, true},
        {4, QStringLiteral("&Undo"), row->ColumnCanUndo(ColumnIndex)},
        {5, {}, true},
        {6, QStringLiteral("Cu&t"), !s.isEmpty()},
        {7, QStringLiteral("&Copy"), !s.isEmpty()},
        {8, QStringLiteral("&Paste"), !ClipboardText().isEmpty()},
        {9, QStringLiteral("&Delete"), !s.isEmpty()},
        {10, {}, true},
        {11, QStringLiteral("&Select All"), !row->ColumnValueString(ColumnIndex).isEmpty()},
    };
    QPointer<EntryGrid> self(this);
    const int32_t command = RunMenu(items);
    // The menu runs its own event loop, in which the grid or the row may go; the command is then
    // dropped.
    if (!self || !R(Index)) return;
    switch (command) {
      case 1:
      case 2: RunRowCommand(command, Index); break;
      case 4: row->Undo(ColumnIndex); break;
      case 6:
        // Copied first, so that the text is never lost.
        if (!s.isEmpty()) {
          PutClipboardText(s);
          row->SetColumnSelText(ColumnIndex, QString());
        }
        break;
      case 7:
        if (!s.isEmpty()) PutClipboardText(s);
        break;
      case 8: {
        // Read again, since the clipboard may have changed while the menu was open.
        const QString text = ClipboardText();
        if (!text.isEmpty()) row->SetColumnSelText(ColumnIndex, text);
        break;
      }
      case 9:
        if (!s.isEmpty()) row->SetColumnSelText(ColumnIndex, QString());
        break;
      case 11: row->ColumnSelectAll(ColumnIndex); break;
      default: break;
    }
  });
}

void EntryGrid::RowIndicatorMenu(int32_t Index) {
  Trapped("RowIndicatorMenu", {Arg(Index)}, [&] {
    QPointer<EntryGrid> self(this);
    const int32_t command =
        RunMenu({{1, QStringLiteral("Add Row"), RowCommandEnabled(1)}, {2, QStringLiteral("Delete Row"), RowCommandEnabled(2)}});
    if (!self) return;
    if (command == 1 || command == 2) RunRowCommand(command, Index);
  });
}

// From this call on the host's buttons decide, even if one is null: its command is then shown
// disabled and does nothing.
void EntryGrid::SetRowCommandButtons(QAbstractButton* add, QAbstractButton* del) {
  rowCommandButtons_ = true;
  addButton_ = add;
  deleteButton_ = del;
}

bool EntryGrid::RowCommandEnabled(int32_t command) const {
  if (!rowCommandButtons_) return true;
  const QPointer<QAbstractButton>& button = command == 1 ? addButton_ : deleteButton_;
  return button && button->isEnabled();
}

void EntryGrid::RunRowCommand(int32_t command, int32_t Index) {
  if (!rowCommandButtons_) {
    if (command == 1) AddNew();
    else DeleteRowRecord(Index);
    return;
  }
  QPointer<QAbstractButton> button = command == 1 ? addButton_ : deleteButton_;
  // The row is made current before the click, so that a button working on the current record meets
  // the clicked one. The local QPointer is used afterwards because the move may destroy the grid
  // or the button.
  if (command == 2 && !MakeRowCurrent(Index)) return;
  // A disabled button (or one the move disabled) does nothing when clicked.
  if (button) button->click();
}

// The "New Record" row and empty rows hold no record.
bool EntryGrid::MakeRowCurrent(int32_t Index) {
  if (!source_) return false;
  // Rows and records both count from 1: with topIndex_ 5, row 3 shows record 7.
  const int32_t k = Index + topIndex_ - 1;
  if (Index < 1 || k < 1 || k > source_->RecordCount()) return false;
  QPointer<EntryGrid> self(this);
  if (source_->AbsolutePosition() != k) source_->SetAbsolutePosition(k);
  // The position is read back, since the record set may not have ended up on k; a delete must not
  // then hit another record.
  return self && source_ && source_->AbsolutePosition() == k;
}

// "Delete Row" deletes the record of the row that was clicked: that record is made
// current first.
void EntryGrid::DeleteRowRecord(int32_t Index) {
  QPointer<EntryGrid> self(this);
  if (MakeRowCurrent(Index) && self) DeleteCurrent();
}

void EntryGrid::DeleteCurrent() {
  Trapped("DeleteCurrent", {}, [&] {
    if (!source_) return;
    bool cancel = false;
    QPointer<EntryGrid> self(this);
    // This copy keeps the record set alive even if a WillDeleteRecord handler gives the grid
    // another source.
    std::shared_ptr<RecordSet> rs = source_;
    emit WillDeleteRecord(cancel);
    if (!self || cancel) return;
    (void)rs->DeleteRecord();
  });
}

void EntryGrid::Undo(int32_t Column, int32_t Row) {
  Trapped("Undo", {Arg(Column), Arg(Row)}, [&] {
    if (EntryRow* row = R(Row)) row->Undo(Column);
  });
}

void EntryGrid::Clear() {
  Trapped("Clear", {}, [&] {
    for (int32_t i = 1; i <= RowCount(); ++i) R(i)->Clear();
  });
}

void EntryGrid::mouseReleaseEvent(QMouseEvent* event) {
  ControlFrame::mouseReleaseEvent(event);
  int16_t button = WidgetPack::MouseButtonCode(event->button()), shift = WidgetPack::ShiftCode(event->modifiers());
  float x = static_cast<float>(event->position().x()), y = static_cast<float>(event->position().y());
  Trapped("UserControl_MouseUp", {}, [&] { emit MouseUp(button, shift, x, y); });
}

void EntryGrid::mouseMoveEvent(QMouseEvent* event) {
  ControlFrame::mouseMoveEvent(event);
  setToolTip({});
}

void EntryGrid::paintEvent(QPaintEvent* event) {
  if (layoutWaiting_ && ready_) {
    // Lowered before the layout runs, so that a paint arising from ResizeControl does not start it
    // again.
    layoutWaiting_ = false;
    ResizeControl();
  }
  ControlFrame::paintEvent(event);
}

}  // namespace CellMat
