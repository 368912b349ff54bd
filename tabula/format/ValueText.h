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

// The digits of the numbers below 1000 and of the thousandths, for the
// number of at most three decimals that tables of measurements hold
// ("123.45"): the digits in the lower bytes, the first in the lowest, and
// their count in the highest byte (none for ThreeDigits, always three).
struct ThousandthsDigits {
  uint32_t Whole[1000];        // no zeros in front, "0" for 0
  uint32_t ThreeDigits[1000];  // zeros in front: "007"
  // The thousandths after a "." with the zeros behind dropped (".05" for
  // 50, ".5" for 500, only the point, past the text, for 0) in the lower 32
  // bits, and their count, the point's too (none for 0), above them: read
  // in one step, ready to be stored.
  uint64_t PointAndThousandths[1000];
};

inline constexpr ThousandthsDigits kThousandthsDigits = [] {
  ThousandthsDigits digits{};
  for (uint32_t n = 0; n < 1000; ++n) {
    const uint32_t three = ('0' + n / 100) | ('0' + n / 10 % 10) << 8 | ('0' + n % 10) << 16;
    const uint32_t count = n >= 100 ? 3 : n >= 10 ? 2 : 1;
    const uint32_t decimals = n == 0 ? 0 : n % 100 == 0 ? 1 : n % 10 == 0 ? 2 : 3;
    digits.ThreeDigits[n] = three;
    digits.Whole[n] = three >> (8 * (3 - count)) | count << 24;
    digits.PointAndThousandths[n] = ((three & ((1u << (8 * decimals)) - 1)) << 8 | '.') |
                                    uint64_t{decimals + (decimals != 0)} << 32;
  }
  return digits;
}();

// The text of each whole number below 1000 (no zeros in front, "0" for 0)
// with its sign, none in the first half, "-" in the second: the text in the
// lower 32 bits, the first character in the lowest byte, and its length above.
struct SignedWholeDigits {
  uint64_t Text[2][1000];
};

inline constexpr SignedWholeDigits kSignedWholeDigits = [] {
  SignedWholeDigits digits{};
  for (uint64_t negative = 0; negative < 2; ++negative) {
    for (uint32_t n = 0; n < 1000; ++n) {
      const uint64_t text = kThousandthsDigits.Whole[n];
      const uint64_t length = (text >> 24) + negative;
      digits.Text[negative][n] = ((text & 0xFFFFFF) << (8 * negative) | (negative ? '-' : 0)) | length << 32;
    }
  }
  return digits;
}();

// The nearest whole number of thousandths of `magnitude` (not below 0), in
// the low bits of 2^52 added to it: a number of at most three decimals lies
// within 10^-6 of it, and only such a number reads back from it (the
// division is what reading does; it is waited for by nothing but the test).
// True, with `thousandths`, for such a number below 10^6; false for any
// other, NaN too.
[[gnu::always_inline]] inline bool CommonThousandths(double magnitude, uint32_t& thousandths) {
  if (!(magnitude < 1e6)) return false;
  const double shifted = magnitude * 1000 + 0x1p52;
  if ((shifted - 0x1p52) / 1000 != magnitude) return false;  // the whole number, exact in both steps
  thousandths = static_cast<uint32_t>(std::bit_cast<uint64_t>(shifted));
  return true;
}

// The text of a number of at most three decimals below 10^6, from its
// thousandths (below 10^9) and its sign, as ShortNumberChars writes it:
// written in two stores, the sign with the whole part's digits, and the
// point with the decimals.
struct ThousandthsText {
  // The most bytes WriteAt writes, the text and what follows it.
  static constexpr size_t kSpan = 16;

  // The sign and the digits of the whole part, the first in the lowest byte
  // (no zeros in front, "0" for none), zeros after them.
  uint64_t Whole;
  // "." and the decimals without zeros behind, in memory order; only the
  // point, past the text, for a whole number.
  uint32_t Point;
  uint32_t WholeLength;  // the sign's too
  uint32_t Length;

  [[gnu::always_inline]] void Set(bool negative, uint32_t thousandths) {
    Set(negative, thousandths, thousandths / 1000);
  }
  // Set, the whole part given: thousandths / 1000 (the magnitude truncated,
  // for a number that CommonThousandths finds).
  [[gnu::always_inline]] void Set(bool negative, uint32_t thousandths, uint32_t whole) {
    const uint64_t decimals = kThousandthsDigits.PointAndThousandths[thousandths - whole * 1000];
    const uint64_t* const signedWhole = kSignedWholeDigits.Text[negative];
    if (thousandths < 1000000) {
      // Below 1000 the sign and the digits of the whole part come whole
      // from the table.
      const uint64_t text = signedWhole[whole];
      Whole = static_cast<uint32_t>(text);
      WholeLength = static_cast<uint32_t>(text >> 32);
    } else {
      // Above, those of the high part and the low part's three.
      const uint32_t high = whole / 1000, low = whole - high * 1000;
      const uint64_t highText = signedWhole[high];
      const auto highLength = static_cast<uint32_t>(highText >> 32);
      WholeLength = highLength + 3;
      Whole = static_cast<uint32_t>(highText) | uint64_t{kThousandthsDigits.ThreeDigits[low]} << (8 * highLength);
    }
    Point = static_cast<uint32_t>(decimals);
    Length = WholeLength + static_cast<uint32_t>(decimals >> 32);
  }

