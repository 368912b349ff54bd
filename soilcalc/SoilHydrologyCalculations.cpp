#include "soilcalc/SoilHydrologyCalculations.h"

#include <array>
#include <charconv>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <utility>

namespace SoilHydrologyCalculations {

CalculationError::CalculationError(int32_t number, const std::string& description,
                                   std::string procedure)
    : std::runtime_error(description), Number(number), Procedure(std::move(procedure)) {}

namespace {

constexpr int32_t InvalidArgument = 5;  // run-time number: invalid procedure call or argument
constexpr int32_t Overflow = 6;         // run-time number: overflow
constexpr int32_t DivisionByZero = 11;  // run-time number: division by zero

// The routine being run and its arguments as they came in, for the procedure text
// of an error. Building the text is left until an error needs it.
class Trap {
 public:
  Trap(const char* routine, std::initializer_list<double> arguments) : routine_(routine) {
    for (double value : arguments) {
      if (count_ < arguments_.size()) arguments_[count_++] = value;
    }
  }

  [[noreturn]] void Raise(int32_t number, const char* description) const {
    throw CalculationError(number, description, ProcedureText());
  }
  [[noreturn]] void Raise(int32_t number) const {
    switch (number) {
      case Overflow: Raise(number, "Overflow");
      case DivisionByZero: Raise(number, "Division by zero");
      default: Raise(number, "Invalid procedure call or argument");
    }
  }

  // "SoilHydrologyCalculations.Tension(0.1, 0.28, 0.46, 3.9, 0.037, 5.3)"
  std::string ProcedureText() const {
    std::string text = "SoilHydrologyCalculations.";
    text += routine_;
    text += '(';
    for (size_t i = 0; i < count_; ++i) {
      if (i > 0) text += ", ";
      char buffer[32];
      auto result = std::to_chars(buffer, buffer + sizeof buffer, arguments_[i]);
      text.append(buffer, result.ptr);
    }
    text += ')';
    return text;
  }

  // The checked operations. A result that is not a number means the input was not
  // one (or made the operation meaningless); an infinite result is an overflow.
  double Checked(double result) const {
    if (std::isnan(result)) Raise(InvalidArgument);
    if (std::isinf(result)) Raise(Overflow);
    return result;
  }
  double Divide(double numerator, double denominator) const {
    if (denominator == 0) Raise(DivisionByZero);
    return Checked(numerator / denominator);
  }
  double Log(double value) const {  // natural logarithm
    if (!(value > 0)) Raise(InvalidArgument);
    return Checked(std::log(value));
  }
  double Log10(double value) const {
    if (!(value > 0)) Raise(InvalidArgument);
    return Checked(std::log10(value));
  }
  double Exp(double value) const { return Checked(std::exp(value)); }
  // base^exponent: a negative base needs a whole exponent, a zero base a
  // non-negative one.
  double Power(double base, double exponent) const {
    if (base < 0 && std::trunc(exponent) != exponent) Raise(InvalidArgument);
    if (base == 0 && exponent < 0) Raise(InvalidArgument);
    return Checked(std::pow(base, exponent));
  }

 private:
  const char* routine_;
  std::array<double, 14> arguments_{};
  size_t count_ = 0;
};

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
bool CompleteGravel(const Trap& trap, double saturation, double& gravelVolume,
                    double& gravelWeight) {
  if (gravelVolume > 0) {
    gravelWeight = trap.Divide(gravelVolume, 1 - saturation + gravelVolume * saturation);
    return true;
  }
  if (gravelWeight > 0) {
    gravelVolume = trap.Divide((1 - saturation) * gravelWeight, 1 - saturation * gravelWeight);
    return true;
  }
  gravelVolume = 0;
  gravelWeight = 0;
  return false;
}

// Nearest whole number, halves to the even one, as a 32-bit integer.
int32_t RoundToInt32(const Trap& trap, double value) {
  const double rounded = std::nearbyint(value);  // the default rounding mode sends halves to even
  if (std::isnan(rounded)) trap.Raise(InvalidArgument);
  if (rounded < std::numeric_limits<int32_t>::min() ||
      rounded > std::numeric_limits<int32_t>::max()) {
    trap.Raise(Overflow);
  }
  return static_cast<int32_t>(rounded);
}

}  // namespace

void SoilPropertiesSaxton2004FromTexture(double Sand, double Clay, double OrganicMatter,
                                         double& GravelVolume, double& GravelWeight,
                                         double& DensityFactor, double& Density,
                                         double& WiltingPoint, double& FieldCapacity,
                                         double& Saturation, double& AirEntry, double& A,
                                         double& B, double& Ks) {
  const Trap trap("SoilPropertiesSaxton2004FromTexture",
                  {Sand, Clay, OrganicMatter, GravelVolume, GravelWeight, DensityFactor, Density,
                   WiltingPoint, FieldCapacity, Saturation, AirEntry, A, B, Ks});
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
    DensityFactor = Density > 0 ? trap.Divide(Density, normalDensity) : 1.0;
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
    DensityFactor = trap.Divide(Density, normalDensity);
  }

