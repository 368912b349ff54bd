#pragma once
// Table lookup of curves and the rounding of screen positions.

#include <cstdint>
#include <span>

namespace Math {

// Linear interpolation in a curve whose points are XValues[1..Count] and
// YValues[1..Count] (index 0 unused), x ascending. Count is lowered to the
// arrays' upper bounds; Count < 1 gives 0. Outside the curve the end values are
// held (no extrapolation); an X equal to a tabulated x gives that point's y (the
// last of equal x values). An empty array raises error 9, reported through the
// trap, which then returns 0.
double XYInterpolateDouble(double X, std::span<const double> XValues, std::span<const double> YValues,
                           int32_t Count);

// The whole number nearest to Value, halves up: Value is first rounded to five
// decimals (halves to even), so that a value within 0.000005 of a half counts as
// the half; then 0.5 is added and the result floored (2.5 gives 3, -2.5 gives -2).
// A result beyond 32 bits (or not a number) raises error 6 through the trap,
// which then returns 0.
int32_t RoundInt(double Value);

}  // namespace Math
