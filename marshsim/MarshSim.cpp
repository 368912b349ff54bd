#include "marshsim/MarshSim.h"

#include <algorithm>

#include "common/DateTime.h"
#include "common/Errors.h"
#include "common/FileUtilities.h"
#include "marshsim/input/Reader.h"
#include "marshsim/process/Processes.h"
#include "marshsim/report/Report.h"

namespace {

std::string InputFolder(const std::string& Path) {
  std::size_t slash = Path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : Path.substr(0, slash);
}

}  // namespace

LibraryContext& MarshSim::Context() {
  static LibraryContext context = [] {
    LibraryContext c;
    c.FileName = "MarshSim";
    c.DecimalPoint = ".";
    return c;
  }();
  return context;
}

MarshSim::MarshSim() = default;
MarshSim::~MarshSim() = default;

void MarshSim::SetEventLogInformation(const std::string& EventLogFile, const std::string& ReportEMail,
                                      const std::string& AppName) {
  Errors::SetEventLogInformation(Context(), EventLogFile, ReportEMail, AppName);
}

void MarshSim::AddListener(MarshSimListener* Listener) { listeners_.Add(Listener); }

void MarshSim::RemoveListener(MarshSimListener* Listener) { listeners_.Remove(Listener); }

void MarshSim::RaiseSimulatingDate(int32_t Month, int32_t Year) {
  listeners_.Raise([&](MarshSimListener& l) { l.SimulatingDate(Month, Year, state_.CancelSimulation); });
}

void MarshSim::RaiseSetSimulationRange(double StartDate, double EndDate) {
  listeners_.Raise([&](MarshSimListener& l) { l.SetSimulationRange(StartDate, EndDate); });
}

void MarshSim::Step(const std::function<void()>& Statement) {
  if (!Errors::Step(Statement)) failed_ = true;
}

void MarshSim::Fail(const std::string& Message) {
  failed_ = true;
  errors_.push_back(Message);
  if (state_.DetailedFile.IsOpen()) Step([&] { state_.DetailedFile.WriteLine(Message); });
}

std::array<OutputFile*, 8> MarshSim::Files() {
  MarshSimState& s = state_;
  return {&s.AnnualFile,   &s.MonthlyFile,    &s.DailyFile, &s.DetailedFile,
          &s.DurationFile, &s.InundationFile, &s.GraphFile, &s.PondFile};
}

void MarshSim::CloseFiles() {
  MarshSimState& s = state_;
  for (OutputFile* file : Files()) {
    if (!file->IsOpen()) continue;
    const OutputTimeSpan timed(file == &s.PondFile ? nullptr : outputTimer_);
    if (!Errors::Step([&] { file->Close(); })) failed_ = true;
  }
  for (WatershedSource& source : s.Watersheds) source.Reader.Close();
  for (IrrigatedSource& source : s.Irrigated) source.Reader.Close();
  for (InputPondSource& source : s.InputPonds) source.Reader.Close();
}

SimulationResult MarshSim::Simulate(const std::string& FileName) {
  errors_.clear();
  failed_ = false;
  // A full disk stops the run at the first failed write, with that one error.
  writeFailure_ = {};
  for (OutputFile* file : Files()) file->ShareFailure(&writeFailure_);
  if (!FileUtilities::IsRegularFile(FileName)) {
    // A folder, a pipe or a device is never read as an input (a pipe would
    // hold the run waiting for a writer).
    if (FileName.empty()) errors_.push_back("No input file given.");
    else if (FileUtilities::NotRegularFile(FileName))
      errors_.push_back("The input file " + FileName + " is not a regular file.");
    else errors_.push_back("The input file " + FileName + " does not exist.");
    return SimulationResult::Failed;
  }
  SimulationResult result = SimulationResult::Failed;
  bool completed = false;
  Errors::Trap(Context(), "MarshSim", "Simulate", {Errors::Arg(FileName)}, [&] {
    result = RunSimulation(FileName);
    completed = true;
  });
  CloseFiles();
  if (!completed) {
    if (errors_.empty()) errors_.push_back("The run of " + FileName + " stopped on a run-time error.");
    return SimulationResult::Failed;
  }
  if (failed_ && result != SimulationResult::Failed) {
    if (errors_.empty()) errors_.push_back("A step of the run of " + FileName + " failed.");
    return SimulationResult::Failed;
  }
  return result;
}

