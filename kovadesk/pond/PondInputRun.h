#pragma once
// A pond project's run on the background worker: the pond model input written
// from a snapshot of the project taken on the GUI thread, then the model, which
// runs only when the whole file was written. The writer's steps show on the
// progress display and its cancel check is the display's button.
#include <string>

#include "kovadesk/runs/RunWorker.h"
#include "modelinput/PondInput.h"

namespace Pond {

// The run of `Snapshot`: its WriteInput writes Snapshot.InputFile() with the
// worker's unit table (read from `UnitFolder`; empty: the shipped one) and
// returns whether it wrote it; a data error that stops the write is one of the
// outcome's errors.
Runs::ModelRun ProjectRun(ModelInput::PondProjectSnapshot Snapshot, const std::string& UnitFolder);

}  // namespace Pond
