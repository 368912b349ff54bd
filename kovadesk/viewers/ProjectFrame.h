#pragma once
// What the field and pond project windows share around their run: Begin
// Simulation (the project saved, checked by the window, the result views
// closed, then its snapshot written and the model run on the background
// worker), the run panel with its progress display and end-of-run report, the
// result views and the View menu's items, closing during a run, the base path of
// the run's files and the project's "General" table that holds the period.
//
// A project window derives from it, builds its controls into Content(), calls
// BuildRun() where the Begin button and the run panel come in its layout, and
// OpenProject(data) first in its LoadDocument, and starts its destructor with
// Run().Unwind() (the run unwinds, answering the events it sends meanwhile,
// before anything of the window it reports to is gone). It supplies only what differs:
// its checks before a run (CheckBeforeRun) and its run (PrepareRun: the
// project's snapshot, and the run that writes it and runs the model).
//
// Closing the window during a run cancels the run; the window goes only after
// the run has unwound. A run does not start while a result view it must close
// refuses to.
#include <QString>
#include <cstdint>
#include <memory>
#include <string>

#include "kovadesk/runs/RunWorker.h"
#include "kovadesk/shell/EditorFrame.h"
#include "kovadesk/viewers/ResultViews.h"
#include "kovadesk/viewers/RunPanel.h"

class Database;
class QPushButton;
class RecordSet;

namespace Viewers {

class ProjectFrame : public Shell::EditorFrame, public Shell::ResultViewing, public Shell::MenuToggling {
  Q_OBJECT
 public:
  // `run`: how the run panel runs and reports the project's model.
  ProjectFrame(Shell::EditorKind kind, const RunPanelOptions& run, QWidget* parent = nullptr);
  ~ProjectFrame() override;

  void View(int32_t viewType) override;
  void ToggleMenu() override;

  // The project file's folder and base name: the model input is BasePath and
  // its extension. It follows the project's file: saved under another name,
  // the project runs and shows its results there. Empty before a file is named.
  std::string BasePath() const;
  // Begin Simulation: saves, checks, and starts the write and the run; false
  // when nothing started (a check stopped it, a view refused to close, a run is on).
  bool Begin();
  bool Running() const { return run_->Running(); }
  // What the last run reported (its errors or warnings), empty after a complete run.
  const QString& Report() const { return run_->Report(); }
  // The write time the snapshots carry (tests); 0: now.
  void SetWrittenAtForTests(double day) { writtenAt_ = day; }

  // For tests.
  QPushButton* BeginButton() const { return begin_; }
  ResultViews& Views() const { return run_->Views(); }
  WidgetPack::ProgressDisplay* Display() const { return run_->Display(); }
  RunPanel& Run() const { return *run_; }

 signals:
  // A run has ended and its outcome was shown (or the window closed meanwhile).
  void RunEnded(const Runs::JobOutcome& Outcome);

 protected:
  // The Begin button, left of the frame's two, and the run panel behind it.
  void BuildRun();
  // The start of the window's LoadDocument: the run panel's base path from the
  // document's path, and the project's "General" table.
  void OpenProject(Database& data);
  // The window's checks of the saved project before its run; each failed check
  // tells the user why. False: nothing runs.
  virtual bool CheckBeforeRun() = 0;
  // The run of the checked project, made once the result views have closed.
  virtual Runs::ModelRun PrepareRun() = 0;
  // A run is cancelled and has unwound before the window goes; its end still
  // reaches the pond projects.
  void Closing() override;
  // Tells a "Data Error"; false, for Begin's checks to return.
  bool Fail(const QString& text);
  double WrittenAt() const { return writtenAt_; }

  // The project's "General" table: this window and its own controls are its
  // only writers and show what they write, so it raises no events.
  std::shared_ptr<RecordSet> general_;

 private:
  // The run panel (its run, its views, its check of the run's files) takes
  // BasePath again, between runs: a run's end is told under the base it ran at.
  void FollowProjectFile();

  RunPanelOptions runOptions_;
  QPushButton* begin_ = nullptr;
  RunPanel* run_ = nullptr;
  double writtenAt_ = 0;
};

}  // namespace Viewers
