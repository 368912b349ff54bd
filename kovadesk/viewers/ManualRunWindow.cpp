#include "kovadesk/viewers/ManualRunWindow.h"

#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "common/FileUtilities.h"
#include "kovadesk/runs/ProgressRelay.h"
#include "kovadesk/shell/DocumentPaths.h"
#include "kovadesk/shell/HelpViewer.h"
#include "kovadesk/shell/InterfaceGlobals.h"
#include "kovadesk/shell/ProgramState.h"
#include "kovadesk/shell/ShellTrap.h"
#include "kovadesk/viewers/ResultViewer.h"
#include "widgetpack/ProgressDisplay.h"

namespace Viewers {

namespace {

// The progress display's design size, in twips.
constexpr int kDisplayWidth = 6690, kDisplayHeight = 1875;

}  // namespace

using Shell::Q;

ManualRunWindow::ManualRunWindow(const ManualRunKind& kind, QWidget* parent) : QWidget(parent), kind_(kind) {
  setWindowTitle(QString::fromUtf8(kind_.DocumentType));
  views_ = new ResultViews(kind_.Views, this);

  FForm = new QFrame(this);
  CBBegin = new QPushButton(QStringLiteral("Begin Simulation"), FForm);
  CBCancel = new QPushButton(QStringLiteral("Cancel"), FForm);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(CBBegin);
  buttons->addWidget(CBCancel);
  buttons->addStretch(1);
  auto* frame = new QVBoxLayout(FForm);
  frame->addStretch(1);
  frame->addLayout(buttons);
  frame->addStretch(1);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(FForm);

  // The display stands in front of the buttons, centred, while a run lasts.
  PD = new WidgetPack::ProgressDisplay(this);
  PD->InitProperties();
  PD->hide();
  PD->installEventFilter(this);
  ResetDisplay();
  Runs::ConnectProgress(Worker, *PD);
  connect(&Worker, &Runs::RunWorker::SimulationRange, this, [this](double start, double end) {
    if (Worker.Closing()) return;
    PD->SetStartValue(start);
    PD->SetEndValue(end);
  });
  connect(&Worker, &Runs::RunWorker::Finished, this, [this](const Runs::JobOutcome& outcome) { Finished(outcome); });
  connect(CBBegin, &QPushButton::clicked, this, [this] {
    Shell::Trapped(kind_.ClassName, "CBBegin_Click", {}, [&] { Begin(); });
  });
  connect(CBCancel, &QPushButton::clicked, this, [this] { CloseForm(); });
}

ManualRunWindow::~ManualRunWindow() {
  // The run unwinds before anything it reports to is gone.
  Worker.CloseJob();
}

void ManualRunWindow::SetFileName(const std::string& fileName) {
  if (!fileName_.empty() || fileName.empty()) return;
  fileName_ = Shell::DocumentPath(fileName);
}

void ManualRunWindow::CloseForm() {
  if (auto* frame = parentWidget(); frame && frame->inherits("QMdiSubWindow"))
    frame->close();
  else
    close();
}

void ManualRunWindow::View(int32_t viewType) { views_->View(viewType); }

void ManualRunWindow::ToggleMenu() { views_->ToggleMenu(); }

void ManualRunWindow::UpdateFileOptions() {
  Shell::Trapped(kind_.ClassName, "UpdateFileOptions", {}, [&] {
    std::string shown = Shell::DisplayPath(fileName_, Shell::DocumentTypeIndex(kind_.DocumentType));
    if (Shell::Globals().CondenseFieldPondPath)
      shown = Shell::CondensedPath(shown);
    QString caption = QString::fromUtf8(kind_.DocumentType) + QStringLiteral(": ") + Q(shown);
    if (FileUtilities::ReadOnly(fileName_)) caption += QStringLiteral(" (Read-Only)");
    setWindowTitle(caption);
  });
}

bool ManualRunWindow::Running() const { return Worker.IsRunning(); }

bool ManualRunWindow::Begin() {
  if (Worker.IsRunning() || basePath_.empty()) return false;
  // The run rewrites the outputs the views show: none may stay open.
  if (!views_->CloseAll()) return false;
  const std::string input = basePath_ + kind_.Extension;
  // A missing input runs nothing without a word; a folder, a pipe or a device
  // in its place is said, since the window's file seems to be there.
  const bool other = FileUtilities::NotRegularFile(input);
  if (other || !FileUtilities::FileExists(input)) {
    ResetDisplay();
    Refresh();
    ToggleMenu();
    if (other && Shell::Inform)
      Shell::Inform(QString::fromUtf8(kind_.DocumentType),
                    QStringLiteral("The %1 runs nothing: \"%2\" is not a regular file (a folder, a device, a pipe or "
                                   "a socket is never a model input).")
                        .arg(QString::fromUtf8(kind_.ModelName), Q(input)));
    return false;
  }
  report_.clear();
  Runs::ModelRun run;
  run.Model = kind_.Model;
  run.InputFile = input;
  if (!Worker.Begin(std::move(run))) return false;
  Refresh();
  return true;
}

void ManualRunWindow::Finished(const Runs::JobOutcome& outcome) {
  // The pond projects fed by this run read its outputs again, after every run.
  kind_.UpdateRun(basePath_);
  if (!outcome.OwnerClosing) {
    // As the command-line runner prints them: a failed run's errors, and the
    // model's warnings after every run.
    report_.clear();
    const QString model = QString::fromUtf8(kind_.ModelName);
    if (outcome.ModelRan && outcome.Result == SimulationResult::Failed) {
      report_ = QStringLiteral("The %1 could not run %2.").arg(model, Q(outcome.InputFile));
      for (const std::string& error : outcome.Errors) report_ += QStringLiteral("\n") + Q(error);
    } else if (outcome.ModelRan && outcome.Result == SimulationResult::EndedEarly) {
      report_ = QStringLiteral("The %1 ended before the end of the period.").arg(model);
    } else if (outcome.ModelRan && !outcome.Warnings.empty()) {
      report_ = QStringLiteral("The %1 ran %2 with warnings.").arg(model, Q(outcome.InputFile));
    }
    if (!report_.isEmpty())
      for (const std::string& warning : outcome.Warnings) report_ += QStringLiteral("\n") + Q(warning);
    ResetDisplay();
    Refresh();
    ToggleMenu();
    if (!report_.isEmpty() && Shell::Inform) Shell::Inform(QString::fromUtf8(kind_.DocumentType), report_);
  }
  emit RunEnded(outcome);
}

void ManualRunWindow::Refresh() {
  const bool running = Worker.IsRunning() && !Worker.Closing();
  FForm->setEnabled(!running);
  PD->setVisible(running);
  if (running) {
    PlaceDisplay();
    PD->raise();
  }
  setCursor(running ? Qt::BusyCursor : Qt::ArrowCursor);
}

void ManualRunWindow::ResetDisplay() {
  QSignalBlocker block(PD);
  PD->SetCaption(QStringLiteral("Simulating"));
  PD->SetButtonText(QStringLiteral("Cancel Simulation"));
  PD->SetStartText(QStringLiteral("Start Date"));
  PD->SetStartFormat(QStringLiteral("mmm dd, yyyy"));
  PD->SetCurrentText(QStringLiteral("Simulation Date"));
  PD->SetCurrentFormat(QStringLiteral("mmm yyyy"));
  PD->SetEndText(QStringLiteral("End Date"));
  PD->SetEndFormat(QStringLiteral("mmm dd, yyyy"));
  PD->SetStartValue(0);
  PD->SetEndValue(-1);
  PD->SetCurrentValue(0);
}

void ManualRunWindow::PlaceDisplay() { Runs::CentreDisplay(*this, *PD, kDisplayWidth, kDisplayHeight); }

bool ManualRunWindow::eventFilter(QObject* watched, QEvent* event) {
  // Whenever the display shows it stands centred in front of the buttons.
  if (watched == PD && event->type() == QEvent::Show) PlaceDisplay();
  return QWidget::eventFilter(watched, event);
}

bool ManualRunWindow::event(QEvent* event) { return Shell::TakeHelpKey(event) || QWidget::event(event); }

void ManualRunWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1) {
    Shell::ShowHelpTopic(kind_.HelpTopic);
    return;
  }
  QWidget::keyPressEvent(event);
}

void ManualRunWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (loaded_) return;
  loaded_ = true;
  Shell::Trapped(kind_.ClassName, "Form_Load", {}, [&] {
    basePath_ = FileUtilities::ParentFolder(fileName_) + "/" + FileUtilities::BaseFileName(fileName_);
    views_->SetBasePath(basePath_);
    UpdateFileOptions();
    Refresh();
  });
}

void ManualRunWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (PD->isVisible()) PlaceDisplay();
}

void ManualRunWindow::closeEvent(QCloseEvent* event) {
  // A run is cancelled and has unwound before the window goes; its end still
  // reaches the pond projects (Finished with OwnerClosing).
  Worker.CloseJob();
  Shell::Deactivate();
  views_->CloseAll();
  event->accept();
}

QSize ManualRunWindow::sizeHint() const {
  return QSize(9420 * logicalDpiX() / 1440, 5145 * logicalDpiY() / 1440).expandedTo(minimumSizeHint());
}

QSize ManualRunWindow::minimumSizeHint() const {
  return FForm->minimumSizeHint().expandedTo(PD->sizeHint());
}

}  // namespace Viewers
