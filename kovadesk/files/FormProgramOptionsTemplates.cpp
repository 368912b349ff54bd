// The template editor of the program options dialog: a template file's three
// tables in three entry grids, the field grid kept on the fields of the table
// active in the table grid.

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <vector>

#include "cellmat/EntryGrid.h"
#include "inkwell/EntryList.h"
#include "kovadesk/files/FormProgramOptions.h"
#include "kovadesk/shell/FileSelection.h"
#include "kovadesk/shell/InterfaceGlobals.h"
#include "kovadesk/shell/ShellTrap.h"
#include "tabula/Database.h"

namespace Files {

using Shell::Globals;
using Shell::Q;
using Shell::Trapped;

namespace {


// One grid column as the tables in MakeTemplatesPage list it. Field names the record field behind
// the column and may differ from the heading: "Table Names" shows "Include Table Names", and
// "Format" shows "Data Format".
struct Column {
  const char* Caption;
  const char* Field;
  int32_t Entry;
  int32_t Width;  // twips
  // Gives the column a lower limit of 0. When false, MakeGrid sets no limit at all.
  bool AtLeastZero;
};

// Builds a grid whose columns are numbered from 1 in the order of the list. MakeChoiceLists
// addresses columns by these numbers. The grid has no records until CBOpen_Click gives it a
// source.
CellMat::EntryGrid* MakeGrid(QWidget* parent, const char* name, std::initializer_list<Column> columns,
                             bool autoAddNew, int rows) {
  auto* grid = new CellMat::EntryGrid(parent);
  grid->InitProperties();
  grid->setObjectName(name);
  grid->SetNumberColumns(static_cast<int32_t>(columns.size()));
  int32_t i = 1;
  for (const Column& c : columns) {
    grid->SetColumnCaption(i, c.Caption);
    grid->SetColumnDataField(i, c.Field);
    grid->SetColumnEntryType(i, c.Entry);
    grid->SetColumnWidth(i, c.Width);
    if (c.AtLeastZero) {
      grid->SetColumnMin(i, true);
      grid->SetColumnMinValue(i, 0);
    }
    ++i;
  }
  grid->SetAutoAddNew(autoAddNew);
  grid->SetHeaderHeight(480);
  grid->SetBorderWidth(1);
  grid->SetAutoWidth(true);
  const QFontMetrics metrics = grid->fontMetrics();
  // The height comes from the font at construction: two text lines, then rows + 1 lines of text
  // height plus 8 pixels. With a text height of 16 and 4 rows that is 32 + 24 * 5 = 152. The fixed
  // size policy then keeps the page's layout from stretching or squeezing the grid.
  grid->resize(grid->width(), metrics.height() * 2 + (metrics.height() + 8) * (rows + 1));
  grid->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  return grid;
}

// Reparents the grid and the buttons to the new frame, so they are shown, hidden and destroyed
// with it. An empty button list, as for the database properties, adds no button column.
QGroupBox* GridFrame(QWidget* parent, const char* name, const QString& title, CellMat::EntryGrid* grid,
                     std::initializer_list<QPushButton*> buttons) {
  auto* frame = new QGroupBox(title, parent);
  frame->setObjectName(name);
  grid->setParent(frame);
  auto* row = new QHBoxLayout(frame);
  row->addWidget(grid, 0, Qt::AlignTop | Qt::AlignLeft);
  row->addStretch();
  if (buttons.size() > 0) {
    auto* column = new QVBoxLayout;
    for (QPushButton* button : buttons) {
      button->setParent(frame);
      column->addWidget(button);
    }
    column->addStretch();
    row->addLayout(column);
  }
  return frame;
}

}  // namespace

// The field grid has no column for the "Table" field that ties a field to its table.
// EGFPs_WillAddRecord fills it in instead, and the filter on that field decides which records the
// grid shows.
QWidget* FormProgramOptions::MakeTemplatesPage() {
  QWidget* page = MakePage("Templates");
  constexpr int32_t Text = InkWell::Text, Check = InkWell::Check, WholeNumber = InkWell::WholeNumber,
                    TextAndButton = InkWell::TextAndButton, ListAndButton = InkWell::ListAndButton,
                    ListTextAndButton = InkWell::ListTextAndButton;
  EGDPs = MakeGrid(page, "EGDPs",
                   {{"Table Delimiter", "Table Delimiter", ListTextAndButton, 1335, false},
                    {"Table Names", "Include Table Names", Check, 675, false},
                    {"Data Arrangement", "Arrangement", ListAndButton, 1215, false},
                    {"Data Delimiter", "Data Delimiter", ListTextAndButton, 1335, false},
                    {"Units", "Include Units", Text, 675, false}},
                   false, 1);
  EGTPs = MakeGrid(page, "EGTPs",
                   {{"Table", "Table", Text, 1335, false},
                    {"Data Arrangement", "Arrangement", ListAndButton, 1215, false},
                    {"Data Delimiter", "Data Delimiter", ListTextAndButton, 1335, false},
                    {"Units", "Include Units", Check, 675, false},
                    {"Sort", "Sort", Text, 1335, false},
                    {"Name Width", "Name Width", WholeNumber, 600, true},
                    {"Units Width", "Units Width", WholeNumber, 600, true},
                    {"Data Width", "Data Width", WholeNumber, 600, true}},
                   true, 4);
  EGFPs = MakeGrid(page, "EGFPs",
                   {{"Field", "Field", Text, 1335, false},
                    {"Alias Pattern", "Alias Pattern", Text, 1335, false},
                    {"Units", "Units", TextAndButton, 1035, false},
                    {"Data Type", "Data Type", ListAndButton, 1095, false},  // "Floating" beside the drop button
                    {"Format", "Data Format", TextAndButton, 1275, false},
                    {"Width", "Width", Text, 600, true}},
                   true, 6);
  CBAddTable = MakeButton(page, "CBAddTable", "Add");
  CBDeleteTable = MakeButton(page, "CBDeleteTable", "Delete");
  CBAddField = MakeButton(page, "CBAddField", "Add");
  CBDeleteField = MakeButton(page, "CBDeleteField", "Delete");
  CBOpen = MakeButton(page, "CBOpen", "Open");
  // No template is open yet, so there is nothing to add to or delete from. CBOpen_Click and the
  // row handlers enable these buttons later; CBOpen itself stays usable.
  for (QPushButton* button : {CBAddTable, CBDeleteTable, CBAddField, CBDeleteField}) button->setEnabled(false);

  auto* layout = new QVBoxLayout(page);
  layout->addWidget(GridFrame(page, "FDatabaseProperties", "Database Properties", EGDPs, {}));
  layout->addWidget(GridFrame(page, "FTableProperties", "Table Properties", EGTPs, {CBAddTable, CBDeleteTable}));
  layout->addWidget(GridFrame(page, "FFieldProperties", "Field Properties", EGFPs, {CBAddField, CBDeleteField}));
  auto* bottom = new QHBoxLayout;
  bottom->addStretch();
  bottom->addWidget(CBOpen);
  layout->addLayout(bottom);
  layout->addStretch();

  connect(CBOpen, &QPushButton::clicked, this, &FormProgramOptions::CBOpen_Click);
  connect(CBAddTable, &QPushButton::clicked, this, &FormProgramOptions::CBAddTable_Click);
  connect(CBDeleteTable, &QPushButton::clicked, this, &FormProgramOptions::CBDeleteTable_Click);
  connect(CBAddField, &QPushButton::clicked, this, &FormProgramOptions::CBAddField_Click);
  connect(CBDeleteField, &QPushButton::clicked, this, &FormProgramOptions::CBDeleteField_Click);
  connect(EGTPs, &CellMat::EntryGrid::ActiveRowChanged, this, &FormProgramOptions::EGTPs_ActiveRowChanged);
  // The handler writes the new record's starting values through the reference it receives, so this
  // connection must run directly. A queued call would come too late to hand them back.
  connect(EGTPs, &CellMat::EntryGrid::WillAddRecord, this, &FormProgramOptions::EGTPs_WillAddRecord);
  connect(EGTPs, &CellMat::EntryGrid::WillDeleteRecord, this, &FormProgramOptions::EGTPs_WillDeleteRecord);
  connect(EGFPs, &CellMat::EntryGrid::ActiveRowChanged, this, &FormProgramOptions::EGFPs_ActiveRowChanged);
  connect(EGFPs, &CellMat::EntryGrid::WillAddRecord, this, &FormProgramOptions::EGFPs_WillAddRecord);
  return page;
}

// Needs the three grids, so MakeTemplatesPage must have run before. Each list is shared by the
// columns that use it. A delimiter item carries the real characters first and a readable label
// after them, since a tab or a line break could not be read in a cell.
void FormProgramOptions::MakeChoiceLists() {
  arrangementList_ = std::make_shared<InkWell::EntryList>();
  for (const char* item : {"Columns", "Rows", "Unknown"}) arrangementList_->AddItem(item, item, item, {}, {}, {}, 1);
  delimiterList_ = std::make_shared<InkWell::EntryList>();
  delimiterList_->AddItem("\t", "(Tab)", "(Tab)", {}, {}, {}, 1);
  delimiterList_->AddItem("\r\n", "(Blank Line)", "(Blank Line)", {}, {}, {}, 1);
  dataTypeList_ = std::make_shared<InkWell::EntryList>();
  for (const char* item : {"Boolean", "Date", "Floating", "Integer", "String"})
    dataTypeList_->AddItem(item, item, item, {}, {}, {}, 1);
  // The numbers are positions in the column lists of MakeTemplatesPage: for this grid 1 is "Table
  // Delimiter", 3 "Data Arrangement" and 4 "Data Delimiter". Inserting or moving a column there
  // means changing them here too.
  EGDPs->SetColumnListItems(1, delimiterList_);
  EGDPs->SetColumnListItems(3, arrangementList_);
  EGDPs->SetColumnListItems(4, delimiterList_);
  EGTPs->SetColumnListItems(2, arrangementList_);
  EGTPs->SetColumnListItems(3, delimiterList_);
  EGFPs->SetColumnListItems(4, dataTypeList_);
}

// Lets go of the open template without writing it, so unsaved edits are lost unless WriteTemplate
// ran first. The listeners are detached before the tables and the database go, so that no grid or
// handler is left working on a table being released. The event flag is still down on return; a
// caller that goes on must restore it.
void FormProgramOptions::ReleaseTemplate() {
  eventsEnabled_ = false;
  for (CellMat::EntryGrid* grid : {EGDPs, EGTPs, EGFPs})
    if (grid) grid->SetRecordSource(nullptr);
  tablePropertiesBinding_.Attach(nullptr);
  DatabasePropertiesRS.reset();
  TablePropertiesRS.reset();
  FieldPropertiesRS.reset();
  templateDatabase_.reset();
  fieldsTable_.clear();
  renaming_ = false;
}

// Needs an open template, as it uses the database without a check; CBOpen_Click tests for one
// first.
void FormProgramOptions::WriteTemplate() {
  // A write that fails is an error, not a silent keep of the old file.
  if (!templateDatabase_->WriteDatabase(false, UsedFields))
    throw Errors::RuntimeError(Errors::DeviceIOError, {}, templateDatabase_->DataFile() + " cannot be written");
}

// Shows only the fields of the given table, matched without regard to case, and remembers its name
// in fieldsTable_. Because events are off while the filter changes, a grid already attached must
// be refreshed by the caller. Events are on afterwards whatever they were before, which
// CBOpen_Click and the rename in TablePropertiesRS_RecordChangeComplete rely on.
void FormProgramOptions::FilterFieldsToTable(const std::string& table) {
  FieldPropertiesRS->SetRaiseEvents(false);
  FieldPropertiesRS->AddFilter("Table", TextEqual, VariantValue(table), true);
  FieldPropertiesRS->SetRaiseEvents(true);
  fieldsTable_ = table;
}

void FormProgramOptions::CBOpen_Click() {
  Trapped(Object, "CBOpen_Click", {}, [&] {
    // The save comes before anything is released. If the write throws, the steps below are skipped
    // and the edited template stays open. It also stays open when the file selection returns
    // nothing, even if it has just been saved.
    if (templateDatabase_ &&
        Shell::AskYesNo("Save Template", "Save " + Q(templateDatabase_->DataFile()) + "?"))
      WriteTemplate();
    const std::string chosen = Shell::FileSelection("Template", Shell::FOESelect, "");
    if (chosen.empty()) return;

    // Must be read before ReleaseTemplate, which lowers the flag.
    const bool wasEnabled = eventsEnabled_;
    ReleaseTemplate();
    const Shell::ProgramState& g = Globals();
    templateDatabase_ = std::make_unique<Database>();
    templateDatabase_->SetEventLogInformation(g.LogFile, g.ReportEMail, g.AppName);
    templateDatabase_->SetDataFile(chosen);
    templateDatabase_->SetDataFileAsTemplate();
    templateDatabase_->OpenDatabase(Data, false);
    DatabasePropertiesRS = templateDatabase_->AddTable("Database Properties");
    TablePropertiesRS = templateDatabase_->AddTable("Table Properties");
    FieldPropertiesRS = templateDatabase_->AddTable("Field Properties");
    DatabasePropertiesRS->SetRaiseEvents(true);
    TablePropertiesRS->SetRaiseEvents(true);
    // The first table becomes the current record, so the field filter set next matches the table
    // the user starts on.
    TablePropertiesRS->MoveFirst();
    FilterFieldsToTable(TablePropertiesRS->ValueString("Table"));
    // The database grid is made without automatic new rows, so a template with no such record
    // would leave nothing to edit. EGTPs_WillAddRecord also takes its defaults from record 1 of
    // this table.
    if (DatabasePropertiesRS->RecordCount() == 0) {
      DatabasePropertiesRS->AddRecord();
      DatabasePropertiesRS->UpdateRecord();
    }
    // The flag is still down here, so EGTPs_ActiveRowChanged returns at once while the grids load.
    // The filter is already in place, and the buttons are set by hand below.
    EGDPs->SetRecordSource(DatabasePropertiesRS);
    EGTPs->SetRecordSource(TablePropertiesRS);
    EGFPs->SetRecordSource(FieldPropertiesRS);
    tablePropertiesBinding_.Attach(TablePropertiesRS);
    eventsEnabled_ = wasEnabled;

    CBAddTable->setEnabled(true);
    // A position below 1 means there is no current table: one can be added, but none deleted and
    // no field added.
    const bool onTable = TablePropertiesRS->AbsolutePosition() >= 1;
    CBDeleteTable->setEnabled(onTable);
    CBAddField->setEnabled(onTable);
  });
}

void FormProgramOptions::CBAddTable_Click() {
  Trapped(Object, "CBAddTable_Click", {}, [&] {
    EGTPs->AddNew();
    EGTPs->setFocus();
    EnableApply();
  });
}

// The table's fields are removed by EGTPs_WillDeleteRecord, which the grid signals before the
// record goes.
void FormProgramOptions::CBDeleteTable_Click() {
  Trapped(Object, "CBDeleteTable_Click", {}, [&] {
    EGTPs->DeleteCurrent();
    // With the last table gone there is nothing left to delete and no table a new field could
    // belong to.
    if (TablePropertiesRS && TablePropertiesRS->RecordCount() == 0)
      for (QPushButton* button : {CBDeleteTable, CBDeleteField, CBAddField}) button->setEnabled(false);
    EGTPs->setFocus();
    EnableApply();
  });
}

void FormProgramOptions::CBAddField_Click() {
  Trapped(Object, "CBAddField_Click", {}, [&] {
    EGFPs->AddNew();
    EGFPs->setFocus();
    EnableApply();
  });
}

void FormProgramOptions::CBDeleteField_Click() {
  Trapped(Object, "CBDeleteField_Click", {}, [&] {
    EGFPs->DeleteCurrent();
    EGFPs->setFocus();
    EnableApply();
  });
}

void FormProgramOptions::EGTPs_WillAddRecord(CellMat::FieldValues& fields, int32_t numberFields) {
  Trapped(Object, "EGTPs_WillAddRecord", {Errors::Arg::Type("Variant"), Errors::Arg::Type("Variant"), Errors::Arg(numberFields)}, [&] {
    // A new table starts with the template's overall layout.
    if (DatabasePropertiesRS && DatabasePropertiesRS->RecordCount() > 0) {
      // Fields are matched by name, so their order in the record does not matter. If the
      // template's arrangement is "Rows", the new table starts with "Rows"; fields other than
      // these three keep the values they came with.
      for (int32_t k = 0; k < numberFields && k < static_cast<int32_t>(fields.Names.size()); ++k) {
        const std::string name = fields.Names[static_cast<size_t>(k)].toStdString();
        if (name == "Arrangement" || name == "Data Delimiter" || name == "Include Units")
          fields.Values[static_cast<size_t>(k)] = DatabasePropertiesRS->RecordValue(1, name);
      }
    }
    EnableApply();
  });
}

// Leaves the cancel argument alone, so the deletion is never refused here.
void FormProgramOptions::EGTPs_WillDeleteRecord(bool&) {
  Trapped(Object, "EGTPs_WillDeleteRecord", {Errors::Arg::Type("Boolean")}, [&] {
    // The table's fields go with it.
    if (FieldPropertiesRS) {
      // DeleteShown removes whatever the current filter shows, so the filter must still be on the
      // table being deleted. Events are off meanwhile, and the grid is refreshed once at the end
      // instead of following each deletion.
      FieldPropertiesRS->SetRaiseEvents(false);
      DeleteShown(*FieldPropertiesRS);
      FieldPropertiesRS->SetRaiseEvents(true);
      EGFPs->RefreshControlData();
    }
    EnableApply();
  });
}

void FormProgramOptions::EGFPs_WillAddRecord(CellMat::FieldValues& fields, int32_t numberFields) {
  Trapped(Object, "EGFPs_WillAddRecord", {Errors::Arg::Type("Variant"), Errors::Arg::Type("Variant"), Errors::Arg(numberFields)}, [&] {
    // A new field belongs to the active table.
    for (int32_t k = 0; k < numberFields && k < static_cast<int32_t>(fields.Names.size()); ++k) {
      if (fields.Names[static_cast<size_t>(k)] != "Table") continue;
      // The name comes from the filter in force. With any other value the new field would not
      // match the filter and would not show under the active table.
      fields.Values[static_cast<size_t>(k)] = VariantValue(fieldsTable_);
      break;
    }
    EnableApply();
  });
}

// Unlike the table grid's handler, this one does not look at eventsEnabled_, so it also runs while
// a template is loading.
void FormProgramOptions::EGFPs_ActiveRowChanged(int32_t rowNumber) {
  Trapped(Object, "EGFPs_ActiveRowChanged", {Errors::Arg(rowNumber)}, [&] {
    CBDeleteField->setEnabled(rowNumber >= 1);
    EnableApply();
  });
}

// Moves the field grid to the table of the new row. Ignored while the flag is down, as during
// loading or while another handler is at work.
void FormProgramOptions::EGTPs_ActiveRowChanged(int32_t rowNumber) {
  if (!eventsEnabled_ || !TablePropertiesRS || !FieldPropertiesRS) return;
  Trapped(Object, "EGTPs_ActiveRowChanged", {Errors::Arg(rowNumber)}, [&] {
    CellMat::LoweredFlag quiet(eventsEnabled_);
    // A rename noted on the row just left must not be applied to the fields of the next table.
    renaming_ = false;
    // The "New Record" row is a row but no table yet.
    const bool onTable = rowNumber >= 1 && TablePropertiesRS->AbsolutePosition() >= 1;
    // Without a table the filter takes an empty name, so the fields of the previous table do not
    // stay on show.
    FilterFieldsToTable(onTable ? TablePropertiesRS->ValueString("Table") : std::string());
    EGFPs->RefreshControlData();
    for (QPushButton* button : {CBDeleteTable, CBDeleteField, CBAddField}) button->setEnabled(onTable);
    EnableApply();
  });
}

// Runs before the change, so the record still holds the old name. The flag is only raised here and
// never lowered: once the first edit has set it, later edits of a half-typed name leave it set
// until the record is committed or the row changes.
void FormProgramOptions::TablePropertiesRS_WillChangeValue(const std::string& fieldName) {
  if (!eventsEnabled_ || !TablePropertiesRS || fieldName != "Table") return;
  // Only the table whose fields are shown takes them along; a new table row
  // (whose name was empty) takes none.
  if (TablePropertiesRS->ValueString("Table") == fieldsTable_) renaming_ = true;
}

// Runs after a record change of any reason, not only a rename, and puts the field grid back on the
// table that is now current.
void FormProgramOptions::TablePropertiesRS_RecordChangeComplete(int32_t reason) {
  if (!eventsEnabled_ || !TablePropertiesRS || !FieldPropertiesRS) return;
  Trapped(Object, "TablePropertiesRS_RecordChangeComplete", {Errors::Arg(reason)}, [&] {
    CellMat::LoweredFlag quiet(eventsEnabled_);
    const std::string table = TablePropertiesRS->ValueString("Table");
    RecordSet& fields = *FieldPropertiesRS;
    // fieldsTable_ still holds the old name here. If it is "Wells" and the record now says
    // "Bores", every field under "Wells" is moved to "Bores". The comparison is exact, so a change
    // of case alone is carried over as well.
    if (renaming_ && table != fieldsTable_) {
      fields.SetRaiseEvents(false);
      Retype(fields, "Table", fieldsTable_, table);
    }
    renaming_ = false;
    // Must follow Retype, which drops the table's filter and needs the old fieldsTable_. It also
    // turns the field table's events on again.
    FilterFieldsToTable(table);
    EGFPs->RefreshControlData();
    EnableApply();
  });
}

}  // namespace Files
