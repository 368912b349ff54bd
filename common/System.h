#pragma once
// System information routines.

#include <cstdint>

namespace System {

// True only while the code runs inside its development environment, where some
// window calls are unsafe. Built deliverables, and every build on Linux, give False.
bool InDevelopmentEnvironment();

// (SubLanguage AND 0xFFFFFF) * 1024 OR SortId * 65536 OR PrimaryLanguage.
// MakeLocaleId(9, 1, 0) is 1033, English (United States). Throws Overflow (6)
// when a product leaves the 32-bit range.
int32_t MakeLocaleId(int32_t PrimaryLanguage, int32_t SubLanguage, int32_t SortId);

}  // namespace System
