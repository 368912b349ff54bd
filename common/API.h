#pragma once
// Small platform routines.

#include <cstdint>
#include <string>

namespace API {

// True when the shared library exports a function of that name. A library that is
// not yet loaded is loaded for the test and unloaded again; one that cannot be
// loaded (a Windows library name, for instance) gives False.
bool Exported(const std::string& LibraryFile, const std::string& FunctionName);

// The low 16 bits, 0 to 65535.
int32_t LoWord(int32_t Value);

}  // namespace API
