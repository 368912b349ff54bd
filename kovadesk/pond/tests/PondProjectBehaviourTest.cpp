// The pond project window's behaviour through the window, on copies of the
// sample pond project fed by field runs of its period: the caption of a
// read-only file, the save question on closing, a result view that will not
// close, the progress display of a run, the display's Cancel, what a run says
// of how it ended, Begin's checks on real files, the file choice of the field
// and pond grids, and the depth-area table as loaded and edited.
#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <filesystem>

#include "cellmat/EntryGrid.h"
#include "cellmat/EntryRow.h"
#include "common/ReplaceFile.h"
#include "common/Text.h"
#include "inkwell/EntryBox.h"
#include "kovadesk/pond/FormPondProject.h"
#include "kovadesk/pond/PondBeginCheck.h"
#include "kovadesk/pond/PondWindows.h"
#include "kovadesk/shell/FileSelection.h"
#include "kovadesk/shell/InterfaceGlobals.h"
#include "kovadesk/testsupport/DeskTestSupport.h"
#include "kovadesk/viewers/FormViewText.h"
#include "kovadesk/viewers/ViewersWindows.h"
#include "marshsim/tests/TestPond.h"
#include "tabula/RecordSet.h"
#include "widgetpack/ProgressDisplay.h"

namespace fs = std::filesystem;

namespace Pond {
namespace {

constexpr int kBehaviourRunTimeout = 600000;
constexpr const char* kSampleFields[2] = {"sandy-loam", "silty-clay-loam"};

class PondProjectBehaviour : public DeskTest::ProgramTest {
 protected:
  void SetUp() override {
    DeskTest::ProgramTest::SetUp();
    RegisterPondWindows();
    Viewers::RegisterViewersWindows();
    FieldRuns(2020);
  }
  void TearDown() override {
    Shell::SetFileSelector(nullptr);
    Shell::SetCommonDialog(nullptr);
    FileUtilities::FailReplaceStepForTests(FileUtilities::ReplaceStep::None, 0);
    DeskTest::ProgramTest::TearDown();
  }

  // The sample fields' field-to-pond files from Jan 1, 2001 to Dec 31 of `lastYear`.
  void FieldRuns(int lastYear) {
    for (const char* field : kSampleFields) {
      const std::string folder = scratch_->Path(std::string("Field/Sample/") + field);
      fs::create_directories(folder);
      TestPond::Spit(folder + "/" + field + ".fpin",
                     TestPond::FieldToPond(TestPond::Date(2001, 1, 1), TestPond::Date(lastYear, 12, 31), [](double day) {
                       TestPond::FieldDay v;
                       const int n = static_cast<int>(day) % 9;
                       v.PET = 0.12, v.Precip = n == 0 ? 1.2 : 0.03, v.Runoff = n == 0 ? 0.5 : 0;
                       v.Drainage = 0.02, v.Irrigation = n == 4 ? 0.8 : 0;
                       return v;
                     }));
    }
  }

