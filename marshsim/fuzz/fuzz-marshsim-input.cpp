// Fuzz target: the pond model input reader, its input checks, and the source
// files that the run reads day by day. The bytes before the first NUL are the
// ".pnd" input; the bytes after it are the source file that the names
// "field.fpin", "irrigated.fpin" and "upper.ppin" hold beside it. An input that
// passes its checks runs its first weeks with the sources as read: a source
// that passed the checks never fails a day's read. An input whose only fault is
// a missing source runs a few days of the budget without sources.

#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "common/DateTime.h"
#include "common/Errors.h"
#include "common/InputFile.h"
#include "marshsim/MarshSim.h"
#include "marshsim/input/Reader.h"
#include "marshsim/process/Processes.h"
#include "marshsim/report/Report.h"

namespace {

const char* const kSources[] = {"field.fpin", "irrigated.fpin", "upper.ppin"};

// A folder of this process for the source files, made once.
const std::string& Folder() {
  static const std::string folder = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "fuzz-marshsim-XXXXXX").string();
    return std::string(::mkdtemp(pattern.data()) ? pattern : std::string("/nonexistent"));
  }();
  return folder;
}

void WriteSources(const std::string& Bytes, bool Present) {
  for (const char* name : kSources) {
    const std::string path = Folder() + "/" + name;
    if (!Present) {
      std::remove(path.c_str());
      continue;
    }
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
      std::fwrite(Bytes.data(), 1, Bytes.size(), f);
      std::fclose(f);
    }
  }
}

// The budget of a few fixed days in spring and around the year's end.
void FixedDays(MarshSimState& state) {
  const int32_t days[][2] = {{1, 1}, {29, 2}, {15, 6}, {31, 12}};
  for (const auto& day : days) {
    state.Year = 2000;
    state.Month = day[1];
    state.Day = day[0];
    MarshSimProcess::SimulateDay(state);
    (void)MarshSimProcess::UpdateStatistics(state);
    if (state.WaterVolume < 0) __builtin_trap();
  }
}

// The run's first weeks, day by day as the run walks them, sources included.
void FirstWeeks(MarshSimState& state) {
  if (!MarshSimProcess::AlignInflows(state)) __builtin_trap();  // the source checks saw the run's start
  for (double date = state.RunStart; date <= state.EndDate && date < state.RunStart + 45; ++date) {
    const DateTime::DateParts p = DateTime::SplitDate(date);
    state.Year = p.Year;
    state.Month = p.Month;
    state.Day = p.Day;
    state.CurrentDate = date;
    state.DateText = MarshSimOutput::DateText(date);
    state.DayNumber = DateTime::DayOfYear(p.Day, p.Month, p.Year);
    std::string missing;
    std::vector<std::string> warnings;
    try {
      if (!MarshSimProcess::ReadWatershedDay(state, missing)) break;
      MarshSimProcess::ReadOtherSourcesDay(state, warnings);
    } catch (const NumberedError&) {
      __builtin_trap();  // a row that the source checks let through
    }
    MarshSimProcess::SimulateDay(state);
    (void)MarshSimProcess::UpdateStatistics(state);
    if (state.WaterVolume < 0) __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, std::size_t Size) {
  // Errors are answered quietly and the event log goes nowhere.
  static Errors::RecordingPrompt prompt;
  static const bool once = [] {
    MarshSim::Context().Prompt = &prompt;
    MarshSim::Context().EventLog.EventLogFile = "/dev/null";
    return true;
  }();
  (void)once;
  prompt.Calls.clear();
  LibraryScope scope(MarshSim::Context());

  const std::string bytes(reinterpret_cast<const char*>(Data), Size);
  const std::size_t nul = bytes.find('\0');
  WriteSources(nul == std::string::npos ? std::string() : bytes.substr(nul + 1), nul != std::string::npos);

  MarshSimState state;
  InputFile input = InputFile::FromBytes(bytes.substr(0, nul));
  std::size_t echoed = 0;
  MarshSimInput::ReadInput(
      state, input, Folder(), [&](const std::string& line) { echoed += line.size(); }, [](double, double) {});
  state.SourceErrors = MarshSimProcess::CheckSources(state);
  const std::vector<std::string> errors = MarshSimInput::InputChecks(state);
  bool onlyMissingSources = true;
  for (const std::string& error : errors)
    if (error.find("FILE NOT FOUND") == std::string::npos) onlyMissingSources = false;
  if (!onlyMissingSources) return 0;
  MarshSimProcess::CrestGeometry(state);
  MarshSimProcess::InitialState(state);
  if (errors.empty())
    FirstWeeks(state);
  else
    FixedDays(state);
  return 0;
}
