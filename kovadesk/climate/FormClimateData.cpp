/*
 * Edits one file of daily weather: a grid of dated rows, a check of the values against limits, and
 * a condensed way of saving. ReadDocument hands the read to a worker; ReadFinished takes the
 * result back and runs LoadDocument, which converts the table to the display units, fills the grid
 * and binds the table's change events to UpdateExtremes. The table and the limit boxes are kept in
 * the units of shown_, and WriteDocument turns the table to English units for the length of the
 * write. CheckData copies the rows and limits out and puts the resulting report into a text
 * viewer.
 */
#include "kovadesk/climate/FormClimateData.h"

#include <QCheckBox>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "cellmat/EntryGrid.h"
#include "common/DateTime.h"
#include "common/FileUtilities.h"
#include "inkwell/EntryBox.h"
#include "kovadesk/climate/ClimateUnits.h"
#include "kovadesk/shell/DisplayUnits.h"
#include "kovadesk/shell/GridFrame.h"
#include "kovadesk/shell/HintBox.h"
#include "kovadesk/shell/InterfaceGlobals.h"
#include "kovadesk/shell/NonFiniteValues.h"
#include "kovadesk/shell/ProgramState.h"
#include "kovadesk/shell/ShellTrap.h"
#include "kovadesk/viewers/FormViewText.h"
#include "kovadesk/viewers/ProgressRelay.h"
#include "platform/Fonts.h"
#include "platform/Screen.h"
#include "tabula/Database.h"
#include "tabula/Descriptions.h"
#include "tabula/EventBlockers.h"
#include "tabula/Field.h"
#include "tabula/RecordBinding.h"
#include "tabula/RecordSet.h"
#include "units/UnitConversion.h"
#include "widgetpack/ProgressDisplay.h"

