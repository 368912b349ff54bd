#pragma once
// The number cells of the table reader read straight from the line's bytes,
// one cell in a word or two in one SSE2 register. Private to the reading loop
// (RecordSetFile.cpp) and its tests: everything else reads numbers through
// ValueText.h.

#include <bit>
#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "tabula/format/ValueText.h"

namespace TabulaFormat {

// The bytes of a word that hold a text of 0 to 8 bytes, its first byte lowest.
inline constexpr uint64_t kWordTextMasks[] = {0,
                                              0xFF,
                                              0xFFFF,
                                              0xFFFFFF,
                                              0xFFFFFFFF,
                                              0xFFFFFFFFFF,
                                              0xFFFFFFFFFFFF,
                                              0xFFFFFFFFFFFFFF,
                                              ~uint64_t{0}};

// 1 / 10^k for k = 0..8 as the sum of two doubles, High holding only the
// first 26 bits of the quotient and Low the rest rounded: a whole number below
// 2^27 (eight digits) times High is exact, so number x High + number x Low
// is number / 10^k rounded once from within 2^-25 of a unit in the last place.
// That rounds as the division does: the quotient, number / 5^k / 2^k, is never
// a point halfway between two doubles and lies at least 1 / (2 x 5^k) > 2^-20
// of a unit in the last place from one (its distance times 5^k is a whole,
// non-zero multiple of half a unit), so the small error never crosses one.
// The same value as the division, bit for bit, without its long wait.
struct ReciprocalPowers {
  double High[9];
  double Low[9];
};
inline constexpr ReciprocalPowers kReciprocalPowers = [] {
  ReciprocalPowers table{};
  for (int k = 0; k <= 8; ++k) {
    const double power = kExactPowers[k];
    // The rounded reciprocal with its last 27 bits cleared; 1 - High x 10^k is
    // exact (High x 10^k has at most 26 + 19 bits, 10^k being 5^k x 2^k, and
    // lies near 1), so Low is the remainder of the quotient rounded once.
    const double high = std::bit_cast<double>(std::bit_cast<uint64_t>(1.0 / power) & ~((uint64_t{1} << 27) - 1));
    table.High[k] = high;
    table.Low[k] = (1.0 - high * power) / power;
  }
  return table;
}();

// ReadPlainDecimal for a text of one to eight bytes held in a word: the text's
// bytes are the first `length` bytes of `word` in memory order (the bytes after
// them count for nothing). The same texts are read, to the same value, without
// a branch per byte: with cells of varying length, such a branch is guessed
// wrong about once a cell. False for any other text, and on a machine that
// stores words with the highest byte first. Inlined always: it is the inner
// step of reading a table.
[[gnu::always_inline]] inline bool ReadPlainDecimalWord(uint64_t word, size_t length, double& value) {
  if constexpr (std::endian::native != std::endian::little) return false;
  constexpr uint64_t kOnes = 0x0101010101010101, kHigh = 0x8080808080808080;
  if (length - 1 > 7) return false;  // none or more than eight bytes
  unsigned first = static_cast<unsigned>(word & 0xFF);
  bool negative = false;
  if (first == '-' || first == '+') [[unlikely]] {
    negative = first == '-';
    word >>= 8;
    if (--length == 0) return false;
  }
  // Digits become their values 0..9 and a point 0x1E; the bytes after the
  // text become 0.
  const uint64_t t = (word ^ (kOnes * '0')) & kWordTextMasks[length];
  // The first point (the lowest byte that is 0x1E: a byte above an exact match
  // may show as one too, but never below it) is taken out, the digits after it
  // moving down by one byte. A second point, or any byte that is no digit, is
  // then a byte above 9.
  const uint64_t eq = t ^ (kOnes * 0x1E);
  const uint64_t points = (eq - kOnes) & ~eq & kHigh;
  const uint64_t point = points & (0 - points);
  const uint64_t before = (point >> 7) - 1;
  uint64_t d = (t & before) | ((t >> 8) & ~before);
  const bool noDigit = length == static_cast<size_t>(point != 0);
  if (((((d & ~kHigh) + kOnes * (0x80 - 10)) | d) & kHigh) != 0 || noDigit) return false;
  // The digits as the first of eight, the missing ones after them 0: the whole
  // number of the eight is the digits' number times 10^(8 - digits).
  d = d * 10 + (d >> 8);
  d = (((d & 0x000000FF000000FF) * (100 + (uint64_t{1000000} << 32))) +
       (((d >> 16) & 0x000000FF000000FF) * (1 + (uint64_t{10000} << 32)))) >>
      32;
  // Over 10^(8 - digits before the point): the same quotient as the digits'
  // number over 10^decimals, so the same rounding (taken through the
  // reciprocal in two parts, the same value as the division). With no point,
  // the end of the text stands for it (for eight bytes, the end of the word).
  const auto whole = static_cast<unsigned>(std::countr_zero(point | (kWordTextMasks[length] + 1))) >> 3;
  const double number = static_cast<double>(static_cast<uint32_t>(d));
  const double result = number * kReciprocalPowers.High[8 - whole] + number * kReciprocalPowers.Low[8 - whole];
  value = negative ? -result : result;
  return true;
}

// ReadPlainDecimalWord for two cells at once, in the two halves of one SSE2
// register, to the same values bit for bit. Returns which were read: bit 0
// for the first, bit 1 for the second. A cell that is empty or longer than
// eight bytes, or whose first byte is "." or below (a sign, a point, a blank),
// makes it read neither (0): such cells are read one by one.
[[gnu::always_inline]] inline unsigned ReadPlainDecimalWordPair(uint64_t word0, size_t length0, uint64_t word1,
                                                                size_t length1, double& value0, double& value1) {
  if constexpr (std::endian::native != std::endian::little) return 0;
  if (((length0 - 1) | (length1 - 1)) > 7 || (word0 & 0xFF) <= '.' || (word1 & 0xFF) <= '.') return 0;
#if defined(__SSE2__)
  const __m128i ones = _mm_set1_epi8(1);
  const __m128i inText = _mm_set_epi64x(static_cast<long long>(kWordTextMasks[length1]),
                                        static_cast<long long>(kWordTextMasks[length0]));
  // As one by one: digits 0..9, a point 0x1E, nothing after the text.
  const __m128i t = _mm_and_si128(
      _mm_xor_si128(_mm_set_epi64x(static_cast<long long>(word1), static_cast<long long>(word0)), _mm_set1_epi8('0')),
      inText);
  // The points (bytes that are 0x1E exactly, each byte on its own), the first
  // of each half taken out.
  const __m128i eq = _mm_xor_si128(t, _mm_set1_epi8(0x1E));
  const __m128i points = _mm_andnot_si128(eq, _mm_and_si128(_mm_sub_epi8(eq, ones), _mm_set1_epi8(static_cast<char>(0x80))));
  const __m128i point = _mm_and_si128(points, _mm_sub_epi64(_mm_setzero_si128(), points));
  const __m128i before = _mm_sub_epi64(_mm_srli_epi64(point, 7), _mm_set1_epi64x(1));
  __m128i d = _mm_or_si128(_mm_and_si128(t, before), _mm_andnot_si128(before, _mm_srli_epi64(t, 8)));
  // A byte above 9 (a second point, or no digit) leaves its high bit here.
  const auto bad = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_add_epi8(d, _mm_set1_epi8(0x76)), d)));
  const unsigned read = ((bad & 0xFF) == 0 ? 1u : 0u) | ((bad >> 8) == 0 ? 2u : 0u);
  if (read == 0) return 0;
  // The eight digits of each half to their number: pairs, fours, eights.
  d = _mm_add_epi64(_mm_add_epi64(_mm_slli_epi64(d, 3), _mm_slli_epi64(d, 1)), _mm_srli_epi64(d, 8));
  const __m128i fours = _mm_madd_epi16(_mm_and_si128(d, _mm_set1_epi16(0xFF)), _mm_set1_epi32(1 << 16 | 100));
  const __m128i eights = _mm_add_epi64(_mm_mul_epu32(fours, _mm_set1_epi64x(10000)), _mm_srli_epi64(fours, 32));
  const __m128d numbers = _mm_cvtepi32_pd(_mm_shuffle_epi32(eights, _MM_SHUFFLE(3, 1, 2, 0)));
  // The digits before the point (all of them with none), counted.
  const __m128i whole = _mm_sad_epu8(_mm_and_si128(_mm_and_si128(before, inText), ones), _mm_setzero_si128());
  const int decimals0 = 8 - _mm_cvtsi128_si32(whole), decimals1 = 8 - _mm_extract_epi16(whole, 4);
  const __m128d high = _mm_loadh_pd(_mm_load_sd(&kReciprocalPowers.High[decimals0]), &kReciprocalPowers.High[decimals1]);
  const __m128d low = _mm_loadh_pd(_mm_load_sd(&kReciprocalPowers.Low[decimals0]), &kReciprocalPowers.Low[decimals1]);
  const __m128d values = _mm_add_pd(_mm_mul_pd(numbers, high), _mm_mul_pd(numbers, low));
  value0 = _mm_cvtsd_f64(values);
  value1 = _mm_cvtsd_f64(_mm_unpackhi_pd(values, values));
  return read;
#else
  return (ReadPlainDecimalWord(word0, length0, value0) ? 1u : 0u) | (ReadPlainDecimalWord(word1, length1, value1) ? 2u : 0u);
#endif
}

}  // namespace TabulaFormat
