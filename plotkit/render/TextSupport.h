#pragma once
// The common text routines the renderer needs, reached through this small
// header: the common Text header and the platform layer both publish the
// alignment enumerations and cannot meet in one source file.

#include <cstdint>
#include <string>

#include "common/FormatInfo.h"

namespace PlotText {
// The label text of a value under a parsed format (base 10).
std::string FormatValue(double value, const FormatInfoType& format);
// A value rounded to `decimals` decimals, halves to even (on its decimal digits).
double RoundHalfEven(double value, int32_t decimals);
}  // namespace PlotText
