#pragma once
// Checks every manual run window (field and pond) must pass, written once for
// both windows' tests.

#include <gtest/gtest.h>

#include <QApplication>
#include <QString>
#include <filesystem>
#include <string>
#include <vector>

#include "kovadesk/runs/RunWorker.h"
#include "kovadesk/testsupport/DeskTestSupport.h"
#include "kovadesk/viewers/ManualRunWindow.h"

namespace DeskTest {

// Closing the window during a run cancels it; the window goes only after the
// run has unwound, and the run's end is still reported. The window's input
// must take long enough for a few months to be simulated before the close.
inline void CheckClosingDuringARunCancelsIt(Viewers::ManualRunWindow& window, int runTimeout) {
  std::vector<Runs::JobOutcome> outcomes;
  QObject::connect(&window, &Viewers::ManualRunWindow::RunEnded,
                   [&](const Runs::JobOutcome& o) { outcomes.push_back(o); });
  int months = 0;
  QObject::connect(&window.Worker, &Runs::RunWorker::SimulatingDate, [&] { ++months; });
  ASSERT_TRUE(window.Begin());
  ASSERT_TRUE(WaitFor([&] { return months >= 3 || !outcomes.empty(); }, runTimeout));
  window.CloseForm();
  ASSERT_EQ(outcomes.size(), 1u);
  EXPECT_TRUE(outcomes[0].OwnerClosing);
  EXPECT_EQ(Runs::RunWorker::RunningJobs(), 0);
  QApplication::processEvents();
}

// An input that is a folder runs nothing, and the window says why (the file
// the window was opened on seems to be there); a missing input runs nothing
// without a word. `input` is the window's input file; `model` its model's name.
inline void CheckAFolderRunsNothingAndSaysWhy(Viewers::ManualRunWindow& window, const std::string& input,
                                              std::vector<QString>& messages, const QString& model) {
  std::filesystem::remove(input);
  std::filesystem::create_directory(input);
  messages.clear();
  EXPECT_FALSE(window.Begin());
  EXPECT_FALSE(window.Running());
  EXPECT_TRUE(window.FForm->isEnabled());
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "The " + model + " runs nothing: \"" + QString::fromStdString(input) +
                             "\" is not a regular file (a folder, a device, a pipe or a socket is never a model input).");
  std::filesystem::remove(input);
  messages.clear();
  EXPECT_FALSE(window.Begin());
  EXPECT_TRUE(messages.empty());
}

}  // namespace DeskTest
