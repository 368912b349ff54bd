#pragma once
// The pond model. A host creates one object, hands it the event log settings,
// listens to its events and calls Simulate with the path of a pond model input
// file (".pnd"). The run reads the file and the daily files of the pond's
// watershed fields, irrigated fields and input ponds, simulates the pond's water
// budget day by day in 24 hourly steps, and writes its output tables beside the
// input file.
//
// The class is thin: its data is MarshSimState (state.h); the input reader lives
// in input/, the inflows, the budget and the statistics in process/, the output
// writers in report/.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/LibraryContext.h"
#include "marshsim/state.h"

// Events of a run. Handlers run synchronously inside Simulate.
class MarshSimListener {
 public:
  virtual ~MarshSimListener() = default;
  // Once per simulated month, before its first day. Cancel is the object's own
  // CancelSimulation: setting it True stops the run.
  virtual void SimulatingDate(int32_t Month, int32_t Year, bool& Cancel) {
    (void)Month, (void)Year, (void)Cancel;
  }
  // For every dates block of the input: the run's first and last date (day numbers).
  virtual void SetSimulationRange(double StartDate, double EndDate) {
    (void)StartDate, (void)EndDate;
  }
};

// How a pond run ended.
enum class MarshSimResult : int32_t {
  Completed = 0,  // every day of the period was simulated
  Cancelled = 1,  // the host set CancelSimulation during the run
  Failed = 2,     // the input could not be run, a source ran out, or a run-time error ended the run
};

class MarshSim {
 public:
  MarshSim();
  ~MarshSim();
  MarshSim(const MarshSim&) = delete;
  MarshSim& operator=(const MarshSim&) = delete;

  // The stop flag. The host sets it directly or through SimulatingDate's Cancel.
  bool CancelSimulation() const { return state_.CancelSimulation; }
  void SetCancelSimulation(bool Value) { state_.CancelSimulation = Value; }

  // Runs the whole simulation of the input file FileName and tells how it ended.
  // A result of Failed leaves the reasons in Errors() (the input errors also in
  // the detailed budget file when it could be created).
  MarshSimResult Simulate(const std::string& FileName);

  // Why the last run failed (one message per entry, without line ends).
  const std::vector<std::string>& Errors() const { return errors_; }
  // Warnings of the last run (sources without a row for some simulated days).
  const std::vector<std::string>& Warnings() const { return state_.Warnings; }

  // Stores the event log settings of the pond model library (shared by every object).
  void SetEventLogInformation(const std::string& EventLogFile = {},
                              const std::string& ReportEMail = {}, const std::string& AppName = {});

  // Listeners receive the events in the order they were added.
  void AddListener(MarshSimListener* Listener);
  void RemoveListener(MarshSimListener* Listener);

  // The model's data, read only (tests and hosts inspect results through it).
  const MarshSimState& State() const { return state_; }

  // The library's context: file name "MarshSim", decimal point ".".
  static LibraryContext& Context();

 private:
  MarshSimResult RunSimulation(const std::string& FileName);
  // One statement of the run under the error trap; an ignored error fails the run.
  void Step(const std::function<void()>& Statement);
  void CloseFiles();
  void Fail(const std::string& Message);
  void RaiseSimulatingDate(int32_t Month, int32_t Year);
  void RaiseSetSimulationRange(double StartDate, double EndDate);

  MarshSimState state_;
  std::vector<MarshSimListener*> listeners_;
  std::vector<std::string> errors_;
  bool failed_ = false;
};
