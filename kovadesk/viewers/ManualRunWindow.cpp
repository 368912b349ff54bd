/*
 * Runs one model on an existing input file and shows its progress over a pair of buttons.
 * SetFileName must come before the first show, because that show derives the base path and the
 * caption from the path; Begin then appends the kind's extension to the base path, checks the file
 * and hands the run to the RunPanel. The panel owns the run's state and calls back into Refresh,
 * while its RunEnded is passed on as the window's own signal. Closing and destruction both go
 * through the panel, so that a run ends before the window does.
 */
#include "kovadesk/viewers/ManualRunWindow.h"

#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/FileUtilities.h"
#include "kovadesk/shell/DocumentPaths.h"
#include "kovadesk/shell/HelpViewer.h"
#include "kovadesk/shell/InterfaceGlobals.h"
#include "kovadesk/shell/ProgramState.h"
#include "kovadesk/shell/ShellTrap.h"
#include "kovadesk/viewers/ResultViewer.h"
#include "widgetpack/ProgressDisplay.h"

namespace Viewers {

using Shell::Q;

// The kind is copied, but its strings are plain pointers read again by later calls, so they must
// outlive the window.
ManualRunWindow::ManualRunWindow(const ManualRunKind& kind, QWidget* parent) : QWidget(parent), kind_(kind) {
  setWindowTitle(QString::fromUtf8(kind_.DocumentType));

  form_ = new QFrame(this);
  begin_ = new QPushButton(QStringLiteral("Begin Simulation"), form_);
  cancel_ = new QPushButton(QStringLiteral("Cancel"), form_);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(begin_);
  buttons->addWidget(cancel_);
  buttons->addStretch(1);
  auto* frame = new QVBoxLayout(form_);
  frame->addStretch(1);
  frame->addLayout(buttons);
  frame->addStretch(1);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(form_);

  // The display stands in front of the buttons, centred, while a run lasts; it
  // shows the model's own period, and a failed run's warnings follow its errors.
  const RunPanelOptions options{.Title = kind_.DocumentType,
                                .ModelName = kind_.ModelName,
                                .Views = kind_.Views,
                                .UpdateRun = kind_.UpdateRun,
                                .WritesInput = false,
                                .WarningsAfterFailure = true,
                                .Completed = CompletedWarnings::RanWith};
  run_ = new RunPanel(*this, options, [this] { Refresh(); });
  // The panel is given the whole frame rather than the two buttons, so both are switched together.
  run_->SetControls({form_});
  connect(run_, &RunPanel::RunEnded, this, &ManualRunWindow::RunEnded);
  connect(begin_, &QPushButton::clicked, this, [this] {
    Shell::Trapped(kind_.ClassName, "CBBegin_Click", {}, [&] { Begin(); });
  });
  connect(cancel_, &QPushButton::clicked, this, [this] { CloseForm(); });
}

ManualRunWindow::~ManualRunWindow() {
  // The run unwinds before anything it reports to is gone.
  run_->Unwind();
}

void ManualRunWindow::SetFileName(const std::string& fileName) {
  // The first path stays: the base path is worked out only once, so a later path would leave the
  // caption and the model input naming different files.
  if (!fileName_.empty() || fileName.empty()) return;
  fileName_ = Shell::DocumentPath(fileName);
}

void ManualRunWindow::CloseForm() {
  // Inside an MDI area the parent is the frame around this widget, and closing the widget alone
  // would not ask the frame to go.
  if (auto* frame = parentWidget(); frame && frame->inherits("QMdiSubWindow"))
    frame->close();
  else
    close();
}

void ManualRunWindow::View(int32_t viewType) { run_->Views().View(viewType); }

void ManualRunWindow::ToggleMenu() { run_->Views().ToggleMenu(); }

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

bool ManualRunWindow::Begin() {
  // The base path is set by the first showEvent; without one there is no input to name.
  if (Running() || BasePath().empty()) return false;
  // The panel asks this function what to run, and an empty optional means that nothing starts.
  return run_->Begin([this]() -> std::optional<Runs::ModelRun> {
    // The path is rebuilt with the kind's extension: base path "/data/a" and ".kvf" give
    // "/data/a.kvf", whatever extension the window's file was given with.
    const std::string input = BasePath() + kind_.Extension;
    // A missing input runs nothing without a word; a folder, a pipe or a device
    // in its place is said, since the window's file seems to be there.
    const bool other = FileUtilities::NotRegularFile(input);
    if (other || !FileUtilities::FileExists(input)) {
      run_->ResetDisplay();
      Refresh();
      ToggleMenu();
      // Inform is a replaceable callable and may be unset, so it is tested before the call.
      if (other && Shell::Inform)
        Shell::Inform(QString::fromUtf8(kind_.DocumentType),
                      QStringLiteral("The %1 runs nothing: \"%2\" is not a regular file (a folder, a device, a pipe "
                                     "or a socket is never a model input).")
                          .arg(QString::fromUtf8(kind_.ModelName), Q(input)));
      return std::nullopt;
    }
    Runs::ModelRun run;
    run.Model = kind_.Model;
    run.InputFile = input;
    return run;
  });
}

void ManualRunWindow::Refresh() {
  run_->ShowState();
  // The busy cursor is dropped once the worker is closing, even though the run still counts as
  // running.
  setCursor(Running() && !run_->Worker().Closing() ? Qt::BusyCursor : Qt::ArrowCursor);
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
  // Qt sends a show event at each showing, so the flag keeps the base path and caption set-up to
  // the first.
  if (loaded_) return;
  loaded_ = true;
  Shell::Trapped(kind_.ClassName, "Form_Load", {}, [&] {
    run_->SetBasePath(FileUtilities::ParentFolder(fileName_) + "/" + FileUtilities::BaseFileName(fileName_));
    UpdateFileOptions();
    Refresh();
  });
}

void ManualRunWindow::closeEvent(QCloseEvent* event) {
  // A run is cancelled and has unwound before the window goes; its end still
  // reaches the pond projects (Finished with OwnerClosing).
  run_->Close();
  event->accept();
}

QSize ManualRunWindow::sizeHint() const {
  // Twips are 1440 to the inch: at 96 dpi this is 628 by 343 pixels, raised where the contents
  // need more.
  return QSize(9420 * logicalDpiX() / 1440, 5145 * logicalDpiY() / 1440).expandedTo(minimumSizeHint());
}

// The buttons and the display share the same area, so the minimum is the larger of the two in each
// direction, not their sum.
QSize ManualRunWindow::minimumSizeHint() const {
  return form_->minimumSizeHint().expandedTo(run_->Display()->sizeHint());
}

}  // namespace Viewers
