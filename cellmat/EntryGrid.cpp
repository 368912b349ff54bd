/*
 * Keeps a window of records on screen in step with a shared record set. The record set's events
 * arrive through the handlers given to binding_: a move first unbinds the current row, then binds
 * the row of the new position, and refreshes the window only when that row lies outside it.
 * Entering a row or scrolling works the other way, by moving the record set or refreshing.
 * topIndex_ ties rows to records: row i shows record topIndex_ + i - 1. ready_ is lowered during a
 * refresh so that events the refresh causes do not start another one.
 */
#include "cellmat/EntryGrid.h"

#include <QApplication>
#include <QPainter>
#include <QTimer>
#include <algorithm>

#include "inkwell/InkWellTypes.h"
#include "platform/Screen.h"
#include "platform/SystemColors.h"
#include "widgetpack/DisplayControl.h"
#include "widgetpack/ScrollBar.h"

using Errors::Arg;
using WidgetPack::DisplayControl;
using WidgetPack::ScrollBar;

namespace CellMat {

namespace {


// The two markers of the row indicators, the current record and the "New
// Record" row, drawn into `image` in the text colour the palette pairs with the
// indicators' face, so that a dark face does not hide them.
void PaintMarker(QImage& image, bool newRecord) {
  const QColor ink = platform::ToQColor(platform::SysColor(platform::ColorButtonText));
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setPen(Qt::NoPen);
  p.setBrush(ink);
  if (newRecord) {
    // An asterisk: the row that takes a new record.
    p.setPen(QPen(ink, 1));
    p.drawLine(4, 0, 4, 8);
    p.drawLine(0, 4, 8, 4);
    p.drawLine(1, 1, 7, 7);
    p.drawLine(1, 7, 7, 1);
  } else {
    const QPoint triangle[3] = {{2, 0}, {6, 4}, {2, 8}};
    p.drawPolygon(triangle, 3);
  }
}

// Nine pixels each way hold the coordinates 0 to 8 that PaintMarker uses. The grid keeps the
// image, so a palette change can repaint it in place.
std::shared_ptr<QImage> Marker(bool newRecord) {
  auto image = std::make_shared<QImage>(9, 9, QImage::Format_ARGB32_Premultiplied);
  PaintMarker(*image, newRecord);
  return image;
}

}  // namespace

// Starts with the least set of parts: a corner header, one column header, a corner indicator and
// one row. ready_ begins as false, which makes ScrollChanged and RefreshControlData return at
// once.
EntryGrid::EntryGrid(QWidget* parent) : ControlFrame("EntryGrid", CellMatContext(), parent) {
  RecordBinding::Handlers on;
  on.WillMove = [this](int32_t p) { WillMove(p); };
  on.MoveComplete = [this](int32_t p) { MoveComplete(p); };
  on.WillChangeRecordset = [this](int32_t r) { WillChangeRecordset(r); };
  on.RecordsetChangeComplete = [this](int32_t r) { RecordsetChangeComplete(r); };
  on.RecordChangeComplete = [this](int32_t r) { RecordChangeComplete(r); };
  binding_ = std::make_unique<RecordBinding>(std::move(on));
  look_.Font = GridFont();
  currentMarker_ = Marker(false);
  newMarker_ = Marker(true);
  scroll_ = new ScrollBar(this);
  scroll_->InitProperties();
  scroll_->SetOrientation(OrientationEnum::Vertical);
  scroll_->SetMinValue(1);
  scroll_->SetMaxValue(1);
  scroll_->SetLargeChange(1);
  scroll_->setGeometry(0, 0, platform::TwipsToPixelsX(ScrollBarTwips), platform::TwipsToPixelsY(600));
  connect(scroll_, &ScrollBar::Change, this, [this] { ScrollChanged(); });
  scroll_->installEventFilter(this);
  headers_.push_back(NewCell(false));
  headers_[0]->SetPicture(newMarker_);
  headers_[0]->SetEnabled(false);
  headers_.push_back(NewCell(true));
  ConnectHeader(headers_[1]);
  indicators_.push_back(NewCell(false));
  indicators_[0]->SetPicture(currentMarker_);
  indicators_[0]->SetEnabled(false);
  rows_.push_back(NewRow(1));
  resize(platform::TwipsToPixelsX(1530), platform::TwipsToPixelsY(1275));
  FollowDesktopFont(look_);
  focusConnection_ = connect(qApp, &QApplication::focusChanged, this,
                             [this](QWidget* old, QWidget* now) { FocusChanged(old, now); });
}

// The markers follow the palette: the cells that show them draw again with them.
void EntryGrid::DesktopColorsChanged() {
  PaintMarker(*currentMarker_, false);
  PaintMarker(*newMarker_, true);
  for (DisplayControl* cell : indicators_) cell->DrawControl();
  headers_[0]->DrawControl();
  DrawControl();
}

// The order matters: the focus connection goes first and ready_ drops, so that the steps below
// start no refresh. The binding lets go of the record set before source_ gives up its share of it.
EntryGrid::~EntryGrid() {
  disconnect(focusConnection_);
  ready_ = false;
  ExitFocus();
  binding_->Attach(nullptr);
  source_.reset();
  // The rows go with the grid: their cells stop following the record set first.
  for (EntryRow* row : rows_) row->blockSignals(true);
}

// Index 0 is the corner cell and HeaderCount() is itself a valid index, hence the inclusive upper
// bound; anything else gives null.
DisplayControl* EntryGrid::Header(int32_t index) const {
  return index >= 0 && index <= HeaderCount() ? headers_[static_cast<size_t>(index)] : nullptr;
}
DisplayControl* EntryGrid::RI(int32_t index) const {
  return index >= 0 && index < static_cast<int32_t>(indicators_.size()) ? indicators_[static_cast<size_t>(index)]
                                                                         : nullptr;
}
// Rows count from 1 while rows_ counts from 0: R(1) is rows_[0], and R(0) is null.
EntryRow* EntryGrid::R(int32_t index) const {
  return index >= 1 && index <= RowCount() ? rows_[static_cast<size_t>(index - 1)] : nullptr;
}

// currentRow_ may name a place outside the window after scrolling, such as -2, or 9 in a window of
// 5 rows; callers then get -1.
int32_t EntryGrid::CurrentRow() const { return InWindow(currentRow_) ? currentRow_ : -1; }

// ---- Record source ----

void EntryGrid::SetRecordSource(const std::shared_ptr<RecordSet>& value) {
  Trapped("RecordSource", {Arg::Type("Tabula.Recordset")}, [&] {
    if (value == source_) return;
    // Adding the record can run the host's handlers, which may delete the grid; self tells
    // afterwards whether it still exists.
    QPointer<EntryGrid> self(this);
    // What was typed into the "New Record" row belongs to the old record set.
    if (currentRow_ >= 1 && currentRow_ <= RowCount() && autoAddNew_ && source_)
      Errors::Step([&] { AddNewRecord(currentRow_); });
    if (!self) return;
    onNewRecordRow_ = false;
    source_ = value;
    binding_->Attach(source_);
    RefreshControlData(true, true);
  });
}

// columnVisible_ must hold at least numberColumns_ entries; column 1 is entry 0. A row that does
// not exist is left alone.
void EntryGrid::ApplyColumnVisible(int32_t row) {
  EntryRow* r = R(row);
  if (!r) return;
  for (int32_t i = 1; i <= numberColumns_; ++i) r->SetColumnVisible(i, columnVisible_[static_cast<size_t>(i - 1)]);
}

// The current row stops being current: its columns and buttons as every row's.
void EntryGrid::ReleaseRow(int32_t row) {
  if (row > RowCount()) AddRows(0);
  if (!R(row)) return;
  ApplyColumnVisible(row);
  R(row)->ShowButtons(showButtonsAlways_);
}

// ---- Refresh ----

void EntryGrid::RefreshControlData(bool CurrentVisible, bool UpdateFocus) {
  bool focusVisibleRow = false;
  Trapped("RefreshControlData", {Arg(CurrentVisible), Arg(UpdateFocus)}, [&] {
    if (!ready_) return;
    {
      // While ready_ is down, ScrollChanged, MoveComplete and a nested refresh return early, so
      // the moves and scroll changes made by RefreshCore do not lead back here. The flag must be
      // up again before FocusCurrentRow, since RowActive ignores a row entered while it is down.
      LoweredFlag busy(ready_);
      RefreshCore(CurrentVisible, UpdateFocus);
      focusVisibleRow = hasFocus_ && UpdateFocus && source_ && !InWindow(currentRow_) && !movePending_;
    }
    // The current record left the window while the grid had the focus: the focus
    // goes to a cell of a visible row, which becomes current, never to a corner cell.
    if (focusVisibleRow) FocusCurrentRow();
  });
}

void EntryGrid::FocusCurrentRow() {
  const int32_t visible = std::min(numberRows_, RowCount());
  if (visible < 1) return;
  // The visible row nearest to where the current record went.
  const int32_t wanted = currentRow_ > numberRows_ ? visible : 1;
  // In a window of 5 rows, a current row of 8 starts the search at row 5 and goes up; one of -2
  // starts at row 1 and goes down.
  const int32_t step = wanted == 1 ? 1 : -1;
  for (int32_t k = wanted; k >= 1 && k <= visible; k += step) {
    EntryRow* row = R(k);
    // Disabled rows occur when DisableEdgeRecords locks the first and last record. If no row
    // qualifies, the focus stays where it is.
    if (!row->isVisible() || !row->Enabled()) continue;
    if (currentColumn_ < 1 || currentColumn_ > numberColumns_) currentColumn_ = 1;
    focusSource_ = 0;
    for (int32_t i = 1; i <= RowCount(); ++i) R(i)->SetFocusResponse(true);
    // The focus may already be inside this row, and moving it between cells is then no entry into
    // the row, so RowGotFocus is called directly.
    if (row->RowHasFocus()) RowGotFocus(k, Qt::OtherFocusReason);
    row->SetColumnFocus(currentColumn_);
    return;
  }
}

void EntryGrid::RefreshCore(bool CurrentVisible, bool UpdateFocus) {
  using Errors::Step;
  if (InWindow(currentRow_)) Step([&] { ReleaseRow(currentRow_); });
  if (!source_) {
    Step([&] {
      scroll_->SetEnabled(false);
      scroll_->SetMaxValue(1);
      for (int32_t i = 1; i <= RowCount(); ++i) {
        EntryRow* row = R(i);
        row->SetRecordSource(nullptr);
        // Without a record set, RecordlessEntries decides how many blank rows show, limited by the
        // window: 3 entries in a window of 5 show rows 1 to 3, and 8 entries show 5.
        const bool shown = i <= recordlessEntries_ && i <= numberRows_;
        row->setVisible(shown);
        RI(i)->setVisible(shown && rowIndicator_);
        RI(i)->SetDisplayImage(false);
      }
      if (recordlessEntries_ > 0) currentRow_ = 1;
    });
    return;
  }
  if (currentRow_ > RowCount()) Step([&] { AddRows(0); });
  if (InWindow(currentRow_) && R(currentRow_)) Step([&] { R(currentRow_)->SetRecordSource(source_); });
  int32_t remembered = source_->AbsolutePosition();
  if (remembered >= 1) onNewRecordRow_ = false;
  numberRecords_ = source_->RecordCount();
  // The scroll bar's value is the top record. With 10 records, 4 rows and the "New Record" row,
  // span is 7 and the maximum 8, which shows records 8 to 10 and the new row. Without that row the
  // maximum is 7.
  const int32_t span = numberRecords_ - numberRows_ + (autoAddNew_ ? 1 : 0);
  Step([&] {
    if (span > 0) {
      scroll_->SetMaxValue(span + 1);
      scroll_->SetEnabled(true);
      // Scrolls just far enough to show the current record: record 12 below a window of 5 rows
      // gives 12 - 5 + 1 = 8, so it becomes the last row.
      if (CurrentVisible) {
        if (onNewRecordRow_ && autoAddNew_)
          scroll_->SetValue(scroll_->MaxValue());
        else if (remembered < topIndex_)
          scroll_->SetValue(remembered);
        else if (remembered > topIndex_ + numberRows_ - 1)
          scroll_->SetValue(remembered - numberRows_ + 1);
      }
      // Read back from the bar in either case, because a scroll by the user reaches topIndex_ only
      // through this line.
      topIndex_ = scroll_->Value();
    } else {
      scroll_->SetEnabled(false);
      scroll_->SetMaxValue(1);
      scroll_->SetValue(1);
      topIndex_ = 1;
    }
  });
  if (disableEdgeRecords_) {
    Step([&] {
      const int32_t count = source_->RecordCount();
      // The current record steps off a locked edge: of 10 records, 1 becomes 2 and 10 becomes 9.
      // The test for more than 2 keeps a set of two records from moving back to its first.
      if (remembered == 1 && count > 1) {
        remembered = 2;
        source_->SetAbsolutePosition(2);
      } else if (remembered == count && remembered > 2) {
        remembered -= 1;
        source_->SetAbsolutePosition(remembered);
      }
    });
  }
  // Visit the window's records quietly: no events, no re-sorting. Both switches
  // go back to what they were however the fill ends.
  struct Restore {
    RecordSet& rs;
    bool events, resort;
    // Sorting is switched back while events are still off. The object lives to the end of the
    // function, so the return to the remembered record below is quiet too.
    ~Restore() {
      rs.SetAutoResort(resort);
      rs.SetRaiseEvents(events);
    }
  } restore{*source_, source_->RaiseEvents(), source_->AutoResort()};
  source_->SetRaiseEvents(false);
  source_->SetAutoResort(false);
  // Rows for every record in the window and for the "New Record" row after them.
  if (RowCount() < numberRows_ && source_->RecordCount() + (autoAddNew_ ? 1 : 0) > RowCount())
    Step([&] { AddRows(0); });
  const int32_t shownRows = std::min(RowCount(), numberRows_);
  const int32_t count = source_->RecordCount();
  for (int32_t i = 1; i <= shownRows; ++i) {
    Step([&] {
      const int32_t k = topIndex_ + i - 1;
      EntryRow* row = R(i);
      DisplayControl* indicator = RI(i);
      if (k >= 1 && k <= count) source_->SetAbsolutePosition(k);
      // The position is checked again after the move: a record that could not be reached must not
      // fill the row.
      if (k >= 1 && k <= count && source_->AbsolutePosition() > 0) {
        // Binding the row and unbinding it below leaves a copy of the record's values in it. The
        // remembered record is skipped because its row is bound after the loop; during a pending
        // move that step is not reached, so every record row is filled here.
        if (k != remembered || movePending_) {
          if (row->RecordSource() == source_) row->SetRecordSource(nullptr);
          row->SetRecordSource(source_);
        }
        row->setVisible(true);
        row->SetEnabled(!(disableEdgeRecords_ && (k == 1 || k == count)));
        if (rowIndicator_) {
          indicator->SetPicture(currentMarker_);
          indicator->SetDisplayImage(k == remembered && !movePending_);
          indicator->setVisible(true);
          indicator->setToolTip({});
        } else {
          indicator->setVisible(false);
        }
        row->SetRecordSource(nullptr);
      } else if (k == numberRecords_ + 1 && autoAddNew_) {
        if (row->RecordSource()) row->SetRecordSource(nullptr);
        row->Clear();
        // Emptied for a new record: Undo must not bring back the record it showed.
        for (int32_t c = 1; c <= row->CellCount(); ++c) row->EB(c)->ForgetUndo();
        row->setVisible(true);
        if (rowIndicator_) {
          indicator->SetPicture(newMarker_);
          indicator->SetDisplayImage(true);
          indicator->setVisible(true);
          indicator->setToolTip(QStringLiteral("New Record"));
        } else {
          indicator->setVisible(false);
        }
      } else {
        if (row->RecordSource()) row->SetRecordSource(nullptr);
        row->Clear();
        row->setVisible(false);
        indicator->setVisible(false);
      }
    });
  }
  // An empty record set has no position to go back to, so currentRow_ is not worked out again.
  if (numberRecords_ < 1) return;
  // Between WillMove and MoveComplete no row is current; MoveComplete sets the row once the new
  // position is known.
  if (movePending_) {
    currentRow_ = 0;
    currentColumn_ = 1;
    return;
  }
  Step([&] {
    // The loop left the record set on the last record it visited. The position is read back in
    // case the move ended elsewhere.
    source_->SetAbsolutePosition(remembered);
    remembered = source_->AbsolutePosition();
  });
  if (onNewRecordRow_ && autoAddNew_) {
    // The new row stands for record numberRecords_ + 1: with 10 records and top record 8 it is row
    // 4.
    currentRow_ = numberRecords_ - topIndex_ + 2;
  } else if (remembered > 0) {
    // The result may lie outside the window, and its side matters: FocusCurrentRow uses it to
    // choose the first or the last visible row.
    currentRow_ = remembered - topIndex_ + 1;
    if (InWindow(currentRow_) && R(currentRow_)) Step([&] { R(currentRow_)->SetRecordSource(source_); });
  } else {
    currentRow_ = 0;
  }
  if (!(hasFocus_ && UpdateFocus)) return;
  if (InWindow(currentRow_)) {
    Step([&] {
      if (currentRow_ > RowCount()) AddRows(0);
      EntryRow* row = R(currentRow_);
      if (!row || !row->isVisible()) return;
      if (currentColumn_ < 1 || currentColumn_ > numberColumns_) currentColumn_ = 1;
      focusSource_ = currentColumn_;
      // RowActive ignores rows whose focus response is off, so only the current row can react to
      // the focus change that follows.
      for (int32_t i = 1; i <= numberRows_ && i <= RowCount(); ++i) R(i)->SetFocusResponse(i == currentRow_);
      row->SetColumnFocus(currentColumn_);
    });
  }
}

// ---- Rows entered by the user, scrolling ----

void EntryGrid::RowActive(int32_t RowIndex) {
  Trapped("RowActive", {Arg(RowIndex)}, [&] {
    // A negative focusSource_ mutes this handler.
    if (!ready_ || focusSource_ < 0) return;
    EntryRow* row = R(RowIndex);
    if (!row || !row->FocusResponse()) return;
    onNewRecordRow_ = false;
    row->ShowButtons(true);
    if (RowIndex == currentRow_) return;
    if (InWindow(currentRow_)) ReleaseRow(currentRow_);
    if (currentRow_ > RowCount()) AddRows(0);
    if (!source_) return;
    // Row 3 under top record 8 means record 10.
    const int32_t k = RowIndex + topIndex_ - 1;
    const int32_t count = source_->RecordCount();
    if (k <= count) {
      // Nothing is set here for an existing record: the move makes MoveComplete set currentRow_
      // and bind the row.
      source_->SetAbsolutePosition(k);
      return;
    }
    if (k == count + 1) {
      // MoveComplete sets currentRow_ only for positions above zero, so the new row is recorded by
      // hand after the move.
      onNewRecordRow_ = true;
      source_->SetAbsolutePosition(RPNew);
      currentRow_ = RowIndex;
      currentColumn_ = 1;
      return;
    }
    // A row past the new one holds nothing. The focus goes back to the current row if that shows a
    // record; otherwise the record set is left without a known position.
    if (currentRow_ + topIndex_ - 1 <= count && InWindow(currentRow_) && R(currentRow_)) {
      R(currentRow_)->setFocus();
      return;
    }
    source_->SetAbsolutePosition(RPUnknown);
    currentRow_ = RowIndex;
    currentColumn_ = 1;
  });
}

void EntryGrid::ScrollChanged() {
  Trapped("SBVertical_Change", {}, [&] {
    if (!ready_) return;
    // Typing in the current cell has to be validated before the refresh puts other records into
    // the rows.
    if (CurrentRow() > 0 && R(currentRow_)) R(currentRow_)->ColumnValidate(currentColumn_);
    // CurrentVisible is false, or the refresh would scroll straight back to the current record.
    RefreshControlData(false, true);
  });
}

void EntryGrid::SetRecordlessEntries(int32_t value) {
  Trapped("RecordlessEntries", {Arg(value)}, [&] {
    if (value < 0) value = 0;
    if (value == recordlessEntries_) return;
    recordlessEntries_ = value;
    RefreshControlData(true, true);
    emit PropertyChanged(QStringLiteral("RecordlessEntries"));
  });
}

void EntryGrid::SetDisableEdgeRecords(bool value) {
  Trapped("DisableEdgeRecords", {Arg(value)}, [&] {
    if (value == disableEdgeRecords_) return;
    disableEdgeRecords_ = value;
    RefreshControlData(false, false);
    emit PropertyChanged(QStringLiteral("DisableEdgeRecords"));
  });
}

// ---- Record-set events ----

void EntryGrid::WillMove(int32_t position) {
  Trapped("ControlRecordSource_WillMove", {Arg::Type("Tabula.RecordPositionEnum")}, [&] {
    (void)position;
    // Unbinding comes before the move, so the row keeps the values of the record being left
    // instead of following the record set to the next one.
    if (InWindow(currentRow_) && source_) {
      if (currentRow_ > RowCount()) AddRows(0);
      if (EntryRow* row = R(currentRow_)) {
        row->SetRecordSource(nullptr);
        // The marker goes off unless this is the new row, which keeps its asterisk: row 4 under
        // top record 8 with 10 records gives 11 = 10 + 1.
        if (ready_) RI(currentRow_)->SetDisplayImage(currentRow_ + topIndex_ - 1 == source_->RecordCount() + 1);
        ApplyColumnVisible(currentRow_);
        row->ShowButtons(showButtonsAlways_);
      }
      currentRow_ = 0;
    }
    movePending_ = true;
  });
}

// Completes what WillMove began. A target row inside the window is only bound and marked, which
// spares a full refresh; any other target makes the refresh scroll to it. movePending_ is cleared
// even while the grid is busy, or later refreshes would go on finding no current row.
void EntryGrid::MoveComplete(int32_t position) {
  Trapped("ControlRecordSource_MoveComplete", {Arg::Type("Tabula.RecordPositionEnum")}, [&] {
    movePending_ = false;
    if (!ready_) return;
    QPointer<EntryGrid> self(this);
    if (position > 0) {
      onNewRecordRow_ = false;
      currentRow_ = position - topIndex_ + 1;
      if (currentRow_ > RowCount()) AddRows(0);
      if (InWindow(currentRow_) && R(currentRow_)) {
        ApplyColumnVisible(currentRow_);
        R(currentRow_)->ShowButtons(showButtonsAlways_);
      }
      if (!InWindow(currentRow_) || !R(currentRow_)) {
        RefreshControlData(true, true);
      } else {
        R(currentRow_)->SetRecordSource(source_);
        RI(currentRow_)->SetPicture(currentMarker_);
        RI(currentRow_)->SetDisplayImage(rowIndicator_);
        QWidget* focus = QApplication::focusWidget();
        const bool inRow = focus && R(currentRow_)->isAncestorOf(focus);
        // The focus follows the record only if the grid has it, no column has claimed it through
        // focusSource_ and it is not in the target row already.
        if (hasFocus_ && focusSource_ == 0 && !inRow) {
          focusSource_ = currentColumn_;
          for (int32_t i = 1; i <= RowCount(); ++i) R(i)->SetFocusResponse(i == currentRow_);
          R(currentRow_)->SetColumnFocus(currentColumn_);
        }
      }
    }
    if (self) emit ActiveRowChanged(currentRow_);
  });
}

void EntryGrid::WillChangeRecordset(int32_t reason) {
  Trapped("ControlRecordSource_WillChangeRecordset", {Arg::Type("Tabula.ChangeReason")}, [&] {
    (void)reason;
    // Unlike WillMove, this keeps currentRow_ and leaves movePending_ alone: the row is only
    // detached while the records change, and the refresh afterwards binds the current one again.
    if (!InWindow(currentRow_) || !source_) return;
    if (currentRow_ > RowCount()) AddRows(0);
    if (EntryRow* row = R(currentRow_)) {
      row->SetRecordSource(nullptr);
      if (ready_) RI(currentRow_)->SetDisplayImage(currentRow_ + topIndex_ - 1 == source_->RecordCount() + 1);
    }
  });
}

void EntryGrid::RecordsetChangeComplete(int32_t reason) {
  Trapped("ControlRecordSource_RecordsetChangeComplete", {Arg::Type("Tabula.ChangeReason")}, [&] {
    if (!ready_) return;
    // Holds the record set for both signals, even if a host's handler gives the grid another
    // source in between.
    std::shared_ptr<RecordSet> rs = source_;
    QPointer<EntryGrid> self(this);
    if ((reason & RecordAdd) == RecordAdd) emit RowAdded(rs);
    if (!self) return;
    // During a pending or switching move the refresh neither scrolls to the current record nor
    // moves the focus.
    const bool sw = !(movePending_ || (reason & Switching) == Switching);
    RefreshControlData(sw, sw);
    if (self) emit RecordChanged(rs);
  });
}

void EntryGrid::RecordChangeComplete(int32_t reason) {
  Trapped("ControlRecordSource_RecordChangeComplete", {Arg::Type("Tabula.ChangeReason")}, [&] {
    if (!ready_) return;
    std::shared_ptr<RecordSet> rs = source_;
    QPointer<EntryGrid> self(this);
    // Only a change whose reason has both flags can alter which records the window shows here; any
    // other just passes on the signal.
    if ((reason & 1) == 1 && (reason & Moved) == Moved) {
      const bool sw = !(movePending_ || (reason & Switching) == Switching);
      RefreshControlData(sw, sw);
    }
    if (self) emit RecordChanged(rs);
  });
}

}  // namespace CellMat
