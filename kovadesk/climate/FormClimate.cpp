/*
 * Builds and runs the editor of a location's climate: the linked weather files and evaporation
 * defaults, the site adjustments and the cold weather constants. The constructor makes the widgets
 * and then the file lists, whose callbacks use those widgets. LoadDocument fills the "General"
 * table, converts it to the shown units and binds the entry boxes to it, after which the boxes
 * work on the table themselves. A change of a linked file looks its item up in a list to fill the
 * labels beside it. StoreDocument adds what the boxes do not hold.
 */
#include "kovadesk/climate/FormClimate.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <cmath>

#include "common/FileUtilities.h"
#include "common/SharedEnums.h"
#include "common/Text.h"
#include "inkwell/EntryBox.h"
#include "inkwell/EntryList.h"
#include "kovadesk/climate/ClimateDataInfo.h"
#include "kovadesk/shell/DisplayUnits.h"
#include "kovadesk/shell/FileSelection.h"
#include "kovadesk/shell/HintBox.h"
#include "kovadesk/shell/InterfaceGlobals.h"
#include "kovadesk/shell/NonFiniteValues.h"
#include "kovadesk/shell/TypeFileList.h"
#include "kovadesk/shell/TypeFileLists.h"
#include "kovadesk/shell/ProgramState.h"
#include "kovadesk/shell/ShellTrap.h"
#include "tabula/Database.h"
#include "tabula/EventBlockers.h"
#include "tabula/Field.h"
#include "tabula/GeneralTable.h"
#include "tabula/RecordSet.h"
#include "units/UnitConversion.h"

