// Cell values, the rows' value events, and the two ways a record is added: in
// place through the "New Record" row, and through the add-record dialog.
#include <QPointer>

#include "cellmat/EntryGrid.h"
#include "cellmat/FormAddRecord.h"
#include "cellmat/RecordAccess.h"

using Errors::Arg;

namespace CellMat {

namespace {

// A value that adds nothing to a record: Null, Empty or an empty text.
bool Blank(const VariantValue& value) {
  return value.IsMissing() || (value.IsString() && value.StringValue().empty());
}

// An empty column bound to the same field as a filled one must not overwrite the
// filled one's value: its field name is blanked (it then names no field).
void BlankShadowedFields(FieldValues& fields, int32_t count) {
  const std::vector<QString> names = fields.Names;
  for (int32_t i = 0; i < count; ++i) {
    if (!Blank(fields.Values[static_cast<size_t>(i)])) continue;
    for (int32_t j = 0; j < count; ++j)
      if (j != i && names[static_cast<size_t>(j)] == names[static_cast<size_t>(i)] &&
          !Blank(fields.Values[static_cast<size_t>(j)])) {
        fields.Names[static_cast<size_t>(i)].clear();
        break;
      }
  }
}

// The number of fields the record takes: the lists as the host's WillAddRecord
// left them, so that fields it appended (a hidden key such as the year) are
// stored with the others.
int32_t HostFields(const FieldValues& fields) { return static_cast<int32_t>(fields.Names.size()); }

}  // namespace

VariantValue EntryGrid::Value(int32_t Column, int32_t Row) const {
  const EntryRow* row = R(Row);
  return row ? row->ColumnValue(Column) : VariantValue();
}
void EntryGrid::SetValue(int32_t Column, int32_t Row, const VariantValue& value) {
  Trapped("Value", {Arg(Column), Arg(Row), Arg::Type("Variant")}, [&] {
    if (EntryRow* row = R(Row)) row->SetColumnValue(Column, value);
  });
}
QString EntryGrid::ValueString(int32_t Column, int32_t Row) const {
  const EntryRow* row = R(Row);
  return row ? row->ColumnValueString(Column) : QString();
}
void EntryGrid::SetValueString(int32_t Column, int32_t Row, const QString& value) {
  Trapped("ValueString", {Arg(Column), Arg(Row), Arg(value.toStdString())}, [&] {
    if (EntryRow* row = R(Row)) row->SetColumnValueString(Column, value);
  });
}
double EntryGrid::ValueNumber(int32_t Column, int32_t Row) const {
  const EntryRow* row = R(Row);
  return row ? row->ColumnValueNumber(Column) : 0.0;
}
void EntryGrid::SetValueNumber(int32_t Column, int32_t Row, double value) {
  Trapped("ValueNumber", {Arg(Column), Arg(Row), Arg(value)}, [&] {
    if (EntryRow* row = R(Row)) row->SetColumnValueNumber(Column, value);
  });
}

void EntryGrid::GetValues(FieldValues& fields, int32_t& NumberFields) {
  Trapped("GetValues", {Arg::Type("String()"), Arg::Type("Variant()"), Arg(NumberFields)}, [&] {
    if (!InWindow(currentRow_) || !R(currentRow_)) return;
    R(currentRow_)->GetValues(fields, NumberFields);
  });
}

void EntryGrid::SetValues(const FieldValues& fields, int32_t NumberFields) {
  Trapped("SetValues", {Arg::Type("String()"), Arg::Type("Variant()"), Arg(NumberFields)}, [&] {
    if (!InWindow(currentRow_) || !R(currentRow_) || NumberFields <= 0) return;
    R(currentRow_)->SetValues(fields, NumberFields);
  });
}

void EntryGrid::ButtonClick(int32_t RowIndex, int32_t ColumnIndex, bool& SetValue, VariantValue& Value) {
  Trapped("ButtonClick", {Arg(RowIndex), Arg(ColumnIndex), Arg(SetValue), Arg::Type("Variant")},
          [&] { emit ButtonClicked(ColumnIndex, RowIndex, SetValue, Value); });
}

void EntryGrid::RowValueChanged(int32_t Index, int32_t ColumnIndex) {
  Trapped("RowValueChanged", {Arg(Index), Arg(ColumnIndex)}, [&] {
    if (!ready_) return;
    EntryRow* row = R(Index);
    if (!row) return;
    if (UpdateDateSelect(ColumnIndex)) SetColumnDefaultDateSelectValue(ColumnIndex, row->ColumnValueNumber(ColumnIndex));
    emit ValueChanged(ColumnIndex, Index);
  });
}

// ---- Adding in place ----

bool EntryGrid::AddNewRecord(int32_t RowIndex) {
  return Trapped(
      "AddNewRecord", {Arg(RowIndex)},
      [&]() -> bool {
        if (!ready_ || focusSource_ == -1 || !autoAddNew_ || !source_) return true;
        // Only the row the grid shows as the "New Record" row holds what the user
        // typed for a new record. A row that showed a record (the record set
        // filtered or emptied under it without its events) stands where that row
        // would only by chance, and its values are no one's new record.
        const int32_t k = RowIndex + topIndex_ - 1;
        if (k != numberRecords_ + 1 || k != source_->RecordCount() + 1) return true;
        if (RowCount() < RowIndex + 1) AddRows(1);
        EntryRow* row = R(RowIndex);
        if (!row) return true;
        // The row is validated once; data that is not valid is not added and stays.
        if (!row->Validate()) return false;
        FieldValues fields;
        const int32_t n = std::max(0, numberColumns_);
        fields.Names.resize(static_cast<size_t>(n));
        fields.Values.resize(static_cast<size_t>(n));
        bool empty = true;
        for (int32_t i = 1; i <= n; ++i) {
          fields.Values[static_cast<size_t>(i - 1)] = row->ColumnValue(i);
          fields.Names[static_cast<size_t>(i - 1)] = row->ColumnDataField(i);
          if (!Blank(fields.Values[static_cast<size_t>(i - 1)])) empty = false;
        }
        if (empty) return true;
        BlankShadowedFields(fields, n);
        onNewRecordRow_ = false;
        QPointer<EntryGrid> self(this);
        std::shared_ptr<RecordSet> rs = source_;
        {
          LoweredFlag busy(ready_);
          bool cancel = false;
          emit WillAddRecord(fields, n, cancel);
          if (!self) return true;
          if (cancel) {
            onNewRecordRow_ = true;
            return false;
          }
          AddRecord(*rs, fields, HostFields(fields));
          if (!self) return true;
          emit RowAdded(rs);
          if (!self) return true;
          emit RecordChanged(rs);
          if (!self) return true;
        }
        RefreshControlData(false, false);
        return true;
      },
      true);
}

void EntryGrid::SetAutoAddNew(bool value) {
  Trapped("AutoAddNew", {Arg(value)}, [&] {
    if (value == autoAddNew_) return;
    autoAddNew_ = value;
    RefreshControlData(false, true);
    emit PropertyChanged(QStringLiteral("AutoAddNew"));
  });
}

// ---- Adding through the dialog ----

void EntryGrid::AddNew() {
  Trapped("AddNew", {}, [&] {
    if (!source_) return;
    QPointer<EntryGrid> self(this);
    // Data typed into the "New Record" row is kept before the dialog adds its own.
    if (InWindow(currentRow_) && !CommitNewRecordRow()) return;
    if (!self) return;
    FormAddRecord form;
    EntryGrid& eg = form.EG();
    eg.SetAllowRedraw(AllowRedraw());
    eg.SetAllowRefresh(AllowRefresh());
    eg.SetAutoWidth(autoWidth_);
    eg.SetBackColor(look_.BackColor);
    eg.SetBorderColor(borderColor_);
    eg.SetBorderStyle(look_.BorderStyle);
    eg.SetBorderWidth(look_.BorderWidth);
    eg.SetCausesValidation(causesValidation_);
    eg.SetEnablePopupMenu(enablePopupMenu_);
    // A font nobody set is left to follow the desktop there too, with its style.
    if (look_.FontSet) {
      eg.SetFont(Font());
    } else {
      eg.SetFontBold(look_.Font.Bold);
      eg.SetFontItalic(look_.Font.Italic);
      eg.SetFontUnderline(look_.Font.Underline);
      eg.SetFontStrikethru(look_.Font.Strikethrough);
    }
    eg.SetForeColor(ForeColor());
    eg.SetHeaderHeight(headerHeight_);
    eg.SetMouseIcon(look_.MouseIcon);
    eg.SetMousePointer(look_.MousePointer);
    eg.SetNumberColumns(numberColumns_);
    eg.SetRowHeight(rowHeight_);
    eg.SetSameFieldNameSync(sameFieldNameSync_);
    eg.SetShowButtonsAlways(showButtonsAlways_);
    eg.SetStretchColumn(stretchColumn_);
    const EntryRow* t = InWindow(currentRow_) && R(currentRow_) ? R(currentRow_) : R(1);
    for (int32_t i = 1; i <= numberColumns_; ++i) {
      eg.SetColumnAlignment(i, t->ColumnAlignment(i));
      eg.SetColumnAllowNull(i, t->ColumnAllowNull(i));
      eg.SetColumnAllowZeroLength(i, t->ColumnAllowZeroLength(i));
      eg.SetColumnBackColor(i, t->ColumnBackColor(i));
      eg.SetColumnBase(i, t->ColumnBase(i));
      eg.SetColumnButtonAutoWidth(i, t->ColumnButtonAutoWidth(i));
      eg.SetColumnButtonBackColor(i, t->ColumnButtonBackColor(i));
      eg.SetColumnButtonCanGetFocus(i, t->ColumnButtonCanGetFocus(i));
      eg.SetColumnButtonCaption(i, t->ColumnButtonCaption(i));
      eg.SetColumnButtonDisplay(i, t->ColumnButtonDisplay(i));
      eg.SetColumnButtonPicture(i, t->ColumnButtonPicture(i));
      eg.SetColumnButtonVisible(i, t->ColumnButtonVisible(i));
      eg.SetColumnButtonWidth(i, t->ColumnButtonWidth(i));
      eg.SetColumnCaption(i, ColumnCaption(i));
      eg.SetColumnDataField(i, t->ColumnDataField(i));
      eg.SetColumnDefaultDateSelectValue(i, t->ColumnDefaultDateSelectValue(i));
      eg.SetColumnDisplayFormat(i, t->ColumnDisplayFormat(i));
      eg.SetColumnEnabled(i, t->ColumnEnabled(i));
      eg.SetColumnEntryType(i, t->ColumnEntryType(i));
      eg.SetColumnInternalFormat(i, t->ColumnInternalFormat(i));
      eg.SetColumnListItems(i, t->ColumnListItems(i));
      eg.SetColumnMax(i, t->ColumnMax(i));
      eg.SetColumnMaxValue(i, t->ColumnMaxValue(i));
      eg.SetColumnMin(i, t->ColumnMin(i));
      eg.SetColumnMinValue(i, t->ColumnMinValue(i));
      eg.SetColumnShowButtonOnFocus(i, t->ColumnShowButtonOnFocus(i));
      eg.SetColumnToolTipText(i, t->ColumnToolTipText(i));
      eg.SetColumnUnits(i, ColumnUnits(i));
      eg.SetColumnVisible(i, t->ColumnVisible(i));
      eg.SetColumnWidth(i, t->ColumnWidth(i));
      eg.SetUpdateDateSelect(i, UpdateDateSelect(i));
    }
    form.FitToGrid(width());
    form.ParentEG = this;
    if (RunAddDialog)
      RunAddDialog(form);
    else
      form.exec();
    if (!self || form.Cancelled) return;
    FieldValues fields;
    int32_t n = 0;
    eg.GetValues(fields, n);
    if (n < 1) return;
    BlankShadowedFields(fields, n);
    bool cancel = false;
    emit WillAddRecord(fields, n, cancel);
    if (!self || !source_ || cancel) return;
    AddRecord(*source_, fields, HostFields(fields));
  });
}

}  // namespace CellMat
