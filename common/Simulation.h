#pragma once
// What the field and pond models share with their hosts: the events of a run,
// how a run ended, and the headless command-line runner built on them.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

// Events of a model run. Handlers run synchronously inside Simulate.
class SimulationListener {
 public:
  virtual ~SimulationListener() = default;
  // Once per simulated month, before its first day. Cancel is the model's own
  // CancelSimulation: setting it True stops the run.
  virtual void SimulatingDate(int32_t Month, int32_t Year, bool& Cancel) {
    (void)Month, (void)Year, (void)Cancel;
  }
  // While the dates of the input are read: the run's first and last date (day numbers).
  virtual void SetSimulationRange(double StartDate, double EndDate) {
    (void)StartDate, (void)EndDate;
  }
};

// How a run ended.
enum class SimulationResult : int32_t {
  Completed = 0,  // the whole period of the input was simulated
  Cancelled = 1,  // the host set CancelSimulation during the run
  Failed = 2,     // the input could not be run, or a run-time error ended the run
  EndedEarly = 3, // the input ran out before the run's end: the days up to then were simulated
};

// The listeners of one object. Raising an event walks a copy of the list, so a
// handler may add or remove listeners; one removed during the walk is skipped.
template <class Listener>
class ListenerList {
 public:
  void Add(Listener* listener) {
    if (listener) listeners_.push_back(listener);
  }
  void Remove(Listener* listener) {
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
  }
  template <class Call>
  void Raise(Call&& call) const {
    std::vector<Listener*> snapshot = listeners_;
    for (Listener* listener : snapshot) {
      if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end()) continue;
      call(*listener);
    }
  }

 private:
  std::vector<Listener*> listeners_;
};

// One statement of a model run under the run's trap (Errors::Step): true when it
// ran. On an error the trap reports it and takes the answer; Reason then holds
// the error's description, for the run's own message about where it stopped.
bool RunStep(const std::function<void()>& Statement, std::string& Reason);

// The runners' progress on standard output. On a terminal one line rewritten in
// place, the month simulated and the share of the run done ("Simulating Mar
// 2003, 15% done"); written to a file or a pipe, one line a year at most
// ("Simulating 2003, 10% done"); quiet, nothing.
class RunProgress : public SimulationListener {
 public:
  RunProgress(std::ostream& out, bool terminal, bool quiet) : out_(out), terminal_(terminal), quiet_(quiet) {}
  void SimulatingDate(int32_t Month, int32_t Year, bool& Cancel) override;
  void SetSimulationRange(double StartDate, double EndDate) override;
  // Ends the line a terminal shows.
  void Finish();

 private:
  std::ostream& out_;
  bool terminal_, quiet_;
  bool shown_ = false;
  int32_t lastYear_ = 0;
  double start_ = 0, end_ = -1;  // no range known
};

// The headless run of a model input file, for the command-line runners: shows
// the run's progress (RunProgress; --quiet shows none), turns Ctrl+C into the
// cancel flag, prints the warnings of every run and the errors of a failed run
// on standard error.
// Exit status: 0 completed, 1 failed, 2 wrong arguments, 3 the input ran out
// before the run's end (the days up to then are written), 130 cancelled.
inline constexpr int ExitEndedEarly = 3;
struct ModelCommand {
  std::string Program;    // e.g. "cropsim-run"
  std::string InputKind;  // e.g. "FILE.kvf"
  std::function<void(SimulationListener*)> AddListener;
  std::function<SimulationResult(const std::string& path)> Simulate;
  std::function<std::vector<std::string>()> Errors;    // why a failed run failed
  std::function<std::vector<std::string>()> Warnings;  // optional: shown after every run
};

int RunModelCommand(int argc, char** argv, const ModelCommand& command);

class OutputFile;

// ---- The output files of a run -----------------------------------------------
// Model runs write their tables beside the input file, under its name with their
// own extensions. These routines take Linux paths as given ("/" separates).

// The input path without its extension: the outputs are this and their own
// extension. A bare file name stays relative to the current folder.
std::string OutputBase(const std::string& InputPath);
// True when Path names an existing regular file.
bool IsRegularFile(const std::string& Path);
// Removes a table of an earlier run when it is a regular file; no error when
// there is none or it cannot be removed.
void DeleteQuietly(const std::string& Path);
// An optional table of a run: created when On, else an earlier run's removed.
struct OptionalOutput {
  OutputFile* File;
  bool On;
  const char* Extension;
};
// Creates each optional table that is on under Base, each in its own Step (the
// model's step, which answers a failure), and removes the tables that are off.
void OpenOptionalOutputs(const std::string& Base, std::span<const OptionalOutput> Outputs,
                         const std::function<void(const std::function<void()>&)>& Step);
// Replaces the detailed budget file Path of a run that cannot be run by Lines (the
// list of input errors, in the model's own layout), in one step under the run's
// trap. False when the step failed.
bool WriteFailureFile(const std::string& Path, const std::vector<std::string>& Lines);
// The warning of a run whose input ran out: after which day (LastDay; empty when
// none was simulated) and why. Capitals words it as the pond model's messages.
std::string EarlyEndWarning(const std::string& LastDay, const std::string& Reason, bool Capitals);
