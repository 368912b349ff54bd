/*
 * Answers two small platform questions, whether a shared library exports a function and what the
 * low half of a number is, each inside an error trap that is given a fallback result of false or
 * 0.
 */
#include "common/API.h"

#include <dlfcn.h>

#include "common/Errors.h"

namespace API {

bool Exported(const std::string& LibraryFile, const std::string& FunctionName) {
  auto args = [&] { return std::vector<Errors::Arg>{Errors::Arg(LibraryFile), Errors::Arg(FunctionName)}; };
  return Errors::Trap(CurrentLibrary(), "API", "Exported", args, [&] {
    if (LibraryFile.empty() || FunctionName.empty()) return false;
    void* handle = dlopen(LibraryFile.c_str(), RTLD_LAZY | RTLD_NOLOAD);
    bool mustClose = false;
    if (!handle) {
      handle = dlopen(LibraryFile.c_str(), RTLD_LAZY | RTLD_LOCAL);
      mustClose = handle != nullptr;
    } else {
      // RTLD_NOLOAD still counts a reference; give it back below.
      mustClose = true;
    }
    if (!handle) return false;
    dlerror();
    bool found = dlsym(handle, FunctionName.c_str()) != nullptr;
    // Each successful dlopen is matched by one dlclose, so the library's reference count ends as
    // it began.
    if (mustClose) dlclose(handle);
    return found;
  }, false);
}

// The unsigned cast keeps negative input in range: -1 gives 65535.
int32_t LoWord(int32_t Value) {
  return Errors::Trap(CurrentLibrary(), "API", "LoWord",
                      [&] { return std::vector<Errors::Arg>{Errors::Arg(Value)}; },
                      [&] { return static_cast<int32_t>(static_cast<uint32_t>(Value) & 0xFFFFu); }, 0);
}

}  // namespace API
