// Fuzz target: the pond model input reader, its input checks and, for an input
// that passes them, a few days of the water budget with the sources as read.

#include <cstddef>
#include <cstdint>
#include <string>

#include "common/InputFile.h"
#include "marshsim/MarshSim.h"
#include "marshsim/input/Reader.h"
#include "marshsim/process/Processes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, std::size_t Size) {
  LibraryScope scope(MarshSim::Context());
  MarshSimState state;
  InputFile input = InputFile::FromBytes(std::string(reinterpret_cast<const char*>(Data), Size));
  std::size_t echoed = 0;
  MarshSimInput::ReadInput(
      state, input, "/nonexistent", [&](const std::string& line) { echoed += line.size(); },
      [](double, double) {});
  std::vector<std::string> errors = MarshSimInput::InputChecks(state);
  // A run never starts with input errors; a source file that is missing here is
  // no fault of the reader.
  for (const std::string& error : errors)
    if (error.find("FILE NOT FOUND") == std::string::npos) return 0;
  MarshSimProcess::CrestGeometry(state);
  MarshSimProcess::InitialState(state);
  // The budget of a few days in spring and around the year's end.
  const int32_t days[][2] = {{1, 1}, {29, 2}, {15, 6}, {31, 12}};
  for (const auto& day : days) {
    state.Year = 2000;
    state.Month = day[1];
    state.Day = day[0];
    MarshSimProcess::SimulateDay(state);
    (void)MarshSimProcess::UpdateStatistics(state);
    if (state.WaterVolume < 0) __builtin_trap();
  }
  return 0;
}
