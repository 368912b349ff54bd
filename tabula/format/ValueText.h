#pragma once
// Number reading, rounding, value formatting and text comparison rules of the
// text-table database.

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// The text of ShortNumberChars for the common number, a whole number of
// 10^-8 below 2^26 in magnitude ("123.45", "-0.5", "49999"), made in
// registers: inlined into the cell writer's loop, it never goes through
// memory. Its length is known before it is placed, so that a cell can be
// filled around it, and its digits go to their place as two whole words.
class EightDecimalText {
 public:
  // The most bytes WriteAt writes, the text and what follows it.
  static constexpr size_t kSpan = 20;

  // True, with the text made, when the value is a common number (-0 gives
  // "0"); false for any other, the text then unmade.
  [[gnu::always_inline]] bool Make(double value) {
    const double magnitude = std::fabs(value);
    uint64_t units;
    if (!(magnitude < 0x1p26) || !EightDecimalUnits(magnitude, units)) return false;
    Set(value < 0, units);  // never for -0, which is not below 0
    return true;
  }
  // The text of `units` x 10^-8 (below 2^26), negative when asked.
  [[gnu::always_inline]] void Set(bool negative, uint64_t units);

  size_t Length() const { return length_; }
  // Writes the text at `at`; the bytes after it, up to kSpan from `at`, may
  // be overwritten too.
  [[gnu::always_inline]] void WriteAt(char* at) const {
    *at = '-';
    at += negative_;
    std::memcpy(at, &whole_, 8);
    // Written also without decimals: the point and the digits then lie past
    // the text, in the room kSpan grants.
    at[wholeLength_] = '.';
    std::memcpy(at + wholeLength_ + 1, &decimals_, 8);
  }

 private:
  // The magnitude (not negative, below 2^26) in units of 10^-8: true, with
  // `units`, when a whole number r of them reads back as the magnitude (r /
  // 10^8 rounds to it); false when none does, and for magnitudes too small
  // to tell here (below 2^-19, 0 excepted), which go the way of a division.
  // Exact, with no rounding of its own.
  [[gnu::always_inline]] static bool EightDecimalUnits(double magnitude, uint64_t& units);

  // The digits of the whole part (no zeros in front, "0" for none) and of
  // the eight decimals, the first digit in the lowest byte of each word.
  uint64_t whole_;
  uint64_t decimals_;
  size_t length_;
  uint8_t wholeLength_;
  bool negative_;
};

static_assert(std::endian::native == std::endian::little, "EightDecimalText counts zeros in memory order");

inline bool EightDecimalText::EightDecimalUnits(double magnitude, uint64_t& units) {
  // The magnitude is M x 2^-s, M its 53-bit whole significand; r / 10^8,
  // rounded, is the magnitude when the exact quotient lies within half the
  // gap to the neighbouring doubles, 2^-s / 2. Times 10^8 x 2^s =
  // 390625 x 2^(s' + 8), with s' = s - 8:
  //   |r x 2^s' - M x 390625| < 10^8 / 2 / 2^8 = 195312.5,
  // whole numbers on the left, so "at most 195312": there is never a tie to
  // break. With P = M x 390625 + 195312, r is P / 2^s' when the rest of that
  // division is at most 2 x 195312 (the rest less 195312 is how far r x 2^s'
  // lies above M x 390625). Below 2^26, s' is at least 19, so that no two
  // whole numbers r can both be near enough (2 x 195312 < 2^19); from 2^-19
  // up it is at most 63, so that the rest is the lower word of P.
  // A power of two 2^k, whose lower neighbour is nearer (2^-s / 4 the bound
  // below it), needs no bound of its own here: from 2^-8 up it is a whole
  // number of 10^-8, and below, 2^k x 10^8 = 390625 / 2^(-k-8) lies at least
  // 2^(k+8) from every whole number, far beyond either bound (about 2^(k-26)).
  constexpr uint64_t kNear = 195312;
  const uint64_t bits = std::bit_cast<uint64_t>(magnitude);
  if (bits == 0) {
    units = 0;
    return true;
  }
  if (magnitude < 0x1p-19) return false;
  const uint64_t fraction = bits & ((uint64_t{1} << 52) - 1);
  const unsigned shift = 1075 - 8 - static_cast<unsigned>(bits >> 52);  // s', from 19 to 63
  const unsigned __int128 product = static_cast<unsigned __int128>(fraction | uint64_t{1} << 52) * 390625 + kNear;
  const auto low = static_cast<uint64_t>(product), high = static_cast<uint64_t>(product >> 64);
  const uint64_t rest = low & ((uint64_t{1} << shift) - 1);
  units = low >> shift | high << (64 - shift);
  return rest <= 2 * kNear;
}

#if defined(__SSE2__)
// A vector constant kept as it is for a multiplication: a product by a known
// constant is otherwise turned into shifts and adds, five steps where one
// multiplication does, on the path every number cell waits for.
[[gnu::always_inline]] inline __m128i KeptConstant(__m128i constant) {
  asm("" : "+x"(constant));
  return constant;
}
#endif

