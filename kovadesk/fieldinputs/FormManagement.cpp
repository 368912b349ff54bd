/*
 * Edits a crop rotation year by year: the crop of each year, its irrigation and its nitrogen
 * inputs, on three tabs. The constructor builds the pages and connects the controls; LoadDocument
 * then fetches the tables, converts their units and binds them. The rotation's current record
 * drives the rest: moving it leads to ShowRotationYear, which filters the per-year tables to that
 * year and reshapes the timing and depth grids to the year's options. Adding, inserting or
 * deleting a year keeps years_, currentYear_ and the year numbers in step. Work that must reach
 * the records of all years goes through OverWholeTables, which lifts the filters and holds busy_,
 * and ShowRotationYear has to follow it to filter again.
 */
#include "kovadesk/fieldinputs/FormManagement.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <span>
#include <tuple>
#include <utility>

#include "cellmat/CellMatTypes.h"
#include "cellmat/EntryGrid.h"
#include "common/FileUtilities.h"
#include "common/SharedEnums.h"
#include "inkwell/EntryBox.h"
#include "inkwell/EntryList.h"
#include "kovadesk/fieldinputs/CropCurves.h"
#include "kovadesk/shell/DisplayUnits.h"
#include "kovadesk/shell/FileSelection.h"
#include "kovadesk/shell/GridFrame.h"
#include "kovadesk/shell/HintBox.h"
#include "kovadesk/shell/InterfaceGlobals.h"
#include "kovadesk/shell/NonFiniteValues.h"
#include "kovadesk/shell/ProgramState.h"
#include "kovadesk/shell/ShellTrap.h"
#include "kovadesk/shell/TypeFileList.h"
#include "kovadesk/shell/TypeFileLists.h"
#include "tabula/Database.h"
#include "tabula/EventBlockers.h"
#include "tabula/GeneralTable.h"
#include "tabula/RecordBinding.h"
#include "tabula/RecordSet.h"
#include "units/UnitConversion.h"

namespace FieldInputs {

using Shell::Q;

namespace {

// Serves as the window's object name and as the object named in the Trapped calls and in the crop
// list's names.
constexpr const char* kManagementObject = "FormManagement";

// One choice of an option list. Option is the number written to the irrigation record and kept as
// the list item's data, so the order of the entries on screen can differ from the numbers.
struct OptionItem {
  int32_t Option;
  const char* Caption;
  const char* Column;  // the value column's caption
};
// The numbers are stored in "Timing Option" and tested as literals in SetIrrigTiming,
// ShapeTimingGrid and SaveExitAllowed, so an entry can't be renumbered alone. Option 2 has an
// empty column caption because its value column is hidden: a specific date carries no timing
// value.
constexpr OptionItem kTimingOptions[] = {
    {1, "Fixed Interval", "Interval"},        {2, "Specific Dates (m/d/yr)", ""}, {3, "Root Zone Depletion", "Depletion"},
    {4, "Profile Depletion", "Depletion"},    {5, "Water Tension at Depth", "Tension"},
    {6, "Water Tension by Roots", "Tension"}, {7, "Accumulated PET", "PET"},     {8, "Accumulated AET", "AET"},
    {9, "Veg. Stress Index", "Index"},        {10, "Yield Reduction Index", "Index"}};
// Stored in "Depth Option". Option 2 is tied to timing option 2: its depths are the values of the
// timing records, and choosing it switches the timing as well.
constexpr OptionItem kDepthOptions[] = {{1, "Fixed Depth", "Depth"},         {2, "Specific Depth", "Depth"},
                                        {3, "Refill Root Zone", "FC"},       {4, "Refill Soil Profile", "FC"},
                                        {5, "% Accumulated PET", "PET"},     {6, "% Accumulated AET", "AET"}};

// Gives null for a number outside the list, such as 0 from an empty field or the -2 that
// ShowRotationYear sets. Callers then leave the stored units alone or show an empty column
// caption.
template <size_t N>
const OptionItem* Find(const OptionItem (&items)[N], int32_t option) {
  // A linear search is enough for lists of ten and six entries; the pointer stays valid because
  // both arrays are static.
  for (const OptionItem& item : items)
    if (item.Option == option) return &item;
  return nullptr;
}

// Reads a number field as a whole number, rounded to the nearest: 2.6 gives 3. Null gives 0, which
// is neither a rotation year nor an option number, so callers can treat it as "none".
int32_t WholeValue(RecordSet& table, const char* field) {
  return table.ValueIsNull(field) ? 0 : static_cast<int32_t>(std::lround(table.ValueNumber(field)));
}

// The widest value of a number column the editor shows, and of a day of the year.
const QString kWidestNumber = QStringLiteral("000.00");
// Day columns show no year, while specific dates do. ShapeTimingGrid switches the date column
// between these two widths.
const QString kWidestDay = QStringLiteral("Mmm 00");
const QString kWidestDate = QStringLiteral("Mmm 00, 0000");

// The columns, each as wide as what it shows at the font in use. A day of the
// year from which a value holds:
Shell::GridColumn DayColumn(const char* caption) {
  // The internal format carries a year that the display format leaves out, so a cell holds a full
  // date even though only its month and day are seen. The limits keep that date within the range
  // of the curve days.
  return {.Field = "Date",
          .Caption = caption,
          .Type = InkWell::DateTimeAndButton,
          .Format = "mmm dd",
          .InternalFormat = "mmm dd, yyyy",
          .Min = FirstCurveDay(),
          .Max = LastCurveDay(),
          .Fit = Shell::FitTo(kWidestDay)};
}
// A value of 0 or more:
Shell::GridColumn ValueColumn(const char* field, const char* caption, const char* units = nullptr,
                              const char* format = nullptr) {
  // There is a lower limit of 0 and no upper one. Units and format may be left null here: the
  // timing and depth grids get theirs from ShapeTimingGrid and ShapeDepthGrid once an option is
  // known.
  return {.Field = field,
          .Caption = caption,
          .Type = InkWell::FloatingPoint,
          .Format = format,
          .Units = units,
          .Min = 0,
          .Fit = Shell::FitTo(kWidestNumber)};
}
// The rotation's years.
const Shell::GridColumn kYearColumn{
    .Field = kYear, .Caption = "Rotation Year", .Type = InkWell::WholeNumberLabel, .Min = 0, .Fit = Shell::FitTo("00")};

// Makes an entry box inside a holder that sizes it to its widest text. Layouts and visibility must
// work on the holder, so callers use box->parentWidget() and not the box.
InkWell::EntryBox* MakeBox(QWidget* parent, const char* name, const char* field, int32_t type, const char* format,
                           const char* widest) {
  auto* holder = new Shell::HintBox(parent);
  auto* box = new InkWell::EntryBox(holder);
  // The size function keeps the pointer `widest`, not a copy of the text, so callers must pass a
  // string that outlives the box, such as a literal.
  holder->Hold(box, [box, widest] { return QSize(box->WidthToShow(widest), box->LeastHeight()); });
  box->setObjectName(name);
  box->InitProperties();
  box->SetEntryType(type);
  box->SetDisplayFormat(format);
  box->SetFieldName(field);
  box->SetMin(true);
  box->SetMinValue(0);
  // Dates replace the minimum of 0 set just above with the first curve day and add an upper limit,
  // so this block has to come after the general minimum.
  if (type == InkWell::DateTimeAndButton) {
    box->SetInternalFormat("mmm dd, yyyy");
    box->SetMinValue(FirstCurveDay());
    box->SetMax(true);
    box->SetMaxValue(LastCurveDay());
  }
  return box;
}

// The list of rotation years beside a tab's per-year values: a click on a year shows it.
CellMat::EntryGrid* MakeYearGrid(QWidget* parent, const char* name) {
  // Rows can't be added by typing past the end, since a new year must also raise the count years_.
  // Both pages' grids are later bound to the same rotation records as the crop tab's grid.
  return Shell::BuildGrid(parent, {.Name = name, .Columns = {kYearColumn}, .Rows = 6, .AutoAddNew = false});
}

QPushButton* MakeButton(QWidget* parent, const char* name, const char* text) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(name);
  return b;
}

}  // namespace