  // A copy of the sample project at Pond/Test/<name>/<name>.kpp, opened as the shell opens it.
  FormPondProject* Open(const std::string& name) {
    const std::string path = ProjectPath(name);
    fs::create_directories(fs::path(path).parent_path());
    fs::copy_file(scratch_->Path("Pond/Sample/farm-pond/farm-pond.kpp"), path, fs::copy_options::overwrite_existing);
    return OpenFile(path);
  }
  FormPondProject* OpenFile(const std::string& path) {
    Shell::OpenPondProject(path);
    FormPondProject* window = nullptr;
    for (const Shell::LoadedWindow& loaded : Shell::LoadedWindows())
      if (auto* w = dynamic_cast<FormPondProject*>(loaded.Widget.data()); w && w->FileName() == path) window = w;
    EXPECT_NE(window, nullptr);
    if (window) {
      EXPECT_TRUE(DeskTest::WaitFor([&] { return window->Loaded(); }));
    }
    return window;
  }
  // A fresh copy of the sample project, fed by whole field runs, with one thing spoilt.
  FormPondProject* Spoilt(const std::string& name, const std::function<void(FormPondProject&)>& spoil) {
    FieldRuns(2020);
    FormPondProject* window = Open(name);
    if (window) spoil(*window);
    return window;
  }
  // Closes the window without saving it.
  void Discard(FormPondProject* window) {
    scratch_->SaveAnswer = Shell::YesNoCancel::No;
    window->CloseForm();
    QApplication::processEvents();
  }
  std::string ProjectPath(const std::string& name) const {
    return scratch_->Path("Pond/Test/" + name + "/" + name + ".kpp");
  }
  // A copy of the sample project at Pond/Test/<name>/<name>.kpp with each
  // (text, replacement) made, opened as the shell opens it.
  FormPondProject* OpenEdited(const std::string& name, const std::vector<std::pair<std::string, std::string>>& edits) {
    const std::string path = ProjectPath(name);
    const ::testing::AssertionResult copied =
        DeskTest::EditedCopy(scratch_->Path("Pond/Sample/farm-pond/farm-pond.kpp"), path, edits);
    EXPECT_TRUE(copied);
    return copied ? OpenFile(path) : nullptr;
  }
  // The open result view of `path`, or null.
  static Viewers::FormViewText* TextView(const std::string& path) {
    for (const Shell::LoadedWindow& loaded : Shell::LoadedWindows())
      if (auto* view = dynamic_cast<Viewers::FormViewText*>(loaded.Widget.data()); view && view->FileName() == path)
        return view;
    return nullptr;
  }
  // Runs Begin to its end; the outcome.
  Runs::JobOutcome Run(FormPondProject* window) {
    std::vector<Runs::JobOutcome> outcomes;
    auto connection = QObject::connect(window, &FormPondProject::RunEnded,
                                       [&](const Runs::JobOutcome& o) { outcomes.push_back(o); });
    scratch_->Messages.clear();
    if (!window->Begin()) {
      ADD_FAILURE() << "Begin started nothing: " << (scratch_->Messages.empty() ? "" : scratch_->Messages.back().toStdString());
      QObject::disconnect(connection);
      return {};
    }
    EXPECT_TRUE(DeskTest::WaitFor([&] { return !outcomes.empty(); }, kBehaviourRunTimeout));
    QObject::disconnect(connection);
    return outcomes.empty() ? Runs::JobOutcome{} : outcomes.front();
  }
};

// A read-only project: the caption says so, Save & Exit is off, and "Yes" in
// the closing question goes to Save As; a cancelled Save As keeps the window
// open with its edits.
TEST_F(PondProjectBehaviour, AReadOnlyProjectSaysSoAndACancelledSaveAsKeepsTheWindow) {
  const std::string path = ProjectPath("locked");
  fs::create_directories(fs::path(path).parent_path());
  fs::copy_file(scratch_->Path("Pond/Sample/farm-pond/farm-pond.kpp"), path);
  fs::permissions(path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  const std::string before = DeskTest::ReadBytes(path);
  FormPondProject* window = OpenFile(path);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->windowTitle().toStdString(), "Pond Project: Test/locked (kpp) (Read-Only)");
  EXPECT_FALSE(window->SaveExitButton()->isEnabled());
  window->Entry("Spillway Crest")->SetValueString("7.5");
  ASSERT_TRUE(window->Changed());
  int asked = 0;
  const auto cancelled = [&](auto&&...) {
    ++asked;
    return std::string();
  };
  Shell::SetFileSelector(cancelled);
  Shell::SetCommonDialog(cancelled);
  scratch_->SaveAnswer = Shell::YesNoCancel::Yes;
  QPointer<FormPondProject> alive(window);
  window->CloseForm();
  QApplication::processEvents();
  EXPECT_EQ(asked, 1);
  ASSERT_FALSE(alive.isNull());
  EXPECT_TRUE(window->Changed());
  EXPECT_EQ(DeskTest::ReadBytes(path), before);
  scratch_->SaveAnswer = Shell::YesNoCancel::No;
}

// The save question on closing a changed project: Yes saves and closes, Yes
// with a failed write keeps the window open and changed, No closes without
// writing, Cancel keeps the window.
TEST_F(PondProjectBehaviour, TheSaveQuestionOnClosing) {
  const struct {
    const char* Name;
    Shell::YesNoCancel Answer;
    bool WriteFails;
    bool Closes;
    bool Written;
  } cases[] = {
      {"yes", Shell::YesNoCancel::Yes, false, true, true},
      {"yes-failed", Shell::YesNoCancel::Yes, true, false, false},
      {"no", Shell::YesNoCancel::No, false, true, false},
      {"cancel", Shell::YesNoCancel::Cancel, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    FormPondProject* window = Open(c.Name);
    ASSERT_NE(window, nullptr);
    const std::string before = DeskTest::ReadBytes(window->FileName());
    EXPECT_FALSE(window->Changed());
    window->Entry("Spillway Crest")->SetValueString("7.5");
    ASSERT_TRUE(window->Changed());
    if (c.WriteFails) FileUtilities::FailReplaceStepForTests(FileUtilities::ReplaceStep::Rename, 1);
    scratch_->SaveAnswer = c.Answer;
    scratch_->SaveQuestions.clear();
    QPointer<FormPondProject> alive(window);
    const std::string path = window->FileName();
    window->CloseForm();
    QApplication::processEvents();
    FileUtilities::FailReplaceStepForTests(FileUtilities::ReplaceStep::None, 0);
    EXPECT_EQ(scratch_->SaveQuestions.size(), 1u);
    if (c.Closes) {
      EXPECT_TRUE(DeskTest::WaitFor([&] { return alive.isNull(); }));
    } else {
      EXPECT_FALSE(alive.isNull());
    }
    const std::string after = DeskTest::ReadBytes(path);
    EXPECT_EQ(after != before, c.Written);
    if (c.Written) {
      EXPECT_NE(after.find("Spillway Crest                \tft        \t7.5\r\n"), std::string::npos);
    }
    if (!alive.isNull()) {
      EXPECT_TRUE(window->Changed());
      Discard(window);
    }
  }
}

// An edited view of the run's input whose save question is cancelled keeps the
// next run from starting: nothing is written over the file it shows.
TEST_F(PondProjectBehaviour, AViewThatWillNotCloseKeepsBeginFromStarting) {
  FormPondProject* window = Open("view");
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(Run(window).ModelRan);
  const std::string input = window->BasePath() + ".pnd";
  const std::string written = DeskTest::ReadBytes(input);
  window->View(Shell::VTInputDataFile);
  Viewers::FormViewText* view = TextView(input);
  ASSERT_NE(view, nullptr);
  view->SetText("edited\r\n");
  scratch_->SaveAnswer = Shell::YesNoCancel::Cancel;
  const auto modified = fs::last_write_time(input);
  EXPECT_FALSE(window->Begin());
  EXPECT_FALSE(window->Running());
  EXPECT_EQ(TextView(input), view);
  EXPECT_EQ(fs::last_write_time(input), modified);
  EXPECT_EQ(DeskTest::ReadBytes(input), written);
  // Once the view lets go, the run starts and closes it.
  scratch_->SaveAnswer = Shell::YesNoCancel::No;
  EXPECT_TRUE(Run(window).ModelRan);
  EXPECT_EQ(TextView(input), nullptr);
}

// While the input is written the display counts the writer's fifteen steps
// (from 0 to 15 of 16), then shows the period and each month simulated; after
// the run it is hidden in its first state.
TEST_F(PondProjectBehaviour, TheProgressDisplayShowsTheWritersStepsThenTheMonths) {
  FormPondProject* window = Open("progress");
  ASSERT_NE(window, nullptr);
  WidgetPack::ProgressDisplay& pd = *window->Display();
  std::vector<std::string> texts;
  std::vector<double> steps, stepEnds, months;
  std::vector<std::string> simulating;
  QObject::connect(&window->Run().Worker(), &Runs::RunWorker::WriterStep, [&](const QString&, double) {
    texts.push_back(pd.CurrentText().toStdString());
    steps.push_back(pd.CurrentValue());
    stepEnds.push_back(pd.EndValue());
  });
  QObject::connect(&window->Run().Worker(), &Runs::RunWorker::SimulatingDate, [&](int, int) {
    if (months.empty())
      simulating = {pd.Caption().toStdString(), pd.StartText().toStdString(), pd.EndText().toStdString(),
                    pd.CurrentText().toStdString(), pd.CurrentFormat().toStdString(),
                    std::to_string(pd.StartValue()), std::to_string(pd.EndValue())};
    months.push_back(pd.CurrentValue());
  });
  const Runs::JobOutcome outcome = Run(window);
  EXPECT_EQ(outcome.Result, SimulationResult::Completed);
  EXPECT_EQ(texts, (std::vector<std::string>{" ", "Title", "User Information", "Print Options", "Dates", "Pond Depths",
                                             "Pond Depth-Area", "Seepage Rate", "Water Table", "External Input",
                                             "Outlet Pipe", "Supply Pump", "Drawdown Pump", "Watershed Fields",
                                             "Irrigated Fields", "Input Ponds"}));
  ASSERT_EQ(steps.size(), 16u);
  for (size_t k = 0; k < steps.size(); ++k) {
    EXPECT_EQ(steps[k], static_cast<double>(k));
    EXPECT_EQ(stepEnds[k], 16);
  }
  EXPECT_EQ(simulating, (std::vector<std::string>{"Simulating", "Start Date", "End Date", "Simulation Date", "mmm yyyy",
                                                  std::to_string(TestPond::Date(2001, 1, 1)),
                                                  std::to_string(TestPond::Date(2020, 12, 31))}));
  ASSERT_EQ(months.size(), 240u);
  EXPECT_EQ(months.front(), TestPond::Date(2001, 1, 1));
  EXPECT_EQ(months[1], TestPond::Date(2001, 2, 1));
  EXPECT_EQ(months.back(), TestPond::Date(2020, 12, 1));
  EXPECT_FALSE(pd.isVisible());
  EXPECT_EQ(pd.Caption().toStdString(), "Building Simulation");
  EXPECT_EQ(pd.EndValue(), 100);
  EXPECT_TRUE(window->BeginButton()->isEnabled());
}

// The display's Cancel stops the run: the display is hidden at once, the
// window is usable again with the display in its first state, no partial input
// is left, and the window runs again.
TEST_F(PondProjectBehaviour, TheDisplaysCancelStopsTheRun) {
  FormPondProject* window = Open("cancel");
  ASSERT_NE(window, nullptr);
  std::vector<Runs::JobOutcome> outcomes;
  QObject::connect(window, &FormPondProject::RunEnded, [&](const Runs::JobOutcome& o) { outcomes.push_back(o); });
  ASSERT_TRUE(window->Begin());
  QTest::keyClick(window->Display(), Qt::Key_Return);  // the display's button
  EXPECT_FALSE(window->Display()->isVisible());
  ASSERT_TRUE(DeskTest::WaitFor([&] { return !outcomes.empty(); }, kBehaviourRunTimeout));
  EXPECT_TRUE(outcomes[0].Cancelled || outcomes[0].Result == SimulationResult::Completed);
  // The input is whole or absent: the writer replaces the file only once it is complete.
  if (fs::exists(window->BasePath() + ".pnd")) {
    EXPECT_NE(DeskTest::ReadBytes(window->BasePath() + ".pnd").find("Irrigated Fields - Number of Items"),
              std::string::npos);
  }
  EXPECT_FALSE(window->Running());
  EXPECT_FALSE(window->Display()->isVisible());
  EXPECT_EQ(window->Display()->Caption().toStdString(), "Building Simulation");
  EXPECT_EQ(window->Display()->EndValue(), 100);
  EXPECT_TRUE(window->BeginButton()->isEnabled());
  EXPECT_EQ(Run(window).Result, SimulationResult::Completed);
}

// What a run reports after it: the model's refusal with its errors, a run that
// a source file cut short with the model's warning, the warnings of a complete
// run, and a write the writer stopped with its data error.
TEST_F(PondProjectBehaviour, EveryRunSaysHowItEnded) {
  const std::string sandyLoam = scratch_->Path("Field/Sample/sandy-loam/sandy-loam.fpin");
  // The sandy loam field's row of Jun 15, 2010 dropped or spoilt.
  const auto spoilRow = [sandyLoam](const std::string& row) {
    std::string bytes = DeskTest::ReadBytes(sandyLoam);
    const size_t at = bytes.find("Jun 15, 2010\t");
    bytes.replace(at, bytes.find("\r\n", at) + 2 - at, row);
    DeskTest::WriteBytes(sandyLoam, bytes);
  };
  const struct {
    const char* Name;
    std::function<void(FormPondProject&)> Spoil;
    bool ModelRan;
    SimulationResult Result;
    std::string Report;
  } cases[] = {
      {"refused", [&](FormPondProject&) { spoilRow("Jun 15, 2010\t 15\t    6\t2010\t  x.xx\t   abc\r\n"); }, true,
       SimulationResult::Failed,
       "The pond model could not run " + scratch_->Path("Pond/Test/refused/refused.pnd") + ".\nWATERSHED FIELD 2: line "},
      {"cut-short", [&](FormPondProject&) { spoilRow(""); }, true, SimulationResult::EndedEarly,
       "The pond model ended before the end of the period.\nTHE RUN ENDED EARLY AFTER Jun 14, 2010, THE LAST DAY "
       "SIMULATED: WATERSHED FIELD 2 ("},
      {"warned",
       [&](FormPondProject& w) {
         TestPond::Spit(sandyLoam + ".short.fpin",
                        TestPond::FieldToPond(TestPond::Date(2001, 1, 1), TestPond::Date(2010, 12, 31),
                                              [](double) { return TestPond::FieldDay{0.1, 0, 0, 0, 0.2}; }));
         w.Table("Irrigated Fields")
             ->AddRecord(std::vector<VariantValue>{"Field File", "Area", "Percent"},
                         std::vector<VariantValue>{std::string("Field\\Sample\\sandy-loam\\sandy-loam.fpin.short.fpin"), 5.0, 80.0});
         w.Document().SetChanged(true);
       },
       true, SimulationResult::Completed,
       "The pond model warned:\nWARNING: IRRIGATED FIELD 2 HAS NO ROW FOR Jan 01, 2011; IT WITHDRAWS NOTHING"},
      {"write-stopped",
       [](FormPondProject& w) {
         w.Table("Pond Bottom Seepage")
             ->AddRecord(std::vector<VariantValue>{"Date", "Seepage Rate"},
                         std::vector<VariantValue>{VariantValue::Date(TestPond::Date(2000, 7, 1)), 0.2});
         w.Document().SetChanged(true);
       },
       false, SimulationResult::Completed,
       "The model input could not be written.\nData Error: The table \"Pond Bottom Seepage\" has two rows on Jul 01"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    FormPondProject* window = Spoilt(c.Name, c.Spoil);
    ASSERT_NE(window, nullptr);
    const Runs::JobOutcome outcome = Run(window);
    EXPECT_EQ(outcome.ModelRan, c.ModelRan);
    if (c.ModelRan) {
      EXPECT_EQ(outcome.Result, c.Result);
    }
    EXPECT_TRUE(window->Report().startsWith(QString::fromStdString(c.Report))) << window->Report().toStdString();
    ASSERT_FALSE(scratch_->Messages.empty());
    EXPECT_EQ(scratch_->Messages.back(), window->Report());
    EXPECT_TRUE(window->BeginButton()->isEnabled());
    Discard(window);
  }
}

// Begin's checks on the project's real files, with the values and units the
// window shows: the first failure stops it before anything is written.
TEST_F(PondProjectBehaviour, BeginChecksTheProjectsFiles) {
  const struct {
    const char* Name;
    std::function<void(FormPondProject&)> Spoil;
    std::string Message;
  } cases[] = {
      {"crest-above-the-profile",
       [](FormPondProject& w) { w.Entry("Spillway Crest")->SetValueString("9.01"); },
       "The pond depth-area profile has not been fully described from the pond bottom to the spillway crest (9.01 "
       "ft)."},
      {"no-stage-discharge",
       [](FormPondProject& w) {
         RecordSet& stages = *w.Table("Outlet Pipe: Stage-Discharge");
         while (stages.RecordCount() > 0) {
           stages.MoveFirst();
           stages.DeleteRecord();
         }
         w.Document().SetChanged(true);
       },
       "The outlet pipe stage discharge has not been described from the outlet pipe crest to the spillway crest (4 "
       "ft)."},
      {"field-not-simulated",
       [this](FormPondProject&) {
         fs::remove(scratch_->Path("Field/Sample/silty-clay-loam/silty-clay-loam.fpin"));
       },
       "The selected watershed field 'Field/Sample/silty-clay-loam/silty-clay-loam.fpin' has not been simulated."},
      {"period-past-the-fields",
       [this](FormPondProject& w) {
         FieldRuns(2019);
         RecordSet& g = *w.Table("General");
         g.MoveFirst();
         g.SetValue(VariantValue::Date(TestPond::Date(2020, 6, 30)), "Simulation End Date");
         g.UpdateRecord();
         w.Document().SetChanged(true);
       },
       "Not all watershed fields were simulated for the complete simulation period.\r\nAll watershed fields have been "
       "simulated from Jan 01, 2001 to Dec 31, 2019."},
      {"field-without-days",
       [this](FormPondProject&) {
         TestPond::Spit(scratch_->Path("Field/Sample/sandy-loam/sandy-loam.fpin"),
                        TestPond::FieldToPond(1, 0, [](double) { return TestPond::FieldDay{}; }));
       },
       "Not all watershed fields were simulated for the complete simulation period.\r\nThe watershed fields have not "
       "been simulated for an overlapping period."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    FormPondProject* window = Spoilt(c.Name, c.Spoil);
    ASSERT_NE(window, nullptr);
    scratch_->Messages.clear();
    EXPECT_FALSE(window->Begin());
    EXPECT_FALSE(window->Changed());  // saved before the checks
    ASSERT_EQ(scratch_->Messages.size(), 1u);
    EXPECT_EQ(scratch_->Messages.back().toStdString(), c.Message);
    EXPECT_FALSE(fs::exists(window->BasePath() + ".pnd"));
    EXPECT_FALSE(window->Running());
    EXPECT_TRUE(window->BeginButton()->isEnabled());
    Discard(window);
  }
}

// Values that a sum or a unit switch carries past the largest number (areas,
// rates and flows of 1e308) are shown as empty cells and told once for each
// action, opening, each unit switch and Begin, naming their tables and fields;
// no error is reported cell by cell (the grids formatted each such value, and
// reported it, once for every entry box they bound).
TEST_F(PondProjectBehaviour, ValuesPastANumberAreShownEmptyAndToldOncePerAction) {
  const size_t before = scratch_->ErrorReports();
  scratch_->Messages.clear();
  FormPondProject* window = OpenEdited("huge", {{"2\t1.2\t2\r\n", "2\t1e308\t2\r\n"},
                                                {"Jul 01, \"2000\"\t0.14", "Jul 01, \"2000\"\t1e308"},
                                                {"1\t1.1\r\n", "1\t1e308\r\n"},
                                                {"Aug 31, \"2000\"\t20", "Aug 31, \"2000\"\t1e308"}});
  ASSERT_NE(window, nullptr);
  const std::string head = "Some values of \"Test/huge/huge.kpp\" are too large for a number, or are not numbers; "
                           "they are left empty:";
  // Opening: the volumes above an area of 1e308 acres.
  EXPECT_EQ(scratch_->ErrorReports(), before);
  ASSERT_EQ(scratch_->Messages.size(), 1u);
  EXPECT_EQ(scratch_->Messages.back().toStdString(), head + "\r\ntable \"Pond: Depth-Area\", field \"Accum. Volume\"");
  RecordSet& da = *window->Table("Pond: Depth-Area");
  EXPECT_EQ(da.RecordValueNumber(2, "Area"), 1e308);
  for (int32_t row = 3; row <= 6; ++row) EXPECT_TRUE(da.RecordValueIsNull(row, "Accum. Volume")) << row;
  window->Tabs()->setCurrentIndex(1);
  QApplication::processEvents();
  EXPECT_EQ(window->Grid("Pond: Depth-Area")->ValueString(3, 3), "");
  EXPECT_FALSE(window->Changed());

  // To SI units: rates and flows of 1e308 in inches, cubic feet and gallons.
  scratch_->Messages.clear();
  Shell::SetUnitSystem(Shell::SI);
  EXPECT_EQ(scratch_->ErrorReports(), before);
  ASSERT_EQ(scratch_->Messages.size(), 1u);
  EXPECT_EQ(scratch_->Messages.back().toStdString(),
            head + "\r\ntable \"Pond Bottom Seepage\", field \"Seepage Rate\"\r\ntable \"Outlet Pipe: "
                   "Stage-Discharge\", field \"Discharge\"\r\ntable \"Supply Pump\", field \"Flow Rate\"");
  EXPECT_TRUE(window->Table("Pond Bottom Seepage")->RecordValueIsNull(2, "Seepage Rate"));
  EXPECT_NEAR(window->Table("Pond Bottom Seepage")->RecordValueNumber(1, "Seepage Rate"), 0.08 * 2.54, 1e-12);
  // And back: nothing is left past a number.
  scratch_->Messages.clear();
  Shell::SetUnitSystem(Shell::English);
  EXPECT_EQ(scratch_->ErrorReports(), before);
  EXPECT_TRUE(scratch_->Messages.empty());

  // Begin stops at its own check, with its message alone.
  fs::remove(scratch_->Path("Field/Sample/silty-clay-loam/silty-clay-loam.fpin"));
  EXPECT_FALSE(window->Begin());
  EXPECT_EQ(scratch_->ErrorReports(), before);
  ASSERT_EQ(scratch_->Messages.size(), 1u);
  EXPECT_EQ(scratch_->Messages.back().toStdString(),
            "The selected watershed field 'Field/Sample/silty-clay-loam/silty-clay-loam.fpin' has not been "
            "simulated.");
  Discard(window);
}

// A project kept in SI units whose irrigated field is 1e308 hectares: shown as
// it is, but no number in acres, the input file's unit. Begin refuses it with
// one "Data Error" naming the table and field, writes nothing and runs nothing
// (the writer wrote the area as blanks, reporting the error, and ran the model).
TEST_F(PondProjectBehaviour, BeginRefusesAValueTheInputFileCannotHold) {
  Shell::SetUnitSystem(Shell::SI);
  FormPondProject* window =
      OpenEdited("hectares", {{"Irrigated Fields\r\nField File\tArea\tPercent\r\n\tacre\t%\r\n"
                               "Field\\Sample\\sandy-loam\\sandy-loam.fpin\t12\t",
                               "Irrigated Fields\r\nField File\tArea\tPercent\r\n\tha\t%\r\n"
                               "Field\\Sample\\sandy-loam\\sandy-loam.fpin\t1e308\t"}});
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->Table("Irrigated Fields")->RecordValueNumber(1, "Area"), 1e308);
  const size_t before = scratch_->ErrorReports();
  scratch_->Messages.clear();
  EXPECT_FALSE(window->Begin());
  EXPECT_FALSE(window->Running());
  EXPECT_EQ(scratch_->ErrorReports(), before);
  ASSERT_EQ(scratch_->Messages.size(), 1u);
  EXPECT_EQ(scratch_->Messages.back().toStdString(),
            "The table \"Irrigated Fields\", field \"Area\" holds a value that is too large for a number in acre, or "
            "is not a number: the model input cannot be written from it.");
  EXPECT_FALSE(fs::exists(window->BasePath() + ".pnd"));
  EXPECT_TRUE(window->BeginButton()->isEnabled());
  DeskTest::WaitFor([&] { return !window->Running(); }, kBehaviourRunTimeout);
  Discard(window);
  Shell::SetUnitSystem(Shell::English);
}

// Without outlet pipe crests the stage-discharge table is not checked, however
// far below the spillway crest it ends.
TEST(PondBeginCheck, NoOutletPipeCrestSkipsTheStageDischargeChecks) {
  BeginCheckInput in;
  in.SpillwayCrest = 8;
  in.CrestUnits = "ft";
  in.Depths = {0, 8};
  in.Stages = {0.5, 1};
  in.StartDate = TestPond::Date(2001, 1, 1);
  in.EndDate = TestPond::Date(2001, 12, 31);
  in.WatershedFields = {{"Field/a/a.fpin", true, in.StartDate, in.EndDate}};
  EXPECT_EQ(BeginCheck(in), std::nullopt);
  in.OutletPipeCrests = {4};
  EXPECT_EQ(BeginCheck(in), "The outlet pipe has not been fully described from the outlet pipe crest to the spillway "
                            "crest (4 ft).");
}

// A field run that rewrites a watershed field's file, a change of the file
// options and a Begin that stops at a check refresh the project's file lists
// and their date column; none of them changes the project.
TEST_F(PondProjectBehaviour, RefreshedFileListsDoNotChangeTheProject) {
  FormPondProject* window = Open("refreshed");
  ASSERT_NE(window, nullptr);
  window->Tabs()->setCurrentIndex(5);  // the watershed fields with their dates
  QApplication::processEvents();
  ASSERT_FALSE(window->Changed());
  FieldRuns(2019);
  Shell::UpdateFieldRun(scratch_->Path("Field/Sample/sandy-loam/sandy-loam"));
  QApplication::processEvents();
  EXPECT_FALSE(window->Changed());
  Shell::Globals().ShowFileDescription = !Shell::Globals().ShowFileDescription;
  window->UpdateFileOptions();
  Shell::Globals().ShowFileDescription = !Shell::Globals().ShowFileDescription;
  EXPECT_FALSE(window->Changed());
  FieldRuns(2018);
  scratch_->Messages.clear();
  EXPECT_FALSE(window->Begin());
  ASSERT_EQ(scratch_->Messages.size(), 1u);
  EXPECT_TRUE(scratch_->Messages.back().endsWith("Jan 01, 2001 to Dec 31, 2018.")) << scratch_->Messages.back().toStdString();
  EXPECT_FALSE(window->Changed());
}

// The file button of the field grids asks for a field-to-pond file, that of the
// input ponds for a pond-to-pond file; a file below the data root is stored
// relative to it, one elsewhere by its whole path.
TEST_F(PondProjectBehaviour, TheFileButtonsAskForTheirKindOfFile) {
  FormPondProject* window = Open("files");
  ASSERT_NE(window, nullptr);
  const struct {
    const char* Grid;
    std::string Chosen;
    std::string Type;
    std::string Stored;
  } cases[] = {
      {"Watershed Fields", scratch_->Path("Field/Sample/sandy-loam/sandy-loam.fpin"), "Field Pond Input",
       "Field\\Sample\\sandy-loam\\sandy-loam.fpin"},
      {"Irrigated Fields", "/elsewhere/north/north.fpin", "Field Pond Input", "/elsewhere/north/north.fpin"},
      {"Input Ponds", scratch_->Path("Pond/Upper/upper/upper.ppin"), "Pond Pond Input", "Pond\\Upper\\upper\\upper.ppin"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Grid);
    std::string asked;
    Shell::SetFileSelector([&](const std::string& type, int, const std::string&) {
      asked = type;
      return c.Chosen;
    });
    CellMat::EntryGrid* grid = window->Grid(c.Grid);
    ASSERT_NE(grid, nullptr);
    bool setValue = false;
    VariantValue value;
    emit grid->ButtonClicked(1, 1, setValue, value);
    EXPECT_EQ(asked, c.Type);
    EXPECT_TRUE(setValue);
    EXPECT_EQ(value.ToText(), c.Stored);
  }
}

// The depth-area table as the window opens it and as it is edited: volumes
// stored in the file follow the areas once loaded, without marking the project
// changed; a changed depth recomputes every volume from the areas, typed
// volumes included; a row added with a volume and no area gets its area.
TEST_F(PondProjectBehaviour, TheDepthAreaTableAsLoadedAndEdited) {
  const std::string path = ProjectPath("shape");
  fs::create_directories(fs::path(path).parent_path());
  std::string text = DeskTest::ReadBytes(scratch_->Path("Pond/Sample/farm-pond/farm-pond.kpp"));
  const std::string rows = "0\t0.8\t0\r\n2\t1.2\t2\r\n";
  ASSERT_NE(text.find(rows), std::string::npos);
  text.replace(text.find(rows), rows.size(), "0\t0.8\t0\r\n2\t1.2\t99\r\n");
  DeskTest::WriteBytes(path, text);
  FormPondProject* window = OpenFile(path);
  ASSERT_NE(window, nullptr);
  RecordSet& da = *window->Table("Pond: Depth-Area");
  EXPECT_EQ(da.RecordValueNumber(2, "Accum. Volume"), 2);
  EXPECT_FALSE(window->Changed());

  // An area typed in the grid: the grid shows every volume above it recomputed.
  window->Tabs()->setCurrentIndex(1);
  QApplication::processEvents();
  CellMat::EntryGrid* grid = window->Grid("Pond: Depth-Area");
  QTest::mouseClick(grid->R(2)->EB(2), Qt::LeftButton);  // the row of 2 ft becomes current
  ASSERT_EQ(grid->CurrentRow(), 2);
  grid->R(2)->EB(2)->SetValueString("2.2");  // as if typed: 1.2 acres become 2.2
  QApplication::processEvents();
  EXPECT_EQ(da.RecordValueNumber(2, "Area"), 2.2);
  EXPECT_TRUE(window->Changed());
  const double volumes[6] = {0, 3, 6.8, 10.4, 14.9, 17.55};
  for (int32_t row = 1; row <= 6; ++row)
    EXPECT_NEAR(da.RecordValueNumber(row, "Accum. Volume"), volumes[row - 1], 1e-9) << row;
  // The rows the grid shows, from its first record.
  ASSERT_EQ(grid->TopIndex(), 1);
  int32_t checked = 0;
  for (int32_t row = 1; row <= std::min(grid->RowCount(), 6); ++row) {
    if (CellMat::EntryRow* shown = grid->R(row); shown && shown->isVisible()) {
      EXPECT_EQ(shown->EB(3)->ValueString().toStdString(), Text::FixedText(volumes[row - 1], 2)) << row;
      ++checked;
    }
  }
  EXPECT_GE(checked, 3);

  da.SetRaiseEvents(true);
  da.MoveLast();  // 9 ft, 2.8 acres: its volume typed
  da.SetValueNumber(20, "Accum. Volume");
  da.UpdateRecord();
  EXPECT_NEAR(da.RecordValueNumber(6, "Area"), 2 * (20 - 14.9) / 1 - 2.5, 1e-9);
  da.SetAbsolutePosition(2);  // 2 ft becomes 3 ft: every volume from its area
  da.SetValueNumber(3, "Depth");
  da.UpdateRecord();
  ASSERT_EQ(da.RecordValueNumber(2, "Depth"), 3);
  EXPECT_NEAR(da.RecordValueNumber(2, "Accum. Volume"), 3 * (0.8 + 2.2) / 2, 1e-9);
  EXPECT_NEAR(da.RecordValueNumber(3, "Accum. Volume"), 4.5 + 1 * (2.2 + 1.6) / 2, 1e-9);
  const double area6 = da.RecordValueNumber(6, "Area");
  EXPECT_NEAR(da.RecordValueNumber(6, "Accum. Volume"), da.RecordValueNumber(5, "Accum. Volume") + (2.5 + area6) / 2,
              1e-9);
  // A new row at 10 ft with a volume only.
  const double below = da.RecordValueNumber(6, "Accum. Volume");
  da.AddRecord(std::vector<VariantValue>{"Depth", "Accum. Volume"}, std::vector<VariantValue>{10.0, below + 12});
  ASSERT_EQ(da.RecordCount(), 7);
  EXPECT_NEAR(da.RecordValueNumber(7, "Area"), 2 * 12 / 1.0 - area6, 1e-9);
  EXPECT_NEAR(da.RecordValueNumber(7, "Accum. Volume"), below + 12, 1e-9);
}

}  // namespace
}  // namespace Pond
