#pragma once
// The field model. A host creates one object, hands it the event log settings,
// listens to its events and calls Simulate with the path of a field model input
// file (".kvf"). The run reads the file in passes, walks the years, months and
// days it names, and writes its output tables beside the input file.
//
// The class is thin: its data is CropSimState (state.h); the input reader lives
// in input/, the daily processes in process/, the output writers in report/.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/LibraryContext.h"
#include "common/OutputTimer.h"
#include "common/Simulation.h"
#include "cropsim/state.h"

// The events of a field run (SimulatingDate, SetSimulationRange).
using CropSimListener = SimulationListener;

class CropSim {
 public:
  CropSim();
  ~CropSim();
  CropSim(const CropSim&) = delete;
  CropSim& operator=(const CropSim&) = delete;

  // The stop flag. The host sets it directly or through SimulatingDate's Cancel.
  bool CancelSimulation() const { return state_.CancelSimulation; }
  void SetCancelSimulation(bool Value) { state_.CancelSimulation = Value; }

  // Runs the whole simulation of the input file FileName and tells how it ended.
  // The whole input is read and checked before any output is touched: a result
  // of Failed for an input with errors leaves the outputs of an earlier run as
  // they were, except the detailed budget file, which then holds the errors
  // (also in InputErrors()). EndedEarly: the input ran out before its STOP line
  // (a later year cut short); the days up to then are written and Warnings()
  // names the last of them.
  SimulationResult Simulate(const std::string& FileName);

  // The runoff (in) of a day with precipitation P (in) and canopy cover
  // CanopyValue (0 to 1) by the curve number method; leaves the number used in
  // the state's CurveNumber.
  double SCSRunoff(double P, double CanopyValue);

  // The input errors of the last run, and where a run-time error stopped it (one
  // message per entry, without line ends).
  const std::vector<std::string>& InputErrors() const { return inputErrors_; }
  // The warnings of the last run: why and after which day an input that ran
  // out ended the run.
  const std::vector<std::string>& Warnings() const { return warnings_; }

  // Stores the event log settings of the field model library (shared by every object).
  void SetEventLogInformation(const std::string& EventLogFile = {},
                              const std::string& ReportEMail = {}, const std::string& AppName = {});

  // Listeners receive the events in the order they were added.
  void AddListener(CropSimListener* Listener);
  void RemoveListener(CropSimListener* Listener);

  // Sums into Timer the time the runs spend writing the output files other
  // than the field-to-pond file (their heads, rows, averages, opening and
  // closing); null (the default) for none. For benches: the object does not
  // own the timer, which must outlive the runs.
  void SetOutputTimer(OutputTimer* Timer) { outputTimer_ = Timer; }

  // The model's data, read only (tests and hosts inspect results through it).
  const CropSimState& State() const { return state_; }

  // The library's context: file name "CropSim", decimal point ".".
  static LibraryContext& Context();

 private:
  struct Run;
  // The run's output files, open or not.
  std::array<OutputFile*, 11> Files();
  // After a failed write of the run's tables: notes it as the run's failure and
  // stops the run; false while every write went.
  bool StoppedByWriteFailure();

  // ---- Input reader (input/) --------------------------------------------
  // Reads the header part and the first yearly block (FirstPass) or the next
  // yearly block, up to its "GO" line. True when a block is to be simulated;
  // False at "STOP", at the end of the input (an early end) or after an input
  // error (which fails the run); False sets CancelSimulation.
  bool ReadInput(bool FirstPass);
  // Reads every pass of the input into a copy of the state, touching no file.
  // False, with the reasons in InputErrors(), when the input cannot be run.
  bool CheckInput();
  // Ends a run whose input cannot be run before any output is touched: the
  // detailed budget file is replaced by the list of input errors.
  SimulationResult FailBeforeRun();
  // Records an input error and writes it into the detailed budget file.
  void InputFailure(const std::string& Message);
  // Records that a statement of the run failed and, the first time, on which day.
  void RunFailure(const std::string& Reason);

  // ---- Run (CropSim.cpp) ------------------------------------------------
  SimulationResult RunSimulation(const std::string& FileName);
  // One statement of the run under the error trap; an ignored error fails the run.
  void Step(const std::function<void()>& Statement);
  // One of the run's output steps: its time goes to the output timer, when
  // a bench gave one.
  template <class F>
  void Output(F&& Write) {
    TimedOutput(outputTimer_, std::forward<F>(Write));
  }
  void CloseFiles();
  void RaiseSimulatingDate(int32_t Month, int32_t Year);
  void RaiseSetSimulationRange(double StartDate, double EndDate);

  // ---- Output heads (report/) ------------------------------------------
  // Heads of every open output file; once per run after the files are opened.
  void Headers();
  // Yearly input echo into ".bdg" and ".bchm"; once per year before its first day.
  void YearlyHeader();
  // The common output header block of one output file.
  void WriteCommonHeader(OutputFile& File);

  friend class CropSimAccess;  // tests and the component parts of the model

  CropSimState state_;
  ListenerList<CropSimListener> listeners_;
  std::vector<std::string> inputErrors_;
  std::vector<std::string> warnings_;
  Run* run_ = nullptr;  // the working parts of the run in progress
  OutputTimer* outputTimer_ = nullptr;
};
