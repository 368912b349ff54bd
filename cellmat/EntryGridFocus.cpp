// Where the focus goes when it enters, moves inside and leaves the grid, and the
// keyboard hook that hands Tab, Enter and the Ctrl navigation keys to the grid
// while it holds the focus.
#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWheelEvent>

#include "cellmat/EntryGrid.h"
#include "platform/EventFilters.h"
#include "widgetpack/DisplayControl.h"
#include "widgetpack/ScrollBar.h"

using Errors::Arg;
using WidgetPack::DisplayControl;

namespace CellMat {

// The keyboard hook of the user-interface thread, shared by its grids: installed
// once, handed from grid to grid with the focus. Its owner is held weakly, so a
// grid destroyed while it handles a key (a host closing the window from ExitRow)
// leaves the hook harmless instead of dangling.
struct GridHook {
  // One owner per thread, made on first use. It is returned by reference because VerifyFocus and
  // ExitFocus assign through it.
  static QPointer<EntryGrid>& Owner() {
    static thread_local QPointer<EntryGrid> owner;
    return owner;
  }
  // True while a grid is handling a key. A host handler may run its own event loop meanwhile, and
  // key presses arriving there must pass by instead of entering KeyPress a second time.
  static bool& Busy() {
    static thread_local bool busy = false;
    return busy;
  }
  // Called each time a grid takes over the hook. The Installed test makes repeats harmless, and an
  // install that did not succeed is tried again at the next focus.
  static void Ensure() {
    static thread_local platform::KeyboardHook hook;
    if (hook.Installed()) return;
    hook.Install([](QObject*, QEvent* event) { return Handle(event); });
  }
  // Gives the Windows virtual-key codes, with 0 for a key the grid does not want. The navigation
  // keys run from 33 to 40 without a gap, which lets Handle test them as one range.
  static int32_t KeyCode(int key) {
    switch (key) {
      case Qt::Key_Tab:
      case Qt::Key_Backtab: return 9;
      case Qt::Key_Return:
      case Qt::Key_Enter: return 13;
      case Qt::Key_PageUp: return 33;
      case Qt::Key_PageDown: return 34;
      case Qt::Key_End: return 35;
      case Qt::Key_Home: return 36;
      case Qt::Key_Left: return 37;
      case Qt::Key_Up: return 38;
      case Qt::Key_Right: return 39;
      case Qt::Key_Down: return 40;
      default: return 0;
    }
  }
  static bool Handle(QEvent* event) {
    if (event->type() != QEvent::KeyPress || Busy()) return false;
    // A copy, because KeyPress can move the focus out and ExitFocus then clears the shared owner
    // during the call.
    QPointer<EntryGrid> owner = Owner();
    if (!owner) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers mods = key->modifiers();
    if (mods & Qt::AltModifier) return false;
    const int32_t code = KeyCode(key->key());
    const bool ctrl = (mods & Qt::ControlModifier) != 0;
    // Qt reports Shift+Tab as Key_Backtab, which KeyCode folds into 9. The direction would be lost
    // without this second test.
    const bool shift = (mods & Qt::ShiftModifier) != 0 || key->key() == Qt::Key_Backtab;
    // Tab and Enter are taken with or without Ctrl, the other keys only with it: Ctrl+Home (36)
    // goes to the grid, while plain Home stays with the cell being edited.
    if (!(code == 9 || code == 13 || (ctrl && code >= 33 && code <= 40))) return false;
    Busy() = true;
    // Clears the flag on every way out, an exception included. It touches only the thread's flag,
    // so it also works when the grid was destroyed during the key.
    struct Leave {
      ~Leave() { Busy() = false; }
    } leave;
    return owner->KeyPress(code, ctrl, shift);
  }
};

// Called at the start of each focus handler, so repeated calls are normal and return early once
// this grid owns the hook.
void EntryGrid::VerifyFocus() {
  hasFocus_ = true;
  if (GridHook::Owner() == this) return;
  GridHook::Ensure();
  GridHook::Owner() = this;
}

void EntryGrid::FocusChanged(QWidget* old, QWidget* now) {
  (void)old;
  // No focus widget: the window lost its activation, and the focus comes back to
  // the same cell; that is not leaving the grid.
  if (!now) return;
  // Without the hasFocus_ test, focus moving between two controls outside the grid would run the
  // exit again.
  if (hasFocus_ && !isAncestorOf(now)) ExitFocus();
}

void EntryGrid::ExitFocus() {
  Trapped("UserControl_ExitFocus", {}, [&] {
    // hasFocus_ is cleared before the row is told. If the row's work moves the focus again,
    // FocusChanged sees false and does not start a second exit.
    if (!hasFocus_ && GridHook::Owner() != this) return;
    hasFocus_ = false;
    // Another grid may have taken the hook already, and its ownership must not be wiped out.
    if (GridHook::Owner() == this) GridHook::Owner() = nullptr;
    // Runs before focusSource_ is reset, because RowLostFocus still reads it to decide whether a
    // new record is added.
    if (currentRow_ >= 1 && currentRow_ <= RowCount()) RowLostFocus(currentRow_);
    focusSource_ = 0;
  });
}

// The focus was tabbed into the grid from outside: to the first record and column
// (Tab) or the end (Shift+Tab), or next to the record last current.
void EntryGrid::EnterFocus(Qt::FocusReason reason) {
  Trapped("UserControl_EnterFocus", {}, [&] {
    if (!ready_) return;
    const bool backwards = reason == Qt::BacktabFocusReason;
    // The old row is released while currentRow_ still points to it.
    if (InWindow(currentRow_)) ReleaseRow(currentRow_);
    if (!source_) {
      scroll_->SetValue(1);
      return;
    }
    int32_t p;
    if (edgeOnEntry_) {
      p = backwards ? -1 : 1;
    } else {
      // Turns the row in the window into a record number: row 3 with topIndex_ 11 is record 13, so
      // Tab goes to 14 and Shift+Tab to 12. Without a current row the base is 0, which gives 1
      // forwards and -1, meaning the end, backwards.
      const int32_t base = currentRow_ < 1 ? 0 : currentRow_ + topIndex_ - 1;
      p = backwards ? base - 1 : base + 1;
    }
    currentColumn_ = backwards ? numberColumns_ : 1;
    {
      // ready_ is held low while the record set moves, so the handlers that test it stay quiet.
      // The block ends before RefreshControlData, which needs the grid ready again.
      LoweredFlag busy(ready_);
      onNewRecordRow_ = false;
      RecordSet& rs = *source_;
      const int32_t count = rs.RecordCount();
      // Going back past record 1 wraps to the end: the new-record row if records may be added,
      // otherwise the last record, or the one before it when the edges are disabled.
      if (p < 1) {
        if (autoAddNew_) {
          onNewRecordRow_ = true;
          rs.SetAbsolutePosition(RPNew);
        } else {
          rs.MoveLast();
          if (disableEdgeRecords_) rs.MovePrevious();
        }
      } else if (p > count) {
        // With 10 records, 11 is the new-record row if adding is allowed. Leaving that row
        // forwards gives 12, which wraps to the first record; without adding, 11 already does.
        if (p > count + 1 || !autoAddNew_) {
          rs.MoveFirst();
          if (disableEdgeRecords_) rs.MoveNext();
        } else {
          onNewRecordRow_ = true;
          rs.SetAbsolutePosition(RPNew);
        }
      } else {
        rs.SetAbsolutePosition(p);
        if (disableEdgeRecords_) {
          if (rs.AbsolutePosition() == 1)
            rs.MoveNext();
          else if (rs.AbsolutePosition() == count)
            rs.MovePrevious();
        }
      }
    }
    RefreshControlData(true, true);
  });
}

// With the edge records disabled, the row of the first or the last record gives
// way to its inner neighbour.
int32_t EntryGrid::InnerRow(int32_t Index) const {
  if (!disableEdgeRecords_ || !source_) return Index;
  // The record number of the row. With topIndex_ 6 and 10 records, row 5 is record 10 and gives
  // way to row 4; with topIndex_ 1, row 1 gives way to row 2.
  const int32_t k = Index + topIndex_ - 1;
  if (k == 1) return Index + 1;
  if (k == source_->RecordCount()) return Index - 1;
  return Index;
}

void EntryGrid::RowGotFocus(int32_t Index, Qt::FocusReason reason) {
  Trapped("R_GotFocus", {Arg(Index)}, [&] {
    // Has to be read before VerifyFocus, which sets hasFocus_.
    const bool entering = !hasFocus_;
    VerifyFocus();
    // focusSource_ is 0 when no mouse press is pending. Only a real Tab into the grid picks a
    // record through EnterFocus; a click keeps the row that was clicked.
    if (entering && focusSource_ == 0 && (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason)) {
      EnterFocus(reason);
      return;
    }
    // A negative source means a header or indicator was pressed, and its own handler decides where
    // the focus goes.
    if (!ready_ || focusSource_ < 0) return;
    EntryRow* row = R(Index);
    if (!row || !row->FocusResponse()) return;
    RowActive(InnerRow(Index));
  });
}

// Also called by ExitFocus, so leaving the grid adds a pending new record just as leaving the row
// does. A source of -1 holds this back.
void EntryGrid::RowLostFocus(int32_t Index) {
  Trapped("R_LostFocus", {Arg(Index)}, [&] {
    if (ready_ && autoAddNew_ && focusSource_ != -1) AddNewRecord(Index);
  });
}

void EntryGrid::RowColumnGotFocus(int32_t Index, int32_t ColumnIndex) {
  Trapped("R_ColumnGotFocus", {Arg(Index), Arg(ColumnIndex)}, [&] {
    VerifyFocus();
    if (focusSource_ < 0) return;
    // The press that began in ColumnMouseDown ends here: the source is cleared and the rows muted
    // for it may answer to focus again.
    focusSource_ = 0;
    for (EntryRow* row : rows_) row->SetFocusResponse(true);
    currentColumn_ = ColumnIndex;
  });
}

// A stored record reports its own number and the new-record row reports -1. A row with neither
// sends no signal.
void EntryGrid::RowColumnLostFocus(int32_t Index, int32_t ColumnIndex, int32_t RecordNumber,
                                   const VariantValue& Value) {
  Trapped("R_ColumnLostFocus", {Arg(Index), Arg(ColumnIndex), Arg(RecordNumber), Arg::Type("Variant")}, [&] {
    if (RecordNumber > 0)
      emit ColumnLostFocus(Index, ColumnIndex, Value, RecordNumber);
    else if (onNewRecordRow_)
      emit ColumnLostFocus(Index, ColumnIndex, Value, -1);
  });
}

void EntryGrid::RowForwardFocus(int32_t Index, int32_t ColumnIndex, bool& Forward) {
  Trapped("R_ForwardFocus", {Arg(Index), Arg(ColumnIndex), Arg(Forward)}, [&] {
    Forward = false;
    for (int32_t i = 1; i <= numberColumns_; ++i)
      if ((columnEntryType_[static_cast<size_t>(i - 1)] & 30) != 0) {
        Forward = true;
        break;
      }
    if (!Forward) FocusNextControl(true);
  });
}

// The next (or previous) control of the window after the grid takes the focus,
// as one Tab keystroke would move it.
void EntryGrid::FocusNextControl(bool next) {
  // The focus chain is a ring, so coming back to the grid means no other control can take the
  // focus. The grid's own children are skipped, and the guard bounds the walk.
  QWidget* w = this;
  for (int guard = 0; guard < 10000; ++guard) {
    w = next ? w->nextInFocusChain() : w->previousInFocusChain();
    if (!w || w == this) return;
    if (isAncestorOf(w)) continue;
    if ((w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled()) {
      // The Tab reason matters to the receiver: another grid enters through EnterFocus only when
      // it sees one.
      w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
      return;
    }
  }
}

// Runs queued from eventFilter. A source of -1 swallows one focus event, -2 is a press on a
// header, and other values belong to a row or an indicator. The focus then goes to the clicked
// column in the current row, or out of the grid if that row cannot take it.
void EntryGrid::HeaderGotFocus(int32_t Index) {
  Trapped("Header_GotFocus", {Arg(Index)}, [&] {
    VerifyFocus();
    if (focusSource_ == -1) {
      focusSource_ = 0;
      return;
    }
    if (focusSource_ != 0 && focusSource_ != -2) return;
    focusSource_ = 0;
    if (InWindow(currentRow_)) {
      // The current row may lie beyond the rows built so far, so they are added before R is asked
      // for it.
      if (currentRow_ > RowCount()) AddRows(0);
      EntryRow* row = R(currentRow_);
      if (row && row->isVisible()) {
        if (Index > 0)
          row->SetColumnFocus(Index);
        else if (currentColumn_ >= 1 && currentColumn_ <= numberColumns_)
          row->SetColumnFocus(currentColumn_);
        else
          row->setFocus();
        return;
      }
    }
    FocusNextControl(true);
  });
}

void EntryGrid::IndicatorGotFocus(int32_t Index) {
  Trapped("RI_GotFocus", {Arg(Index)}, [&] {
    VerifyFocus();
    if (focusSource_ == -1) {
      focusSource_ = 0;
      return;
    }
    if (focusSource_ != 0 && focusSource_ != -4) return;
    focusSource_ = 0;
    if (Index <= 0) return;
    // The indicator's mouse press muted all rows. They must answer again before the focus is set
    // below, or RowGotFocus would ignore it and not make the row active.
    for (EntryRow* row : rows_) row->SetFocusResponse(true);
    Index = InnerRow(Index);
    EntryRow* row = R(Index);
    if (!row || !row->isVisible() || !row->Enabled()) return;
    if (currentColumn_ >= 1 && currentColumn_ <= numberColumns_)
      row->SetColumnFocus(currentColumn_);
    else
      row->setFocus();
  });
}

void EntryGrid::SetEntryFocus(int32_t Column, int32_t Row) {
  Trapped("SetEntryFocus", {Arg(Column), Arg(Row)}, [&] {
    // A position outside the grid is ignored, but one inside numberRows_ whose row does not exist
    // raises an error.
    if (Column < 1 || Column > numberColumns_ || Row < 1 || Row > numberRows_) return;
    if (!R(Row)) throw Errors::RuntimeError(Errors::SubscriptOutOfRange);
    R(Row)->SetColumnFocus(Column);
  });
}

// Chooses the column that ButtonPicture, EntryBackColor and their like work on. The focus stays
// where it is, since that is tracked in currentColumn_.
void EntryGrid::SetColumn(int32_t value) {
  Trapped("Column", {Arg(value)}, [&] {
    value = ClampColumn(value, numberColumns_);
    if (value == column_) return;
    column_ = value;
    emit PropertyChanged(QStringLiteral("Column"));
  });
}

// ---- Wiring of the constituent controls ----

namespace {
// Rows count from 1 and 0 means not found. The version for cells returns the plain list position,
// as slot 0 is a real cell there, and -1 when not found.
int32_t IndexOf(const std::vector<EntryRow*>& rows, const EntryRow* row) {
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i] == row) return static_cast<int32_t>(i + 1);
  return 0;
}
int32_t IndexOf(const std::vector<DisplayControl*>& cells, const DisplayControl* cell) {
  for (size_t i = 0; i < cells.size(); ++i)
    if (cells[i] == cell) return static_cast<int32_t>(i);
  return -1;
}
}  // namespace