  const double d = Saturation - FieldCapacity;
  t = -21.674 * S - 27.932 * C - 81.975 * d + 71.121 * S * d + 8.294 * C * d + 14.05 * S * C +
      27.161;
  AirEntry = 0.887 * t + 0.02 * t * t - 0.7;
  if (!(AirEntry >= 0.1)) AirEntry = 0.1;

  B = trap.Divide(LogTensionSpan(), trap.Log(FieldCapacity) - trap.Log(WiltingPoint));
  A = trap.Divide(WiltingPointTension, trap.Power(WiltingPoint, -B));
  Ks = trap.Checked(1930 * trap.Power(Saturation - FieldCapacity, 3 - trap.Divide(1, B)));

  if (CompleteGravel(trap, Saturation, GravelVolume, GravelWeight)) {
    Ks = trap.Checked(Ks * trap.Divide(1 - GravelWeight,
                                       1 - GravelWeight * (1 - 1.5 * (1 - Saturation))));
  }
}

void SoilPropertiesSaxton1986FromTexture(double Sand, double Clay, double OrganicMatter,
                                         double& GravelVolume, double& GravelWeight,
                                         double& DensityFactor, double& Density,
                                         double& WiltingPoint, double& FieldCapacity,
                                         double& Saturation, double& AirEntry, double& A,
                                         double& B, double& Ks) {
  const Trap trap("SoilPropertiesSaxton1986FromTexture",
                  {Sand, Clay, OrganicMatter, GravelVolume, GravelWeight, DensityFactor, Density,
                   WiltingPoint, FieldCapacity, Saturation, AirEntry, A, B, Ks});
  double S = Sand, C = Clay;
  const double OM = OrganicMatter;
  if (!(C >= 5)) C = 5;
  if (S < 5) S = 5;

  Saturation = 0.332 - 0.0007251 * S + 0.1276 * trap.Log10(C);

  // Density of the mineral soil, then of the soil with its organic matter.
  const double mineralDensity = (1 - Saturation) * ParticleDensity;  // g/cm^3
  const double normalDensity =
      trap.Divide(100, trap.Divide(OM - 0.66, 0.244) +
                           trap.Divide(100 - (OM - 0.66), mineralDensity));  // g/cm^3

  if (!(DensityFactor > 0)) {
    DensityFactor =
        Density > 0 ? trap.Divide(Density, (1 - Saturation) * ParticleDensity) : 1.0;
  }
  DensityFactor = ClampDensityFactor(DensityFactor);

  Density = normalDensity * DensityFactor;
  Saturation = 1 - Density / ParticleDensity;

  A = 100 * trap.Exp(-4.396 - 0.0715 * C - 0.000488 * S * S - 0.00004285 * S * S * C);
  B = trap.Checked(3.14 + 0.00222 * C * C + 0.00003484 * S * S * C);

  if (A != 0 && B != 0) {
    FieldCapacity = trap.Power(trap.Divide(FieldCapacityTension, A), trap.Divide(-1, B));
    WiltingPoint = trap.Power(trap.Divide(WiltingPointTension, A), trap.Divide(-1, B));
    FieldCapacity += (OM - 0.66) * (3.52 - 0.079 * C) * 0.01;
    WiltingPoint += (OM - 0.66) * (1.08 - 0.024 * C) * 0.01;
    const double porosityRatio =
        trap.Divide(1 - normalDensity * DensityFactor / ParticleDensity,
                    1 - normalDensity / ParticleDensity);
    FieldCapacity = trap.Checked(FieldCapacity * (1 - (1 - porosityRatio) / 3));
    B = trap.Divide(LogTensionSpan(), trap.Log(FieldCapacity) - trap.Log(WiltingPoint));
    A = trap.Divide(WiltingPointTension, trap.Power(WiltingPoint, -B));
    AirEntry = 100 * (0.341 * Saturation - 0.108);
  }

  CompleteGravel(trap, Saturation, GravelVolume, GravelWeight);

  Ks = ConductivitySaxton1986FromTexture(Saturation, RoundToInt32(trap, S),
                                         RoundToInt32(trap, C), GravelVolume, Saturation,
                                         Density)
           .value_or(0.0);
}

