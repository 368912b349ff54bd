/*
 * Passes each call on to the common text routines with the remaining arguments fixed, such as base
 * 10, and keeps no state of its own.
 */
#include "widgetpack/TextFormat.h"

#include "common/Text.h"

namespace WidgetPack {

std::string FormatNumber(double value, const FormatInfoType& format) { return Text::FormatValue(value, format, 10); }
std::string WholeNumberText(double value) { return Text::NumberFormat(value, 0, 0, 0, 0, 0, false, 0, 10); }
// Halves go outwards on both sides: 2.5 gives 3 and -2.5 gives -3.
double RoundHalfAway(double value) { return Text::RoundHalfAway(value, 0); }
std::string ReplaceAll(const std::string& text, const std::string& find, const std::string& replacement) {
  return Text::ReplaceText(text, find, replacement, 0);
}
std::string TrimText(const std::string& text) { return Text::Trim(text); }
bool IsNumber(const std::string& text) { return Text::IsNumericText(text); }

}  // namespace WidgetPack