// The pages are built before anything is connected, because the connections use the grids, lists
// and boxes the builders store in the members. No data is bound here; that waits for LoadDocument.
FormManagement::FormManagement(QWidget* parent)
    : EditorFrame({.TypeWord = "Management",
                   .CaptionPrefix = "Management: ",
                   .Noun = "management",
                   .HelpTopic = "::/Management.htm"},
                  parent) {
  setObjectName(kManagementObject);
  auto* column = new QVBoxLayout(Content());
  column->setContentsMargins(0, 0, 0, 0);
  tabs_ = new QTabWidget(Content());
  tabs_->setObjectName("TCManagement");
  column->addWidget(tabs_, 1);

  // The order of the tabs matters: LoadDocument shows or hides the nitrogen page by its index, 2.
  tabs_->addTab(BuildCrop(), "Crop");
  tabs_->addTab(BuildIrrigation(), "Irrigation");
  tabs_->addTab(BuildNitrogen(), "Nitrogen");

  SetLeastClientArea(9420, 5145);

  // New per-year rows belong to the year shown.
  for (CellMat::EntryGrid* grid : {timing_, depth_, chemistry_, applied_}) {
    // currentYear_ is read when the row is added, not when the handler is connected: with year 3
    // shown, the row gets year 3. Without the year the row would not match the filter set by
    // FilterToYear and would drop out of the grid.
    connect(grid, &CellMat::EntryGrid::WillAddRecord, this, [this](CellMat::FieldValues& fields, int32_t) {
      fields.Names.push_back(kYear);
      fields.Values.push_back(VariantValue(currentYear_));
    });
  }
  // A year added or deleted through either rotation grid (its menu) is a year
  // added or deleted as the window's buttons do it: the count follows, the new
  // year is the last one, and a deleted year takes its records in every
  // per-year table along and renumbers the later years.
  for (CellMat::EntryGrid* grid : RotationGrids()) {
    connect(grid, &CellMat::EntryGrid::WillAddRecord, this, [this](CellMat::FieldValues& fields, int32_t) {
      Shell::Trapped(kManagementObject, "EGRotationYear_WillAddRecord", {}, [&] {
        const VariantValue year(years_ + 1);
        // The grid may already supply the year, as it is one of its own columns. The value is then
        // overwritten in place, so that the field isn't named twice in the new record.
        const auto at = std::find(fields.Names.begin(), fields.Names.end(), QString(kYear));
        if (at == fields.Names.end()) {
          fields.Names.push_back(kYear);
          fields.Values.push_back(year);
        } else {
          fields.Values[static_cast<size_t>(at - fields.Names.begin())] = year;
        }
        // The count rises after the year was worked out from it: with 4 years the row gets 5 and
        // years_ becomes 5. The binding made in LoadDocument shows the new year once the record is
        // in.
        ++years_;
        MarkChanged();
      });
    });
    connect(grid, &CellMat::EntryGrid::WillDeleteRecord, this, [this](bool& cancel) {
      Shell::Trapped(kManagementObject, "EGRotationYear_WillDeleteRecord", {}, [&] {
        if (currentYear_ < 1) return;
        // The grid's own deletion is cancelled because DeleteRotationYear removes the record
        // itself. If both ran, a second year would lose its rotation record.
        cancel = true;
        DeleteRotationYear();
      });
    });
  }
  connect(rotation_, &CellMat::EntryGrid::ButtonClicked, this,
          [this](int32_t column, int32_t, bool& setValue, VariantValue& value) {
            Shell::Trapped(kManagementObject, "EGRotation_ButtonClick", {}, [&] {
              // Column 2 is the crop file. A cancelled selection comes back empty and leaves the
              // cell as it was; a chosen path is turned into its stored form before it goes into
              // the cell, the reverse of the DocumentPath call that opens the selector.
              if (column != 2) return;
              const std::string current = value.IsNull() ? std::string() : value.ToText();
              const std::string chosen =
                  Shell::FileSelection("Crop", Shell::FOESelect, current.empty() ? current : Shell::DocumentPath(current));
              if (chosen.empty()) return;
              value = VariantValue(Shell::StoredPath(chosen));
              setValue = true;
              MarkChanged();
            });
          });
  // Qt emits activated only for a choice by the user, so filling the list in ShowRotationYear does
  // not write the method back to the record.
  connect(method_, &QComboBox::activated, this, [this] {
    if (RecordSet* irrigation = ShownIrrigation()) {
      irrigation->SetValueString(method_->currentText().toStdString(), "Irrigation Method");
      irrigation->UpdateRecord();
    }
    MarkChanged();
  });
  // The item's data is passed on, not its row: the first row, index 0, stands for option 1.
  connect(timingList_, &QComboBox::activated, this, [this](int index) {
    Shell::Trapped(kManagementObject, "CBIrrigTiming_Click", {}, [&] { SetIrrigTiming(timingList_->itemData(index).toInt()); });
  });
  connect(depthList_, &QComboBox::activated, this, [this](int index) {
    Shell::Trapped(kManagementObject, "CBIrrigDepth_Click", {}, [&] { SetIrrigDepth(depthList_->itemData(index).toInt()); });
  });

  // These boxes also change when another year is shown. ShowRotationYear blocks the signals of the
  // irrigation boxes while it refills them; for the rotation boxes, the changed state is restored
  // after the record's move.
  for (InkWell::EntryBox* box : irrigationBoxes_)
    connect(box, &InkWell::EntryBox::TextChanged, this, [this] { MarkChanged(); });
  for (InkWell::EntryBox* box : rotationBoxes_)
    connect(box, &InkWell::EntryBox::TextChanged, this, [this] { MarkChanged(); });

  // A crop list refresh holds the window's guard: the rotation's moves meanwhile are not the user's.
  crops_ = std::make_unique<Shell::TypeFileList>(
      "Crop", Shell::TypeFileList::Names{kManagementObject, "UpdateCropFileInfo", "The selected crop file:"}, &busy_);
}

