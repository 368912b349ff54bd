#include "kovadesk/runs/RunWorker.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QPointer>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <optional>
#include <span>
#include <stdexcept>
#include <utility>

#include "common/Errors.h"
#include "common/FileUtilities.h"
#include "common/OutputFile.h"
#include "cropsim/CropSim.h"
#include "kovadesk/runs/CancelRequestListener.h"
#include "marshsim/MarshSim.h"
#include "tabula/Database.h"
#include "tabula/Field.h"
#include "tabula/RecordSet.h"
#include "units/UnitConversion.h"

namespace Runs {

using Errors::Arg;

// Everything one job shares between the GUI thread and its worker thread. The
// worker writes Outcome and Units only; the GUI thread reads Outcome only after
// the thread has ended. The flags are atomic.
struct JobState : std::enable_shared_from_this<JobState> {
  RunWorker* Owner = nullptr;  // lives on the GUI thread and outlives the job's thread
  JobKind Kind = JobKind::ModelRun;
  ModelRun Run;
  TableRead Read;
  Task Work;
  std::shared_ptr<std::atomic<bool>> Cancel;
  std::atomic<bool> Closing{false};
  std::unique_ptr<UnitConversion> Units;
  std::string UnitFolder;
  JobOutcome Outcome;
  QThread* Thread = nullptr;
  // The latest reading progress; one queued call at a time carries it over.
  std::atomic<bool> ReadPosted{false};
  std::atomic<int32_t> Line{0};
  std::atomic<double> First{0.0}, Last{0.0};

  // The calls the worker has handed to the GUI thread and that have not run yet.
  std::mutex PostLock;
  std::vector<std::function<void()>> Posted;
  bool Done = false;  // under PostLock, set last by the worker: the outcome is complete

  // Runs `call` on the GUI thread, after the calls posted before it. The calls
  // wait in a list of our own; Qt's queue carries only the wake-up, so that the
  // hand-over of their data is ordered by a lock that every tool can see.
  template <class F>
  void Post(F&& call) {
    bool wake = false;
    {
      std::lock_guard<std::mutex> lock(PostLock);
      wake = Posted.empty();
      Posted.emplace_back(std::forward<F>(call));
    }
    if (wake) QMetaObject::invokeMethod(Owner, "RunPosted", Qt::QueuedConnection);
  }
  // On the GUI thread: runs the calls posted so far.
  void RunPosted() {
    std::vector<std::function<void()>> calls;
    {
      std::lock_guard<std::mutex> lock(PostLock);
      calls.swap(Posted);
    }
    for (auto& call : calls) call();
  }
  void PostPhase(JobPhase phase) {
    Post([owner = Owner, phase] {
      if (!owner->Closing()) emit owner->Phase(phase);
    });
  }
  void Execute();
  void RunModel(JobControl& control);
  void ReadTable(JobControl& control);
};

namespace {

// The model's progress events, relayed to the GUI thread.
class ModelRelay : public SimulationListener {
 public:
  explicit ModelRelay(JobState& state) : state_(state) {}
  void SimulatingDate(int32_t Month, int32_t Year, bool&) override {
    state_.Post([owner = state_.Owner, Month, Year] {
      if (!owner->Closing()) emit owner->SimulatingDate(Month, Year);
    });
  }
  void SetSimulationRange(double StartDate, double EndDate) override {
    state_.Post([owner = state_.Owner, StartDate, EndDate] {
      if (!owner->Closing()) emit owner->SimulationRange(StartDate, EndDate);
    });
  }

 private:
  JobState& state_;
};

// A table's reading events: the reading hook, the cancel check, and the
// progress, of which at most one queued call is on its way at a time (a large
// file raises thousands of events; the display needs only the latest).
class ReadRelay : public RecordSetEvents {
 public:
  ReadRelay(JobState& state, JobControl& control, std::shared_ptr<RecordSet> table,
            std::shared_ptr<JobState> keep)
      : state_(state), control_(control), table_(std::move(table)), keep_(std::move(keep)) {
    table_->AddListener(this);
  }
  ~ReadRelay() override { table_->RemoveListener(this); }
  ReadRelay(const ReadRelay&) = delete;
  ReadRelay& operator=(const ReadRelay&) = delete;

  void ReadingLine(int32_t LineNumber, bool& Cancel) override {
    if (state_.Read.AtLine) state_.Read.AtLine(control_, LineNumber);
    if (control_.Cancelled()) {
      Cancel = true;  // the reader stops after this line: the outcome holds what was read
      state_.Outcome.Cancelled = true;
    }
    double first = 0.0, last = 0.0;
    Watched(first, last);
    state_.Line.store(LineNumber);
    state_.First.store(first);
    state_.Last.store(last);
    // A display needs no more than a few steps a second: each step wakes the
    // GUI thread, and a fast read raises an event every few hundred microseconds.
    const auto now = std::chrono::steady_clock::now();
    if (posted_ && now - lastPost_ < kProgressInterval) return;
    if (state_.ReadPosted.exchange(true)) return;
    posted_ = true;
    lastPost_ = now;
    state_.Post([keep = keep_] {
      keep->ReadPosted.store(false);
      RunWorker* owner = keep->Owner;
      if (!owner->Closing()) emit owner->ReadingLine(keep->Line.load(), keep->First.load(), keep->Last.load());
    });
  }