void EntryGrid::ConnectRow(EntryRow* row) {
  // The position is looked up at every signal and not stored, so it stays right when rows_
  // changes.
  auto index = [this, row] { return IndexOf(rows_, row); };
  connect(row, &EntryRow::GotFocus, this, [this, index](Qt::FocusReason reason) { RowGotFocus(index(), reason); });
  connect(row, &EntryRow::LostFocus, this, [this, index] { RowLostFocus(index()); });
  connect(row, &EntryRow::ColumnGotFocus, this, [this, index](int32_t c) { RowColumnGotFocus(index(), c); });
  connect(row, &EntryRow::ColumnLostFocus, this, [this, index](int32_t c, int32_t rn, const VariantValue& v) {
    RowColumnLostFocus(index(), c, rn, v);
  });
  connect(row, &EntryRow::ForwardFocus, this,
          [this, index](int32_t c, bool& forward) { RowForwardFocus(index(), c, forward); });
  connect(row, &EntryRow::TextChanged, this, [this, index](int32_t c) {
    Trapped("R_TextChanged", {Arg(index()), Arg(c)}, [&] {
      if (ready_) emit TextChanged(c, index());
    });
  });
  connect(row, &EntryRow::ValueChanged, this, [this, index](int32_t c) { RowValueChanged(index(), c); });
  // setValue and value are references, so what the host's handler writes into them reaches the row
  // that sent the signal.
  connect(row, &EntryRow::ButtonClick, this, [this, index](int32_t c, bool& setValue, VariantValue& value) {
    Trapped("R_ButtonClick", {Arg(index()), Arg(c), Arg(setValue), Arg::Type("Variant")},
            [&] { emit ButtonClicked(c, index(), setValue, value); });
  });
  connect(row, &EntryRow::ColumnMouseDown, this,
          [this, index](int32_t c, int16_t& b, int16_t& s, float& x, float& y) {
            Trapped("R_ColumnMouseDown", {Arg(index()), Arg(c), Arg(b), Arg(s), Arg(x), Arg(y)}, [&] {
              const int32_t i = index();
              // Only the pressed row may answer to focus until RowColumnGotFocus ends the press.
              // The others are muted before SetColumnFocus, so that none of them becomes active on
              // the way.
              focusSource_ = c;
              for (int32_t n = 1; n <= RowCount(); ++n) R(n)->SetFocusResponse(n == i);
              R(i)->SetColumnFocus(c);
            });
          });
  connect(row, &EntryRow::ColumnMouseMove, this, [this, index](int32_t c, int16_t&, int16_t&, float&, float&) {
    if (EntryRow* r = R(index())) setToolTip(r->ColumnToolTipText(c));
  });
  connect(row, &EntryRow::ColumnMouseUp, this, [this, index](int32_t c, int16_t& b, int16_t& s, float& x, float& y) {
    Trapped("R_ColumnMouseUp", {Arg(index()), Arg(c), Arg(b), Arg(s), Arg(x), Arg(y)}, [&] {
      // The host may destroy the grid in MouseUp, so self is tested before any member is read.
      // Button 2 is the right one; setting b to 0 afterwards tells the sender that the click was
      // used for the menu.
      QPointer<EntryGrid> self(this);
      const int32_t i = index();
      emit MouseUp(b, s, x, y);
      if (!self || b != 2 || !enablePopupMenu_) return;
      CellMenu(i, c);
      b = 0;
    });
  });
}

