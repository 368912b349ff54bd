// The manual field run window in the running program: a run on the worker, its
// tables, a failed run's report, closing during a run, and its looks.
#include <QApplication>
#include <QMdiSubWindow>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <optional>

#include "kovadesk/fieldrun/FieldRunWindows.h"
#include "kovadesk/fieldrun/FormFieldManualRun.h"
#include "kovadesk/shell/InterfaceGlobals.h"
#include "inkwell/EntryBox.h"
#include "kovadesk/testsupport/DeskTestSupport.h"
#include "kovadesk/testsupport/WindowChecks.h"
#include "kovadesk/viewers/FormViewText.h"
#include "kovadesk/viewers/ResultViews.h"
#include "kovadesk/viewers/ViewersWindows.h"
#include "kovadesk/viewers/tests/ManualRunChecks.h"
#include "platform/DeviceContext.h"
#include "platform/testing/GuiTesting.h"
#include "platform/testing/PageChecks.h"
#include "widgetpack/ProgressDisplay.h"

namespace fs = std::filesystem;

namespace FieldRun {
namespace {

constexpr int kRunTimeout = 600000;

class FieldManualRunTest : public DeskTest::ProgramTest {
 protected:
  void SetUp() override {
    DeskTest::ProgramTest::SetUp();
    RegisterFieldRunWindows();
    Viewers::RegisterViewersWindows();
  }

  // A copy of a sample input under the data root's field folder.
  std::string SampleInput(const std::string& name) {
    const std::string folder = scratch_->Path("Field/Manual");
    fs::create_directories(folder);
    const std::string path = folder + "/" + name + ".kvf";
    fs::copy_file(fs::path(KOVA_SOURCE_DIR) / "examples/field" / (name + ".kvf"), path,
                  fs::copy_options::overwrite_existing);
    return path;
  }

