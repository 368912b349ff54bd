#pragma once
// The tests every manual run window (field and pond) must pass, written once:
// an area instantiates ManualRunTest with its window's facts and inputs
// (INSTANTIATE_TEST_SUITE_P). A run on the worker against the command-line
// runner, a failed (and a short) run's report, a run that waits for its views,
// closing during a run, a folder in place of the input, and the window's looks.
// Header only: the area's tests link the viewers and the area.

#include <gtest/gtest.h>

#include <QApplication>
#include <QProcess>
#include <QString>
#include <QTest>
#include <QTimer>
#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "inkwell/EntryBox.h"
#include "kovadesk/runs/RunWorker.h"
#include "kovadesk/shell/InterfaceGlobals.h"
#include "kovadesk/testsupport/DeskTestSupport.h"
#include "kovadesk/testsupport/WindowChecks.h"
#include "kovadesk/viewers/FormViewText.h"
#include "kovadesk/viewers/ManualRunWindow.h"
#include "kovadesk/viewers/ResultViewer.h"
#include "kovadesk/viewers/ViewersWindows.h"
#include "platform/DeviceContext.h"
#include "platform/testing/GuiTesting.h"
#include "platform/testing/PageChecks.h"
#include "widgetpack/ProgressDisplay.h"

namespace DeskTest {

// One manual run window's facts and inputs. An input maker writes its file
// under the scratch data root and returns the file's path.
struct ManualRunCase {
  std::string Name;         // of the instantiation: "Field"
  std::string WindowClass;  // "FormFieldManualRun"
  std::string Page;         // its screenshots' and help page's name: "FieldManualRun"
  std::string Area;         // its screenshots' module: "fieldrun"
  std::string Title;        // its caption on an input in Folder: "Field Manual Run: Manual (kvf)"
  std::string Folder;       // where the inputs lie, under the data root: "Field/Manual"
  std::string Extension;    // ".kvf"
  QString Model;            // "field model"
  std::string Runner;       // the command-line runner of the model
  std::vector<std::string> Tables;  // the extensions of the tables a run writes
  size_t LeastTables = 1;           // how many of them the sample run writes at least
  std::function<void()> Register;   // the area's windows
  std::function<QWidget*()> Create;
  std::function<std::string(Scratch&)> Sample;     // a complete run of a few seconds
  std::function<std::string(Scratch&)> Small;      // a complete short run
  std::function<std::string(Scratch&)> Long;       // a run long enough to close the window during it
  std::function<std::string(Scratch&)> Refused;    // an input the model refuses
  std::string RefusedError;                        // in the refused run's report (empty: any)
  std::function<std::string(Scratch&)> EndsEarly;  // an input whose run ends early (none: not tested)
  double SampleEnd = 0;                            // the sample's last day
  std::array<double, 3> ShownDays{};               // the display's start, end and current day in the pictures
  // Views of the run's own tables (view type, extension) opened after a run.
  std::vector<std::pair<int32_t, std::string>> OwnViews;
};

// Shown by its name in the test list.
inline void PrintTo(const ManualRunCase& c, std::ostream* os) { *os << c.Name; }

inline std::string ManualRunCaseName(const ::testing::TestParamInfo<ManualRunCase>& info) { return info.param.Name; }

class ManualRunTest : public ProgramTest, public ::testing::WithParamInterface<ManualRunCase> {
 protected:
  static constexpr int kRunTimeout = 600000;

  void SetUp() override {
    ProgramTest::SetUp();
    GetParam().Register();
    Viewers::RegisterViewersWindows();
  }

  Viewers::ManualRunWindow* Open(const std::string& path) {
    auto* window = dynamic_cast<Viewers::ManualRunWindow*>(Shell::LoadForm(GetParam().WindowClass.c_str()));
    window->SetFileName(path);
    Shell::ShowForm(window);
    EXPECT_TRUE(WaitFor([&] { return !window->BasePath().empty(); }));
    return window;
  }

