#include "kovadesk/fieldproject/FormFieldProject.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "cellmat/EntryGrid.h"
#include "common/Errors.h"
#include "common/FileUtilities.h"
#include "common/LibraryContext.h"
#include "inkwell/EntryBox.h"
#include "inkwell/EntryList.h"
#include "kovadesk/fieldproject/FieldBeginCheck.h"
#include "kovadesk/fieldrun/FieldInputRun.h"
#include "kovadesk/runs/ProjectRun.h"
#include "kovadesk/shell/DisplayUnits.h"
#include "kovadesk/shell/DocumentPaths.h"
#include "kovadesk/shell/FileSelection.h"
#include "kovadesk/shell/InputStamp.h"
#include "kovadesk/shell/InterfaceGlobals.h"
#include "kovadesk/shell/NonFiniteValues.h"
#include "kovadesk/shell/ProgramState.h"
#include "kovadesk/shell/ShellTrap.h"
#include "kovadesk/shell/TypeFileList.h"
#include "kovadesk/shell/TypeFileLists.h"
#include "kovadesk/viewers/ResultViews.h"
#include "tabula/Database.h"
#include "tabula/EventBlockers.h"
#include "tabula/RecordSet.h"
#include "units/UnitConversion.h"

namespace FieldProject {

using Shell::Q;

namespace {

constexpr const char* kObject = "FormFieldProject";
const char* const kTypeWords[3] = {"Climate", "Management", "Soil"};
const char* const kOutputFields[7] = {"Output Annual", "Output Monthly",  "Output Daily",   "Output Irrigation",
                                      "Output Graph",  "Output Salinity", "Output Nitrogen"};
// The dates sets of the observed data tabs, as their events' trap texts name them.
const char* const kDatesSets[6] = {"ObsMoistureDatesRS", "ObsSalinityDatesRS", "ObsNitrateDatesRS",
                                   "ObsAmmoniumDatesRS", "ObsTracerDatesRS",   "ObsRunoffRS"};

bool Flag(RecordSet& table, const char* field) {
  const VariantValue v = table.Value(field);
  return !v.IsMissing() && v.IsNumeric() && v.ToDouble() != 0;
}

}  // namespace

FormFieldProject::FormFieldProject(QWidget* parent)
    : ProjectFrame({.TypeWord = "Field Project",
                    .CaptionPrefix = "Field Project: ",
                    .Noun = "field project",
                    .HelpTopic = "::/FieldProject.htm",
                    .CondensePath = true},
                   {.Title = "Field Project",
                    .ModelName = "field model",
                    .Views = Viewers::RunType::Field,
                    .UpdateRun = &Shell::UpdateFieldRun},
                   parent) {
  setObjectName(kObject);
  QWidget* page = Content();
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(0, 0, 0, 0);

  // The linked files, each with what it says.
  column->addWidget(BuildFiles(page));
  BuildLists();

  lower_ = new QHBoxLayout;
  QHBoxLayout* lower = lower_;
  column->addLayout(lower, 1);
  // Observed soil data and runoff, one tab per kind.
  lower->addWidget(BuildObservedData(page));
  // The curve numbers of each rotation year, and the simulation period.
  auto* middle = new QVBoxLayout;
  middle->addWidget(BuildCurveNumbers(page), 1);
  periodRow_ = new QHBoxLayout;
  periodRow_->addWidget(BuildPeriod(page), 1);
  middle->addLayout(periodRow_);
  lower->addLayout(middle, 1);
  // The outputs, one column of choices (two beside the period, ArrangeOutputs).
  lower->addWidget(BuildOutputs(page));
  Content()->parentWidget()->installEventFilter(this);
  Content()->installEventFilter(this);

  BuildRun();
  SetLeastClientArea(9420, 5145);
}

FormFieldProject::~FormFieldProject() {
  // The run unwinds before anything it reports to is gone.
  Run().Unwind();
}

std::string FormFieldProject::LinkedPath(int index) const {
  const std::string stored = files_[index]->ValueString().toStdString();
  return stored.empty() ? std::string() : Shell::DocumentPath(stored);
}

void FormFieldProject::LoadDocument(Database& data) {
  const Shell::NonFiniteAction action(Document());
  ready_ = false;
  OpenProject(data);
  // An older editor wrote "=" where a field has no unit; it is no unit, and is saved as none.
  for (int32_t f = 1; f <= general_->FieldCount(); ++f)
    if (general_->FieldUnits({}, f) == "=") general_->SetFieldUnits("", {}, f);
  if (general_->RecordCount() > 0) {
    general_->MoveFirst();
    SetDescription(Q(general_->ValueString("Description")));
    for (int k = 0; k < 7; ++k) {
      QSignalBlocker block(outputs_[k]);
      outputs_[k]->setChecked(Flag(*general_, kOutputFields[k]));
    }
    QSignalBlocker block(detailed_);
    const int level = general_->ValueIsNull("Detailed Level")
                          ? 0
                          : static_cast<int>(std::lround(general_->ValueNumber("Detailed Level")));
    detailed_->setCurrentIndex(std::clamp(level, 0, 3));
    QSignalBlocker b1(calculated_), b2(manual_);
    (Flag(*general_, "Use Override Curve Numbers") ? manual_ : calculated_)->setChecked(true);
  } else {
    general_->AddRecord(
        std::vector<VariantValue>{"Output Annual", "Output Monthly", "Output Daily", "Output Irrigation", "Output Graph",
                                  "Detailed Level", "Chemical Level", "Use Observed Runoff", "Use Override Curve Numbers"},
        std::vector<VariantValue>{true, true, false, false, true, 0, 0, false, false});
    general_->MoveFirst();
    for (int k = 0; k < 7; ++k) {
      QSignalBlocker block(outputs_[k]);
      outputs_[k]->setChecked(k == 0 || k == 1 || k == 4);
    }
    QSignalBlocker block(detailed_), b1(calculated_), b2(manual_);
    detailed_->setCurrentIndex(0);
    calculated_->setChecked(true);
  }
  static const char* const kKinds[5] = {"Moisture", "Salinity", "Nitrate", "Ammonium", "Tracer"};
  for (int k = 0; k < 5; ++k) {
    obsDates_[k] = data.AddTable(std::string("Observed ") + kKinds[k] + " Dates");
    obsValues_[k] = data.AddTable(std::string("Observed ") + kKinds[k] + " Values");
    if (obsDates_[k]->RecordCount() < 1) obsValues_[k]->ClearValues();
    // Moisture and salinity are kept in their own units whatever the file names.
    if (k < 2) {
      obsValues_[k]->AddField("Value", DTString);
      Shell::ConvertShownColumn(*Shell::ProgramUnits(), *obsValues_[k], "Value", k == 0 ? "% Vol." : "dS/m");
    }
    obsValues_[k]->SetSort("[Layer]");
  }
  obsDates_[5] = data.AddTable("Observed Runoff");
  for (size_t tab = 0; tab < obsDates_.size(); ++tab) obsDateEvents_[tab]->Attach(obsDates_[tab]);
  {
    QSignalBlocker b1(simulateCN_), b2(simulateObserved_);
    (general_->RecordCount() > 0 && Flag(*general_, "Use Observed Runoff") ? simulateObserved_ : simulateCN_)
        ->setChecked(true);
  }
  const bool nutrients = Shell::Globals().NutrientsEnabled;
  for (int t = 2; t <= 4; ++t) obsTabs_->setTabVisible(t, nutrients);
  // The nitrogen budget is a nutrient output; the project keeps its value either way.
  outputs_[6]->setVisible(nutrients);
  scscn_ = data.AddTable("SCSCN");
  scscn_->SetSort("[Rotation Year]");
  grid_->SetRecordSource(scscn_);
  startDate_->SetRecordSource(general_);
  endDate_->SetRecordSource(general_);
  UpdateUnitSystem();
  for (const auto& list : lists_) list->Fill();
  for (int i = 0; i < 3; ++i) {
    files_[i]->SetListItems(lists_[i]->List());
    files_[i]->SetRecordSource(general_);
  }
  ready_ = true;
  ReadClimate();
  ReadRotation();
  ReadSoil();
  RebuildCurveNumbers();
  {
    QSignalBlocker block(obsTabs_);
    obsTabs_->setCurrentIndex(0);
  }
  BindObservedTab();
  UpdateFileOptions();
}

// The linked files' lists. A list asked for a file it does not hold (a project
// naming a file outside the folders, a file chosen with the selector) adds the
// file's item and tells of a missing file; asked again while it adds an item,
// it leaves the key for the entry to look up once more when that is done.
void FormFieldProject::BuildLists() {
  static const char* const kMembers[3] = {"UpdateClimateFileInfo", "UpdateManagementFileInfo", "UpdateSoilFileInfo"};
  static const char* const kMissing[3] = {"The selected climate file:", "The selected Management file:",
                                          "The selected Soil file:"};
  for (int i = 0; i < 3; ++i) {
    lists_[i] = std::make_unique<Shell::TypeFileList>(kTypeWords[i],
                                                      Shell::TypeFileList::Names{kObject, kMembers[i], kMissing[i]});
    lists_[i]->SetQuietWhileBusy(true);
  }
}

void FormFieldProject::SelectFile(int index) {
  Shell::Trapped(kObject, "EBFile_ButtonClick", {Errors::Arg(index)}, [&] {
    const std::string chosen = Shell::FileSelection(kTypeWords[index], Shell::FOESelect, LinkedPath(index));
    if (chosen.empty()) return;
    files_[index]->SetValueString(Q(Shell::StoredPath(chosen)));
  });
}

void FormFieldProject::FileChanged(int index) {
  if (!ready_) return;
  Shell::Trapped(kObject, "EBFile_ValueChanged", {Errors::Arg(index)}, [&] {
    if (index == 0) ReadClimate();
    if (index == 1) ReadRotation();
    if (index == 2) ReadSoil();
    if (index > 0) RebuildCurveNumbers();
  });
}

void FormFieldProject::ReadClimate(const std::function<void(const ClimateSummary&)>& linked) {
  climate_ = ReadClimateSummary(LinkedPath(0), linked);
  const double none = -1e300;
  startDate_->SetDefaultDateSelectValue(climate_.First.value_or(none));
  endDate_->SetDefaultDateSelectValue(climate_.Last.value_or(none));
  ShowSummaries();
}

void FormFieldProject::ReadRotation() {
  const Shell::NonFiniteAction action(Document());
  rotation_ = ReadRotationSummary(LinkedPath(1), *Shell::ProgramUnits(), &Shell::CheckCropFileChange);
  if (!rotation_.NonFiniteRootCrop.empty())
    Shell::NonFiniteAction::Note("Root Depth Curve", "Depth",
                                 Shell::DisplayPath(rotation_.NonFiniteRootCrop, Shell::DocumentTypeIndex("Crop")));
  ShowSummaries();
}

void FormFieldProject::ReadSoil() {
  const Shell::NonFiniteAction action(Document());
  soil_ = ReadSoilSummary(LinkedPath(2), *Shell::ProgramUnits());
  // The depth sums the layers' thicknesses: past a number, the soil has none to show or compare.
  if (!std::isfinite(soil_.Depth))
    Shell::NonFiniteAction::Note("Layers", "Thickness", Shell::DisplayPath(LinkedPath(2), Shell::DocumentTypeIndex("Soil")));
  ShowSummaries();
  UpdateObservedDate();
}

void FormFieldProject::RebuildCurveNumbers() {
  if (!scscn_) return;
  // A rebuild alone is no edit of the user's.
  FieldProject::RebuildCurveNumbers(*scscn_, rotation_.Years, soil_.HydroGroup);
  QSignalBlocker block(grid_);
  grid_->RefreshControlData(true, false);
}

QString FormFieldProject::ClimateDatesText() const { return climateDates_->text(); }
QString FormFieldProject::SoilText() const { return soilInfo_->text(); }
QString FormFieldProject::RotationText() const { return rotationInfo_->text(); }

void FormFieldProject::ShowSummaries() {
  const bool si = Shell::CurrentUnitSystem() == Shell::SI;
  const std::string unit = Shell::UnitOf(Shell::UnitKind::Depth);
  const double factor = si ? Shell::ProgramUnits()->Conversion("in", unit) : 1.0;
  // What was read of a file not read whole is shown as such, never as the file.
  const auto partly = [](const std::string& fault) { return fault.empty() ? QString() : QStringLiteral(" (partly read)"); };
  // An unreadable climate data file says why in its own words.
  climateDates_->setText(
      climate_.Exists ? Q(RangeText(climate_)) + (climate_.Unreadable.empty() ? partly(climate_.Fault) : QString())
                      : QString());
  // A depth past a number (told when its file was read) is shown empty.
  if (rotation_.Exists)
    rotationInfo_->setText(QString("%1 rotation year(s), roots to %2%3")
                               .arg(rotation_.Years.size())
                               .arg(Q(ShownWhole(rotation_.MaxRootDepth * factor)))
                               .arg(Q(unit)) +
                           partly(rotation_.Fault));
  else
    rotationInfo_->clear();
  if (soil_.Exists)
    soilInfo_->setText(QString("Group %1, %2, %3%4")
                           .arg(QChar('A' + soil_.HydroGroup - 1))
                           .arg(Q(SoilLayersText(soil_.Layers)))
                           .arg(Q(ShownWhole(soil_.Depth * factor)))
                           .arg(Q(unit)) +
                       partly(soil_.Fault));
  else
    soilInfo_->clear();
  if (!soil_.Description.empty()) soilInfo_->setToolTip(Q(soil_.Description));
}

void FormFieldProject::StoreDocument(Database&) {
  if (!general_) return;
  if (general_->RecordCount() < 1) general_->AddRecord();
  general_->MoveFirst();
  general_->SetValueString(Description().toStdString(), "Description");
  for (int k = 0; k < 7; ++k) general_->SetValue(VariantValue(outputs_[k]->isChecked()), kOutputFields[k]);
  general_->SetValueNumber(detailed_->currentIndex(), "Detailed Level");
  general_->SetValue(VariantValue(manual_->isChecked()), "Use Override Curve Numbers");
  general_->SetValue(VariantValue(simulateObserved_->isChecked()), "Use Observed Runoff");
  general_->UpdateRecord();
  for (const auto& values : obsValues_)
    if (values) values->RemoveFilter();
}

bool FormFieldProject::SaveData() {
  const bool written = EditorFrame::SaveData();
  UpdateObservedDate();
  return written;
}

bool FormFieldProject::SaveDataAs() {
  const bool written = EditorFrame::SaveDataAs();
  UpdateObservedDate();
  return written;
}

void FormFieldProject::UnfilterValues() {
  for (const auto& values : obsValues_)
    if (values) values->RemoveFilter();
}

void FormFieldProject::SelectObservedTab(int tab) { obsTabs_->setCurrentIndex(tab); }

void FormFieldProject::BindObservedTab() {
  if (!obsDates_[0]) return;
  const int tab = obsTabs_->currentIndex();
  obsValuesGrid_->SetAllowRedraw(false);
  obsDatesGrid_->SetAllowRedraw(false);
  obsValuesGrid_->SetRecordSource(nullptr);
  obsDatesGrid_->SetRecordSource(nullptr);
  UnfilterValues();
  if (tab < 5) {
    obsDatesGrid_->SetColumnCaption(2, "Sim. Eq. Observed");
    obsDatesGrid_->SetColumnDataField(2, "Set to Observed");
    obsDatesGrid_->SetColumnEntryType(2, InkWell::Check);
    obsDatesGrid_->SetColumnUnits(2, "");
    obsDatesGrid_->SetColumnDisplayFormat(2, "");
    obsDatesGrid_->SetColumnMin(2, false);
    static const char* const kUnits[2] = {"% Vol.", "dS/m"};
    obsValuesGrid_->SetColumnUnits(2, tab < 2 ? kUnits[tab] : Q(Shell::UnitOf(Shell::UnitKind::MassPerArea)));
    obsValuesGrid_->SetColumnDisplayFormat(2, tab == 0 ? "0" : tab == 1 ? "0.0" : "0.00");
    obsValuesGrid_->SetColumnEntryType(2, tab == 0 ? InkWell::WholeNumber : InkWell::FloatingPoint);
    obsValuesGrid_->SetColumnMax(2, tab < 2);
    obsValuesGrid_->SetColumnMaxValue(2, tab == 0 ? 60 : 20);
    obsDatesGrid_->SetRecordSource(obsDates_[tab]);
    obsValuesGrid_->SetRecordSource(obsValues_[tab]);
  } else {
    obsDatesGrid_->SetColumnCaption(2, "Value");
    obsDatesGrid_->SetColumnDataField(2, "Value");
    obsDatesGrid_->SetColumnEntryType(2, InkWell::FloatingPoint);
    obsDatesGrid_->SetColumnUnits(2, Q(Shell::UnitOf(Shell::UnitKind::Depth)));
    obsDatesGrid_->SetColumnDisplayFormat(2, "0.00");
    obsDatesGrid_->SetColumnMin(2, true);
    obsDatesGrid_->SetColumnMinValue(2, 0);
    obsDatesGrid_->SetRecordSource(obsDates_[5]);
  }
  obsMoves_->Attach(obsDates_[tab]);
  obsValuesGrid_->parentWidget()->setVisible(tab < 5);
  simulateCN_->setVisible(tab == 5);
  simulateObserved_->setVisible(tab == 5);
  UpdateObservedDate();
  // The date picker opens on the day after the last observation, else on the climate data's first day.
  const double last = obsDates_[tab]->RecordCount() > 0 ? obsDates_[tab]->MaxDbl("Date") : 0;
  obsDatesGrid_->SetColumnDefaultDateSelectValue(1, last > 0 ? last + 1 : climate_.First.value_or(-1e300));
  deleteObs_->setEnabled(obsDates_[tab]->AbsolutePosition() >= 1);
  obsValuesGrid_->SetAllowRedraw(true);
  obsDatesGrid_->SetAllowRedraw(true);
}

void FormFieldProject::UpdateObservedDate() {
  if (!obsDates_[0]) return;
  const int tab = obsTabs_->currentIndex();
  if (tab < 5) {
    RecordSet& dates = *obsDates_[tab];
    RecordSet& values = *obsValues_[tab];
    const RecordSetEventBlocker quiet(values);
    const int32_t k = dates.AbsolutePosition() >= 1 && !dates.ValueIsNull("Index")
                          ? static_cast<int32_t>(std::lround(dates.ValueNumber("Index")))
                          : 0;
    values.AddFilter("Index", CompareEnum::Equal, VariantValue(k), true);
    if (k <= 0) {
      while (values.RecordCount() > 0) {
        values.MoveFirst();
        values.DeleteRecord();
      }
    } else {
      for (int32_t layer = 1; layer <= soil_.Layers; ++layer) {
        if (layer <= values.RecordCount()) {
          values.SetAbsolutePosition(layer);
          values.SetValueNumber(layer, "Layer");
          values.UpdateRecord();
        } else {
          values.AddRecord(std::vector<VariantValue>{"Index", "Layer"}, std::vector<VariantValue>{k, layer});
        }
      }
      while (values.RecordCount() > soil_.Layers) {
        values.MoveLast();
        values.DeleteRecord();
      }
    }
    if (values.RecordCount() > 0) values.MoveFirst();
  }
  QSignalBlocker block(obsValuesGrid_);
  obsValuesGrid_->RefreshControlData(true, false);
}

void FormFieldProject::AddObservedDate() {
  Shell::Trapped(kObject, "CBAddObservedData_Click", {}, [&] {
    const int tab = obsTabs_->currentIndex();
    RecordSet& dates = *obsDates_[tab];
    const double last = dates.RecordCount() > 0 ? dates.MaxDbl("Date") : 0;
    const double day = last > 0 ? last + 1 : climate_.First.value_or(0);
    if (day <= 0) {
      // No date to propose (no date yet, no climate data read): the user gives
      // it in the grid's add dialog, which refuses a row without one.
      const int32_t before = dates.RecordCount();
      obsDatesGrid_->AddNew();
      if (dates.RecordCount() == before) return;
      deleteObs_->setEnabled(true);
      MarkChanged();
      return;
    }
    const VariantValue date = VariantValue::Date(day);
    if (tab < 5)
      dates.AddRecord(std::vector<VariantValue>{"Date", "Set to Observed", "Index"},
                      std::vector<VariantValue>{date, false, dates.NewIndex("Index")});
    else
      dates.AddRecord(std::vector<VariantValue>{"Date", "Value"}, std::vector<VariantValue>{date, 0.0});
    dates.MoveLast();
    UpdateObservedDate();
    QSignalBlocker block(obsDatesGrid_);
    obsDatesGrid_->RefreshControlData(true, false);
    deleteObs_->setEnabled(true);
    MarkChanged();
  });
}

void FormFieldProject::DeleteObservedDate() {
  Shell::Trapped(kObject, "CBDeleteObservedData_Click", {}, [&] {
    const int tab = obsTabs_->currentIndex();
    RecordSet& dates = *obsDates_[tab];
    if (dates.AbsolutePosition() < 1) return;
    // The dates set's events take the date's values along.
    dates.DeleteRecord();
    if (dates.RecordCount() > 0) dates.MoveFirst();
    UpdateObservedDate();
    QSignalBlocker block(obsDatesGrid_);
    obsDatesGrid_->RefreshControlData(true, false);
    deleteObs_->setEnabled(dates.AbsolutePosition() >= 1);
    MarkChanged();
  });
}

void FormFieldProject::DeletingObservedDate(int kind) {
  const std::string procedure = std::string(kDatesSets[kind]) + "_WillChangeRecordset";
  Shell::Trapped(kObject, procedure.c_str(), {Errors::Arg(int32_t{RecordDelete})}, [&] {
    RecordSet& dates = *obsDates_[static_cast<size_t>(kind)];
    RecordSet& values = *obsValues_[static_cast<size_t>(kind)];
    const int32_t k = dates.AbsolutePosition() >= 1 && !dates.ValueIsNull("Index")
                          ? static_cast<int32_t>(std::lround(dates.ValueNumber("Index")))
                          : 0;
    const RecordSetEventBlocker quiet(values);
    values.AddFilter("Index", CompareEnum::Equal, VariantValue(k), true);
    while (values.RecordCount() > 0) {
      values.MoveFirst();
      values.DeleteRecord();
    }
  });
}

void FormFieldProject::ObservedDatesChanged(int tab, int32_t reason) {
  const std::string procedure = std::string(kDatesSets[tab]) + "_RecordsetChangeComplete";
  Shell::Trapped(kObject, procedure.c_str(), {Errors::Arg(reason)}, [&] {
    RecordSet& dates = *obsDates_[static_cast<size_t>(tab)];
    if (tab < 5) {
      if (reason == RecordAdd) {
        // A date entered in the grid's add dialog comes without its key.
        if (dates.AbsolutePosition() >= 1 && (dates.ValueIsNull("Index") || dates.ValueNumber("Index") < 1)) {
          dates.SetValue(VariantValue(dates.NewIndex("Index")), "Index");
          dates.UpdateRecord();
        }
      } else if (dates.RecordCount() < 1) {
        obsValues_[static_cast<size_t>(tab)]->RemoveFilter();
        obsValues_[static_cast<size_t>(tab)]->ClearValues();
      }
    }
    if (reason != RecordAdd && reason != RecordDelete) return;
    if (ready_ && obsTabs_->currentIndex() == tab) {
      UpdateObservedDate();
      deleteObs_->setEnabled(dates.AbsolutePosition() >= 1);
    }
    MarkChanged();
  });
}

// No other window reads a field project while it is open.
void FormFieldProject::Broadcast(const std::string&) {}

void FormFieldProject::Refresh() {
  Run().ShowState();
  ShowSummaries();
  for (InkWell::EntryBox* box : {startDate_, endDate_}) {
    QSignalBlocker block(box);
    if (box->RecordSource()) box->RefreshControlData();
  }
}

void FormFieldProject::UpdateUnitSystem() {
  Shell::Trapped(kObject, "UpdateUnitSystem", {}, [&] {
    if (!general_) return;
    const Shell::NonFiniteAction action(Document());
    UnitConversion& units = *Shell::ProgramUnits();
    Database& data = Document().Tables();
    UnfilterValues();
    {
      // Quiet while converting: a value carried past a number is emptied before a grid shows it.
      const Shell::QuietTables quiet(data);
      // Moisture and salinity keep their own units; the amounts and the runoff follow the unit system.
      for (const char* kind : {"Nitrate", "Ammonium", "Tracer"}) {
        std::shared_ptr<RecordSet> values = data.AddTable(std::string("Observed ") + kind + " Values");
        if (values->RecordCount() > 0)
          Shell::ConvertShownColumn(units, *values, "Value", Shell::UnitOf(Shell::UnitKind::MassPerArea));
      }
      std::shared_ptr<RecordSet> runoff = data.AddTable("Observed Runoff");
      if (runoff->RecordCount() > 0) Shell::ConvertShownColumn(units, *runoff, "Value", Shell::UnitOf(Shell::UnitKind::Depth));
      Shell::NonFiniteAction::Empty(data);
    }
    Views().UpdateUnitSystem();
    if (ready_) BindObservedTab();
    Refresh();
  });
}

void FormFieldProject::UpdateFileOptions() {
  EditorFrame::UpdateFileOptions();
  Shell::Trapped(kObject, "UpdateFileOptions", {}, [&] {
    if (!Loaded() && !ready_) return;
    const bool dropDown = Shell::DropDownFileLists();
    for (int i = 0; i < 3; ++i) {
      files_[i]->SetButtonDisplay(dropDown ? InkWell::Default : InkWell::Caption);
      lists_[i]->RefreshDisplayTexts();
    }
  });
}

// Whichever file of a list was saved, its item shows what it holds now; the
// project's own file is read again besides.
void FormFieldProject::UpdateClimateFileInfo(std::string& fileName) {
  if (!ready_) return;
  lists_[0]->Refresh(Shell::DocumentPath(fileName));
  if (Shell::DocumentPath(fileName) == LinkedPath(0)) ReadClimate();
}
void FormFieldProject::UpdateClimateDataFileInfo(std::string& fileName) {
  if (ready_ && Shell::DocumentPath(fileName) == climate_.ClimateDataFile) ReadClimate();
}
void FormFieldProject::UpdateSoilFileInfo(std::string& fileName) {
  if (!ready_) return;
  lists_[2]->Refresh(Shell::DocumentPath(fileName));
  if (Shell::DocumentPath(fileName) != LinkedPath(2)) return;
  ReadSoil();
  RebuildCurveNumbers();
}
void FormFieldProject::UpdateCropFileInfo(std::string&) {
  // Whichever crop was saved, the rotation's crops are read again.
  if (!ready_) return;
  ReadRotation();
  RebuildCurveNumbers();
}
void FormFieldProject::UpdateManagementFileInfo(std::string& fileName) {
  if (!ready_) return;
  lists_[1]->Refresh(Shell::DocumentPath(fileName));
  if (Shell::DocumentPath(fileName) != LinkedPath(1)) return;
  Shell::CheckManagementFileChange(LinkedPath(1));
  ReadRotation();
  RebuildCurveNumbers();
}

bool FormFieldProject::ReportedNotAFile(const std::string& path) {
  if (!FileUtilities::NotRegularFile(path)) return false;
  Shell::Trapped(kObject, "Begin", {}, [&] { throw Errors::ErrnoError(Errors::NotRegularFileErrno, path); });
  return true;
}

ModelInput::FieldProjectSnapshot FormFieldProject::Snapshot() {
  UnfilterValues();
  ModelInput::FieldProjectSnapshot s = ModelInput::FieldProjectOf(
      Document().Tables(), Document().Path(), Shell::Globals().AppPath, FieldRun::DataFileTemplates());
  UpdateObservedDate();
  Shell::StampInput(s, WrittenAt());
  s.BasePath = BasePath();
  s.SoilEquation = Shell::Globals().SoilEquation;
  return s;
}

// Each part of the checks' input is gathered only once the parts before it
// pass (FieldBeginCheck says whether they do), so that what follows a failure
// is neither read nor asked about. A linked file is read when its open editor
// has been offered to save. False when a linked file that is no regular file
// was reported, or a change check ended Begin.
bool FormFieldProject::GatherBeginCheck(FieldBeginCheckInput& in) {
  const auto failed = [&] { return FieldBeginCheck(in).has_value(); };
  const auto found = [](const std::string& path) { return !path.empty() && FileUtilities::FileExists(path); };
  const std::string climate = LinkedPath(0);
  in.Climate = FieldBeginFile{found(climate), {}};
  if (failed()) return true;
  if (ReportedNotAFile(climate) || !Shell::CheckClimateFileChange(climate)) return false;
  // The climate data file's open editor is offered to save once the climate
  // file names it and before it is read: one read of the weather data's dates
  // serves the checks (a save the user asked for that wrote nothing ends Begin).
  bool linkedReady = true;
  ReadClimate([&](const ClimateSummary& links) {
    linkedReady = !ReportedNotAFile(links.ClimateDataFile) && !ReportedNotAFile(links.EvapDefaultsFile) &&
                  (links.ClimateDataFile.empty() || Shell::CheckClimateDataFileChange(links.ClimateDataFile));
  });
  if (!linkedReady) return false;
  // A linked file that cannot be read whole, or holds none of its type's
  // tables, stops Begin before anything is written. The summaries' reads say so
  // of what they read, the evaporation defaults (not summarised) are read here;
  // what no check reads (the weather rows between the first and the last) the
  // writer finds on the worker, and it too writes nothing.
  in.Climate->Fault = climate_.Fault;
  in.EvapDefaults = FieldBeginFile{found(climate_.EvapDefaultsFile), {}};
  if (failed()) return true;
  if (!Shell::CheckEvapDefaultsFileChange(climate_.EvapDefaultsFile)) return false;
  in.EvapDefaults->Fault = WholeReadFault("Evaporation Defaults", climate_.EvapDefaultsFile);
  const std::string management = LinkedPath(1);
  in.Management = FieldBeginFile{found(management), {}};
  if (failed()) return true;
  if (ReportedNotAFile(management) || !Shell::CheckManagementFileChange(management)) return false;
  ReadRotation();
  in.Management->Fault = rotation_.Fault;
  const std::string soil = LinkedPath(2);
  in.Soil = FieldBeginFile{found(soil), {}};
  if (failed()) return true;
  if (ReportedNotAFile(soil) || !Shell::CheckSoilFileChange(soil)) return false;
  ReadSoil();
  in.Soil->Fault = soil_.Fault;
  if (failed()) return true;
  RebuildCurveNumbers();
  const std::string unit = Shell::UnitOf(Shell::UnitKind::Depth);
  in.Profile = FieldBeginProfile{
      soil_.Layers,
      soil_.LayerError,
      rotation_.NonFiniteRootCrop.empty()
          ? std::string()
          : Shell::DisplayPath(rotation_.NonFiniteRootCrop, Shell::DocumentTypeIndex("Crop")),
      Shell::DisplayPath(soil, Shell::DocumentTypeIndex("Soil")),
      soil_.Depth,
      rotation_.MaxRootDepth,
      unit,
      Shell::ProgramUnits()->Conversion("in", unit)};
  const auto date = [&](const char* field) {
    return general_->ValueIsNull(field) ? std::nullopt : std::optional<double>(general_->ValueNumber(field));
  };
  in.Period = FieldBeginPeriod{
      date("Simulation Start Date"), date("Simulation End Date"), climate_.First, climate_.Last,
      Shell::DisplayPath(climate_.ClimateDataFile, Shell::DocumentTypeIndex("Climate Data")), climate_.Unreadable};
  if (failed()) return true;
  // A weather column the run needs and the files lack would be written as missing on every day.
  in.WeatherColumnFault = WeatherColumnFault(climate, climate_.EvapDefaultsFile);
  return true;
}

bool FormFieldProject::CheckBeforeRun() {
  // What the checks read again is refused below with its own message, not told besides.
  const Shell::NonFiniteAction untold(Shell::NonFiniteAction::Untold{});
  FieldBeginCheckInput checks;
  if (!GatherBeginCheck(checks)) return false;
  if (const std::optional<std::string> failure = FieldBeginCheck(checks)) return Fail(Q(*failure));
  // A rebuild during the checks reaches the file before it is written from.
  if (Changed() && !SaveData()) return false;
  return true;
}

Runs::ModelRun FormFieldProject::PrepareRun() {
  return Runs::ProjectRun<ModelInput::InputError>(Runs::ModelKind::Field, Snapshot(), &ModelInput::WriteFieldInput,
                                                  &FieldRun::PassDataError);
}

bool FormFieldProject::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Content()->parentWidget() && event->type() == QEvent::Resize) ArrangeOutputs(false);
  if (watched == Content() && event->type() == QEvent::FontChange) ArrangeOutputs(true);
  return EditorFrame::eventFilter(watched, event);
}

void FormFieldProject::Closing() {
  // No broadcast reads the linked files while the run unwinds.
  ready_ = false;
  ProjectFrame::Closing();
}

}  // namespace FieldProject