SimulationResult MarshSim::RunSimulation(const std::string& FileName) {
  using namespace MarshSimProcess;
  using namespace MarshSimOutput;
  MarshSimState& s = state_;

  s.InputFileName = FileName;
  s.BaseName = OutputBase(FileName);
  const std::string& base = s.BaseName;

  s.Warnings.clear();
  s.ReaderErrors.clear();
  s.SourceErrors.clear();

  // The whole input is read and checked, and every source file opened and read
  // through, before any output is touched: an input that cannot be run leaves
  // the outputs of an earlier run as they were, but for the detailed budget
  // file, which then holds the list of input errors. The echo waits until then.
  std::vector<std::string> echo;
  InputFile input;
  if (!Errors::Step([&] { input.Open(FileName); }))
    return FailBeforeRun({"The input file " + FileName + " cannot be read."}, echo);
  bool read = false;
  Errors::Trap(Context(), "MarshSim", "ReadInput", {}, [&] {
    MarshSimInput::ReadInput(
        s, input, InputFolder(FileName), [&](const std::string& line) { echo.push_back(line); },
        [&](double start, double end) { RaiseSetSimulationRange(start, end); });
    read = true;
  });
  input.Close();
  if (!read) return FailBeforeRun({"The input file " + FileName + " could not be read to its end."}, echo);
  bool scanned = false;
  Errors::Trap(Context(), "MarshSim", "CheckSources", {}, [&] {
    s.SourceErrors = CheckSources(s);
    scanned = true;
  });
  if (!scanned) return FailBeforeRun({"The source files of " + FileName + " could not be read."}, echo);
  CrestGeometry(s);
  const std::vector<std::string> inputErrors = MarshSimInput::InputChecks(s);
  if (!inputErrors.empty()) {
    // Only the detailed budget file is replaced: the header pass writes the list into it.
    Step([&] { s.DetailedFile.Create(base + ".bdg"); });
    WriteEcho(echo);
    Errors::Trap(Context(), "MarshSim", "Headers", {}, [&] { Headers(s, inputErrors); });
    errors_.insert(errors_.end(), inputErrors.begin(), inputErrors.end());
    failed_ = true;
    return SimulationResult::Failed;
  }

  Output([&] {
    Step([&] { s.DetailedFile.Create(base + ".bdg"); });
    WriteEcho(echo);
  });
  Step([&] { s.PondFile.Create(base + ".ppin"); });
  const OptionalOutput optional[] = {
      {&s.AnnualFile, s.PrintAnnual, ".anl"},     {&s.MonthlyFile, s.PrintMonthly, ".mon"},
      {&s.DailyFile, s.PrintDaily, ".dly"},       {&s.DurationFile, s.PrintDepthDuration, ".dur"},
      {&s.InundationFile, s.PrintInundation, ".ind"}, {&s.GraphFile, s.PrintGraph, ".grf"},
  };
  Output([&] {
    OpenOptionalOutputs(base, optional, [&](const std::function<void()>& create) { Step(create); });
    bool headed = false;
    Errors::Trap(Context(), "MarshSim", "Headers", {}, [&] {
      Headers(s, inputErrors);
      headed = true;
    });
    if (!headed) failed_ = true;
  });

  // The run starts on the latest of the pond's start and the watershed files' first days.
  if (!AlignInflows(s)) {
    Fail("Not all files simulated or compatible for the simulation period.");
    errors_.push_back("Rerun all watershed field simulations and retry simulation.");
    return SimulationResult::Failed;
  }

  InitialState(s);
  s.WetYears.fill(0);
  s.YearCount = 0;
  s.PeriodOpen = false;
  for (auto& month : s.CalendarDaySums) month.fill(PondDaySums{});

  const DateTime::DateParts start = DateTime::SplitDate(s.RunStart);
  const int32_t lastYear = DateTime::SplitDate(s.EndDate).Year;
  bool cancelledByHost = false;
  bool ended = false;  // the end date is reached, a watershed file ran out or a source failed
  std::string earlyEnd;  // why the watershed files ended the run before its end date
  std::string lastDay;   // the last day simulated
  int32_t startMonth = start.Month, startDay = start.Day;

  for (s.Year = start.Year; s.Year <= lastYear; ++s.Year) {
    StartYearStatistics(s);
    s.YearSums = PondVolumes{};
    s.YearDays = 0;
    for (s.Month = startMonth; s.Month <= 12; ++s.Month) {
      RaiseSimulatingDate(s.Month, s.Year);
      if (s.CancelSimulation) {
        cancelledByHost = true;
        break;
      }
      s.MonthSums = PondVolumes{};
      s.MonthDays = 0;
      const int32_t days = DateTime::DaysInMonth(s.Month, s.Year);
      for (s.Day = startDay; s.Day <= days; ++s.Day) {
        s.CurrentDate = DateTime::DateSerial(s.Year, s.Month, s.Day);
        s.DateText = DateText(s.CurrentDate);
        s.DayNumber = DateTime::DayOfYear(s.Day, s.Month, s.Year);
        if (s.CurrentDate > s.EndDate) {
          ended = true;
          break;
        }
        std::string missing, reason;
        bool inStep = true;
        std::vector<std::string> warnings;
        const bool read = RunStep(
            [&] {
              inStep = ReadWatershedDay(s, missing);
              if (inStep) ReadOtherSourcesDay(s, warnings);
            },
            reason);
        if (!read) {
          // A source file that cannot be read further: the run stops before the
          // day and keeps what it wrote.
          Fail("THE RUN STOPPED ON " + s.DateText + ": " + (reason.empty() ? "A SOURCE FILE CANNOT BE READ" : reason));
          ended = true;
          break;
        }
        if (!inStep) {
          // The run ends before the day; the closing rows cover the days simulated.
          earlyEnd = missing;
          ended = true;
          break;
        }
        s.Warnings.insert(s.Warnings.end(), warnings.begin(), warnings.end());
        SimulateDay(s);
        AddDaySums(s);
        const bool periodEnded = UpdateStatistics(s);
        Output([&] {
          if (periodEnded) Step([&] { WritePeriodRow(s); });
          // Each row its own step, as Step but without a std::function per row.
          WriteDayRows(s, [&](const auto& row) {
            if (!Errors::Step(row)) failed_ = true;
          });
        });
        Step([&] { WritePondRow(s); });
        lastDay = s.DateText;
        if (writeFailure_.Error != 0) {
          // Reported once when it happened; the run stops with it as its error.
          Fail("THE RUN STOPPED ON " + s.DateText + ": " +
               Errors::ErrnoError(writeFailure_.Error, writeFailure_.Path).Description);
          ended = true;
          break;
        }
        if (s.CurrentDate >= s.EndDate) {
          ended = true;
          break;
        }
      }
      if (s.MonthDays > 0) Output([&] { Step([&] { WriteMonthlyRow(s); }); });
      startDay = 1;
      if (ended) break;
    }
    // The year's end, also after a cancel; a year without a simulated day has none.
    if (s.YearDays > 0) {
      const bool periodClosed = CloseYearPeriod(s);
      Output([&] {
        if (periodClosed) Step([&] { WritePeriodRow(s); });
        Step([&] { WriteDurationRow(s); });
        Step([&] { WriteAnnualRow(s); });
      });
      CountWetYear(s);
    }
    startMonth = 1;
    if (ended || cancelledByHost) break;
  }

  // The warnings follow the last detailed row: a watershed file that ran out
  // ends the run early, after the last day it could be simulated.
  if (!earlyEnd.empty()) s.Warnings.push_back(EarlyEndWarning(lastDay, earlyEnd, true));
  Output([&] {
    if (s.DetailedFile.IsOpen())
      for (const std::string& warning : s.Warnings) Step([&] { s.DetailedFile.WriteLine(warning); });
    if (s.PrintInundation) Step([&] { WriteWetlandSummary(s); });
    Step([&] { WriteAverages(s, s.CalendarDaySums); });
  });
  CloseFiles();
  // The detailed budget file stays when it holds why the run failed or a warning.
  if (!s.PrintDetailed && !s.Echo && !failed_ && s.Warnings.empty()) DeleteQuietly(base + ".bdg");
  if (failed_) return SimulationResult::Failed;
  if (cancelledByHost) return SimulationResult::Cancelled;
  return earlyEnd.empty() ? SimulationResult::Completed : SimulationResult::EndedEarly;
}

void MarshSim::WriteEcho(const std::vector<std::string>& Echo) {
  MarshSimState& s = state_;
  if (!s.DetailedFile.IsOpen()) return;
  for (const std::string& line : MarshSimOutput::EchoLines(s, Echo)) Step([&] { s.DetailedFile.WriteLine(line); });
}

SimulationResult MarshSim::FailBeforeRun(const std::vector<std::string>& Errors,
                                         const std::vector<std::string>& Echo) {
  failed_ = true;
  errors_.insert(errors_.end(), Errors.begin(), Errors.end());
  std::vector<std::string> lines = MarshSimOutput::EchoLines(state_, Echo);
  const std::vector<std::string> errorLines = MarshSimOutput::InputErrorLines(Errors);
  lines.insert(lines.end(), errorLines.begin(), errorLines.end());
  WriteFailureFile(state_.BaseName + ".bdg", lines);
  return SimulationResult::Failed;
}
