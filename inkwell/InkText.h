#pragma once
// The common text routines the entry box uses, behind a header of their own:
// the common text module and the drawing layer each publish a
// HorizontalAlignEnum, so no file includes both.

#include <cstdint>
#include <string>

#include "common/FormatInfo.h"

namespace InkText {

std::string FormatValue(double value, const FormatInfoType& format, int32_t base);
double ParseBase(const std::string& text, int32_t base);
bool IsNumericText(const std::string& text);
double LeadingNumber(const std::string& text);
std::string ReplaceText(const std::string& text, const std::string& find, const std::string& replacement);
double RoundHalfEven(double value, int32_t decimals);

}  // namespace InkText
