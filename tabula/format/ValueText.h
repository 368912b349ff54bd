#pragma once
// Number reading, rounding, value formatting and text comparison rules of the
// text-table database.

#include <cstddef>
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
// The shortest text that reads back as the same double, in the form
// "-digits.digits" with up to 15 decimals, written to `buffer` (64 bytes);
// returns its length, 0 when the number needs another form. FormatVariantText
// gives this text for a Double with no format.
size_t ShortNumberChars(double value, char* buffer);

// The texts of one column's values as FormatVariantText gives them, without
// building a string for a number, and keeping the text of the last date (a
// column of dates repeats the same day row after row). A text returned is valid
// until the next call.
class CellFormatter {
 public:
  explicit CellFormatter(const FormatInfoType& info);
  std::string_view Text(const VariantValue& value);

 private:
  const FormatInfoType* info_;
  char number_[64];
  std::string text_;
  bool haveDate_ = false;
  double day_ = 0;
  std::string dateText_;
};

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
