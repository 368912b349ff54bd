// Any unit text, however malformed, ends with a number and does not crash.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "common/Errors.h"
#include "units/UnitConversion.h"

// Splits the input at its first "|" into a source and a target unit text, with "m" as target when
// there is no bar, and asks one long-lived converter for factor and offset.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Errors::RecordingPrompt prompt;
  static std::unique_ptr<UnitConversion> units = [] {
    UnitsContext().EventLog.EventLogFile = "/dev/null";
    UnitsContext().Prompt = &prompt;
    TabulaContext().EventLog.EventLogFile = "/dev/null";
    TabulaContext().Prompt = &prompt;
    return std::make_unique<UnitConversion>();
  }();
  // The prompt is static, so what earlier inputs left in it goes first.
  prompt.Calls.clear();
  std::string text(reinterpret_cast<const char*>(data), size);
  size_t split = text.find('|');
  std::string from = text.substr(0, split);
  std::string to = split == std::string::npos ? std::string("m") : text.substr(split + 1);
  // volatile keeps the unused results from being optimized away.
  volatile double f = units->Conversion(from, to);
  volatile double o = units->OffsetFactor(from);
  (void)f;
  (void)o;
  return 0;
}
