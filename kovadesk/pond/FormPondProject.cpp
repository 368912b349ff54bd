#include "kovadesk/pond/FormPondProject.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProxyStyle>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <optional>

#include "cellmat/EntryGrid.h"
#include "common/DateTime.h"
#include "common/FileUtilities.h"
#include "common/LibraryContext.h"
#include "inkwell/EntryBox.h"
#include "kovadesk/pond/DepthAreaVolume.h"
#include "kovadesk/pond/PondBeginCheck.h"
#include "kovadesk/pond/RunFileInfo.h"
#include "kovadesk/pond/RunFileList.h"
#include "kovadesk/runs/ProjectRun.h"
#include "kovadesk/shell/DisplayUnits.h"
#include "kovadesk/shell/DocumentPaths.h"
#include "kovadesk/shell/FileSelection.h"
#include "kovadesk/shell/GridFrame.h"
#include "kovadesk/shell/HintBox.h"
#include "kovadesk/shell/InputStamp.h"
#include "kovadesk/shell/InterfaceGlobals.h"
#include "kovadesk/shell/NonFiniteValues.h"
#include "kovadesk/shell/ProgramState.h"
#include "kovadesk/shell/ShellTrap.h"
#include "kovadesk/shell/TypeFileLists.h"
#include "kovadesk/viewers/ResultViews.h"
#include "modelinput/PondUnitFields.h"
#include "platform/Fonts.h"
#include "tabula/Database.h"
#include "tabula/EventBlockers.h"
#include "tabula/GeneralTable.h"
#include "tabula/RecordSet.h"
#include "units/UnitConversion.h"
#include "widgetpack/Constants.h"

