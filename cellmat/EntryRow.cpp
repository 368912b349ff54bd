/*
 * Shows one record as a strip of entry boxes and turns what happens in each box into row signals
 * that carry a 1-based column number. Each cell's signals, and its focus and right button release
 * events through the event filter, reach the row, which looks up the cell's position and emits its
 * own signal. Changes to the columns, font or sizes lead to LayoutControl, which measures the
 * cells, places them and then sizes the row around them. The flag rowReady_ is shared by all of
 * this: while it is lowered, value and text changes made by the row's own work are not reported to
 * the host. Handlers may delete the row, so code that continues after emitting often checks a
 * QPointer first.
 */
#include "cellmat/EntryRow.h"

#include <QApplication>
#include <QFocusEvent>
#include <QMouseEvent>
#include <algorithm>
#include <cmath>

#include "inkwell/InkWellTypes.h"
#include "platform/Screen.h"
#include "widgetpack/ControlSupport.h"
#include "tabula/RecordSet.h"

using Errors::Arg;
using InkWell::EntryBox;

namespace CellMat {

// The font is put into look_ before the first cell is made, because NewCell reads it from there.
// Refresh stays off on the row until InitControlProperties has set everything and turns it on
// again.
EntryRow::EntryRow(QWidget* parent) : ControlFrame("EntryRow", CellMatContext(), parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  ControlFrame::SetAllowRefresh(false);
  look_.Font = DefaultFont();
  // The row starts with one cell even though numberColumns_ is still 0. ForeColor,
  // SetNumberColumns and InitControlProperties use cells_[0] without a check, so cells_ must never
  // become empty.
  cells_.push_back(NewCell());
  FollowDesktopFont(look_);
}

EntryRow::~EntryRow() {
  // With readiness lowered, a late text or value change from a cell is no longer passed on to the
  // host.
  rowReady_ = false;
  // The cells go with the row (they are its children); stop listening first.
  for (EntryBox* cell : cells_) cell->removeEventFilter(this);
}

// A new cell from the cell template's stored settings, hidden until the row shows it.
EntryBox* EntryRow::NewCell() {
  // Qt's parent-child link owns the cell, and cells_ keeps plain pointers to it. Refresh is held
  // off on the cell while its settings go in, so they take effect together at the end.
  auto* cell = new EntryBox(this);
  cell->hide();
  cell->InitProperties();
  cell->SetAllowRefresh(false);
  cell->SetAllowZeroLength(false);
  cell->SetFont(look_.Font);
  cell->SetForeColor(ButtonTextColor);
  cell->SetDisplayValidationPrompt(true);
  cell->SetHorSplitPos(0);
  cell->SetVerSplitPos(0);
  // This is only a starting size. LayoutControl gives the cell its real place once it belongs to a
  // column.
  cell->setGeometry(0, platform::TwipsToPixelsY(60), platform::TwipsToPixelsX(1005),
                    platform::TwipsToPixelsY(285));
  cell->SetAllowRefresh(true);
  ConnectCell(cell);
  return cell;
}

// The handlers capture the cell and look up its index when the event comes, so no column number is
// stored that could go stale. NewCell connects the cell before its caller adds it to cells_; until
// then IndexOf answers 0 for it.
void EntryRow::ConnectCell(EntryBox* cell) {
  cell->installEventFilter(this);
  connect(cell, &EntryBox::Click, this, [this] { Trapped("EB_Click", {}, [&] { emit Click(); }); });
  connect(cell, &EntryBox::ItemsChanged, this, [this, cell] {
    const int32_t i = IndexOf(cell);
    Trapped("EB_ItemsChanged", {Arg(i)}, [&] { emit ItemsChanged(i); });
  });
  connect(cell, &EntryBox::TextChanged, this, [this, cell] {
    const int32_t i = IndexOf(cell);
    Trapped("EB_TextChanged", {Arg(i)}, [&] {
      // Text changes are held back while the row itself is setting up, laying out or copying
      // values. ItemsChanged has no such gate.
      if (rowReady_) emit TextChanged(i);
    });
  });
  connect(cell, &EntryBox::ValueChanged, this, [this, cell] { CellValueChanged(IndexOf(cell)); });
  connect(cell, &EntryBox::ButtonClick, this, [this, cell] { CellButtonClick(IndexOf(cell)); });
  connect(cell, &EntryBox::ForwardFocus, this, [this, cell](bool& forward) {
    const int32_t i = IndexOf(cell);
    Trapped("EB_ForwardFocus", {Arg(i), Arg(forward)}, [&] { emit ForwardFocus(i, forward); });
  });
  // Button, shift and position travel by reference through the row's signal, so a change the host
  // makes reaches the cell that raised the event. The same holds for MouseUp and MouseMove.
  connect(cell, &EntryBox::MouseDown, this, [this, cell](int16_t& b, int16_t& s, float& x, float& y) {
    const int32_t i = IndexOf(cell);
    Trapped("EB_MouseDown", {Arg(i), Arg(b), Arg(s), Arg(x), Arg(y)}, [&] {
      // A press on a row without the focus is about to bring it in. Only the pressed cell is left
      // responding, so no other cell can be reported as the entered column; CellFocusIn opens the
      // rest again.
      if (!rowHasFocus_ && focusResponse_) HandOver(i);
      emit ColumnMouseDown(i, b, s, x, y);
    });
  });
  connect(cell, &EntryBox::MouseUp, this, [this, cell](int16_t& b, int16_t& s, float& x, float& y) {
    const int32_t i = IndexOf(cell);
    // RightButtonRelease has already emitted ColumnMouseUp for this release. Without this test the
    // host would get it twice when the cell raises its own MouseUp.
    if (skipMouseUp_) return;
    Trapped("EB_MouseUp", {Arg(i), Arg(b), Arg(s), Arg(x), Arg(y)}, [&] { emit ColumnMouseUp(i, b, s, x, y); });
  });
  connect(cell, &EntryBox::MouseMove, this, [this, cell](int16_t& b, int16_t& s, float& x, float& y) {
    const int32_t i = IndexOf(cell);
    Trapped("EB_MouseMove", {Arg(i), Arg(b), Arg(s), Arg(x), Arg(y)},
            [&] { emit ColumnMouseMove(i, b, s, x, y); });
  });
}

// Answers 1-based, with 0 for an object that is not one of the cells. The event filter relies on
// that 0 to ignore other objects.
int32_t EntryRow::IndexOf(const QObject* cell) const {
  for (size_t i = 0; i < cells_.size(); ++i)
    if (cells_[i] == cell) return static_cast<int32_t>(i + 1);
  return 0;
}

EntryBox* EntryRow::EB(int32_t index) const {
  return index >= 1 && index <= CellCount() ? cells_[static_cast<size_t>(index - 1)] : nullptr;
}

// ---- Life cycle ----

void EntryRow::InitControlProperties() {
  // Readiness stays lowered until every default is in place, so the resets below are not reported
  // as edits by the user.
  rowReady_ = false;
  enabled_ = true;
  setEnabled(true);
  look_.MousePointer = 0;
  sameFieldNameSync_ = false;
  stretchColumn_ = 0;
  EntryBox& first = *cells_[0];
  first.SetAllowRefresh(false);
  look_.Font = DefaultFont();
  PushFont();
  first.SetForeColor(WindowTextColor);
  first.SetAllowRefresh(true);
  SetNumberColumns(1);
  for (int32_t i = 1; i <= numberColumns_; ++i) {
    EntryBox& cell = Cell(i);
    cell.SetAllowRefresh(false);
    cell.SetBackColor(WindowBackgroundColor);
    cell.SetBase(10);
    cell.SetFieldName({});
    cell.SetInternalFormat({});
    cell.SetDisplayFormat({});
    cell.SetEnabled(enabled_);
    cell.SetAlignment(34);
    cell.SetAllowNull(true);
    cell.SetAllowZeroLength(false);
    cell.SetEntryType(InkWell::Text);
    cell.SetMax(false);
    cell.SetMaxValue(0);
    cell.SetMin(false);
    cell.SetMinValue(0);
    cell.SetButtonAutoWidth(true);
    cell.SetButtonBackColor(ButtonFaceColor);
    cell.SetButtonCaption({});
    cell.SetButtonDisplay(0);
    cell.SetButtonWidth(16);
    cell.SetButtonVisible(true);
    cell.SetShowButtonOnFocus(false);
    cell.SetButtonCanGetFocus(true);
    cell.SetDefaultDateSelectValue(DefaultDateSelect);
    SetColumnVisible(i, true);
    // Column 1 uses the cell made in the constructor, and SetNumberColumns gives defaults only to
    // cells it creates. Its entries there start at width 0 and false, so the real defaults must be
    // set here.
    widthByColumn_[static_cast<size_t>(i - 1)] = 1000;
    enabledByColumn_[static_cast<size_t>(i - 1)] = true;
    cell.SetAllowRefresh(true);
  }
  rowReady_ = true;
  ControlFrame::SetAllowRefresh(true);
}

void EntryRow::showEvent(QShowEvent* event) {
  ControlFrame::showEvent(event);
  // NewCell hides its cells, so the stored flag of each column is applied when the row appears.
  // The loop is bounded by both counts because numberColumns_ and the number of cells can differ,
  // as in the other loops over columns.
  for (int32_t i = 1; i <= numberColumns_ && i <= CellCount(); ++i)
    Cell(i).setVisible(visibleByColumn_[static_cast<size_t>(i - 1)]);
}

// ---- Row-wide members ----

void EntryRow::SetNumberColumns(int32_t value) {
  Trapped("NumberColumns", {Arg(value)}, [&] {
    // More columns than a row can lay out and draw are refused before anything changes.
    if (value > MaxColumns) throw Errors::RuntimeError(Errors::InvalidArgument);
    // The count is stored before the cells are made, and a value below 1 skips the block below.
    // LayoutInput then treats it as no columns.
    numberColumns_ = value;
    if (value >= 1) {
      const size_t n = static_cast<size_t>(value);
      widthByColumn_.resize(n, 0);
      visibleByColumn_.resize(n, false);
      enabledByColumn_.resize(n, false);
      // Tool tips only grow, unlike the three lists above. Going from 5 columns to 2 cuts the
      // widths to 2 entries but keeps all 5 tips.
      toolTips_.resize(std::max(toolTips_.size(), n));
      const int32_t tx = WholeTwipsPerPixelX();
      EntryBox& first = *cells_[0];
      for (int32_t i = CellCount() + 1; i <= value; ++i) {
        EntryBox* cell = NewCell();
        cells_.push_back(cell);
        cell->SetAllowRefresh(false);
        // ForeColor is read back from the first cell for the whole row, so a new cell must start
        // with the same colour.
        cell->SetForeColor(first.ForeColor());
        cell->RSEventResponse = first.RSEventResponse;
        cell->SetBackColor(WindowBackgroundColor);
        cell->SetAllowZeroLength(false);
        cell->SetEntryType(InkWell::Text);
        widthByColumn_[static_cast<size_t>(i - 1)] = 1000;
        cell->SetDefaultDateSelectValue(DefaultDateSelect);
        // The default width of 1000 twips becomes whole pixels by integer division: at 15 twips
        // per pixel that is 66.
        cell->resize(1000 / tx, cell->height());
        cell->setVisible(true);
        visibleByColumn_[static_cast<size_t>(i - 1)] = true;
        enabledByColumn_[static_cast<size_t>(i - 1)] = true;
        cell->SetAllowRefresh(true);
      }
    }
    ResizeControl();
    emit PropertyChanged(QStringLiteral("NumberColumns"));
  });
}

void EntryRow::SetStretchColumn(int32_t value) {
  Trapped("StretchColumn", {Arg(value)}, [&] {
    if (value == stretchColumn_) return;
    stretchColumn_ = value;
    emit PropertyChanged(QStringLiteral("StretchColumn"));
  });
}

void EntryRow::SetColumn(int32_t value) {
  Trapped("Column", {Arg(value)}, [&] {
    // Clamping comes before the comparison, so an out-of-range value that ends on the current
    // column changes nothing and raises no notification.
    value = ClampColumn(value, numberColumns_);
    if (value == column_) return;
    column_ = value;
    emit PropertyChanged(QStringLiteral("Column"));
  });
}

QString EntryRow::Columns() {
  emit PropertyChanged(QStringLiteral("Columns"));
  return {};
}

void EntryRow::SetColumns(const QString&) { emit PropertyChanged(QStringLiteral("Columns")); }

platform::FontSpec EntryRow::Font() const { return look_.Font; }
bool EntryRow::FontBold() const { return look_.Font.Bold; }
bool EntryRow::FontItalic() const { return look_.Font.Italic; }
QString EntryRow::FontName() const { return look_.Font.Name; }
float EntryRow::FontSize() const { return static_cast<float>(look_.Font.Size); }
bool EntryRow::FontStrikethru() const { return look_.Font.Strikethrough; }
bool EntryRow::FontUnderline() const { return look_.Font.Underline; }
ColorValue EntryRow::ForeColor() const { return cells_[0]->ForeColor(); }

// The row keeps one font for all its cells: a font set on a cell would no
// longer follow the desktop, so the cells take the row's, which does while
// nobody set it, and the row is laid out again around their new heights.
void EntryRow::PushFont() {
  for (EntryBox* cell : cells_) Errors::Step([&] { cell->SetFont(look_.Font); });
  ResizeControl();
}

void EntryRow::DesktopFontChanged() { PushFont(); }

void EntryRow::SetFont(const platform::FontSpec& value) {
  Trapped("Font", {Arg::Type("Font")},
          [&] { SetAppearance(look_, &Appearance::Font, value, "Font", [&] { PushFont(); }, Compare::Always); });
}

template <class T, class U>
void EntryRow::SetFontShortcut(T platform::FontSpec::*part, U value, const char* name) {
  Trapped(name, {Arg(value)}, [&] { SetFontPart(look_, part, value, nullptr, [&] { PushFont(); }); });
}

void EntryRow::SetFontBold(bool value) { SetFontShortcut(&platform::FontSpec::Bold, value, "FontBold"); }
void EntryRow::SetFontItalic(bool value) { SetFontShortcut(&platform::FontSpec::Italic, value, "FontItalic"); }
// The name does not go through SetFontShortcut because the error argument needs a std::string,
// while the font part takes the QString itself.
void EntryRow::SetFontName(const QString& value) {
  Trapped("FontName", {Arg(value.toStdString())},
          [&] { SetFontPart(look_, &platform::FontSpec::Name, value, nullptr, [&] { PushFont(); }); });
}
void EntryRow::SetFontSize(float value) {
  SetFontShortcut(&platform::FontSpec::Size, static_cast<double>(value), "FontSize");
}
void EntryRow::SetFontStrikethru(bool value) {
  SetFontShortcut(&platform::FontSpec::Strikethrough, value, "FontStrikethru");
}
void EntryRow::SetFontUnderline(bool value) { SetFontShortcut(&platform::FontSpec::Underline, value, "FontUnderline"); }
void EntryRow::SetForeColor(ColorValue value) {
  Trapped("ForeColor", {Arg::Type("OLE_COLOR")}, [&] {
    for (EntryBox* c : cells_) c->SetForeColor(value);
    emit PropertyChanged(QStringLiteral("ForeColor"));
  });
}

// These members act on the column chosen by SetColumn. When column_ names no existing cell, as
// with NumberColumns at 0, the getters give null or 0 and the setters do nothing.
std::shared_ptr<QImage> EntryRow::ButtonPicture() const { return Has(column_) ? Cell(column_).ButtonPicture() : nullptr; }
ColorValue EntryRow::ButtonBackColor() const { return Has(column_) ? Cell(column_).ButtonBackColor() : 0; }
ColorValue EntryRow::BackColor() const { return Has(column_) ? Cell(column_).BackColor() : 0; }

void EntryRow::SetButtonPicture(std::shared_ptr<QImage> value) {
  Trapped("ButtonPicture", {Arg::Type("StdPicture")}, [&] {
    if (!Has(column_)) return;
    Cell(column_).SetButtonPicture(std::move(value));
    ResizeControl();
    emit PropertyChanged(QStringLiteral("ButtonPicture"));
    emit PropertyChanged(QStringLiteral("ColumnButtonPicture"));
  });
}
void EntryRow::SetButtonBackColor(ColorValue value) {
  Trapped("ButtonBackColor", {Arg::Type("OLE_COLOR")}, [&] {
    if (!Has(column_)) return;
    Cell(column_).SetButtonBackColor(value);
    emit PropertyChanged(QStringLiteral("ButtonBackColor"));
  });
}
void EntryRow::SetBackColor(ColorValue value) {
  Trapped("BackColor", {Arg::Type("OLE_COLOR")}, [&] {
    if (!Has(column_)) return;
    Cell(column_).SetBackColor(value);
    emit PropertyChanged(QStringLiteral("BackColor"));
  });
}
// The pointer and its picture are the row's own surface's (between and beside
// the cells); the cells show their own pointers.
void EntryRow::SetMouseIcon(std::shared_ptr<QImage> value) {
  Trapped("MouseIcon", {Arg::Type("Picture")}, [&] { SetMouseIconOf(look_, std::move(value)); });
}
void EntryRow::SetMousePointer(int32_t value) {
  Trapped("MousePointer", {Arg(value)}, [&] {
    // The pointer must fit a signed 16-bit number. 32767 is accepted and 32768 raises Overflow
    // before anything is stored.
    if (value < -32768 || value > 32767) throw Errors::RuntimeError(Errors::Overflow);
    SetMousePointerOf(look_, value);
  });
}

// A cell is on only when both its column's flag and the row's are on. The column flag is left
// alone while the row is off: with flags true and false, disabling the row turns both cells off,
// and enabling it brings back only the first. The focus policy follows, so Tab passes over a cell
// that is off.
void EntryRow::ApplyCellEnabled(int32_t index) {
  EntryBox& cell = Cell(index);
  const bool on = enabledByColumn_[static_cast<size_t>(index - 1)] && enabled_;
  cell.SetEnabled(on);
  cell.setFocusPolicy(on ? Qt::StrongFocus : Qt::NoFocus);
}

void EntryRow::SetEnabled(bool value) {
  Trapped("Enabled", {Arg(value)}, [&] {
    if (value == enabled_) return;
    enabled_ = value;
    setEnabled(value);
    for (int32_t i = 1; i <= numberColumns_ && i <= CellCount(); ++i) ApplyCellEnabled(i);
    emit PropertyChanged(QStringLiteral("Enabled"));
  });
}

void EntryRow::SetAllowRedraw(bool value) {
  Trapped("AllowRedraw", {Arg(value)}, [&] {
    if (value == AllowRedraw()) return;
    for (EntryBox* c : cells_) c->SetAllowRedraw(value);
    ControlFrame::SetAllowRedraw(value);
  });
}

void EntryRow::SetAllowRefresh(bool value) {
  Trapped("AllowRefresh", {Arg(value)}, [&] {
    if (value == AllowRefresh()) return;
    // The cells are switched before the row, so they already follow the new setting when the row's
    // own pending layout measures them.
    for (EntryBox* c : cells_) c->SetAllowRefresh(value);
    ControlFrame::SetAllowRefresh(value);
  });
}

void EntryRow::ShowButtons(bool NewValue) {
  Trapped("ShowButtons", {Arg(NewValue)}, [&] {
    // Cells that show their button on focus are left out, since their button's visibility depends
    // on the focus.
    for (int32_t i = 1; i <= numberColumns_ && i <= CellCount(); ++i)
      if (!Cell(i).ShowButtonOnFocus()) Cell(i).SetButtonVisible(NewValue);
  });
}

// ---- Layout and drawing ----

double EntryRow::ColumnScale() const { return WidthScale(gridFontFollows_.value_or(!look_.FontSet)); }

int32_t EntryRow::LaidOutColumnWidth(int32_t Index) const { return ScaledTwips(ColumnWidth(Index), ColumnScale()); }

void EntryRow::TakeGridFont(const platform::FontSpec& font, bool followsDesktop) {
  // The flag must be set before SetFont: the layout that follows asks ColumnScale, which prefers
  // this flag to the row's own font state.
  gridFontFollows_ = followsDesktop;
  SetFont(font);  // lays the row out again, at the scale just given
}

RowLayoutInput EntryRow::LayoutInput(int32_t surfaceWidth) const {
  RowLayoutInput input;
  input.SurfaceWidth = surfaceWidth;
  input.TwipsPerPixel = WholeTwipsPerPixelX();
  input.StretchColumn = stretchColumn_;
  // Only columns that have a cell are laid out, and a negative count becomes 0. The widths are
  // scaled here, so a stored width of 1000 at scale 1.5 enters the layout as 1500 twips while the
  // stored value stays 1000.
  const size_t n = static_cast<size_t>(std::max(0, std::min(numberColumns_, CellCount())));
  const double scale = ColumnScale();
  input.Widths.resize(n, 0);
  for (size_t k = 0; k < n && k < widthByColumn_.size(); ++k) input.Widths[k] = ScaledTwips(widthByColumn_[k], scale);
  return input;
}

// Runs the same calculation as LayoutControl for a width that is only being considered, without
// moving a cell.
int32_t EntryRow::LaidOutWidth(int32_t surfaceWidth) const { return ComputeRowLayout(LayoutInput(surfaceWidth)).Width; }

int32_t EntryRow::LeastHeight() const {
  int32_t h = 0;
  for (int32_t i = 1; i <= numberColumns_ && i <= CellCount(); ++i) h = std::max(h, Cell(i).LeastHeight());
  return h;
}

// Works in two passes because a cell may settle on a greater height than it is offered. If the row
// starts at 19 pixels and cell 2 grows to 22, cell 1 was already sized at 19; the second pass
// gives both 22. Readiness is lowered so that changes the cells raise while being resized are not
// relayed.
void EntryRow::LayoutControl() {
  LoweredFlag busy(rowReady_);
  // At least as high as the cells' font needs, even before the row is first
  // shown (when a cell holds back its own layout).
  int32_t h = std::max(height(), LeastHeight());
  for (int32_t i = 1; i <= numberColumns_ && i <= CellCount(); ++i) {
    Errors::Step([&] {
      EntryBox& cell = Cell(i);
      cell.resize(cell.width(), h);
      h = std::max(h, cell.height());
    });
  }
  layout_ = ComputeRowLayout(LayoutInput(width()));
  for (size_t k = 0; k < layout_.Lefts.size(); ++k)
    Errors::Step([&] {
      cells_[k]->setGeometry(layout_.Lefts[k], 0, std::max(0, layout_.Widths[k]), h);
    });
  // The row takes the width its columns need. On a surface of 500 pixels with columns of 200 and
  // 100, it shrinks to 300; if the second is the stretch column, that one gets 300 and the row
  // stays at 500.
  resize(layout_.Width, h);
}

// The constructor sets WA_OpaquePaintEvent, so Qt does not clear the background first. The whole
// rectangle must be filled here, or old pixels would remain around the cells.
void EntryRow::PaintControl(platform::DeviceContext& dc) const {
  const platform::Pen oldPen = dc.SelectPen({PenLineStyleEnum::Solid, 1, WindowBackgroundColor});
  const platform::Brush oldBrush = dc.SelectBrush({FillStyleEnum::Solid, WindowBackgroundColor});
  dc.Rectangle(0, 0, width(), height());
  dc.SelectPen(oldPen);
  dc.SelectBrush(oldBrush);
}

// ---- Focus ----

void EntryRow::SetFocusResponse(bool value) {
  Trapped("FocusResponse", {Arg(value)}, [&] {
    focusResponse_ = value;
    for (int32_t i = 1; i <= numberColumns_ && i <= CellCount(); ++i) Cell(i).SetFocusResponse(value);
  });
}

// A column of -1 lets every cell respond; any other number leaves only the matching cell
// responding, so 0 silences them all. The row's own focusResponse_ is not touched.
void EntryRow::SetColumnFocusResponse(int32_t column) {
  Trapped("SetColumnFocusResponse", {Arg(column)}, [&] {
    for (int32_t i = 1; i <= numberColumns_ && i <= CellCount(); ++i)
      Cell(i).SetFocusResponse(column == -1 || i == column);
  });
}

void EntryRow::HandOver(int32_t target) {
  for (int32_t j = 1; j <= numberColumns_ && j <= CellCount(); ++j) Cell(j).SetFocusResponse(j == target);
}

// An entry type with any of the bits in 30 (2, 4, 8 or 16) can take the focus. With only bit 1
// set, it depends on the button: type 1 needs ButtonCanGetFocus, while type 3 passes because 3 &
// 30 is 2. isVisibleTo judges the cell relative to the row, so it works before the row is on
// screen.
bool EntryRow::CanTakeFocus(int32_t index) const {
  const EntryBox& cell = Cell(index);
  if (!cell.isVisibleTo(this) || !cell.Enabled() || !cell.FocusResponse()) return false;
  const int32_t type = cell.EntryType();
  return type == InkWell::Check || (type & 30) != 0 || ((type & 1) != 0 && cell.ButtonCanGetFocus());
}

// Tries the requested column and then moves left until a cell can be used. Asking for column 4 of
// 3 starts at 3, and if that is disabled, column 2 gets the focus. When nothing is found,
// ColumnGotFocus is still emitted with the starting column, although no focus has moved.
void EntryRow::SetColumnFocus(int32_t ColumnIndex) {
  Trapped("SetColumnFocus", {Arg(ColumnIndex)}, [&] {
    int32_t m = std::min(ColumnIndex, numberColumns_);
    for (int32_t i = m; i >= 1; --i) {
      if (i > CellCount()) continue;
      EntryBox& cell = Cell(i);
      const bool usable = visibleByColumn_[static_cast<size_t>(i - 1)] && cell.Enabled() && enabled_;
      if (usable) {
        if (!rowHasFocus_) HandOver(i);
        if (cell.hasFocus()) {
          // Already there: the focus does not arrive again, so answer as if it had.
          CellFocusIn(i, Qt::OtherFocusReason);
        } else {
          cell.setFocus(Qt::OtherFocusReason);
        }
        return;
      }
      // A List cell that cannot be used ends the search: it is reported as the focused column
      // without receiving the focus.
      if ((cell.EntryType() & InkWell::List) != 0) {
        emit ColumnGotFocus(i);
        return;
      }
    }
    emit ColumnGotFocus(m);
  });
}

// Delivers `event` to the cell now, past this row's filter.
bool EntryRow::Deliver(QObject* cell, QEvent* event) {
  // While passing_ is set, eventFilter lets events through; otherwise the event sent here would
  // come straight back to this row. The cell's handlers may delete the row, so the flag is cleared
  // only if the row still exists, and false tells the caller to touch no members.
  QPointer<EntryRow> self(this);
  passing_ = true;
  QCoreApplication::sendEvent(cell, event);
  if (!self) return false;
  passing_ = false;
  return true;
}

bool EntryRow::eventFilter(QObject* watched, QEvent* event) {
  if (passing_) return false;
  if (event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::RightButton && IndexOf(watched) > 0)
    return RightButtonRelease(IndexOf(watched), static_cast<QMouseEvent*>(event));
  if (event->type() != QEvent::FocusIn && event->type() != QEvent::FocusOut) return false;
  const int32_t index = IndexOf(watched);
  if (index == 0) return false;
  // The cell reacts first; the row's events follow, as the container raises them.
  QPointer<QObject> guard(watched);
  QPointer<EntryRow> self(this);
  // Returning true stops Qt from delivering the event again, since Deliver has already given it to
  // the cell.
  if (!Deliver(watched, event) || !self || !guard) return true;
  auto* focus = static_cast<QFocusEvent*>(event);
  if (event->type() == QEvent::FocusIn)
    CellFocusIn(index, focus->reason());
  else
    CellFocusOut(index, focus->reason());
  return true;
}

// A right button release is relayed before the cell sees it: the cell shows its
// own edit menu only when the host left the button at 2 (right).
bool EntryRow::RightButtonRelease(int32_t index, QMouseEvent* event) {
  int16_t button = 2, shift = WidgetPack::ShiftCode(event->modifiers());
  float x = static_cast<float>(event->position().x()), y = static_cast<float>(event->position().y());
  QPointer<EntryRow> self(this);
  QPointer<EntryBox> cell(&Cell(index));
  Trapped("EB_MouseUp", {Arg(index), Arg(button), Arg(shift), Arg(x), Arg(y)},
          [&] { emit ColumnMouseUp(index, button, shift, x, y); });
  // The host's handler may have deleted the row or the cell, so both are checked before the
  // release is passed on.
  if (!self || !cell) return true;
  skipMouseUp_ = true;
  if (button == 2) {
    if (!Deliver(cell, event)) return true;
  } else {
    // The cell still needs a release to end its press, but without the right button. Only the
    // button is replaced; changes the host made to shift or the position are not carried into this
    // event.
    QMouseEvent plain(QEvent::MouseButtonRelease, event->position(), event->globalPosition(), Qt::NoButton,
                      event->buttons(), event->modifiers());
    if (!Deliver(cell, &plain)) return true;
  }
  if (self) skipMouseUp_ = false;
  return true;
}

// Handles two steps: the focus entering the row, which happens once, and the focus entering a
// column, which happens for each cell. Moving between cells finds rowHasFocus_ already set and
// runs only the second step.
void EntryRow::CellFocusIn(int32_t index, Qt::FocusReason reason) {
  QPointer<EntryRow> self(this);
  if (!rowHasFocus_) {
    Trapped("UserControl_EnterFocus", {}, [&] {
      if (!focusResponse_) return;
      // Set before any setFocus below, because that call brings a nested focus event through this
      // method, which must not count as entering the row again.
      rowHasFocus_ = true;
      if (reason == Qt::BacktabFocusReason) {
        for (int32_t i = numberColumns_; i >= 1; --i) {
          if (i > CellCount() || !CanTakeFocus(i)) continue;
          if (i != index) {
            Cell(i).setFocus(Qt::BacktabFocusReason);
            // Going backwards enters the row at its last usable cell. If the focus arrived at cell
            // 1 and cell 3 can take it, cell 3 gets it and its own focus event reports the column;
            // index 0 then stops this call from reporting cell 1 as well.
            index = 0;
          }
          break;
        }
      }
      emit GotFocus(reason);
    });
    // The host may have sent the focus elsewhere meanwhile.
    if (!self || index == 0 || index > CellCount() || !Cell(index).hasFocus()) return;
  }
  Trapped("EB_GotFocus", {Arg(index)}, [&] {
    if (!focusResponse_) return;
    if (index > CellCount() || !Cell(index).FocusResponse()) return;
    // Ends the restriction set by HandOver, so the user can now move to any cell.
    for (int32_t j = 1; j <= numberColumns_ && j <= CellCount(); ++j) Cell(j).SetFocusResponse(true);
    emit ColumnGotFocus(index);
  });
}

void EntryRow::CellFocusOut(int32_t index, Qt::FocusReason reason) {
  // The window losing its activation (or a popup opening) does not move the focus
  // out of the row: it comes back to the same cell.
  if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) return;
  QPointer<EntryRow> self(this);
  Trapped("EB_LostFocus", {Arg(index)}, [&] {
    if (!rowHasFocus_) return;
    EntryBox& cell = Cell(index);
    // The record number stays 0 when the cell has no record source.
    int32_t record = 0;
    if (std::shared_ptr<RecordSet> source = cell.RecordSource()) record = source->AbsolutePosition();
    emit ColumnLostFocus(index, record, cell.Value());
  });
  if (!self) return;
  // Qt has already recorded the new focus widget when the old one gets its focus-out event. If it
  // lies within the row, only the column changed and the row keeps its focus.
  QWidget* now = QApplication::focusWidget();
  if (now && isAncestorOf(now)) return;
  Trapped("UserControl_ExitFocus", {}, [&] {
    const bool had = rowHasFocus_;
    // Lowered before the signal, so a handler that asks RowHasFocus gets false. LostFocus is
    // emitted only if the row had counted as focused.
    rowHasFocus_ = false;
    if (had) emit LostFocus();
  });
}

