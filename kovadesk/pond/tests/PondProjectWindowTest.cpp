// The pond project window in the running program: its tabs and depth-area
// table, the grids' menus, Begin's checks, a run on the worker against the command-line runner,
// closing during a run, and its looks.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QProcess>
#include <QTabWidget>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <map>

#include "cellmat/EntryGrid.h"
#include "cellmat/EntryRow.h"
#include "cellmat/FormAddRecord.h"
#include "inkwell/EntryBox.h"
#include "kovadesk/pond/FormPondProject.h"
#include "kovadesk/pond/PondWindows.h"
#include "kovadesk/shell/DisplayUnits.h"
#include "kovadesk/shell/FileSelection.h"
#include "kovadesk/shell/InterfaceGlobals.h"
#include "kovadesk/shell/MDIFormMain.h"
#include "kovadesk/testsupport/DeskTestSupport.h"
#include "kovadesk/testsupport/GridMenus.h"
#include "kovadesk/testsupport/WindowChecks.h"
#include "kovadesk/viewers/ViewersWindows.h"
#include "marshsim/tests/TestPond.h"
#include "platform/testing/GuiTesting.h"
#include "platform/testing/PageChecks.h"
#include "tabula/RecordSet.h"
#include "widgetpack/ProgressDisplay.h"

namespace fs = std::filesystem;

namespace Pond {
namespace {

constexpr int kRunTimeout = 600000;
constexpr const char* kDepthArea = "Pond: Depth-Area";

class PondProjectTest : public DeskTest::ProgramTest {
 protected:
  void SetUp() override {
    DeskTest::ProgramTest::SetUp();
    RegisterPondWindows();
    Viewers::RegisterViewersWindows();
  }

  // A new project at Pond/<name>/<name>.kpp under the data root.
  FormPondProject* Open(const std::string& name) {
    fs::create_directories(scratch_->Path("Pond/" + name));
    auto* window = dynamic_cast<FormPondProject*>(Shell::LoadForm("FormPondProject"));
    window->SetFileName(scratch_->Path("Pond/" + name + "/" + name + ".kpp"));
    Shell::ShowForm(window);
    EXPECT_TRUE(DeskTest::WaitFor([&] { return window->Loaded(); }));
    return window;
  }

  // A field run's output for `years` years from 1990 at Field/a/a.fpin.
  void FieldRun(int years) {
    fs::create_directories(scratch_->Path("Field/a"));
    TestPond::Spit(scratch_->Path("Field/a/a.fpin"),
                   TestPond::FieldToPond(TestPond::Date(1990, 1, 1), TestPond::Date(1990 + years - 1, 12, 31),
                                         [](double day) {
                                           TestPond::FieldDay v;
                                           const int n = static_cast<int>(day) % 11;
                                           v.PET = 0.15, v.Precip = n == 0 ? 1.4 : n * 0.02;
                                           v.Runoff = n == 0 ? 0.6 : 0, v.Drainage = 0.03;
                                           return v;
                                         }));
  }

