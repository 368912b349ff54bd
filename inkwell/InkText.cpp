/*
 * Passes each call straight to the common Text module, whose header is included here and not in
 * InkText.h, so the two never meet in a caller.
 */
#include "inkwell/InkText.h"

#include "common/Text.h"

namespace InkText {

std::string FormatValue(double value, const FormatInfoType& format, int32_t base) {
  return Text::FormatValue(value, format, base);
}
double ParseBase(const std::string& text, int32_t base) { return Text::ParseBase(text, base); }
bool IsNumericText(const std::string& text) { return Text::IsNumericText(text); }
double LeadingNumber(const std::string& text) { return Text::LeadingNumber(text); }
// The fourth argument is fixed at 0, so callers here cannot vary it.
std::string ReplaceText(const std::string& text, const std::string& find, const std::string& replacement) {
  return Text::ReplaceText(text, find, replacement, 0);
}
double RoundHalfEven(double value, int32_t decimals) { return Text::RoundHalfEven(value, decimals); }

}  // namespace InkText
