#include "soilcalc/SoilHydrologyCalculations.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "common/ErrorNumber.h"
#include "common/Errors.h"
#include "common/Text.h"
#include "common/LibraryContext.h"
#include "common/Text.h"

namespace SoilHydrologyCalculations {

namespace {

using Errors::DivisionByZero;
using Errors::InvalidArgument;
using Errors::Overflow;

// The checked operations of the equations. A result that is not a number means
// the input was not one (or made the operation meaningless); an infinite result
// is an overflow.
[[noreturn]] void Raise(int32_t number, std::string description = {}) {
  throw Errors::RuntimeError(number, {}, std::move(description));
}
double Checked(double result) {
  if (std::isnan(result)) Raise(InvalidArgument);
  if (std::isinf(result)) Raise(Overflow);
  return result;
}
double Divide(double numerator, double denominator) {
  if (denominator == 0) Raise(DivisionByZero);
  return Checked(numerator / denominator);
}
double Log(double value) {  // natural logarithm
  if (!(value > 0)) Raise(InvalidArgument);
  return Checked(std::log(value));
}
double Log10(double value) {
  if (!(value > 0)) Raise(InvalidArgument);
  return Checked(std::log10(value));
}
double Exp(double value) { return Checked(std::exp(value)); }
// base^exponent: a negative base needs a whole exponent, a zero base a
// non-negative one.
double Power(double base, double exponent) {
  if (base < 0 && std::trunc(exponent) != exponent) Raise(InvalidArgument);
  if (base == 0 && exponent < 0) Raise(InvalidArgument);
  return Checked(std::pow(base, exponent));
}

// ln 1500 - ln 33.333: the span of the tension curve between wilting point and
// field capacity on the log scale.
double LogTensionSpan() { return std::log(WiltingPointTension) - std::log(FieldCapacityTension); }

// A density factor that is not a number or lies outside 0.9..1.3 is held inside it.
double ClampDensityFactor(double factor) {
  if (!(factor >= 0.9)) return 0.9;
  if (factor > 1.3) return 1.3;
  return factor;
}

// Fills the gravel fraction that was not given from the one that was (the volume
// fraction is read first); neither positive makes both 0. Returns false then.
// The fine earth's density over the gravel's is what its pores leave: 1 - saturation.
bool CompleteGravel(double saturation, double& gravelVolume, double& gravelWeight) {
  if (gravelVolume > 0) {
    gravelWeight = ConvertGravel(gravelVolume, Volume, 1 - saturation);
    return true;
  }
  if (gravelWeight > 0) {
    gravelVolume = ConvertGravel(gravelWeight, Weight, 1 - saturation);
    return true;
  }
  gravelVolume = 0;
  gravelWeight = 0;
  return false;
}

// The compacted 1986 soil keeps two thirds of its field capacity whatever its pores
// lose, so a dense soil with little clay can hold more at field capacity than at
// saturation. Refused with the values and the equations' limits.
void RequireFieldCapacityBelowSaturation1986(double sand, double clay, double organicMatter,
                                             double densityFactor, double fieldCapacity,
                                             double saturation) {
  if (fieldCapacity < saturation) return;
  constexpr double percent = 100;
  throw FieldCapacityNotBelowSaturation(
      "The Saxton (1986) texture equations give sand " + Text::ShortestText(sand) + " %, clay " +
          Text::ShortestText(clay) + " %, organic matter " + Text::ShortestText(organicMatter) +
          " % at compaction " + Text::FixedText(densityFactor, 2) + " a field capacity of " +
          Text::FixedText(fieldCapacity * percent, 1) + " %, not below its saturation of " +
          Text::FixedText(saturation * percent, 1) +
          " %. These equations hold only while field capacity stays below saturation; they "
          "take sand and clay below 5 % as 5 % and a compaction between 0.9 and 1.3.",
      fieldCapacity, saturation);
}

// Nearest whole number, halves to the even one, as a 32-bit integer.
int32_t RoundToInt32(double value) {
  const double rounded = std::nearbyint(value);  // the default rounding mode sends halves to even
  if (std::isnan(rounded)) Raise(InvalidArgument);
  if (rounded < std::numeric_limits<int32_t>::min() ||
      rounded > std::numeric_limits<int32_t>::max()) {
    Raise(Overflow);
  }
  return static_cast<int32_t>(rounded);
}

}  // namespace

bool TextureLimits::Limit(int32_t& sand, int32_t& clay) const {
  // The sums are taken in 64 bits: a caller may pass any 32-bit pair.
  const auto sum = [&] { return static_cast<int64_t>(sand) + clay; };
  bool adjusted = false;
  if (clay > MaximumClay) clay = MaximumClay;
  if (sum() > MaximumSandPlusClay)
    clay = static_cast<int32_t>(std::max<int64_t>(int64_t{MaximumSandPlusClay} - sand, INT32_MIN));
  if (clay < ClayMinimum) {
    clay = ClayMinimum;
    adjusted = true;
  }
  if (sand < SandMinimum) {
    sand = SandMinimum;
    adjusted = true;
  } else if (sand > SandMaximum()) {
    sand = SandMaximum();
    adjusted = true;
  }
  if (sum() > MaximumSandPlusClay) {
    adjusted = true;
    if (sand > clay)
      sand = MaximumSandPlusClay - clay;
    else
      clay = MaximumSandPlusClay - sand;
  }
  return adjusted;
}

TextureLimits TextureLimitsOf(int32_t equation) {
  constexpr int32_t Least1986 = 5;  // the 1986 equations take less sand or clay as 5 %
  if (equation == Saxton1986Texture) return TextureLimits{Least1986, Least1986};
  return ComputedTextures;
}

std::string ImpossibleTextureText(const std::string& soilFile, int32_t layer, double sand, double clay) {
  return "The soil file \"" + soilFile + "\" has " + Text::ShortestText(sand) + " % sand and " +
         Text::ShortestText(clay) + " % clay in layer " + std::to_string(layer) +
         "; sand and clay together cannot be more than 100 %.";
}

std::string ImpossibleLayerText(const std::string& soilFile, int32_t layer, const LayerValues& values) {
  const std::string file = "The soil file \"" + soilFile + "\" has ";
  const std::string where = " in layer " + std::to_string(layer) + "; ";
  const std::pair<const char*, double> shares[] = {{"sand", values.Sand},
                                                   {"clay", values.Clay},
                                                   {"organic matter", values.OrganicMatter},
                                                   {"gravel", values.Gravel}};
  for (const auto& [name, share] : shares)
    if (share < 0 || share > 100)
      return file + Text::ShortestText(share) + " % " + name + where + "a share of the soil cannot be less than 0 % or "
             "more than 100 %.";
  if (ImpossibleTexture(values.Sand, values.Clay)) return ImpossibleTextureText(soilFile, layer, values.Sand, values.Clay);
  if (values.BulkDensity < 0 || values.BulkDensity > MaximumBulkDensity)
    return file + "a bulk density of " + Text::ShortestText(values.BulkDensity) + " g/cm^3" + where +
           "a bulk density cannot be less than 0 or more than " + Text::ShortestText(MaximumBulkDensity) +
           " g/cm^3, the density of the stones.";
  if (values.Thickness && *values.Thickness <= 0)
    return file + "a thickness of " + Text::ShortestText(*values.Thickness) +
           (values.ThicknessUnits.empty() ? std::string() : " " + values.ThicknessUnits) + where +
           "a layer's thickness must be more than 0.";
  return {};
}

double ConvertGravel(double fraction, PercentEnum given, double densityRatio) {
  if (fraction == 0) return 0;
  // A volume V of gravel weighs V / r against the fine earth's 1 - V.
  if (given == Volume) return Divide(fraction, densityRatio + fraction * (1 - densityRatio));
  return Divide(densityRatio * fraction, 1 - (1 - densityRatio) * fraction);
}

namespace Raising {

void SoilPropertiesSaxton2004FromTexture(double Sand, double Clay, double OrganicMatter,
                                         double& GravelVolume, double& GravelWeight,
                                         double& DensityFactor, double& Density,
                                         double& WiltingPoint, double& FieldCapacity,
                                         double& Saturation, double& AirEntry, double& A,
                                         double& B, double& Ks) {
  const double S = Sand, C = Clay, OM = OrganicMatter;

  double t = -0.024 * S + 0.487 * C + 0.006 * OM + 0.005 * S * OM - 0.013 * C * OM +
             0.068 * S * C + 0.031;
  WiltingPoint = 1.14 * t - 0.02;

  t = -0.251 * S + 0.195 * C + 0.011 * OM + 0.006 * S * OM - 0.027 * C * OM + 0.452 * S * C +
      0.299;
  FieldCapacity = 0.626 * t + 1.283 * t * t - 0.015;

  double u = 0.278 * S + 0.034 * C + 0.022 * OM - 0.018 * S * OM - 0.027 * C * OM -
             0.584 * S * C + 0.078;
  u = 1.636 * u - 0.107;
  Saturation = FieldCapacity + u - 0.097 * S + 0.043;
  if (FieldCapacity + 0.005 > Saturation) Saturation = FieldCapacity + 0.005;

  // Density of the texture at normal compaction.
  const double normalDensity = (1 - Saturation) * ParticleDensity;  // g/cm^3

  if (!(DensityFactor > 0)) {
    DensityFactor = Density > 0 ? Divide(Density, normalDensity) : 1.0;
  }
  DensityFactor = ClampDensityFactor(DensityFactor);

  // Compaction: the pores lost come out of the larger pores, a fifth of them out of
  // the water held at field capacity.
  Density = normalDensity * DensityFactor;
  const double compactedSaturation = 1 - Density / ParticleDensity;
  FieldCapacity -= 0.2 * (Saturation - compactedSaturation);
  Saturation = compactedSaturation;

  if (WiltingPoint + 0.005 > FieldCapacity) FieldCapacity = WiltingPoint + 0.005;
  if (FieldCapacity + 0.005 > Saturation) {
    Saturation = FieldCapacity + 0.005;
    Density = (1 - Saturation) * ParticleDensity;
    DensityFactor = Divide(Density, normalDensity);
  }

  const double d = Saturation - FieldCapacity;
  t = -21.674 * S - 27.932 * C - 81.975 * d + 71.121 * S * d + 8.294 * C * d + 14.05 * S * C +
      27.161;
  AirEntry = 0.887 * t + 0.02 * t * t - 0.7;
  if (!(AirEntry >= 0.1)) AirEntry = 0.1;

  B = Divide(LogTensionSpan(), Log(FieldCapacity) - Log(WiltingPoint));
  A = Divide(WiltingPointTension, Power(WiltingPoint, -B));
  Ks = Checked(1930 * Power(Saturation - FieldCapacity, 3 - Divide(1, B)));

  if (CompleteGravel(Saturation, GravelVolume, GravelWeight)) {
    Ks = Checked(Ks * Divide(1 - GravelWeight,
                                       1 - GravelWeight * (1 - 1.5 * (1 - Saturation))));
  }
}

void SoilPropertiesSaxton1986FromTexture(double Sand, double Clay, double OrganicMatter,
                                         double& GravelVolume, double& GravelWeight,
                                         double& DensityFactor, double& Density,
                                         double& WiltingPoint, double& FieldCapacity,
                                         double& Saturation, double& AirEntry, double& A,
                                         double& B, double& Ks) {
  double S = Sand, C = Clay;
  const double OM = OrganicMatter;
  if (!(C >= 5)) C = 5;
  if (S < 5) S = 5;

  Saturation = 0.332 - 0.0007251 * S + 0.1276 * Log10(C);

  // Density of the mineral soil, then of the soil with its organic matter.
  const double mineralDensity = (1 - Saturation) * ParticleDensity;  // g/cm^3
  const double normalDensity =
      Divide(100, Divide(OM - 0.66, 0.244) +
                           Divide(100 - (OM - 0.66), mineralDensity));  // g/cm^3

  if (!(DensityFactor > 0)) {
    DensityFactor =
        Density > 0 ? Divide(Density, (1 - Saturation) * ParticleDensity) : 1.0;
  }
  DensityFactor = ClampDensityFactor(DensityFactor);

  Density = normalDensity * DensityFactor;
  Saturation = 1 - Density / ParticleDensity;

  A = 100 * Exp(-4.396 - 0.0715 * C - 0.000488 * S * S - 0.00004285 * S * S * C);
  B = Checked(3.14 + 0.00222 * C * C + 0.00003484 * S * S * C);

  if (A != 0 && B != 0) {
    FieldCapacity = Power(Divide(FieldCapacityTension, A), Divide(-1, B));
    WiltingPoint = Power(Divide(WiltingPointTension, A), Divide(-1, B));
    FieldCapacity += (OM - 0.66) * (3.52 - 0.079 * C) * 0.01;
    WiltingPoint += (OM - 0.66) * (1.08 - 0.024 * C) * 0.01;
    const double porosityRatio =
        Divide(1 - normalDensity * DensityFactor / ParticleDensity,
                    1 - normalDensity / ParticleDensity);
    FieldCapacity = Checked(FieldCapacity * (1 - (1 - porosityRatio) / 3));
    RequireFieldCapacityBelowSaturation1986(Sand, Clay, OM, DensityFactor, FieldCapacity,
                                            Saturation);
    B = Divide(LogTensionSpan(), Log(FieldCapacity) - Log(WiltingPoint));
    A = Divide(WiltingPointTension, Power(WiltingPoint, -B));
    AirEntry = 100 * (0.341 * Saturation - 0.108);
  }

  CompleteGravel(Saturation, GravelVolume, GravelWeight);

  Ks = ConductivitySaxton1986FromTexture(Saturation, RoundToInt32(S),
                                         RoundToInt32(C), GravelVolume, Saturation,
                                         Density)
           .value_or(0.0);
}

double Tension(double Theta, double FieldCapacity, double Saturation, double AirEntry, double A,
               double B) {
  if (std::isnan(Theta)) Raise(InvalidArgument);
  double tension;  // kPa
  if (Theta <= FieldCapacity) {
    tension = A * Power(Theta, -B);
  } else if (Theta < Saturation) {
    // Theta lies strictly between the two, so the span is positive.
    tension = FieldCapacityTension - (Theta - FieldCapacity) * (FieldCapacityTension - AirEntry) /
                                         (Saturation - FieldCapacity);
  } else {
    tension = AirEntry;
  }
  return Checked(tension);
}

std::optional<double> ConductivitySaxton2004FromTexture(double Theta, double Saturation,
                                                        double Ks, double B) {
  if (!(Saturation > 0)) return std::nullopt;
  return Checked(Ks * Power(Theta / Saturation, 3 + 2 * B));
}

std::optional<double> ConductivitySaxton1986FromTexture(double Theta, int32_t Sand, int32_t Clay,
                                                        double GravelVolume, double Saturation,
                                                        double Density) {
  if (!(Saturation > 0 && Saturation < 1 && Theta > 0)) return std::nullopt;
  const double S = Sand, C = Clay;  // percent, in floating point so squares cannot overflow
  // Density relative to the density at which this saturation would be normal.
  const double relativeDensity = Divide(Density, (1 - Saturation) * ParticleDensity);
  const double exponent =
      (12.012 - 0.0755 * S) + (-3.895 + 0.03671 * S - 0.1103 * C + 0.00087546 * C * C) *
                                  (1 / Theta) * Power(relativeDensity, Theta / Saturation);
  // 10 mm/hr is 2.778e-6 m/s, the unit of the published equation.
  return Checked(10 * (1 - GravelVolume) * Exp(Checked(exponent)));
}

double OsmoticTension(double Theta, double Saturation, double Salinity) {
  if (!(Theta > 0)) return 0;
  return Checked(Divide(Saturation, Theta) * OsmoticTensionPerSalinity * Salinity);
}

double SalineWiltingPoint(double Salinity, double FieldCapacity, double Saturation,
                          double AirEntry, double A, double B) {
  // The salt-free wilting point on the tension curve.
  const double plainWiltingPoint =
      Power(Divide(WiltingPointTension, A), Divide(-1, B));
  if (!(Salinity > 0)) return plainWiltingPoint;
  const double osmoticAtSaturation = OsmoticTensionPerSalinity * Salinity;  // kPa
  if (osmoticAtSaturation + AirEntry >= WiltingPointTension - SalineWiltingTolerance) {
    return Saturation;
  }

  // Matric plus osmotic tension falls as the soil gets wetter: halve the interval
  // until the total lies within the tolerance of the wilting tension. The number of
  // halvings is capped, and the search stops once the interval cannot shrink any
  // more (adjacent doubles), so inconsistent inputs end in an error, not a hang.
  double lo = plainWiltingPoint, hi = Saturation;
  for (int halving = 0; halving < SalineWiltingMaximumHalvings; ++halving) {
    const double theta = (lo + hi) / 2;
    const double total =
        Tension(theta, FieldCapacity, Saturation, AirEntry, A, B) +
        Divide(Saturation, theta) * osmoticAtSaturation;  // kPa
    if (std::isnan(total)) Raise(InvalidArgument);
    if (total == WiltingPointTension) return theta;
    if (total > WiltingPointTension - SalineWiltingTolerance &&
        total < WiltingPointTension + SalineWiltingTolerance) {
      return theta;
    }
    if (theta == lo || theta == hi) break;  // no double lies between lo and hi
    if (total > WiltingPointTension) {
      lo = theta;
    } else {
      hi = theta;
    }
  }
  Raise(InvalidArgument,
        "No water content between the wilting point and saturation brings the total "
        "tension to 1500 kPa");
}

}  // namespace Raising

// The trapped routines. Their arguments enter the procedure text only when an error
// is reported, with the values they hold at that moment.

namespace {
constexpr const char* ModuleName = "SoilHydrologyCalculations";
using Errors::Arg;

// Both property routines take the same arguments; Raising names the untrapped one.
using PropertiesRoutine = void (*)(double, double, double, double&, double&, double&, double&, double&,
                                   double&, double&, double&, double&, double&, double&);

void TrappedProperties(const char* Name, PropertiesRoutine Raising, double Sand, double Clay,
                       double OrganicMatter, double& GravelVolume, double& GravelWeight,
                       double& DensityFactor, double& Density, double& WiltingPoint,
                       double& FieldCapacity, double& Saturation, double& AirEntry, double& A,
                       double& B, double& Ks) {
  Errors::Trap(
      CurrentLibrary(), ModuleName, Name,
      [&] {
        return std::vector<Arg>{Sand,     Clay,         OrganicMatter, GravelVolume, GravelWeight,
                                DensityFactor, Density, WiltingPoint,  FieldCapacity, Saturation,
                                AirEntry, A,            B,             Ks};
      },
      [&] {
        Raising(Sand, Clay, OrganicMatter, GravelVolume, GravelWeight, DensityFactor, Density,
                WiltingPoint, FieldCapacity, Saturation, AirEntry, A, B, Ks);
      });
}
}  // namespace

void SoilPropertiesSaxton2004FromTexture(double Sand, double Clay, double OrganicMatter,
                                         double& GravelVolume, double& GravelWeight,
                                         double& DensityFactor, double& Density,
                                         double& WiltingPoint, double& FieldCapacity,
                                         double& Saturation, double& AirEntry, double& A,
                                         double& B, double& Ks) {
  TrappedProperties("SoilPropertiesSaxton2004FromTexture", &Raising::SoilPropertiesSaxton2004FromTexture, Sand, Clay, OrganicMatter, GravelVolume,
                    GravelWeight, DensityFactor, Density, WiltingPoint, FieldCapacity, Saturation,
                    AirEntry, A, B, Ks);
}

void SoilPropertiesSaxton1986FromTexture(double Sand, double Clay, double OrganicMatter,
                                         double& GravelVolume, double& GravelWeight,
                                         double& DensityFactor, double& Density,
                                         double& WiltingPoint, double& FieldCapacity,
                                         double& Saturation, double& AirEntry, double& A,
                                         double& B, double& Ks) {
  TrappedProperties("SoilPropertiesSaxton1986FromTexture", &Raising::SoilPropertiesSaxton1986FromTexture, Sand, Clay, OrganicMatter, GravelVolume,
                    GravelWeight, DensityFactor, Density, WiltingPoint, FieldCapacity, Saturation,
                    AirEntry, A, B, Ks);
}

double Tension(double Theta, double FieldCapacity, double Saturation, double AirEntry, double A,
               double B) {
  return Errors::Trap(
      CurrentLibrary(), ModuleName, "Tension",
      [&] { return std::vector<Arg>{Theta, FieldCapacity, Saturation, AirEntry, A, B}; },
      [&] { return Raising::Tension(Theta, FieldCapacity, Saturation, AirEntry, A, B); }, 0.0);
}

std::optional<double> ConductivitySaxton2004FromTexture(double Theta, double Saturation,
                                                        double Ks, double B) {
  return Errors::Trap(
      CurrentLibrary(), ModuleName, "ConductivitySaxton2004FromTexture",
      [&] { return std::vector<Arg>{Theta, Saturation, Ks, B}; },
      [&] { return Raising::ConductivitySaxton2004FromTexture(Theta, Saturation, Ks, B); },
      std::optional<double>());
}

std::optional<double> ConductivitySaxton1986FromTexture(double Theta, int32_t Sand, int32_t Clay,
                                                        double GravelVolume, double Saturation,
                                                        double Density) {
  return Errors::Trap(
      CurrentLibrary(), ModuleName, "ConductivitySaxton1986FromTexture",
      [&] { return std::vector<Arg>{Theta, Sand, Clay, GravelVolume, Saturation, Density}; },
      [&] {
        return Raising::ConductivitySaxton1986FromTexture(Theta, Sand, Clay, GravelVolume,
                                                          Saturation, Density);
      },
      std::optional<double>());
}

double OsmoticTension(double Theta, double Saturation, double Salinity) {
  return Errors::Trap(
      CurrentLibrary(), ModuleName, "OsmoticTension",
      [&] { return std::vector<Arg>{Theta, Saturation, Salinity}; },
      [&] { return Raising::OsmoticTension(Theta, Saturation, Salinity); }, 0.0);
}

double SalineWiltingPoint(double Salinity, double FieldCapacity, double Saturation,
                          double AirEntry, double A, double B) {
  return Errors::Trap(
      CurrentLibrary(), ModuleName, "SalineWiltingPoint",
      [&] { return std::vector<Arg>{Salinity, FieldCapacity, Saturation, AirEntry, A, B}; },
      [&] {
        return Raising::SalineWiltingPoint(Salinity, FieldCapacity, Saturation, AirEntry, A, B);
      },
      0.0);
}

}  // namespace SoilHydrologyCalculations