  // The project's values, typed into its tables as the window's controls would.
  void Describe(FormPondProject* w, int years, bool withField = true) {
    RecordSet& g = *w->Table("General");
    g.MoveFirst();
    g.SetValueNumber(4, "Spillway Crest");
    g.SetValueNumber(1, "Initial Water Depth");
    g.SetValue(VariantValue::Date(TestPond::Date(1990, 1, 1)), "Simulation Start Date");
    g.SetValue(VariantValue::Date(TestPond::Date(1990 + years - 1, 12, 31)), "Simulation End Date");
    g.SetValue(VariantValue::Date(TestPond::Date(2000, 4, 1)), "Growing Season Start");
    g.SetValue(VariantValue::Date(TestPond::Date(2000, 10, 31)), "Growing Season End");
    g.SetValueNumber(7, "Minimum Inundation Duration");
    g.UpdateRecord();
    RecordSet& da = *w->Table(kDepthArea);
    for (auto [depth, area] : {std::pair{0.0, 0.0}, {2.0, 1.0}, {4.0, 2.0}})
      da.AddRecord(std::vector<VariantValue>{"Depth", "Area"}, std::vector<VariantValue>{depth, area});
    if (withField)
      w->Table("Watershed Fields")
          ->AddRecord(std::vector<VariantValue>{"Field File", "Area", "Percent"},
                      std::vector<VariantValue>{std::string("Field/a/a.fpin"), 40.0, 20.0});
    w->Document().SetChanged(true);
  }
  // The project "fit", a year described with a field that ran, saved and its
  // window closed.
  void SaveFitProject() {
    FieldRun(1);
    FormPondProject* built = Open("fit");
    Describe(built, 1);
    ASSERT_TRUE(built->SaveData());
    built->CloseForm();
    QApplication::processEvents();
  }
};

TEST_F(PondProjectTest, TabsAndTheDepthAreaTable) {
  FormPondProject* w = Open("shape");
  EXPECT_EQ(w->windowTitle().toStdString().rfind("Pond Project: ", 0), 0u) << w->windowTitle().toStdString();
  ASSERT_EQ(w->Tabs()->count(), 11);
  const char* const captions[11] = {"Pond Depths", "Depth-Area",     "Pond Seepage",     "Water Table",
                                    "Outlet Pipe", "Watershed Fields", "Irrigated Fields", "Input Ponds",
                                    "External Input", "Supply Pump",   "Drawdown Pump"};
  for (int i = 0; i < 11; ++i) EXPECT_EQ(w->Tabs()->tabText(i).toStdString(), captions[i]);
  const auto& da = w->Table(kDepthArea);
  ASSERT_TRUE(da);
  EXPECT_EQ(da->FieldUnits("Accum. Volume"), "acre-ft");
  EXPECT_FALSE(w->Changed());
  // Rows typed in: the volumes follow the areas.
  da->SetRaiseEvents(true);
  for (auto [depth, area] : {std::pair{0.0, 0.0}, {1.0, 2.0}, {2.0, 4.0}})
    da->AddRecord(std::vector<VariantValue>{"Depth", "Area"}, std::vector<VariantValue>{depth, area});
  EXPECT_EQ(da->RecordValueNumber(3, "Accum. Volume"), 4);
  // A volume typed in: the area follows it.
  da->MoveLast();
  da->SetValueNumber(5, "Accum. Volume");
  da->UpdateRecord();
  EXPECT_EQ(da->RecordValueNumber(3, "Area"), 6);
  // The SI system converts depths, areas and volumes alike.
  Shell::Globals().UnitSystem = Shell::SI;
  w->UpdateUnitSystem();
  EXPECT_EQ(da->FieldUnits("Accum. Volume"), "ha-m");
  EXPECT_NEAR(da->RecordValueNumber(3, "Accum. Volume"), 5 * 4046.8564224 * 0.3048 / 10000, 1e-9);
  EXPECT_NEAR(da->RecordValueNumber(3, "Depth"), 2 * 0.3048, 1e-12);
  Shell::Globals().UnitSystem = Shell::English;
  w->UpdateUnitSystem();
}

// The grids' menus add and delete rows as the tabs' buttons do: the volumes
// follow, and each is a change of the project, which a save then writes.
TEST_F(PondProjectTest, GridMenusAddAndDeleteAsTheButtonsDo) {
  FormPondProject* w = Open("menus");
  Describe(w, 1, false);
  ASSERT_TRUE(w->SaveData());
  EXPECT_FALSE(w->Changed());
  w->Tabs()->setCurrentIndex(1);
  CellMat::EntryGrid& grid = *w->Grid(kDepthArea);
  RecordSet& da = *w->Table(kDepthArea);
  ASSERT_EQ(da.RecordCount(), 3);
  ASSERT_TRUE(DeskTest::ChooseGridMenuItem(grid, 2, 0, "Delete Row"));
  ASSERT_EQ(da.RecordCount(), 2);
  EXPECT_EQ(da.RecordValueNumber(2, "Depth"), 4);
  EXPECT_EQ(da.RecordValueNumber(2, "Accum. Volume"), 4);  // (0 + 2) / 2 * 4
  EXPECT_TRUE(w->Changed());
  ASSERT_TRUE(w->SaveData());
  grid.RunAddDialog = [](CellMat::FormAddRecord& form) {
    form.EG().SetValue(1, 1, VariantValue(2.0));
    form.EG().SetValue(2, 1, VariantValue(1.0));
    form.Ok();
  };
  ASSERT_TRUE(DeskTest::ChooseGridMenuItem(grid, 1, 1, "Add Row"));
  ASSERT_EQ(da.RecordCount(), 3);
  EXPECT_EQ(da.RecordValueNumber(3, "Accum. Volume"), 4);  // 1 + 3
  EXPECT_TRUE(w->Changed());
}

struct BeginCase {
  const char* name;
  bool withField;
  bool backwards;
  const char* message;
  void (*spoil)(FormPondProject&) = nullptr;  // what else the project lacks
};

void AddRow(FormPondProject& w, const char* table, std::vector<VariantValue> fields, std::vector<VariantValue> values) {
  w.Table(table)->AddRecord(fields, values);
  w.Document().SetChanged(true);
}

class PondProjectBegin : public PondProjectTest, public testing::WithParamInterface<BeginCase> {};

TEST_P(PondProjectBegin, StopsWithADataError) {
  FieldRun(1);
  FormPondProject* w = Open("checks");
  Describe(w, 1, GetParam().withField);
  if (GetParam().spoil) GetParam().spoil(*w);
  if (GetParam().backwards) {
    RecordSet& g = *w->Table("General");
    g.MoveFirst();
    g.SetValue(VariantValue::Date(TestPond::Date(1989, 1, 1)), "Simulation End Date");
    g.UpdateRecord();
  }
  const size_t before = scratch_->Messages.size();
  EXPECT_FALSE(w->Begin());
  EXPECT_FALSE(w->Changed());  // saved before the checks
  ASSERT_EQ(scratch_->Messages.size(), before + 1);
  EXPECT_EQ(scratch_->Messages.back().toStdString(), GetParam().message);
  EXPECT_FALSE(fs::exists(w->BasePath() + ".pnd"));
}

INSTANTIATE_TEST_SUITE_P(Checks, PondProjectBegin,
                         testing::Values(BeginCase{"NoWatershedField", false, false,
                                                   "A watershed field has not been selected."},
                                         BeginCase{"PeriodBackwards", true, true,
                                                   "The simulation period ends before it starts."},
                                         BeginCase{"NoDepthArea", true, false,
                                                   "The pond depth-area profile has not been described from the pond "
                                                   "bottom to the spillway crest (4 ft).",
                                                   [](FormPondProject& w) {
                                                     RecordSet& da = *w.Table(kDepthArea);
                                                     while (da.RecordCount() > 0) {
                                                       da.MoveFirst();
                                                       da.DeleteRecord();
                                                     }
                                                   }},
                                         BeginCase{"CrestAboveTheProfile", true, false,
                                                   "The pond depth-area profile has not been fully described from the "
                                                   "pond bottom to the spillway crest (4.5 ft).",
                                                   [](FormPondProject& w) {
                                                     RecordSet& g = *w.Table("General");
                                                     g.MoveFirst();
                                                     g.SetValueNumber(4.5, "Spillway Crest");
                                                     g.UpdateRecord();
                                                   }},
                                         BeginCase{"NoStageDischarge", true, false,
                                                   "The outlet pipe stage discharge has not been described from the outlet "
                                                   "pipe crest to the spillway crest (3 ft).",
                                                   [](FormPondProject& w) {
                                                     AddRow(w, "Outlet Pipe: Date-Crest", {"Date", "Crest"},
                                                            {VariantValue::Date(TestPond::Date(2000, 1, 1)), 1.0});
                                                   }},
                                         BeginCase{"StagesBelowTheCrest", true, false,
                                                   "The outlet pipe has not been fully described from the outlet pipe "
                                                   "crest to the spillway crest (3 ft).",
                                                   [](FormPondProject& w) {
                                                     AddRow(w, "Outlet Pipe: Date-Crest", {"Date", "Crest"},
                                                            {VariantValue::Date(TestPond::Date(2000, 1, 1)), 1.0});
                                                     AddRow(w, "Outlet Pipe: Stage-Discharge", {"Stage", "Discharge"},
                                                            {2.0, 1.0});
                                                   }},
                                         BeginCase{"NoPeriod", true, false, "The simulation period has not been set.",
                                                   [](FormPondProject& w) {
                                                     RecordSet& g = *w.Table("General");
                                                     g.MoveFirst();
                                                     g.SetValue(VariantValue(), "Simulation End Date");
                                                     g.UpdateRecord();
                                                   }},
                                         // Stored with backslashes, named with "/".
                                         BeginCase{"IrrigatedFieldNotSimulated", true, false,
                                                   "The selected irrigated field 'Field/b/b.fpin' has not been "
                                                   "simulated.",
                                                   [](FormPondProject& w) {
                                                     AddRow(w, "Irrigated Fields", {"Field File", "Area", "Percent"},
                                                            {std::string("Field\\b\\b.fpin"), 10.0, 50.0});
                                                   }},
                                         BeginCase{"InputPondNotSimulated", true, false,
                                                   "The selected Input Pond 'Pond/u/u.ppin' has not been simulated.",
                                                   [](FormPondProject& w) {
                                                     AddRow(w, "Input Ponds", {"Pond File"},
                                                            {std::string("Pond\\u\\u.ppin")});
                                                   }}),
                         [](const auto& info) { return std::string(info.param.name); });

// The project opens with the keyboard in its first field, the description, and
// Tab goes on from there through its fields, its buttons along the foot last.
TEST_F(PondProjectTest, TheKeyboardStartsAtTheDescriptionAndTabGoesOnThroughTheFields) {
  QWidget* window = DeskTest::OpenAndWait("FormPondProject", scratch_->Path("Pond/Sample/farm-pond/farm-pond.kpp"));
  ASSERT_NE(window, nullptr);
  const auto faults = DeskTest::OpeningFocusFaults(*window);
  EXPECT_TRUE(faults.empty()) << platform::guitest::FaultLines(faults);
}

// Begin writes the input and runs the model on the worker while the GUI thread's
// timers fire; the tables are those of the runner on the same file.
// A pond project whose "General" table stops at a bad date opens partly read,
// is never saved over its file, and Begin runs nothing.
TEST_F(PondProjectTest, AProjectReadOnlyInPartIsNeitherSavedOverNorRun) {
  const std::string path = scratch_->Path("Pond/Sample/farm-pond/farm-pond.kpp");
  DeskTest::SpoilFile(path, "Simulation End Date           \t          \tDec 31, 2020",
                      "Simulation End Date           \t          \t12/31/99999");
  DeskTest::CheckSpoiledFileIsKept("FormPondProject", path, scratch_->Path("Pond/Sample/farm-pond/kept.kpp"));
  auto* window = dynamic_cast<FormPondProject*>(Shell::LoadForm("FormPondProject"));
  window->SetFileName(path);
  Shell::ShowForm(window);
  ASSERT_TRUE(DeskTest::WaitFor([&] { return window->Loaded(); }));
  DeskTest::CheckPartlyReadProjectIsNotRun(*window, [&] { return window->Begin(); }, [&] { return window->Running(); },
                                           scratch_->Path("Pond/Sample/farm-pond"));
  window->CloseForm();
}

// A table of the run whose name leads to a pipe that a reader holds open and
// never reads stops Begin with one "Data Error" naming it, before anything is
// written: the project is not saved, no input is written, nothing runs.
TEST_F(PondProjectTest, BeginRefusesAPipeInPlaceOfAnOutput) {
  FieldRun(1);
  FormPondProject* w = Open("pipe");
  Describe(w, 1);
  const std::string pipe = scratch_->Path("Pond/pipe/pipe.ppin");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  std::vector<QString> told;
  Shell::Inform = [&](const QString& title, const QString& text) { told.push_back(title + ": " + text); };
  EXPECT_FALSE(w->Begin());
  if (w->Running()) {
    EXPECT_TRUE(DeskTest::WaitFor([&] { return !w->Running(); }, kRunTimeout));
  }
  ::close(reader);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].toStdString(), "Data Error: The pond model runs nothing: \"" + pipe +
                                       "\" is not a regular file (a folder, a device, a pipe or a socket never takes "
                                       "a run's output). Remove or rename it, then begin the simulation.");
  EXPECT_FALSE(fs::exists(scratch_->Path("Pond/pipe/pipe.kpp")));
  EXPECT_FALSE(fs::exists(scratch_->Path("Pond/pipe/pipe.pnd")));
  EXPECT_TRUE(w->Changed());
  w->Document().SetChanged(false);
  w->CloseForm();
  QApplication::processEvents();
}

