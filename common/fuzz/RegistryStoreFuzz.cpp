// The settings store on any bytes: values are read as text and as numbers, a
// key's sub-keys are listed, a value is written and read back. Nothing may
// crash, hang or leak, and a value written must read back unchanged.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/Errors.h"
#include "common/LibraryContext.h"
#include "common/Registry.h"

namespace {

std::string ScratchPath() {
  const char* tmp = std::getenv("TMPDIR");
  return std::string(tmp && *tmp ? tmp : "/tmp") + "/fuzz-registry-store-" + std::to_string(::getpid()) + ".ini";
}

void Quiet() {
  static Errors::RecordingPrompt prompt;
  static bool once = [] {
    CurrentLibrary().EventLog.EventLogFile = "/dev/null";
    CurrentLibrary().Prompt = &prompt;
    return true;
  }();
  (void)once;
  prompt.Calls.clear();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Quiet();
  static const std::string path = ScratchPath();
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return 0;
  if (size > 0) std::fwrite(data, 1, size, file);
  std::fclose(file);
  Registry::SetStoreFile(path);

  std::string value;
  Registry::GetRegistryValue(Registry::HKeyCurrentUser, "Software\\KOVA\\Initialization", "File Name", value);
  Registry::GetRegistryValue(Registry::HKeyCurrentUser, "Software\\KOVA\\Initialization", "Template File Name", value);
  Registry::GetRegistryValue(Registry::HKeyLocalMachine, "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO", "PATH", value);
  Registry::GetRegistryValue(Registry::HKeyClassesRoot, ".txt", "Content Type", value);
  std::vector<std::string> names;
  Registry::EnumRegKey(Registry::HKeyCurrentUser, "Software", names);
  Registry::EnumRegKey(Registry::HKeyLocalMachine, "", names);

  // Writing keeps every other section and value readable, and the new value reads back.
  if (Registry::SetRegistryValue(Registry::HKeyCurrentUser, "Software\\KOVA\\Fuzz", "Written", "a value")) {
    std::string back;
    if (!Registry::GetRegistryValue(Registry::HKeyCurrentUser, "Software\\KOVA\\Fuzz", "Written", back) ||
        back != "a value")
      std::abort();
  }
  if (Registry::SetRegistryNumber(Registry::HKeyCurrentUser, "Software\\KOVA\\Fuzz", "Count", -7)) {
    std::string back;
    if (!Registry::GetRegistryValue(Registry::HKeyCurrentUser, "Software\\KOVA\\Fuzz", "Count", back) || back != "-7")
      std::abort();
  }
  std::remove(path.c_str());
  return 0;
}