  FormFieldManualRun* Open(const std::string& path) {
    auto* window = dynamic_cast<FormFieldManualRun*>(Shell::LoadForm("FormFieldManualRun"));
    window->SetFileName(path);
    Shell::ShowForm(window);
    EXPECT_TRUE(DeskTest::WaitFor([&] { return !window->BasePath().empty(); }));
    return window;
  }
};

// The tables of a base path without the line that dates the run.
std::map<std::string, std::string> Tables(const std::string& base) {
  return DeskTest::RunTables(base, {".anl", ".mon", ".dly", ".bdg", ".grf", ".irr", ".achm", ".mchm", ".dchm", ".bchm"});
}

// A run on the worker: the GUI thread's timers fire meanwhile, the display
// shows the model's period, and the tables are those of the runner on the same
// path text.
TEST_F(FieldManualRunTest, RunsTheModelOnTheWorkerAsTheRunnerDoes) {
  const std::string input = SampleInput("sandy-loam");
  FormFieldManualRun* window = Open(input);
  // Shown relative to the type's folder ("Field"), condensed to the folder and the extension.
  EXPECT_EQ(window->windowTitle().toStdString(), "Field Manual Run: Manual (kvf)");
  std::vector<Runs::JobOutcome> outcomes;
  QObject::connect(window, &FormFieldManualRun::RunEnded, [&](const Runs::JobOutcome& o) { outcomes.push_back(o); });
  int ticks = 0;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
  timer.start(5);
  double endShown = 0;
  QObject::connect(&window->Worker, &Runs::RunWorker::SimulatingDate, [&] { endShown = window->PD->EndValue(); });
  ASSERT_TRUE(window->Begin());
  EXPECT_FALSE(window->FForm->isEnabled());
  EXPECT_TRUE(window->PD->isVisible());
  ASSERT_TRUE(DeskTest::WaitFor([&] { return !outcomes.empty(); }, kRunTimeout));
  EXPECT_GT(ticks, 0);
  EXPECT_TRUE(outcomes[0].ModelRan);
  EXPECT_EQ(outcomes[0].Result, SimulationResult::Completed);
  EXPECT_TRUE(window->Report().isEmpty());
  EXPECT_EQ(endShown, 44196);  // Dec 31, 2020
  EXPECT_TRUE(window->FForm->isEnabled());
  EXPECT_FALSE(window->PD->isVisible());
  const std::string base = window->BasePath();
  EXPECT_EQ(base, scratch_->Root() + "/Field/Manual/sandy-loam");
  const auto ours = Tables(base);
  ASSERT_FALSE(ours.empty());
  QProcess runner;
  runner.setStandardOutputFile(QProcess::nullDevice());
  runner.start(QStringLiteral(KOVA_CROPSIM_RUN), {QString::fromStdString(input)});
  ASSERT_TRUE(runner.waitForFinished(kRunTimeout));
  EXPECT_EQ(runner.exitCode(), 0);
  const auto theirs = Tables(base);
  ASSERT_EQ(ours.size(), theirs.size());
  for (const auto& [extension, text] : ours) EXPECT_TRUE(text == theirs.at(extension)) << extension;
}

// A run the model refuses says why; a missing input starts nothing.
TEST_F(FieldManualRunTest, AFailedRunSaysWhy) {
  const std::string input = scratch_->Path("Field/Manual/broken.kvf");
  fs::create_directories(scratch_->Path("Field/Manual"));
  DeskTest::WriteBytes(input, "NOECHO\r\nTITLE\r\nnothing more\r\n");
  FormFieldManualRun* window = Open(input);
  std::vector<Runs::JobOutcome> outcomes;
  QObject::connect(window, &FormFieldManualRun::RunEnded, [&](const Runs::JobOutcome& o) { outcomes.push_back(o); });
  ASSERT_TRUE(window->Begin());
  ASSERT_TRUE(DeskTest::WaitFor([&] { return !outcomes.empty(); }, kRunTimeout));
  EXPECT_EQ(outcomes[0].Result, SimulationResult::Failed);
  EXPECT_TRUE(window->Report().startsWith("The field model could not run " + QString::fromStdString(input)))
      << window->Report().toStdString();
  EXPECT_GT(window->Report().count('\n'), 0);
  ASSERT_FALSE(scratch_->Messages.empty());
  EXPECT_EQ(scratch_->Messages.back(), window->Report());
  fs::remove(input);
  EXPECT_FALSE(window->Begin());
  EXPECT_TRUE(window->FForm->isEnabled());
}

// The run rewrites the tables its views show: a view that keeps its edits (its
// save question answered Cancel) keeps the run from starting.
TEST_F(FieldManualRunTest, ARunWaitsForItsViewsToClose) {
  FormFieldManualRun* window = Open(SampleInput("sandy-loam"));
  std::vector<Runs::JobOutcome> outcomes;
  QObject::connect(window, &FormFieldManualRun::RunEnded, [&](const Runs::JobOutcome& o) { outcomes.push_back(o); });
  ASSERT_TRUE(window->Begin());
  ASSERT_TRUE(DeskTest::WaitFor([&] { return !outcomes.empty(); }, kRunTimeout));
  window->View(1);  // the annual table
  Viewers::FormViewText* text = nullptr;
  for (QWidget* widget : QApplication::allWidgets())
    if (auto* viewer = qobject_cast<Viewers::FormViewText*>(widget)) text = viewer;
  ASSERT_NE(text, nullptr);
  text->EB->CharacterPress('x');
  ASSERT_TRUE(text->Changed());
  scratch_->SaveAnswer = Shell::YesNoCancel::Cancel;
  EXPECT_FALSE(window->Begin());
  EXPECT_FALSE(window->Running());
  EXPECT_EQ(outcomes.size(), 1u);
  scratch_->SaveAnswer = Shell::YesNoCancel::No;
  ASSERT_TRUE(window->Begin());
  ASSERT_TRUE(DeskTest::WaitFor([&] { return outcomes.size() == 2; }, kRunTimeout));
  EXPECT_EQ(outcomes[1].Result, SimulationResult::Completed);
}

// Closing the window during a run cancels it.
TEST_F(FieldManualRunTest, ClosingDuringARunCancelsIt) {
  DeskTest::CheckClosingDuringARunCancelsIt(*Open(SampleInput("silty-clay-loam")), kRunTimeout);
}

TEST_F(FieldManualRunTest, LooksAndLaysOutAtEverySize) {
  FormFieldManualRun* window = Open(SampleInput("sandy-loam"));
  window->parentWidget()->resize(window->parentWidget()->sizeHint());
  QApplication::processEvents();
  DeskTest::SaveWindowScreenshots(*window, "FieldManualRun", "fieldrun");
  // The progress display in front of the buttons, as during a run.
  window->FForm->setEnabled(false);
  window->PD->SetStartValue(36892);
  window->PD->SetEndValue(44196);
  window->PD->SetCurrentValue(40179);
  window->PD->show();
  window->PD->raise();
  window->resize(window->size());
  QApplication::processEvents();
  DeskTest::SaveWindowScreenshots(*window, "FieldManualRun-running", "fieldrun");
  // Every text of the display stands out from what it is drawn on, on a light
  // and a dark desktop (the percentage, drawn in two colours across the fill's
  // edge, is the display's own test).
  for (bool dark : {false, true}) {
    std::optional<platform::guitest::LookScope> look;
    if (dark) look.emplace(platform::guitest::Look::Dark);
    platform::TextProbe probe;
    const QImage image = window->PD->RenderImage(1);
    std::vector<platform::DrawnText> texts;
    for (const platform::DrawnText& text : probe.Texts())
      if (!text.Text.endsWith('%')) texts.push_back(text);
    EXPECT_GE(texts.size(), 7u);
    const auto contrast = platform::guitest::ContrastFaults(image, texts);
    EXPECT_TRUE(contrast.empty()) << (dark ? "dark" : "light") << platform::guitest::FaultLines(contrast);
  }
  window->PD->hide();
  // F1 opens the window's own help page.
  const size_t before = scratch_->Messages.size();
  QTest::keyClick(window, Qt::Key_F1);
  ASSERT_EQ(scratch_->Messages.size(), before + 1);
  EXPECT_TRUE(scratch_->Messages.back().startsWith("open file://"));
  EXPECT_TRUE(scratch_->Messages.back().endsWith("/FieldManualRun.htm")) << scratch_->Messages.back().toStdString();
  const auto faults = platform::guitest::LayoutFaultsAtEverySize([] { return new FormFieldManualRun; });
  std::string all;
  for (const std::string& fault : faults) all += "\n  " + fault;
  EXPECT_TRUE(faults.empty()) << all;
}

// Given a folder in place of its input, the window runs nothing and says why.
TEST_F(FieldManualRunTest, AFolderRunsNothingAndTheWindowSaysWhy) {
  const std::string input = SampleInput("sandy-loam");
  DeskTest::CheckAFolderRunsNothingAndSaysWhy(*Open(input), input, scratch_->Messages, "field model");
}

// The window opens whole in a laptop's main window at the classic sizes and
// in a desktop's at 14 pt: Begin Simulation and the view buttons in view, no
// sideways scrolling, no control cut.
TEST_F(FieldManualRunTest, FitsTheMainWindowAtEverySize) {
  const std::string input = SampleInput("sandy-loam");
  const auto faults = DeskTest::FitFaultsAtEverySize([&] { return Open(input); }, "FieldManualRun", "fieldrun");
  EXPECT_TRUE(faults.empty()) << platform::guitest::FaultLines(faults);
}

}  // namespace
}  // namespace FieldRun