// A pond project whose read passes content over (the depth-area rows after a
// line emptied inside the table, a table's name misspelt, a column label
// misspelt, or a column in a unit the unit table does not know) would lose it
// on the next save: it opens partly read, is never saved over its file, and
// Begin runs nothing.
TEST_F(PondProjectTest, AProjectWhoseReadPassesContentOverIsNeitherSavedOverNorRun) {
  const std::string path = scratch_->Path("Pond/Sample/farm-pond/farm-pond.kpp");
  const std::pair<std::string, std::string> spoilings[] = {
      {"2\t1.2\t2\r\n", "\r\n"},
      {"Pond: Depth-Area\r\n", "Pond: Depth Area\r\n"},
      {"Date\tSeepage Rate", "Date\tSeepage Rat"},
      // Its depths in a unit the unit table does not know, taken as feet.
      {"Accum. Volume\r\nft\t", "Accum. Volume\r\nfurlong\t"},
  };
  for (const auto& [from, to] : spoilings)
    DeskTest::CheckSpoiledProjectIsNotRun<FormPondProject>("FormPondProject", path, from, to);
}

// A run output the project takes water from that is not whole (its table cut
// by a row that is no row, even past the period the pond is run for) or that
// holds no output table (empty, binary) stops Begin with one "Data Error"
// naming it: no input is written, no model runs, the last run's input and
// results stay byte for byte.
TEST_F(PondProjectTest, BeginOnARunOutputNotReadWholeWritesAndRunsNothing) {
  FieldRun(2);
  fs::create_directories(scratch_->Path("Field/b"));
  fs::create_directories(scratch_->Path("Pond/u"));
  TestPond::Spit(scratch_->Path("Field/b/b.fpin"),
                 TestPond::FieldToPond(TestPond::Date(1990, 1, 1), TestPond::Date(1991, 12, 31), [](double) {
                   TestPond::FieldDay v;
                   v.Irrigation = 0.1;
                   return v;
                 }));
  TestPond::Spit(scratch_->Path("Pond/u/u.ppin"),
                 TestPond::PondToPond(TestPond::Date(1990, 1, 1), TestPond::Date(1991, 12, 31), [](double) {
                   TestPond::PondDay v;
                   v.Spillway = 10;
                   return v;
                 }));
  FormPondProject* w = Open("sources");
  Describe(w, 1);
  w->Table("Irrigated Fields")
      ->AddRecord(std::vector<VariantValue>{"Field File", "Area", "Percent"},
                  std::vector<VariantValue>{std::string("Field/b/b.fpin"), 10.0, 80.0});
  w->Table("Input Ponds")
      ->AddRecord(std::vector<VariantValue>{"Pond File", "Spillway"},
                  std::vector<VariantValue>{std::string("Pond/u/u.ppin"), 100.0});
  std::vector<Runs::JobOutcome> outcomes;
  QObject::connect(w, &FormPondProject::RunEnded, [&](const Runs::JobOutcome& o) { outcomes.push_back(o); });
  ASSERT_TRUE(w->Begin());
  ASSERT_TRUE(DeskTest::WaitFor([&] { return !outcomes.empty(); }, kRunTimeout));
  ASSERT_TRUE(outcomes[0].ModelRan);
  const std::map<std::string, std::string> run = DeskTest::FolderBytes(scratch_->Path("Pond/sources"));
  ASSERT_TRUE(run.count("sources.pnd") && run.count("sources.anl"));

  // A row of the second year that no date can be made of: the pond runs the first.
  const std::string fpin = DeskTest::ReadBytes(scratch_->Path("Field/a/a.fpin"));
  const size_t row = fpin.find("Jun 01, 1991");
  ASSERT_NE(row, std::string::npos);
  const int64_t line = std::count(fpin.begin(), fpin.begin() + static_cast<std::ptrdiff_t>(row), '\n') + 1;
  const size_t year = fpin.rfind("1991", fpin.find("\r\n", row));
  static const char kBinary[] = "\x7f" "ELF\x02\x01\x01\0\0\0\r\n\xff\xfe garbage\r\n";
  struct Case {
    const char* name;
    std::string file;
    std::string bytes;
    std::string message;
  };
  const Case cases[] = {
      {"a watershed field cut by a bad row", "Field/a/a.fpin", fpin.substr(0, year) + "99999" + fpin.substr(year + 4),
       "The selected watershed field 'Field/a/a.fpin' could not be read whole: its \"Field Output\" table stops at "
       "line " + std::to_string(line) + ", which is not a row of the table."},
      {"a binary irrigated field", "Field/b/b.fpin", std::string(kBinary, sizeof kBinary - 1),
       "The selected irrigated field 'Field/b/b.fpin' holds no \"Field Output\" table: it is empty, or a file of "
       "another kind."},
      {"an empty input pond", "Pond/u/u.ppin", "",
       "The selected Input Pond 'Pond/u/u.ppin' holds no \"Pond Output\" table: it is empty, or a file of another "
       "kind."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = scratch_->Path(c.file);
    const std::string whole = DeskTest::ReadBytes(path);
    DeskTest::WriteBytes(path, c.bytes);
    std::vector<QString> told;
    const auto inform = Shell::Inform;
    Shell::Inform = [&](const QString& title, const QString& text) { told.push_back(title + ": " + text); };
    const size_t runs = outcomes.size();
    if (w->Begin()) {
      ASSERT_TRUE(DeskTest::WaitFor([&] { return outcomes.size() > runs; }, kRunTimeout));
    }
    Shell::Inform = inform;
    EXPECT_FALSE(w->Running());
    EXPECT_EQ(outcomes.size(), runs) << "a run was started";
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].toStdString(), "Data Error: " + c.message);
    EXPECT_TRUE(DeskTest::FolderBytes(scratch_->Path("Pond/sources")) == run) << "the input or the results were written";
    DeskTest::WriteBytes(path, whole);
  }
  w->CloseForm();
}

