#pragma once
// Number reading, rounding, value formatting and text comparison rules of the
// text-table database.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "common/FormatInfo.h"
#include "common/VariantValue.h"

namespace TabulaFormat {

// A number text: blanks around, a sign, digits with "," group separators, "."
// and fraction, an exponent. Commas are ignored ("1,5" reads 15). False when
// the text is not such a number.
bool ReadNumber(std::string_view text, double& value);

// Exact powers of ten: every one up to 1e22 is a double without rounding.
inline constexpr double kExactPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                          1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// ReadNumber for the common number cell, "-123.45": a sign, digits, a "." and
// digits, fifteen digits at most; false for any other text (ReadNumber then
// decides). The digits make an exact whole number and the power of ten is
// exact, so one division rounds correctly, as the full reading would.
inline bool ReadPlainDecimal(std::string_view text, double& value) {
  size_t i = 0, n = text.size();
  bool negative = false;
  if (i < n && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  uint64_t mantissa = 0;
  int digits = 0, decimals = 0;
  bool point = false;
  for (; i < n; ++i) {
    unsigned digit = static_cast<unsigned char>(text[i]) - static_cast<unsigned>('0');
    if (digit < 10) {
      mantissa = mantissa * 10 + digit;
      ++digits;
      decimals += point;
    } else if (text[i] == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  if (digits == 0 || digits > 15) return false;
  double result = static_cast<double>(mantissa);
  if (decimals > 0) result /= kExactPowers[decimals];
  value = negative ? -result : result;
  return true;
}

// Rounds to `decimals` decimals judged on the decimal value, halves to the even digit.
double RoundHalfEven(double value, int decimals);

// RoundLong for a number that is not whole.
double RoundLongOfFraction(double value);

// Floor(RoundHalfEven(x, 5) + 0.5): the whole number a Long field holds.
// Inline: a whole number (the usual cell of a Long field) rounds to itself,
// found without a call (+ 0.0 makes -0 the +0 that the rule gives).
inline double RoundLong(double value) {
  if (value < 4503599627370496.0 && value > -4503599627370496.0 &&
      value == static_cast<double>(static_cast<int64_t>(value)))
    return value + 0.0;
  return RoundLongOfFraction(value);
}

// The value's text by the common value formatter with a parsed format, base 10.
std::string FormatVariantText(const VariantValue& value, const FormatInfoType& info);
// The shortest text that reads back as the same double, in the form
// "-digits.digits" with up to 15 decimals, written to `buffer` (64 bytes);
// returns its length, 0 when the number needs another form. FormatVariantText
// gives this text for a Double with no format.
size_t ShortNumberChars(double value, char* buffer);

// The text of ShortNumberChars, made before it is placed: its length is known
// first, so that a cell can be filled around it, and the digits of the common
// number (below 11000, up to 8 decimals) go to their place as whole words,
// never stored in pieces and read back at once.
class ShortNumber {
 public:
  // The most bytes WriteAt writes, the text and what follows it.
  static constexpr size_t kSpan = 48;

  explicit ShortNumber(double value);
  // 0 when the number needs another form.
  size_t Length() const { return length_; }
  // Writes the text at `at`; the bytes after it, up to kSpan from `at`, may
  // be overwritten too.
  void WriteAt(char* at) const {
    if (inText_) {
      std::memcpy(at, text_, length_);
      return;
    }
    if (negative_) *at++ = '-';
    std::memcpy(at, &whole_, 8);
    if (decimalsLength_ > 0) {
      at[wholeLength_] = '.';
      std::memcpy(at + wholeLength_ + 1, &decimals_, 8);
    }
  }

 private:
  size_t length_ = 0;
  bool negative_ = false;
  // The common number: its digits, the first in the lowest byte of each word.
  uint8_t wholeLength_ = 0;
  uint8_t decimalsLength_ = 0;
  uint64_t whole_ = 0;
  uint64_t decimals_ = 0;
  // Any other number: the text itself.
  bool inText_ = false;
  char text_[40];
};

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
