/*
 * Packs a pond snapshot into a run whose write step owns it, so the input can be written later
 * without going back to the project.
 */
#include "kovadesk/pond/PondInputRun.h"

#include "kovadesk/runs/WriterHost.h"

namespace Pond {

Runs::ModelRun ProjectRun(ModelInput::PondProjectSnapshot Snapshot, const std::string& UnitFolder) {
  Runs::ModelRun run;
  run.Model = Runs::ModelKind::Pond;
  // The path is taken before the snapshot is moved into the closure, since the moved-from object
  // may no longer hold it.
  run.InputFile = Snapshot.InputFile();
  run.UnitFolder = UnitFolder;
  run.WriteInput = [snapshot = std::move(Snapshot)](Runs::JobControl& control) {
    // The pond writer asks nothing: its data errors stop the write.
    Runs::JobWriterHost<ModelInput::InputHost> host(control, {});
    try {
      return ModelInput::WritePondInput(snapshot, control.Units(), host);
    } catch (const ModelInput::InputError& error) {
      control.Error(error.Title + ": " + error.Text);
      return false;
    }
  };
  return run;
}

}  // namespace Pond
