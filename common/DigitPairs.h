#pragma once
// "00" to "99": the digits of the numbers below 100, two at a time, for the
// number writers that put out two digits a step; a value in units of its
// last decimal and its text.

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>

namespace Digits {
inline constexpr char kDigitPairs[201] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Writes the decimal digits of `whole` (at least one, no zeros in front) two
// at a time so that they end just before `end`; returns where they start.
// (Units is std::uint64_t or, for a number known to be smaller, the
// std::uint32_t whose divisions by constants take fewer steps.)
// Inlined always, as LowDigits and UnitsBefore: the compiler otherwise
// calls them from the cell writers, with a count of decimals it knows and
// their arguments through memory, for every number cell.
template <class Units>
#if defined(__GNUC__)
[[gnu::always_inline]]
#endif
inline char* WholeBefore(char* end, Units whole) {
  while (whole >= 100) {
    const Units rest = whole / 100;
    end -= 2;
    std::memcpy(end, kDigitPairs + 2 * (whole - rest * 100), 2);
    whole = rest;
  }
  if (whole >= 10) {
    end -= 2;
    std::memcpy(end, kDigitPairs + 2 * whole, 2);
  } else {
    *--end = static_cast<char>('0' + whole);
  }
  return end;
}

inline constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                          1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// The magnitude (not negative) in units of its last decimal, rounded to the
// nearest unit, without writing its digits; false where that could differ
// from rounding the shortest round-trip decimal text. That text lies within
// half a unit in the last place of the value, and the product carries at
// most half a unit in its own last place, so the two scaled values differ by
// less than 2^-51 of the product: only a fraction that close to one half
// could round another way.
inline bool NearestUnits(double magnitude, int decimals, std::uint64_t& units) {
  if (decimals < 0 || decimals >= static_cast<int>(std::size(kPowersOfTen))) return false;
  const double x = magnitude * kPowersOfTen[decimals];
  if (!(x < 0x1p50)) return false;
  // The whole part by truncation, which is the floor of a value this size
  // that is not negative, without a call into the C library; through a signed
  // integer, which converts in one instruction each way.
  const std::int64_t truncated = static_cast<std::int64_t>(x);
  const double fraction = x - static_cast<double>(truncated);  // exact below 2^52
  const double margin = x * 0x1p-48 + 0x1p-30;
  if (std::fabs(fraction - 0.5) <= margin) {
    // Without decimals the value is not scaled: one exactly half way is the
    // value itself, whose shortest text ends in ".5" and so rounds away from
    // zero. Such halves are common (a temperature of 12.5 with no decimals)
    // and would otherwise take the general writer.
    if (decimals == 0 && fraction == 0.5) {
      units = static_cast<std::uint64_t>(truncated) + 1;
      return true;
    }
    return false;
  }
  units = static_cast<std::uint64_t>(truncated) + (fraction > 0.5 ? 1 : 0);
  return true;
}

// NearestUnits for the common cell, a scaled value (not negative) below
// 2^27, in a few integer steps: the same units where it answers true, and
// false for every value NearestUnits refuses (and a few more, near enough to
// a half that the general route decides them).
//
// Below 2^27, x + 2^28 lies in [2^28, 2^29), where the doubles are the
// multiples of 2^-24: the sum is x rounded to that grid (off by at most half
// a step, 2^-25), and its pattern less that of 2^28 is x in steps of the
// grid, the whole part above the low 24 bits and the fraction in them.
// NearestUnits refuses a fraction within x * 2^-48 + 2^-30 of one half,
// which below 2^27 is at most 8 + 1/64 steps of the grid; the grid moves the
// fraction by at most half a step, so a grid fraction more than 9 steps from
// one half (2^23 steps) is one that NearestUnits lets through, and both then
// round it the same way: adding one half (2^23 steps) and dropping the low
// 24 bits gives the nearest whole number, with no tie to break. No
// conversion between double and integer lies on the way to the units.
inline bool NearestUnitsBelow2p27(double x, std::uint64_t& units) {
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(x + 0x1p28);
  constexpr std::uint64_t kSum = std::bit_cast<std::uint64_t>(0x1p28);  // x = 0
  constexpr std::uint64_t kHalf = std::uint64_t{1} << 23, kSteps = 9;
  units = (bits - kSum + kHalf) >> 24;
  return ((bits + kSteps - kHalf) & ((std::uint64_t{1} << 24) - 1)) > 2 * kSteps;
}

// 10^n for n = 0 to 15.
inline constexpr auto kUnitPowers = [] {
  std::array<std::uint64_t, 16> powers{};
  std::uint64_t power = 1;
  for (std::uint64_t& entry : powers) {
    entry = power;
    power *= 10;
  }
  return powers;
}();

// Writes the lowest `count` digits of `units` to end at `end` (leading zeros
// kept), takes them off `units` and returns where they begin. Two digits a
// step, dividing by constants only, which the compiler does without a
// division; inlined with a constant count, the loop unrolls.
template <class Units>
#if defined(__GNUC__)
[[gnu::always_inline]]
#endif
inline char* LowDigits(char* end, Units& units, int count) {
  for (; count >= 2; count -= 2) {
    const std::size_t pair = static_cast<std::size_t>(units % 100);
    units /= 100;
    end -= 2;
    std::memcpy(end, &kDigitPairs[2 * pair], 2);
  }
  if (count > 0) {
    *--end = static_cast<char>('0' + units % 10);
    units /= 10;
  }
  return end;
}

// Writes `units` with `decimals` decimals and the point to end at `end`:
// the decimals, the point, the whole digits (at least "0"). Returns where
// the text begins.
template <class Units>
#if defined(__GNUC__)
[[gnu::always_inline]]
#endif
inline char* UnitsBefore(char* end, Units units, int decimals, char point) {
  // The usual counts of decimals as constants.
  switch (decimals) {
    case 0:
      break;
    case 1:
      end = LowDigits(end, units, 1);
      break;
    case 2:
      end = LowDigits(end, units, 2);
      break;
    case 3:
      end = LowDigits(end, units, 3);
      break;
    case 4:
      end = LowDigits(end, units, 4);
      break;
    default:
      end = LowDigits(end, units, decimals);
      break;
  }
  if (decimals > 0) *--end = point;
  return WholeBefore(end, units);
}
}  // namespace Digits