TEST_F(PondProjectTest, RunsTheProjectAsTheRunnerDoes) {
  // Long enough that the GUI thread's timer fires during the run on a busy machine.
  FieldRun(12);
  FormPondProject* w = Open("farm");
  Describe(w, 12);
  w->SetWrittenAtForTests(TestPond::Date(2026, 3, 4) + 0.5);
  std::vector<Runs::JobOutcome> outcomes;
  QObject::connect(w, &FormPondProject::RunEnded, [&](const Runs::JobOutcome& o) { outcomes.push_back(o); });
  int ticks = 0, ticksDuringRun = 0;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
  timer.start(2);
  QObject::connect(&w->Run().Worker(), &Runs::RunWorker::SimulatingDate, [&] { ticksDuringRun = ticks; });
  ASSERT_TRUE(w->Begin());
  EXPECT_TRUE(w->Display()->isVisible());
  ASSERT_TRUE(DeskTest::WaitFor([&] { return !outcomes.empty(); }, kRunTimeout));
  EXPECT_GT(ticksDuringRun, 0);
  EXPECT_TRUE(outcomes[0].ModelRan);
  EXPECT_EQ(outcomes[0].Result, SimulationResult::Completed);
  EXPECT_TRUE(w->Report().isEmpty()) << w->Report().toStdString();
  EXPECT_FALSE(w->Display()->isVisible());
  const std::string input = w->BasePath() + ".pnd";
  ASSERT_TRUE(fs::exists(input));
  const std::vector<std::string> extensions = {".anl", ".mon", ".bdg", ".dur", ".ind", ".grf", ".ppin"};
  const auto ours = DeskTest::RunTables(w->BasePath(), extensions);
  ASSERT_GE(ours.size(), 6u);
  // The runner first: the tables name the input's creation and change times to
  // the second, so the input must stay as Begin wrote it until then.
  QProcess runner;
  runner.setStandardOutputFile(QProcess::nullDevice());
  runner.start(QStringLiteral(KOVA_MARSHSIM_RUN), {QString::fromStdString(input)});
  ASSERT_TRUE(runner.waitForFinished(kRunTimeout));
  EXPECT_EQ(runner.exitCode(), 0);
  const auto theirs = DeskTest::RunTables(w->BasePath(), extensions);
  ASSERT_EQ(ours.size(), theirs.size());
  for (const auto& [extension, text] : ours) EXPECT_TRUE(text == theirs.at(extension)) << extension;
  // The input Begin wrote is the one the library writes from the saved project.
  const std::string begun = DeskTest::ReadBytes(input);
  ModelInput::InputHost host;
  ASSERT_TRUE(ModelInput::WritePondInput(w->Snapshot(), *Shell::ProgramUnits(), host));
  EXPECT_TRUE(DeskTest::ReadBytes(input) == begun);

  // Reopened, as after a restart, the project offers the results on disk.
  ASSERT_TRUE(w->SaveData());
  w->CloseForm();
  QApplication::processEvents();
  EXPECT_FALSE(Enabled("MenuViewAnnual"));
  FormPondProject* again = Open("farm");
  EXPECT_TRUE(Enabled("MenuViewAnnual"));
  EXPECT_TRUE(Enabled("MenuViewGraph"));
  EXPECT_TRUE(Shell::MainWindow()->ToolButton("Graph")->isEnabled());
  again->CloseForm();
}

