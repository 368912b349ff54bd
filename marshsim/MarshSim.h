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
#include "common/Simulation.h"
#include "marshsim/state.h"

// The events of a pond run (SimulatingDate, SetSimulationRange).
using MarshSimListener = SimulationListener;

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
  SimulationResult Simulate(const std::string& FileName);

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
  SimulationResult RunSimulation(const std::string& FileName);
  // One statement of the run under the error trap; an ignored error fails the run.
  void Step(const std::function<void()>& Statement);
  void CloseFiles();
  void Fail(const std::string& Message);
  void RaiseSimulatingDate(int32_t Month, int32_t Year);
  void RaiseSetSimulationRange(double StartDate, double EndDate);

  MarshSimState state_;
  ListenerList<MarshSimListener> listeners_;
  std::vector<std::string> errors_;
  bool failed_ = false;
};