void EntryGrid::ConnectIndicator(DisplayControl* cell) {
  auto index = [this, cell] { return IndexOf(indicators_, cell); };
  connect(cell, &DisplayControl::MouseDown, this, [this, index](int16_t&, int16_t&, float&, float&) {
    Trapped("RI_MouseDown", {Arg(index())}, [&] {
      if (index() <= 0) return;
      // Marks the press for IndicatorGotFocus and mutes the rows until it runs. Slot 0 belongs to
      // no row and was turned away above.
      focusSource_ = -4;
      for (EntryRow* row : rows_) row->SetFocusResponse(false);
    });
  });
  connect(cell, &DisplayControl::MouseMove, this, [this](int16_t&, int16_t&, float&, float&) { setToolTip({}); });
  connect(cell, &DisplayControl::MouseUp, this, [this, index](int16_t& b, int16_t& s, float& x, float& y) {
    Trapped("RI_MouseUp", {Arg(index())}, [&] {
      QPointer<EntryGrid> self(this);
      const int32_t i = index();
      emit MouseUp(b, s, x, y);
      if (!self || b != 2 || !enablePopupMenu_) return;
      RowIndicatorMenu(i);
      b = 0;
    });
  });
  cell->installEventFilter(this);
}

void EntryGrid::ConnectHeader(DisplayControl* cell) {
  // A header can be clicked into but is no Tab stop, so Tab goes on from cell to cell.
  cell->setFocusPolicy(Qt::ClickFocus);
  connect(cell, &DisplayControl::MouseDown, this,
          [this](int16_t&, int16_t&, float&, float&) { Trapped("Header_MouseDown", {}, [&] { focusSource_ = -2; }); });
  connect(cell, &DisplayControl::MouseMove, this, [this](int16_t&, int16_t&, float&, float&) { setToolTip({}); });
  cell->installEventFilter(this);
}

bool EntryGrid::eventFilter(QObject* watched, QEvent* event) {
  // The scroll bar's wheel is the grid's (a wheel it leaves goes on to the grid anyway).
  if (watched == scroll_ && event->type() == QEvent::Wheel) {
    wheelEvent(static_cast<QWheelEvent*>(event));
    return event->isAccepted();
  }
  if (event->type() == QEvent::FocusIn) {
    // The pointer is only compared with the entries of the two lists, never used as a cell.
    auto* cell = static_cast<DisplayControl*>(watched);
    const int32_t h = IndexOf(headers_, cell);
    if (h > 0) {
      // Queued because the handler moves the focus itself, which must wait until Qt has finished
      // the present change. With this as the context, the call is dropped if the grid is destroyed
      // first.
      QMetaObject::invokeMethod(this, [this, h] { HeaderGotFocus(h); }, Qt::QueuedConnection);
    } else {
      const int32_t r = IndexOf(indicators_, cell);
      if (r > 0) QMetaObject::invokeMethod(this, [this, r] { IndicatorGotFocus(r); }, Qt::QueuedConnection);
    }
  }
  return ControlFrame::eventFilter(watched, event);
}

}  // namespace CellMat
