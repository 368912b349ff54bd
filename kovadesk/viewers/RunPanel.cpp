/*
 * Carries one model run from its start to its report, for a host window that owns the panel. Begin
 * goes through the refusals, closes the result views, obtains the run and hands it to the worker;
 * the worker's signals then move the display, and its Finished signal leads to the report and to
 * RunEnded. The host's refresh callback is called at both ends so that controls and display follow
 * the worker's state. The base path is shared with the result views and is used again when the run
 * ends, so it must stay unchanged while a run lasts.
 */
#include "kovadesk/viewers/RunPanel.h"

#include <QEvent>
#include <QSignalBlocker>
#include <QWidget>

#include "kovadesk/shell/InterfaceGlobals.h"
#include "kovadesk/shell/ShellTrap.h"
#include "kovadesk/viewers/ProgressRelay.h"
#include "widgetpack/ProgressDisplay.h"

namespace Viewers {

using Shell::Q;

// The first case that fits decides. A failed write that left no error lines falls through to the
// later tests. For a completed run with the one warning "x" and the model name "pond model",
// Warned gives "The pond model warned:" and "x" on the next line, while Unsaid gives an empty
// report.
QString RunReport(const RunPanelOptions& options, const Runs::JobOutcome& outcome) {
  const QString model = QString::fromUtf8(options.ModelName);
  const auto lines = [](QString head, const std::vector<std::string>& more) {
    for (const std::string& line : more) head += QStringLiteral("\n") + Q(line);
    return head;
  };
  const auto failed = [&](QString head) {
    head = lines(std::move(head), outcome.Errors);
    return options.WarningsAfterFailure ? lines(std::move(head), outcome.Warnings) : head;
  };
  if (outcome.WriteFailed && !outcome.Errors.empty())
    return lines(QStringLiteral("The model input could not be written."), outcome.Errors);
  if (!outcome.ModelRan) return {};
  if (outcome.Result == SimulationResult::Failed)
    return failed(QStringLiteral("The %1 could not run %2.").arg(model, Q(outcome.InputFile)));
  if (outcome.Result == SimulationResult::EndedEarly)
    return lines(QStringLiteral("The %1 ended before the end of the period.").arg(model), outcome.Warnings);
  if (outcome.Warnings.empty()) return {};
  switch (options.Completed) {
    case CompletedWarnings::Warned:
      return lines(QStringLiteral("The %1 warned:").arg(model), outcome.Warnings);
    case CompletedWarnings::RanWith:
      return lines(QStringLiteral("The %1 ran %2 with warnings.").arg(model, Q(outcome.InputFile)), outcome.Warnings);
    case CompletedWarnings::Unsaid:
      break;
  }
  return {};
}

RunPanel::RunPanel(QWidget& host, const RunPanelOptions& options, std::function<void()> refresh)
    : QObject(&host), host_(host), options_(options), refresh_(std::move(refresh)) {
  views_ = new ResultViews(options_.Views, &host_);
  display_ = new WidgetPack::ProgressDisplay(&host_);
  display_->InitProperties();
  display_->hide();
  display_->installEventFilter(this);
  host_.installEventFilter(this);
  ResetDisplay();
  // Connected before the panel's own handlers, which Qt therefore calls after the relay's for the
  // same signal: a click has been passed on as a cancel request when the handler below hides the
  // display.
  ConnectProgress(worker_, *display_);
  if (options_.WritesInput) {
    // Cancel: the run stops at its next check; the display goes at once, back in its first state.
    connect(display_, &WidgetPack::ProgressDisplay::ButtonClick, this, [this] {
      display_->hide();
      ResetDisplay();
    });
    connect(&worker_, &Runs::RunWorker::Phase, this, [this](Runs::JobPhase phase) {
      // A phase signal can still arrive after Cancel or during closing; it must not put the
      // simulating state on a display that has been reset.
      if (phase != Runs::JobPhase::Simulating || worker_.Closing() || display_->CancelRequested()) return;
      const auto [start, end] = period_ ? period_() : std::pair{0.0, 0.0};
      ShowSimulatingState(*display_, start, end);
    });
  } else {
    connect(&worker_, &Runs::RunWorker::SimulationRange, this, [this](double start, double end) {
      if (worker_.Closing()) return;
      display_->SetStartValue(start);
      display_->SetEndValue(end);
    });
  }
  connect(&worker_, &Runs::RunWorker::Finished, this, [this](const Runs::JobOutcome& outcome) { Finished(outcome); });
}

// Ends a job that is still on before the members are destroyed, since its signals use the display,
// the views and the callbacks.
RunPanel::~RunPanel() { worker_.CloseJob(); }

void RunPanel::SetBasePath(const std::string& basePath) {
  basePath_ = basePath;
  views_->SetBasePath(basePath_);
}

QString RunPanel::OutputFault() const {
  if (basePath_.empty()) return {};
  const Runs::ModelKind model = options_.Views == RunType::Field ? Runs::ModelKind::Field : Runs::ModelKind::Pond;
  const std::string file = Runs::FirstNotRegular(Runs::RunFiles(model, basePath_, options_.WritesInput));
  if (file.empty()) return {};
  return QStringLiteral("The %1 runs nothing: \"%2\" is not a regular file (a folder, a device, a pipe or a socket "
                        "never takes a run's output). Remove or rename it, then begin the simulation.")
      .arg(QString::fromUtf8(options_.ModelName), Q(file));
}

// The order matters: whatever can refuse comes before the report is cleared and the display reset,
// so a refusal up to and including `prepare` leaves the last report readable. Only the worker's
// own refusal comes later.
bool RunPanel::Begin(const std::function<std::optional<Runs::ModelRun>()>& prepare) {
  if (worker_.IsRunning()) return false;
  if (const QString fault = OutputFault(); !fault.isEmpty()) {
    if (Shell::Inform) Shell::Inform(QStringLiteral("Data Error"), fault);
    return false;
  }
  // The run rewrites the outputs the views show: none may stay open.
  if (!views_->CloseAll()) return false;
  std::optional<Runs::ModelRun> run = prepare();
  if (!run) return false;
  run->RegularOutputsOnly = true;
  report_.clear();
  ResetDisplay();
  // Must follow ResetDisplay, whose building state sets a scale ending at 100; a WritingEnd of 40
  // would otherwise be overwritten.
  if (options_.WritesInput) display_->SetEndValue(options_.WritingEnd);
  if (!worker_.Begin(std::move(*run))) return false;
  refresh_();
  return true;
}

// The program is told first, even when the owner is closing; the report, the menu and the message
// are left out then. RunEnded comes last, so its receivers find Report already set.
void RunPanel::Finished(const Runs::JobOutcome& outcome) {
  // The pond projects fed by this run read its outputs again, after every run.
  options_.UpdateRun(basePath_);
  if (!outcome.OwnerClosing) {
    report_ = RunReport(options_, outcome);
    ResetDisplay();
    refresh_();
    views_->ToggleMenu();
    if (!report_.isEmpty() && Shell::Inform) Shell::Inform(QString::fromUtf8(options_.Title), report_);
  }
  emit RunEnded(outcome);
}

// The job ends first, so that no run is still writing outputs or reporting to the panel while the
// views close.
void RunPanel::Close() {
  worker_.CloseJob();
  Shell::Deactivate();
  views_->CloseAll();
}

void RunPanel::ShowState() {
  // A closing worker counts as not running, so the display is hidden even though the job may still
  // be unwinding.
  const bool running = worker_.IsRunning() && !worker_.Closing();
  for (QWidget* control : controls_) control->setEnabled(!running);
  // A project's display, once cancelled, stays away while the run unwinds.
  display_->setVisible(running && !(options_.WritesInput && display_->CancelRequested()));
  if (running) {
    // The event filter places a display that was hidden until now; this call also covers one that
    // was already visible.
    PlaceDisplay();
    display_->raise();
  }
}

void RunPanel::ResetDisplay() {
  if (options_.WritesInput) {
    ShowBuildingState(*display_);
    return;
  }
  // Keeps the display from emitting signals while its texts and values change one by one.
  QSignalBlocker block(display_);
  display_->SetCaption(QStringLiteral("Simulating"));
  display_->SetButtonText(QStringLiteral("Cancel Simulation"));
  display_->SetStartText(QStringLiteral("Start Date"));
  display_->SetStartFormat(QStringLiteral("mmm dd, yyyy"));
  display_->SetCurrentText(QStringLiteral("Simulation Date"));
  display_->SetCurrentFormat(QStringLiteral("mmm yyyy"));
  display_->SetEndText(QStringLiteral("End Date"));
  display_->SetEndFormat(QStringLiteral("mmm dd, yyyy"));
  display_->SetStartValue(0);
  // Start 0 and end -1 stand only until SimulationRange brings the model's own period.
  display_->SetEndValue(-1);
  display_->SetCurrentValue(0);
}

void RunPanel::PlaceDisplay() { CentreDisplay(host_, *display_, options_.DisplayWidth, options_.DisplayHeight); }

bool RunPanel::eventFilter(QObject* watched, QEvent* event) {
  // Whenever the display shows, and whenever the window is resized while it
  // shows, it stands centred in front of the window.
  if ((watched == display_ && event->type() == QEvent::Show) ||
      (watched == &host_ && event->type() == QEvent::Resize && display_->isVisible()))
    PlaceDisplay();
  // The events are only observed and still reach their widgets. Placing the display cannot call
  // itself again through a resize, since only the host's resizes are acted on.
  return QObject::eventFilter(watched, event);
}

}  // namespace Viewers