namespace Pond {

using Shell::Q;

namespace {

// The room the style leaves beside each tab's caption: a character's width
// of the tab bar's font in all, where the style's own is a fixed 12 pixels a
// side. The profile's eleven tabs then show side by side at a large font in a
// desktop's window, where the style's room would push the last behind the
// scroll buttons; the captions are never elided.
class TabRoomStyle : public QProxyStyle {
 public:
  int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
    const int own = QProxyStyle::pixelMetric(metric, option, widget);
    if (metric != PM_TabBarTabHSpace || !widget) return own;
    return std::min(own, widget->fontMetrics().averageCharWidth());
  }
};

// A tab widget that asks for the width of all its tabs: Qt's own asks for at
// most 200 pixels when the bar may scroll, so the window opened narrower than
// its tabs and showed them cut at both ends of the bar, behind the scroll
// buttons. Narrower than that, the bar still scrolls.
class WholeTabsWidget : public QTabWidget {
 public:
  using QTabWidget::QTabWidget;
  QSize sizeHint() const override {
    const QSize own = QTabWidget::sizeHint();
    const int frame = 2 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    return {std::max(own.width(), tabBar()->sizeHint().width() + frame), own.height()};
  }
};

constexpr const char* kObject = "FormPondProject";
constexpr const char* kDepthArea = "Pond: Depth-Area";
const char* const kOutputFields[7] = {"Output Annual",     "Output Monthly", "Output Daily", "Output Depth Duration",
                                      "Output Inundation", "Output Detailed", "Output Graph"};
const char* const kOutputCaptions[7] = {"Annual", "Monthly", "Daily", "Depth Duration", "Inundation", "Detailed", "Graph"};
// The groups of blocks the model input writer reports while it writes.
constexpr int kWriterSteps = 15;

// How the run panel runs the pond model: its display a little narrower than a
// field project's, the writer's steps on its scale; a complete run's warnings are told.
Viewers::RunPanelOptions RunOptions() {
  return {.Title = "Pond Project",
          .ModelName = "pond model",
          .Views = Viewers::RunType::Pond,
          .UpdateRun = &Shell::UpdatePondRun,
          .DisplayWidth = 6480,
          .WritingEnd = kWriterSteps + 1,  // the writer counts its steps from 0
          .Completed = Viewers::CompletedWarnings::Warned};
}

// A day of the year, held as a date in 2000.
Shell::GridColumn DayColumn(const char* field) {
  return {.Field = field,
          .Caption = field,
          .Type = InkWell::DateTimeAndButton,
          .Format = "mmm dd",
          .InternalFormat = "mmm dd, \"2000\"",
          .Min = DateTime::DateSerial(2000, 1, 1),
          .Max = DateTime::DateSerial(2000, 12, 31) + 86399.0 / 86400,
          .DefaultDateSelect = DateTime::DateSerial(2000, 1, 1),
          .Width = 1080};
}

// A run's output file: its list, or the file selection (the window fills the list).
Shell::GridColumn FileColumn(const char* field, const char* caption) {
  return {.Field = field,
          .Caption = caption,
          .Type = InkWell::ListAndButton,
          .Alignment = AlignLeft,
          .ButtonCaption = "Select File",
          .Width = 3000};
}

// The simulated days of the file of the column before, as wide as a date range
// at the grid's font.
Shell::GridColumn RangeColumn(const char* field) {
  return {.Field = field,
          .Caption = "Date Range",
          .Type = InkWell::Linked,
          .Alignment = AlignCenter,
          .BackColor = WidgetPack::ButtonFaceColor,
          .Fit = [](CellMat::EntryGrid& grid, int32_t c) {
            const QFontMetrics metrics = grid.fontMetrics();
            const auto twips = static_cast<int32_t>(Shell::ClassicTwips(
                grid, metrics.horizontalAdvance("Jan 01, 2000 - Dec 31, 2000") + 2 * metrics.averageCharWidth()));
            grid.SetColumnWidth(c, std::max(2160, twips));
          }};
}

struct GridTable {
  const char* Name;
  std::vector<Shell::GridColumn> Columns;
};

const Shell::GridColumn kDayColumn = DayColumn("Date");
// A flow's daily duration is hours of a day.
const std::vector<Shell::GridColumn> kEventColumns = {
    DayColumn("Start Date"), DayColumn("End Date"),
    {.Field = "Flow Rate", .Caption = "Flow Rate", .Type = InkWell::FloatingPoint, .Format = "0.0", .Min = 0, .Width = 1080},
    {.Field = "Daily Duration",
     .Caption = "Daily Duration",
     .Type = InkWell::WholeNumber,
     .Format = "0",
     .Min = 0,
     .Max = 24,
     .Width = 1080}};

// The number boxes of the "General" table: field, caption, display format.
struct Number {
  const char* Field;
  const char* Caption;
  const char* Format;
};
const Number kDepths[4] = {{"Spillway Crest", "Spillway Crest:", "0.00"},
                           {"Initial Water Depth", "Initial Water Depth:", "0.00"},
                           {"Pond Bottom Infiltration", "Infiltration Into Dry Pond Bottom:", "0.00"},
                           {"Irrigation Lower Limit", "Irrigation Lower Limit:", "0.00"}};

// What the values of a tab mean, shown beside them.
constexpr const char* kDepthsNote =
    "All values are the depth above the pond bottom, except infiltration into the dry pond bottom.";
constexpr const char* kWaterTableNote =
    "Water table depths are the distance above the pond bottom.  Depths below the pond bottom are negative.";
constexpr const char* kOutletPipeNote =
    "The outlet pipe crest is the distance above the pond bottom.  Stage is the distance above the outlet pipe crest.";
constexpr const char* kExternalInputNote =
    "The external input supplies water to the pond from an external source--such as animal housing flush water, "
    "off-stream storage, or a natural spring--between the start and end dates.  If controled by depth the external "
    "input turns off when above the upper limit, and turns on when below the lower limit.";
constexpr const char* kSupplyPumpNote =
    "The supply pump removes water form the pond for an external use.  It runs from the start date to the end date "
    "if the water depth is above the lower limit intake, otherwise it records a deficit.";
constexpr const char* kDrawdownPumpNote =
    "The drawdown pump removes water from the pond to create storage space.  If the upper limit is 0 it starts on "
    "the start date, otherwise it starts between the start and end dates when the pond depth exceeds the upper "
    "limit.  It runs until either the end date is reached or the pond depth drops below the lower limit.";

// "Note:" and the note's text beside it, wrapping in the room it is given.
QHBoxLayout* NoteLayout(QWidget* owner, const char* note) {
  auto* layout = new QHBoxLayout;
  auto* label = new QLabel("Note:", owner);
  label->setObjectName("LNoteLabel");
  auto* text = new QLabel(note, owner);
  text->setObjectName("LNoteText");
  text->setTextFormat(Qt::PlainText);
  text->setWordWrap(true);
  text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  text->setMinimumWidth(owner->fontMetrics().averageCharWidth() * 24);
  text->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  // Set apart from the units before it.
  layout->setContentsMargins(owner->fontMetrics().averageCharWidth() * 2, 0, 0, 0);
  layout->addWidget(label, 0, Qt::AlignTop);
  layout->addWidget(text, 1);
  return layout;
}

}  // namespace

