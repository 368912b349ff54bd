#pragma once
// Number reading, rounding, value formatting and text comparison rules of the
// text-table database.

#include <cstdint>
#include <string>
#include <string_view>

#include "common/FormatInfo.h"
#include "common/VariantValue.h"

namespace TabulaFormat {

// A number text: blanks around, a sign, digits with "," group separators, "."
// and fraction, an exponent. Commas are ignored ("1,5" reads 15). False when
// the text is not such a number.
bool ReadNumber(std::string_view text, double& value);

// Rounds to `decimals` decimals judged on the decimal value, halves to the even digit.
double RoundHalfEven(double value, int decimals);

// Floor(RoundHalfEven(x, 5) + 0.5): the whole number a Long field holds.
double RoundLong(double value);

// The value's text by the common value formatter with a parsed format, base 10.
std::string FormatVariantText(const VariantValue& value, const FormatInfoType& info);
// A number's text by the common number formatter with a parsed format, base 10.
std::string FormatNumberText(double value, const FormatInfoType& info);

// Compares two texts without regard to letter case: -1, 0 or 1.
int CompareTextNoCase(std::string_view a, std::string_view b);

// The wildcard match of the whole text against the whole pattern: "?" one
// character, "*" any run, "#" one digit, "[...]" and "[!...]" lists with ranges.
bool MatchesPattern(std::string_view text, std::string_view pattern, bool ignoreCase);

// The value as a Double when it is a number, Boolean, date, Empty or a numeric
// text; false otherwise (Null, other texts).
bool NumericValue(const VariantValue& value, double& number);

}  // namespace TabulaFormat