inline void EightDecimalText::Set(bool negative, uint64_t units) {
  // The whole part and the eight decimals, eight digits each, zeros in front:
  // four numbers of four digits, each split into two of two digits, each of
  // those into two digits. A division by a constant is a product and a
  // shift, exact over the range it meets (x * 0xD1B71759 >> 45 is x / 10000
  // below 10^8; x * 5243 >> 19 and x * 10486 >> 20 are x / 100 below 10000;
  // x * 6554 >> 16 and x * 103 >> 10 are x / 10 below 100), and no lane's
  // product reaches into the next. The zeros in front of the whole part and
  // behind the decimals are counted in the words, not digit by digit; a whole
  // part of 0 keeps its last zero.
  const auto wholePart = static_cast<uint32_t>(units / 100000000);
  const auto decimals = static_cast<uint32_t>(units % 100000000);
  unsigned zeros;  // bit i for a "0" at byte i: the whole part's eight digits, then the decimals
#if defined(__SSE2__)
  const __m128i numbers =
      _mm_unpacklo_epi64(_mm_cvtsi32_si128(static_cast<int>(wholePart)), _mm_cvtsi32_si128(static_cast<int>(decimals)));
  const __m128i high = _mm_srli_epi64(_mm_mul_epu32(numbers, _mm_set1_epi64x(0xD1B71759)), 45);  // / 10000
  const __m128i fours =
      _mm_or_si128(high, _mm_slli_epi64(_mm_sub_epi32(numbers, _mm_mul_epu32(high, _mm_set1_epi64x(10000))), 32));
  const __m128i hundreds = _mm_srli_epi16(_mm_mulhi_epu16(fours, _mm_set1_epi16(5243)), 3);  // / 100 in 16-bit lanes
  const __m128i rests = _mm_sub_epi16(fours, _mm_mullo_epi16(hundreds, KeptConstant(_mm_set1_epi16(100))));
  const __m128i pairs = _mm_or_si128(hundreds, _mm_slli_epi32(rests, 16));
  // Tens in the low byte of each pair, ones in the high: (p << 8) + t x (1 - 2560) for t = p / 10.
  const __m128i tens = _mm_mulhi_epu16(pairs, _mm_set1_epi16(6554));
  const __m128i digits =
      _mm_add_epi8(_mm_add_epi16(_mm_slli_epi16(pairs, 8), _mm_mullo_epi16(tens, KeptConstant(_mm_set1_epi16(-2559)))),
                   _mm_set1_epi8('0'));
  zeros = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(digits, _mm_set1_epi8('0'))));
  const auto wholeWord = static_cast<uint64_t>(_mm_cvtsi128_si64(digits));
  decimals_ = static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(digits, digits)));
#else
  auto eightDigits = [](uint32_t n) {
    const uint64_t fours = n / 10000 | uint64_t{n % 10000} << 32;
    const uint64_t hundreds = (fours * 10486 >> 20) & 0x0000007F0000007F;
    const uint64_t pairs = (fours - hundreds * 100) << 16 | hundreds;
    const uint64_t tens = (pairs * 103 >> 10) & 0x000F000F000F000F;
    return ((pairs - tens * 10) << 8 | tens) + 0x3030303030303030;
  };
  auto zeroBytes = [](uint64_t word) {
    unsigned found = 0;
    for (unsigned b = 0; b < 8; ++b) found |= ((word >> (8 * b) & 0xFF) == '0' ? 1u : 0u) << b;
    return found;
  };
  const uint64_t wholeWord = eightDigits(wholePart);
  decimals_ = eightDigits(decimals);
  zeros = zeroBytes(wholeWord) | zeroBytes(decimals_) << 8;
#endif
  const auto leading = static_cast<unsigned>(std::countr_zero(~zeros | 0x80));
  const auto decimalsLength = static_cast<unsigned>(std::bit_width((~zeros & 0xFF00) | 0x80)) - 8;
  negative_ = negative;
  whole_ = wholeWord >> (8 * leading);  // the first digit kept in the lowest byte
  wholeLength_ = static_cast<uint8_t>(8 - leading);
  length_ = negative + wholeLength_ + decimalsLength + (decimalsLength != 0);  // the point with decimals
}

// The text of ShortNumberChars, made before it is placed: the common number as
// EightDecimalText makes it, any other out of line.
class ShortNumber {
 public:
  // The most bytes WriteAt writes, the text and what follows it.
  static constexpr size_t kSpan = 48;

  explicit ShortNumber(double value) {
    if (common_.Make(value)) {
      length_ = common_.Length();
      return;
    }
    SetOther(value);
  }
  // 0 when the number needs another form.
  size_t Length() const { return length_; }
  // Writes the text at `at`; the bytes after it, up to kSpan from `at`, may
  // be overwritten too.
  void WriteAt(char* at) const {
    if (inText_) std::memcpy(at, text_, length_);
    else common_.WriteAt(at);
  }

 private:
  static_assert(EightDecimalText::kSpan <= kSpan);
  // The fewest decimals by divisions, or the text of the common formatter.
  void SetOther(double value);

  EightDecimalText common_;
  size_t length_ = 0;
  // Any number but the common one: the text itself.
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

// True when FormatVariantText writes every Date value of this format, a whole
// day in the date range, as the picture "MMM dd, yyyy" gives it (no format, or
// that picture).
bool DatesAsMonthDayYear(const FormatInfoType& info);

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