struct FormPondProject::GridPage {
  const char* Caption;
  std::vector<GridTable> Tables;
  std::vector<Number> Limits;
  const char* Note = nullptr;  // what the tab's values mean, beside them
};

FormPondProject::FormPondProject(QWidget* parent)
    : ProjectFrame({.TypeWord = "Pond Project",
                    .CaptionPrefix = "Pond Project: ",
                    .Noun = "pond project",
                    .HelpTopic = "::/PondProject.htm",
                    .CondensePath = true},
                   RunOptions(), parent),
      depthAreaEvents_([this] {
        // Every change of the depth-area table recomputes the column the user did not type.
        RecordBinding::Handlers h;
        h.RecordsetChangeComplete = [this](int32_t) { DepthAreaRecordsChanged(); };
        h.RecordChangeComplete = [this](int32_t) { DepthAreaRecordsChanged(); };
        h.ValueChangeComplete = [this](std::string& field) { DepthAreaChanged(field); };
        return h;
      }()),
      watershedEvents_([this] {
        // The simulation period's date selectors open on the days every watershed field was simulated for.
        RecordBinding::Handlers h;
        h.RecordsetChangeComplete = [this](int32_t) { UpdateDateRange(); };
        h.RecordChangeComplete = [this](int32_t) { UpdateDateRange(); };
        return h;
      }()),
      fieldList_(std::make_unique<RunFileList>(RunFileKind::Field)),
      pondList_(std::make_unique<RunFileList>(RunFileKind::Pond)) {
  setObjectName(kObject);
  QWidget* page = Content();
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(0, 0, 0, 0);

  column->addWidget(BuildProfile(page), 1);

  // The wetland growing season, the simulation period and the outputs.
  auto* lower = new QHBoxLayout;
  column->addLayout(lower);
  lower->addWidget(BuildSeason(page));
  lower->addWidget(BuildPeriod(page), 1);
  lower->addWidget(BuildOutputs(page));

  BuildRun();
  SetLeastClientArea(9420, 5145);
}

