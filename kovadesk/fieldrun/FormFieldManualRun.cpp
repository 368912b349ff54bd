#include "kovadesk/fieldrun/FormFieldManualRun.h"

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
#include "kovadesk/viewers/ResultViews.h"
#include "widgetpack/ProgressDisplay.h"

namespace FieldRun {

namespace {

constexpr const char* kObject = "FormFieldManualRun";
// The progress display's design size, in twips.
constexpr int kDisplayWidth = 6690, kDisplayHeight = 1875;

QString Q(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

FormFieldManualRun::FormFieldManualRun(QWidget* parent) : QWidget(parent) {
  setWindowTitle(QStringLiteral("Field Manual Run"));
  views_ = new Viewers::ResultViews(Viewers::RunType::Field, this);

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
    Shell::Trapped(kObject, "CBBegin_Click", {}, [&] { Begin(); });
  });
  connect(CBCancel, &QPushButton::clicked, this, [this] { CloseForm(); });
}

FormFieldManualRun::~FormFieldManualRun() {
  // The run unwinds before anything it reports to is gone.
  Worker.CloseJob();
}

void FormFieldManualRun::SetFileName(const std::string& fileName) {
  if (!fileName_.empty() || fileName.empty()) return;
  fileName_ = Shell::DocumentPath(fileName);
}

void FormFieldManualRun::CloseForm() {
  if (auto* frame = parentWidget(); frame && frame->inherits("QMdiSubWindow"))
    frame->close();
  else
    close();
}

void FormFieldManualRun::View(int32_t viewType) { views_->View(viewType); }

void FormFieldManualRun::ToggleMenu() { views_->ToggleMenu(); }

void FormFieldManualRun::UpdateFileOptions() {
  Shell::Trapped(kObject, "UpdateFileOptions", {}, [&] {
    std::string shown = Shell::DisplayPath(fileName_, Shell::DocumentTypeIndex("Field Manual Run"));
    if (Shell::Globals().CondenseFieldPondPath)
      shown = FileUtilities::ParentFolder(shown) + " (" + FileUtilities::FileExtension(shown) + ")";
    QString caption = QStringLiteral("Field Manual Run: ") + Q(shown);
    if (FileUtilities::ReadOnly(fileName_)) caption += QStringLiteral(" (Read-Only)");
    setWindowTitle(caption);
  });
}

bool FormFieldManualRun::Running() const { return Worker.IsRunning(); }

bool FormFieldManualRun::Begin() {
  if (Worker.IsRunning() || basePath_.empty()) return false;
  // The run rewrites the outputs the views show: none may stay open.
  if (!views_->CloseAll()) return false;
  const std::string input = basePath_ + ".kvf";
  if (!FileUtilities::FileExists(input)) {
    ResetDisplay();
    Refresh();
    ToggleMenu();
    return false;
  }
  report_.clear();
  Runs::ModelRun run;
  run.Model = Runs::ModelKind::Field;
  run.InputFile = input;
  if (!Worker.Begin(std::move(run))) return false;
  Refresh();
  return true;
}

void FormFieldManualRun::Finished(const Runs::JobOutcome& outcome) {
  // The pond projects fed by this field read its outputs again, after every run.
  Shell::UpdateFieldRun(basePath_);
  if (!outcome.OwnerClosing) {
    report_.clear();
    if (outcome.ModelRan && outcome.Result == SimulationResult::Failed) {
      report_ = QStringLiteral("The field model could not run %1.").arg(Q(outcome.InputFile));
      for (const std::string& error : outcome.Errors) report_ += QStringLiteral("\n") + Q(error);
    } else if (outcome.ModelRan && outcome.Result == SimulationResult::EndedEarly) {
      report_ = QStringLiteral("The field model ended before the end of the period.");
      for (const std::string& warning : outcome.Warnings) report_ += QStringLiteral("\n") + Q(warning);
    }
    ResetDisplay();
    Refresh();
    ToggleMenu();
    if (!report_.isEmpty() && Shell::Inform) Shell::Inform(QStringLiteral("Field Manual Run"), report_);
  }
  emit RunEnded(outcome);
}

void FormFieldManualRun::Refresh() {
  const bool running = Worker.IsRunning() && !Worker.Closing();
  FForm->setEnabled(!running);
  PD->setVisible(running);
  if (running) {
    PlaceDisplay();
    PD->raise();
  }
  setCursor(running ? Qt::BusyCursor : Qt::ArrowCursor);
}

void FormFieldManualRun::ResetDisplay() {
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

void FormFieldManualRun::PlaceDisplay() {
  const QSize design(kDisplayWidth * logicalDpiX() / 1440, kDisplayHeight * logicalDpiY() / 1440);
  const QSize size = design.expandedTo(PD->sizeHint()).boundedTo(this->size());
  PD->setGeometry((width() - size.width()) / 2, (height() - size.height()) / 2, size.width(), size.height());
}

bool FormFieldManualRun::eventFilter(QObject* watched, QEvent* event) {
  // Whenever the display shows it stands centred in front of the buttons.
  if (watched == PD && event->type() == QEvent::Show) PlaceDisplay();
  return QWidget::eventFilter(watched, event);
}

bool FormFieldManualRun::event(QEvent* event) { return Shell::TakeHelpKey(event) || QWidget::event(event); }

void FormFieldManualRun::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1) {
    Shell::ShowHelpTopic("::/FieldManualRun.htm");
    return;
  }
  QWidget::keyPressEvent(event);
}

void FormFieldManualRun::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (loaded_) return;
  loaded_ = true;
  Shell::Trapped(kObject, "Form_Load", {}, [&] {
    basePath_ = FileUtilities::ParentFolder(fileName_) + "/" + FileUtilities::BaseFileName(fileName_);
    views_->SetBasePath(basePath_);
    UpdateFileOptions();
    Refresh();
  });
}

void FormFieldManualRun::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (PD->isVisible()) PlaceDisplay();
}

void FormFieldManualRun::closeEvent(QCloseEvent* event) {
  // A run is cancelled and has unwound before the window goes; its end still
  // reaches the pond projects (Finished with OwnerClosing).
  Worker.CloseJob();
  Shell::Deactivate();
  views_->CloseAll();
  event->accept();
}

QSize FormFieldManualRun::sizeHint() const {
  return QSize(9420 * logicalDpiX() / 1440, 5145 * logicalDpiY() / 1440).expandedTo(minimumSizeHint());
}

QSize FormFieldManualRun::minimumSizeHint() const {
  return FForm->minimumSizeHint().expandedTo(PD->sizeHint());
}

}  // namespace FieldRun
