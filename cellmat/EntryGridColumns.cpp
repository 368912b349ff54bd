// The grid's columns (count, captions and units in the header cells, every cell
// setting written into every row and read back from the first) and its
// appearance and event log members.

#include "cellmat/EntryGrid.h"
#include "platform/Screen.h"
#include "widgetpack/Constants.h"
#include "widgetpack/DisplayControl.h"

using Errors::Arg;
using WidgetPack::DisplayControl;

namespace CellMat {

// Runs f on the rows in rows_ order, with one Errors::Step around each row and not one around the
// loop. The column setters below reach the rows through it, and with no rows it does nothing.
template <class F>
void EntryGrid::ForRows(F&& f) {
  for (EntryRow* row : rows_) Errors::Step([&] { f(*row); });
}

// Starts at 1, so headers_[0] is passed over. Code that means that cell too has to address it
// itself, as PushFont does.
template <class F>
void EntryGrid::ForHeaders(F&& f) {
  for (size_t i = 1; i < headers_.size(); ++i) Errors::Step([&] { f(*headers_[i]); });
}

// Sizes the rows first, then the three per-column lists, then the header cells, and stores the
// count last. Going from 3 to 5 columns resets list entries 3 and 4 (columns 4 and 5) and leaves
// entries 0 to 2 as they were. Going down cuts the lists but takes no cell out of headers_, so
// growing again makes new cells only beyond those already there.
void EntryGrid::SetNumberColumns(int32_t value) {
  Trapped("NumberColumns", {Arg(value)}, [&] {
    // Checked before anything is touched, so a count that is too large leaves the grid as it was.
    if (value > EntryRow::MaxColumns) throw Errors::RuntimeError(Errors::InvalidArgument);
    const int32_t old = numberColumns_;
    ForRows([&](EntryRow& row) { row.SetNumberColumns(value); });
    if (value > 0) {
      const size_t n = static_cast<size_t>(value);
      columnEntryType_.resize(n, InkWell::Text);
      columnVisible_.resize(n, true);
      updateDateSelect_.resize(n, false);
      // The loop begins after the old count, which keeps the settings of existing columns. The max
      // holds the start at column 1, so i - 1 never drops below index 0.
      for (int32_t i = std::max(1, old + 1); i <= value; ++i) {
        columnEntryType_[static_cast<size_t>(i - 1)] = InkWell::Text;
        columnVisible_[static_cast<size_t>(i - 1)] = true;
        updateDateSelect_[static_cast<size_t>(i - 1)] = false;
      }
      // Header cell 1 is the pattern for new ones and must already exist: they take its font,
      // alignment, wrapping, colours, enabled state, top and height.
      DisplayControl* first = headers_[1];
      for (int32_t i = HeaderCount() + 1; i <= value; ++i) {
        DisplayControl* cell = NewCell(true);
        ConnectHeader(cell);
        cell->SetFont(first->Font());
        cell->SetAlignment(first->Alignment());
        cell->SetWrapText(first->WrapText());
        cell->SetForeColor(first->ForeColor());
        cell->SetBackColor(first->BackColor());
        cell->SetEnabled(first->Enabled());
        // Each new cell starts at the right edge of the last one, so this has to be read before
        // the push_back below. The width is 1000 twips in pixels: at 15 twips a pixel that is 66.
        DisplayControl* before = headers_.back();
        cell->setGeometry(before->x() + before->width(), first->y(), 1000 / WholeTwipsPerPixelX(), first->height());
        cell->show();
        headers_.push_back(cell);
      }
    } else {
      // Zero or a negative count empties the lists. The header cells are left in headers_.
      columnEntryType_.clear();
      columnVisible_.clear();
      updateDateSelect_.clear();
    }
    // Until this line the range checks in the other members still work with the old count. It has
    // to be set before the layout and before listeners hear of the change, so that both find the
    // new one.
    numberColumns_ = value;
    ResizeControl();
    emit PropertyChanged(QStringLiteral("NumberColumns"));
  });
}

QString EntryGrid::Columns() {
  emit PropertyChanged(QStringLiteral("Columns"));
  return {};
}
void EntryGrid::SetColumns(const QString&) { emit PropertyChanged(QStringLiteral("Columns")); }

// Captions live in the header cells and not in the rows. Cell 0 belongs to no column, hence the
// test for i >= 1; an index without a cell gives an empty string.
QString EntryGrid::ColumnCaption(int32_t i) const { return Header(i) && i >= 1 ? Header(i)->Caption() : QString(); }
// An index without a column cell is ignored without an error or a signal. The header band is
// fitted after the text is in place, because the fit has to see the new caption.
void EntryGrid::SetColumnCaption(int32_t i, const QString& value) {
  Trapped("ColumnCaption", {Arg(i), Arg(value.toStdString())}, [&] {
    if (i < 1 || !Header(i)) return;
    Header(i)->SetCaption(value);
    FitHeaderBand();
    emit PropertyChanged(QStringLiteral("ColumnCaption"));
  });
}
QString EntryGrid::ColumnUnits(int32_t i) const { return Header(i) && i >= 1 ? Header(i)->Units() : QString(); }
// Follows the same path as the caption, as both texts sit in the same header cell and share the
// band's height.
void EntryGrid::SetColumnUnits(int32_t i, const QString& value) {
  Trapped("ColumnUnits", {Arg(i), Arg(value.toStdString())}, [&] {
    if (i < 1 || !Header(i)) return;
    Header(i)->SetUnits(value);
    FitHeaderBand();
    emit PropertyChanged(QStringLiteral("ColumnUnits"));
  });
}

// Column members kept by the rows: the let writes every row, the get reads the first.
#define CELLMAT_GRID_COLUMN(Member, Type, Report, Layout)                                         \
  Type EntryGrid::Member(int32_t i) const { return R(1)->Member(i); }                              \
  void EntryGrid::Set##Member(int32_t i, Type value) {                                             \
    Trapped(#Member, {Arg(i)}, [&] {                                                               \
      ForRows([&](EntryRow& row) { row.Set##Member(i, value); });                                  \
      if (Layout) ResizeControl();                                                                 \
      if (Report) emit PropertyChanged(QStringLiteral(#Member));                                   \
    });                                                                                            \
  }
// The same pair for types better passed by reference. Neither macro checks i: it goes to the rows
// as given, and the getter needs row 1 to exist. Layout runs ResizeControl before Report emits the
// signal, so listeners find the grid already laid out.
#define CELLMAT_GRID_COLUMN_REF(Member, Type, Report, Layout)                                     \
  Type EntryGrid::Member(int32_t i) const { return R(1)->Member(i); }                              \
  void EntryGrid::Set##Member(int32_t i, const Type& value) {                                      \
    Trapped(#Member, {Arg(i)}, [&] {                                                               \
      ForRows([&](EntryRow& row) { row.Set##Member(i, value); });                                  \
      if (Layout) ResizeControl();                                                                 \
      if (Report) emit PropertyChanged(QStringLiteral(#Member));                                   \
    });                                                                                            \
  }

// The last two arguments are Report and Layout. ColumnDataField (true, false) signals the change
// without a new layout, while ColumnButtonCaption (false, true) lays the grid out again, since the
// button may need another width, and sends no signal.
CELLMAT_GRID_COLUMN_REF(ColumnDataField, QString, true, false)
CELLMAT_GRID_COLUMN_REF(ColumnDisplayFormat, QString, true, false)
CELLMAT_GRID_COLUMN_REF(ColumnInternalFormat, QString, true, false)
CELLMAT_GRID_COLUMN(ColumnDefaultDateSelectValue, double, true, false)
CELLMAT_GRID_COLUMN(ColumnEnabled, bool, true, false)
CELLMAT_GRID_COLUMN(ColumnAlignment, int32_t, true, false)
CELLMAT_GRID_COLUMN(ColumnAllowNull, bool, true, false)
CELLMAT_GRID_COLUMN(ColumnAllowZeroLength, bool, true, false)
CELLMAT_GRID_COLUMN(ColumnMax, bool, true, false)
CELLMAT_GRID_COLUMN(ColumnMaxValue, double, true, false)
CELLMAT_GRID_COLUMN(ColumnMin, bool, true, false)
CELLMAT_GRID_COLUMN(ColumnMinValue, double, true, false)
CELLMAT_GRID_COLUMN(ColumnButtonBackColor, ColorValue, false, false)
CELLMAT_GRID_COLUMN_REF(ColumnButtonCaption, QString, false, true)
CELLMAT_GRID_COLUMN(ColumnButtonWidth, int32_t, false, true)
CELLMAT_GRID_COLUMN(ColumnButtonAutoWidth, bool, false, true)
CELLMAT_GRID_COLUMN(ColumnButtonVisible, bool, false, false)
CELLMAT_GRID_COLUMN(ColumnShowButtonOnFocus, bool, false, false)
CELLMAT_GRID_COLUMN(ColumnButtonCanGetFocus, bool, false, false)
CELLMAT_GRID_COLUMN(ColumnBackColor, ColorValue, false, false)
CELLMAT_GRID_COLUMN(ColumnBase, int32_t, false, false)
CELLMAT_GRID_COLUMN_REF(ColumnToolTipText, QString, false, false)
#undef CELLMAT_GRID_COLUMN
#undef CELLMAT_GRID_COLUMN_REF

int32_t EntryGrid::ColumnButtonDisplay(int32_t i) const { return R(1)->ColumnButtonDisplay(i); }
// Written out by hand because, unlike the macro setters, it drops an index outside 1 to
// numberColumns_ before any row sees it. It lays the grid out again but sends no PropertyChanged.
void EntryGrid::SetColumnButtonDisplay(int32_t i, int32_t value) {
  Trapped("ColumnButtonDisplay", {Arg(i), Arg::Type("ButtonDisplayEnum")}, [&] {
    if (i < 1 || i > numberColumns_) return;
    ForRows([&](EntryRow& row) { row.SetColumnButtonDisplay(i, value); });
    ResizeControl();
  });
}

std::shared_ptr<QImage> EntryGrid::ColumnButtonPicture(int32_t i) const { return R(1)->ColumnButtonPicture(i); }
// The pointer is passed to each row in turn and must not be moved from, or the rows after the
// first would get an empty one. No signal is sent here; SetButtonPicture sends one under this
// name.
void EntryGrid::SetColumnButtonPicture(int32_t i, std::shared_ptr<QImage> value) {
  Trapped("ColumnButtonPicture", {Arg(i), Arg::Type("StdPicture")}, [&] {
    ForRows([&](EntryRow& row) { row.SetColumnButtonPicture(i, value); });
    ResizeControl();
  });
}

std::shared_ptr<InkWell::EntryList> EntryGrid::ColumnListItems(int32_t i) const { return R(1)->ColumnListItems(i); }
// Every row is handed the same shared list object, not one list per row.
void EntryGrid::SetColumnListItems(int32_t i, const std::shared_ptr<InkWell::EntryList>& value) {
  Trapped("ColumnListItems", {Arg(i), Arg::Type("EntryList")}, [&] {
    if (i < 1 || i > numberColumns_) return;
    ForRows([&](EntryRow& row) { row.SetColumnListItems(i, value); });
  });
}

bool EntryGrid::ColumnVisible(int32_t i) const { return R(1)->ColumnVisible(i); }
// Visibility is held in three places that have to agree: the grid's own list, the header cell and
// the rows. The getter answers from row 1, so a change that skips the rows would not be seen
// there.
void EntryGrid::SetColumnVisible(int32_t i, bool value) {
  Trapped("ColumnVisible", {Arg(i), Arg(value)}, [&] {
    if (i < 1 || i > numberColumns_) return;
    columnVisible_[static_cast<size_t>(i - 1)] = value;
    Header(i)->setVisible(value);
    ForRows([&](EntryRow& row) { row.SetColumnVisible(i, value); });
    emit PropertyChanged(QStringLiteral("ColumnVisible"));
  });
}

double EntryGrid::ColumnWidth(int32_t i) const { return R(1)->ColumnWidth(i); }
void EntryGrid::SetColumnWidth(int32_t i, double value) {
  Trapped("ColumnWidth", {Arg(i), Arg(value)}, [&] {
    // Rounded once, so that the rows and the header work from the same whole number.
    const int32_t whole = WidgetPack::RoundEven(value);
    ForRows([&](EntryRow& row) { row.SetColumnWidth(i, whole); });
    // The rows take twips and the header cell takes pixels: 1500 twips at 15 a pixel makes it 100
    // wide. The test for i >= 1 keeps cell 0 at its own width.
    if (DisplayControl* header = Header(i); header && i >= 1)
      header->resize(whole / WholeTwipsPerPixelX(), header->height());
    ResizeControl();
    emit PropertyChanged(QStringLiteral("ColumnWidth"));
  });
}

// Answers from the grid's own list instead of row 1, and gives 0 for an index outside the columns.
int32_t EntryGrid::ColumnEntryType(int32_t i) const {
  return i >= 1 && i <= numberColumns_ ? columnEntryType_[static_cast<size_t>(i - 1)] : 0;
}
void EntryGrid::SetColumnEntryType(int32_t i, int32_t value) {
  Trapped("ColumnEntryType", {Arg(i), Arg::Type("EntryEnum")}, [&] {
    if (i < 1 || i > numberColumns_) return;
    // Only the low eight bits count, so 260 becomes 4. Masking comes before the comparison;
    // otherwise 260 on a column already set to 4 would pass for a change and refresh the whole
    // grid.
    value &= 255;
    if (columnEntryType_[static_cast<size_t>(i - 1)] == value) return;
    columnEntryType_[static_cast<size_t>(i - 1)] = value;
    ForRows([&](EntryRow& row) { row.SetColumnEntryType(i, value); });
    // The rows must know the new entry type before their data is refreshed, so this follows
    // ForRows.
    RefreshControlData(false, false);
    emit PropertyChanged(QStringLiteral("ColumnEntryType"));
  });
}

// The range test comes first in the chain, so the list is never indexed outside its columns; such
// an index answers false.
bool EntryGrid::UpdateDateSelect(int32_t ColumnIndex) const {
  return ColumnIndex >= 1 && ColumnIndex <= numberColumns_ && updateDateSelect_[static_cast<size_t>(ColumnIndex - 1)];
}
// Kept by the grid alone: the rows are not told, and nothing is drawn or laid out again.
void EntryGrid::SetUpdateDateSelect(int32_t ColumnIndex, bool value) {
  Trapped("UpdateDateSelect", {Arg(ColumnIndex), Arg(value)}, [&] {
    if (ColumnIndex < 1 || ColumnIndex > numberColumns_) return;
    updateDateSelect_[static_cast<size_t>(ColumnIndex - 1)] = value;
    emit PropertyChanged(QStringLiteral("UpdateDateSelect"));
  });
}

// ---- Appearance ----

platform::FontSpec EntryGrid::Font() const { return look_.Font; }
// The font parts are read from look_, the grid's own copy, so they need no row or header cell to
// answer.
bool EntryGrid::FontBold() const { return look_.Font.Bold; }
bool EntryGrid::FontItalic() const { return look_.Font.Italic; }
QString EntryGrid::FontName() const { return look_.Font.Name; }
float EntryGrid::FontSize() const { return static_cast<float>(look_.Font.Size); }
bool EntryGrid::FontStrikethru() const { return look_.Font.Strikethrough; }
bool EntryGrid::FontUnderline() const { return look_.Font.Underline; }
// The text colour has no field of its own in the grid. Column header 1 stands for all of it, which
// works because SetForeColor writes the rows and the column headers together.
ColorValue EntryGrid::ForeColor() const { return headers_[1]->ForeColor(); }

// One font for the whole grid, kept here: it follows the desktop while nobody
// set it, and the rows and header cells take it whole (each row gives it on to
// its cells). The rows' heights come from it, so the grid is laid out again.
void EntryGrid::PushFont() {
  // The second argument tells a row whether this font was set on the grid (false) or only follows
  // the desktop (true).
  ForRows([&](EntryRow& row) { row.TakeGridFont(look_.Font, !look_.FontSet); });
  ForHeaders([&](DisplayControl& h) { h.SetFont(look_.Font); });
  // ForHeaders leaves out cell 0, so it gets the font here. The indicator list may hold null
  // entries, which the next loop skips.
  Errors::Step([&] { headers_[0]->SetFont(look_.Font); });
  for (DisplayControl* cell : indicators_)
    if (cell) Errors::Step([&] { cell->SetFont(look_.Font); });
  ResizeControl();
}

// Passes on whatever look_.Font holds at this moment, so the new desktop font has to be in look_
// before this is called.
void EntryGrid::DesktopFontChanged() { PushFont(); }

void EntryGrid::SetFont(const platform::FontSpec& value) {
  Trapped("Font", {Arg::Type("Font")},
          [&] { SetAppearance(look_, &Appearance::Font, value, "Font", [&] { PushFont(); }, Compare::Always); });
}

// The member pointer picks the one part of the font to change and the others keep their values.
// The name is used only as the label for Trapped; SetFontPart gets nullptr in its place.
template <class T, class U>
void EntryGrid::SetFontShortcut(T platform::FontSpec::*part, U value, const char* name) {
  Trapped(name, {Arg(value)}, [&] { SetFontPart(look_, part, value, nullptr, [&] { PushFont(); }); });
}

void EntryGrid::SetFontBold(bool value) { SetFontShortcut(&platform::FontSpec::Bold, value, "FontBold"); }
void EntryGrid::SetFontItalic(bool value) { SetFontShortcut(&platform::FontSpec::Italic, value, "FontItalic"); }
// Does not go through SetFontShortcut because the text must be turned into a std::string for Arg,
// while the font itself takes the QString.
void EntryGrid::SetFontName(const QString& value) {
  Trapped("FontName", {Arg(value.toStdString())},
          [&] { SetFontPart(look_, &platform::FontSpec::Name, value, nullptr, [&] { PushFont(); }); });
}
void EntryGrid::SetFontSize(float value) {
  SetFontShortcut(&platform::FontSpec::Size, static_cast<double>(value), "FontSize");
}
void EntryGrid::SetFontStrikethru(bool value) {
  SetFontShortcut(&platform::FontSpec::Strikethrough, value, "FontStrikethru");
}
void EntryGrid::SetFontUnderline(bool value) {
  SetFontShortcut(&platform::FontSpec::Underline, value, "FontUnderline");
}

// Cell 0 and the indicators are not coloured. Nothing is stored in the grid, so the getter finds
// the new value in header cell 1.
void EntryGrid::SetForeColor(ColorValue value) {
  Trapped("ForeColor", {Arg::Type("OLE_COLOR")}, [&] {
    ForRows([&](EntryRow& row) { row.SetForeColor(value); });
    ForHeaders([&](DisplayControl& h) { h.SetForeColor(value); });
    emit PropertyChanged(QStringLiteral("ForeColor"));
  });
}

// A colour takes no room, so Pass::Draw is enough here and for the border colour. Border style and
// width below ask for Pass::Layout, as they change the space left for the cells.
void EntryGrid::SetBackColor(ColorValue value) {
  Trapped("BackColor", {Arg::Type("OLE_COLOR")},
          [&] { SetAppearance(look_, &Appearance::BackColor, value, "BackColor", Pass::Draw); });
}
void EntryGrid::SetBorderColor(ColorValue value) {
  Trapped("BorderColor", {Arg::Type("OLE_COLOR")},
          [&] { SetProperty(borderColor_, value, "BorderColor", Pass::Draw); });
}
void EntryGrid::SetBorderStyle(BorderStyleEnum value) {
  Trapped("BorderStyle", {Arg::Type("BorderStyleEnum")},
          [&] { SetAppearance(look_, &Appearance::BorderStyle, value, "BorderStyle", Pass::Layout); });
}
// A negative width is stored as 0, so -3 reads back as 0.
void EntryGrid::SetBorderWidth(int32_t value) {
  Trapped("BorderWidth", {Arg(value)},
          [&] { SetAppearance(look_, &Appearance::BorderWidth, std::max(0, value), "BorderWidth", Pass::Layout); });
}
void EntryGrid::SetMousePointer(int32_t value) {
  Trapped("MousePointer", {Arg(value)}, [&] {
    // The property has the range of a 16-bit integer: 32767 is accepted, 32768 raises an overflow
    // and the old pointer stays.
    if (value < -32768 || value > 32767) throw Errors::RuntimeError(Errors::Overflow);
    // The grid's own surface shows it; the cells show their own pointers.
    SetMousePointerOf(look_, value);
  });
}
void EntryGrid::SetMouseIcon(std::shared_ptr<QImage> value) {
  Trapped("MouseIcon", {Arg::Type("Picture")}, [&] { SetMouseIconOf(look_, std::move(value)); });
}

// The members from here to EntryBackColor work on the column chosen with SetColumn (column_), not
// on the one holding the focus. Without a valid column they read as null or 0, and their setters
// do nothing.
std::shared_ptr<QImage> EntryGrid::ButtonPicture() const {
  return column_ >= 1 && column_ <= numberColumns_ ? R(1)->ColumnButtonPicture(column_) : nullptr;
}
void EntryGrid::SetButtonPicture(std::shared_ptr<QImage> value) {
  Trapped("ButtonPicture", {Arg::Type("StdPicture")}, [&] {
    if (column_ < 1 || column_ > numberColumns_) return;
    ForRows([&](EntryRow& row) { row.SetColumnButtonPicture(column_, value); });
    ResizeControl();
    // One setting is reachable under two names, so listeners to either are told.
    emit PropertyChanged(QStringLiteral("ButtonPicture"));
    emit PropertyChanged(QStringLiteral("ColumnButtonPicture"));
  });
}
ColorValue EntryGrid::ButtonBackColor() const {
  return column_ >= 1 && column_ <= numberColumns_ ? R(1)->ColumnButtonBackColor(column_) : 0;
}
void EntryGrid::SetButtonBackColor(ColorValue value) {
  Trapped("ButtonBackColor", {Arg::Type("OLE_COLOR")}, [&] {
    if (column_ < 1 || column_ > numberColumns_) return;
    ForRows([&](EntryRow& row) { row.SetColumnButtonBackColor(column_, value); });
    emit PropertyChanged(QStringLiteral("ButtonBackColor"));
  });
}
ColorValue EntryGrid::EntryBackColor() const {
  return column_ >= 1 && column_ <= numberColumns_ ? R(1)->ColumnBackColor(column_) : 0;
}
void EntryGrid::SetEntryBackColor(ColorValue value) {
  Trapped("EntryBackColor", {Arg::Type("OLE_COLOR")}, [&] {
    if (column_ < 1 || column_ > numberColumns_) return;
    ForRows([&](EntryRow& row) { row.SetColumnBackColor(column_, value); });
    emit PropertyChanged(QStringLiteral("EntryBackColor"));
  });
}

// Switching it off keeps the buttons of the current row. With three rows and currentRow_ 2 the
// rows get false, true, false; switched on, they all get true.
void EntryGrid::SetShowButtonsAlways(bool value) {
  Trapped("ShowButtonsAlways", {Arg(value)}, [&] {
    if (value == showButtonsAlways_) return;
    showButtonsAlways_ = value;
    for (int32_t n = 1; n <= RowCount(); ++n) R(n)->ShowButtons(value || n == currentRow_);
    emit PropertyChanged(QStringLiteral("ShowButtonsAlways"));
  });
}

void EntryGrid::SetSameFieldNameSync(bool value) {
  Trapped("SameFieldNameSync", {Arg(value)}, [&] {
    if (value == sameFieldNameSync_) return;
    sameFieldNameSync_ = value;
    ForRows([&](EntryRow& row) { row.SetSameFieldNameSync(value); });
    emit PropertyChanged(QStringLiteral("SameFieldNameSync"));
  });
}

// The value goes to the library's shared event log and then to row 1 and indicator 1, so both must
// exist. The next two setters follow the same pattern and need the same.
void EntryGrid::SetEventLogFile(const QString& value) {
  Trapped("EventLogFile", {Arg(value.toStdString())}, [&] {
    Library().EventLog.EventLogFile = value.toStdString();
    R(1)->SetEventLogFile(value);
    RI(1)->SetEventLogFile(value);
    emit PropertyChanged(QStringLiteral("EventLogFile"));
  });
}
void EntryGrid::SetReportEMail(const QString& value) {
  Trapped("ReportEMail", {Arg(value.toStdString())}, [&] {
    Library().EventLog.ReportEMail = value.toStdString();
    R(1)->SetReportEMail(value);
    RI(1)->SetReportEMail(value);
    emit PropertyChanged(QStringLiteral("ReportEMail"));
  });
}
void EntryGrid::SetAppName(const QString& value) {
  Trapped("AppName", {Arg(value.toStdString())}, [&] {
    Library().EventLog.AppName = value.toStdString();
    R(1)->SetAppName(value);
    RI(1)->SetAppName(value);
    emit PropertyChanged(QStringLiteral("AppName"));
  });
}
// Sets all three at once, the base class first. Unlike the single setters it has no Trapped around
// it and emits nothing itself, so an error here goes straight to the caller.
void EntryGrid::SetEventLogInformation(const QString& file, const QString& mail, const QString& app) {
  ControlFrame::SetEventLogInformation(file, mail, app);
  R(1)->SetEventLogInformation(file, mail, app);
  RI(1)->SetEventLogInformation(file, mail, app);
}

}  // namespace CellMat