// The profile: the pond's depths and one tab per table beside them.
QGroupBox* FormPondProject::BuildProfile(QWidget* page) {
  auto* profile = new QGroupBox("Profile", page);
  profile->setObjectName("FProfile");
  auto* profileColumn = new QVBoxLayout(profile);
  tabs_ = new WholeTabsWidget(profile);
  tabs_->setObjectName("TCPond");
  // Where the window is narrower than all the captions (a large font), the
  // bar scrolls its tabs rather than widening the window past the screen.
  tabs_->setUsesScrollButtons(true);
  tabs_->setElideMode(Qt::ElideNone);
  auto* tabRoom = new TabRoomStyle;
  tabRoom->setParent(tabs_->tabBar());
  tabs_->tabBar()->setStyle(tabRoom);
  profileColumn->addWidget(tabs_);
  tabs_->addTab(BuildDepths(), "Pond Depths");

  // A number from 0 up: its field, caption, entry type, display format and width.
  const auto number = [](const char* field, const char* caption, int32_t type, const char* format, double width) {
    return Shell::GridColumn{.Field = field, .Caption = caption, .Type = type, .Format = format, .Min = 0, .Width = width};
  };
  const auto depth = [&](const char* field, const char* caption) {
    return number(field, caption, InkWell::FloatingPoint, "0.00", 1080);
  };
  // A share of a flow, in percent from `least` to 100.
  const auto percent = [&](const char* field, const char* caption, double least = 0) {
    Shell::GridColumn c = number(field, caption, InkWell::WholeNumber, "0", 900);
    c.Min = least;
    c.Max = 100;
    return c;
  };
  const Shell::GridColumn area = number("Area", "Area", InkWell::FloatingPoint, "0.00", 900);
  const std::vector<GridPage> pages = {
      {"Depth-Area", {{kDepthArea, {depth("Depth", "Depth"), depth("Area", "Area"), depth("Accum. Volume", "Acc. Vol.")}}}, {}},
      {"Pond Seepage", {{"Pond Bottom Seepage", {kDayColumn, depth("Seepage Rate", "Seepage Rate")}}}, {}},
      {"Water Table",
       // Depths below the pond bottom are negative.
       {{"Water Table",
         {kDayColumn,
          {.Field = "Depth", .Caption = "Depth", .Type = InkWell::FloatingPoint, .Format = "0.00", .Width = 1080}}}},
       {},
       kWaterTableNote},
      {"Outlet Pipe",
       {{"Outlet Pipe: Stage-Discharge", {depth("Stage", "Stage"), depth("Discharge", "Discharge")}},
        {"Outlet Pipe: Date-Crest", {kDayColumn, depth("Crest", "Crest")}}},
       {},
       kOutletPipeNote},
      {"Watershed Fields",
       {{"Watershed Fields",
         {FileColumn("Field File", "Field"), RangeColumn("Field File"), area, percent("Percent", "Deep Drn")}}},
       {}},
      {"Irrigated Fields",
       {{"Irrigated Fields",
         {FileColumn("Field File", "Field"), RangeColumn("Field File"), area, percent("Percent", "Irrig. Eff.", 50)}}},
       {}},
      {"Input Ponds",
       {{"Input Ponds",
         {FileColumn("Pond File", "Pond"), RangeColumn("Pond File"), percent("Seepage", "Seep"),
          percent("Supply Pump", "Supply Pump"), percent("Drawdown Pump", "Draw Pump"),
          percent("Outlet Pipe", "Outlet Pipe"), percent("Spillway", "Spillway")}}},
       {}},
      {"External Input",
       {{"External Input", kEventColumns}},
       {{"External Input Upper Limit", "Upper Limit:", "0.00"}, {"External Input Lower Limit", "Lower Limit:", "0.00"}},
       kExternalInputNote},
      {"Supply Pump",
       {{"Supply Pump", kEventColumns}},
       {{"Supply Pump Lower Limit", "Lower Limit:", "0.00"}},
       kSupplyPumpNote},
      {"Drawdown Pump",
       {{"Drawdown Pump", kEventColumns}},
       {{"Drawdown Pump Upper Limit", "Upper Limit:", "0.00"}, {"Drawdown Pump Lower Limit", "Lower Limit:", "0.00"}},
       kDrawdownPumpNote},
  };
  for (const GridPage& p : pages) BuildGridTab(p);
  return profile;
}

// Tab 1: the pond's depths.
QWidget* FormPondProject::BuildDepths() {
  auto* depths = new QWidget(tabs_);
  auto* depthGrid = new QGridLayout(depths);
  for (int k = 0; k < 4; ++k) AddNumberRow(depths, depthGrid, k, kDepths[k].Field, kDepths[k].Caption, kDepths[k].Format);
  depthGrid->setRowStretch(4, 1);
  depthGrid->addLayout(NoteLayout(depths, kDepthsNote), 0, 3, 5, 1);
  depthGrid->setColumnStretch(3, 1);
  return depths;
}

void FormPondProject::AddDateRow(QWidget* owner, QGridLayout* grid, int row, const char* caption, const char* field,
                                 bool dayOfYear) {
  // The date boxes keep their designed widths; only the description stretches.
  InkWell::EntryBox* box = Shell::HeldDateBox(owner, field, dayOfYear ? "May 30" : "May 30, 2000",
                                              dayOfYear ? 1365 : 1455);
  if (dayOfYear) {
    box->SetDisplayFormat("mmm dd");
    box->SetInternalFormat("mmm dd, \"2000\"");
    box->SetMin(true);
    box->SetMinValue(DateTime::DateSerial(2000, 1, 1));
    box->SetMax(true);
    box->SetMaxValue(DateTime::DateSerial(2000, 12, 31) + 86399.0 / 86400);
  } else {
    box->SetDisplayFormat("mmm dd, yyyy");
  }
  box->SetFieldName(field);
  grid->addWidget(new QLabel(caption, owner), row, 0);
  grid->addWidget(box->parentWidget(), row, 1);
  entries_.push_back(box);
  unitLabels_.push_back(nullptr);
  connect(box, &InkWell::EntryBox::TextChanged, this, [this] { MarkChanged(); });
}