const std::shared_ptr<InkWell::EntryList>& FormManagement::CropList() const { return crops_->List(); }

// Crop: the rotation, and the buttons that add, insert and delete its years.
QWidget* FormManagement::BuildCrop() {
  auto* cropPage = new QWidget;
  auto* cropColumn = new QVBoxLayout(cropPage);
  // The years are added, inserted and deleted by the buttons below (the window's own).
  const Shell::GridFrame rotation = BuildGridFrame(cropPage, {.Name = "EGRotation",
                                                              .Columns = {kYearColumn,
                                                                          {.Field = "Crop File",
                                                                           .Caption = "Crop",
                                                                           .Type = InkWell::ListAndButton,
                                                                           .AllowNull = true,
                                                                           .Alignment = AlignLeft,
                                                                           .ButtonCaption = "Select File",
                                                                           .Width = 6000}},
                                                              .Rows = 6,
                                                              .AutoAddNew = false,
                                                              .RowCommands = Shell::GridRows::Own});
  // The members are set from the returned frame, and the layout takes the frame's box, which holds
  // the grid.
  rotation_ = rotation.Grid;
  cropColumn->addWidget(rotation.Box, 1);
  auto* rotationButtons = new QHBoxLayout;
  rotationButtons->addStretch(1);
  QPushButton* addYear = MakeButton(cropPage, "CBAddRotation", "Add");
  QPushButton* insertYear = MakeButton(cropPage, "CBInsertRotation", "Insert");
  QPushButton* deleteYear = MakeButton(cropPage, "CBDeleteRotation", "Delete");
  for (QPushButton* b : {addYear, insertYear, deleteYear}) rotationButtons->addWidget(b);
  rotationButtons->addStretch(1);
  cropColumn->addLayout(rotationButtons);
  connect(addYear, &QPushButton::clicked, this, [this] {
    Shell::Trapped(kManagementObject, "CBAddRotation_Click", {}, [&] { AddRotationYear(); });
  });
  connect(insertYear, &QPushButton::clicked, this, [this] {
    Shell::Trapped(kManagementObject, "CBInsertRotation_Click", {}, [&] { InsertRotationYear(); });
  });
  connect(deleteYear, &QPushButton::clicked, this, [this] {
    Shell::Trapped(kManagementObject, "CBDeleteRotation_Click", {}, [&] { DeleteRotationYear(); });
  });
  return cropPage;
}