 private:
  // The watched field's extremes so far, by name without raising a lookup error.
  void Watched(double& first, double& last) {
    const std::string& name = state_.Read.WatchField;
    if (name.empty()) return;
    const int32_t count = table_->FieldCount();
    for (int32_t i = 1; i <= count; ++i) {
      RecordSet::FieldPtr field = table_->GetField({}, i, AccessKey::ByIndex);
      if (!field || field->Name() != name) continue;
      if (!field->FileMin().IsMissing()) first = field->FileMin().ToDouble();
      if (!field->FileMax().IsMissing()) last = field->FileMax().ToDouble();
      return;
    }
  }

  static constexpr std::chrono::milliseconds kProgressInterval{40};

  JobState& state_;
  JobControl& control_;
  std::shared_ptr<RecordSet> table_;
  std::shared_ptr<JobState> keep_;
  bool posted_ = false;  // the first step is always shown
  std::chrono::steady_clock::time_point lastPost_;
};

// The workers of the program, for CloseAllJobs; used on the GUI thread only.
std::vector<RunWorker*>& Workers() {
  static std::vector<RunWorker*> workers;
  return workers;
}

// CloseAllJobs runs when the application is about to quit (once per application object).
void HookQuit() {
  static QPointer<QCoreApplication> hooked;
  QCoreApplication* app = QCoreApplication::instance();
  if (!app || hooked == app) return;
  hooked = app;
  QObject::connect(app, &QCoreApplication::aboutToQuit, app, [] { RunWorker::CloseAllJobs(); });
}

}  // namespace

// ---- JobControl ------------------------------------------------------------------

bool JobControl::Cancelled() const { return state_.Cancel && state_.Cancel->load(); }

UnitConversion& JobControl::Units() {
  if (!state_.Units) state_.Units = std::make_unique<UnitConversion>(state_.UnitFolder);
  return *state_.Units;
}

void JobControl::Step(const QString& Text, double Value) {
  state_.Post([owner = state_.Owner, Text, Value] {
    if (!owner->Closing()) emit owner->WriterStep(Text, Value);
  });
}

void JobControl::Warning(const std::string& Text) { state_.Outcome.Warnings.push_back(Text); }

void JobControl::Error(const std::string& Text) { state_.Outcome.Errors.push_back(Text); }

// ---- The job, on the worker thread --------------------------------------------------

void JobState::Execute() {
  JobControl control(*this);
  Outcome.Kind = Kind;
  // The job's own errors go to the program's error handler, whose prompt asks
  // on the GUI thread; the job then ends as far as it got.
  const char* procedure = Kind == JobKind::ModelRun ? "Run" : Kind == JobKind::TableRead ? "Read" : "Task";
  const std::string& what = Kind == JobKind::ModelRun ? Run.InputFile : Kind == JobKind::TableRead ? Read.Table : Work.Name;
  Errors::Trap(ProgramContext(), "RunWorker", procedure, {Arg(what)}, [&] {
    if (Kind == JobKind::ModelRun) {
      RunModel(control);
    } else if (Kind == JobKind::TableRead) {
      ReadTable(control);
    } else {
      Work.Work(control);
      Outcome.Cancelled = control.Cancelled();
    }
  });
  Work.Work = nullptr;  // what the work captured is released on this thread
  Units.reset();  // made on this thread, released on it
  std::lock_guard<std::mutex> lock(PostLock);  // publishes the outcome to the GUI thread
  Done = true;
}

void JobState::RunModel(JobControl& control) {
  Outcome.InputFile = Run.InputFile;
  std::optional<RegularOutputsOnly> regularOnly;
  if (Run.RegularOutputsOnly) regularOnly.emplace();
  bool written = false;
  if (Run.WriteInput) {
    PostPhase(JobPhase::Writing);
    // A writer reports its own errors; the model runs only on a file the writer
    // says it wrote whole, never on an older input left beside it.
    Errors::Trap(ProgramContext(), "RunWorker", "WriteInput", {Arg(Run.InputFile)},
                 [&] { written = Run.WriteInput(control); });
  }
  // A cancel while writing (or before the model starts) keeps the model from starting.
  if (control.Cancelled()) {
    Outcome.Cancelled = true;
    return;
  }
  if (Run.WriteInput && !written) {
    Outcome.WriteFailed = true;
    return;
  }
  if (!IsRegularFile(Run.InputFile)) return;
  PostPhase(JobPhase::Simulating);
  ModelRelay relay(*this);
  CancelRequestListener stop(Cancel);
  auto simulate = [&](auto& model, const std::vector<std::string>& errors) {
    model.AddListener(&relay);
    model.AddListener(&stop);
    Outcome.ModelRan = true;
    Outcome.Result = model.Simulate(Run.InputFile);
    Outcome.Errors.insert(Outcome.Errors.end(), errors.begin(), errors.end());
    Outcome.Warnings.insert(Outcome.Warnings.end(), model.Warnings().begin(), model.Warnings().end());
    Outcome.Cancelled = Outcome.Result == SimulationResult::Cancelled;
  };
  if (Run.Model == ModelKind::Field) {
    CropSim model;
    simulate(model, model.InputErrors());
  } else {
    MarshSim model;
    simulate(model, model.Errors());
  }
}

void JobState::ReadTable(JobControl& control) {
  PostPhase(JobPhase::Reading);
  std::shared_ptr<Database> data = std::move(Read.Data);
  std::shared_ptr<JobState> keep = shared_from_this();  // for the relays' queued progress calls
  std::vector<std::unique_ptr<ReadRelay>> relays;
  if (Read.Table.empty()) {
    for (int32_t i = 1; i <= data->TableCount(); ++i)
      if (auto table = data->GetTable({}, i)) relays.push_back(std::make_unique<ReadRelay>(*this, control, table, keep));
    Outcome.ReadDone = data->OpenDatabase(Read.ReadMode, Read.IncludeExtraFields);
  } else {
    if (auto table = data->AddTable(Read.Table)) relays.push_back(std::make_unique<ReadRelay>(*this, control, table, keep));
    Outcome.Table = data->OpenRecordset(Read.Table, Read.ReadMode, Read.IncludeExtraFields);
    Outcome.ReadDone = Outcome.Table != nullptr && data->ReadWhole();
  }
  relays.clear();
  if (Closing.load()) {
    // Nobody takes the data any more: release it here, at once.
    Outcome.Table.reset();
    data.reset();
  }
  Outcome.Data = std::move(data);
}

// ---- The files of a run ------------------------------------------------------------

std::vector<std::string> RunFiles(ModelKind Model, const std::string& BasePath, bool WithInput) {
  // As the models name their tables (cropsim/CropSim.cpp, marshsim/MarshSim.cpp).
  static const char* const kField[] = {".kvf", ".bdg", ".bchm", ".fpin", ".anl", ".achm", ".mon",
                                       ".mchm", ".dly", ".dchm", ".irr", ".grf"};
  static const char* const kPond[] = {".pnd", ".bdg", ".ppin", ".anl", ".mon", ".dly", ".dur", ".ind", ".grf"};
  const std::span<const char* const> extensions =
      Model == ModelKind::Field ? std::span<const char* const>(kField) : std::span<const char* const>(kPond);
  std::vector<std::string> files;
  for (size_t i = WithInput ? 0 : 1; i < extensions.size(); ++i) files.push_back(BasePath + extensions[i]);
  return files;
}

std::string FirstNotRegular(const std::vector<std::string>& Files) {
  for (const std::string& file : Files)
    if (FileUtilities::NotRegularFile(file)) return file;
  return {};
}

// ---- RunWorker, on the GUI thread ------------------------------------------------

RunWorker::RunWorker(QObject* parent) : QObject(parent), cancel_(std::make_shared<std::atomic<bool>>(false)) {
  Workers().push_back(this);
  HookQuit();
}

RunWorker::~RunWorker() {
  // The owner should have closed its job while it could still take the outcome;
  // here it is only waited for, without raising signals into a half-destroyed owner.
  if (state_) {
    blockSignals(true);
    CloseJob();
  }
  auto& workers = Workers();
  workers.erase(std::remove(workers.begin(), workers.end(), this), workers.end());
}

void RunWorker::SetCancelFlag(std::shared_ptr<std::atomic<bool>> Flag) {
  cancel_ = Flag ? std::move(Flag) : std::make_shared<std::atomic<bool>>(false);
}

void RunWorker::Cancel() {
  if (state_ && state_->Cancel) state_->Cancel->store(true);
  cancel_->store(true);
}

void RunWorker::RunPosted() {
  if (state_) state_->RunPosted();
}

bool RunWorker::Closing() const { return state_ && state_->Closing.load(); }

bool RunWorker::Begin(ModelRun Job) {
  return Errors::Trap(ProgramContext(), "RunWorker", "Begin", {Arg(Job.InputFile)}, [&] {
    if (state_) return false;
    auto state = std::make_shared<JobState>();
    state->Kind = JobKind::ModelRun;
    state->UnitFolder = Job.UnitFolder;
    state->Run = std::move(Job);
    return Start(std::move(state));
  }, false);
}

bool RunWorker::Begin(TableRead Job) {
  return Errors::Trap(ProgramContext(), "RunWorker", "Begin", {Arg(Job.Table)}, [&] {
    if (state_) return false;
    if (!Job.Data) throw Errors::RuntimeError(Errors::InvalidArgument);
    auto state = std::make_shared<JobState>();
    state->Kind = JobKind::TableRead;
    state->UnitFolder = Job.UnitFolder;
    state->Read = std::move(Job);
    return Start(std::move(state));
  }, false);
}

bool RunWorker::Begin(Task Job) {
  return Errors::Trap(ProgramContext(), "RunWorker", "Begin", {Arg(Job.Name)}, [&] {
    if (state_) return false;
    if (!Job.Work) throw Errors::RuntimeError(Errors::InvalidArgument);
    auto state = std::make_shared<JobState>();
    state->Kind = JobKind::Task;
    state->Work = std::move(Job);
    return Start(std::move(state));
  }, false);
}

bool RunWorker::Start(std::shared_ptr<JobState> state) {
  // The libraries' shared contexts are made here, on the GUI thread, never first by a worker.
  (void)CropSim::Context();
  (void)MarshSim::Context();
  (void)TabulaContext();
  (void)UnitsContext();
  HookQuit();
  cancel_->store(false);
  state->Owner = this;
  state->Cancel = cancel_;
  state->Thread = QThread::create([job = state.get()] { job->Execute(); });
  state->Thread->setObjectName(QStringLiteral("Kova job"));
  connect(state->Thread, &QThread::finished, this, &RunWorker::ThreadEnded, Qt::QueuedConnection);
  state_ = std::move(state);
  state_->Thread->start();
  return true;
}

void RunWorker::ThreadEnded() {
  if (!state_) return;
  state_->Thread->wait();
  state_->RunPosted();  // the last progress, if its wake-up has not come yet
  std::shared_ptr<JobState> state = std::move(state_);
  {
    // Taking the lock the worker released last makes its writes to the outcome
    // visible here (QThread::wait orders them too, but out of the sanitizer's sight).
    std::lock_guard<std::mutex> lock(state->PostLock);
  }
  delete state->Thread;
  state->Thread = nullptr;
  JobOutcome outcome = std::move(state->Outcome);
  outcome.OwnerClosing = state->Closing.load();
  if (outcome.OwnerClosing) {
    outcome.Table.reset();
    outcome.Data.reset();
  }
  state.reset();
  ++ended_;
  emit Finished(outcome);
}

void RunWorker::CloseJob() {
  if (!state_) return;
  state_->Closing.store(true);
  Cancel();
  Wait();
}

void RunWorker::Wait() {
  const uint64_t waited = ended_;
  if (!QCoreApplication::instance() || QThread::currentThread() != thread()) {
    // No event loop to wait in (the application is gone): the job cannot be
    // waiting for the GUI thread either, so wait for its thread directly.
    if (state_ && state_->Thread) state_->Thread->wait();
    ThreadEnded();
    return;
  }
  // Events keep flowing while the job unwinds, so that a question it asks on the
  // GUI thread is answered and the windows repaint; the user's input waits. This
  // also holds while the application is quitting, when a new event loop would
  // return at once.
  while (ended_ == waited && state_)
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::ExcludeUserInputEvents);
}