QGroupBox* FormPondProject::BuildSeason(QWidget* page) {
  auto* season = new QGroupBox("Wetland Growing Season", page);
  season->setObjectName("FWetlandGrowingSeason");
  auto* seasonGrid = new QGridLayout(season);
  AddDateRow(season, seasonGrid, 0, "Start Date:", "Growing Season Start", true);
  AddDateRow(season, seasonGrid, 1, "End Date:", "Growing Season End", true);
  {
    InkWell::EntryBox* box = Shell::HeldEntryBox(season, "Minimum Inundation Duration", "0000", false);
    // As high as its line, as the date boxes above it (as wide as they are).
    box->parentWidget()->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    box->SetEntryType(InkWell::WholeNumber);
    box->SetMin(true);
    box->SetMinValue(0);
    box->SetDisplayFormat("0");
    box->SetAllowZeroLength(false);
    box->SetFieldName("Minimum Inundation Duration");
    auto* days = new QLabel("day", season);
    seasonGrid->addWidget(new QLabel("Minimum Inundation Duration:", season), 2, 0);
    seasonGrid->addWidget(box->parentWidget(), 2, 1);
    seasonGrid->addWidget(days, 2, 2);
    // The frame's spare height stays below the three lines, as in the period's frame.
    seasonGrid->setRowStretch(3, 1);
    entries_.push_back(box);
    unitLabels_.push_back(nullptr);
    connect(box, &InkWell::EntryBox::TextChanged, this, [this] { MarkChanged(); });
  }
  return season;
}

QGroupBox* FormPondProject::BuildPeriod(QWidget* page) {
  auto* period = new QGroupBox("Simulation Period", page);
  period->setObjectName("FSimulationPeriod");
  auto* periodGrid = new QGridLayout(period);
  AddDateRow(period, periodGrid, 0, "Start Date:", "Simulation Start Date", false);
  AddDateRow(period, periodGrid, 1, "End Date:", "Simulation End Date", false);
  periodGrid->setRowStretch(2, 1);
  // The frame's spare width stays right of the boxes, which stand beside their labels.
  periodGrid->setColumnStretch(2, 1);
  return period;
}

QGroupBox* FormPondProject::BuildOutputs(QWidget* page) {
  auto* output = new QGroupBox("Output Budgets", page);
  output->setObjectName("FOutput");
  auto* outputGrid = new QGridLayout(output);
  for (int k = 0; k < 7; ++k) {
    outputs_[k] = new QCheckBox(kOutputCaptions[k], output);
    outputs_[k]->setObjectName(QString("CBOutput%1").arg(k + 1));
    outputGrid->addWidget(outputs_[k], k % 4, k / 4);
    connect(outputs_[k], &QCheckBox::toggled, this, [this] { MarkChanged(); });
  }
  return output;
}

FormPondProject::~FormPondProject() {
  // The run unwinds before anything it reports to is gone.
  Run().Unwind();
}

void FormPondProject::AddNumberRow(QWidget* owner, QGridLayout* grid, int row, const char* field, const char* caption,
                                   const char* format) {
  InkWell::EntryBox* box = Shell::HeldEntryBox(owner, field, "-0000.00", false);
  box->SetEntryType(InkWell::FloatingPoint);
  box->SetMin(true);
  box->SetMinValue(0);
  box->SetAllowNull(false);
  box->SetAllowZeroLength(false);
  box->SetDisplayFormat(format);
  box->SetFieldName(field);
  auto* units = new QLabel(owner);
  grid->addWidget(new QLabel(caption, owner), row, 0);
  grid->addWidget(box->parentWidget(), row, 1);
  grid->addWidget(units, row, 2);
  entries_.push_back(box);
  unitLabels_.push_back(units);
  connect(box, &InkWell::EntryBox::TextChanged, this, [this] { MarkChanged(); });
}