// Irrigation: the year, the method, timing, depth and the water's chemistry.
QWidget* FormManagement::BuildIrrigation() {
  // Lays out the year list on the left and the shown year's values on the right. The boxes made
  // here get their record source only when a year is shown, as the irrigation table is filtered
  // anew for each year.
  auto* irrigationPage = new QWidget;
  auto* irrigationRow = new QHBoxLayout(irrigationPage);
  years_grid_ = MakeYearGrid(irrigationPage, "EGRotationYear");
  irrigationRow->addWidget(years_grid_->parentWidget());
  auto* right = new QVBoxLayout;
  auto* methodRow = new QHBoxLayout;
  method_ = new QComboBox(irrigationPage);
  method_->setObjectName("CBIrrigMethod");
  method_->addItems({"None", "Sprinkler", "Drip", "Furrow", "Flood"});
  methodRow->addWidget(new QLabel("Irrigation Method", irrigationPage));
  methodRow->addWidget(method_);
  methodRow->addStretch(1);
  right->addLayout(methodRow);
  auto* values = new QGridLayout;
  // Unit labels are made empty when their unit depends on the unit system; RefreshUnitLabels fills
  // them. Only "days" is fixed.
  auto unitLabel = [irrigationPage](const char* text) { return new QLabel(text, irrigationPage); };
  struct Entry {
    const char *Label, *Name, *Field;
    int32_t Type;
    const char *Format, *Widest;
  };
  const Entry entries[] = {
      {"Start Date:", "EBStartDate", "Start Date", InkWell::DateTimeAndButton, "mmm dd", "Mmm 00"},
      {"End Date:", "EBEndDate", "End Date", InkWell::DateTimeAndButton, "mmm dd", "Mmm 00"},
      {"Min Interval:", "EBMinInterval", "Minimum Interval", InkWell::WholeNumber, "0", "0000"},
      {"Max Annual Depth:", "EBMaxDepth", "Maximum Depth", InkWell::WholeNumber, "0", "00000"},
      {"Max Annual Nitrate-N:", "EBMaxAnnualNitrate", "Maximum Nitrate", InkWell::WholeNumber, "0", "00000"}};
  int at = 0;
  for (const Entry& e : entries) {
    InkWell::EntryBox* box = MakeBox(irrigationPage, e.Name, e.Field, e.Type, e.Format, e.Widest);
    irrigationBoxes_.push_back(box);
    // The entries fill columns of three rows, and each takes three grid columns for label, box and
    // unit. The fifth entry, at = 4, lands in row 1 and grid column 3. Two such groups use columns
    // 0 to 5, which is why column 6 takes the stretch below.
    const int row = at % 3, col = (at / 3) * 3;
    auto* label = new QLabel(e.Label, irrigationPage);
    values->addWidget(label, row, col);
    values->addWidget(box->parentWidget(), row, col + 1);
    if (std::string(e.Field) == "Minimum Interval") {
      box->SetMax(true);
      box->SetMaxValue(365);
      values->addWidget(unitLabel("days"), row, col + 2);
    } else if (std::string(e.Field) == "Maximum Depth") {
      maxDepth_ = box;
      depthUnits_.push_back(unitLabel(""));
      values->addWidget(depthUnits_.back(), row, col + 2);
    } else if (std::string(e.Field) == "Maximum Nitrate") {
      massUnits_.push_back(unitLabel(""));
      values->addWidget(massUnits_.back(), row, col + 2);
      massUnits_.back()->setObjectName("DCMaxAnnualNitrateUnits");
      box->parentWidget()->setObjectName("NitrateBox");
      label->setObjectName("LMaxAnnualNitrate");
      // The label, the holder and the unit are kept together so that LoadDocument can hide the
      // whole row when nutrients are off.
      maxNitrateRow_ = {label, box->parentWidget(), massUnits_.back()};
    }
    ++at;
  }
  values->setColumnStretch(6, 1);
  right->addLayout(values);
  right->addLayout(BuildIrrigationFrames(irrigationPage), 1);
  irrigationRow->addLayout(right, 1);
  return irrigationPage;
}

// The irrigation timing, depth and water chemistry frames side by side.
QHBoxLayout* FormManagement::BuildIrrigationFrames(QWidget* page) {
  auto* frames = new QHBoxLayout;
  // A frame of the page named after `name` ("IrrigTiming": the frame
  // "FIrrigTiming", its grid "EGIrrigTiming", the grid's buttons
  // "CBAddIrrigTiming" and "CBDeleteIrrigTiming"): its option list when it has
  // one, the grid of the year's rows and its buttons.
  const auto frame = [&](const std::string& name, const QString& title, std::span<const OptionItem> items,
                         const std::vector<Shell::GridColumn>& columns) {
    auto* box = new QGroupBox(title, page);
    box->setObjectName(Q("F" + name));
    auto* layout = new QVBoxLayout(box);
    QComboBox* list = nullptr;
    if (!items.empty()) {
      list = new QComboBox(box);
      for (const OptionItem& item : items) list->addItem(item.Caption, item.Option);
      // A combo box selects its first item as soon as one is added. Clearing it keeps the list
      // from showing an option before a year's record has been read.
      list->setCurrentIndex(-1);
      layout->addWidget(list);
    }
    const Shell::GridFrame grid = BuildGridFrame(
        box, {.Name = ("EG" + name).c_str(), .Columns = columns, .Rows = 5, .ButtonNames = name.c_str(), .FocusAfterDelete = true});
    layout->addWidget(grid.Box, 1);
    layout->addLayout(grid.Buttons);
    frames->addWidget(box);
    return std::pair{list, grid};
  };
  const std::vector<Shell::GridColumn> dayValue = {DayColumn("Date From"), ValueColumn("Value", "Value")};
  Shell::GridFrame grid;
  // The variable `grid` is reused for the depth frame, so the timing grid and its Add button are
  // taken out of it first.
  std::tie(timingList_, grid) = frame("IrrigTiming", "Timing", kTimingOptions, dayValue);
  timing_ = grid.Grid;
  addTiming_ = grid.Add;
  {
    // Two steps up from the grid: first its holder, then the group box, whose layout receives the
    // extra row.
    auto* timingFrame = timing_->parentWidget()->parentWidget();
    auto* extraRow = new QHBoxLayout;
    extraLabel_ = new QLabel("Extra Information", timingFrame);
    extraLabel_->setObjectName("LIrrigTimingExtra");
    extra_ = MakeBox(timingFrame, "EBIrrigTimingExtra", "Days in Moving Average", InkWell::WholeNumber, "0", "0000");
    extra_->SetMinValue(1);
    extra_->SetMax(true);
    extra_->SetMaxValue(366);
    extraRow->addWidget(extraLabel_);
    extraRow->addWidget(extra_->parentWidget());
    extraRow->addStretch(1);
    // Index 2 puts the row between the grid and its buttons: the option list is item 0, the grid's
    // box item 1, and the buttons move from 2 to 3.
    static_cast<QVBoxLayout*>(timingFrame->layout())->insertLayout(2, extraRow);
    // Joining the irrigation boxes gives this box the same change marking and record source as the
    // others. Its field and limits change with the timing option in ShapeTimingGrid.
    irrigationBoxes_.push_back(extra_);
  }
  std::tie(depthList_, grid) = frame("IrrigDepth", "Depth", kDepthOptions, dayValue);
  depth_ = grid.Grid;
  addDepth_ = grid.Add;
  // Without options the frame has no list, so only the grid of the returned pair is used.
  chemistry_ = frame("IrrigChem", "Irrigation Water Chemistry", {},
                     {DayColumn("Date From"), ValueColumn("Salinity", "Salinity", "dS/m", "0.00"),
                      ValueColumn("Nitrate", "Nitrate-N", "ppm"), ValueColumn("Tracer", "Tracer", "ppm")})
                   .second.Grid;
  return frames;
}

