#pragma once
// What every run window does around a model run, held by the manual run windows
// and the field and pond project windows: the background worker, the progress
// display (its states, and where it stands: centred in front of the window while
// a run lasts), the result views of the run's outputs, Begin's common steps,
// closing during a run, and the report at the end of a run.
//
// The windows differ only in the facts of RunPanelOptions: a project run writes
// its model input first (the display shows the writer's steps, then the
// window's period), a manual run runs an existing input (the display shows the
// model's own period); and each reports a run's warnings in its own way.
//
// The host window calls Close from its close event and from the start of its
// destructor: the run is cancelled and has unwound before anything it reports
// to is gone. A run's end always reaches the program (UpdateRun), even when the
// window closed meanwhile.
#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "kovadesk/runs/RunWorker.h"
#include "kovadesk/viewers/ResultViews.h"

class QWidget;

namespace WidgetPack {
class ProgressDisplay;
}

namespace Viewers {

// What a run that the model completed with warnings reports.
enum class CompletedWarnings {
  Unsaid,   // nothing: the warnings stay in the outputs
  Warned,   // "The pond model warned:" and the warnings
  RanWith,  // "The field model ran <input> with warnings." and the warnings
};

struct RunPanelOptions {
  const char* Title;      // the report's title: the window's document type ("Field Project")
  const char* ModelName;  // in the reports: "field model"
  RunType Views;
  // Tells the program that a run of BasePath has written its outputs (after every run).
  void (*UpdateRun)(const std::string& BasePath);
  // The progress display's design size, in twips.
  int DisplayWidth = 6690;
  int DisplayHeight = 1875;
  // A project run: the display shows the writer's steps (on a scale of 0 to
  // WritingEnd) and then the window's period; its button hides it at once.
  // Otherwise the display shows the model's period from the start and stays
  // until the run has unwound.
  bool WritesInput = true;
  double WritingEnd = 100;
  // A failed or short run's report carries the model's warnings after its errors.
  bool WarningsAfterFailure = false;
  CompletedWarnings Completed = CompletedWarnings::Unsaid;
};

// The report of a run's end (empty: nothing to say): a write that failed, a
// run the model refused, a run that ended early, and, as the options say, the
// warnings.
QString RunReport(const RunPanelOptions& options, const Runs::JobOutcome& outcome);

class RunPanel : public QObject {
  Q_OBJECT
 public:
  // `refresh` is the host's own refresh, called when a run starts and ends; it
  // calls ShowState. The display and the views belong to `host`.
  RunPanel(QWidget& host, const RunPanelOptions& options, std::function<void()> refresh);
  ~RunPanel() override;

  // The controls disabled while a run lasts.
  void SetControls(std::vector<QWidget*> controls) { controls_ = std::move(controls); }
  // The period the display shows while a project's model runs (first and last day).
  void SetPeriod(std::function<std::pair<double, double>()> period) { period_ = std::move(period); }
  // The folder and base name of the run's files.
  void SetBasePath(const std::string& basePath);
  const std::string& BasePath() const { return basePath_; }

  // Begin's common steps: nothing while a run is on; a file the run writes that
  // is there as anything but a regular file stops it with a "Data Error"
  // (OutputFault); the open views close (the run rewrites what they show) or
  // nothing starts; then `prepare` gives the run (nullopt: nothing starts), the
  // report is cleared and the run starts, opening its tables only as regular
  // files (a file put in a table's place meanwhile fails the run, never holds it).
  bool Begin(const std::function<std::optional<Runs::ModelRun>()>& prepare);
  // The message that refuses a run whose model input (when the run writes it)
  // or tables would go to a folder, a device, a pipe or a socket at the base
  // path: a pipe that nobody reads would hold the run, and the window's close,
  // for good. Empty when each is a regular file or not there yet. A project
  // window asks before it saves, so that a refused run writes nothing.
  QString OutputFault() const;
  bool Running() const { return worker_.IsRunning(); }
  // What the last run reported (its errors or warnings), empty after a complete run.
  const QString& Report() const { return report_; }
  // Closing the host: a run is cancelled and has unwound, the views close.
  void Close();
  // The start of the host's destructor: a run is cancelled and has unwound.
  void Unwind() { worker_.CloseJob(); }

  // The controls enabled and the display shown as a run is on or not.
  void ShowState();
  // The display back in its first state.
  void ResetDisplay();

  ResultViews& Views() const { return *views_; }
  WidgetPack::ProgressDisplay* Display() const { return display_; }
  Runs::RunWorker& Worker() { return worker_; }

 signals:
  // A run has ended and its outcome was shown (or the window closed meanwhile).
  void RunEnded(const Runs::JobOutcome& Outcome);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Finished(const Runs::JobOutcome& outcome);
  void PlaceDisplay();

  QWidget& host_;
  const RunPanelOptions options_;
  std::function<void()> refresh_;
  std::function<std::pair<double, double>()> period_;
  std::vector<QWidget*> controls_;
  std::string basePath_;
  QString report_;
  ResultViews* views_ = nullptr;
  WidgetPack::ProgressDisplay* display_ = nullptr;
  Runs::RunWorker worker_;
};

}  // namespace Viewers
