// The row's per-column members, its values and its record binding.
#include <algorithm>
#include <cmath>

#include "cellmat/EntryRow.h"

using Errors::Arg;
using InkWell::EntryBox;

namespace CellMat {

// Turns calls that name a column by its 1-based number into calls on that column's entry box, and
// adds what concerns the row as a whole: values, record source, log settings and the layout sum.
// Reads give a fixed answer for a column that Has refuses, and writes to such a column do nothing.
// Plain settings go through Get and Set, while the single-column value writes go through RowWrite,
// which can spread a value to columns with the same field name. RowWrite and Clear share
// rowReady_: they work only while it is up and lower it while they run. The first cell answers for
// the row wherever a setting is row-wide, so cells_ must never be empty.
template <class R, class G>
R EntryRow::Get(int32_t index, R outside, G&& get) const {
  // Two different fallbacks are in play: a refused column gives outside, while Trap is handed R{}.
  // For ColumnAlignment these are 1 and 0.
  if (!Has(index)) return outside;
  return Errors::Trap(Library(), ClassName(), "Column", {Arg(index)}, [&] { return get(Cell(index)); }, R{});
}

// Runs set on one cell inside Trapped, under the member name given by the caller. With layout true
// the row is laid out again afterwards.
template <class S>
void EntryRow::Set(int32_t index, const char* name, S&& set, bool layout) {
  Trapped(name, {Arg(index)}, [&] {
    // The range test sits inside the trapped body, so a refused index ends quietly, with no error
    // and no layout.
    if (!Has(index)) return;
    set(Cell(index));
    // Must follow set, so that the layout works from the new value. If set throws, this line is
    // not reached.
    if (layout) ResizeControl();
  });
}

// Forwarders: a get and a let of one entry box member for a column.
#define CELLMAT_COLUMN(Member, Type, CellGet, CellSet, Outside, Layout)                          \
  Type EntryRow::Member(int32_t Index) const {                                                     \
    return Get<Type>(Index, Outside, [](const EntryBox& c) { return static_cast<Type>(c.CellGet()); }); \
  }                                                                                                \
  void EntryRow::Set##Member(int32_t Index, Type value) {                                          \
    Set(Index, #Member, [&](EntryBox& c) { c.CellSet(value); }, Layout);                            \
  }
// Same pair as above, except that the let takes its value by const reference, which spares a
// QString copy. Both forms pass #Member as the error name, so SetColumnBase reports itself as
// "ColumnBase".
#define CELLMAT_COLUMN_REF(Member, Type, CellGet, CellSet, Outside, Layout)                      \
  Type EntryRow::Member(int32_t Index) const {                                                     \
    return Get<Type>(Index, Outside, [](const EntryBox& c) { return static_cast<Type>(c.CellGet()); }); \
  }                                                                                                \
  void EntryRow::Set##Member(int32_t Index, const Type& value) {                                   \
    Set(Index, #Member, [&](EntryBox& c) { c.CellSet(value); }, Layout);                            \
  }

// The fifth entry is what a read gives for a column outside the row, which need not be a new
// column's default: ColumnEntryType gives 4 and ColumnAlignment gives 1. The last entry asks for a
// new layout after a let. It is true for the button's display, caption, width and automatic width.
CELLMAT_COLUMN(ColumnBackColor, ColorValue, BackColor, SetBackColor, 0, false)
CELLMAT_COLUMN_REF(ColumnDataField, QString, FieldName, SetFieldName, QString(), false)
CELLMAT_COLUMN_REF(ColumnDisplayFormat, QString, DisplayFormat, SetDisplayFormat, QString(), false)
CELLMAT_COLUMN(ColumnDefaultDateSelectValue, double, DefaultDateSelectValue, SetDefaultDateSelectValue, 0.0, false)
CELLMAT_COLUMN(ColumnAlignment, int32_t, Alignment, SetAlignment, 1, false)
CELLMAT_COLUMN(ColumnAllowNull, bool, AllowNull, SetAllowNull, false, false)
CELLMAT_COLUMN(ColumnAllowZeroLength, bool, AllowZeroLength, SetAllowZeroLength, false, false)
CELLMAT_COLUMN(ColumnBase, int32_t, Base, SetBase, 0, false)
CELLMAT_COLUMN_REF(ColumnInternalFormat, QString, InternalFormat, SetInternalFormat, QString(), false)
CELLMAT_COLUMN(ColumnEntryType, int32_t, EntryType, SetEntryType, 4, false)
CELLMAT_COLUMN(ColumnMax, bool, Max, SetMax, false, false)
CELLMAT_COLUMN(ColumnMaxValue, double, MaxValue, SetMaxValue, 0.0, false)
CELLMAT_COLUMN(ColumnMin, bool, Min, SetMin, false, false)
CELLMAT_COLUMN(ColumnMinValue, double, MinValue, SetMinValue, 0.0, false)
CELLMAT_COLUMN(ColumnButtonBackColor, ColorValue, ButtonBackColor, SetButtonBackColor, 0, false)
CELLMAT_COLUMN(ColumnButtonDisplay, int32_t, ButtonDisplay, SetButtonDisplay, 0, true)
CELLMAT_COLUMN_REF(ColumnButtonCaption, QString, ButtonCaption, SetButtonCaption, QString(), true)
CELLMAT_COLUMN(ColumnButtonWidth, int32_t, ButtonWidth, SetButtonWidth, 0, true)
CELLMAT_COLUMN(ColumnButtonAutoWidth, bool, ButtonAutoWidth, SetButtonAutoWidth, false, true)
CELLMAT_COLUMN(ColumnButtonVisible, bool, ButtonVisible, SetButtonVisible, false, false)
CELLMAT_COLUMN(ColumnShowButtonOnFocus, bool, ShowButtonOnFocus, SetShowButtonOnFocus, false, false)
CELLMAT_COLUMN(ColumnButtonCanGetFocus, bool, ButtonCanGetFocus, SetButtonCanGetFocus, false, false)
CELLMAT_COLUMN_REF(ColumnSelText, QString, SelText, SetSelText, QString(), false)
#undef CELLMAT_COLUMN
#undef CELLMAT_COLUMN_REF

std::shared_ptr<InkWell::EntryList> EntryRow::ColumnListItems(int32_t Index) const {
  // A null pointer stands for a column outside the row, so callers must test the result before
  // using it.
  if (!Has(Index)) return nullptr;
  return Cell(Index).ListItems();
}
void EntryRow::SetColumnListItems(int32_t Index, const std::shared_ptr<InkWell::EntryList>& value) {
  Set(Index, "ColumnListItems", [&](EntryBox& c) { c.SetListItems(value); });
}
std::shared_ptr<QImage> EntryRow::ColumnButtonPicture(int32_t Index) const {
  return Has(Index) ? Cell(Index).ButtonPicture() : nullptr;
}
void EntryRow::SetColumnButtonPicture(int32_t Index, std::shared_ptr<QImage> value) {
  // The closing true lays the row out again once the picture has been set.
  Set(Index, "ColumnButtonPicture", [&](EntryBox& c) { c.SetButtonPicture(value); }, true);
}
// The range test comes first and short-circuits, so Cell is not called with a refused index.
bool EntryRow::ColumnCanUndo(int32_t Index) const { return Has(Index) && Cell(Index).CanUndo(); }
void EntryRow::Undo(int32_t Index) { Set(Index, "Undo", [](EntryBox& c) { c.Undo(); }); }
void EntryRow::ColumnSelectAll(int32_t Index) { Set(Index, "ColumnSelectAll", [](EntryBox& c) { c.SelectAll(); }); }
int32_t EntryRow::ColumnLeft(int32_t Index) const { return Has(Index) ? Cell(Index).x() : 0; }

QString EntryRow::ColumnToolTipText(int32_t Index) const {
  // Columns count from 1 and the vectors from 0, so column 3 is slot 2. Has must pass before the
  // subtraction: index 0 would turn into a huge size_t.
  return Has(Index) ? toolTips_[static_cast<size_t>(Index - 1)] : QString();
}
// Keeps the row's own copy and the widget's tool tip in step. ColumnToolTipText reads only the
// row's copy, so setting the tip on the cell directly would not show up there.
void EntryRow::SetColumnToolTipText(int32_t Index, const QString& value) {
  Set(Index, "ColumnToolTipText", [&](EntryBox& c) {
    toolTips_[static_cast<size_t>(Index - 1)] = value;
    c.setToolTip(value);
  });
}

bool EntryRow::ColumnEnabled(int32_t Index) const {
  return Has(Index) && enabledByColumn_[static_cast<size_t>(Index - 1)];
}
// Stores the column's own flag and leaves the effect on the cell to ApplyCellEnabled. An unchanged
// value stops before that call.
void EntryRow::SetColumnEnabled(int32_t Index, bool value) {
  Set(Index, "ColumnEnabled", [&](EntryBox&) {
    if (enabledByColumn_[static_cast<size_t>(Index - 1)] == value) return;
    // Stored before ApplyCellEnabled, which is handed only the column number and not the new
    // value.
    enabledByColumn_[static_cast<size_t>(Index - 1)] = value;
    ApplyCellEnabled(Index);
  });
}

bool EntryRow::ColumnVisible(int32_t Index) const {
  return Has(Index) && visibleByColumn_[static_cast<size_t>(Index - 1)];
}
// Records the flag and shows or hides the cell without a new layout, so this call does not move
// the neighbouring columns.
void EntryRow::SetColumnVisible(int32_t Index, bool value) {
  Set(Index, "ColumnVisible", [&](EntryBox& c) {
    visibleByColumn_[static_cast<size_t>(Index - 1)] = value;
    c.setVisible(value);
  });
}

int32_t EntryRow::ColumnWidth(int32_t Index) const {
  return Has(Index) ? widthByColumn_[static_cast<size_t>(Index - 1)] : 0;
}
// Touches only the stored width and not the cell, which is why the layout flag is true:
// ResizeControl runs once the new number is in place.
void EntryRow::SetColumnWidth(int32_t Index, int32_t value) {
  Set(Index, "ColumnWidth", [&](EntryBox&) { widthByColumn_[static_cast<size_t>(Index - 1)] = value; }, true);
}

// ---- Values ----

template <class F>
void EntryRow::RowWrite(int32_t index, F&& write) {
  // Writes are dropped while the row is loading its properties or is already inside another row
  // write.
  if (!rowReady_ || !Has(index)) return;
  // Holds rowReady_ down while the cells are written. A handler that answers a cell's change by
  // setting another column's value through the row then stops at the test above, which prevents
  // endless rounds.
  LoweredFlag busy(rowReady_);
  // The name is taken as a copy before any write, so the comparison below stays fixed even if a
  // write alters a cell's field name.
  const QString name = sameFieldNameSync_ ? Cell(index).FieldName() : QString();
  // With syncing off, or a column without a field name, only the addressed cell is written.
  // Without this test, unbound columns would all match each other on the empty name.
  if (name.isEmpty()) {
    Errors::Step([&] { write(Cell(index)); });
    return;
  }
  // With field names A, B, A, a write to column 1 reaches columns 1 and 3. The match is
  // case-sensitive, and each cell gets its own Step so that one failure does not keep the value
  // from the rest.
  const int32_t n = std::min(numberColumns_, CellCount());
  for (int32_t j = 1; j <= n; ++j)
    if (Cell(j).FieldName() == name) Errors::Step([&] { write(Cell(j)); });
}

VariantValue EntryRow::ColumnValue(int32_t Index) const {
  // A column outside the row reads as Null, whereas the fallback given to Trap is a default-built
  // VariantValue.
  if (!Has(Index)) return VariantValue::Null();
  return Errors::Trap(Library(), ClassName(), "ColumnValue", {Arg(Index)}, [&] { return Cell(Index).Value(); },
                      VariantValue());
}
void EntryRow::SetColumnValue(int32_t Index, const VariantValue& value) {
  // The value is described to the error handler by its type name only, unlike the number and
  // string forms, which pass the value itself.
  Trapped("ColumnValue", {Arg(Index), Arg::Type("Variant")},
          [&] { RowWrite(Index, [&](EntryBox& c) { c.SetValue(value); }); });
}
double EntryRow::ColumnValueNumber(int32_t Index) const {
  if (!Has(Index)) return 0;
  return Errors::Trap(Library(), ClassName(), "ColumnValueNumber", {Arg(Index)},
                      [&] { return Cell(Index).ValueNumber(); }, 0.0);
}
void EntryRow::SetColumnValueNumber(int32_t Index, double value) {
  Trapped("ColumnValueNumber", {Arg(Index), Arg(value)},
          [&] { RowWrite(Index, [&](EntryBox& c) { c.SetValueNumber(value); }); });
}
QString EntryRow::ColumnValueString(int32_t Index) const {
  if (!Has(Index)) return {};
  return Errors::Trap(Library(), ClassName(), "ColumnValueString", {Arg(Index)},
                      [&] { return Cell(Index).ValueString(); }, QString());
}
void EntryRow::SetColumnValueString(int32_t Index, const QString& value) {
  Trapped("ColumnValueString", {Arg(Index), Arg(value.toStdString())},
          [&] { RowWrite(Index, [&](EntryBox& c) { c.SetValueString(value); }); });
}

// Sets the cells to Null directly instead of through RowWrite. It walks the whole of cells_, not
// just the first numberColumns_, so field names and syncing play no part.
void EntryRow::Clear() {
  Trapped("Clear", {}, [&] {
    if (!rowReady_) return;
    // Lowered for the whole loop, so value writes made through the row by a cell's change handler
    // are ignored until clearing is done.
    LoweredFlag busy(rowReady_);
    const size_t n = cells_.size();
    for (size_t i = 0; i < n; ++i) Errors::Step([&] { cells_[i]->SetValue(VariantValue::Null()); });
  });
}

bool EntryRow::ColumnValidate(int32_t Index) {
  if (!Has(Index)) return false;
  return Errors::Trap(Library(), ClassName(), "ColumnValidate", {Arg(Index)}, [&] { return Cell(Index).Validate(); },
                      false);
}

bool EntryRow::Validate() {
  bool all = true;
  Trapped("Validate", {}, [&] {
    const int32_t n = std::min(numberColumns_, CellCount());
    // The cell's call stands left of && so that it runs even after an earlier failure. Results of
    // true, false, true take all through true, false, false, and the third cell is still
    // validated. A row with no columns gives true.
    for (int32_t i = 1; i <= n; ++i) Errors::Step([&] { all = Cell(i).Validate() && all; });
  });
  return all;
}

// ---- Record binding ----

std::shared_ptr<RecordSet> EntryRow::RecordSource() const { return cells_[0]->RecordSource(); }

void EntryRow::SetRecordSource(const std::shared_ptr<RecordSet>& value) {
  Trapped("RecordSource", {Arg::Type("Tabula.Recordset")}, [&] {
    // Compares pointers with the first cell only, so it relies on the cells sharing one source.
    // Setting the same record set again does nothing.
    if (cells_[0]->RecordSource() == value) return;
    for (EntryBox* cell : cells_) Errors::Step([&] { cell->SetRecordSource(value); });
  });
}

bool EntryRow::RSEventResponse() const { return cells_[0]->RSEventResponse; }

void EntryRow::SetRSEventResponse(bool value) {
  Trapped("RSEventResponse", {Arg(value)}, [&] {
    // Writes to the cells without comparing first, so PropertyChanged goes out even when the value
    // is unchanged.
    for (EntryBox* cell : cells_) cell->RSEventResponse = value;
    emit PropertyChanged(QStringLiteral("RSEventResponse"));
  });
}

void EntryRow::SetSameFieldNameSync(bool value) {
  Trapped("SameFieldNameSync", {Arg(value)}, [&] {
    if (value == sameFieldNameSync_) return;
    sameFieldNameSync_ = value;
    emit PropertyChanged(QStringLiteral("SameFieldNameSync"));
  });
}

// Works in two ways. With NumberFields below 1 it sizes both lists itself and reports the columns
// in order: a three-column row turns 0 into 3. With 1 or more it looks up the names the caller
// supplied and fills in their values.
void EntryRow::GetValues(FieldValues& fields, int32_t& NumberFields) {
  Trapped("GetValues", {Arg::Type("String()"), Arg::Type("Variant()"), Arg(NumberFields)}, [&] {
    const int32_t columns = std::min(numberColumns_, CellCount());
    if (NumberFields < 1) {
      // A negative column count is raised to 0 first, because the casts below would turn it into
      // an enormous size.
      NumberFields = std::max(0, numberColumns_);
      fields.Names.assign(static_cast<size_t>(NumberFields), QString());
      fields.Values.assign(static_cast<size_t>(NumberFields), VariantValue());
      for (int32_t i = 1; i <= NumberFields && i <= columns; ++i) {
        fields.Names[static_cast<size_t>(i - 1)] = Cell(i).FieldName();
        fields.Values[static_cast<size_t>(i - 1)] = Cell(i).Value();
      }
      return;
    }
    // Checked before any lookup, so lists that are too short raise an error without a partial
    // result.
    if (fields.Names.size() < static_cast<size_t>(NumberFields) ||
        fields.Values.size() < static_cast<size_t>(NumberFields))
      throw Errors::RuntimeError(Errors::SubscriptOutOfRange);
    for (int32_t k = 1; k <= NumberFields; ++k)
      for (int32_t j = 1; j <= columns; ++j)
        if (Cell(j).FieldName() == fields.Names[static_cast<size_t>(k - 1)]) {
          fields.Values[static_cast<size_t>(k - 1)] = Cell(j).Value();
          // The first column with the name wins. A name that matches no column leaves the caller's
          // value as it was.
          break;
        }
  });
}

// Writes values by field name, in the order of the caller's list. With columns A, B and names B,
// A, the first value goes to column 2. If the list repeats a name, the later value is the one that
// stays.
void EntryRow::SetValues(const FieldValues& fields, int32_t NumberFields) {
  Trapped("SetValues", {Arg::Type("String()"), Arg::Type("Variant()"), Arg(NumberFields)}, [&] {
    if (NumberFields <= 0) return;
    if (fields.Names.size() < static_cast<size_t>(NumberFields) ||
        fields.Values.size() < static_cast<size_t>(NumberFields))
      throw Errors::RuntimeError(Errors::SubscriptOutOfRange);
    for (int32_t k = 1; k <= NumberFields; ++k) {
      // Worked out anew for each field, since SetValue can set off handlers that change the number
      // of columns.
      const int32_t columns = std::min(numberColumns_, CellCount());
      for (int32_t j = 1; j <= columns; ++j)
        if (Cell(j).FieldName() == fields.Names[static_cast<size_t>(k - 1)]) {
          // Goes straight to the cell and not through RowWrite, so rowReady_ is not consulted and
          // this loop writes only the first column with that name.
          Cell(j).SetValue(fields.Values[static_cast<size_t>(k - 1)]);
          break;
        }
    }
  });
}

// ---- Event log settings ----

void EntryRow::SetEventLogFile(const QString& value) {
  // The setting lands in the library's shared event log as well as in the first cell, so it is not
  // private to this row. The signal comes last, when both hold the new value.
  Trapped("EventLogFile", {Arg(value.toStdString())}, [&] {
    Library().EventLog.EventLogFile = value.toStdString();
    cells_[0]->SetEventLogFile(value);
    emit PropertyChanged(QStringLiteral("EventLogFile"));
  });
}
void EntryRow::SetReportEMail(const QString& value) {
  Trapped("ReportEMail", {Arg(value.toStdString())}, [&] {
    Library().EventLog.ReportEMail = value.toStdString();
    cells_[0]->SetReportEMail(value);
    emit PropertyChanged(QStringLiteral("ReportEMail"));
  });
}
void EntryRow::SetAppName(const QString& value) {
  Trapped("AppName", {Arg(value.toStdString())}, [&] {
    Library().EventLog.AppName = value.toStdString();
    cells_[0]->SetAppName(value);
    emit PropertyChanged(QStringLiteral("AppName"));
  });
}
// Hands the three settings to the frame and then to the first cell. It raises no PropertyChanged
// of its own.
void EntryRow::SetEventLogInformation(const QString& file, const QString& mail, const QString& app) {
  ControlFrame::SetEventLogInformation(file, mail, app);
  cells_[0]->SetEventLogInformation(file, mail, app);
}

// ---- Layout rule ----

RowLayout ComputeRowLayout(const RowLayoutInput& input) {
  RowLayout out;
  // Keeps the divisions below from dividing by zero.
  const int32_t t = std::max(1, input.TwipsPerPixel);
  const size_t n = input.Widths.size();
  int32_t fixed = 0;
  // Each width is divided before it is added, so this sum matches the whole pixels handed out
  // later: two widths of 1000 at 15 twips count as 66 + 66, not 133. A stretch column of 0 matches
  // nothing, which makes every column fixed.
  for (size_t k = 0; k < n; ++k)
    if (static_cast<int32_t>(k + 1) != input.StretchColumn && input.Widths[k] > 0) fixed += input.Widths[k] / t;
  const int32_t free = input.SurfaceWidth - fixed;
  int32_t left = 0;
  out.Lefts.resize(n);
  out.Widths.resize(n);
  for (size_t k = 0; k < n; ++k) {
    const int32_t w = input.Widths[k];
    int32_t pixels = w / t;
    // Stretching only widens. In the example with a surface of 350, free is 150, and 3000 is not
    // below 2250, so the column keeps 200 and the row runs to 400. The 64-bit product cannot
    // overflow.
    if (static_cast<int32_t>(k + 1) == input.StretchColumn && static_cast<int64_t>(w) < static_cast<int64_t>(free) * t)
      pixels = free;
    out.Lefts[k] = left;
    out.Widths[k] = pixels;
    // A column with a width of zero or less takes no room, so the next one starts at the same
    // left.
    if (w > 0) left += std::max(0, pixels);
  }
  out.Width = left;
  return out;
}

}  // namespace CellMat