// Nitrogen: the rotation years, and the nitrogen totals and the chemicals
// applied of the year shown.
QWidget* FormManagement::BuildNitrogen() {
  // The two totals are fields of the rotation record and follow its moves, unlike the irrigation
  // boxes, which are bound again for each year. The applied chemicals are a per-year table.
  auto* nitrogenPage = new QWidget;
  auto* nitrogenRow = new QHBoxLayout(nitrogenPage);
  nitrogenYears_ = MakeYearGrid(nitrogenPage, "EGRotationYearNitrogen");
  nitrogenRow->addWidget(nitrogenYears_->parentWidget());
  auto* nitrogenColumn = new QVBoxLayout;
  nitrogenRow->addLayout(nitrogenColumn, 1);
  auto* totals = new QGridLayout;
  int totalRow = 0;
  for (auto [label, name, field] : {std::tuple{"Total Residue Nitrogen:", "EBTotalResidueNitrogen", "Total Residue Nitrogen"},
                                    std::tuple{"Annual Crop Uptake:", "EBTotalCropNitrogenUptake",
                                               "Total Crop Nitrogen Uptake"}}) {
    InkWell::EntryBox* box = MakeBox(nitrogenPage, name, field, InkWell::FloatingPoint, "0.0", "000000.0");
    rotationBoxes_.push_back(box);
    auto* caption = new QLabel(label, nitrogenPage);
    // Replaces the "EB" prefix with "L": "EBTotalResidueNitrogen" gives the caption
    // "LTotalResidueNitrogen".
    caption->setObjectName(QString("L") + QString(name).mid(2));
    totals->addWidget(caption, totalRow, 0);
    totals->addWidget(box->parentWidget(), totalRow, 1);
    massUnits_.push_back(new QLabel(nitrogenPage));
    totals->addWidget(massUnits_.back(), totalRow, 2);
    ++totalRow;
  }
  totals->setColumnStretch(3, 1);
  nitrogenColumn->addLayout(totals);
  auto* appliedFrame = new QGroupBox("Applied Chemicals", nitrogenPage);
  appliedFrame->setObjectName("FAppliedChemicals");
  auto* appliedColumn = new QVBoxLayout(appliedFrame);
  auto* note = new QLabel("Note: These values do not include application losses", appliedFrame);
  note->setObjectName("LApplicationNote");
  appliedColumn->addWidget(note);
  const Shell::GridFrame applied = BuildGridFrame(
      appliedFrame, {.Name = "EGAppChem",
                     .Columns = {DayColumn("Date"), ValueColumn("Nitrate", "Nitrate-N"), ValueColumn("Ammonia", "Ammonia-N"),
                                 ValueColumn("Urea", "Urea-N"), ValueColumn("Tracer", "Tracer")},
                     .Rows = 5,
                     .ButtonNames = "AppChem"});
  applied_ = applied.Grid;
  appliedColumn->addWidget(applied.Box, 1);
  appliedColumn->addLayout(applied.Buttons);
  nitrogenColumn->addWidget(appliedFrame, 1);
  return nitrogenPage;
}

// The three grids share one record set, so a year chosen on one tab is current on the others, and
// changes to the set refresh them together.
std::array<CellMat::EntryGrid*, 3> FormManagement::RotationGrids() const {
  return {rotation_, years_grid_, nitrogenYears_};
}

// The handlers of both bindings use this window's members, so the bindings go first, before the
// members they reach are destroyed.
FormManagement::~FormManagement() {
  rotationBinding_.reset();
  rotationWatch_.reset();
}

// Tells the program's present setting. unitsSi_ tells what the tables hold; the two differ between
// a switch and the end of UpdateUnitSystem.
bool FormManagement::Si() const { return Shell::Globals().UnitSystem == Shell::SI; }

// Gives the irrigation record of the shown year, moving to it when the set stands on none. Relies
// on the filter of FilterToYear; before loading, or with no years, it gives null, which callers
// must test.
RecordSet* FormManagement::ShownIrrigation() const {
  RecordSet* irrigation = tables_.Irrigation.get();
  if (!irrigation || irrigation->RecordCount() < 1) return nullptr;
  if (irrigation->AbsolutePosition() < 1) irrigation->MoveFirst();
  return irrigation;
}