  // Every run's outcome, in order.
  void Record(Viewers::ManualRunWindow& window) {
    QObject::connect(&window, &Viewers::ManualRunWindow::RunEnded,
                     [this](const Runs::JobOutcome& o) { outcomes_.push_back(o); });
  }

  std::vector<Runs::JobOutcome> outcomes_;
};

// A run on the worker: the GUI thread's timers fire meanwhile, the display
// shows the model's period, and the tables are those of the runner on the same
// path text.
TEST_P(ManualRunTest, RunsTheModelOnTheWorkerAsTheRunnerDoes) {
  const ManualRunCase& c = GetParam();
  const std::string input = c.Sample(*scratch_);
  Viewers::ManualRunWindow* window = Open(input);
  // Shown relative to the type's folder, condensed to the folder and the extension.
  EXPECT_EQ(window->windowTitle().toStdString(), c.Title);
  Record(*window);
  int ticks = 0;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
  timer.start(2);
  double endShown = 0;
  int ticksDuringRun = 0;
  QObject::connect(&window->Run().Worker(), &Runs::RunWorker::SimulatingDate, [&] {
    endShown = window->Run().Display()->EndValue();
    ticksDuringRun = ticks;
  });
  ASSERT_TRUE(window->Begin());
  EXPECT_FALSE(window->Form()->isEnabled());
  EXPECT_TRUE(window->Run().Display()->isVisible());
  ASSERT_TRUE(WaitFor([&] { return !outcomes_.empty(); }, kRunTimeout));
  EXPECT_GT(ticksDuringRun, 0);
  EXPECT_TRUE(outcomes_[0].ModelRan);
  EXPECT_EQ(outcomes_[0].Result, SimulationResult::Completed);
  EXPECT_TRUE(window->Report().isEmpty()) << window->Report().toStdString();
  EXPECT_EQ(endShown, c.SampleEnd);
  EXPECT_TRUE(window->Form()->isEnabled());
  EXPECT_FALSE(window->Run().Display()->isVisible());
  const std::string base = window->BasePath();
  EXPECT_EQ(base, input.substr(0, input.size() - c.Extension.size()));
  EXPECT_EQ(base.rfind(scratch_->Root() + "/" + c.Folder + "/", 0), 0u) << base;
  const auto ours = RunTables(base, c.Tables);
  ASSERT_GE(ours.size(), c.LeastTables);
  QProcess runner;
  runner.setStandardOutputFile(QProcess::nullDevice());
  runner.start(QString::fromStdString(c.Runner), {QString::fromStdString(input)});
  ASSERT_TRUE(runner.waitForFinished(kRunTimeout));
  EXPECT_EQ(runner.exitCode(), 0);
  const auto theirs = RunTables(base, c.Tables);
  ASSERT_EQ(ours.size(), theirs.size());
  for (const auto& [extension, text] : ours) EXPECT_TRUE(text == theirs.at(extension)) << extension;
}

// The run rewrites the tables its views show: the run's own views show its
// tables, and a view that keeps its edits (its save question answered Cancel)
// keeps the run from starting; answered No, every view closes first.
TEST_P(ManualRunTest, ARunWaitsForItsViewsToClose) {
  const ManualRunCase& c = GetParam();
  Viewers::ManualRunWindow* window = Open(c.Small(*scratch_));
  Record(*window);
  ASSERT_TRUE(window->Begin());
  ASSERT_TRUE(WaitFor([&] { return !outcomes_.empty(); }, kRunTimeout));
  for (const auto& [view, extension] : c.OwnViews) {
    window->View(view);
    ASSERT_NE(window->Views().Viewer(view), nullptr) << view;
    EXPECT_EQ(window->Views().Viewer(view)->FileName(), window->BasePath() + extension);
  }
  window->View(1);  // the annual table
  auto* text = dynamic_cast<Viewers::FormViewText*>(window->Views().Viewer(1));
  ASSERT_NE(text, nullptr);
  text->EB->CharacterPress('x');
  ASSERT_TRUE(text->Changed());
  scratch_->SaveAnswer = Shell::YesNoCancel::Cancel;
  EXPECT_FALSE(window->Begin());
  EXPECT_FALSE(window->Running());
  EXPECT_TRUE(window->Form()->isEnabled());
  EXPECT_EQ(outcomes_.size(), 1u);
  scratch_->SaveAnswer = Shell::YesNoCancel::No;
  ASSERT_TRUE(window->Begin());
  EXPECT_EQ(window->Views().Viewer(1), nullptr);
  for (const auto& [view, extension] : c.OwnViews) EXPECT_EQ(window->Views().Viewer(view), nullptr) << view;
  ASSERT_TRUE(WaitFor([&] { return outcomes_.size() == 2; }, kRunTimeout));
  EXPECT_EQ(outcomes_[1].Result, SimulationResult::Completed);
}

// A run the model refuses says why, with its errors; a run that ends early
// says so with the model's warning; a missing input starts nothing.
TEST_P(ManualRunTest, AFailedOrShortRunSaysWhy) {
  const ManualRunCase& c = GetParam();
  const std::string input = c.Refused(*scratch_);
  Viewers::ManualRunWindow* window = Open(input);
  Record(*window);
  ASSERT_TRUE(window->Begin());
  ASSERT_TRUE(WaitFor([&] { return !outcomes_.empty(); }, kRunTimeout));
  EXPECT_EQ(outcomes_[0].Result, SimulationResult::Failed);
  const QString report = window->Report();
  EXPECT_TRUE(report.startsWith("The " + c.Model + " could not run " + QString::fromStdString(input)))
      << report.toStdString();
  EXPECT_GT(report.count('\n'), 0);
  EXPECT_TRUE(report.contains(QString::fromStdString(c.RefusedError))) << report.toStdString();
  ASSERT_FALSE(scratch_->Messages.empty());
  EXPECT_EQ(scratch_->Messages.back(), report);

  if (c.EndsEarly) {
    Viewers::ManualRunWindow* second = Open(c.EndsEarly(*scratch_));
    Record(*second);
    ASSERT_TRUE(second->Begin());
    ASSERT_TRUE(WaitFor([&] { return outcomes_.size() == 2; }, kRunTimeout));
    EXPECT_EQ(outcomes_[1].Result, SimulationResult::EndedEarly);
    EXPECT_TRUE(second->Report().startsWith("The " + c.Model + " ended before the end of the period.\n"))
        << second->Report().toStdString();
  }

  std::filesystem::remove(input);
  EXPECT_FALSE(window->Begin());
  EXPECT_TRUE(window->Form()->isEnabled());
}

// Closing the window during a run cancels it; the window goes only after the
// run has unwound, and the run's end is still reported.
TEST_P(ManualRunTest, ClosingDuringARunCancelsIt) {
  Viewers::ManualRunWindow* window = Open(GetParam().Long(*scratch_));
  Record(*window);
  int months = 0;
  QObject::connect(&window->Run().Worker(), &Runs::RunWorker::SimulatingDate, [&] { ++months; });
  ASSERT_TRUE(window->Begin());
  ASSERT_TRUE(WaitFor([&] { return months >= 3 || !outcomes_.empty(); }, kRunTimeout));
  window->CloseForm();
  ASSERT_EQ(outcomes_.size(), 1u);
  EXPECT_TRUE(outcomes_[0].OwnerClosing);
  EXPECT_EQ(Runs::RunWorker::RunningJobs(), 0);
  QApplication::processEvents();
}

TEST_P(ManualRunTest, LooksAndLaysOutAtEverySize) {
  const ManualRunCase& c = GetParam();
  Viewers::ManualRunWindow* window = Open(c.Small(*scratch_));
  window->parentWidget()->resize(window->parentWidget()->sizeHint());
  QApplication::processEvents();
  SaveWindowScreenshots(*window, c.Page, c.Area);
  // The progress display in front of the buttons, as during a run.
  WidgetPack::ProgressDisplay* display = window->Run().Display();
  window->Form()->setEnabled(false);
  display->SetStartValue(c.ShownDays[0]);
  display->SetEndValue(c.ShownDays[1]);
  display->SetCurrentValue(c.ShownDays[2]);
  display->show();
  display->raise();
  window->resize(window->size());
  QApplication::processEvents();
  SaveWindowScreenshots(*window, c.Page + "-running", c.Area);
  // Every text of the display stands out from what it is drawn on, on a light
  // and a dark desktop (the percentage, drawn in two colours across the fill's
  // edge, is the display's own test).
  for (bool dark : {false, true}) {
    std::optional<platform::guitest::LookScope> look;
    if (dark) look.emplace(platform::guitest::Look::Dark);
    platform::TextProbe probe;
    const QImage image = display->RenderImage(1);
    std::vector<platform::DrawnText> texts;
    for (const platform::DrawnText& text : probe.Texts())
      if (!text.Text.endsWith('%')) texts.push_back(text);
    EXPECT_GE(texts.size(), 7u);
    const auto contrast = platform::guitest::ContrastFaults(image, texts);
    EXPECT_TRUE(contrast.empty()) << (dark ? "dark" : "light") << platform::guitest::FaultLines(contrast);
  }
  display->hide();
  // F1 opens the window's own help page.
  const size_t before = scratch_->Messages.size();
  QTest::keyClick(window, Qt::Key_F1);
  ASSERT_EQ(scratch_->Messages.size(), before + 1);
  EXPECT_TRUE(scratch_->Messages.back().startsWith("open file://"));
  EXPECT_TRUE(scratch_->Messages.back().endsWith(QString::fromStdString("/" + c.Page + ".htm")))
      << scratch_->Messages.back().toStdString();
  const auto faults = platform::guitest::LayoutFaultsAtEverySize(c.Create);
  std::string all;
  for (const std::string& fault : faults) all += "\n  " + fault;
  EXPECT_TRUE(faults.empty()) << all;
}

// The window opens whole in a laptop's main window at the classic sizes and
// in a desktop's at 14 pt: Begin Simulation and the view buttons in view, no
// sideways scrolling, no control cut.
TEST_P(ManualRunTest, FitsTheMainWindowAtEverySize) {
  const ManualRunCase& c = GetParam();
  const std::string input = c.Small(*scratch_);
  const auto faults = FitFaultsAtEverySize([&] { return Open(input); }, c.Page, c.Area);
  EXPECT_TRUE(faults.empty()) << platform::guitest::FaultLines(faults);
}

// An input that is a folder runs nothing, and the window says why (the file
// the window was opened on seems to be there); a missing input runs nothing
// without a word.
TEST_P(ManualRunTest, AFolderRunsNothingAndTheWindowSaysWhy) {
  const std::string input = GetParam().Small(*scratch_);
  Viewers::ManualRunWindow* window = Open(input);
  std::vector<QString>& messages = scratch_->Messages;
  std::filesystem::remove(input);
  std::filesystem::create_directory(input);
  messages.clear();
  EXPECT_FALSE(window->Begin());
  EXPECT_FALSE(window->Running());
  EXPECT_TRUE(window->Form()->isEnabled());
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "The " + GetParam().Model + " runs nothing: \"" + QString::fromStdString(input) +
                             "\" is not a regular file (a folder, a device, a pipe or a socket is never a model input).");
  std::filesystem::remove(input);
  messages.clear();
  EXPECT_FALSE(window->Begin());
  EXPECT_TRUE(messages.empty());
}

}  // namespace DeskTest