void RunWorker::CloseAllJobs() {
  std::vector<RunWorker*> workers = Workers();
  // Every job stops at once; then each is waited for.
  for (RunWorker* worker : workers) {
    if (!worker->state_) continue;
    worker->state_->Closing.store(true);
    worker->Cancel();
  }
  for (RunWorker* worker : workers) {
    auto& live = Workers();
    if (std::find(live.begin(), live.end(), worker) != live.end()) worker->CloseJob();
  }
}

int RunWorker::RunningJobs() {
  int count = 0;
  for (RunWorker* worker : Workers())
    if (worker->state_) ++count;
  return count;
}

void SetModelEventLog(const std::string& EventLogFile, const std::string& ReportEMail, const std::string& AppName) {
  Errors::Trap(ProgramContext(), "Runs", "SetModelEventLog", {Arg(EventLogFile), Arg(ReportEMail), Arg(AppName)}, [&] {
    if (!CommonGui::IsGuiThread() || RunWorker::RunningJobs() > 0)
      throw std::logic_error("the models' event log is set on the GUI thread while no job runs");
    Errors::SetEventLogInformation(CropSim::Context(), EventLogFile, ReportEMail, AppName);
    Errors::SetEventLogInformation(MarshSim::Context(), EventLogFile, ReportEMail, AppName);
  });
}

}  // namespace Runs