void FormManagement::LoadDocument(Database& data) {
  const Shell::NonFiniteAction action(Document());
  tables_ = ManagementTables::From(data);
  GeneralTable::DropLeadingRecord(*tables_.General);
  tables_.General->SetFieldUnits("", "Description");
  if (tables_.General->RecordCount() > 0) {
    tables_.General->MoveFirst();
    SetDescription(Q(tables_.General->ValueString("Description")));
  } else {
    tables_.General->AddRecord();
  }
  std::shared_ptr<UnitConversion> units = Shell::ProgramUnits();
  // Fixed units, whatever the file holds.
  tables_.Irrigation->AddField("Minimum Interval", DTDouble);
  Shell::ConvertShownColumn(*units, *tables_.Irrigation, "Minimum Interval", "days");
  tables_.Chemistry->AddField("Salinity", DTDouble);
  Shell::ConvertShownColumn(*units, *tables_.Chemistry, "Salinity", "dS/m");
  years_ = PrepareRotationYears(tables_);
  // Remembered so that a later unit switch can tell whether the tables still need converting.
  unitsSi_ = Si();
  ConvertManagementUnits(tables_, unitsSi_, *units);
  // A value the conversions carried past a number is shown empty, not formatted.
  Shell::NonFiniteAction::Empty(data);

  // A year chosen is no change of the document, though the controls bound to
  // the rotation show another record: the state before the move is taken ahead
  // of every control's handling of it, and given back once the year is shown.
  RecordBinding::Handlers watch;
  // Attached before the grids and boxes are bound, so it sees the state before they react. Moves
  // made under the guard belong to whole-table work and leave the remembered state alone.
  watch.WillMove = [this](int32_t) {
    if (!busy_.Busy()) changedBeforeMove_ = Changed();
  };
  rotationWatch_ = std::make_unique<RecordBinding>(watch);
  rotationWatch_->Attach(tables_.Rotation);
  for (CellMat::EntryGrid* grid : RotationGrids()) grid->SetRecordSource(tables_.Rotation);
  for (InkWell::EntryBox* box : rotationBoxes_) box->SetRecordSource(tables_.Rotation);
  chemistry_->SetRecordSource(tables_.Chemistry);
  applied_->SetRecordSource(tables_.Applied);
  const std::string mass = Shell::UnitOf(Shell::UnitKind::MassPerArea, unitsSi_ ? Shell::SI : Shell::English);
  // Columns 2 to 5 are the four chemicals; column 1 is the date. The widths are fitted again
  // because the unit in the heading has changed.
  for (int32_t c = 2; c <= 5; ++c) {
    applied_->SetColumnUnits(c, Q(mass));
    Shell::FitGridColumn(*applied_, c, kWidestNumber);
  }
  // A year already shown is skipped, which also stops the handlers from calling each other in
  // circles: ShowRotationYear sets currentYear_ before it touches any table.
  const auto showCurrentYear = [this] {
    if (busy_.Busy() || !tables_.Rotation || tables_.Rotation->AbsolutePosition() < 1) return;
    const int32_t year = WholeValue(*tables_.Rotation, kYear);
    if (year != currentYear_) ShowRotationYear(year);
  };
  RecordBinding::Handlers on;
  on.MoveComplete = [this, showCurrentYear](int32_t) {
    showCurrentYear();
    // The remembered state is used once and reset to true. In an unchanged document WillMove
    // stores false, the controls may mark a change during the move, and this line takes it back. A
    // move completed without a stored state finds true and clears nothing.
    if (!std::exchange(changedBeforeMove_, true)) Document().SetChanged(false);
  };
  // A year a grid added is current: it is shown (with its irrigation record).
  on.RecordsetChangeComplete = [showCurrentYear](int32_t) { showCurrentYear(); };
  // Attached after the controls, so the year is shown and the changed state restored once they
  // have handled the move.
  rotationBinding_ = std::make_unique<RecordBinding>(on);
  rotationBinding_->Attach(tables_.Rotation);
  crops_->Fill();
  rotation_->SetColumnListItems(2, crops_->List());
  ShowSelectFileButton();
  // The nitrogen inputs show only when the nutrients are on; the file keeps them either way.
  tabs_->setTabVisible(2, Shell::Globals().NutrientsEnabled);
  for (QWidget* w : maxNitrateRow_) w->setVisible(Shell::Globals().NutrientsEnabled);
  // The move alone may raise no event, or find the year already shown, so year 1 is shown
  // explicitly to fill the controls.
  tables_.Rotation->MoveFirst();
  ShowRotationYear(1);
}

// Narrows each per-year table to currentYear_. The tables are kept quiet meanwhile, so
// ShowRotationYear has to refresh the controls afterwards.
void FormManagement::FilterToYear() {
  for (RecordSet* table : tables_.PerYear()) {
    const RecordSetEventBlocker quiet(*table);
    table->AddFilter(kYear, CompareEnum::Equal, VariantValue(currentYear_), true);
  }
  // The irrigation controls need a record to write to, so a year without one gets one with the
  // method "None". The count is taken after filtering and so covers this year only. Year 0, shown
  // when the rotation is empty, gets no record.
  if (currentYear_ >= 1 && tables_.Irrigation->RecordCount() < 1)
    tables_.Irrigation->AddRecord(std::vector<VariantValue>{kYear, "Irrigation Method"},
                                  std::vector<VariantValue>{VariantValue(currentYear_), VariantValue("None")});
}

// Makes a year the shown one. The filters come first, as the record read and the grids refreshed
// below must already be limited to that year.
void FormManagement::ShowRotationYear(int32_t year) {
  currentYear_ = year;
  FilterToYear();
  // -2 is no option number, so the setters below don't return early, even when the new year has
  // the same options as the last or a stored 0. Both grids are thereby shaped and bound anew.
  timingOption_ = depthOption_ = -2;
  if (RecordSet* irrigation = ShownIrrigation()) {
    QSignalBlocker block(method_);
    const QString stored = Q(irrigation->ValueString("Irrigation Method"));
    const int found = method_->findText(stored, Qt::MatchFixedString);
    // The match ignores case. A text not in the list is shown as "None", but the record keeps it
    // until the user picks a method.
    method_->setCurrentIndex(found < 0 ? 0 : found);
    const int32_t timing = WholeValue(*irrigation, "Timing Option");
    const int32_t depth = WholeValue(*irrigation, "Depth Option");
    // The setters mark the document as changed, so the state is noted first and cleared afterwards
    // only if there was no change before. Timing goes before depth because depth option 2 forces
    // the timing to option 2 and must have the last word.
    const bool changed = Changed();
    SetIrrigTiming(timing);
    SetIrrigDepth(depth);
    // Showing a year is no change of the document.
    if (!changed) Document().SetChanged(false);
  }
  for (CellMat::EntryGrid* grid : {timing_, chemistry_, applied_}) grid->RefreshControlData();
  depth_->RefreshControlData();
  for (InkWell::EntryBox* box : irrigationBoxes_) {
    QSignalBlocker block(box);
    box->SetRecordSource(tables_.Irrigation);
    box->RefreshControlData();
  }
  RefreshUnitLabels();
}

void FormManagement::RefreshUnitLabels() {
  for (QLabel* label : depthUnits_) label->setText(Q(Shell::UnitOf(Shell::UnitKind::Depth)));
  for (QLabel* label : massUnits_) label->setText(Q(Shell::UnitOf(Shell::UnitKind::MassPerArea)));
}

