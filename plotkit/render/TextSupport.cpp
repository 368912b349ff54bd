/*
 * Hands both calls on to the common text routines, fixing the number base at 10.
 */
#include "plotkit/render/TextSupport.h"

#include "common/Text.h"

namespace PlotText {
std::string FormatValue(double value, const FormatInfoType& format) { return Text::FormatValue(value, format, 10); }
double RoundHalfEven(double value, int32_t decimals) { return Text::RoundHalfEven(value, decimals); }
}  // namespace PlotText
