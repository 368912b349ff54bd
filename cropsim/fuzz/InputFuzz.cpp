// Any bytes as a field model input file: the reader either reads it or refuses
// it with an error; it never crashes, loops or writes outside its tables.

#include <cstddef>
#include <cstdint>
#include <string>

#include "common/Errors.h"
#include "cropsim/Curves.h"
#include "cropsim/input/Reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Errors::RecordingPrompt prompt = [] {
    Errors::RecordingPrompt p;
    p.Otherwise = Errors::ErrorAnswer::Ignore;
    return p;
  }();
  static bool once = [] {
    Errors::SetDefaultPrompt(&prompt);
    ProgramContext().EventLog.EventLogFile = "/dev/null";
    return true;
  }();
  (void)once;
  prompt.Calls.clear();

  CropSimState state;
  CropSimCurves::SetDefaults(state);
  CropSimInput::InputLines lines;
  lines.LoadText(std::string(reinterpret_cast<const char*>(data), size));
  CropSimInput::InputReader reader(state, lines, [](double, double) {});
  try {
    bool first = true;
    while (reader.ReadPass(first) == CropSimInput::PassEnd::Go) first = false;
  } catch (const NumberedError&) {
  }
  return 0;
}
