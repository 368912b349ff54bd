// Snow accumulation and melt, and the frost front in the soil.

#include <cmath>

#include "cropsim/process/ProcessParts.h"
#include "cropsim/process/Processes.h"

namespace CropSimProcess {

namespace {
constexpr double kPi = 3.14159265358979;
constexpr double kInToCm = 2.54;           // inches to centimetres
constexpr double kCmToInches = 1 / 2.54;   // centimetres to inches
constexpr double kFahrenheitToCelsius = 5.0 / 9.0;
}  // namespace

void SnowAndFrost(CropSimState& State) {
  CropSimState& s = State;
  const int32_t d = s.DayNumber;
  if (d < 1 || d > 366) Fail(9);
  double& precipitation = s.DailyPrecipitation[d - 1];
  const double tmax = (s.DailyMaximumTemperature[d - 1] - 32) * kFahrenheitToCelsius;
  const double tmin = (s.DailyMinimumTemperature[d - 1] - 32) * kFahrenheitToCelsius;
  const double tavg = (tmax + tmin) * 0.5;

  // Snowfall into the pack, or the melt that warm rain brings.
  double rainMelt = 0;  // cm
  if (precipitation > 0) {
    if (tavg < s.SnowTemperature && s.SoilTemperature < 0) {
      s.SnowWater += precipitation * kInToCm;
      precipitation = 0;
    } else if (tavg > 0) {
      rainMelt = 0.0126 * precipitation * kInToCm * tavg;
    }
  }

  // Degree-day melt over the part of a sine-shaped day above the base.
  if (tmax >= s.MeltBaseTemperature && s.SnowWater > 0) {
    const double base = s.MeltBaseTemperature;
    const double amplitude = (tmax - tmin) * 0.5;  // > 0: the day is only simulated so
    double half = kPi;
    if (base > tmin) {
      double c = Divide(base - tavg, amplitude);
      if (c > 1) c = 1;
      if (c < -1) c = -1;
      half = std::acos(c);
    }
    const double degreeDays = (std::sin(half) * amplitude + (tavg - base) * half) / kPi;
    const double coldContent = s.SoilTemperature < 0 ? -s.SoilTemperature * s.SnowWater * 0.00625 : 0;
    double melt = degreeDays * s.MeltFactor * 0.1 + rainMelt - coldContent;
    if (melt < 0) melt = 0;
    if (melt > s.SnowWater) melt = s.SnowWater;
    s.SnowWater -= melt;
    precipitation += melt * kCmToInches;
  }

  // The frost index, damped by the snow cover.
  const double snowCm = s.SnowWater / 0.1;
  const double k = tavg > 0 ? 0.5 : 0.08;
  s.FrostIndex = Finite(s.FrostDecay * s.FrostIndex - tavg * std::exp(-0.4 * k * snowCm));
  s.SnowDepth = snowCm * kCmToInches;
  if (!(s.FrostIndex > 0)) {
    if (s.FrostIndex < -40) s.FrostIndex = -40;
    s.FrostDepth = 0;
    return;
  }

  // Follow the frost front down: each layer needs the latent heat of its water
  // conducted through the frozen layers above it.
  const double index = s.FrostIndex;
  s.FrostDepth = Layer(s, s.LastConductingLayer).Depth;
  double needed = 0, resistance = 0;
  for (int32_t l = 1; l <= s.LastConductingLayer; ++l) {
    SoilLayer& layer = Layer(s, l);
    const double neededAbove = needed;
    const double dz = layer.Thickness * kInToCm;
    const double solids = 1 - Divide(layer.Saturation * layer.EffectiveThickness, layer.Thickness);
    const double water = Divide(layer.Moisture, layer.Thickness);
    const double air = Divide(layer.Saturation * layer.EffectiveThickness - layer.Moisture, layer.Thickness);
    const double unfrozen = 0.001 * Divide(0.2 * 18 * solids + 1.37 * water + 0.06 * 2.5 * air,
                                           0.2 * solids + water + 2.5 * air);
    const double r = resistance + Divide(dz, unfrozen);
    const double rho = (1 - layer.Gravel / 100.0) * layer.Density + 2.65 * layer.Gravel / 100.0;
    needed = Finite((80 * water * rho + 3.4) * dz * r / 86400);
    if (needed < neededAbove) needed = neededAbove + 0.0001;
    layer.FrostFactor = 0.1;
    if (index <= needed) {
      s.FrostDepth = layer.Depth - (1 - Divide(index - neededAbove, needed - neededAbove)) * layer.Thickness;
      return;
    }
    const double frozen = 0.001 * Divide(0.2 * 18 * solids + 0.5 * 5.2 * water + 0.06 * 2.5 * air,
                                         0.2 * solids + 0.5 * water + 2.5 * air);
    resistance += Divide(dz, frozen);
  }
}

}  // namespace CropSimProcess
