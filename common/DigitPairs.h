#pragma once
// "00" to "99": the digits of the numbers below 100, two at a time, for the
// number writers that put out two digits a step.

#include <cstdint>
#include <cstring>

namespace Digits {
inline constexpr char kDigitPairs[201] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Writes the decimal digits of `whole` (at least one, no zeros in front) two
// at a time so that they end just before `end`; returns where they start.
inline char* WholeBefore(char* end, std::uint64_t whole) {
  while (whole >= 100) {
    const std::uint64_t rest = whole / 100;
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
}  // namespace Digits
