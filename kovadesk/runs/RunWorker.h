#pragma once
// Background work of the windows: a model run (an optional step that writes the
// model input file, then one field or pond model run) or the read of a large
// table file, done on a worker thread so that the window keeps painting and
// answering while it lasts.
//
// A RunWorker lives on the GUI thread and owns at most one job at a time. The job
// runs on a thread of its own and touches no widget: its progress, phases and end
// come back to the GUI thread as queued calls, where the worker raises its
// signals; its cancel request is a flag (usually a progress display's
// CancelFlag) that the writer, the model (every month) and the reader (every
// reading event) check. A question the job must ask is asked on the GUI thread
// (JobControl::Ask) while the worker waits.
//
// Closing: the owner of a running job calls CloseJob (from its close event, and
// its destructor does it too): the job is cancelled and the GUI thread waits in
// a local event loop, never blocked, until the job has unwound; Finished is
// raised with OwnerClosing set, so that the owner reports what must be reported
// and touches none of its widgets. Quitting the program closes every job the same
// way (CloseAllJobs runs when the application is about to quit).
//
// How a window uses it (the viewers; the run windows through the run panel,
// Viewers::RunPanel, which does these steps once for all of them):
//  1. Hold a RunWorker member; once, Viewers::ConnectProgress(worker, PD) (the
//     display's button becomes the cancel request) and connect Phase (to put PD
//     in its simulating state) and Finished.
//  2. Begin: when worker.IsRunning(), refuse. Save and check on the GUI thread,
//     disable the frame, show PD, then worker.Begin(ModelRun{...}) whose
//     WriteInput works from a copy of the window's state made on the GUI thread
//     (never its widgets), checks control.Cancelled() between its steps, reports
//     control.Step(text, value), converts with control.Units() and asks through
//     control.Ask. A read prepares its Database on the GUI thread and hands it
//     over in TableRead, keeping no reference.
//  3. Finished(outcome) always comes. With outcome.OwnerClosing the window only
//     tells the others what must be told (a run's outputs changed) and touches
//     no widget; otherwise it hides PD, enables the frame, shows outcome.Errors
//     and Warnings, updates its menus, and takes outcome.Data for a read.
//  4. closeEvent (and the start of the destructor): worker.CloseJob() before
//     accepting; the window is destroyed only after it returned.
//  5. The program sets the models' event log once with SetModelEventLog.

#include <QObject>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/Simulation.h"
#include "commongui/GuiThread.h"
#include "tabula/TabulaTypes.h"

class Database;
class RecordSet;
class UnitConversion;

namespace Runs {

struct JobState;

// What the job's own steps (an input writer, a reading hook) use on the worker thread.
class JobControl {
 public:
  // True once the job is to stop: the progress display's button, Cancel, or the
  // owner closing. Writers check it between their steps.
  bool Cancelled() const;
  // The worker's own unit table, read on first use on the worker thread (the
  // GUI thread's shared one is never used from a job).
  UnitConversion& Units();
  // A step of the input writer: shown as the display's current text and value.
  void Step(const QString& Text, double Value);
  // A warning or an error of the job, handed to the owner with the job's outcome.
  void Warning(const std::string& Text);
  void Error(const std::string& Text);
  // Runs `question` on the GUI thread (a message box, a confirmation) while the
  // worker waits, and returns its answer.
  template <class F>
  auto Ask(F&& question) -> decltype(CommonGui::OnGuiThread(std::forward<F>(question))) {
    return CommonGui::OnGuiThread(std::forward<F>(question));
  }

