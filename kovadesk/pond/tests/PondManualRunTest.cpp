// The manual pond run window in the running program: a run on the worker, its
// tables, a failed run's report, closing during a run, and its looks.
#include <QApplication>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <filesystem>

#include "kovadesk/pond/FormPondManualRun.h"
#include "kovadesk/pond/PondWindows.h"
#include "kovadesk/shell/InterfaceGlobals.h"
#include "kovadesk/viewers/FormViewText.h"
#include "kovadesk/viewers/ResultViewer.h"
#include "kovadesk/viewers/ViewersWindows.h"
#include "kovadesk/testsupport/DeskTestSupport.h"
#include "kovadesk/testsupport/WindowChecks.h"
#include "kovadesk/viewers/tests/ManualRunChecks.h"
#include "marshsim/tests/TestPond.h"
#include "platform/testing/GuiTesting.h"
#include "platform/testing/PageChecks.h"
#include "widgetpack/ProgressDisplay.h"

namespace fs = std::filesystem;

namespace Pond {
namespace {

constexpr int kRunTimeout = 600000;

class PondManualRunTest : public DeskTest::ProgramTest {
 protected:
  void SetUp() override {
    DeskTest::ProgramTest::SetUp();
    RegisterPondWindows();
    Viewers::RegisterViewersWindows();
  }

  // A pond of `years` years from 1990 under the data root's pond folder, fed by
  // one field whose file it names relative to its own folder; every output on.
  std::string PondInput(const std::string& name, int years, const std::string& extra = {}) {
    const std::string folder = scratch_->Path("Pond/Manual");
    fs::create_directories(folder);
    const double first = TestPond::Date(1990, 1, 1), last = TestPond::Date(1990 + years - 1, 12, 31);
    TestPond::Spit(folder + "/field.fpin", TestPond::FieldToPond(first, last, [](double day) {
                     TestPond::FieldDay v;
                     const int n = static_cast<int>(day) % 11;
                     v.PET = 0.15, v.Precip = n == 0 ? 1.4 : n * 0.02, v.Runoff = n == 0 ? 0.6 : 0, v.Drainage = 0.03;
                     return v;
                   }));
    const std::string path = folder + "/" + name + ".pnd";
    TestPond::Spit(path, TestPond::PondInput("1 1 1990\r\n31 12 " + std::to_string(1990 + years - 1), "0 4 1 0",
                                             TestPond::WatershedBlock("field.fpin", 40, 20), extra));
    return path;
  }

