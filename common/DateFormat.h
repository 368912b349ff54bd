#pragma once
// The date and time formatters of the editors and the model input writers. Texts
// are made with English names whatever the user's locale; a result is at most 24
// characters.

#include <string>

#include "common/VariantValue.h"

namespace Text {

// A value as a date text with DateFormat, or "MMM dd, yyyy" when it is empty.
// Empty and Null give an empty text. Numbers, dates, Booleans (True is -1) and
// decimals are day numbers; a numeric text is the number it reads as without its
// commas; a text that reads as a date (DateTime::ReadDateText) is that date; any
// other text is day 0 (December 30, 1899). Error 5 for a day number outside the
// date range or a result longer than 24 characters.
std::string FormatDateValue(const VariantValue& Value, const std::string& DateFormat);

// Value with DateFormat, or "MMM dd, yyyy" when it is empty. Error 5 as above.
std::string FormatDate(double Value, const std::string& DateFormat);

// Value with the time picture TimeFormat, or "HH:mm" when it is empty. Error 5
// as above.
std::string FormatTime(double Value, const std::string& TimeFormat);

}  // namespace Text