 private:
  friend struct JobState;
  explicit JobControl(JobState& state) : state_(state) {}
  JobState& state_;
};

enum class ModelKind { Field, Pond };

// A model run: WriteInput (when given) writes InputFile, checking Cancelled()
// between its steps, and returns true only when it wrote the whole file; the
// model then runs on InputFile. Without a writer the model runs on InputFile
// when that file exists. A writer that returns false, throws or is cancelled
// starts no model, whatever older input file lies there. The path text is
// handed to the model as given: its tables print it.
struct ModelRun {
  ModelKind Model = ModelKind::Field;
  std::string InputFile;
  std::function<bool(JobControl&)> WriteInput;
  std::string UnitFolder;  // the folder of the worker's unit table; empty: the shipped one
  // The model's tables are opened only as regular files or made new (a window's
  // run): a pipe or a device in a table's place fails the run at once instead of
  // holding it, and the window's close, on a write. Off: where the names lead,
  // as the command-line runners write.
  bool RegularOutputsOnly = false;
};

// The files a run of `Model` writes beside `BasePath` (its path without the
// extension): the model input first when `WithInput` (a project's run writes
// it), then every table the model may write.
std::vector<std::string> RunFiles(ModelKind Model, const std::string& BasePath, bool WithInput);
// The first of `Files` that is there, links followed, as anything but a
// regular file (a folder, a device, a pipe, a socket); empty when none is.
std::string FirstNotRegular(const std::vector<std::string>& Files);

// A table read. Data is prepared on the GUI thread (template, data file, tables
// and their read settings such as EventInterval) and then belongs to the job: the
// owner keeps no reference to it until the job hands it back in its outcome.
struct TableRead {
  std::shared_ptr<Database> Data;
  std::string Table;  // OpenRecordset's command (a table name); empty: the whole file (OpenDatabase)
  FileReadEnum ReadMode = Custom;
  bool IncludeExtraFields = true;
  // A field whose smallest and largest value read so far (FileMin, FileMax; its
  // FileReadMode must track them) the reading progress carries, e.g. "Date".
  std::string WatchField;
  // Runs on the worker at every reading event, before the cancel check.
  std::function<void(JobControl&, int32_t Line)> AtLine;
  std::string UnitFolder;
};

// Other work of a window that must not hold up the GUI thread (the text
// viewer's read and save of a large text): Work runs on the worker, checks
// control.Cancelled() between its steps and shows them with control.Step. What
// it makes it leaves in state of its own that the owner holds too and reads
// once Finished has come (the thread has ended by then); it touches no widget.
// A throw is reported through the program's error handler and ends the job.
struct Task {
  std::string Name;  // what the work is, for the error report
  std::function<void(JobControl&)> Work;
};

enum class JobKind { ModelRun, TableRead, Task };
enum class JobPhase { Writing, Simulating, Reading };

// How a job ended, handed to the owner on the GUI thread.
struct JobOutcome {
  JobKind Kind = JobKind::ModelRun;
  bool Cancelled = false;     // a cancel request stopped the job (or kept the model from starting, or came during a task)
  bool OwnerClosing = false;  // the owner closed, or the program quit, during the job
  // Model runs.
  std::string InputFile;
  bool ModelRan = false;  // false: cancelled while writing, the write failed, or no input file
  bool WriteFailed = false;  // the writer returned false or threw: no model ran
  SimulationResult Result = SimulationResult::Completed;  // when ModelRan
  // Reads: the database and the table read, handed over once the read has ended
  // (a cancelled read holds the records read so far); both null when the owner
  // closed: the job has released them on the worker.
  std::shared_ptr<Database> Data;
  std::shared_ptr<RecordSet> Table;
  // The reader read the whole file, or returned its table read whole (not
  // after a cancel, an error or a refusal part way).
  bool ReadDone = false;
  // The model's input errors, the job's own errors and warnings.
  std::vector<std::string> Errors;
  std::vector<std::string> Warnings;
};

class RunWorker : public QObject {
  Q_OBJECT
 public:
  explicit RunWorker(QObject* parent = nullptr);
  // Closes a running job first (CloseJob).
  ~RunWorker() override;
  RunWorker(const RunWorker&) = delete;
  RunWorker& operator=(const RunWorker&) = delete;

  // Starts the job on a worker thread and returns true; false, and nothing
  // starts, while a job is running. The cancel flag is cleared first.
  bool Begin(ModelRun Job);
  bool Begin(TableRead Job);
  bool Begin(Task Job);
  bool IsRunning() const { return state_ != nullptr; }
  // True while a running job is being closed: its progress is no longer shown.
  bool Closing() const;

  // The flag the job checks; a progress display's CancelFlag, so that its
  // button stops the job. Without one the worker keeps its own.
  void SetCancelFlag(std::shared_ptr<std::atomic<bool>> Flag);
  std::shared_ptr<std::atomic<bool>> CancelFlag() const { return cancel_; }
  // Asks the running job to stop at its next check; it still ends with Finished.
  void Cancel();
  // For the owner's close: cancels a running job and waits in a local event loop
  // until it has unwound and Finished (OwnerClosing) has been raised. Returns at
  // once when no job runs.
  void CloseJob();

  // Closes the jobs of every worker, all cancelled first; runs when the program quits.
  static void CloseAllJobs();
  // The number of jobs running in the program.
  static int RunningJobs();

 signals:
  void Phase(Runs::JobPhase Phase);
  void WriterStep(const QString& Text, double Value);
  void SimulationRange(double StartDate, double EndDate);
  void SimulatingDate(int Month, int Year);
  // Every reading event that the GUI thread takes in: the line, and the watched
  // field's smallest and largest value so far (0 when it has none).
  void ReadingLine(int Line, double FirstValue, double LastValue);
  // The job has unwound; raised once per Begin that returned true.
  void Finished(const Runs::JobOutcome& Outcome);

 private slots:
  void RunPosted();

 private:
  friend struct JobState;
  bool Start(std::shared_ptr<JobState> state);
  void ThreadEnded();
  void Wait();

  std::shared_ptr<std::atomic<bool>> cancel_;
  std::shared_ptr<JobState> state_;
  uint64_t ended_ = 0;  // jobs ended so far; CloseJob waits for it to move
};

// The field and pond models' shared settings (their event log information), set
// on the GUI thread while no job runs: a worker never writes them.
void SetModelEventLog(const std::string& EventLogFile, const std::string& ReportEMail, const std::string& AppName);

}  // namespace Runs