  // Writes the text at `at`; the bytes after it, up to kSpan from `at`, may
  // be overwritten too.
  [[gnu::always_inline]] void WriteAt(char* at) const {
    std::memcpy(at, &Whole, 8);
    std::memcpy(at + WholeLength, &Point, 4);
  }
};

// The text of ShortNumberChars for the common number, a whole number of
// 10^-8 below 2^26 in magnitude ("123.45", "-0.5", "49999"), made in
// registers (the digits of one of up to three decimals below 10^6 read from
// small tables): inlined into the cell writer's loop, it never goes through
// memory of its own. Its length is known before it is placed, so that a cell
// can be filled around it, and its digits go to their place as two whole words.
class EightDecimalText {
 public:
  // The most bytes WriteAt writes, the text and what follows it.
  static constexpr size_t kSpan = 20;

  // True, with the text made, when the value is a common number (-0 gives
  // "0"); false for any other, the text then unmade.
  [[gnu::always_inline]] bool Make(double value) {
    const double magnitude = std::fabs(value);
    // A number of at most three decimals below 10^6: its digits from
    // tables, a few steps where the eight decimals take many.
    if (uint32_t thousandths; CommonThousandths(magnitude, thousandths)) {
      SetThousandths(value < 0, thousandths);  // never for -0, not below 0
      return true;
    }
    uint64_t units;
#if defined(__SSE2__)
    if (magnitude < 0x1p25) {
      // The whole part by truncation, and the decimals as the nearest whole
      // number of 10^-8 of the rest, in the low bits of 2^52 added to it: a
      // whole number r of 10^-8 that reads back as the magnitude (r / 10^8
      // rounds to it) lies within 2^25 x 10^8 x 2^-53 < 0.38 of the exact
      // product, whose rounding adds less than 2^-26, so that r is the one
      // these give. The division, which is what reading does, tells whether
      // it reads back (an r of 10^8 decimals, or any r for a number of more
      // decimals, does not); it is waited for by nothing but the test. Both
      // parts stay in the vector register that makes the digits.
      const __m128d exact = _mm_set_sd(magnitude);
      const __m128i whole = _mm_cvttpd_epi32(exact);
      const __m128d wholeValue = _mm_cvtepi32_pd(whole);
      const __m128d decimals =
          _mm_add_sd(_mm_mul_sd(_mm_sub_sd(exact, wholeValue), _mm_set_sd(1e8)), _mm_set_sd(0x1p52));
      const double r = _mm_cvtsd_f64(wholeValue) * 1e8 + (_mm_cvtsd_f64(decimals) - 0x1p52);
      if (r / 1e8 != magnitude) return false;
      SetParts(value < 0, _mm_unpacklo_epi64(whole, _mm_castpd_si128(decimals)));  // never for -0, not below 0
      return true;
    }
#else
    const double scaled = magnitude * 1e8;
    if (scaled < 0x1p50) {
      // A whole number r of 10^-8 that reads back as the magnitude (r / 10^8
      // rounds to it) lies within 2^-2 of the product: two roundings of at
      // most 2^-53 relative each. So r is the product's nearest whole number,
      // the only one, and the division, which is what reading does, tells
      // whether it reads back.
      const auto nearest = static_cast<int64_t>(scaled + 0.5);
      if (static_cast<double>(nearest) / 1e8 != magnitude) return false;
      Set(value < 0, static_cast<uint64_t>(nearest));
      return true;
    }
#endif
    if (!(magnitude < 0x1p26) || !LargeUnits(magnitude, units)) return false;
    Set(value < 0, units);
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
  // Set for a number of thousandths below 10^9.
  [[gnu::always_inline]] void SetThousandths(bool negative, uint32_t thousandths);
#if defined(__SSE2__)
  // Set, the whole part and the eight decimals given in the lowest 32 bits
  // of the first and of the second 64 bits of `parts` (the other bits are
  // not looked at).
  [[gnu::always_inline]] void SetParts(bool negative, __m128i parts);
#endif
  // The rest of Set: the whole part's digits and the lengths, from the zeros.
  [[gnu::always_inline]] void SetLengths(bool negative, uint64_t wholeWord, unsigned zeros);

  // The magnitude (not negative, from 2^23 to below 2^26, where the
  // product by 10^8 is too coarse) in units of 10^-8: true, with `units`,
  // when a whole number r of them reads back as the magnitude (r / 10^8
  // rounds to it); false when none does. Exact, with no rounding of its own.
  // Out of the cell writer's loop: few numbers are as large.
  static bool LargeUnits(double magnitude, uint64_t& units);

  // The digits of the whole part (no zeros in front, "0" for none) and of
  // the eight decimals, the first digit in the lowest byte of each word.
  uint64_t whole_;
  uint64_t decimals_;
  size_t length_;
  uint8_t wholeLength_;
  bool negative_;
};

static_assert(std::endian::native == std::endian::little, "EightDecimalText counts zeros in memory order");

#if defined(__SSE2__)
// A vector constant kept as it is for a multiplication: a product by a known
// constant is otherwise turned into shifts and adds, five steps where one
// multiplication does, on the path every number cell waits for.
[[gnu::always_inline]] inline __m128i KeptConstant(__m128i constant) {
  asm("" : "+x"(constant));
  return constant;
}
#endif

inline void EightDecimalText::SetThousandths(bool negative, uint32_t thousandths) {
  ThousandthsText text;
  text.Set(false, thousandths);  // the sign written apart
  negative_ = negative;
  whole_ = text.Whole;
  wholeLength_ = static_cast<uint8_t>(text.WholeLength);
  decimals_ = text.Point >> 8;
  length_ = negative + text.Length;
}

inline void EightDecimalText::Set(bool negative, uint64_t units) {
  const auto wholePart = static_cast<uint32_t>(units / 100000000);
  const auto decimals = static_cast<uint32_t>(units % 100000000);
#if defined(__SSE2__)
  SetParts(negative, _mm_unpacklo_epi64(_mm_cvtsi32_si128(static_cast<int>(wholePart)),
                                        _mm_cvtsi32_si128(static_cast<int>(decimals))));
#else
  // As SetParts does, in the words of the machine.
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
  SetLengths(negative, wholeWord, zeroBytes(wholeWord) | zeroBytes(decimals_) << 8);
#endif
}

#if defined(__SSE2__)
inline void EightDecimalText::SetParts(bool negative, __m128i parts) {
  // The whole part and the eight decimals, eight digits each, zeros in front:
  // four numbers of four digits, each split into two of two digits, each of
  // those into two digits. A division by a constant is a product and a
  // shift, exact over the range it meets (x * 0xD1B71759 >> 45 is x / 10000
  // below 10^8; x * 5243 >> 19 and x * 10486 >> 20 are x / 100 below 10000;
  // x * 6554 >> 16 and x * 103 >> 10 are x / 10 below 100), and no lane's
  // product reaches into the next. The upper 32 bits of each half of `parts`
  // drop out at the first step (a product of the lower ones, a shift).
  const __m128i high = _mm_srli_epi64(_mm_mul_epu32(parts, _mm_set1_epi64x(0xD1B71759)), 45);  // / 10000
  const __m128i fours =
      _mm_or_si128(high, _mm_slli_epi64(_mm_sub_epi32(parts, _mm_mul_epu32(high, _mm_set1_epi64x(10000))), 32));
  const __m128i hundreds = _mm_srli_epi16(_mm_mulhi_epu16(fours, _mm_set1_epi16(5243)), 3);  // / 100 in 16-bit lanes
  const __m128i rests = _mm_sub_epi16(fours, _mm_mullo_epi16(hundreds, KeptConstant(_mm_set1_epi16(100))));
  const __m128i pairs = _mm_or_si128(hundreds, _mm_slli_epi32(rests, 16));
  // Tens in the low byte of each pair, ones in the high: (p << 8) + t x (1 - 2560) for t = p / 10.
  const __m128i tens = _mm_mulhi_epu16(pairs, _mm_set1_epi16(6554));
  const __m128i digits =
      _mm_add_epi8(_mm_add_epi16(_mm_slli_epi16(pairs, 8), _mm_mullo_epi16(tens, KeptConstant(_mm_set1_epi16(-2559)))),
                   _mm_set1_epi8('0'));
  decimals_ = static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(digits, digits)));
  SetLengths(negative, static_cast<uint64_t>(_mm_cvtsi128_si64(digits)),
             static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(digits, _mm_set1_epi8('0')))));
}
#endif

inline void EightDecimalText::SetLengths(bool negative, uint64_t wholeWord, unsigned zeros) {
  // `zeros` has bit i for a "0" at byte i: the whole part's eight digits,
  // then the decimals. The zeros in front of the whole part and behind the
  // decimals are counted in the words, not digit by digit; a whole part of 0
  // keeps its last zero.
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