void FormPondProject::BuildGridTab(const GridPage& p) {
  auto* tab = new QWidget(tabs_);
  auto* row = new QHBoxLayout(tab);
  for (const GridTable& t : p.Tables) {
    // The file and its date range show one field.
    const Shell::GridFrame frame = BuildGridFrame(tab, {.Name = (std::string("EG ") + t.Name).c_str(),
                                                        .Columns = t.Columns,
                                                        .HeaderHeight = 480,
                                                        .AutoAddNew = false,
                                                        .SameFieldNameSync = true,
                                                        .TrapArg = t.Name});
    auto* box = new QVBoxLayout;
    box->addWidget(frame.Box, 1);
    box->addLayout(frame.Buttons);
    row->addLayout(box);
    CellMat::EntryGrid* grid = frame.Grid;
    connect(grid, &CellMat::EntryGrid::ButtonClicked, this,
            [this, grid](int32_t c, int32_t, bool& setValue, VariantValue& value) {
              if (c == 1) SelectFile(grid, setValue, value);
            });
    grids_.emplace_back(t.Name, grid);
  }
  if (!p.Limits.empty()) {
    auto* limits = new QGridLayout;
    for (size_t k = 0; k < p.Limits.size(); ++k) {
      const Number& n = p.Limits[k];
      AddNumberRow(tab, limits, static_cast<int>(k), n.Field, n.Caption, n.Format);
    }
    limits->setRowStretch(static_cast<int>(p.Limits.size()), 1);
    row->addLayout(limits);
  }
  if (p.Note) row->addLayout(NoteLayout(tab, p.Note), 1);
  else row->addStretch(1);
  tabs_->addTab(tab, p.Caption);
}

CellMat::EntryGrid* FormPondProject::Grid(const std::string& table) const {
  for (const auto& [name, grid] : grids_)
    if (name == table) return grid;
  return nullptr;
}

const std::shared_ptr<RecordSet>& FormPondProject::Table(const std::string& table) const {
  static const std::shared_ptr<RecordSet> none;
  if (table == "General") return general_;
  for (const auto& [name, set] : tables_)
    if (name == table) return set;
  return none;
}

InkWell::EntryBox* FormPondProject::Entry(const std::string& field) const {
  for (InkWell::EntryBox* box : entries_)
    if (box->FieldName().toStdString() == field) return box;
  return nullptr;
}

QLabel* FormPondProject::UnitLabel(const std::string& field) const {
  for (size_t k = 0; k < entries_.size(); ++k)
    if (entries_[k]->FieldName().toStdString() == field) return unitLabels_[k];
  return nullptr;
}

void FormPondProject::LoadDocument(Database& data) {
  // What the conversions and the volumes carry past a number is told once.
  const Shell::NonFiniteAction action(Document());
  OpenProject(data);
  GeneralTable::DropLeadingRecord(*general_);
  if (general_->RecordCount() < 1) {
    // A new project's choices: every output but the daily table.
    general_->AddRecord();
    for (int k = 0; k < 7; ++k) general_->SetValue(VariantValue(k != 2), kOutputFields[k]);
    general_->UpdateRecord();
  }
  general_->MoveFirst();
  SetDescription(Q(general_->ValueString("Description")));
  for (int k = 0; k < 7; ++k) {
    QSignalBlocker block(outputs_[k]);
    const VariantValue v = general_->Value(kOutputFields[k]);
    outputs_[k]->setChecked(!v.IsMissing() && v.IsNumeric() && v.ToDouble() != 0);
  }
  tables_.clear();
  for (const auto& [name, grid] : grids_) {
    std::shared_ptr<RecordSet> set = data.AddTable(name);
    if (name == kDepthArea || name == "Outlet Pipe: Stage-Discharge") set->SetSort(name == kDepthArea ? "Depth" : "Stage");
    if (name == kDepthArea) {
      PrepareDepthAreaTable(*set, *Shell::ProgramUnits());
      depthAreaEvents_.Attach(set);
    }
    tables_.emplace_back(name, set);
  }
  UpdateUnitSystem();
  for (InkWell::EntryBox* box : entries_) box->SetRecordSource(general_);
  SetFileData();
  for (const auto& [name, grid] : grids_) {
    if (RunFileList* list = ListOf(grid))
      for (int32_t c : {1, 2}) grid->SetColumnListItems(c, list->List());
    grid->SetRecordSource(Table(name));
  }
  ApplyFileOptions();
  watershedEvents_.Attach(Table("Watershed Fields"));
  UpdateDateRange();
}

