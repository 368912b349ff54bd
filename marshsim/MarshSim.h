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

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/LibraryContext.h"
#include "common/OutputTimer.h"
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
  // The input is read and checked, and the source files read through, before
  // any output is touched: a result of Failed for an input with errors leaves
  // the outputs of an earlier run as they were, except the detailed budget
  // file, which then holds the errors (also in Errors()). EndedEarly: a
  // watershed file ran out before the end date; the days up to then are written
  // and Warnings() names the last of them.
  SimulationResult Simulate(const std::string& FileName);

  // Why the last run failed, and on which day a source stopped it (one message
  // per entry, without line ends).
  const std::vector<std::string>& Errors() const { return errors_; }
  // Warnings of the last run (an early end; sources without a row for some
  // simulated days).
  const std::vector<std::string>& Warnings() const { return state_.Warnings; }

  // Stores the event log settings of the pond model library (shared by every object).
  void SetEventLogInformation(const std::string& EventLogFile = {},
                              const std::string& ReportEMail = {}, const std::string& AppName = {});

  // Listeners receive the events in the order they were added.
  void AddListener(MarshSimListener* Listener);
  void RemoveListener(MarshSimListener* Listener);

  // Sums into Timer the time the runs spend writing the output files other
  // than the pond-to-pond file (their heads, rows, averages, opening and
  // closing); null (the default) for none. For benches: the object does not
  // own the timer, which must outlive the runs.
  void SetOutputTimer(OutputTimer* Timer) { outputTimer_ = Timer; }

  // The model's data, read only (tests and hosts inspect results through it).
  const MarshSimState& State() const { return state_; }

  // The library's context: file name "MarshSim", decimal point ".".
  static LibraryContext& Context();

 private:
  SimulationResult RunSimulation(const std::string& FileName);
  // One statement of the run under the error trap; an ignored error fails the run.
  void Step(const std::function<void()>& Statement);
  // Output written by Write, its time counted by the output timer.
  template <class F>
  void Output(F&& Write) {
    TimedOutput(outputTimer_, std::forward<F>(Write));
  }
  void CloseFiles();
  void Fail(const std::string& Message);
  // Ends a run whose input cannot be run before any output but the detailed
  // budget file is touched; that file gets the echo and the list of Errors.
  SimulationResult FailBeforeRun(const std::vector<std::string>& Errors, const std::vector<std::string>& Echo);
  // The input lines echoed while reading, and the form feed after them.
  void WriteEcho(const std::vector<std::string>& Echo);
  void RaiseSimulatingDate(int32_t Month, int32_t Year);
  void RaiseSetSimulationRange(double StartDate, double EndDate);

  MarshSimState state_;
  ListenerList<MarshSimListener> listeners_;
  std::vector<std::string> errors_;
  bool failed_ = false;
  OutputFailure writeFailure_;  // the first failed write of the run's tables
  // The run's output files, open or not.
  std::array<OutputFile*, 8> Files();
  OutputTimer* outputTimer_ = nullptr;
};
