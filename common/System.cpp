#include "common/System.h"

#include <cstdint>

#include "common/Errors.h"

namespace System {

bool InDevelopmentEnvironment() {
  // Linux builds never run inside the old development environment.
  return false;
}

int32_t MakeLocaleId(int32_t PrimaryLanguage, int32_t SubLanguage, int32_t SortId) {
  // No trap: a one-line routine whose errors reach its caller.
  const int64_t sub = static_cast<int64_t>(SubLanguage & 0xFFFFFF) * 1024;
  const int64_t sort = static_cast<int64_t>(SortId) * 65536;
  if (sub > INT32_MAX || sort > INT32_MAX || sort < INT32_MIN)
    throw Errors::RuntimeError(Errors::Overflow, "System");
  return static_cast<int32_t>(sub) | static_cast<int32_t>(sort) | PrimaryLanguage;
}

}  // namespace System
