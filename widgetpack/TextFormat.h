#pragma once
// The common text routines the controls use, behind a header of their own: the
// common text module and the drawing layer each publish a HorizontalAlignEnum,
// so no file includes both.

#include <string>
#include <vector>

#include "common/FormatInfo.h"

namespace WidgetPack {

// A number or date by a parsed format record, in base 10.
std::string FormatNumber(double value, const FormatInfoType& format);
// A whole number's plain digits.
std::string WholeNumberText(double value);
// A value rounded to a whole number, halves away from zero.
double RoundHalfAway(double value);
// Every occurrence of `find` replaced, exactly compared.
std::string ReplaceAll(const std::string& text, const std::string& find, const std::string& replacement);
std::string TrimText(const std::string& text);
// True when the text is a number (blanks around allowed), "." the decimal point.
bool IsNumber(const std::string& text);

}  // namespace WidgetPack
