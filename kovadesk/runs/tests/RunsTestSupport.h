#pragma once
// What the worker's tests share: a scratch folder, waiting on the GUI thread
// with events flowing, running the command-line model runners, and comparing
// the tables a run wrote.

#include <QCoreApplication>
#include <QWidget>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "kovadesk/runs/RunWorker.h"

namespace RunsTest {

// The sample studies of the repository, copied into `folder` as the run scripts
// lay them out: field/*.kvf and pond/*.pnd (whose sources are ..\field\*.fpin).
void CopySampleStudies(const std::filesystem::path& folder);

// Runs a command-line runner (cropsim-run, marshsim-run) on `input`; its exit status.
int RunRunner(const std::string& program, const std::string& input);

// The tables a run of `input` wrote beside it: every file named like the input
// with another extension.
std::vector<std::filesystem::path> OutputTables(const std::string& input);
// Moves those tables into `folder`, so that the next run writes them afresh.
void MoveOutputTables(const std::string& input, const std::filesystem::path& folder);
// Compares the tables of `input` with those kept in `folder`: the same names, and
// the same bytes but for the "Simulation Run Date" line. Empty when equal, else
// what differs.
std::string CompareTables(const std::string& input, const std::filesystem::path& folder);

// A window that owns a worker, as the project and viewer windows will: it closes
// its job from its close event and keeps the outcomes it was handed.
class JobWindow : public QWidget {
 public:
  JobWindow();
  Runs::RunWorker& Worker() { return worker_; }
  std::vector<Runs::JobOutcome> Outcomes;
  std::vector<Runs::JobPhase> Phases;
  int Months = 0;
  int ReadEvents = 0;
  bool FinishedWhileClosing = false;  // Finished came inside the close event

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  Runs::RunWorker worker_;
  bool closing_ = false;
};

}  // namespace RunsTest