namespace Climate {

using Shell::Q;

namespace {

// The order precipitation, evaporation, temperature is shared by these names, climateFile_, dates_
// and useFile_, so one index serves them together.
const char* const kFileFields[3] = {"Precipitation File", "Evaporation File", "Temperature File"};
// Precipitation is not optional and has no switch, so its name is empty and loops over the
// switches start at 1.
const char* const kUseFields[3] = {"", "Use Evaporation File", "Use Temperature File"};
// The file entries' room.
const char* const kSampleFile = "Climate Data/sample-site.kcd";

// A limit counts only when its flag is set. The 0 beside a false flag is a filler, which is why
// the temperatures may go below zero.
struct NumberField {
  const char* Name;
  const char* Format;
  bool Min;
  double MinValue;
  bool Max;
  double MaxValue;
};
// The nine numbers in the order of the window's boxes.
const NumberField kNumbers[9] = {
    {"Study Site Annual Precipitation", "0.0", true, 0, false, 0},
    {"Data Site Annual Precipitation", "0.0", true, 0, false, 0},
    {"Study Site Annual Evaporation", "0.0", true, 0, false, 0},
    {"Data Site Annual Evaporation", "0.0", true, 0, false, 0},
    {"Temperature Difference", "0", false, 0, false, 0},
    {"Snow Accum. Temperature", "0", false, 0, false, 0},
    {"Snow Melt Temperature", "0", false, 0, false, 0},
    {"Snow Melt Rate Factor", "0.00", true, 0, false, 0},
    {"Soil Freezing Coefficient", "0.00", true, 0.9, true, 1.0},
};
// Indexes into kNumbers and numbers_, in the same order as the table above. Loops run over
// stretches of it: StudyPrecip to DataEvap are the depths, StudyPrecip to TempDifference the site
// adjustments, SnowAccum to Freezing the cold weather constants. A new entry has to keep these
// stretches whole.
enum { StudyPrecip, DataPrecip, StudyEvap, DataEvap, TempDifference, SnowAccum, SnowMelt, MeltRate, Freezing };

// The test for a finite value comes first, so infinity and NaN are noted and never reach the
// number format.
QString LeftOneDecimal(double value) {
  // The linked defaults' annual evaporation, past a number in this unit: shown empty.
  if (!std::isfinite(value)) {
    Shell::NonFiniteAction::Note("Evaporation Defaults", "Annual Evaporation");
    return {};
  }
  return QString::fromStdString(Text::NumberFormat(value, 1, 0, AlignLeft, 0, 0, false));
}

// A missing value or one that is not numeric reads as off. Any number other than 0 is on, so 1 and
// -1 both set the switch.
bool Flag(const VariantValue& v) { return !v.IsMissing() && v.IsNumeric() && v.ToDouble() != 0; }

// An entry box for a file (stretching) or a number.
InkWell::EntryBox* HeldBox(QWidget* parent, const char* name, const QString& sample, bool stretch) {
  InkWell::EntryBox* box = Shell::HeldEntryBox(parent, name, sample, false);
  // The box sits inside a holder widget. The size policy belongs on the holder, and the layouts
  // below likewise take box->parentWidget() instead of the box.
  box->parentWidget()->setSizePolicy(stretch ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Fixed);
  return box;
}

// The box of kNumbers[k]: its field, format and limits.
InkWell::EntryBox* NumberBox(QWidget* owner, int k) {
  // The field name also names the box, and NumberEntry finds a box by the same name.
  InkWell::EntryBox* box = HeldBox(owner, kNumbers[k].Name, "-0000.00", false);
  box->SetEntryType(InkWell::FloatingPoint);
  box->SetAllowNull(false);
  box->SetAllowZeroLength(false);
  box->SetDisplayFormat(kNumbers[k].Format);
  box->SetFieldName(kNumbers[k].Name);
  if (kNumbers[k].Min) {
    box->SetMin(true);
    box->SetMinValue(kNumbers[k].MinValue);
  }
  if (kNumbers[k].Max) {
    box->SetMax(true);
    box->SetMaxValue(kNumbers[k].MaxValue);
  }
  return box;
}

}  // namespace

// The order matters: the build methods create the entries and labels, the connections need those
// to exist, and BuildLists comes last because its callbacks read the entries and write the labels.
FormClimate::FormClimate(QWidget* parent)
    : EditorFrame({.TypeWord = "Climate", .CaptionPrefix = "Location Climate: ", .Noun = "climate", .HelpTopic = "::/Climate.htm"},
                  parent) {
  setObjectName("FormClimate");
  QWidget* page = Content();
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(0, 0, 0, 0);

  column->addLayout(BuildEvapDefaults(page));
  column->addWidget(BuildDataFiles(page));
  // Site adjustments beside the cold weather constants.
  auto* lower = new QHBoxLayout;
  column->addLayout(lower);
  lower->addWidget(BuildAdjustments(page));
  lower->addWidget(BuildColdWeather(page), 1);
  column->addStretch(1);

  // The chosen defaults show their method and annual value; the method chooses the files the
  // evaporation entry lists.
  connect(evapDefaults_, &InkWell::EntryBox::ValueChanged, this, [this] { EvapDefaultsChanged(); });
  // The optional files enable their entries and the adjustments that depend on them.
  for (int i = 1; i < 3; ++i)
    connect(useFile_[i], &QCheckBox::toggled, this, [this] {
      MarkChanged();
      ApplyUseFiles();
    });

  BuildLists();
  SetLeastClientArea(9420, 5145);
}

// Each list's items carry what the window shows of a linked file: a weather
// data file's dates and which columns it has, the evaporation defaults' method
// and annual evaporation. A lookup of a weather data item without its dates
// reads it again.
void FormClimate::BuildLists() {
  // Both lists share listRefresh_, and EvapDefaultsChanged asks it whether a refresh is under way.
  climateDataFiles_ = std::make_unique<Shell::TypeFileList>(
      "Climate Data",
      Shell::TypeFileList::Names{"FormClimate", "UpdateClimateDataFileInfo", "The selected climate data file:"},
      &listRefresh_);
  climateDataFiles_->SetRefreshOnMissingValues(true);
  // Makes the list item for one file. The path is turned into its stored form first, since that is
  // what the entries hold.
  climateDataFiles_->SetReader([this](const std::string& path) {
    const std::string key = Shell::StoredPath(path);
    bool linked = false;
    // A file counts as linked when at least one of the three entries names it. Other files get an
    // empty date text, and the flag is also passed to the read.
    for (InkWell::EntryBox* entry : climateFile_) linked |= entry->ValueString().toStdString() == key;
    const ClimateDataInfo info = ReadClimateDataInfo(path, linked);
    return Shell::TypeFileList::Item{info.Station, linked ? DateRangeText(info) : std::string(),
                                     info.First ? VariantValue::Date(*info.First) : VariantValue::Null(),
                                     info.Last ? VariantValue::Date(*info.Last) : VariantValue::Null(), info.Bits};
  });
  // The same file may supply more than one kind of data, so the loop goes on after a match and
  // updates the dates beside each entry that names it.
  climateDataFiles_->SetAdopter([this](const std::string& key, const Shell::TypeFileList::Item& item) {
    for (int i = 0; i < 3; ++i)
      if (climateFile_[i]->ValueString().toStdString() == key) dates_[i]->setText(Q(item.LinkText));
  });
  evapDefaultsFiles_ = std::make_unique<Shell::TypeFileList>(
      "Evaporation Defaults",
      Shell::TypeFileList::Names{"FormClimate", "UpdateEvapDefaultsFileInfo",
                                 "The selected evaporation defaults file:"},
      &listRefresh_);
  evapDefaultsFiles_->SetReader([](const std::string& path) {
    const EvapDefaultsInfo info = ReadEvapDefaultsInfo(path);
    // EvapDefaultsChanged reads these back by position: the method as LinkText, the annual value
    // as Value1 and its unit as Value2. The last number is 1 for a file that exists, the same ID
    // that LoadDocument sets on the entry.
    return Shell::TypeFileList::Item{info.Description, info.Method, VariantValue(info.Annual),
                                     VariantValue(info.AnnualUnits), info.Exists ? 1 : 0};
  });
  // The linked file's item, just stored, is shown as a choice of it shows it.
  evapDefaultsFiles_->SetAdopter([this](const std::string& key, const Shell::TypeFileList::Item&) {
    if (evapDefaults_->ValueString().toStdString() == key) EvapDefaultsChanged();
  });
}

const std::shared_ptr<InkWell::EntryList>& FormClimate::ClimateDataList() const { return climateDataFiles_->List(); }
const std::shared_ptr<InkWell::EntryList>& FormClimate::EvapDefaultsList() const {
  return evapDefaultsFiles_->List();
}

// The evaporation defaults row with its method and annual value.
QGridLayout* FormClimate::BuildEvapDefaults(QWidget* page) {
  auto* evapRow = new QGridLayout;
  evapDefaults_ = HeldBox(page, "EBEvapDefaults", kSampleFile, true);
  method_ = new QLabel(page);
  method_->setObjectName("LEstimationMethodValue");
  annualEvapDefault_label_ = new QLabel(page);
  annualEvapDefault_label_->setObjectName("LAnnualEvapDefault");
  annualEvapUnits_ = new QLabel(page);
  evapRow->addWidget(new QLabel("Estimation Method", page), 0, 2);
  evapRow->addWidget(new QLabel("Annual", page), 0, 3, 1, 2);
  evapRow->addWidget(new QLabel("Evap Defaults:", page), 1, 0);
  evapRow->addWidget(evapDefaults_->parentWidget(), 1, 1);
  evapRow->addWidget(method_, 1, 2);
  evapRow->addWidget(annualEvapDefault_label_, 1, 3);
  evapRow->addWidget(annualEvapUnits_, 1, 4);
  evapRow->setColumnStretch(1, 1);
  evapRow->setHorizontalSpacing(fontMetrics().averageCharWidth() * 2);

  evapDefaults_->SetEntryType(InkWell::ListAndButton);
  evapDefaults_->SetButtonCaption("Select File");
  evapDefaults_->SetAlignment(AlignLeft);
  evapDefaults_->SetFieldName("Evaporation Defaults File");
  // The text signal only marks the document as changed. Looking up the linked file is left to
  // ValueChanged, which the constructor connects.
  connect(evapDefaults_, &InkWell::EntryBox::TextChanged, this, [this] { MarkChanged(); });
  connect(evapDefaults_, &InkWell::EntryBox::ButtonClick, this,
          [this] { SelectFile(evapDefaults_, "Evaporation Defaults"); });
  return evapRow;
}

// The three weather data files, their date ranges and the optional files' switches.
QGroupBox* FormClimate::BuildDataFiles(QWidget* page) {
  auto* files = new QGroupBox("Daily Climatic Data Sites", page);
  files->setObjectName("FDataFiles");
  auto* fileGrid = new QGridLayout(files);
  fileGrid->addWidget(new QLabel("Date Range", files), 0, 2);
  static const char* const kEntryNames[3] = {"EBClimateFile1", "EBClimateFile2", "EBClimateFile3"};
  for (int i = 0; i < 3; ++i) {
    climateFile_[i] = HeldBox(files, kEntryNames[i], kSampleFile, true);
    dates_[i] = new QLabel(files);
    dates_[i]->setObjectName(QString("LDates%1").arg(i + 1));
  }
  fileGrid->addWidget(new QLabel("Precipitation:", files), 1, 0);
  fileGrid->addWidget(climateFile_[0]->parentWidget(), 1, 1);
  fileGrid->addWidget(dates_[0], 1, 2);
  fileGrid->addWidget(new QLabel("(Optional)", files), 2, 0);
  useFile_[1] = new QCheckBox("Evaporation:", files);
  useFile_[1]->setToolTip("Use Evaporation File");
  useFile_[2] = new QCheckBox("Air Temperature:", files);
  useFile_[2]->setToolTip("Use Temperature File");
  for (int i = 1; i < 3; ++i) {
    useFile_[i]->setObjectName(QString("CBUseFile%1").arg(i + 1));
    // Index 1 lands in row 3 and index 2 in row 4, between the "(Optional)" label in row 2 and the
    // note in row 5.
    fileGrid->addWidget(useFile_[i], 2 + i, 0);
    fileGrid->addWidget(climateFile_[i]->parentWidget(), 2 + i, 1);
    fileGrid->addWidget(dates_[i], 2 + i, 2);
  }
  auto* note = new QLabel("(Air temperature required for snow accumulation, soil freezing, and nitrogen simulating.)",
                          files);
  note->setWordWrap(true);
  fileGrid->addWidget(note, 5, 0, 1, 3);
  fileGrid->setColumnStretch(1, 1);

  for (int i = 0; i < 3; ++i) {
    InkWell::EntryBox* entry = climateFile_[i];
    entry->SetEntryType(InkWell::ListAndButton);
    entry->SetButtonCaption("Select File");
    entry->SetAlignment(AlignLeft);
    entry->SetFieldName(kFileFields[i]);
    connect(entry, &InkWell::EntryBox::TextChanged, this, [this] { MarkChanged(); });
    // The index is captured by value, because the loop variable is gone by the time the signal
    // arrives.
    connect(entry, &InkWell::EntryBox::ValueChanged, this, [this, i] { ClimateFileChanged(i); });
    connect(entry, &InkWell::EntryBox::ButtonClick, this, [this, entry] { SelectFile(entry, "Climate Data"); });
  }
  return files;
}

// The study and data sites' annual precipitation and evaporation, and their temperature difference.
QGroupBox* FormClimate::BuildAdjustments(QWidget* page) {
  auto* adjustments = new QGroupBox("Site Adjustments (Optional)", page);
  adjustments->setObjectName("FAdjustments");
  auto* adjust = new QGridLayout(adjustments);
  for (int k = StudyPrecip; k <= TempDifference; ++k) numbers_[k] = NumberBox(adjustments, k);
  precipUnits_ = new QLabel(adjustments);
  evapUnits_ = new QLabel(adjustments);
  // The first of three temperature labels belongs to the difference; BuildColdWeather makes the
  // other two for the snow temperatures. Refresh writes the same unit to the three of them.
  temperatureUnits_[0] = new QLabel(adjustments);
  adjust->addWidget(new QLabel("Study Site", adjustments), 0, 1);
  adjust->addWidget(new QLabel("Data Site", adjustments), 0, 2);
  adjust->addWidget(new QLabel("Annual Precipitation:", adjustments), 1, 0);
  adjust->addWidget(numbers_[StudyPrecip]->parentWidget(), 1, 1);
  adjust->addWidget(numbers_[DataPrecip]->parentWidget(), 1, 2);
  adjust->addWidget(precipUnits_, 1, 3);
  adjust->addWidget(new QLabel("Annual Evaporation:", adjustments), 2, 0);
  adjust->addWidget(numbers_[StudyEvap]->parentWidget(), 2, 1);
  adjust->addWidget(numbers_[DataEvap]->parentWidget(), 2, 2);
  adjust->addWidget(evapUnits_, 2, 3);
  adjust->addWidget(new QLabel("Temperature Difference:\n(Study Site - Data Site)", adjustments), 3, 0);
  adjust->addWidget(numbers_[TempDifference]->parentWidget(), 3, 1);
  adjust->addWidget(temperatureUnits_[0], 3, 2);
  for (int k = StudyPrecip; k <= TempDifference; ++k)
    connect(numbers_[k], &InkWell::EntryBox::TextChanged, this, [this] { MarkChanged(); });
  return adjustments;
}

// The snow temperatures, the snow melt rate and the soil freezing factor.
QGroupBox* FormClimate::BuildColdWeather(QWidget* page) {
  auto* cold = new QGroupBox("Cold Weather Constants", page);
  cold->setObjectName("FColdTemperature");
  auto* coldGrid = new QGridLayout(cold);
  for (int k = SnowAccum; k <= Freezing; ++k) numbers_[k] = NumberBox(cold, k);
  temperatureUnits_[1] = new QLabel(cold);
  temperatureUnits_[2] = new QLabel(cold);
  coldGrid->addWidget(new QLabel("Snow Accum. Temperature:", cold), 0, 0);
  coldGrid->addWidget(numbers_[SnowAccum]->parentWidget(), 0, 1);
  coldGrid->addWidget(temperatureUnits_[1], 0, 2);
  coldGrid->addWidget(new QLabel("Snow Melt Temperature:", cold), 1, 0);
  coldGrid->addWidget(numbers_[SnowMelt]->parentWidget(), 1, 1);
  coldGrid->addWidget(temperatureUnits_[2], 1, 2);
  coldGrid->addWidget(new QLabel("Snow Melt Rate Factor:", cold), 2, 0);
  coldGrid->addWidget(numbers_[MeltRate]->parentWidget(), 2, 1);
  coldGrid->addWidget(new QLabel("Soil Freezing Factor:", cold), 3, 0);
  coldGrid->addWidget(numbers_[Freezing]->parentWidget(), 3, 1);
  coldGrid->setColumnStretch(3, 1);
  for (int k = SnowAccum; k <= Freezing; ++k)
    connect(numbers_[k], &InkWell::EntryBox::TextChanged, this, [this] { MarkChanged(); });
  return cold;
}

FormClimate::~FormClimate() = default;

// The unit is asked of the shell at each call. After a change of unit system this gives the new
// unit while annualEvapDefaultUnits_ still holds the old one, and UpdateUnitSystem needs both.
std::string FormClimate::ShownDepth() const { return Shell::UnitOf(Shell::UnitKind::Depth); }
std::string FormClimate::ShownTemperature() const { return Shell::UnitOf(Shell::UnitKind::Temperature); }

// The name must match a kNumbers entry exactly; any other gives null, which the caller has to
// expect.
InkWell::EntryBox* FormClimate::NumberEntry(const std::string& field) const {
  for (int k = 0; k < 9; ++k)
    if (field == kNumbers[k].Name) return numbers_[k];
  return nullptr;
}

// The index counts from 1, as the label names do: 1 is precipitation, 2 evaporation, 3
// temperature. It is not checked.
QString FormClimate::DatesText(int index) const { return dates_[index - 1]->text(); }
QString FormClimate::MethodText() const { return method_->text(); }
QString FormClimate::AnnualEvapDefaultText() const { return annualEvapDefault_label_->text(); }

// Works in a fixed order: complete the record, convert it to the shown units, bind the number
// boxes, fill the lists, bind the file entries, and last look up the linked files and set what is
// enabled.
void FormClimate::LoadDocument(Database& data) {
  // Stays in force until the method returns, so it also covers an annual value that LeftOneDecimal
  // notes during the lookup below.
  const Shell::NonFiniteAction action(Document());
  general_ = data.AddTable("General");
  // This window and its own controls are the table's only writers and show
  // what they write: the table raises no events for the window's life.
  general_->SetRaiseEvents(false);
  GeneralTable::DropLeadingRecord(*general_);
  const char* const snow[2] = {"Snow Accum. Temperature", "Snow Melt Temperature"};
  const double snowDefaults[2] = {0.0, 0.5};  // deg C
  if (general_->RecordCount() > 0) {
    general_->MoveFirst();
    SetDescription(Q(general_->ValueString("Description")));
    for (int i = 1; i < 3; ++i) {
      // Without the blocker, setting the box would mark a freshly loaded document as changed. The
      // enabling that the signal would have done is made up for by ApplyUseFiles at the end.
      QSignalBlocker block(useFile_[i]);
      useFile_[i]->setChecked(Flag(general_->Value(kUseFields[i])));
    }
    // An older file without the snow temperatures gets them.
    for (int k = 0; k < 2; ++k) {
      std::shared_ptr<Field> field = general_->AddField(snow[k], DTString);
      // A field the file already has keeps its value and unit; the default is written only for a
      // missing one.
      if (!field->Missing()) continue;
      // The defaults are in Celsius and the unit must be set before UpdateUnitSystem runs, which
      // converts from it: 0.5 then becomes 32.9 where Fahrenheit is shown.
      field->SetUnits("\u00b0C");
      general_->SetValueNumber(snowDefaults[k], snow[k]);
      general_->UpdateRecord();
    }
  } else {
    for (int i = 1; i < 3; ++i) {
      QSignalBlocker block(useFile_[i]);
      useFile_[i]->setChecked(false);
    }
    for (const char* name : snow) general_->AddField(name, DTString)->SetUnits("\u00b0C");
    // Names and values pair up by position, eleven of each. The freezing coefficient starts at
    // 0.97, inside the 0.9 to 1.0 its box allows, and the melt rate factor at 4.
    general_->AddRecord(
        std::vector<VariantValue>{"Use Evaporation File", "Use Temperature File", "Study Site Annual Precipitation",
                                  "Data Site Annual Precipitation", "Study Site Annual Evaporation",
                                  "Data Site Annual Evaporation", "Temperature Difference", snow[0], snow[1],
                                  "Snow Melt Rate Factor", "Soil Freezing Coefficient"},
        std::vector<VariantValue>{false, false, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.5, 4.0, 0.97});
    general_->MoveFirst();
  }
  // The annual value of the defaults is not looked up yet. Naming the shown unit here makes the
  // conversion in UpdateUnitSystem one from a unit to itself; EvapDefaultsChanged sets the real
  // number further down.
  annualEvapDefaultUnits_ = ShownDepth();
  // Runs before the boxes are bound, so they take up values already in the shown units. Refresh
  // passes over boxes that have no record source yet.
  UpdateUnitSystem();
  for (InkWell::EntryBox* box : numbers_) box->SetRecordSource(general_);
  // The lists are filled before the lookups below search them by key.
  for (Shell::TypeFileList* list : {climateDataFiles_.get(), evapDefaultsFiles_.get()}) list->Fill();
  for (InkWell::EntryBox* entry : climateFile_) {
    entry->SetListItems(climateDataFiles_->List());
    entry->SetRecordSource(general_);
  }
  climateFile_[0]->SetListID(HasPrecipitation);
  climateFile_[2]->SetListID(HasTemperatures);
  // A starting value only: EvapDefaultsChanged replaces it with the ID that belongs to the method
  // of the linked defaults.
  climateFile_[1]->SetListID(NoItemCarries);
  evapDefaults_->SetListItems(evapDefaultsFiles_->List());
  evapDefaults_->SetListID(1);
  evapDefaults_->SetRecordSource(general_);
  // Called directly, so the labels are set whether or not binding the entries raised their
  // signals. The defaults go first because their method decides what the evaporation entry lists.
  EvapDefaultsChanged();
  for (int i = 0; i < 3; ++i) ClimateFileChanged(i);
  ApplyFileOptions();
  ApplyUseFiles();
}

void FormClimate::UpdateClimateDataFileInfo(std::string& fileName) {
  // Before the document is loaded the call is passed over, since LoadDocument fills the lists
  // itself. The list wants the full path, not the stored form.
  if (Loaded()) climateDataFiles_->Refresh(Shell::DocumentPath(fileName));
}

void FormClimate::UpdateEvapDefaultsFileInfo(std::string& fileName) {
  if (Loaded()) evapDefaultsFiles_->Refresh(Shell::DocumentPath(fileName));
}

void FormClimate::ClimateFileChanged(int index) {
  // The trap reports the entry by a number that counts from 1, hence the index plus one.
  Shell::Trapped("FormClimate", "EBClimateFile_ValueChanged", {Errors::Arg(index + 1)}, [&] {
    const std::string key = climateFile_[index]->ValueString().toStdString();
    if (key.empty()) {
      dates_[index]->clear();
      return;
    }
    Shell::CheckClimateDataFileChange(Shell::DocumentPath(key));
    InkWell::EntryList& list = *climateDataFiles_->List();
    const int32_t item = list.FindKey(key);
    // A file that is not in the list leaves the date label empty, so the dates of the file chosen
    // before do not stay beside the new name.
    dates_[index]->setText(item > 0 ? Q(list.LinkText(item)) : QString());
  });
}

// Runs on a change of the entry, at the end of loading, and from the list's adopter when the
// linked file's item was stored again.
void FormClimate::EvapDefaultsChanged() {
  Shell::Trapped("FormClimate", "EBEvapDefaults_ValueChanged", {}, [&] {
    const std::string key = evapDefaults_->ValueString().toStdString();
    InkWell::EntryList& list = *evapDefaultsFiles_->List();
    // An empty entry and a file not in the list take the same path below: no method and an annual
    // value of 0.
    const int32_t item = key.empty() ? -1 : list.FindKey(key);
    if (item < 1) {
      method_->clear();
      annualEvapDefault_ = 0;
    } else {
      // The adopter can call this method during a refresh of the lists. The file is not checked
      // again then, so a refresh under way does not lead to a further check.
      if (!listRefresh_.Busy()) Shell::CheckEvapDefaultsFileChange(Shell::DocumentPath(key));
      annualEvapDefault_ = list.Value1(item).Value().ToDouble();
      // The list keeps the value in the file's own unit. A stored 100 cm becomes 39.37 in and is
      // shown as 39.4 when inches are in use.
      Shell::ConvertShown(*Shell::ProgramUnits(), annualEvapDefault_, list.Value2(item).Value().ToText(),
                                          ShownDepth());
      method_->setText(Q(list.LinkText(item)));
    }
    // Records the unit the number is now in, which is where the next change of unit system
    // converts from.
    annualEvapDefaultUnits_ = ShownDepth();
    annualEvapDefault_label_->setText(LeftOneDecimal(annualEvapDefault_));
    // Runs on both paths above. Without linked defaults the method label is empty, and the ID is
    // then chosen for an empty method.
    climateFile_[1]->SetListID(EvaporationListID(method_->text().toStdString()));
  });
}

void FormClimate::SelectFile(InkWell::EntryBox* entry, const char* typeWord) {
  Shell::Trapped("FormClimate", "EBClimateFile_ButtonClick", {}, [&] {
    const std::string value = entry->ValueString().toStdString();
    // The selector works with full paths and the entry with stored ones, so the value is
    // translated on the way in and again on the way out. An empty result leaves the entry as it
    // was.
    const std::string chosen =
        Shell::FileSelection(typeWord, Shell::FOESelect, value.empty() ? std::string() : Shell::DocumentPath(value));
    if (chosen.empty()) return;
    entry->SetValueString(Q(Shell::StoredPath(chosen)));
  });
}

// Switching a file off disables its controls but clears nothing: the file name and numbers stay in
// the record and come back into use with the switch. The study site's annual evaporation stays
// enabled in either case.
void FormClimate::ApplyUseFiles() {
  const bool evaporation = useFile_[1]->isChecked(), temperature = useFile_[2]->isChecked();
  climateFile_[1]->SetEnabled(evaporation);
  dates_[1]->setEnabled(evaporation);
  numbers_[DataEvap]->SetEnabled(evaporation);
  climateFile_[2]->SetEnabled(temperature);
  dates_[2]->setEnabled(temperature);
  numbers_[TempDifference]->SetEnabled(temperature);
}

void FormClimate::ApplyFileOptions() {
  // The drop-down list of method 1, within the standard folders; else the file selector.
  const bool dropDown = Shell::DropDownFileLists();
  for (InkWell::EntryBox* entry : {climateFile_[0], climateFile_[1], climateFile_[2], evapDefaults_})
    entry->SetButtonDisplay(dropDown ? InkWell::Default : InkWell::Caption);
  climateDataFiles_->RefreshDisplayTexts();
  evapDefaultsFiles_->RefreshDisplayTexts();
}

void FormClimate::UpdateFileOptions() {
  Shell::Trapped("FormClimate", "UpdateFileOptions", {}, [&] {
    if (Loaded()) ApplyFileOptions();
  });
}

void FormClimate::UpdateUnitSystem() {
  Shell::Trapped("FormClimate", "UpdateUnitSystem", {}, [&] {
    // The shell may announce a unit system before a document is loaded. Nothing is converted then,
    // and LoadDocument calls this method itself.
    if (!general_) return;
    const Shell::NonFiniteAction action(Document());
    UnitConversion& units = *Shell::ProgramUnits();
    const std::string depth = ShownDepth(), temperature = ShownTemperature();
    // This number is in no table column that could carry its unit, so a member remembers it. Value
    // and unit have to change together, or the next switch would convert from the wrong unit.
    Shell::ConvertShown(units, annualEvapDefault_, annualEvapDefaultUnits_, depth);
    annualEvapDefaultUnits_ = depth;
    annualEvapDefault_label_->setText(LeftOneDecimal(annualEvapDefault_));
    for (int k = StudyPrecip; k <= DataEvap; ++k) Shell::ConvertShownColumn(units, *general_, kNumbers[k].Name, depth);
    // A difference is scaled without the 32 degree offset: 10 C apart is 18 F apart, whereas a
    // reading of 10 C is 50 F. The two snow temperatures below are readings.
    Shell::ConvertShownColumn(units, *general_, kNumbers[TempDifference].Name, temperature, ValueMeaning::Difference);
    Shell::ConvertShownColumn(units, *general_, kNumbers[SnowAccum].Name, temperature);
    Shell::ConvertShownColumn(units, *general_, kNumbers[SnowMelt].Name, temperature);
    // A value the conversion carried past a number is shown empty, not formatted.
    Shell::NonFiniteAction::Empty(*general_);
    Refresh();
  });
}

void FormClimate::Refresh() {
  const QString depth = Q(ShownDepth()), temperature = Q(ShownTemperature());
  annualEvapUnits_->setText(depth);
  precipUnits_->setText(depth);
  evapUnits_->setText(depth);
  for (QLabel* l : temperatureUnits_) l->setText(temperature);
  for (InkWell::EntryBox* box : numbers_) {
    // A box given new text could report a change by its signal. Blocking it keeps a mere switch of
    // units from marking the document as changed.
    QSignalBlocker block(box);
    if (box->RecordSource()) box->RefreshControlData();
  }
}

// Writes the description and the two switches, which live outside the table. File names and
// numbers need no step here, as their boxes are bound to general_, the table LoadDocument took
// from the database.
void FormClimate::StoreDocument(Database&) {
  if (!general_) return;
  if (general_->RecordCount() < 1) general_->AddRecord();
  general_->MoveFirst();
  general_->SetValueString(Description().toStdString(), "Description");
  general_->SetValue(VariantValue(useFile_[1]->isChecked()), kUseFields[1]);
  general_->SetValue(VariantValue(useFile_[2]->isChecked()), kUseFields[2]);
  general_->UpdateRecord();
}

void FormClimate::Broadcast(const std::string& fileName) { Shell::UpdateClimate(fileName); }

}  // namespace Climate
