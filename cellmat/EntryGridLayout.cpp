// The grid's geometry: how many rows fit, the snapped size, where every
// constituent control goes, and the factory of further rows. Also the drawing of
// the grid's own background and border.
#include <QPaintEvent>
#include <algorithm>

#include "cellmat/EntryGrid.h"
#include "platform/Graphic.h"
#include "platform/Screen.h"
#include "widgetpack/DisplayControl.h"
#include "widgetpack/ScrollBar.h"

using Errors::Arg;
using WidgetPack::DisplayControl;

namespace CellMat {

// Works out the grid's geometry in pixels and applies it to the child controls. ComputeGridLayout
// is plain arithmetic; LayoutControl runs it several times, because row size, header text and
// outer size depend on one another, and keeps the result in layout_. While ready_ is false a
// layout request is just noted in layoutWaiting_. TakeRowEdit and ResumeRowEdit carry unfinished
// typing across the refresh that ends a layout. AddRows builds further rows as copies of row 1,
// placed from layout_, and PaintControl draws the background and border.
GridLayout ComputeGridLayout(const GridLayoutInput& in) {
  GridLayout out;
  const int32_t b = in.Border;
  // The lower limit of 1 keeps these, and the row height below, from being zero divisors.
  const int32_t tx = std::max(1, in.TwipsPerPixelX), ty = std::max(1, in.TwipsPerPixelY);
  const int32_t rh = std::max(1, in.RowHeight);
  const int32_t sw = in.ScrollWidth;
  // A band of 300 twips at 15 twips per pixel is 20 pixels, and header text 32 pixels high raises
  // it to 32. Without a positive header height the text does not count.
  const int32_t hp =
      in.HeaderHeightTwips > 0 ? std::max(in.HeaderHeightTwips / ty, in.HeaderTextPixels) : in.HeaderHeightTwips / ty;
  const int32_t top = b;
  out.HeaderPixels = hp;
  out.First = top + hp;
  const int32_t left = b;
  int32_t available = (in.Height - 2 * b) - hp;
  // Too little height still counts as one row, so the outer height may come out larger than the
  // height given.
  if (available < rh) available = rh;
  out.Over = 2 * b + (in.RowIndicator ? sw : 0) + (in.VScrollBar ? sw : 0);
  int32_t fixed = 0;
  for (size_t k = 0; k < in.ColumnWidths.size(); ++k)
    if (static_cast<int32_t>(k + 1) != in.StretchColumn && in.ColumnWidths[k] > 0) fixed += in.ColumnWidths[k] / tx;
  // What the stretch column may fill: width 400, Over 36 and other columns of 264 leave 100. It is
  // negative when the other columns do not fit.
  out.Stretch = in.Width - out.Over - fixed;
  // Height 200, border 2 and header 20 leave 176, so rows of 25 give 7; the outer height becomes
  // 20 + 175 + 4 = 199.
  out.NumberRows = std::max(1, available / rh);
  out.OuterHeight = hp + out.NumberRows * rh + 2 * b;
  out.OuterWidth = in.RowWidth + out.Over;
  const int32_t scrollHeight = std::max(0, out.OuterHeight - 2 * b - hp);
  // Ten rows page by 9, which keeps one row in view as overlap; one or two rows page by 2.
  out.LargeChange = out.NumberRows > 2 ? out.NumberRows - 1 : 2;
  out.Scroll = QRect(in.Width - sw - b, out.First, sw, scrollHeight);
  const int32_t headerTop = in.HeaderHeightTwips > 0 ? top : -hp;
  int32_t x = left;
  if (in.RowIndicator) {
    out.Corner = QRect(x, headerTop, sw, hp);
    x += sw;
  } else {
    // Without row indicators the corner goes to the left of the first column and takes no room
    // from it.
    out.Corner = QRect(x - sw, top, sw, hp);
  }
  out.Headers.reserve(in.ColumnWidths.size());
  for (size_t k = 0; k < in.ColumnWidths.size(); ++k) {
    const int32_t w = in.ColumnWidths[k];
    // The stretch column can grow but not shrink. 1500 twips at 15 per pixel is 100 pixels; a
    // Stretch of 140 widens it to 140, while one of 80 leaves it at 100. The product is taken in
    // 64 bits so that it cannot overflow.
    int32_t width = w / tx;
    if (static_cast<int32_t>(k + 1) == in.StretchColumn && static_cast<int64_t>(w) < int64_t{out.Stretch} * tx)
      width = out.Stretch;
    out.Headers.emplace_back(x, headerTop, width, hp);
    // A hidden column keeps its rectangle, so Headers[k] still belongs to column k + 1, but the
    // next column starts at the same x.
    if (w > 0) x += std::max(0, width);
  }
  out.ScrollCorner = QRect(out.Scroll.left(), headerTop, sw, hp);
  out.RowLeft = left + (in.RowIndicator ? sw : 0);
  return out;
}

int32_t EntryGrid::HeaderTextHeight(const GridLayout& l) const {
  int32_t tallest = 0;
  // headers_[0] is the corner, so column i has its control at i but its rectangle at i - 1. With
  // no columns the result is 0.
  for (int32_t i = 1; i <= HeaderCount() && i <= static_cast<int32_t>(l.Headers.size()); ++i) {
    const int32_t w = l.Headers[static_cast<size_t>(i - 1)].width();
    tallest = std::max(tallest, headers_[static_cast<size_t>(i)]->TextHeightAt(w));
  }
  return tallest;
}

void EntryGrid::FitHeaderBand() {
  // Units or a caption given after the layout (a window sets its units once
  // its file is read) may need another line: their text would run into the
  // line above in a band laid out without them.
  if (!ready_ || layout_.Headers.empty() || layout_.HeaderPixels <= 0) return;
  // This test can ask for a new layout but does not shrink the band: text 16 pixels high in a band
  // of 20 changes nothing.
  if (HeaderTextHeight(layout_) > layout_.HeaderPixels) ResizeControl();
}

// A width left set under style None counts as zero, so the layout reserves no space for a border
// that PaintControl does not draw.
int32_t EntryGrid::BorderPixels() const { return look_.BorderStyle == BorderStyleEnum::None ? 0 : look_.BorderWidth; }

void EntryGrid::LayoutControl() {
  // ready_ is also false during the pass below, so a layout request set off by its own resizing is
  // noted and does not start a nested pass.
  if (!ready_) {
    layoutWaiting_ = true;  // carried out at the next paint
    return;
  }
  bool refresh = false;
  // A current row the grid shows stays in view when fewer rows fit (a larger font).
  const int32_t rowsBefore = numberRows_;
  // Asked before numberRows_ changes: with ten rows and the current one at 9, a layout for eight
  // would already have pushed it out.
  const bool currentShown = InWindow(currentRow_);
  // What was typed there goes with it: a row hidden with the focus would store
  // its typing early, and the refresh clears the "New Record" row and may show
  // the current record in another row.
  const RowEdit edit = TakeRowEdit();
  {
    // The destructor raises ready_ again however the block is left, an exception included; a grid
    // left with it low would ignore later layouts and keys.
    struct Again {
      bool& ready;
      ~Again() { ready = true; }
    } again{ready_};
    ready_ = false;
    EntryRow* first = R(1);
    GridLayoutInput in;
    in.Width = width();
    in.Height = height();
    in.Border = BorderPixels();
    in.HeaderHeightTwips = headerHeight_;
    in.TwipsPerPixelX = WholeTwipsPerPixelX();
    in.TwipsPerPixelY = WholeTwipsPerPixelY();
    // The scroll bar and the row indicators widen with the columns.
    in.ScrollWidth = platform::TwipsToPixelsX(ScaledTwips(ScrollBarTwips, WidthScale(!look_.FontSet)));
    in.RowIndicator = rowIndicator_;
    in.VScrollBar = vScrollBar_;
    in.StretchColumn = stretchColumn_;
    for (int32_t i = 1; i <= HeaderCount(); ++i) in.ColumnWidths.push_back(first->LaidOutColumnWidth(i));
    // Rows as high as the design says, or as their font's line needs when that is more.
    Errors::Step([&] { first->resize(first->width(), std::max(rowHeight_, first->LeastHeight())); });
    in.RowHeight = std::max(1, first->height());
    // This first pass is needed for Over alone, from which row 1 gets its width.
    GridLayout pre = ComputeGridLayout(in);
    // The row lays its cells out for the width it gets; a row not shown yet does
    // that only later, so its width is taken from its layout rule.
    Errors::Step([&] { first->resize(first->LaidOutWidth(std::max(0, width() - pre.Over)), first->height()); });
    // Read back after the resize, since the row may settle on another width or height than the one
    // asked for.
    in.RowWidth = first->width();
    in.RowHeight = std::max(1, first->height());
    GridLayout l = ComputeGridLayout(in);
    // The desktop's font may wrap a caption where the twip layout expected one
    // line: the header band grows to the tallest header's text at its width.
    Errors::Step([&] { in.HeaderTextPixels = HeaderTextHeight(l); });
    // The pass before this gave the header widths at which the text was measured; this one uses
    // the measured height, which may leave room for fewer rows.
    l = ComputeGridLayout(in);
    numberRows_ = l.NumberRows;
    // Snap the outer size to whole rows (and, with AutoWidth, to the row's width).
    Errors::Step([&] { resize(autoWidth_ ? l.OuterWidth : width(), l.OuterHeight); });
    in.Width = width();
    in.Height = height();
    // The scroll bar's place and the stretch width depend on the outer width, so they are worked
    // out again from the size the grid really got. The row count stays as decided before the snap.
    l = ComputeGridLayout(in);
    l.NumberRows = numberRows_;
    layout_ = l;
    // Surplus rows are hidden and cut off from the record set but stay in rows_, so a taller grid
    // can use them again.
    for (int32_t n = numberRows_ + 1; n <= RowCount(); ++n)
      Errors::Step([&] {
        R(n)->hide();
        R(n)->SetRecordSource(nullptr);
        RI(n)->hide();
      });
    Errors::Step([&] {
      scroll_->SetLargeChange(l.LargeChange);
      scroll_->setGeometry(l.Scroll);
      headers_[0]->setGeometry(l.Corner);
      for (int32_t i = 1; i <= HeaderCount(); ++i) headers_[static_cast<size_t>(i)]->setGeometry(l.Headers[static_cast<size_t>(i - 1)]);
      // Element 0 is the corner above the scroll bar; the row indicators start at 1.
      indicators_[0]->setGeometry(l.ScrollCorner);
    });
    const int32_t rh = in.RowHeight;
    for (int32_t n = 1; n <= RowCount(); ++n)
      Errors::Step([&] {
        // With First 22 and rows of 25, row 3 starts at 22 + 2 * 25 = 72. AddRows uses the same
        // formula, so both must change together.
        R(n)->setGeometry(l.RowLeft, l.First + (n - 1) * rh, first->width(), rh);
        RI(n)->setGeometry(BorderPixels(), R(n)->y(), in.ScrollWidth, rh);
      });
    refresh = true;
  }
  if (!refresh) return;
  // The column goes back before the refresh, whatever the resizing did to it. Both steps wait
  // until ready_ is up again.
  if (edit.Active) currentColumn_ = edit.Column;
  RefreshControlData(currentShown && numberRows_ < rowsBefore, true);
  ResumeRowEdit(edit);
}

EntryGrid::RowEdit EntryGrid::TakeRowEdit() {
  RowEdit edit;
  EntryRow* row = InWindow(currentRow_) ? R(currentRow_) : nullptr;
  // An edit returned here is inactive, and ResumeRowEdit then does nothing.
  if (!row || !row->isVisible()) return edit;
  edit.Active = true;
  edit.NewRecord = onNewRecordRow_;
  edit.Column = currentColumn_;
  const int32_t n = std::min(numberColumns_, row->CellCount());
  for (int32_t i = 1; i <= n; ++i) {
    // The typing first: reading a value would make the typing the value.
    edit.Typing.push_back(row->EB(i)->TakeTyping());
    // Values are kept just for the "New Record" row, where no record holds them yet. For this row
    // Values and Typing have the same length, which ResumeRowEdit relies on when it indexes both
    // with k.
    if (edit.NewRecord) edit.Values.push_back(row->ColumnValue(i));
  }
  return edit;
}

void EntryGrid::ResumeRowEdit(const RowEdit& edit) {
  // Typing from a record must not land in the "New Record" row or the other way round, so a change
  // of that state drops the edit.
  if (!edit.Active || edit.NewRecord != onNewRecordRow_) return;
  // The row is looked up anew, because the refresh may have put the current record in another row.
  EntryRow* row = InWindow(currentRow_) ? R(currentRow_) : nullptr;
  if (!row) return;
  const int32_t n = std::min(static_cast<int32_t>(edit.Typing.size()), row->CellCount());
  for (int32_t i = 1; i <= n; ++i) {
    const size_t k = static_cast<size_t>(i - 1);
    // The value goes in first and the unfinished typing on top of it; the other order could let
    // the value replace the typing.
    if (edit.NewRecord) Errors::Step([&] { row->SetColumnValue(i, edit.Values[k]); });
    if (edit.Typing[k]) Errors::Step([&] { row->EB(i)->ResumeTyping(*edit.Typing[k]); });
  }
}

// ---- Row factory ----

DisplayControl* EntryGrid::NewCell(bool header) {
  auto* cell = new DisplayControl(this);
  cell->InitProperties();
  // Refreshing is held off until the properties are set, so the cell does not refresh for one
  // after another.
  cell->SetAllowRefresh(false);
  cell->SetBorderStyle(BorderStyleEnum::Etched);
  cell->SetBorderStylePressed(BorderStyleEnum::Etched);
  cell->SetBorderWidth(1);
  cell->SetFont(look_.Font);
  cell->SetForwardFocus(false);
  cell->SetWrapText(header);
  cell->SetAllowRefresh(true);
  // A starting size only; LayoutControl or AddRows gives the cell its real place.
  cell->setGeometry(0, 0, scroll_->width(), platform::TwipsToPixelsY(500) / 1);
  cell->show();
  return cell;
}

EntryRow* EntryGrid::NewRow(int32_t n) {
  // Creates row n with its indicator, but stores just the indicator. The caller must append the
  // row to rows_, as AddRows does, or R(n) and RI(n) no longer match.
  auto* row = new EntryRow(this);
  row->InitProperties();
  row->TakeGridFont(look_.Font, !look_.FontSet);  // the grid's, which its new cells take too
  row->setProperty("kovaRow", n);
  auto* indicator = NewCell(false);
  indicator->SetDisplayImage(false);
  indicator->setFocusPolicy(Qt::ClickFocus);
  // Slot 0 is the scroll corner, so row n needs n + 1 elements: with three elements and n = 3 the
  // vector grows to four.
  if (static_cast<int32_t>(indicators_.size()) <= n) indicators_.resize(static_cast<size_t>(n) + 1, nullptr);
  indicators_[static_cast<size_t>(n)] = indicator;
  ConnectIndicator(indicator);
  ConnectRow(row);
  // Further rows start hidden, and AddRows does not show them either.
  if (n > 1) row->hide();
  if (n > 1) indicator->hide();
  return row;
}

void EntryGrid::AddRows(int32_t ExtraRows) {
  Trapped("AddRows", {Arg(ExtraRows)}, [&] {
    if (RowCount() >= numberRows_ || !source_) return;
    // Rows are built as records need them. Three records, the "New Record" row and one extra make
    // 5; with room for ten and two rows built, rows 3 to 5 are added. Without a record set none
    // are.
    const int32_t needed = source_->RecordCount() + (autoAddNew_ ? 1 : 0) + ExtraRows;
    if (RowCount() >= needed) return;
    const int32_t last = std::min(numberRows_, needed);
    EntryRow* first = R(1);
    const int32_t rh = first->height();
    for (int32_t n = RowCount() + 1; n <= last; ++n) {
      EntryRow* row = NewRow(n);
      // Appended before RI(n) and the next round, so that row n sits at place n.
      rows_.push_back(row);
      row->SetAllowRefresh(false);
      row->SetSameFieldNameSync(sameFieldNameSync_);
      row->SetStretchColumn(first->StretchColumn());
      // The column count comes before the column settings, which need their columns to exist.
      row->SetNumberColumns(numberColumns_);
      for (int32_t i = 1; i <= numberColumns_; ++i) {
        // Row 1 is the pattern for later rows. A column setting added to EntryRow has to be copied
        // here as well, or rows built later will differ from the first.
        row->SetColumnDataField(i, first->ColumnDataField(i));
        row->SetColumnDisplayFormat(i, first->ColumnDisplayFormat(i));
        row->SetColumnInternalFormat(i, first->ColumnInternalFormat(i));
        row->SetColumnEnabled(i, first->ColumnEnabled(i));
        row->SetColumnAlignment(i, first->ColumnAlignment(i));
        row->SetColumnAllowNull(i, first->ColumnAllowNull(i));
        row->SetColumnAllowZeroLength(i, first->ColumnAllowZeroLength(i));
        row->SetColumnMax(i, first->ColumnMax(i));
        row->SetColumnMaxValue(i, first->ColumnMaxValue(i));
        row->SetColumnMin(i, first->ColumnMin(i));
        row->SetColumnMinValue(i, first->ColumnMinValue(i));
        row->SetColumnEntryType(i, first->ColumnEntryType(i));
        row->SetColumnVisible(i, first->ColumnVisible(i));
        row->SetColumnWidth(i, first->ColumnWidth(i));
        row->SetColumnBackColor(i, first->ColumnBackColor(i));
        row->SetColumnBase(i, first->ColumnBase(i));
        row->SetColumnButtonBackColor(i, first->ColumnButtonBackColor(i));
        row->SetColumnButtonCaption(i, first->ColumnButtonCaption(i));
        row->SetColumnButtonDisplay(i, first->ColumnButtonDisplay(i));
        row->SetColumnButtonPicture(i, first->ColumnButtonPicture(i));
        row->SetColumnButtonVisible(i, first->ColumnButtonVisible(i));
        row->SetColumnButtonAutoWidth(i, first->ColumnButtonAutoWidth(i));
        row->SetColumnButtonWidth(i, first->ColumnButtonWidth(i));
        row->SetColumnListItems(i, first->ColumnListItems(i));
        row->SetColumnShowButtonOnFocus(i, first->ColumnShowButtonOnFocus(i));
        row->SetColumnButtonCanGetFocus(i, first->ColumnButtonCanGetFocus(i));
        row->SetColumnDefaultDateSelectValue(i, first->ColumnDefaultDateSelectValue(i));
        row->SetColumnToolTipText(i, first->ColumnToolTipText(i));
      }
      row->SetForeColor(first->ForeColor());
      row->SetRSEventResponse(first->RSEventResponse());
      row->ShowButtons(showButtonsAlways_);
      // Placed from the last layout, so new rows line up without another pass. The indicator
      // follows, since it takes its y from the row.
      row->setGeometry(layout_.RowLeft, layout_.First + (n - 1) * rh, first->width(), rh);
      RI(n)->setGeometry(BorderPixels(), row->y(), scroll_->width(), rh);
      row->SetAllowRefresh(true);
    }
  });
}

// ---- Layout properties ----

void EntryGrid::SetRowHeight(int32_t value) {
  Trapped("RowHeight", {Arg(value)}, [&] {
    if (value == rowHeight_) return;
    // This is in pixels and acts as a minimum, because LayoutControl takes the font's least height
    // when that is larger. The header height, by contrast, is in twips.
    rowHeight_ = value;
    ResizeControl();
    emit PropertyChanged(QStringLiteral("RowHeight"));
  });
}
void EntryGrid::SetHeaderHeight(int32_t value) {
  Trapped("HeaderHeight", {Arg(value)}, [&] {
    if (value == headerHeight_) return;
    headerHeight_ = value;
    ResizeControl();
    emit PropertyChanged(QStringLiteral("HeaderHeight"));
  });
}
void EntryGrid::SetRowIndicator(bool value) {
  Trapped("RowIndicator", {Arg(value)}, [&] {
    if (value == rowIndicator_) return;
    rowIndicator_ = value;
    ResizeControl();
    emit PropertyChanged(QStringLiteral("RowIndicator"));
  });
}
void EntryGrid::SetStretchColumn(int32_t value) {
  Trapped("StretchColumn", {Arg(value)}, [&] {
    if (value == stretchColumn_) return;
    stretchColumn_ = value;
    // Rows that exist get the value here; rows built later copy it from row 1 in AddRows.
    for (EntryRow* row : rows_) row->SetStretchColumn(value);
    emit PropertyChanged(QStringLiteral("StretchColumn"));
  });
}
void EntryGrid::SetVScrollBar(bool value) {
  Trapped("VScrollBar", {Arg(value)}, [&] {
    if (value == vScrollBar_) return;
    vScrollBar_ = value;
    // The bar and the corner above it go together, and the new layout then gives or takes their
    // width through Over.
    scroll_->setVisible(value);
    indicators_[0]->setVisible(value);
    ResizeControl();
    emit PropertyChanged(QStringLiteral("VScrollBar"));
  });
}
void EntryGrid::SetAutoWidth(bool value) {
  Trapped("AutoWidth", {Arg(value)}, [&] {
    if (value == autoWidth_) return;
    autoWidth_ = value;
    // Turning it off needs no layout, since the grid keeps its present width; turning it on snaps
    // the width to the row's.
    if (value) ResizeControl();
    emit PropertyChanged(QStringLiteral("AutoWidth"));
  });
}

void EntryGrid::SetAllowRedraw(bool value) {
  Trapped("AllowRedraw", {Arg(value)}, [&] {
    if (value == AllowRedraw()) return;
    // Slot 0 is handled by itself because the loop below starts at row 1, while the loop over
    // headers_ includes its own corner.
    indicators_[0]->SetAllowRedraw(value);
    for (int32_t n = 1; n <= RowCount(); ++n) {
      R(n)->SetAllowRedraw(value);
      RI(n)->SetAllowRedraw(value);
    }
    for (DisplayControl* h : headers_) h->SetAllowRedraw(value);
    scroll_->SetAllowRedraw(value);
    // The grid's own flag changes last; the early return above compares with it, so a repeated
    // value skips the children too.
    ControlFrame::SetAllowRedraw(value);
  });
}
void EntryGrid::SetAllowRefresh(bool value) {
  Trapped("AllowRefresh", {Arg(value)}, [&] {
    if (value == AllowRefresh()) return;
    indicators_[0]->SetAllowRefresh(value);
    for (int32_t n = 1; n <= RowCount(); ++n) {
      R(n)->SetAllowRefresh(value);
      RI(n)->SetAllowRefresh(value);
    }
    for (DisplayControl* h : headers_) h->SetAllowRefresh(value);
    scroll_->SetAllowRefresh(value);
    ControlFrame::SetAllowRefresh(value);
  });
}

// ---- Drawing ----

void EntryGrid::PaintControl(platform::DeviceContext& dc) const {
  const ColorValue back = Graphic::GetColor(look_.BackColor);
  // The pen has the background's colour, so the rectangle's outline does not show as a line.
  const platform::Pen oldPen = dc.SelectPen({PenLineStyleEnum::Solid, 1, back});
  const platform::Brush oldBrush = dc.SelectBrush(Graphic::CreateBrush(FillStyleEnum::Solid, back));
  dc.Rectangle(0, 0, width(), height());
  // The old pen and brush go back before the early return below, so the context is restored with
  // or without a border.
  dc.SelectPen(oldPen);
  dc.SelectBrush(oldBrush);
  if (look_.BorderStyle == BorderStyleEnum::None || look_.BorderWidth <= 0) return;
  // The corners are inclusive: a grid 200 pixels wide draws its border from 0 to 199.
  Graphic::DrawBorder(dc, RectangleType{0, 0, width() - 1, height() - 1}, borderColor_, look_.BorderStyle,
                      PenLineStyleEnum::Solid, look_.BorderWidth);
}

}  // namespace CellMat