// Closing the window during a run cancels it; the window goes only after the
// run has unwound, the run's end is still reported, and no partial input stays.
TEST_F(PondProjectTest, ClosingDuringARunCancelsIt) {
  FieldRun(40);
  FormPondProject* w = Open("long");
  Describe(w, 40);
  std::vector<Runs::JobOutcome> outcomes;
  QObject::connect(w, &FormPondProject::RunEnded, [&](const Runs::JobOutcome& o) { outcomes.push_back(o); });
  const std::string input = w->BasePath() + ".pnd";
  ASSERT_TRUE(w->Begin());
  QPointer<QWidget> alive(w);
  w->CloseForm();
  ASSERT_EQ(outcomes.size(), 1u);
  EXPECT_TRUE(outcomes[0].OwnerClosing);
  EXPECT_EQ(Runs::RunWorker::RunningJobs(), 0);
  QApplication::processEvents();
  // The input is whole or absent: the writer replaces the file only once it is complete.
  if (fs::exists(input)) {
    EXPECT_FALSE(DeskTest::ReadBytes(input).empty());
  }
}

// Maximised, the date boxes keep their designed widths while the description
// takes the room.
TEST_F(PondProjectTest, OnlyTheDescriptionStretches) {
  FormPondProject* w = Open("wide");
  std::vector<QWidget*> boxes;
  for (const char* name : {"Simulation Start Date", "Simulation End Date", "Growing Season Start", "Growing Season End"}) {
    boxes.push_back(w->findChild<InkWell::EntryBox*>(name));
    ASSERT_NE(boxes.back(), nullptr) << name;
  }
  boxes.push_back(w->findChild<QWidget*>("TBDescription"));
  ASSERT_NE(boxes.back(), nullptr);
  // Each date box stands where it stood, beside its label.
  std::vector<QWidget*> holders;
  for (int i = 0; i < 4; ++i) holders.push_back(boxes[static_cast<size_t>(i)]->parentWidget());
  const auto widths = DeskTest::NormalAndMaximised(*w, boxes);
  w->parentWidget()->resize(w->parentWidget()->sizeHint());
  QApplication::processEvents();
  std::vector<int> lefts;
  for (QWidget* holder : holders) lefts.push_back(holder->x());
  w->parentWidget()->showMaximized();
  QApplication::processEvents();
  for (int i = 0; i < 4; ++i) EXPECT_EQ(holders[static_cast<size_t>(i)]->x(), lefts[static_cast<size_t>(i)]) << "date box " << i;
  for (int i = 0; i < 4; ++i) {
    const auto& box = static_cast<const InkWell::EntryBox&>(*boxes[static_cast<size_t>(i)]);
    EXPECT_EQ(widths[i].first, i < 2 ? DeskTest::DesignedDateWidth(box, 1455, "May 30, 2000") : DeskTest::DesignedDateWidth(box, 1365, "May 30"))
        << "date box " << i;
    EXPECT_EQ(widths[i].second, widths[i].first) << "date box " << i;
  }
  EXPECT_GT(widths[4].second, widths[4].first + 200);
}

TEST_F(PondProjectTest, LooksAndLaysOutAtEverySize) {
  FieldRun(1);
  FormPondProject* w = Open("looks");
  Describe(w, 1);
  w->UpdateUnitSystem();
  w->parentWidget()->resize(w->parentWidget()->sizeHint());
  QApplication::processEvents();
  // The last one shown is the one checked for contrast.
  const std::pair<int, const char*> pictures[] = {{0, "PondProject"},
                                                  {1, "PondProject-DepthArea"},
                                                  {5, "PondProject-WatershedFields"},
                                                  {7, "PondProject-InputPonds"},
                                                  {10, "PondProject-DrawdownPump"},
                                                  {8, "PondProject-ExternalInput"}};
  for (const auto& [tab, name] : pictures) {
    w->Tabs()->setCurrentIndex(tab);
    QApplication::processEvents();
    DeskTest::SaveWindowScreenshots(*w, name, "pond");
  }
  const QImage image = platform::guitest::Grab(*w);
  const auto contrast = platform::guitest::ContrastFaults(image, platform::guitest::LabelTexts(*w));
  EXPECT_TRUE(contrast.empty()) << platform::guitest::FaultLines(contrast);
  // F1 opens the window's own help page.
  const size_t before = scratch_->Messages.size();
  w->setFocus();
  QTest::keyClick(w, Qt::Key_F1);
  ASSERT_EQ(scratch_->Messages.size(), before + 1);
  EXPECT_TRUE(scratch_->Messages.back().endsWith("/PondProject.htm")) << scratch_->Messages.back().toStdString();
  const auto faults = platform::guitest::LayoutFaultsAtEverySize([] { return new FormPondProject; });
  EXPECT_TRUE(faults.empty()) << platform::guitest::FaultLines(faults);
}

// The window opens whole in a laptop's main window at the classic sizes and
// in a desktop's at 14 pt, with a watershed field listed: Begin Simulation,
// Save & Exit and Cancel in view, no sideways scrolling, no control cut.
TEST_F(PondProjectTest, FitsTheMainWindowAtEverySize) {
  ASSERT_NO_FATAL_FAILURE(SaveFitProject());
  const auto faults = DeskTest::FitFaultsAtEverySize([&] { return Open("fit"); }, "PondProject", "pond");
  EXPECT_TRUE(faults.empty()) << platform::guitest::FaultLines(faults);
}

