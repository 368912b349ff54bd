// Keyboard navigation: Tab, Enter and the Ctrl navigation keys move between cells,
// rows and records; ExitRow lets the host hold the focus in a row.
#include <QApplication>
#include <QPointer>

#include "cellmat/EntryGrid.h"
#include "widgetpack/ScrollBar.h"

using Errors::Arg;

namespace CellMat {

namespace {
// Turns key presses in the grid into focus and record moves. KeyPress checks the grid's state,
// validates the current cell and picks one move; the bool that comes back says whether the key was
// used up. Moves among the displayed rows test UsableRow or UsableColumn and then call FocusCell,
// while moves past the first or last row go to source_ or scroll_. Moves that leave the row call
// CommitNewRecordRow first and then test a QPointer, because the grid may be gone by then. Rows
// and columns count from 1.
enum KeyCode : int32_t { Tab = 9, Enter = 13, PageUp = 33, PageDown = 34, End = 35, Home = 36, Left = 37, Up = 38,
                     Right = 39, Down = 40 };
enum Kind : int32_t { FirstRecord, LastRecord, PageDownKind, PageUpKind };
}  // namespace

bool EntryGrid::UsableRow(int32_t k) const {
  const EntryRow* row = R(k);
  return row && row->isVisible() && row->Enabled();
}

bool EntryGrid::UsableColumn(int32_t k, int32_t i) const {
  // The range test must stay in front: columnVisible_ is indexed from 0, so column 1 reads element
  // 0 and column 0 would read before the start.
  return i >= 1 && i <= numberColumns_ && columnVisible_[static_cast<size_t>(i - 1)] && R(k) &&
         R(k)->ColumnEnabled(i);
}

void EntryGrid::FocusCell(int32_t k, int32_t i) {
  // Callers test the row first, since R(k) is used here without a null check. focusSource_ is set
  // before the focus call, so whatever that call sets off reads the new column.
  focusSource_ = i;
  R(k)->SetColumnFocus(i);
}

// What was typed into the "New Record" row becomes a record before a key leaves
// the row; false when that data is not valid (the key is then swallowed).
bool EntryGrid::CommitNewRecordRow() {
  // True here means there was nothing to commit, so the caller's move may go on.
  if (!(ready_ && autoAddNew_ && focusSource_ != -1)) return true;
  return AddNewRecord(currentRow_);
}

bool EntryGrid::KeyPress(int32_t KeyCode, bool ctrl, bool shift) {
  return Trapped(
      "KeyPress", {Arg(KeyCode)},
      [&]() -> bool {
        QWidget* focus = QApplication::focusWidget();
        // A key that arrives while the grid is inside one of its own operations is not its.
        if (!ready_ || !hasFocus_ || currentRow_ <= 0 || !focus || !isAncestorOf(focus)) return false;
        const int32_t r = currentRow_;
        EntryRow* row = R(r);
        if (!row) return false;
        // A value that fails validation uses up the key, so no move below is tried.
        if (!row->ColumnValidate(currentColumn_)) return true;
        // On the last row built so far, one more is requested so that a downward move has a row to
        // land in; AddRows itself stops at numberRows_.
        if (r + 1 > RowCount()) AddRows(1);
        const bool tabOrEnter = KeyCode == Tab || KeyCode == Enter;
        if (ctrl && ((tabOrEnter && !shift) || KeyCode == Down)) {
          bool used = false;
          NextRecord(used);
          return used;
        }
        if (ctrl && ((tabOrEnter && shift) || KeyCode == Up)) {
          bool used = false;
          PreviousRecord(used);
          return used;
        }
        // The shifted pairs must be tested before plain Ctrl+Home and Ctrl+End, which do not look
        // at shift and would otherwise take these keys.
        if (ctrl && shift && (KeyCode == Home || KeyCode == PageUp)) return RowEdgeColumn(true);
        if (ctrl && shift && (KeyCode == End || KeyCode == PageDown)) return RowEdgeColumn(false);
        if (ctrl && KeyCode == Home) return Reposition(FirstRecord);
        if (ctrl && KeyCode == End) return Reposition(LastRecord);
        if (ctrl && KeyCode == PageDown) return Reposition(PageDownKind);
        if (ctrl && KeyCode == PageUp) return Reposition(PageUpKind);
        // Tab and Enter wrap into the neighbouring row; Ctrl+Right and Ctrl+Left pass false and
        // stay in the row.
        if (tabOrEnter && !ctrl) return shift ? PreviousCell(true) : NextCell(true);
        if (ctrl && KeyCode == Right) return NextCell(false);
        if (ctrl && KeyCode == Left) return PreviousCell(false);
        return false;
      },
      false);
}

bool EntryGrid::NextRecord(bool& used) {
  const int32_t r = currentRow_;
  const int32_t c = currentColumn_;
  QPointer<EntryGrid> self(this);
  if (!CommitNewRecordRow()) return used = true;
  if (!self) return used = true;
  // Inside the window the focus moves down in the same column; from the bottom row the record set
  // moves instead. An unusable cell below is not skipped: the key is reported as unused.
  if (r < numberRows_) {
    if (UsableRow(r + 1) && UsableColumn(r + 1, c)) {
      FocusCell(r + 1, c);
      return used = true;
    }
    return used = false;
  }
  if (!source_) return used = false;
  const int32_t count = source_->RecordCount();
  const int32_t a = autoAddNew_ ? 1 : 0, e = disableEdgeRecords_ ? 1 : 0;
  // topIndex_ + r - 1 is the record number in row r: top 12 and row 10 give 21. With 20 records
  // and autoAddNew_ the limit is also 21, so the "New Record" row is the end.
  if (topIndex_ + r - 1 >= count + a) return used = false;
  if (source_->AbsolutePosition() < count - e) {
    source_->MoveNext();
    return used = true;
  }
  // The edge record is scrolled into view but not made current: with 20 records the move above
  // stops at 19.
  if (disableEdgeRecords_) {
    scroll_->SetValue(topIndex_ + 1);
    return used = false;
  }
  if (autoAddNew_) {
    // The flag goes up before the position changes, so code run by that change already sees it.
    onNewRecordRow_ = true;
    source_->SetAbsolutePosition(RPUnknown);
    scroll_->SetValue(topIndex_ + 1);
    return used = true;
  }
  return used = false;
}

bool EntryGrid::PreviousRecord(bool& used) {
  const int32_t c = currentColumn_;
  QPointer<EntryGrid> self(this);
  if (!CommitNewRecordRow()) return used = true;
  if (!self) return used = true;
  if (currentRow_ > 1) {
    if (UsableRow(currentRow_ - 1) && UsableColumn(currentRow_ - 1, c)) {
      FocusCell(currentRow_ - 1, c);
      return used = true;
    }
    return used = false;
  }
  if (!source_) return used = false;
  const int32_t e = disableEdgeRecords_ ? 1 : 0;
  const int32_t position = source_->AbsolutePosition();
  if (position > 1 && currentRow_ == 1) {
    // With disableEdgeRecords_, position 3 moves to 2, but position 2 stays and the grid just
    // scrolls.
    if (position > 1 + e) {
      source_->MovePrevious();
      return used = true;
    }
    if (disableEdgeRecords_) scroll_->SetValue(topIndex_ - 1);
  }
  return used = false;
}

bool EntryGrid::RowEdgeColumn(bool first) {
  if (!UsableRow(currentRow_)) return false;
  for (int32_t k = 0; k < numberColumns_; ++k) {
    // With five columns this tries 1, 2, 3 and on, or 5, 4, 3 and on, until one is visible and
    // enabled.
    const int32_t i = first ? k + 1 : numberColumns_ - k;
    if (UsableColumn(currentRow_, i)) {
      FocusCell(currentRow_, i);
      return true;
    }
  }
  return false;
}

// Ctrl+Home, Ctrl+End, Ctrl+PageDown and Ctrl+PageUp: the scroll bar and the
// record set move quietly, then one refresh shows the new current record.
bool EntryGrid::Reposition(int32_t kind) {
  QPointer<EntryGrid> self(this);
  // A record typed into the "New Record" row is kept, not thrown away by the move.
  if (!CommitNewRecordRow()) return true;
  if (!self) return true;
  {
    // The flag's scope ends before RefreshControlData, so the refresh does not run in the busy
    // state.
    LoweredFlag busy(ready_);
    const int32_t e = disableEdgeRecords_ ? 1 : 0;
    const int32_t step = scroll_->LargeChange();
    switch (kind) {
      case FirstRecord:
        scroll_->SetValue(scroll_->MinValue());
        // With disableEdgeRecords_ the first stop is record 2, and for LastRecord the last but
        // one.
        if (source_) source_->SetAbsolutePosition(1 + e);
        break;
      case LastRecord:
        scroll_->SetValue(scroll_->MaxValue());
        if (source_) source_->SetAbsolutePosition(source_->RecordCount() - e);
        break;
      case PageDownKind:
      case PageUpKind: {
        const int32_t sign = kind == PageDownKind ? 1 : -1;
        scroll_->SetValue(scroll_->Value() + sign * step);
        if (!source_) break;
        RecordSet& rs = *source_;
        const int32_t count = rs.RecordCount();
        int32_t position = rs.AbsolutePosition();
        // On the "New Record" row the page counts from the last record.
        if (position < 1) position = onNewRecordRow_ ? count : (sign > 0 ? 0 : count + 1);
        // Cleared after the line above has read it. With 50 records and a step of 9, paging up
        // from the "New Record" row gives 50 - 9 = 41.
        onNewRecordRow_ = false;
        const int32_t target = position + sign * step;
        if (sign > 0) {
          if (target > count)
            rs.MoveLast();
          else
            rs.SetAbsolutePosition(target);
          // Landing on a disabled edge record steps back by one, here and in the upward branch.
          if (rs.AbsolutePosition() == count && disableEdgeRecords_) rs.MovePrevious();
        } else {
          if (target < 1)
            rs.MoveFirst();
          else
            rs.SetAbsolutePosition(target);
          if (rs.AbsolutePosition() == 1 && disableEdgeRecords_) rs.MoveNext();
        }
        break;
      }
      default:
        break;
    }
    if (kind == FirstRecord || kind == LastRecord) onNewRecordRow_ = false;
  }
  RefreshControlData(true, true);
  return true;
}

bool EntryGrid::NextCell(bool wrap) {
  const int32_t r = currentRow_;
  if (UsableRow(r))
    for (int32_t i = currentColumn_ + 1; i <= numberColumns_; ++i)
      if (UsableColumn(r, i)) {
        FocusCell(r, i);
        return true;
      }
  if (!wrap) return false;
  QPointer<EntryGrid> self(this);
  bool nextLine = true;
  if (!CommitNewRecordRow()) return true;
  if (!self) return true;
  // ExitRow is not sent from the "New Record" row. The count is read after the commit, so a row
  // that has just become a record does send it.
  if (!source_ || topIndex_ + r - 1 != source_->RecordCount() + 1) {
    emit ExitRow(nextLine);
    // The host may have closed the window from its handler.
    if (!self) return true;
  }
  // A host that clears nextLine holds the focus in the row, and the key still counts as used.
  if (!nextLine) return true;
  if (r < numberRows_) {
    if (!UsableRow(r + 1)) return false;
    for (int32_t i = 1; i <= numberColumns_; ++i)
      if (UsableColumn(r + 1, i)) {
        FocusCell(r + 1, i);
        return true;
      }
    return false;
  }
  if (!source_) return false;
  const int32_t count = source_->RecordCount();
  const int32_t a = autoAddNew_ ? 1 : 0, e = disableEdgeRecords_ ? 1 : 0;
  if (topIndex_ + r - 1 >= count + a) return false;
  for (int32_t i = 1; i <= numberColumns_; ++i)
    if (UsableColumn(r, i)) {
      // The column is set without moving the focus, before the record moves, so what follows that
      // move starts at the first usable column.
      currentColumn_ = i;
      break;
    }
  if (source_->AbsolutePosition() < count - e) {
    source_->MoveNext();
    return true;
  }
  if (disableEdgeRecords_) {
    scroll_->SetValue(topIndex_ + 1);
    return false;
  }
  if (autoAddNew_) {
    onNewRecordRow_ = true;
    source_->SetAbsolutePosition(RPUnknown);
    scroll_->SetValue(topIndex_ + 1);
    return true;
  }
  return false;
}

bool EntryGrid::PreviousCell(bool wrap) {
  if (UsableRow(currentRow_))
    for (int32_t i = currentColumn_ - 1; i >= 1; --i)
      if (UsableColumn(currentRow_, i)) {
        FocusCell(currentRow_, i);
        return true;
      }
  if (!wrap) return false;
  QPointer<EntryGrid> self(this);
  if (!CommitNewRecordRow()) return true;
  if (!self) return true;
  // Going backwards sends no ExitRow; otherwise this mirrors NextCell, entering the row above at
  // its last usable column.
  if (currentRow_ > 1) {
    if (!UsableRow(currentRow_ - 1)) return false;
    for (int32_t i = numberColumns_; i >= 1; --i)
      if (UsableColumn(currentRow_ - 1, i)) {
        FocusCell(currentRow_ - 1, i);
        return true;
      }
    return false;
  }
  if (!source_) return false;
  const int32_t position = source_->AbsolutePosition();
  if (position > 1 && currentRow_ == 1) {
    for (int32_t i = numberColumns_; i >= 1; --i)
      if (UsableColumn(1, i)) {
        currentColumn_ = i;
        break;
      }
    const int32_t e = disableEdgeRecords_ ? 1 : 0;
    if (position > 1 + e) {
      source_->MovePrevious();
      return true;
    }
    if (disableEdgeRecords_) scroll_->SetValue(topIndex_ - 1);
  }
  return false;
}

}  // namespace CellMat