// Only timing option 5 uses the soil layer, so other options pass. An empty box, 1 or 21 is
// refused; 2 and 20 are accepted. The limits match those ShapeTimingGrid gives the box.
bool FormManagement::SaveExitAllowed() {
  if (timingOption_ != 5) return true;
  const bool fits = !extra_->ValueNull() && extra_->ValueNumber() >= 2 && extra_->ValueNumber() <= 20;
  if (!fits)
    Shell::Inform("Value out of Range",
                  "The value for Irrigation Timing Soil Layer must be between 2 and 20.\nEnter an appropriate value.");
  return fits;
}

// Writes the option to the record, marks the change, selects it in the list and reshapes the grid.
// An option not in the list, such as 0, is still written, but the units stay as stored and the
// list shows no choice.
void FormManagement::SetIrrigTiming(int32_t option) {
  if (option == timingOption_) return;
  timingOption_ = option;
  if (RecordSet* irrigation = ShownIrrigation()) {
    irrigation->SetValue(VariantValue(option), "Timing Option");
    if (option == 2) irrigation->SetValueString("", "Timing Units");
    else if (Find(kTimingOptions, option)) irrigation->SetValueString(TimingUnit(option, Si()), "Timing Units");
    irrigation->UpdateRecord();
  }
  MarkChanged();
  {
    // Blocked so that selecting the item in code raises no signals; findData gives -1 for an
    // unknown option, which clears the list.
    QSignalBlocker block(timingList_);
    timingList_->setCurrentIndex(timingList_->findData(option));
  }
  ShapeTimingGrid();
}

void FormManagement::SetIrrigDepth(int32_t option) {
  if (option == depthOption_) return;
  depthOption_ = option;
  // Specific depths belong to specific dates, one depth per date, so the timing must be by dates
  // too. Leaving depth option 2 later does not bring the earlier timing option back.
  if (option == 2) SetIrrigTiming(2);
  if (RecordSet* irrigation = ShownIrrigation()) {
    irrigation->SetValue(VariantValue(option), "Depth Option");
    if (Find(kDepthOptions, option)) irrigation->SetValueString(DepthUnit(option, Si()), "Depth Units");
    irrigation->UpdateRecord();
  }
  MarkChanged();
  {
    QSignalBlocker block(depthList_);
    depthList_->setCurrentIndex(depthList_->findData(option));
  }
  // While depths are specific the timing list is locked, so that the two options can't be set
  // apart.
  timingList_->setEnabled(option != 2);
  ShapeDepthGrid();
}

// The grid is detached from its records and not redrawn while its columns change, so no row is
// shown with half-changed columns. The source is bound again at the end.
void FormManagement::ShapeTimingGrid() {
  timing_->SetAllowRedraw(false);
  timing_->SetRecordSource(nullptr);
  const bool specific = timingOption_ == 2;
  timing_->SetColumnCaption(1, specific ? "Date" : "Date From");
  timing_->SetColumnDisplayFormat(1, specific ? "mmm dd, yyyy" : "mmm dd");
  timing_->SetColumnInternalFormat(1, "mmm dd, yyyy");
  // Specific dates may lie in any year, so the day-of-year limits are switched off for them. Only
  // the switches change; the limits set when the column was built remain.
  timing_->SetColumnMin(1, !specific);
  timing_->SetColumnMax(1, !specific);
  Shell::FitGridColumn(*timing_, 1, specific ? kWidestDate : kWidestDay);
  timing_->SetColumnVisible(2, !specific);
  const OptionItem* item = Find(kTimingOptions, timingOption_);
  timing_->SetColumnCaption(2, item ? item->Column : "");
  timing_->SetColumnUnits(2, Q(TimingUnit(timingOption_, Si())));
  const bool si = Si();
  const char* format = "0";
  // Decimals follow the unit: tension has one in SI and none otherwise, accumulated PET and AET
  // the other way round, so 30.26 for option 5 shows as 30.3 in SI. The indexes have three
  // decimals in both systems, and the other options none.
  if (timingOption_ == 5 || timingOption_ == 6) format = si ? "0.0" : "0";
  if (timingOption_ == 7 || timingOption_ == 8) format = si ? "0" : "0.0";
  if (timingOption_ == 9 || timingOption_ == 10) format = "0.000";
  timing_->SetColumnDisplayFormat(2, format);
  Shell::FitGridColumn(*timing_, 2, kWidestNumber);
  timing_->SetRecordSource(tables_.TimingValues);
  timing_->SetAllowRedraw(true);
  // The extra value: the soil layer of option 5, the days in the average of options 9 and 10.
  const bool layer = timingOption_ == 5, days = timingOption_ == 9 || timingOption_ == 10;
  extraLabel_->setVisible(layer || days);
  extra_->parentWidget()->setVisible(layer || days);
  // One box serves two fields. Field and limits are switched before the refresh, so that the box
  // reads the right field: a layer from 2 to 20, or from 1 to 366 days.
  if (layer || days) {
    extraLabel_->setText(layer ? "Soil Layer" : "Days in Average");
    extra_->SetFieldName(layer ? "Soil Layer" : "Days in Moving Average");
    extra_->SetMinValue(layer ? 2 : 1);
    extra_->SetMaxValue(layer ? 20 : 366);
    extra_->RefreshControlData();
  }
  addTiming_->setEnabled(true);
}

// Shapes the depth grid to the chosen option. For specific depths the date column is hidden and
// rows can't be added, since the rows are the timing grid's records and new dates are entered
// there.
void FormManagement::ShapeDepthGrid() {
  depth_->SetAllowRedraw(false);
  depth_->SetRecordSource(nullptr);
  const bool specific = depthOption_ == 2;
  const OptionItem* item = Find(kDepthOptions, depthOption_);
  depth_->SetColumnVisible(1, !specific);
  depth_->SetColumnCaption(2, item ? item->Column : "");
  depth_->SetColumnUnits(2, item ? Q(DepthUnit(depthOption_, Si())) : QString());
  Shell::FitGridColumn(*depth_, 2, kWidestNumber);
  // Fixed and specific depths have one decimal outside SI; the other options, and all depths in
  // SI, show whole numbers.
  depth_->SetColumnDisplayFormat(2, (depthOption_ == 1 || specific) && !Si() ? "0.0" : "0");
  depth_->SetAutoAddNew(!specific);
  addDepth_->setEnabled(!specific);
  // Specific depths are the timing records' values (one per specific date).
  depth_->SetRecordSource(specific ? tables_.TimingValues : tables_.DepthValues);
  depth_->SetAllowRedraw(true);
}