// In the main window of the size it first opens at (900 x 640), at the
// default font, the window keeps Begin Simulation, Save & Exit and Cancel whole
// and readable, at the size it opens at and maximised: its content neither
// wider than the document area nor scrolled sideways, every control whole.
TEST_F(PondProjectTest, KeepsItsButtonsWholeInTheFirstMainWindowSize) {
  ASSERT_NO_FATAL_FAILURE(SaveFitProject());
  const auto faults = DeskTest::FirstSizeFaults([&] { return Open("fit"); }, "PondProject", "pond");
  EXPECT_TRUE(faults.empty()) << platform::guitest::FaultLines(faults);
}

// Maximised in a laptop's main window at the classic sizes and in a
// desktop's at 14 pt: every tab of the profile shows whole in the tab bar
// (no scroll buttons, no caption cut), and the minimum inundation duration
// box keeps the height of its line, as the date boxes beside it do.
TEST_F(PondProjectTest, EveryTabShowsAndTheSeasonBoxesKeepTheirHeight) {
  Shell::MDIFormMain* main = Shell::MainWindow();
  ASSERT_NE(main, nullptr);
  const QSize before = main->size();
  std::vector<std::string> faults;
  platform::guitest::AtEveryTestFontSize([&](double points) {
    const std::string at = std::to_string(static_cast<int>(points)) + " pt: ";
    main->showNormal();
    main->resize(DeskTest::MainWindowSizeAt(points));
    QApplication::processEvents();
    FormPondProject* w = Open("tabs");
    w->parentWidget()->showMaximized();
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    const QTabBar* bar = w->Tabs()->tabBar();
    int needs = 0;
    bool cut = false;
    for (int i = 0; i < bar->count(); ++i) {
      const QRect tab = bar->tabRect(i);
      needs += tab.width();
      cut = cut || !bar->rect().contains(tab);
      if (!bar->rect().contains(tab))
        faults.push_back(at + "tab \"" + bar->tabText(i).toStdString() + "\" at " + std::to_string(tab.x()) + " (" +
                         std::to_string(tab.width()) + " wide) is not whole in the bar, " +
                         std::to_string(bar->width()) + " wide");
    }
    if (cut)
      faults.push_back(at + "the tabs need " + std::to_string(needs) + " of the bar's " + std::to_string(bar->width()));
    // The boxes of the season and the period: each as high as it asks to be.
    for (const char* name : {"Growing Season Start", "Growing Season End", "Minimum Inundation Duration",
                             "Simulation Start Date", "Simulation End Date"}) {
      const QWidget* box = w->findChild<InkWell::EntryBox*>(name);
      if (!box) {
        faults.push_back(at + "no box " + name);
        continue;
      }
      const QWidget* holder = box->parentWidget();
      if (holder->height() != holder->sizeHint().height())
        faults.push_back(at + "the box " + name + " is " + std::to_string(holder->height()) + " high, not " +
                         std::to_string(holder->sizeHint().height()));
    }
    w->Document().SetChanged(false);
    w->CloseForm();
    QApplication::processEvents();
  });
  main->resize(before);
  EXPECT_TRUE(faults.empty()) << platform::guitest::FaultLines(faults);
}

// Every tab caption of the profile and every column caption of its grids is
// whole at 8, 10 and 14 pt, as the window opens and maximised, each tab shown
// in turn: the room the style gives each caption's text holds its width.
TEST_F(PondProjectTest, EveryTabAndColumnCaptionIsWholeAtEveryFontSize) {
  ASSERT_NO_FATAL_FAILURE(SaveFitProject());
  const auto faults = DeskTest::CaptionFaultsAtEverySize([&] { return Open("fit"); });
  EXPECT_TRUE(faults.empty()) << platform::guitest::FaultLines(faults);
}

// A stored value of a table and what one unit system change makes of it.
struct UnitCase {
  const char* Table;
  const char* Field;
  double Value;
  const char* English;
  const char* Si;
  double ToSi;  // the SI value of one English unit
};

// The seepage, infiltration and flow rates follow the unit system as the
// depths and areas do: converted and labelled, shown with their units, and
// back again without drift however often the system changes.
TEST_F(PondProjectTest, RatesFollowTheUnitSystemAndComeBackWithoutDrift) {
  const UnitCase cases[] = {
      {"General", "Pond Bottom Infiltration", 0.7, "in", "cm", 2.54},
      {"General", "Spillway Crest", 4.3, "ft", "m", 0.3048},
      {"Pond Bottom Seepage", "Seepage Rate", 0.13, "in/day", "cm/day", 2.54},
      {"Outlet Pipe: Stage-Discharge", "Discharge", 3.7, "ft^3/s", "L/s", 28.316846592},
      {"External Input", "Flow Rate", 150, "gal/min", "L/min", 3.785411784},
      {"Supply Pump", "Flow Rate", 75.5, "gal/min", "L/min", 3.785411784},
      {"Drawdown Pump", "Flow Rate", 12.25, "gal/min", "L/min", 3.785411784},
      {"Watershed Fields", "Area", 40, "acre", "ha", 0.40468564224},
  };
  FormPondProject* w = Open("units");
  for (const UnitCase& c : cases) {
    RecordSet& t = *w->Table(c.Table);
    if (t.RecordCount() < 1) t.AddRecord();
    t.MoveFirst();
    t.SetValueNumber(c.Value, c.Field);
    t.UpdateRecord();
  }
  const auto value = [&](const UnitCase& c) {
    RecordSet& t = *w->Table(c.Table);
    t.MoveFirst();
    return t.ValueNumber(c.Field);
  };
  for (int round = 0; round < 3; ++round) {
    Shell::Globals().UnitSystem = Shell::SI;
    w->UpdateUnitSystem();
    for (const UnitCase& c : cases) {
      EXPECT_EQ(w->Table(c.Table)->FieldUnits(c.Field), c.Si) << c.Field;
      EXPECT_NEAR(value(c), c.Value * c.ToSi, 1e-9 * c.Value * c.ToSi) << c.Table << " " << c.Field;
    }
    EXPECT_EQ(w->UnitLabel("Pond Bottom Infiltration")->text().toStdString(), "cm");
    EXPECT_EQ(w->Grid("Pond Bottom Seepage")->ColumnUnits(2).toStdString(), "cm/day");
    EXPECT_EQ(w->Grid("External Input")->ColumnUnits(3).toStdString(), "L/min");
    Shell::Globals().UnitSystem = Shell::English;
    w->UpdateUnitSystem();
    for (const UnitCase& c : cases) {
      EXPECT_EQ(w->Table(c.Table)->FieldUnits(c.Field), c.English) << c.Field;
      EXPECT_NEAR(value(c), c.Value, 1e-12 * c.Value) << c.Table << " " << c.Field;
    }
  }
  EXPECT_EQ(w->UnitLabel("Pond Bottom Infiltration")->text().toStdString(), "in");
  EXPECT_EQ(w->Grid("Drawdown Pump")->ColumnUnits(3).toStdString(), "gal/min");
  EXPECT_EQ(w->Grid("Drawdown Pump")->ColumnDisplayFormat(3).toStdString(), "0.0");
  // The same system again changes nothing.
  w->UpdateUnitSystem();
  for (const UnitCase& c : cases) EXPECT_NEAR(value(c), c.Value, 1e-12 * c.Value) << c.Field;
}

