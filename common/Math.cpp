/*
 * Interpolates in a 1-based curve by bisection and rounds a number to 32 bits, each inside an
 * error trap that is given the argument list and 0 as the fallback result.
 */
#include "common/Math.h"

#include <cmath>

#include "common/Errors.h"
#include "common/Text.h"
#include "common/Errors.h"

namespace Math {

double XYInterpolateDouble(double X, std::span<const double> XValues, std::span<const double> YValues,
                           int32_t Count) {
  return Errors::Trap(CurrentLibrary(),
      "Math", "XYInterpolateDouble",
      [&] {
        return std::vector<Errors::Arg>{Errors::Arg(X), Errors::Arg::Type("Double()"), Errors::Arg::Type("Double()"),
                                        Errors::Arg(Count)};
      },
      [&]() -> double {
        int64_t count = Count;
        if (count > 0) {
          // Only a count to lower asks for the arrays' bounds: an array without
          // elements has none.
          if (XValues.empty() || YValues.empty()) throw Errors::RuntimeError(Errors::SubscriptOutOfRange);
          // The highest index is the size less one: sizes 5 and 4 with Count 10 leave 3.
          count = std::min<int64_t>(count, static_cast<int64_t>(XValues.size()) - 1);
          count = std::min<int64_t>(count, static_cast<int64_t>(YValues.size()) - 1);
        }
        if (count < 1) return 0.0;
        const auto n = static_cast<std::size_t>(count);
        // Negated so that a NaN X also ends here, with the first y.
        if (!(X > XValues[1])) return YValues[1];
        if (X >= XValues[n]) return YValues[n];
        std::size_t lo = 1, hi = n;
        // Keeps XValues[lo] <= X < XValues[hi]. For x 1, 2, 2, 3 and X = 2, lo moves to 2, then 3,
        // giving YValues[3].
        while (hi - lo > 1) {
          std::size_t mid = (lo + hi) / 2;
          if (XValues[mid] > X) hi = mid;
          else lo = mid;
        }
        double span = XValues[hi] - XValues[lo];
        if (span == 0) throw Errors::RuntimeError(Errors::DivisionByZero);
        return (X - XValues[lo]) * (YValues[hi] - YValues[lo]) / span + YValues[lo];
      },
      0.0);
}

int32_t RoundInt(double Value) {
  return Errors::Trap(CurrentLibrary(),
      "Math", "RoundInt", [&] { return std::vector<Errors::Arg>{Errors::Arg(Value)}; },
      [&]() -> int32_t {
        // A NaN would compare false in both range tests below.
        if (!std::isfinite(Value)) throw Errors::RuntimeError(Errors::Overflow);
        double result = std::floor(Text::RoundHalfEven(Value, 5) + 0.5);
        // Tested while still a double, because converting an out-of-range double to int32_t is
        // undefined.
        if (result < -2147483648.0 || result > 2147483647.0) throw Errors::RuntimeError(Errors::Overflow);
        return static_cast<int32_t>(result);
      },
      int32_t{0});
}

}  // namespace Math
