#pragma once
// Unit labels with raised exponents: "ft^3/s^2" is cut into runs of text and the
// exponents written after "^", so that displays can draw the exponents raised.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Unit {

// Cuts UnitText into runs: UnitParts[k] is the text before the k-th "^" (trailing
// blanks removed) or the rest of the label, Exponents[k] the exponent after that
// "^" (up to the next blank, "/", "*", "·", "{", "}", "[", "]", "(", ")" or "%",
// which begins the next run; empty for a run without exponent). Both arrays run
// from index 1 to the returned count; index 0 is unused and both are empty for an
// empty label. Example: "ft^3/s^2" gives ("ft", "3") and ("/s", "2").
int32_t ParseUnits(std::string_view UnitText, std::vector<std::string>& UnitParts,
                   std::vector<std::string>& Exponents);

}  // namespace Unit