// A run's output file of `years` years from 1990 at `relative` under the data root.
void RunOutput(const std::string& path, int years, bool pond) {
  const double first = TestPond::Date(1990, 1, 1), last = TestPond::Date(1990 + years - 1, 12, 31);
  DeskTest::WriteBytes(path, pond ? TestPond::PondToPond(first, last, [](double) { return TestPond::PondDay{}; })
                                  : TestPond::FieldToPond(first, last, [](double) { return TestPond::FieldDay{}; }));
}

// What a file cell drops down: the display texts of its list.
std::vector<std::string> Offered(CellMat::EntryGrid& grid) {
  std::vector<std::string> texts;
  InkWell::EntryBox& cell = *grid.R(1)->EB(1);
  cell.ShowList();
  if (QListWidget* list = cell.DropDownList())
    for (int i = 0; i < list->count(); ++i) texts.push_back(list->item(i)->text().toStdString());
  cell.CharacterPress(27);  // Escape closes the list
  return texts;
}

// With "File Selection Method" 1 the field and pond entries drop down the
// run files of their folders (<location>/<name>/<name>.<extension>); with the
// file selector their button asks for a file of their type.
TEST_F(PondProjectTest, FileEntriesDropDownTheRunFilesOfTheirFolders) {
  for (const char* name : {"Field/Farm/north/north.fpin", "Field/Farm/south/south.fpin", "Field/Farm/stray.fpin",
                           "Field/Farm/deep/er/er.fpin", "Field/Farm/other/other.txt"})
    RunOutput(scratch_->Path(name), 1, false);
  RunOutput(scratch_->Path("Pond/Farm/upper/upper.ppin"), 1, true);
  Shell::Globals().FileSelectionMethod = 1;
  FormPondProject* w = Open("lists");
  for (const char* table : {"Watershed Fields", "Irrigated Fields", "Input Ponds"}) {
    w->Table(table)->AddRecord();
    w->Grid(table)->RefreshControlData();
    EXPECT_EQ(w->Grid(table)->ColumnButtonDisplay(1), InkWell::Default) << table;
  }
  const std::vector<std::string> fields = {"Farm/north (fpin)", "Farm/south (fpin)"};
  EXPECT_EQ(Offered(*w->Grid("Watershed Fields")), fields);
  EXPECT_EQ(Offered(*w->Grid("Irrigated Fields")), fields);
  EXPECT_EQ(Offered(*w->Grid("Input Ponds")), (std::vector<std::string>{"Farm/upper (ppin)"}));
  // The file selector: the entry's button asks for a file of its type.
  Shell::Globals().FileSelectionMethod = 2;
  w->UpdateFileOptions();
  EXPECT_EQ(w->Grid("Input Ponds")->ColumnButtonDisplay(1), InkWell::Caption);
  std::vector<std::string> asked;
  Shell::SetFileSelector([&](const std::string& type, int, const std::string&) {
    asked.push_back(type);
    return scratch_->Path("Pond/Farm/upper/upper.ppin");
  });
  bool set = false;
  VariantValue value = VariantValue::Null();
  emit w->Grid("Input Ponds")->ButtonClicked(1, 1, set, value);
  EXPECT_TRUE(set);
  EXPECT_EQ(value.ToText(), "Pond\\Farm\\upper\\upper.ppin");
  emit w->Grid("Watershed Fields")->ButtonClicked(1, 1, set, value);
  Shell::SetFileSelector(nullptr);
  EXPECT_EQ(asked, (std::vector<std::string>{"Pond Pond Input", "Field Pond Input"}));
}

// With the file description shown, the field and pond entries drop down each
// run file followed by its run's description; a run without one shows its
// path alone.
TEST_F(PondProjectTest, FileEntriesShowTheRunsDescriptions) {
  const auto described = [](std::string text, const std::string& table, const std::string& description) {
    text.insert(text.find(table + "\r\n"), "SIMULATION FOR:\r\n     File                    : x.kvf\r\n"
                                              "     Description             : " + description + "\r\n\r\n");
    return text;
  };
  const double first = TestPond::Date(1990, 1, 1), last = TestPond::Date(1990, 12, 31);
  const std::string field = TestPond::FieldToPond(first, last, [](double) { return TestPond::FieldDay{}; });
  DeskTest::WriteBytes(scratch_->Path("Field/Farm/north/north.fpin"), described(field, "Field Output", "North slope"));
  DeskTest::WriteBytes(scratch_->Path("Field/Farm/south/south.fpin"), field);
  DeskTest::WriteBytes(scratch_->Path("Pond/Farm/upper/upper.ppin"),
                       described(TestPond::PondToPond(first, last, [](double) { return TestPond::PondDay{}; }),
                                 "Pond Output", "Upper pond"));
  Shell::Globals().FileSelectionMethod = 1;
  Shell::Globals().ShowFileDescription = true;
  FormPondProject* w = Open("described");
  for (const char* table : {"Watershed Fields", "Irrigated Fields", "Input Ponds"}) {
    w->Table(table)->AddRecord();
    w->Grid(table)->RefreshControlData();
  }
  const std::vector<std::string> fields = {"Farm/north (fpin) - North slope", "Farm/south (fpin)"};
  EXPECT_EQ(Offered(*w->Grid("Watershed Fields")), fields);
  EXPECT_EQ(Offered(*w->Grid("Irrigated Fields")), fields);
  EXPECT_EQ(Offered(*w->Grid("Input Ponds")), (std::vector<std::string>{"Farm/upper (ppin) - Upper pond"}));
  Shell::Globals().ShowFileDescription = false;
  w->UpdateFileOptions();
  EXPECT_EQ(Offered(*w->Grid("Watershed Fields")), (std::vector<std::string>{"Farm/north (fpin)", "Farm/south (fpin)"}));
}