RunFileList* FormPondProject::ListOf(const CellMat::EntryGrid* grid) const {
  if (grid == Grid("Input Ponds")) return pondList_.get();
  if (grid == Grid("Watershed Fields") || grid == Grid("Irrigated Fields")) return fieldList_.get();
  return nullptr;
}

void FormPondProject::SetFileData() {
  fieldList_->Scan();
  pondList_->Scan();
}

void FormPondProject::UpdateFieldFileInfo(std::string& fileName) {
  if (!general_) return;
  ChangeFileLists([&] { fieldList_->Update(fileName); });
  UpdateDateRange();
}

void FormPondProject::UpdatePondFileInfo(std::string& fileName) {
  if (!general_) return;
  ChangeFileLists([&] { pondList_->Update(fileName); });
}

void FormPondProject::ChangeFileLists(const std::function<void()>& change) {
  // A list redraws the cells that show it as it changes: no edit of the project.
  std::vector<QSignalBlocker> quiet;
  for (const auto& [name, grid] : grids_)
    if (ListOf(grid)) quiet.emplace_back(grid);
  change();
  for (const auto& [name, grid] : grids_)
    if (ListOf(grid)) grid->RefreshControlData();
}

void FormPondProject::UpdateDateRange() {
  Shell::Trapped(kObject, "UpdateDateRange", {}, [&] {
    const std::shared_ptr<RecordSet>& fields = Table("Watershed Fields");
    if (!fields) return;
    std::vector<BeginCheckFile> files;
    for (int32_t r = 1; r <= fields->RecordCount(); ++r) {
      const std::string stored = fields->RecordValueString(r, "Field File");
      const RunFileInfo info = fieldList_->Info(stored);
      files.push_back({stored, info.Exists, info.First, info.Last});
    }
    const std::optional<std::pair<double, double>> common = CommonPeriod(files);
    Entry("Simulation Start Date")->SetDefaultDateSelectValue(common ? common->first : InkWell::NoDate);
    Entry("Simulation End Date")->SetDefaultDateSelectValue(common ? common->second : InkWell::NoDate);
  });
}

void FormPondProject::ApplyFileOptions() {
  const int32_t display = Shell::DropDownFileLists() ? InkWell::Default : InkWell::Caption;
  ChangeFileLists([&] {
    for (const auto& [name, grid] : grids_)
      if (ListOf(grid)) grid->SetColumnButtonDisplay(1, display);
    fieldList_->RefreshDisplayTexts();
    pondList_->RefreshDisplayTexts();
  });
}

void FormPondProject::UpdateFileOptions() {
  EditorFrame::UpdateFileOptions();
  Shell::Trapped(kObject, "UpdateFileOptions", {}, [&] {
    if (general_) ApplyFileOptions();
  });
}

void FormPondProject::DepthAreaChanged(std::string& fieldName) {
  const Shell::NonFiniteAction action(Document());
  if (fieldName == "Depth" || fieldName == "Area") UpdateAreaVolume(*Table(kDepthArea), DepthAreaUpdate::Volumes);
  else if (fieldName == "Accum. Volume") UpdateAreaVolume(*Table(kDepthArea), DepthAreaUpdate::Areas);
  else return;
  // A sum past the largest number is shown empty, not formatted cell by cell.
  Shell::NonFiniteAction::Empty(*Table(kDepthArea));
  if (auto* grid = Grid(kDepthArea)) grid->RefreshControlData();
}

void FormPondProject::DepthAreaRecordsChanged() {
  const Shell::NonFiniteAction action(Document());
  UpdateAreaVolume(*Table(kDepthArea), DepthAreaUpdate::ByRecord);
  Shell::NonFiniteAction::Empty(*Table(kDepthArea));
  if (auto* grid = Grid(kDepthArea)) grid->RefreshControlData();
}

void FormPondProject::SelectFile(CellMat::EntryGrid* grid, bool& setValue, VariantValue& value) {
  Shell::Trapped(kObject, "EG_ButtonClick", {}, [&] {
    const bool pond = grid == Grid("Input Ponds");
    const std::string current = value.IsMissing() ? std::string() : value.ToText();
    const std::string chosen = Shell::FileSelection(pond ? "Pond Pond Input" : "Field Pond Input", Shell::FOESelect,
                                                    current.empty() ? std::string() : Shell::DocumentPath(current));
    if (chosen.empty()) return;
    value = VariantValue(Shell::StoredPath(chosen));
    setValue = true;
    MarkChanged();
  });
}

