/*
 * Reads a soil description from Name=Value arguments, computes its hydraulic properties and lays
 * them out as a text report. Run drives the sequence: ParseArguments fills and checks a
 * SoilInputs, CalculateSoil turns it into a SoilResults, and Report prints both. The helpers for
 * tension, conductivity and water content read a SoilResults that CalculateSoil must already have
 * filled for the same inputs. Results stay in kPa, mm/hr, g/cm^3 and volume fractions; Report
 * converts them while printing. Bad input is signalled by std::invalid_argument and a failure of
 * the equations by NumberedError, which Run turns into messages and exit statuses.
 */
#include "soilcalc/SoilPropertiesReport.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <system_error>

#include "common/ErrorNumber.h"
#include "soilcalc/SoilHydrologyCalculations.h"

namespace SoilPropertiesReport {

namespace shc = SoilHydrologyCalculations;

namespace {

// Display conversions of the tool's two unit systems.
constexpr double FractionToPercent = 100;            // volume fraction to % Vol
// A fraction of 0.10 is 0.10 ft of water per foot of soil, shown as 1.2 in/ft.
constexpr double FractionToInchPerFoot = 12;         // water depth per soil depth to in/ft
constexpr double MillimetreToInch = 1 / 25.4;        // mm/hr to in/hr
constexpr double GramPerCm3ToPoundPerFt3 = 62.42796057614462;  // g/cm^3 to lb/ft^3
constexpr double KilopascalToBar = 0.01;             // kPa to bar

// The input limits of the tool besides the texture's (soilcalc/SoilTexture.h).
constexpr double MaximumOrganicMatter = 8;            // % by weight
// The messages in CheckInputs and the text of Usage spell these limits out as literals, the
// organic matter limit included, so a changed limit must be changed there too.
constexpr double MaximumSalinity = 20;                // dS/m
constexpr double MinimumDensityFactor = 0.9, MaximumDensityFactor = 1.3;

// Matric tensions of the table besides the air entry row: the divisions of the
// tool's small (0-50 kPa) and large (0-1500 kPa) tension scales and field capacity.
constexpr double TableTensions[] = {10, 20, shc::FieldCapacityTension, 50, 100,
                                    200, 300, 500, 1000, 1500};  // kPa

// Folds the ASCII letters and leaves other bytes as they are, so the result does not depend on the
// locale.
std::string Lower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// Shortest text that reads back as the same double ("2.5", "1e-05").
std::string Shortest(double value) {
  // The shortest form of a double takes at most 24 characters, so the conversion cannot run out of
  // room and its error code is not examined.
  char buffer[32];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

// A text already wider than the column is returned whole: the row shifts, but no digit is cut off.
std::string PadLeft(std::string text, size_t width) {
  if (text.size() < width) text.insert(0, width - text.size(), ' ');
  return text;
}

std::string PadRight(std::string text, size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

// The decimal digits of |value| as its shortest round-trip text gives them:
// value = 0.digits x 10^pointPosition.
struct DecimalDigits {
  // For 0.0012345 the digits are "12345" and pointPosition is -2, that is 0.12345 x 10^-2.
  std::string digits;
  int pointPosition = 0;
};

// Needs a finite value, because the text of an infinity or NaN has no exponent to find;
// FormatFixed and FormatScientific sort those out first. The sign is dropped here and is the
// caller's business. Zero gives the digit "0" with pointPosition 1.
DecimalDigits Digits(double value) {
  char buffer[40];
  auto result =
      std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific);
  const std::string text(buffer, result.ptr);  // "1.2345e-03"
  const size_t e = text.find('e');
  DecimalDigits d;
  for (size_t i = 0; i < e; ++i) {
    if (text[i] != '.') d.digits += text[i];
  }
  int exponent = 0;
  // from_chars takes a minus sign but refuses a plus, so a plus in the exponent is stepped over.
  std::from_chars(text.data() + e + 1 + (text[e + 1] == '+' ? 1 : 0), text.data() + text.size(),
                  exponent);
  // Scientific text has one digit before the point and DecimalDigits has none, hence the extra
  // place.
  d.pointPosition = exponent + 1;
  return d;
}

// Keeps `count` (>= 0) leading digits, rounding half away from zero; a carry out
// of the first digit adds a leading 1 and moves the point one place.
void RoundDigits(DecimalDigits& d, int count) {
  // Too few digits means nothing to round: zeros fill up to the requested count.
  if (static_cast<int>(d.digits.size()) <= count) {
    d.digits.append(count - d.digits.size(), '0');
    return;
  }
  // Rounding looks at the shortest decimal text, not at the binary value. 2.675 cut to three
  // digits sees the final 5 and becomes 2.68, although the stored double lies slightly below
  // 2.675.
  const bool up = d.digits[count] >= '5';
  d.digits.resize(count);
  if (!up) return;
  // A count of 0 starts i at -1, so the loop is skipped and the carry branch below supplies the
  // single digit 1: 0.5 rounded to no digits becomes 1.
  int i = count - 1;
  while (i >= 0 && d.digits[i] == '9') d.digits[i--] = '0';
  if (i >= 0) {
    ++d.digits[i];
  } else {
    // 9.96 kept to two digits turns "99" into "00", then "100" with the point one place further
    // right, which reads 10.0. After such a carry there is one digit more than count.
    d.digits.insert(0, 1, '1');
    ++d.pointPosition;
  }
}

// Reads a whole text as a finite number ("." decimal point, optional sign and
// exponent); nothing else around it.
bool ReadNumber(const std::string& text, double& value) {
  const char* first = text.data();
  const char* last = text.data() + text.size();
  // from_chars does not accept a leading plus, so it is skipped to let "+5" through.
  if (first != last && *first == '+') ++first;
  if (first == last) return false;
  auto result = std::from_chars(first, last, value, std::chars_format::general);
  // Each condition refuses something different: the error code an overflow such as 1e999, the end
  // pointer trailing text as in "2.5x", and isfinite the words "inf" and "nan", which from_chars
  // would accept.
  return result.ec == std::errc() && result.ptr == last && std::isfinite(value);
}

double NumberArgument(const std::string& name, const std::string& text) {
  double value;
  if (!ReadNumber(text, value)) {
    throw std::invalid_argument(name + ": \"" + text + "\" is not a number");
  }
  return value;
}

// Goes through a double, so "40.0" and "4e1" are accepted as 40 while "40.5" is refused.
int32_t WholeArgument(const std::string& name, const std::string& text) {
  const double value = NumberArgument(name, text);
  // The range must be checked before the cast below, since converting an out-of-range double to
  // int32_t is undefined behaviour.
  if (value != std::trunc(value) || value < std::numeric_limits<int32_t>::min() ||
      value > std::numeric_limits<int32_t>::max()) {
    throw std::invalid_argument(name + ": \"" + text + "\" is not a whole number of percent");
  }
  return static_cast<int32_t>(value);
}

// Throws for the first rule broken, so a caller sees one message at a time. CalculateSoil does not
// repeat these checks; code that fills a SoilInputs by another route than ParseArguments has to
// keep the ranges itself.
void CheckInputs(const SoilInputs& s) {
  auto notNegative = [](const char* name, double value) {
    if (value < 0) {
      throw std::invalid_argument(std::string(name) + " must not be negative (got " +
                                  Shortest(value) + ")");
    }
  };
  notNegative("Sand", s.PercentSand);
  notNegative("Clay", s.PercentClay);
  notNegative("OrganicMatter", s.PercentOrganicMatter);
  notNegative("Salinity", s.SalinityEC);
  notNegative("Gravel", s.PercentGravel);
  // WholeArgument lets through values up to the int32_t limit, so the sum is formed in 64 bits:
  // 2000000000 + 2000000000 would overflow 32.
  const int64_t sandAndClay = int64_t{s.PercentSand} + s.PercentClay;
  // Tested ahead of the texture limits so that an impossible mixture, such as sand 60 and clay 45,
  // is told its sum of 105 % rather than the range of the equations.
  if (sandAndClay > 100) {
    throw std::invalid_argument("Sand + Clay must not exceed 100 % (got " +
                                std::to_string(sandAndClay) + " %)");
  }
  // Both equation sets compute sand and clay from 2 %: the 1986 set takes less than 5 % as 5 %.
  const shc::TextureLimits& texture = shc::ComputedTextures;
  if (!texture.Holds(s.PercentSand, s.PercentClay)) {
    throw std::invalid_argument(
        "the texture equations cover sand " + std::to_string(texture.SandMinimum) + " to " +
        std::to_string(texture.SandMaximum()) + " %, clay " + std::to_string(texture.ClayMinimum) +
        " to " + std::to_string(shc::MaximumClay) + " % and sand + clay up to " +
        std::to_string(shc::MaximumSandPlusClay) + " % (got sand " + std::to_string(s.PercentSand) +
        " %, clay " + std::to_string(s.PercentClay) + " %)");
  }
  if (s.PercentOrganicMatter > MaximumOrganicMatter) {
    throw std::invalid_argument("OrganicMatter must lie between 0 and 8 % by weight (got " +
                                Shortest(s.PercentOrganicMatter) + ")");
  }
  if (s.SalinityEC > MaximumSalinity) {
    throw std::invalid_argument("Salinity must lie between 0 and 20 dS/m (got " +
                                Shortest(s.SalinityEC) + ")");
  }
  const bool byVolume = s.GravelUnits == PercentEnum::Volume;
  const int32_t maximumGravel = shc::MaximumGravel(s.GravelUnits);
  if (s.PercentGravel > maximumGravel) {
    throw std::invalid_argument("Gravel must lie between 0 and " + std::to_string(maximumGravel) +
                                (byVolume ? " % by volume" : " % by weight") + " (got " +
                                std::to_string(s.PercentGravel) + ")");
  }
  // Written as a negated range so that a NaN, which fails both comparisons, is refused as well.
  if (!(s.DensityFactor >= MinimumDensityFactor && s.DensityFactor <= MaximumDensityFactor)) {
    throw std::invalid_argument("Compaction must lie between 0.9 and 1.3 (got " +
                                Shortest(s.DensityFactor) + ")");
  }
}

const char* EquationTitle(int32_t equation) {
  return equation == shc::Saxton1986Texture ? "the Saxton (1986) texture equations"
                                            : "the Saxton and Rawls (2004) texture equations";
}

// What would make the soil computable: the largest compaction (in hundredths, not
// above the one asked for) at which the same equations give field capacity below
// saturation, and the other equation set when it takes the soil as it is.
std::string RemedyText(const SoilInputs& inputs) {
  // Tries a full calculation and treats every NumberedError as "not computable", not just the one
  // about field capacity. The results are thrown away.
  auto computes = [](const SoilInputs& soil) {
    try {
      CalculateSoil(soil);
      return true;
    } catch (const NumberedError&) {
      return false;
    }
  };
  std::vector<std::string> remedies;
  SoilInputs lighter = inputs;
  // Rounding down makes the search start at or below the requested compaction: 1.257 starts at
  // 1.25. Counting in whole hundredths avoids the drift of repeatedly subtracting 0.01.
  const long hundredths = std::lround(std::floor(inputs.DensityFactor * 100));
  for (long k = hundredths; k >= std::lround(MinimumDensityFactor * 100); --k) {
    lighter.DensityFactor = k / 100.0;
    // The requested compaction has already failed, so a candidate equal to it, as when 1.25 was
    // asked for, is passed over.
    if (lighter.DensityFactor >= inputs.DensityFactor) continue;
    // The search runs downwards, so the first success is the largest compaction in hundredths that
    // works.
    if (computes(lighter)) {
      remedies.push_back("a compaction of " + FormatFixed(lighter.DensityFactor, 2) + " or less");
      break;
    }
  }
  SoilInputs other = inputs;
  // The other equation set is tried with the compaction originally asked for, not with a lowered
  // one.
  other.SoilEquation = inputs.SoilEquation == shc::Saxton1986Texture ? shc::Saxton2005Texture
                                                                      : shc::Saxton1986Texture;
  if (computes(other)) {
    remedies.push_back("Equation=" + std::to_string(other.SoilEquation) + " (" +
                       EquationTitle(other.SoilEquation) + ")");
  }
  if (remedies.empty()) return {};
  std::string text = " This soil can be computed with " + remedies[0];
  if (remedies.size() > 1) text += ", or with " + remedies[1];
  return text + ".";
}

}  // namespace

// Names not given keep the defaults of SoilInputs, and a repeated name overwrites the earlier
// value.
SoilInputs ParseArguments(const std::vector<std::string>& arguments) {
  SoilInputs s;
  for (const std::string& argument : arguments) {
    // The split is at the first '=', so any further one belongs to the value.
    const size_t equals = argument.find('=');
    if (equals == std::string::npos) {
      throw std::invalid_argument("\"" + argument + "\" is not of the form Name=Value");
    }
    const std::string name = argument.substr(0, equals);
    // The lower-case key serves the comparison; messages quote the name as the user typed it.
    const std::string key = Lower(name);
    const std::string text = argument.substr(equals + 1);
    if (key == "sand") {
      s.PercentSand = WholeArgument(name, text);
    } else if (key == "clay") {
      s.PercentClay = WholeArgument(name, text);
    } else if (key == "gravel") {
      s.PercentGravel = WholeArgument(name, text);
    } else if (key == "salinity") {
      s.SalinityEC = NumberArgument(name, text);
    } else if (key == "organicmatter") {
      s.PercentOrganicMatter = NumberArgument(name, text);
    } else if (key == "compaction" || key == "densityfactor") {
      s.DensityFactor = NumberArgument(name, text);
    } else if (key == "equation") {
      // Compared as a double before the cast, so "1.0" is accepted and 1.5 is refused instead of
      // being truncated to 1.
      const double value = NumberArgument(name, text);
      if (value == static_cast<double>(shc::RawlsMorphology)) {
        throw std::invalid_argument(
            "Equation 3 (Rawls morphology) estimates no properties from texture; use 1 or 2");
      }
      if (value != static_cast<double>(shc::Saxton2005Texture) &&
          value != static_cast<double>(shc::Saxton1986Texture)) {
        throw std::invalid_argument(name + " must be 1 (Saxton and Rawls 2004) or 2 (Saxton 1986)"
                                    " (got \"" + text + "\")");
      }
      s.SoilEquation = static_cast<int32_t>(value);
    } else if (key == "gravelunits") {
      const std::string v = Lower(text);
      if (v == "volume" || v == "vol" || v == "1") {
        s.GravelUnits = PercentEnum::Volume;
      } else if (v == "weight" || v == "wt" || v == "2") {
        s.GravelUnits = PercentEnum::Weight;
      } else {
        throw std::invalid_argument(name + " must be Volume or Weight (got \"" + text + "\")");
      }
    } else if (key == "units") {
      const std::string v = Lower(text);
      if (v == "si" || v == "metric" || v == "2") {
        s.UnitSystem = UnitSystemEnum::SI;
      } else if (v == "english" || v == "1") {
        s.UnitSystem = UnitSystemEnum::English;
      } else {
        throw std::invalid_argument(name + " must be SI or English (got \"" + text + "\")");
      }
    } else {
      throw std::invalid_argument("unknown name \"" + name + "\"");
    }
  }
  // Checked once the last argument is read, because some rules join several fields: the gravel
  // limit depends on GravelUnits, which may come after Gravel.
  CheckInputs(s);
  return s;
}

SoilResults CalculateSoil(const SoilInputs& inputs) {
  SoilResults r;
  CalculateSoil(inputs, r);
  return r;
}

// Works on the caller's object, so when the equations throw, the outputs written before the
// failure remain in r. The overload returning a value gives nothing back in that case.
void CalculateSoil(const SoilInputs& inputs, SoilResults& r) {
  // Clears the values of a previous soil before anything can fail.
  r = SoilResults{};
  // Just one gravel fraction is set. The texture equations take the positive one, derive the other
  // from it and write both back into r.
  if (inputs.GravelUnits == PercentEnum::Volume) {
    r.GravelVolumeFraction = inputs.PercentGravel * 0.01;
  } else {
    r.GravelWeightFraction = inputs.PercentGravel * 0.01;
  }
  r.DensityFactor = inputs.DensityFactor;
  // These equations compute nothing from texture, so r is left with just its gravel fraction and
  // density factor filled in.
  if (inputs.SoilEquation == shc::RawlsMorphology) return;
  // A density given in place of the compaction: the equations derive the compaction from it.
  r.BulkDensity = inputs.DensityFactor > 0 ? 0 : inputs.BulkDensity;
  // The 1986 set takes sand and clay in percent and the 2004 set takes them as fractions, hence
  // the factor 0.01 in the second call alone. Organic matter is in percent for both.
  if (inputs.SoilEquation == shc::Saxton1986Texture) {
    shc::Raising::SoilPropertiesSaxton1986FromTexture(
        inputs.PercentSand, inputs.PercentClay, inputs.PercentOrganicMatter,
        r.GravelVolumeFraction, r.GravelWeightFraction, r.DensityFactor, r.BulkDensity,
        r.WiltingPoint, r.FieldCapacity, r.Saturation, r.AirEntryTension, r.TensionCoefficientA,
        r.TensionExponentB, r.SatHydraulicCond);
  } else {
    shc::Raising::SoilPropertiesSaxton2004FromTexture(
        inputs.PercentSand * 0.01, inputs.PercentClay * 0.01, inputs.PercentOrganicMatter,
        r.GravelVolumeFraction, r.GravelWeightFraction, r.DensityFactor, r.BulkDensity,
        r.WiltingPoint, r.FieldCapacity, r.Saturation, r.AirEntryTension, r.TensionCoefficientA,
        r.TensionExponentB, r.SatHydraulicCond);
  }
  // Saved before the salinity search overwrites WiltingPoint; Report shows both values for a
  // saline soil.
  r.PlainWiltingPoint = r.WiltingPoint;
  // SalineWiltingPoint requires A and B to be non-zero. Without salinity it returns the salt-free
  // point on the A, B curve.
  if (r.TensionCoefficientA != 0 && r.TensionExponentB != 0) {
    r.WiltingPoint = shc::Raising::SalineWiltingPoint(inputs.SalinityEC, r.FieldCapacity, r.Saturation,
                                             r.AirEntryTension, r.TensionCoefficientA,
                                             r.TensionExponentB);
  }
  // Gravel takes up volume without holding water: field capacity 0.28, wilting point 0.14 and 20 %
  // gravel leave 0.14 x 0.8 = 0.112. Strong salinity can lift the wilting point above field
  // capacity, and the result is then negative, which Report shows as an empty field.
  r.AvailableWater = (r.FieldCapacity - r.WiltingPoint) * (1 - r.GravelVolumeFraction);
}

bool HasPropertySet(const SoilResults& results) {
  return results.TensionCoefficientA != 0 && results.TensionExponentB != 0;
}

double CalculateMatricTension(const SoilResults& r, double moisture) {
  return shc::Raising::Tension(moisture, r.FieldCapacity, r.Saturation, r.AirEntryTension,
                               r.TensionCoefficientA, r.TensionExponentB);
}

double CalculateOsmoticTension(const SoilInputs& inputs, const SoilResults& results,
                               double moisture) {
  return shc::Raising::OsmoticTension(moisture, results.Saturation, inputs.SalinityEC);
}

double CalculateConductivity(const SoilInputs& inputs, const SoilResults& results,
                             double moisture) {
  if (!HasPropertySet(results) || inputs.SoilEquation == shc::RawlsMorphology) return 0;
  if (inputs.SoilEquation == shc::Saxton1986Texture) {
    // The 1986 set works out the conductivity directly from texture, density and gravel, so the
    // saturated value in results is not passed. The 2004 set below scales that saturated value,
    // which already includes the gravel reduction.
    return shc::Raising::ConductivitySaxton1986FromTexture(moisture, inputs.PercentSand,
                                                  inputs.PercentClay, results.GravelVolumeFraction,
                                                  results.Saturation, results.BulkDensity)
        .value_or(0.0);
  }
  return shc::Raising::ConductivitySaxton2004FromTexture(moisture, results.Saturation,
                                                results.SatHydraulicCond, results.TensionExponentB)
      .value_or(0.0);
}

// Inverse of the tension curve in three pieces: the power curve from field capacity tension
// upwards, a straight line down to air entry, and saturation at or below air entry.
double WaterContentAtTension(const SoilResults& r, double tension) {
  // A NaN would fail both comparisons below and come out as saturation.
  if (std::isnan(tension)) throw std::invalid_argument("tension is not a number");
  if (tension >= shc::FieldCapacityTension) {
    // The power needs a positive ratio and the exponent divides by B. The negated test also stops
    // a NaN coefficient.
    if (!(r.TensionCoefficientA > 0) || r.TensionExponentB == 0) {
      throw std::invalid_argument("the soil has no tension curve");
    }
    // Solves tension = A x theta^-B for theta. With A = 0.15 and B = 4, 1500 kPa gives
    // 10000^(-1/4) = 0.1.
    return std::pow(tension / r.TensionCoefficientA, -1 / r.TensionExponentB);
  }
  // With field capacity 0.28, saturation 0.46 and air entry at 5 kPa, a tension of 20 kPa gives
  // 0.28 + 13.33 x 0.18 / 28.33, about 0.365.
  if (tension > r.AirEntryTension) {
    // Between air entry and field capacity tension the curve is the straight line
    // from saturation to field capacity; here the air entry lies below 100/3 kPa.
    return r.FieldCapacity + (shc::FieldCapacityTension - tension) *
                                 (r.Saturation - r.FieldCapacity) /
                                 (shc::FieldCapacityTension - r.AirEntryTension);
  }
  return r.Saturation;
}

// The tests run in order and later ones rely on earlier ones having failed, so they cannot be
// rearranged freely. Sand 40 and clay 20 leave silt 40, pass over the clay and silt classes and
// stop at "Loam". Percentages that cannot form a mixture give an empty text.
std::string TextureClass(int32_t percentSand, int32_t percentClay, double gravelVolumeFraction) {
  const int64_t S = percentSand, C = percentClay, T = 100 - S - C;
  if (S < 0 || C < 0 || T < 0) return "";
  if (gravelVolumeFraction >= 0.9) return "Gravel";
  if (C >= 40 && S < 45 && T < 40) return "Clay";
  if (C >= 35 && S >= 45) return "Sandy Clay";
  if (C >= 40 && T >= 40) return "Silty Clay";
  if (T >= 80 && C < 12) return "Silt";
  if (S <= 20 && C >= 28) return "Silty Clay Loam";
  if (S < 45 && C >= 28) return "Clay Loam";
  if (T >= 50) return "Silty Loam";
  if (C >= 21 && T < 28) return "Sandy Clay Loam";
  if (C >= 8 && S < 52) return "Loam";
  // Doubles keep the half of an odd clay percentage: with clay 5 the bound is 87.5, so sand 88 is
  // "Sand" and sand 87 ends as "Loamy Sand".
  if (static_cast<double>(S) >= static_cast<double>(C) / 2 + 85) return "Sand";
  if (S < C + 70) return "Sandy Loam";
  return "Loamy Sand";
}

// Rounds the decimal digits through RoundDigits and places the point itself, so halves go away
// from zero and the locale has no influence.
std::string FormatFixed(double value, int decimals) {
  if (!std::isfinite(value)) return Shortest(value);
  decimals = std::clamp(decimals, 0, 340);
  DecimalDigits d = Digits(value);
  // For one decimal, 0.06 has pointPosition -1 and keeps 0 digits; the 6 rounds up and gives 0.1.
  // 0.004 would keep -1 digits, too small to round up, and becomes zero.
  const int keep = d.pointPosition + decimals;  // digits before the cut
  if (keep < 0) {  // below half a unit of the last place
    d.digits.clear();
    d.pointPosition = 0;
  } else {
    RoundDigits(d, keep);
  }
  std::string whole, fraction;
  if (d.pointPosition <= 0) {
    whole = "0";
    fraction = std::string(-d.pointPosition, '0') + d.digits;
  } else {
    const size_t point = static_cast<size_t>(d.pointPosition);
    whole = d.digits.substr(0, std::min(point, d.digits.size()));
    whole.append(point - whole.size(), '0');
    if (d.digits.size() > point) fraction = d.digits.substr(point);
    const size_t firstNonZero = whole.find_first_not_of('0');
    whole = firstNonZero == std::string::npos ? "0" : whole.substr(firstNonZero);
  }
  fraction.resize(decimals, '0');  // rounding left exactly `decimals` digits (or zeros) here
  std::string text = whole;
  if (decimals > 0) text += "." + fraction;
  // The sign is added when a non-zero digit is left after rounding, so -0.04 to one decimal prints
  // as "0.0", not "-0.0".
  if (value < 0 && text.find_first_not_of("0.") != std::string::npos) text.insert(0, 1, '-');
  return text;
}

std::string FormatScientific(double value) {
  if (value < 0) return " ";
  if (!std::isfinite(value)) return Shortest(value);
  if (value == 0) return "0.00E+0";
  DecimalDigits d = Digits(value);
  // A carry can leave four digits: 9.996 becomes "1000" with the point moved, and taking the first
  // three gives 1.00E+1.
  RoundDigits(d, 3);
  const int exponent = d.pointPosition - 1;
  std::string text = d.digits.substr(0, 1) + "." + d.digits.substr(1, 2) + "E";
  text += exponent < 0 ? "-" : "+";
  text += std::to_string(exponent < 0 ? -exponent : exponent);
  return text;
}

// Expects r to come from CalculateSoil for the same inputs and to hold a tension curve; without
// one, WaterContentAtTension throws std::invalid_argument at the table's higher tensions.
std::string Report(const SoilInputs& in, const SoilResults& r) {
  const bool si = in.UnitSystem == UnitSystemEnum::SI;
  const double awFactor = si ? 1.0 : FractionToInchPerFoot;
  const double conductivityFactor = si ? 1.0 : MillimetreToInch;
  const double densityFactor = si ? 1.0 : GramPerCm3ToPoundPerFt3;
  const double tensionFactor = si ? 1.0 : KilopascalToBar;
  const std::string awUnits = si ? "cm/cm" : "in/ft";
  const std::string conductivityUnits = si ? "mm/hr" : "in/hr";
  const std::string densityUnits = si ? "g/cm^3" : "lb/ft^3";
  const std::string tensionUnits = si ? "kPa" : "bar";
  // A bar is 100 kPa, so two more decimals keep the same resolution in both unit systems: 0.1 kPa
  // is 0.001 bar.
  const int tensionDecimals = si ? 1 : 3;
  const int airEntryDecimals = si ? 2 : 4;
  const bool gravelByVolume = in.GravelUnits == PercentEnum::Volume;

  std::string text = "Soil hydraulic properties by ";
  text += EquationTitle(in.SoilEquation);
  text += "\n";
  const std::string textureClass = TextureClass(in.PercentSand, in.PercentClay,
                                                r.GravelVolumeFraction);
  text += "Sand " + std::to_string(in.PercentSand) + " %, clay " +
          std::to_string(in.PercentClay) + " %, silt " +
          std::to_string(100 - in.PercentSand - in.PercentClay) + " % (% Wt of the fine earth): " +
          textureClass + "\n";
  // The compaction is printed from the results because the equations may have changed the
  // requested factor.
  text += "Organic matter " + FormatFixed(in.PercentOrganicMatter, 1) + " % Wt, salinity " +
          FormatFixed(in.SalinityEC, 1) + " dS/m, gravel " + std::to_string(in.PercentGravel) +
          (gravelByVolume ? " % Vol" : " % Wt") + ", compaction " +
          FormatFixed(r.DensityFactor, 2) + "\n\n";

  // A value that is 0 or less shows as an empty field, as on the tool's displays.
  auto line = [&](const std::string& label, double value, int decimals,
                  const std::string& units) {
    // The test is on the unrounded value, so a tiny positive number still prints as 0.00 and not
    // as an empty field.
    const std::string number = value > 0 ? FormatFixed(value, decimals) : "";
    text += PadRight(label, 26) + PadLeft(number, 8) + "  " + units + "\n";
  };
  line("Wilting point", r.WiltingPoint * FractionToPercent, 1, "% Vol");
  if (in.SalinityEC > 0) {
    line("Wilting point without salt", r.PlainWiltingPoint * FractionToPercent, 1, "% Vol");
  }
  line("Field capacity", r.FieldCapacity * FractionToPercent, 1, "% Vol");
  line("Saturation", r.Saturation * FractionToPercent, 1, "% Vol");
  line("Available water", r.AvailableWater * awFactor, 2, awUnits);
  line("Sat. hydraulic cond.", r.SatHydraulicCond * conductivityFactor, 2, conductivityUnits);
  line("Bulk density", r.BulkDensity * densityFactor, 2, densityUnits);
  line("Air entry tension", r.AirEntryTension * tensionFactor, airEntryDecimals, tensionUnits);
  if (in.PercentGravel > 0) {
    line("Gravel by volume", r.GravelVolumeFraction * FractionToPercent, 1, "% Vol");
    line("Gravel by weight", r.GravelWeightFraction * FractionToPercent, 1, "% Wt");
  }
  text += PadRight("Tension curve A, B", 26) +
          PadLeft(FormatScientific(r.TensionCoefficientA), 8) + "  " +
          FormatFixed(r.TensionExponentB, 3) + "  (tension = A x theta^-B, kPa)\n\n";

  // The table: water content and conductivity against matric tension, from the air
  // entry tension (saturation) to the wilting tension.
  const size_t w = 17;
  text += PadLeft("Matric Tension", w) + PadLeft("Soil Moisture", w) +
          PadLeft("Total Tension", w) + PadLeft("Hydraulic Cond.", w) + "\n";
  text += PadLeft("(" + tensionUnits + ")", w) + PadLeft("(% Vol)", w) +
          PadLeft("(" + tensionUnits + ")", w) + PadLeft("(" + conductivityUnits + ")", w) + "\n";
  std::vector<double> tensions = {r.AirEntryTension};
  // Tensions at or below air entry would repeat the saturation row. With air entry at 12 kPa the
  // 10 kPa row drops out and the table runs 12, 20, 33.3 and on.
  for (double tension : TableTensions) {
    if (tension > r.AirEntryTension) tensions.push_back(tension);
  }
  for (double tension : tensions) {
    // Tension is the independent column: the moisture follows from it, and the osmotic part and
    // the conductivity follow from that moisture.
    const double moisture = WaterContentAtTension(r, tension);
    const double total = tension + CalculateOsmoticTension(in, r, moisture);
    const double conductivity = CalculateConductivity(in, r, moisture);
    text += PadLeft(FormatFixed(tension * tensionFactor, tensionDecimals), w) +
            PadLeft(FormatFixed(moisture * FractionToPercent, 1), w) +
            PadLeft(FormatFixed(total * tensionFactor, tensionDecimals), w) +
            PadLeft(FormatScientific(conductivity * conductivityFactor), w) + "\n";
  }
  return text;
}

// Defaults and limits are plain text here and must be kept in step with SoilInputs and CheckInputs
// by hand.
std::string Usage() {
  return "Usage: soil-properties [Name=Value ...]\n"
         "Prints the hydraulic properties of a soil estimated from its texture.\n"
         "Names (letter case does not matter) and defaults:\n"
         "  Sand=40           sand, whole % of the fine earth (2 to 96)\n"
         "  Clay=20           clay, whole % of the fine earth (2 to 60; sand + clay up to 98)\n"
         "  OrganicMatter=2.5 organic matter, % by weight (0 to 8)\n"
         "  Salinity=0        salinity of the saturation extract, dS/m (0 to 20)\n"
         "  Gravel=0          gravel, whole % (0 to 50 by volume, 0 to 65 by weight)\n"
         "  GravelUnits=Volume  Volume or Weight\n"
         "  Compaction=1      density factor (0.9 to 1.3)\n"
         "  Equation=1        1 Saxton and Rawls (2004), 2 Saxton (1986)\n"
         "  Units=SI          SI or English\n"
         "A soil to which the chosen equations give a field capacity at or above\n"
         "saturation is refused, with the compaction or equations that would take it.\n"
         "Exit status: 0 done, 1 the equations failed, 2 bad arguments or a refused soil.\n";
}

// Returns the exit status and sets out on success or err on failure. A request for help anywhere
// among the arguments wins, even when others are malformed.
int Run(const std::vector<std::string>& arguments, std::string& out, std::string& err) {
  for (const std::string& argument : arguments) {
    if (argument == "-h" || argument == "--help" || Lower(argument) == "help") {
      out = Usage();
      return 0;
    }
  }
  SoilInputs inputs;
  try {
    inputs = ParseArguments(arguments);
  } catch (const std::invalid_argument& e) {
    err = std::string("soil-properties: ") + e.what() + "\nTry 'soil-properties --help'.\n";
    return 2;
  }
  try {
    // The report is built completely before it is assigned, so a failure leaves out untouched. The
    // handler for FieldCapacityNotBelowSaturation has to precede the one for its base
    // NumberedError, or a refused soil would end with status 1 and no remedy.
    out = Report(inputs, CalculateSoil(inputs));
  } catch (const shc::FieldCapacityNotBelowSaturation& e) {
    // A soil the equations cannot give: refused like any soil outside the tool.
    err = "soil-properties: " + e.Description + RemedyText(inputs) +
          "\nTry 'soil-properties --help'.\n";
    return 2;
  } catch (const NumberedError& e) {
    err = "soil-properties: the texture equations failed for this soil (error " +
          std::to_string(e.Number) + ": " + e.Description + ")\n";
    return 1;
  }
  return 0;
}

}  // namespace SoilPropertiesReport