namespace Climate {

using Shell::Q;

namespace {

// The grid's columns after the date: captions, in the order of WeatherFieldNames.
const char* const kCaptions[WeatherColumnCount] = {"Precip",          "Pan Evap",     "Measured Penman",
                                                   "Estimated Penman", "Maximum Temp", "Minimum Temp"};
// An index k means the same column here, in kWaterLimits, kBoxNames, checkWater_, maxWater_ and
// WeatherFieldNames. The water columns come before the temperatures, so k < WaterColumnCount tells
// the two kinds apart; a change of order has to be made in all of them.
const char* const kCheckNames[WaterColumnCount] = {"Precipitation", "Pan Evap", "Measured Penman", "Estimated Penman"};
// The limit boxes' first values, in inches and degrees Fahrenheit.
constexpr double kWaterLimits[WaterColumnCount] = {3.0, 0.5, 0.5, 0.5};

// Null and empty entries are refused, so CheckInputs and ApplyUnitSystem can read ValueNumber
// without testing for null first. The box sits inside a holder widget, which is why the layout is
// given parentWidget() and not the box itself.
InkWell::EntryBox* NumberBox(QWidget* parent, const char* name, double value, const char* format) {
  auto* box = Shell::HeldEntryBox(parent, name, "-000.00", false);
  box->SetEntryType(InkWell::FloatingPoint);
  box->SetDisplayFormat(format);
  box->SetAllowNull(false);
  box->SetAllowZeroLength(false);
  box->SetValueNumber(value);
  return box;
}

// Unlike the number boxes, a date box can be null: UpdateExtremes allows that while the table has
// no date to offer, so its readers test ValueNull first.
InkWell::EntryBox* DateBox(QWidget* parent, const char* name) {
  auto* box = Shell::HeldEntryBox(parent, name, "Mmm 00, 00000", true);
  box->SetEntryType(InkWell::DateTimeAndButton);
  box->SetDisplayFormat("mmm dd, yyyy");
  return box;
}

// The Generic Fields of the climate data extra fields file, read for one read of
// its own: the shell's shared set is never handed to a worker.
std::shared_ptr<RecordSet> OwnExtraFields() {
  // Without an extra fields file the result is null, and ReadDocument passes that null on to
  // SetGenericFields.
  const Shell::ProgramState& g = Shell::Globals();
  if (g.ClimateDataExtraFieldsFile.empty()) return nullptr;
  Database db;
  db.SetEventLogInformation(g.LogFile, g.ReportEMail, g.AppName);
  db.SetTemplateFile(Shell::DocumentPath(g.GenericFieldsTemplate));
  db.SetDataFile(Shell::DocumentPath(g.ClimateDataExtraFieldsFile));
  return db.OpenRecordset("Generic Fields", Data, false);
}

}  // namespace

// The constructor builds the widgets and reads nothing; dataRS_ is set later, in LoadDocument.
// Methods that can run before then test dataRS_ for null.
FormClimateData::FormClimateData(QWidget* parent)
    : EditorFrame({.TypeWord = "Climate Data",
                   .CaptionPrefix = "Climatic Data: ",
                   .Noun = "climate data",
                   .HelpTopic = "::/ClimateData.htm",
                   .DescriptionLabel = "Station ID:",
                   .KeepExtraInfo = true},
                  parent) {
  setObjectName("FormClimateData");
  auto* column = new QVBoxLayout(Content());
  column->setContentsMargins(0, 0, 0, 0);

  column->addLayout(BuildDates());
  auto* frames = new QHBoxLayout;
  column->addLayout(frames, 1);
  frames->addWidget(BuildData(), 1);
  frames->addWidget(BuildCheck());
  BuildCondense();
  BuildProgress();

  // This follows BuildProgress because a resize reaches resizeEvent, which uses progress_ without
  // a null test.
  SetLeastClientArea(9540, 3750);
}

// The table's first and last date.
QHBoxLayout* FormClimateData::BuildDates() {
  auto* dates = new QHBoxLayout;
  startDate_ = new QLabel(Content());
  startDate_->setObjectName("LStartDateValue");
  endDate_ = new QLabel(Content());
  endDate_->setObjectName("LEndDateValue");
  dates->addWidget(new QLabel("Start Date:", Content()));
  dates->addWidget(startDate_);
  dates->addSpacing(fontMetrics().averageCharWidth() * 4);
  dates->addWidget(new QLabel("End Date:", Content()));
  dates->addWidget(endDate_);
  dates->addStretch(1);
  return dates;
}

// The daily weather grid and the buttons that add and delete days.
QGroupBox* FormClimateData::BuildData() {
  auto* dataFrame = new QGroupBox("Data", Content());
  dataFrame->setObjectName("FClimateData");
  auto* dataColumn = new QVBoxLayout(dataFrame);
  auto* gridScroll = new Shell::SidewaysScrollArea(dataFrame, false);
  // The date is grid column 1, so weather column k becomes grid column k + 2. ApplyUnitSystem and
  // FitDateColumn address the columns by these numbers; a column put in between would shift units
  // and limits onto the wrong one.
  std::vector<Shell::GridColumn> columns = {
      {.Field = "Date", .Caption = "Date", .Type = InkWell::DateTimeAndButton, .Format = "mmm dd, yyyy", .UpdateDateSelect = true}};
  // Wider than the 780 twips of old, so that the two-word captions are read whole.
  for (int k = 0; k < WeatherColumnCount; ++k)
    columns.push_back({.Field = WeatherFieldNames()[k], .Caption = kCaptions[k], .Type = InkWell::FloatingPoint, .Width = 1000});
  // As wide as its columns, at least a few rows high; taller rows come with the room.
  const Shell::GridFrame frame = BuildGridFrame(dataFrame, {.Name = "EGClimateData",
                                                            .Columns = columns,
                                                            .Rows = 5,
                                                            .ButtonNames = "ClimateData"});
  grid_ = frame.Grid;
  add_ = frame.Add;
  delete_ = frame.Delete;
  // Needs grid_ with its columns and captions in place, since it measures the caption and the font
  // of the grid.
  FitDateColumn();
  gridScroll->setWidget(frame.Box);
  dataColumn->addWidget(gridScroll, 1);
  dataColumn->addLayout(frame.Buttons);
  return dataFrame;
}

// The data check's variables with their limits, its date range and its button.
QGroupBox* FormClimateData::BuildCheck() {
  auto* checkFrame = new QGroupBox("Data Check", Content());
  checkFrame->setObjectName("FDataCheck");
  auto* checks = new QGridLayout(checkFrame);
  checks->addWidget(new QLabel("Variable", checkFrame), 0, 0);
  checks->addWidget(new QLabel("Max", checkFrame), 0, 1);
  checks->addWidget(new QLabel("Min", checkFrame), 0, 2);
  checkDates_ = new QCheckBox("Date Continuity", checkFrame);
  checkDates_->setObjectName("CBDate");
  checks->addWidget(checkDates_, 1, 0);
  static const char* const kBoxNames[WaterColumnCount] = {"EBMaxPrecip", "EBMaxPanEvap", "EBMaxMPenEvap",
                                                          "EBMaxEPenEvap"};
  // Four water columns fill layout rows 2 to 5, and the temperatures follow at the fixed row 6.
  // One more water column would land on that row unless the rows below move down too.
  for (int k = 0; k < WaterColumnCount; ++k) {
    checkWater_[k] = new QCheckBox(kCheckNames[k], checkFrame);
    // The starting limits are in inches; ApplyUnitSystem converts them when the display is metric,
    // for example 0.5 in to 12.7 mm.
    maxWater_[k] = NumberBox(checkFrame, kBoxNames[k], kWaterLimits[k], "0.00");
    checks->addWidget(checkWater_[k], 2 + k, 0);
    checks->addWidget(maxWater_[k]->parentWidget(), 2 + k, 1);
  }
  checkTemperatures_ = new QCheckBox("Temperatures", checkFrame);
  checkTemperatures_->setObjectName("CBTemperatures");
  maxTemperature_ = NumberBox(checkFrame, "EBMaxTemp", 100, "0");
  minTemperature_ = NumberBox(checkFrame, "EBMinTemp", -20, "0");
  checks->addWidget(checkTemperatures_, 6, 0);
  checks->addWidget(maxTemperature_->parentWidget(), 6, 1);
  checks->addWidget(minTemperature_->parentWidget(), 6, 2);
  from_ = DateBox(checkFrame, "EBFrom");
  to_ = DateBox(checkFrame, "EBTo");
  checks->addWidget(new QLabel("From", checkFrame), 7, 0);
  checks->addWidget(from_->parentWidget(), 7, 1, 1, 2);
  checks->addWidget(new QLabel("To", checkFrame), 8, 0);
  checks->addWidget(to_->parentWidget(), 8, 1, 1, 2);
  check_ = new QPushButton("Check", checkFrame);
  check_->setObjectName("CBCheckData");
  checks->addWidget(check_, 9, 1, 1, 2);
  checks->setRowStretch(10, 1);

  // The range's two ends limit each other.
  connect(from_, &InkWell::EntryBox::ValueChanged, this, [this] {
    // A null end leaves the other box with the limit it had. UpdateExtremes blocks both signals
    // while it sets the two boxes, so these handlers answer to changes made elsewhere, such as the
    // user's.
    if (from_->ValueNull()) return;
    to_->SetMin(true);
    to_->SetMinValue(from_->ValueNumber());
  });
  connect(to_, &InkWell::EntryBox::ValueChanged, this, [this] {
    if (to_->ValueNull()) return;
    from_->SetMax(true);
    from_->SetMaxValue(to_->ValueNumber());
  });
  connect(check_, &QPushButton::clicked, this, [this] { CheckData(); });
  return checkFrame;
}

// Condense Data, in the frame's button row.
void FormClimateData::BuildCondense() {
  condense_ = new QPushButton("Condense Data", Form());
  condense_->setObjectName("CBCondense");
  condense_->setAutoDefault(false);
  ButtonRow()->insertWidget(1, condense_);
  connect(condense_, &QPushButton::clicked, this, [this] { Condense(); });
}

// The read's display, centred in front of the window while the file is read.
void FormClimateData::BuildProgress() {
  // A child of the window itself and not of Content(), so it lies outside the layouts;
  // ReadDocument and resizeEvent place it by hand.
  progress_ = new WidgetPack::ProgressDisplay(this);
  progress_->setObjectName("PD");
  progress_->InitProperties();
  progress_->SetCaption("Reading Climate Data");
  progress_->SetStartFormat("mmm yyyy");
  progress_->SetEndFormat("mmm yyyy");
  progress_->SetCurrentFormat(" ");
  progress_->SetStartText("");
  progress_->SetCurrentText("");
  progress_->SetEndText("");
  progress_->SetProgressBar(false);
  progress_->resize(Twips(2100), Twips(1275));
  progress_->hide();
  Viewers::ConnectProgress(worker_, *progress_);
  connect(&worker_, &Runs::RunWorker::Finished, this, [this](const Runs::JobOutcome& outcome) { ReadFinished(outcome); });
}

FormClimateData::~FormClimateData() {
  // A read still running is stopped and unwound before the window's state goes.
  worker_.CloseJob();
}

// Fills the window in one of two ways. With no path, an empty table is loaded at once and loading
// is finished here. With a path, the table is set up, handed to the worker and the method returns;
// ReadFinished then does the same last steps: TakeRead, LoadDocument, FinishLoading.
void FormClimateData::ReadDocument() {
  // The read's database belongs to the worker until it hands it back.
  std::shared_ptr<Database> data = Document().PrepareRead();
  if (Document().Path().empty()) {
    // Nothing to read: an empty table of the type.
    Document().TakeRead(data);
    LoadDocument(Document().Tables());
    FinishLoading();
    return;
  }
  // The worker gets a set opened for this read alone, so it shares no record set with the shell
  // while it runs.
  data->SetGenericFields(OwnExtraFields());
  std::shared_ptr<RecordSet> table = data->AddTable("Weather Data");
  table->SetSort("Date");
  table->SetEventInterval(365);
  table->SetReadMode(Data);
  table->AddField("Date", DTDate)->SetFileReadMode(DataAndExtremes);
  // The read's one switch: the table reports its lines as it reads them.
  table->SetRaiseEvents(true);
  Runs::TableRead read;
  // From here on data is empty in this method, so settings on the database have to be made above
  // this line.
  read.Data = std::move(data);
  read.Table = "Weather Data";
  read.ReadMode = Custom;
  read.IncludeExtraFields = true;
  read.WatchField = "Date";
  if (ReadingHook) read.AtLine = ReadingHook;
  progress_->SetStartValue(0);
  progress_->SetEndValue(0);
  progress_->move((width() - progress_->width()) / 2, (height() - progress_->height()) / 2);
  progress_->show();
  progress_->raise();
  // Begin comes last, when the read is fully described and the display is in place, because the
  // worker may start reporting lines from then on.
  worker_.Begin(std::move(read));
}

// Takes over from the worker at the end of a read, whether it succeeded, failed or was cancelled.
// Outside of closing, each of these outcomes ends in a loaded window, so a unit switch made later
// is no longer put off.
void FormClimateData::ReadFinished(const Runs::JobOutcome& outcome) {
  // The window is closing: it touches nothing of itself.
  if (outcome.OwnerClosing) return;
  Shell::Trapped("FormClimateData", "Form_Load", {}, [&] {
    progress_->hide();
    // The errors are shown in one message, one to a line, and loading goes on afterwards with
    // whatever the read delivered.
    if (!outcome.Errors.empty()) {
      std::string text;
      for (const std::string& error : outcome.Errors) text += error + "\n";
      Shell::Inform(windowTitle(), Q(text));
    }
    // Nothing came back: an empty table of the type, so that the window still
    // works; the document knows it is not the file.
    Document().TakeRead(outcome.Data ? outcome.Data : Document().PrepareRead(), outcome.Cancelled);
    // The table has to be in the document before LoadDocument asks for it, and FinishLoading comes
    // after both so that the window does not count as loaded with a half prepared table.
    LoadDocument(Document().Tables());
    FinishLoading();
  });
}

void FormClimateData::LoadDocument(Database& data) {
  const Shell::NonFiniteAction action(Document());
  dataRS_ = data.AddTable("Weather Data");
  {
    // While this block lasts, the conversion and the binding do not set off the table's change
    // handlers for a table still being prepared.
    const RecordSetEventBlocker quiet(*dataRS_);
    // A table without a date column gives an empty station instead of an error.
    std::shared_ptr<Field> date = dataRS_->GetField("Date");
    SetDescription(Q(date ? Descriptions::StationFromDateHeader(date->Alias()) : std::string()));
    // Once, the columns that cannot be shown in the units of the display.
    std::vector<UnconvertedColumn> left =
        ConvertWeatherTable(*Shell::ProgramUnits(), *dataRS_, shown_ = Shell::CurrentUnitSystem());
    // Unconverted columns are reported here and nowhere else: ApplyUnitSystem drops the result of
    // its own conversion, so a later unit switch does not repeat the message.
    if (!left.empty()) Shell::Inform(windowTitle(), Q(UnconvertedMessage(left)));
    // A switch made during the read needs no work of its own, because the system in force now was
    // just read from the shell.
    unitsPending_ = false;
    ApplyUnitSystem();
    BindGrid();
  }
  // Called outright, since the changes made above were kept from the handlers that would otherwise
  // bring the dates up to date.
  UpdateExtremes();
}

void FormClimateData::BindGrid() {
  grid_->SetRecordSource(dataRS_);
  RecordBinding::Handlers on;
  on.RecordChangeComplete = [this](int32_t) { UpdateExtremes(); };
  on.RecordsetChangeComplete = [this](int32_t) { UpdateExtremes(); };
  // Assigning a new binding drops an earlier one, so a table loaded before no longer calls into
  // this window.
  binding_ = std::make_unique<RecordBinding>(on);
  binding_->Attach(dataRS_);
}

// Brings the table, the column headings and limits, and the check's limit boxes to the current
// unit system. It also works without a table; then the headings and boxes alone change. Running it
// twice for one system is harmless to the boxes, as their remembered units already match.
void FormClimateData::ApplyUnitSystem() {
  UnitConversion& units = *Shell::ProgramUnits();
  const UnitSystemEnum system = Shell::CurrentUnitSystem();
  if (dataRS_) {
    const RecordSetEventBlocker quiet(*dataRS_);
    ConvertWeatherTable(units, *dataRS_, system);
    // A value the conversion carried past a number is shown empty, not formatted day by day.
    Shell::NonFiniteAction::Empty(*dataRS_);
  }
  shown_ = system;
  const bool si = system == Shell::SI;
  const std::string depth = Shell::UnitOf(Shell::UnitKind::SmallDepth, system),
                    temperature = Shell::UnitOf(Shell::UnitKind::Temperature, system);
  for (int k = 0; k < WeatherColumnCount; ++k) {
    const int c = 2 + k;
    const bool water = k < WaterColumnCount;
    // The heading shows the unit the field itself holds, so a column that could not be converted
    // is not labelled with the display's unit. The display's unit stands in when there is no table
    // or no such field.
    std::string shownUnits = water ? depth : temperature;
    if (dataRS_)
      if (auto field = dataRS_->GetField(WeatherFieldNames()[k])) shownUnits = field->Units();
    grid_->SetColumnUnits(c, Q(shownUnits));
    grid_->SetColumnDisplayFormat(c, water ? (si ? "0.0" : "0.00") : "0");
    grid_->SetColumnMax(c, true);
    if (water) {
      // The same limits in both systems: 20 in is 508 mm for precipitation, and 1 in is 25.4 mm
      // for the evaporation columns.
      grid_->SetColumnMaxValue(c, k == Precipitation ? (si ? 508 : 20) : (si ? 25.4 : 1));
    } else {
      // 140 degrees Fahrenheit is 60 Celsius. The lower limit needs no second value, because -40
      // is the same temperature on both scales.
      grid_->SetColumnMaxValue(c, si ? 60 : 140);
      grid_->SetColumnMin(c, true);
      grid_->SetColumnMinValue(c, -40);
    }
  }
  // The limit boxes follow in the same units.
  auto convertBox = [&](InkWell::EntryBox* box, const std::string& from, const std::string& to) {
    // The box holds a bare number, so its unit has to come from the caller. Signals are blocked
    // because a conversion is not a new limit: 3 in merely becomes 76.2 mm.
    double v = box->ValueNumber();
    Shell::ConvertShown(units, v, from, to);
    QSignalBlocker block(box);
    box->SetValueNumber(v);
  };
  for (InkWell::EntryBox* box : maxWater_) box->SetDisplayFormat(si ? "0.0" : "0.00");
  maxTemperature_->SetDisplayFormat("0");
  minTemperature_->SetDisplayFormat("0");
  convertBox(maxWater_[Precipitation], precipitationUnits_, depth);
  for (int k = PanEvaporation; k < WaterColumnCount; ++k) convertBox(maxWater_[k], evaporationUnits_, depth);
  convertBox(maxTemperature_, temperatureUnits_, temperature);
  convertBox(minTemperature_, temperatureUnits_, temperature);
  // Set after the conversions, as these strings say what the boxes now hold and are the starting
  // units of the next switch. Set earlier, they would make each conversion run from a unit to
  // itself.
  precipitationUnits_ = evaporationUnits_ = depth;
  temperatureUnits_ = temperature;
  if (dataRS_) grid_->RefreshControlData();
}

// Once loaded, the window converts at once. Before that it just notes the switch, and LoadDocument
// picks up the system in force when the read is done.
void FormClimateData::UpdateUnitSystem() {
  Shell::Trapped("FormClimateData", "UpdateUnitSystem", {}, [&] {
    // During a read the switch waits for the whole table.
    if (!Loaded()) {
      unitsPending_ = true;
      return;
    }
    const Shell::NonFiniteAction action(Document());
    ApplyUnitSystem();
  });
}

// Takes the first and last record's dates as the table's extremes, which relies on the rows being
// in date order, as ReadDocument's sort asks. It sets the date labels and puts the check's range
// back to the whole table, so a range entered earlier is lost when a record change completes.
void FormClimateData::UpdateExtremes() {
  if (!dataRS_) return;
  const int32_t count = dataRS_->RecordCount();
  auto dateOf = [&](int32_t record) {
    // With no records, neither record 1 nor record 0 is asked for; both ends count as absent.
    const VariantValue v = count > 0 ? dataRS_->RecordValue(record, "Date") : VariantValue();
    return v.IsMissing() ? std::optional<double>() : std::optional<double>(v.ToDouble());
  };
  const std::optional<double> first = dateOf(1), last = dateOf(count);
  QSignalBlocker blockFrom(from_), blockTo(to_);
  // The old upper limits go first, so that a new first date later than the old last one is not
  // held back by them.
  from_->SetMax(false);
  to_->SetMax(false);
  from_->SetAllowNull(!first);
  from_->SetMin(first.has_value());
  to_->SetMin(first.has_value());
  if (first) {
    from_->SetMinValue(*first);
    to_->SetMinValue(*first);
    from_->SetValue(VariantValue::Date(*first));
    startDate_->setText(Q(DateTime::FormatDatePicture(*first, "MMM dd, yyyy")));
  } else {
    from_->SetValue(VariantValue());
    startDate_->clear();
  }
  to_->SetAllowNull(!last);
  if (last) {
    from_->SetMax(true);
    to_->SetMax(true);
    from_->SetMaxValue(*last);
    to_->SetMaxValue(*last);
    to_->SetValue(VariantValue::Date(*last));
    endDate_->setText(Q(DateTime::FormatDatePicture(*last, "MMM dd, yyyy")));
  } else {
    to_->SetValue(VariantValue());
    endDate_->clear();
  }
  check_->setEnabled(count > 0);
}

QString FormClimateData::StartDateText() const { return startDate_->text(); }
QString FormClimateData::EndDateText() const { return endDate_->text(); }

// Gathers the check's inputs as they stand, limits in the units shown and accompanied by those
// units. A null end of the range is passed on as 0.
CheckOptions FormClimateData::CheckInputs() const {
  CheckOptions o;
  o.Continuity = checkDates_->isChecked();
  for (int k = 0; k < WaterColumnCount; ++k) {
    o.Water[k] = checkWater_[k]->isChecked();
    o.WaterMaximum[k] = maxWater_[k]->ValueNumber();
  }
  o.Temperatures = checkTemperatures_->isChecked();
  o.MaximumTemperature = maxTemperature_->ValueNumber();
  o.MinimumTemperature = minTemperature_->ValueNumber();
  o.From = from_->ValueNull() ? 0 : from_->ValueNumber();
  o.To = to_->ValueNull() ? 0 : to_->ValueNumber();
  o.PrecipitationUnits = precipitationUnits_;
  o.EvaporationUnits = evaporationUnits_;
  o.TemperatureUnits = temperatureUnits_;
  // The same number of decimals as the grid's water columns: one in SI, two in English units.
  o.PrecipitationDecimals = shown_ == Shell::SI ? 1 : 2;
  o.Station = Description().toStdString();
  o.FileName = FileName();
  return o;
}

// Sets the boxes without converting: the limits must already be in the units shown, and the units,
// station and file name in the options are ignored.
void FormClimateData::SetCheckInputs(const CheckOptions& o) {
  checkDates_->setChecked(o.Continuity);
  for (int k = 0; k < WaterColumnCount; ++k) {
    checkWater_[k]->setChecked(o.Water[k]);
    maxWater_[k]->SetValueNumber(o.WaterMaximum[k]);
  }
  checkTemperatures_->setChecked(o.Temperatures);
  maxTemperature_->SetValueNumber(o.MaximumTemperature);
  minTemperature_->SetValueNumber(o.MinimumTemperature);
  from_->SetValue(VariantValue::Date(o.From));
  to_->SetValue(VariantValue::Date(o.To));
}

// Copies the table into plain rows, one per record and in the table's order, numbered from 1. A
// missing value or column leaves the default of WeatherDay in its place, so the row count still
// equals the record count.
std::vector<WeatherDay> FormClimateData::Days() const {
  std::vector<WeatherDay> days;
  if (!dataRS_) return days;
  const int32_t count = dataRS_->RecordCount();
  std::array<int32_t, WeatherColumnCount> index{};
  // Field indexes are looked up once, not for each day; an index below 1 means the table lacks
  // that column, and the loop below skips it.
  for (int k = 0; k < WeatherColumnCount; ++k) index[k] = dataRS_->FieldIndex(WeatherFieldNames()[k]);
  const int32_t dateIndex = dataRS_->FieldIndex("Date");
  days.reserve(static_cast<size_t>(std::max(0, count)));
  for (int32_t n = 1; n <= count; ++n) {
    WeatherDay day;
    if (dateIndex > 0) {
      const VariantValue d = dataRS_->RecordValue(n, {}, dateIndex);
      if (!d.IsMissing()) day.Date = d.ToDouble();
    }
    for (int k = 0; k < WeatherColumnCount; ++k) {
      if (index[k] < 1) continue;
      const VariantValue v = dataRS_->RecordValue(n, {}, index[k]);
      if (!v.IsMissing()) day.Values[k] = v.ToDouble();
    }
    days.push_back(day);
  }
  return days;
}

// Runs the check over the values as they are in the grid, including edits not yet saved. A viewer
// still held from an earlier check is used again with new text; the report's file name is set just
// when a viewer is newly loaded.
void FormClimateData::CheckData() {
  Shell::Trapped("FormClimateData", "CBCheckData_Click", {}, [&] {
    if (!dataRS_ || dataRS_->RecordCount() < 1) return;
    auto* viewer = qobject_cast<Viewers::FormViewText*>(report_.data());
    if (!viewer) {
      viewer = dynamic_cast<Viewers::FormViewText*>(Shell::LoadForm("FormViewText"));
      if (!viewer) return;
      report_ = viewer;
      viewer->SetFileName(CheckReportFileName(FileName()));
    }
    Shell::ShowForm(viewer);
    Shell::BusyCursor busy;
    viewer->SetText("Checking Climate Data");
    // The callback shows the year being checked, and the finished report then replaces that text.
    const std::string text = CheckReport(Days(), CheckInputs(), [viewer](int year) {
      viewer->SetText("Checking Climate Data: " + std::to_string(year));
    });
    viewer->SetText(text);
  });
}

// Removes nothing by itself: a Yes sets the fields that WriteDocument passes to the next save, and
// a No leaves outputFields_ as it was. The grid keeps its columns either way.
void FormClimateData::Condense() {
  Shell::Trapped("FormClimateData", "CBCondense_Click", {}, [&] {
    if (Shell::AskYesNo("Warning", "Data columns not needed by KOVA will be removed from the climate data file.\n"
                                   "Continue with the operation?"))
      outputFields_ = static_cast<FileWriteEnum>(UsedFields | CoreFields);
  });
}

void FormClimateData::StoreDocument(Database&) {
  // The station is kept in the header of the date column.
  if (auto date = dataRS_ ? dataRS_->GetField("Date") : nullptr) date->SetAlias(Description().toStdString() + "-date");
}

// An empty path saves to the document's own file, otherwise to the given one. The result is false
// without a table or when the save reports failure; an exception is passed on once the table is
// back in the units shown.
bool FormClimateData::WriteDocument(const std::string& saveAsPath) {
  if (!dataRS_) return false;
  UnitConversion& units = *Shell::ProgramUnits();
  // The file holds inches and degrees Fahrenheit; the table goes back to the
  // units shown whether or not the write succeeded.
  bool written = false;
  {
    // Keeps the two conversions from the change handlers, which would otherwise reset the check's
    // date range on a save.
    const RecordSetEventBlocker quiet(*dataRS_);
    ConvertWeatherTable(units, *dataRS_, Shell::English);
    try {
      written = saveAsPath.empty() ? Document().Save(true, outputFields_)
                                   : Document().SaveAs(saveAsPath, true, outputFields_);
    } catch (...) {
      // The table must not stay in inches and Fahrenheit while shown_ and the headings say
      // otherwise, or the next edit would be taken in the wrong unit.
      ConvertWeatherTable(units, *dataRS_, shown_);
      throw;
    }
    ConvertWeatherTable(units, *dataRS_, shown_);
  }
  // The grid heard nothing of the blocked changes, so it is told to read the table again.
  grid_->RefreshControlData();
  return written;
}

void FormClimateData::Broadcast(const std::string& fileName) { Shell::UpdateClimateData(fileName); }

void FormClimateData::Refresh() {
  if (dataRS_) grid_->RefreshControlData();
  UpdateExtremes();
}

// A date and its calendar button, or the caption, whichever needs more, at the
// grid's font. The grid widens its stored widths by the desktop's font scale,
// so the width stored is the one that gives that room at the current scale.
void FormClimateData::FitDateColumn() {
  // This box is never shown; it is there to measure the room a date and its button take.
  InkWell::EntryBox probe;
  probe.InitProperties();
  probe.SetEntryType(InkWell::DateTimeAndButton);
  probe.SetFont(grid_->Font());
  const QFontMetricsF fm(platform::ToQFont(grid_->Font(), platform::PrimaryScreen().LogicalDpiY));
  const double caption = fm.horizontalAdvance(grid_->ColumnCaption(1)) + 2 * fm.averageCharWidth();
  const double pixels = std::max<double>(probe.WidthToShow(QStringLiteral("May 30, 2000")), caption) + 1;
  // Rounded up so that the text is not cut. For example, 120 pixels at 15 twips each are 1800
  // twips; at a font scale of 1.25 the width stored is 1440, which the grid widens to 1800 again.
  grid_->SetColumnWidth(1, std::ceil(platform::PixelsToTwipsX(pixels) / platform::DesktopFontScale()));
}

// grid_ is tested because a font change may arrive before BuildData has set it.
void FormClimateData::changeEvent(QEvent* event) {
  EditorFrame::changeEvent(event);
  // Measured once the grid has taken the new font too (the order in which the
  // widgets hear of a font change is not fixed).
  if (grid_ && (event->type() == QEvent::FontChange || event->type() == QEvent::ApplicationFontChange))
    QMetaObject::invokeMethod(this, [this] { FitDateColumn(); }, Qt::QueuedConnection);
}

void FormClimateData::resizeEvent(QResizeEvent* event) {
  EditorFrame::resizeEvent(event);
  progress_->move((width() - progress_->width()) / 2, (height() - progress_->height()) / 2);
}

// Stops the read, closes the check's report and lets go of the table's events, whose handlers hold
// a pointer to this window.
void FormClimateData::Closing() {
  // A read still running is cancelled; the window waits for it without blocking.
  worker_.CloseJob();
  if (report_) {
    // Inside an MDI area the subwindow is closed, not the viewer within it, so that no empty frame
    // is left behind.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(report_->parentWidget())) frame->close();
    else report_->close();
  }
  binding_.reset();
}

}  // namespace Climate
