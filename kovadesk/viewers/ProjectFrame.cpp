#include "kovadesk/viewers/ProjectFrame.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <utility>

#include "common/FileUtilities.h"
#include "kovadesk/shell/InterfaceGlobals.h"
#include "kovadesk/shell/ShellTrap.h"
#include "tabula/Database.h"
#include "tabula/RecordSet.h"

namespace Viewers {

ProjectFrame::ProjectFrame(Shell::EditorKind kind, const RunPanelOptions& run, QWidget* parent)
    : EditorFrame(std::move(kind), parent), runOptions_(run) {}

ProjectFrame::~ProjectFrame() = default;

void ProjectFrame::BuildRun() {
  begin_ = new QPushButton("Begin Simulation", this);
  begin_->setObjectName("CBBegin");
  begin_->setAutoDefault(false);
  ButtonRow()->insertWidget(ButtonRow()->count() - 2, begin_);
  connect(begin_, &QPushButton::clicked, this,
          [this] { Shell::Trapped(objectName().toStdString(), "CBBegin_Click", {}, [&] { Begin(); }); });

  // The progress display stands centred in front of the window while a run lasts.
  run_ = new RunPanel(*this, runOptions_, [this] { Refresh(); });
  run_->SetControls({Form(), begin_});
  run_->SetPeriod([this] {
    return general_ ? std::pair{general_->ValueNumber("Simulation Start Date"), general_->ValueNumber("Simulation End Date")}
                    : std::pair{0.0, 0.0};
  });
  connect(run_, &RunPanel::RunEnded, this, &ProjectFrame::RunEnded);
}

std::string ProjectFrame::BasePath() const {
  const std::string& path = Document().Path();
  if (path.empty()) return {};
  return FileUtilities::ParentFolder(path) + "/" + FileUtilities::BaseFileName(path);
}

void ProjectFrame::FollowProjectFile() {
  if (!Running()) run_->SetBasePath(BasePath());
}

void ProjectFrame::OpenProject(Database& data) {
  FollowProjectFile();
  general_ = data.AddTable("General");
  // This window and its own controls are the table's only writers and show
  // what they write: the table raises no events for the window's life.
  general_->SetRaiseEvents(false);
}

void ProjectFrame::View(int32_t viewType) {
  FollowProjectFile();
  run_->Views().View(viewType);
}

void ProjectFrame::ToggleMenu() {
  FollowProjectFile();
  run_->Views().ToggleMenu();
}

bool ProjectFrame::Fail(const QString& text) {
  Shell::Inform("Data Error", text);
  return false;
}

bool ProjectFrame::Begin() {
  if (Running() || !Loaded() || RefusedAsPartlyRead()) return false;
  FollowProjectFile();
  // A model input or table that would go to a pipe or a device stops Begin before anything is written.
  if (const QString fault = run_->OutputFault(); !fault.isEmpty()) return Fail(fault);
  // Unsaved edits are saved first; a save that did not write runs nothing.
  if (Changed() && !SaveData()) return false;
  if (!CheckBeforeRun()) return false;
  // A save that went to another name (a read-only project's) runs there.
  FollowProjectFile();
  return run_->Begin([this] { return std::optional<Runs::ModelRun>(PrepareRun()); });
}

void ProjectFrame::Closing() { run_->Close(); }

}  // namespace Viewers