void EntryRow::mouseReleaseEvent(QMouseEvent* event) {
  ControlFrame::mouseReleaseEvent(event);
  Trapped("UserControl_Click", {}, [&] { emit Click(); });
}

void EntryRow::mouseMoveEvent(QMouseEvent* event) {
  ControlFrame::mouseMoveEvent(event);
  setToolTip({});
}

// ---- Cell events ----

void EntryRow::CellButtonClick(int32_t index) {
  Trapped("EB_ButtonClick", {Arg(index)}, [&] {
    // The host receives a copy and can change it. It is written back only if the host also sets
    // setValue and the value differs from the cell's current one, which is read again because the
    // handler may have changed it.
    VariantValue value = Cell(index).Value();
    bool setValue = false;
    QPointer<EntryRow> self(this);
    emit ButtonClick(index, setValue, value);
    if (!self) return;
    if (setValue && !(value == Cell(index).Value())) SetColumnValue(index, value);
  });
}

void EntryRow::CellValueChanged(int32_t index) {
  Trapped("EB_ValueChanged", {Arg(index)}, [&] {
    if (!rowReady_) return;
    QPointer<EntryRow> self(this);
    Errors::Step([&] { emit ValueChanged(index); });
    if (!self) return;
    // The host hears of the change first, so a correction it makes to the cell is what gets
    // copied. Lowered readiness then keeps the copies silent: with columns 1 and 3 on the same
    // field, editing 1 raises ValueChanged for 1 only, and the write to 3 does not start another
    // copy.
    LoweredFlag busy(rowReady_);
    if (sameFieldNameSync_) Errors::Step([&] { CopySameField(index); });
  });
}

void EntryRow::CopySameField(int32_t index) {
  if (index < 1 || index > CellCount()) return;
  const QString name = Cell(index).FieldName();
  // Cells without a field name all share the empty name, so without this test an edit in one would
  // overwrite every other unbound cell.
  if (name.isEmpty()) return;
  const VariantValue value = Cell(index).Value();
  for (int32_t j = 1; j <= numberColumns_ && j <= CellCount(); ++j)
    if (j != index && Cell(j).FieldName() == name) Cell(j).SetValue(value);
}

}  // namespace CellMat