  FormPondManualRun* Open(const std::string& path) {
    auto* window = dynamic_cast<FormPondManualRun*>(Shell::LoadForm("FormPondManualRun"));
    window->SetFileName(path);
    Shell::ShowForm(window);
    EXPECT_TRUE(DeskTest::WaitFor([&] { return !window->BasePath().empty(); }));
    return window;
  }
};

// The tables of a base path without the line that dates the run.
std::map<std::string, std::string> Tables(const std::string& base) {
  return DeskTest::RunTables(base, {".anl", ".mon", ".dly", ".bdg", ".dur", ".ind", ".grf", ".ppin"});
}

// A run on the worker: the GUI thread's timers fire meanwhile, the display
// shows the model's period, and the tables are those of the runner on the same
// path text.
TEST_F(PondManualRunTest, RunsTheModelOnTheWorkerAsTheRunnerDoes) {
  const std::string input = PondInput("wetland", 12);
  FormPondManualRun* window = Open(input);
  // Shown relative to the type's folder ("Pond"), condensed to the folder and the extension.
  EXPECT_EQ(window->windowTitle().toStdString(), "Pond Manual Run: Manual (pnd)");
  std::vector<Runs::JobOutcome> outcomes;
  QObject::connect(window, &FormPondManualRun::RunEnded, [&](const Runs::JobOutcome& o) { outcomes.push_back(o); });
  int ticks = 0;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
  timer.start(2);
  double endShown = 0;
  int ticksDuringRun = 0;
  QObject::connect(&window->Worker, &Runs::RunWorker::SimulatingDate, [&] {
    endShown = window->PD->EndValue();
    ticksDuringRun = ticks;
  });
  ASSERT_TRUE(window->Begin());
  EXPECT_FALSE(window->FForm->isEnabled());
  EXPECT_TRUE(window->PD->isVisible());
  ASSERT_TRUE(DeskTest::WaitFor([&] { return !outcomes.empty(); }, kRunTimeout));
  EXPECT_GT(ticksDuringRun, 0);
  EXPECT_TRUE(outcomes[0].ModelRan);
  EXPECT_EQ(outcomes[0].Result, SimulationResult::Completed);
  EXPECT_TRUE(window->Report().isEmpty()) << window->Report().toStdString();
  EXPECT_EQ(endShown, TestPond::Date(2001, 12, 31));
  EXPECT_TRUE(window->FForm->isEnabled());
  EXPECT_FALSE(window->PD->isVisible());
  const std::string base = window->BasePath();
  EXPECT_EQ(base, scratch_->Root() + "/Pond/Manual/wetland");
  const auto ours = Tables(base);
  ASSERT_GE(ours.size(), 8u);
  QProcess runner;
  runner.setStandardOutputFile(QProcess::nullDevice());
  runner.start(QStringLiteral(KOVA_MARSHSIM_RUN), {QString::fromStdString(input)});
  ASSERT_TRUE(runner.waitForFinished(kRunTimeout));
  EXPECT_EQ(runner.exitCode(), 0);
  const auto theirs = Tables(base);
  ASSERT_EQ(ours.size(), theirs.size());
  for (const auto& [extension, text] : ours) EXPECT_TRUE(text == theirs.at(extension)) << extension;


  // The pond's own views, through the window's result-view owner; the next
  // Begin closes them before the run rewrites their files.
  window->View(10);
  window->View(11);
  ASSERT_NE(window->Views().Viewer(10), nullptr);
  ASSERT_NE(window->Views().Viewer(11), nullptr);
  EXPECT_EQ(window->Views().Viewer(10)->FileName(), base + ".dur");
  EXPECT_EQ(window->Views().Viewer(11)->FileName(), base + ".ind");
  // An edited input file whose user cancels the save question keeps the run from starting.
  window->View(12);
  ASSERT_NE(window->Views().Viewer(12), nullptr);
  dynamic_cast<Viewers::FormViewText*>(window->Views().Viewer(12))->SetText("edited\r\n");
  scratch_->SaveAnswer = Shell::YesNoCancel::Cancel;
  EXPECT_FALSE(window->Begin());
  EXPECT_FALSE(window->Running());
  EXPECT_TRUE(window->FForm->isEnabled());
  scratch_->SaveAnswer = Shell::YesNoCancel::No;
  ASSERT_TRUE(window->Begin());
  EXPECT_EQ(window->Views().Viewer(12), nullptr);
  EXPECT_EQ(window->Views().Viewer(10), nullptr);
  EXPECT_EQ(window->Views().Viewer(11), nullptr);
  ASSERT_TRUE(DeskTest::WaitFor([&] { return outcomes.size() == 2; }, kRunTimeout));
}

// A run the model refuses says why, with its errors; a run whose source ends
// early says so with the model's warning; a missing input starts nothing.
TEST_F(PondManualRunTest, AFailedOrShortRunSaysWhy) {
  const std::string input = PondInput("broken", 1, "Seepage Rate\r\n2\r\n1 7 0.1\r\n1 7 0.2\r\n");
  FormPondManualRun* window = Open(input);
  std::vector<Runs::JobOutcome> outcomes;
  QObject::connect(window, &FormPondManualRun::RunEnded, [&](const Runs::JobOutcome& o) { outcomes.push_back(o); });
  ASSERT_TRUE(window->Begin());
  ASSERT_TRUE(DeskTest::WaitFor([&] { return !outcomes.empty(); }, kRunTimeout));
  EXPECT_EQ(outcomes[0].Result, SimulationResult::Failed);
  EXPECT_TRUE(window->Report().startsWith("The pond model could not run " + QString::fromStdString(input)))
      << window->Report().toStdString();
  EXPECT_TRUE(window->Report().contains("SEEPAGE RATE ROW 2")) << window->Report().toStdString();
  ASSERT_FALSE(scratch_->Messages.empty());
  EXPECT_EQ(scratch_->Messages.back(), window->Report());

  // The pond runs past the end of its field's file.
  const std::string shortRun = PondInput("short", 1);
  TestPond::Spit(shortRun, DeskTest::ReadBytes(shortRun).replace(DeskTest::ReadBytes(shortRun).find("31 12 1990"), 10,
                                                                 "31 12 1991"));
  FormPondManualRun* second = Open(shortRun);
  QObject::connect(second, &FormPondManualRun::RunEnded, [&](const Runs::JobOutcome& o) { outcomes.push_back(o); });
  ASSERT_TRUE(second->Begin());
  ASSERT_TRUE(DeskTest::WaitFor([&] { return outcomes.size() == 2; }, kRunTimeout));
  EXPECT_EQ(outcomes[1].Result, SimulationResult::EndedEarly);
  EXPECT_TRUE(second->Report().startsWith("The pond model ended before the end of the period.\n"))
      << second->Report().toStdString();

  fs::remove(input);
  EXPECT_FALSE(window->Begin());
  EXPECT_TRUE(window->FForm->isEnabled());
}

// Closing the window during a run cancels it.
TEST_F(PondManualRunTest, ClosingDuringARunCancelsIt) {
  DeskTest::CheckClosingDuringARunCancelsIt(*Open(PondInput("long", 60)), kRunTimeout);
}

TEST_F(PondManualRunTest, LooksAndLaysOutAtEverySize) {
  FormPondManualRun* window = Open(PondInput("wetland", 1));
  window->parentWidget()->resize(window->parentWidget()->sizeHint());
  QApplication::processEvents();
  DeskTest::SaveWindowScreenshots(*window, "PondManualRun", "pond");
  // The progress display in front of the buttons, as during a run.
  window->FForm->setEnabled(false);
  window->PD->SetStartValue(TestPond::Date(1990, 1, 1));
  window->PD->SetEndValue(TestPond::Date(2001, 12, 31));
  window->PD->SetCurrentValue(TestPond::Date(1995, 6, 1));
  window->PD->show();
  window->PD->raise();
  window->resize(window->size());
  QApplication::processEvents();
  DeskTest::SaveWindowScreenshots(*window, "PondManualRun-running", "pond");
  window->PD->hide();
  // F1 opens the window's own help page.
  const size_t before = scratch_->Messages.size();
  QTest::keyClick(window, Qt::Key_F1);
  ASSERT_EQ(scratch_->Messages.size(), before + 1);
  EXPECT_TRUE(scratch_->Messages.back().startsWith("open file://"));
  EXPECT_TRUE(scratch_->Messages.back().endsWith("/PondManualRun.htm")) << scratch_->Messages.back().toStdString();
  const auto faults = platform::guitest::LayoutFaultsAtEverySize([] { return new FormPondManualRun; });
  std::string all;
  for (const std::string& fault : faults) all += "\n  " + fault;
  EXPECT_TRUE(faults.empty()) << all;
}

// Given a folder in place of its input, the window runs nothing and says why.
TEST_F(PondManualRunTest, AFolderRunsNothingAndTheWindowSaysWhy) {
  const std::string input = PondInput("wetland", 1);
  DeskTest::CheckAFolderRunsNothingAndSaysWhy(*Open(input), input, scratch_->Messages, "pond model");
}

// The window opens whole in a laptop's main window at the classic sizes and
// in a desktop's at 14 pt: Begin Simulation and the view buttons in view, no
// sideways scrolling, no control cut.
TEST_F(PondManualRunTest, FitsTheMainWindowAtEverySize) {
  const std::string input = PondInput("fit", 1);
  const auto faults = DeskTest::FitFaultsAtEverySize([&] { return Open(input); }, "PondManualRun", "pond");
  EXPECT_TRUE(faults.empty()) << platform::guitest::FaultLines(faults);
}

}  // namespace
}  // namespace Pond