void FormPondProject::StoreDocument(Database&) {
  if (!general_) return;
  general_->MoveFirst();
  general_->SetValueString(Description().toStdString(), "Description");
  for (int k = 0; k < 7; ++k) general_->SetValue(VariantValue(outputs_[k]->isChecked()), kOutputFields[k]);
  general_->UpdateRecord();
}

void FormPondProject::Broadcast(const std::string&) {}

void FormPondProject::Refresh() {
  Run().ShowState();
  for (size_t k = 0; k < entries_.size(); ++k) {
    InkWell::EntryBox* box = entries_[k];
    if (unitLabels_[k] && general_) unitLabels_[k]->setText(Q(general_->FieldUnits(box->FieldName().toStdString())));
    QSignalBlocker block(box);
    if (box->RecordSource()) box->RefreshControlData();
  }
  for (const auto& [name, grid] : grids_) {
    const std::shared_ptr<RecordSet>& set = Table(name);
    if (!set) continue;
    for (int32_t c = 1; c <= grid->NumberColumns(); ++c)
      if (set->GetField(grid->ColumnDataField(c).toStdString()))
        grid->SetColumnUnits(c, Q(set->FieldUnits(grid->ColumnDataField(c).toStdString())));
    grid->RefreshControlData();
  }
}

void FormPondProject::UpdateUnitSystem() {
  Shell::Trapped(kObject, "UpdateUnitSystem", {}, [&] {
    if (!general_) return;
    const Shell::NonFiniteAction action(Document());
    const bool si = Shell::Globals().UnitSystem == Shell::SI;
    UnitConversion& units = *Shell::ProgramUnits();
    // The tables stay silent while their values change: the depth-area
    // volumes are converted like every other value, not computed again.
    std::vector<RecordSetEventBlocker> silenced;
    silenced.reserve(tables_.size());
    for (const auto& [name, set] : tables_) silenced.emplace_back(set.get());
    for (const ModelInput::PondUnitField& f : ModelInput::kPondUnitFields)
      if (const std::shared_ptr<RecordSet>& set = Table(f.Table)) Shell::ConvertShownColumn(units, *set, f.Field, si ? f.Si : f.English);
    // A value the conversion (or the volumes before it) carried past a number is
    // shown empty, before any control formats it.
    Shell::NonFiniteAction::Empty(*general_);
    for (const auto& [name, set] : tables_) Shell::NonFiniteAction::Empty(*set);
    silenced.clear();
    Views().UpdateUnitSystem();
    Refresh();
  });
}

ModelInput::PondProjectSnapshot FormPondProject::Snapshot() {
  ModelInput::PondProjectSnapshot s =
      ModelInput::PondProjectOf(Document().Tables(), Document().Path(), Shell::Globals().AppPath);
  Shell::StampInput(s, WrittenAt());
  s.BasePath = BasePath();
  return s;
}

bool FormPondProject::CheckBeforeRun() {
  checked_ = Snapshot();
  ModelInput::PondProjectSnapshot& s = *checked_;
  // A value that is no number in the input file's unit is not written as blanks.
  if (const std::optional<std::string> error = ModelInput::PondValueError(s, *Shell::ProgramUnits()))
    return Fail(Q(*error));
  // The files the project names are read again, so that the check and the
  // lists see them as they are now.
  BeginCheckInput in;
  ChangeFileLists([&] {
    in = PondCheckInput(s, [this](const std::string& path, const std::string& table) {
      RunFileList& list = table == pondList_->OutputTable() ? *pondList_ : *fieldList_;
      if (FileUtilities::FileExists(path)) list.Update(path);
      return list.Info(path);
    });
  });
  if (const std::optional<std::string> failure = BeginCheck(in)) return Fail(Q(*failure));
  return true;
}

Runs::ModelRun FormPondProject::PrepareRun() {
  ModelInput::PondProjectSnapshot s = std::move(*checked_);
  checked_.reset();
  return Runs::ProjectRun<ModelInput::InputError>(Runs::ModelKind::Pond, std::move(s), &ModelInput::WritePondInput);
}

}  // namespace Pond