// Runs work that must see every year's records, not just the shown year's. The filters stay off
// afterwards, so the caller must end with ShowRotationYear.
template <class Work>
void FormManagement::OverWholeTables(Work work) {
  {
    const ReentryGuard::Entry pass(busy_);
    for (RecordSet* table : tables_.PerYear()) {
      const RecordSetEventBlocker quiet(*table);
      table->RemoveFilter();
    }
    work();
  }
  // The refresh waits until the guard's block has ended, so the grids read the tables after the
  // work is done.
  for (CellMat::EntryGrid* grid : RotationGrids()) grid->RefreshControlData();
}

// The new year goes at the end, so no other year is renumbered and the filters can stay in place:
// with 3 years it becomes year 4.
void FormManagement::AddRotationYear() {
  ++years_;
  tables_.Rotation->AddRecord(std::vector<VariantValue>{kYear}, std::vector<VariantValue>{VariantValue(years_)});
  MarkChanged();
  for (CellMat::EntryGrid* grid : RotationGrids()) grid->RefreshControlData();
  ShowRotationYear(years_);
}

void FormManagement::InsertRotationYear() {
  // An empty rotation has year 0 shown, and the first year is then inserted at 1.
  const int32_t at = std::max(currentYear_, 1);
  // The namespace is needed because this method hides the free function of the same name. It is
  // given the count before the insertion; with 4 years and year 2 shown it gets 2 and 4, and
  // years_ becomes 5 afterwards.
  OverWholeTables([&] { FieldInputs::InsertRotationYear(tables_, at, years_); });
  ++years_;
  MarkChanged();
  // Record n of the rotation is year n, so a year number can be used as the position.
  tables_.Rotation->SetAbsolutePosition(at);
  ShowRotationYear(at);
}

void FormManagement::DeleteRotationYear() {
  MarkChanged();
  if (currentYear_ < 1) return;
  // Copied first, because the year shown is set anew below and the deletion needs the old number.
  const int32_t gone = currentYear_;
  OverWholeTables([&] { FieldInputs::DeleteRotationYear(tables_, gone); });
  --years_;
  // With no years left, year 0 is shown: the filters then match no rotation year, and no
  // irrigation record is added.
  if (years_ < 1) {
    ShowRotationYear(0);
    return;
  }
  // The year that moved up into the gap is shown, or the new last one: deleting year 2 of 3 shows
  // the new year 2, deleting year 3 of 3 shows year 2.
  const int32_t shown = std::min(gone, years_);
  tables_.Rotation->SetAbsolutePosition(shown);
  ShowRotationYear(shown);
}

// Only the description is copied here, because it is held by the frame. The grids and boxes are
// bound to the tables, and the option lists write their choice when it is made.
void FormManagement::StoreDocument(Database& /*data*/) {
  if (tables_.General->RecordCount() < 1) tables_.General->AddRecord();
  tables_.General->MoveFirst();
  tables_.General->SetValueString(Description().toStdString(), "Description");
  tables_.General->UpdateRecord();
}

void FormManagement::Broadcast(const std::string& fileName) { Shell::UpdateManagement(fileName); }

void FormManagement::UpdateUnitSystem() {
  Shell::Trapped(kManagementObject, "UpdateUnitSystem", {}, [&] {
    // Tables already in the wanted units are left alone, since a second conversion would scale
    // their values again.
    if (!Loaded() || Si() == unitsSi_) return;
    const bool changed = Changed();
    const Shell::NonFiniteAction action(Document());
    // Filters are lifted for the conversion so that all years are converted, not just the one
    // shown.
    OverWholeTables([&] {
      // The tables are quiet while they convert: a value the conversion carries
      // past a number is emptied before any control shows it (the controls are
      // refreshed after the switch).
      Database& data = Document().Tables();
      const Shell::QuietTables quiet(data);
      ConvertManagementUnits(tables_, Si(), *Shell::ProgramUnits());
      Shell::NonFiniteAction::Empty(data);
    });
    unitsSi_ = Si();
    const std::string mass = Shell::UnitOf(Shell::UnitKind::MassPerArea, unitsSi_ ? Shell::SI : Shell::English);
    for (int c = 2; c <= 5; ++c) applied_->SetColumnUnits(c, Q(mass));
    for (InkWell::EntryBox* box : rotationBoxes_) box->RefreshControlData();
    // Showing the same year again filters the tables once more and gives the timing and depth
    // grids the units and decimals of the new system.
    ShowRotationYear(currentYear_);
    // A unit switch alone is no change to save.
    Document().SetChanged(changed);
  });
}

void FormManagement::UpdateFileOptions() {
  EditorFrame::UpdateFileOptions();
  ShowSelectFileButton();
  crops_->RefreshDisplayTexts();
}

void FormManagement::ShowSelectFileButton() {
  // The crop column's button names its work when it opens the file selector.
  const bool selectFile = Shell::Globals().DirectoryAccess == 2 || Shell::Globals().FileSelectionMethod == 2;
  rotation_->SetColumnButtonDisplay(2, selectFile ? 1 : 0);
}

void FormManagement::UpdateCropFileInfo(std::string& fileName) {
  // Before the document is loaded the crop list has not been filled, so there is nothing to
  // update.
  if (Loaded()) crops_->Refresh(Shell::DocumentPath(fileName));
}

void FormManagement::Refresh() {
  // Grids have no record source until LoadDocument binds them, so unbound ones are skipped.
  for (CellMat::EntryGrid* grid : {rotation_, years_grid_, nitrogenYears_, timing_, depth_, chemistry_, applied_})
    if (grid->RecordSource()) grid->RefreshControlData();
}

}  // namespace FieldInputs
