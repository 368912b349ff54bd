// A program that installs the crash handler for the deliverable "KovaCrash",
// whose event log goes into the folder given, and then ends as it is told:
//   commongui_crash_helper <segv|intdiv|abort|stack|none> <log folder>
// No core file is written.

#include <sys/prctl.h>
#include <sys/resource.h>

#include <cstdlib>
#include <cstring>

#include "common/LibraryContext.h"
#include "platform/ExceptionFilter.h"

namespace {

int* volatile nowhere = nullptr;
volatile int zero = 0;
volatile int depthLimit = -1;

int Recurse(int depth) {
  volatile char pad[1024];
  pad[0] = static_cast<char>(depth);
  if (depth == depthLimit) return 0;
  return Recurse(depth + 1) + pad[0];
}

// The faults are made on purpose. In the sanitizer build the undefined-behaviour
// checks would report them and end the program before the signal reaches the
// crash handler under test, so they are not checked here.
__attribute__((no_sanitize("undefined"))) int Fault(const char* kind) {
  if (std::strcmp(kind, "segv") == 0) *nowhere = 1;
  if (std::strcmp(kind, "intdiv") == 0) return 100 / zero;
  if (std::strcmp(kind, "abort") == 0) std::abort();
  if (std::strcmp(kind, "stack") == 0) return Recurse(0);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  struct rlimit noCore {0, 0};
  setrlimit(RLIMIT_CORE, &noCore);
  prctl(PR_SET_DUMPABLE, 0);
  LibraryContext& program = ProgramContext();
  program.FileName = "KovaCrash";
  program.Folder = argv[2];
  Errors::InstallExceptionHandler(program);
  if (int result = Fault(argv[1])) return result;
  Errors::UninstallExceptionHandler(program);
  return 0;
}
