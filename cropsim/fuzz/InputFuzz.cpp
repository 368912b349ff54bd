// Any bytes as a field model input file: the reader either reads it or refuses
// it with an error; it never crashes, loops or writes outside its tables. An
// input that the reader takes is then run for a month, as a host would run it.

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "common/Errors.h"
#include "cropsim/CropSim.h"
#include "cropsim/Curves.h"
#include "cropsim/input/Reader.h"

namespace {

// Stops the run at its second month.
struct OneMonth : CropSimListener {
  int months = 0;
  void SimulatingDate(int32_t, int32_t, bool& Cancel) override {
    if (++months > 1) Cancel = true;
  }
};

// The input file of the short run, in a folder of this process made once.
const std::string& RunInput() {
  static const std::string path = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "fuzz-cropsim-XXXXXX").string();
    return std::string(::mkdtemp(pattern.data()) ? pattern : std::string("/nonexistent")) + "/field.kvf";
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Errors are answered quietly and the event logs go nowhere.
  static Errors::RecordingPrompt prompt = [] {
    Errors::RecordingPrompt p;
    p.Otherwise = Errors::ErrorAnswer::Ignore;
    return p;
  }();
  static bool once = [] {
    Errors::SetDefaultPrompt(&prompt);
    ProgramContext().EventLog.EventLogFile = "/dev/null";
    CropSim::Context().EventLog.EventLogFile = "/dev/null";
    return true;
  }();
  (void)once;
  prompt.Calls.clear();

  const std::string bytes(reinterpret_cast<const char*>(data), size);
  CropSimState state;
  CropSimCurves::SetDefaults(state);
  CropSimInput::InputLines lines;
  lines.LoadText(bytes);
  CropSimInput::InputReader reader(state, lines, [](double, double) {});
  bool runnable = false;
  try {
    bool first = true;
    while (reader.ReadPass(first) == CropSimInput::PassEnd::Go) {
      first = false;
      runnable = true;
    }
  } catch (const NumberedError&) {
  }
  if (!runnable) return 0;

  // The short run: the input as a file, every output written beside it.
  if (FILE* f = std::fopen(RunInput().c_str(), "wb")) {
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  CropSim model;
  OneMonth listener;
  model.AddListener(&listener);
  (void)model.Simulate(RunInput());
  return 0;
}