// A field run rewrites its field-to-pond file: the shell's word after the run
// (its base path) refreshes the file's date range, the default days of the
// simulation period and the coverage check.
TEST_F(PondProjectTest, ARunsNewDatesReachTheListsAndTheCoverageCheck) {
  FieldRun(1);
  FormPondProject* w = Open("refresh");
  Describe(w, 2);
  ASSERT_TRUE(w->SaveData());
  w->Grid("Watershed Fields")->RefreshControlData();
  const auto range = [&] { return w->Grid("Watershed Fields")->R(1)->EB(2)->EditText().toStdString(); };
  EXPECT_EQ(range(), "Jan 01, 1990 - Dec 31, 1990");
  EXPECT_EQ(w->Entry("Simulation End Date")->DefaultDateSelectValue(), TestPond::Date(1990, 12, 31));
  const size_t before = scratch_->Messages.size();
  EXPECT_FALSE(w->Begin());
  ASSERT_EQ(scratch_->Messages.size(), before + 1);
  EXPECT_TRUE(scratch_->Messages.back().contains("simulated from Jan 01, 1990 to Dec 31, 1990"))
      << scratch_->Messages.back().toStdString();
  // The run: two years now, announced as the field project window does.
  FieldRun(2);
  Shell::UpdateFieldRun(scratch_->Path("Field/a/a"));
  EXPECT_EQ(range(), "Jan 01, 1990 - Dec 31, 1991");
  EXPECT_EQ(w->Entry("Simulation Start Date")->DefaultDateSelectValue(), TestPond::Date(1990, 1, 1));
  EXPECT_EQ(w->Entry("Simulation End Date")->DefaultDateSelectValue(), TestPond::Date(1991, 12, 31));
  std::vector<Runs::JobOutcome> outcomes;
  QObject::connect(w, &FormPondProject::RunEnded, [&](const Runs::JobOutcome& o) { outcomes.push_back(o); });
  ASSERT_TRUE(w->Begin());
  ASSERT_TRUE(DeskTest::WaitFor([&] { return !outcomes.empty(); }, kRunTimeout));
  EXPECT_EQ(outcomes[0].Result, SimulationResult::Completed);
  // A watershed field that is missing: no default days.
  RecordSet& fields = *w->Table("Watershed Fields");
  const size_t shown = scratch_->Messages.size();
  fields.AddRecord(std::vector<VariantValue>{"Field File"}, std::vector<VariantValue>{std::string("Field/gone/gone.fpin")});
  EXPECT_EQ(w->Entry("Simulation End Date")->DefaultDateSelectValue(), InkWell::NoDate);
  // Shown in the list, it is named as missing, once.
  w->Grid("Watershed Fields")->RefreshControlData();
  w->Grid("Watershed Fields")->RefreshControlData();
  ASSERT_EQ(scratch_->Messages.size(), shown + 1);
  EXPECT_TRUE(scratch_->Messages.back().contains("The selected field file:\r\n'")) << scratch_->Messages.back().toStdString();
  EXPECT_TRUE(scratch_->Messages.back().endsWith("gone.fpin'\r\ndoes not exist.")) << scratch_->Messages.back().toStdString();
}

// Six tabs say what their values mean; the water table may lie below the
// pond bottom, and an irrigated field's efficiency is 50 % at least.
// The dated flows run for hours of a day: a daily duration outside 0 to 24 hours
// is not taken, in any of the three grids.
TEST_F(PondProjectTest, DailyDurationsAreHoursOfADay) {
  FormPondProject* w = Open("durations");
  const std::pair<int, const char*> tabs[] = {{8, "External Input"}, {9, "Supply Pump"}, {10, "Drawdown Pump"}};
  for (const auto& [tab, table] : tabs) {
    SCOPED_TRACE(table);
    RecordSet& flows = *w->Table(table);
    flows.AddRecord(std::vector<VariantValue>{"Flow Rate", "Daily Duration"}, std::vector<VariantValue>{10.0, 12.0});
    w->Tabs()->setCurrentIndex(tab);
    QApplication::processEvents();
    CellMat::EntryGrid* grid = w->Grid(table);
    grid->RefreshControlData();
    QTest::mouseClick(grid->R(1)->EB(4), Qt::LeftButton);
    ASSERT_EQ(grid->CurrentRow(), 1);
    const std::pair<const char*, double> typed[] = {{"25", 12}, {"-1", 12}, {"24", 24}, {"0", 0}};
    for (const auto& [text, held] : typed) {
      grid->R(1)->EB(4)->SetValueString(text);  // as if typed
      QApplication::processEvents();
      EXPECT_EQ(flows.RecordValueNumber(1, "Daily Duration"), held) << text;
    }
  }
}

TEST_F(PondProjectTest, NotesSayWhatTheTabsValuesMean) {
  FormPondProject* w = Open("notes");
  const std::pair<int, const char*> notes[] = {
      {0, "All values are the depth above the pond bottom, except infiltration"},
      {3, "Depths below the pond bottom are negative."},
      {4, "Stage is the distance above the outlet pipe crest."},
      {8, "If controled by depth the external input turns off when above the upper limit"},
      {9, "It runs from the start date to the end date if the water depth is above the lower limit intake"},
      {10, "If the upper limit is 0 it starts on the start date"},
  };
  for (int tab = 0; tab < w->Tabs()->count(); ++tab) {
    const QList<QLabel*> labels = w->Tabs()->widget(tab)->findChildren<QLabel*>("LNoteText");
    const auto note = std::find_if(std::begin(notes), std::end(notes), [&](const auto& n) { return n.first == tab; });
    if (note == std::end(notes)) {
      EXPECT_TRUE(labels.isEmpty()) << tab;
      continue;
    }
    ASSERT_EQ(labels.size(), 1) << tab;
    EXPECT_TRUE(labels[0]->text().contains(note->second)) << labels[0]->text().toStdString();
  }
  EXPECT_FALSE(w->Grid("Water Table")->ColumnMin(2));
  EXPECT_EQ(w->Grid("Irrigated Fields")->ColumnMinValue(4), 50);
  EXPECT_EQ(w->Grid("Watershed Fields")->ColumnMaxValue(4), 100);
}

}  // namespace
}  // namespace Pond