double Tension(double Theta, double FieldCapacity, double Saturation, double AirEntry, double A,
               double B) {
  const Trap trap("Tension", {Theta, FieldCapacity, Saturation, AirEntry, A, B});
  if (std::isnan(Theta)) trap.Raise(InvalidArgument);
  double tension;  // kPa
  if (Theta <= FieldCapacity) {
    tension = A * trap.Power(Theta, -B);
  } else if (Theta < Saturation) {
    // Theta lies strictly between the two, so the span is positive.
    tension = FieldCapacityTension - (Theta - FieldCapacity) * (FieldCapacityTension - AirEntry) /
                                         (Saturation - FieldCapacity);
  } else {
    tension = AirEntry;
  }
  return trap.Checked(tension);
}

std::optional<double> ConductivitySaxton2004FromTexture(double Theta, double Saturation,
                                                        double Ks, double B) {
  if (!(Saturation > 0)) return std::nullopt;
  const Trap trap("ConductivitySaxton2004FromTexture", {Theta, Saturation, Ks, B});
  return trap.Checked(Ks * trap.Power(Theta / Saturation, 3 + 2 * B));
}

std::optional<double> ConductivitySaxton1986FromTexture(double Theta, int32_t Sand, int32_t Clay,
                                                        double GravelVolume, double Saturation,
                                                        double Density) {
  if (!(Saturation > 0 && Saturation < 1 && Theta > 0)) return std::nullopt;
  const Trap trap("ConductivitySaxton1986FromTexture",
                  {Theta, static_cast<double>(Sand), static_cast<double>(Clay), GravelVolume,
                   Saturation, Density});
  const double S = Sand, C = Clay;  // percent, in floating point so squares cannot overflow
  // Density relative to the density at which this saturation would be normal.
  const double relativeDensity = trap.Divide(Density, (1 - Saturation) * ParticleDensity);
  const double exponent =
      (12.012 - 0.0755 * S) + (-3.895 + 0.03671 * S - 0.1103 * C + 0.00087546 * C * C) *
                                  (1 / Theta) * trap.Power(relativeDensity, Theta / Saturation);
  // 10 mm/hr is 2.778e-6 m/s, the unit of the published equation.
  return trap.Checked(10 * (1 - GravelVolume) * trap.Exp(trap.Checked(exponent)));
}

double OsmoticTension(double Theta, double Saturation, double Salinity) {
  if (!(Theta > 0)) return 0;
  const Trap trap("OsmoticTension", {Theta, Saturation, Salinity});
  return trap.Checked(trap.Divide(Saturation, Theta) * OsmoticTensionPerSalinity * Salinity);
}

double SalineWiltingPoint(double Salinity, double FieldCapacity, double Saturation,
                          double AirEntry, double A, double B) {
  const Trap trap("SalineWiltingPoint", {Salinity, FieldCapacity, Saturation, AirEntry, A, B});
  // The salt-free wilting point on the tension curve.
  const double plainWiltingPoint =
      trap.Power(trap.Divide(WiltingPointTension, A), trap.Divide(-1, B));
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
        trap.Divide(Saturation, theta) * osmoticAtSaturation;  // kPa
    if (std::isnan(total)) trap.Raise(InvalidArgument);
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
  trap.Raise(InvalidArgument,
             "No water content between the wilting point and saturation brings the total "
             "tension to 1500 kPa");
}

}  // namespace SoilHydrologyCalculations
