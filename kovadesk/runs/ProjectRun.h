#pragma once
// A project's run on the background worker, the same for every model input
// writer: the input written from a snapshot of the project taken on the GUI
// thread, then the model, which runs only when the whole file was written. The
// writer's steps show on the progress display, its cancel check is the
// display's button, and its data error questions are asked on the GUI thread.
//
// A template over the writer (its snapshot, its caller interface and the data
// error it throws), so that the worker does not link the model input library.
#include <utility>

#include "kovadesk/runs/RunWorker.h"
#include "kovadesk/runs/WriterHost.h"

class UnitConversion;

namespace Runs {

// The run of `Project` by `Model`: its WriteInput writes Project.InputFile()
// through `Write` with the worker's unit table and returns whether it wrote it;
// `Question` answers a data error the writer asks about (empty: the writer's
// own answer); a data error (`Error`, with its Title and Text) that stops the
// write is one of the outcome's errors.
template <class Error, class Snapshot, class Host>
ModelRun ProjectRun(ModelKind Model, Snapshot Project, bool (*Write)(const Snapshot&, UnitConversion&, Host&),
                    typename JobWriterHost<Host>::Question Question = {}) {
  ModelRun run;
  run.Model = Model;
  run.InputFile = Project.InputFile();
  run.WriteInput = [project = std::move(Project), Write, question = std::move(Question)](JobControl& control) {
    JobWriterHost<Host> host(control, question);
    try {
      return Write(project, control.Units(), host);
    } catch (const Error& error) {
      control.Error(error.Title + ": " + error.Text);
      return false;
    }
  };
  return run;
}

}  // namespace Runs
