#include "marshsim/MarshSim.h"

#include <algorithm>
#include <cstdio>
#include <sys/stat.h>

#include "common/DateTime.h"
#include "common/Errors.h"
#include "common/FileUtilities.h"
#include "marshsim/input/Reader.h"
#include "marshsim/process/Processes.h"
#include "marshsim/report/Report.h"

namespace {

bool IsRegularFile(const std::string& Path) {
  struct stat info {};
  return !Path.empty() && ::stat(Path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The input path without its extension: the outputs are this and their own
// extension, beside the input file.
std::string OutputBase(const std::string& Path) {
  std::size_t slash = Path.find_last_of('/');
  std::string name = slash == std::string::npos ? Path : Path.substr(slash + 1);
  std::size_t dot = name.find_last_of('.');
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  if (slash == std::string::npos) return name;
  return Path.substr(0, slash) + "/" + name;
}

std::string InputFolder(const std::string& Path) {
  std::size_t slash = Path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : Path.substr(0, slash);
}

void DeleteQuietly(const std::string& Path) {
  if (IsRegularFile(Path)) std::remove(Path.c_str());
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

void MarshSim::CloseFiles() {
  MarshSimState& s = state_;
  for (OutputFile* file : {&s.AnnualFile, &s.MonthlyFile, &s.DailyFile, &s.DetailedFile, &s.DurationFile,
                               &s.InundationFile, &s.GraphFile, &s.PondFile}) {
    if (!file->IsOpen()) continue;
    if (!Errors::Step([&] { file->Close(); })) failed_ = true;
  }
  for (WatershedSource& source : s.Watersheds) source.Reader.Close();
  for (IrrigatedSource& source : s.Irrigated) source.Reader.Close();
  for (InputPondSource& source : s.InputPonds) source.Reader.Close();
}

SimulationResult MarshSim::Simulate(const std::string& FileName) {
  errors_.clear();
  failed_ = false;
  if (FileName.empty() || !FileUtilities::FileExists(FileName)) {
    errors_.push_back(FileName.empty() ? "No input file given." : "The input file " + FileName + " does not exist.");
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

  InputFile input;
  Step([&] { input.Open(FileName); });
  Step([&] { s.DetailedFile.Create(base + ".bdg"); });
  if (!input.IsOpen()) {
    Fail("The input file " + FileName + " cannot be read.");
    return SimulationResult::Failed;
  }

  bool read = false;
  Errors::Trap(Context(), "MarshSim", "ReadInput", {}, [&] {
    MarshSimInput::ReadInput(
        s, input, InputFolder(FileName),
        [&](const std::string& line) {
          if (s.DetailedFile.IsOpen()) s.DetailedFile.WriteLine(line);
        },
        [&](double start, double end) { RaiseSetSimulationRange(start, end); });
    read = true;
  });
  input.Close();
  if (!read) {
    Fail("The input file " + FileName + " could not be read to its end.");
    return SimulationResult::Failed;
  }

  Step([&] { s.PondFile.Create(base + ".ppin"); });
  struct Optional {
    OutputFile* File;
    bool On;
    const char* Extension;
  };
  const Optional optional[] = {
      {&s.AnnualFile, s.PrintAnnual, ".anl"},     {&s.MonthlyFile, s.PrintMonthly, ".mon"},
      {&s.DailyFile, s.PrintDaily, ".dly"},       {&s.DurationFile, s.PrintDepthDuration, ".dur"},
      {&s.InundationFile, s.PrintInundation, ".ind"}, {&s.GraphFile, s.PrintGraph, ".grf"},
  };
  for (const Optional& output : optional) {
    if (output.On)
      Step([&] { output.File->Create(base + output.Extension); });
    else
      DeleteQuietly(base + output.Extension);
  }
  if (s.PrintDetailed && s.Echo && s.DetailedFile.IsOpen()) Step([&] { s.DetailedFile.WriteLine("\f"); });

  CrestGeometry(s);
  std::vector<std::string> inputErrors;
  bool headed = false;
  Errors::Trap(Context(), "MarshSim", "Headers", {}, [&] {
    inputErrors = Headers(s);
    headed = true;
  });
  if (!inputErrors.empty()) {
    errors_.insert(errors_.end(), inputErrors.begin(), inputErrors.end());
    failed_ = true;
    return SimulationResult::Failed;
  }
  if (!headed) failed_ = true;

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
  bool ended = false;  // the end date is reached or a watershed file ran out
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
        std::string missing;
        if (!ReadWatershedDay(s, missing)) {
          // The run ends before the day; the closing rows cover the days simulated.
          Fail(missing);
          ended = true;
          break;
        }
        std::vector<std::string> warnings;
        ReadOtherSourcesDay(s, warnings);
        for (const std::string& warning : warnings) {
          s.Warnings.push_back(warning);
          if (s.DetailedFile.IsOpen()) Step([&] { s.DetailedFile.WriteLine(warning); });
        }
        SimulateDay(s);
        AddDaySums(s);
        if (UpdateStatistics(s)) Step([&] { WritePeriodRow(s); });
        Step([&] { WriteDayRows(s); });
        if (s.CurrentDate >= s.EndDate) {
          ended = true;
          break;
        }
      }
      if (s.MonthDays > 0) Step([&] { WriteMonthlyRow(s); });
      startDay = 1;
      if (ended) break;
    }
    // The year's end, also after a cancel; a year without a simulated day has none.
    if (s.YearDays > 0) {
      if (CloseYearPeriod(s)) Step([&] { WritePeriodRow(s); });
      Step([&] { WriteDurationRow(s); });
      Step([&] { WriteAnnualRow(s); });
      CountWetYear(s);
    }
    startMonth = 1;
    if (ended || cancelledByHost) break;
  }

  if (s.PrintInundation) Step([&] { WriteWetlandSummary(s); });
  Step([&] { WriteAverages(s, s.CalendarDaySums); });
  CloseFiles();
  // The detailed budget file stays when it holds why the run failed or a warning.
  if (!s.PrintDetailed && !s.Echo && !failed_ && s.Warnings.empty()) DeleteQuietly(base + ".bdg");
  if (failed_) return SimulationResult::Failed;
  return cancelledByHost ? SimulationResult::Cancelled : SimulationResult::Completed;
}
