#pragma once
// A field project's run on the background worker: the model input written from
// a snapshot of the project taken on the GUI thread, then the model, which runs
// only when the whole file was written. The writer's steps show on the progress
// display, its cancel check is the display's button, and its questions are
// asked on the GUI thread through the shell's OK/Cancel question.
#include <string>

#include "kovadesk/runs/RunWorker.h"
#include "modelinput/FieldInput.h"

namespace FieldRun {

// The templates of the data file types the writer opens, copied from the
// program's file types tables (GUI thread).
ModelInput::TemplateTable DataFileTemplates();

// The run of `Snapshot`: its WriteInput writes Snapshot.InputFile() with the
// worker's unit table (read from `UnitFolder`; empty: the shipped one) and
// returns whether it wrote it; a data error that stops the write is one of the
// outcome's errors.
Runs::ModelRun ProjectRun(ModelInput::FieldProjectSnapshot Snapshot, const std::string& UnitFolder);

}  // namespace FieldRun
