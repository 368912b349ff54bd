// Root shares of the layers and the wilting point raised by salinity.

#include <algorithm>

#include "cropsim/Curves.h"
#include "cropsim/process/ProcessParts.h"
#include "cropsim/process/Processes.h"

namespace CropSimProcess {

namespace {

// Salinity (dS/m) of the soil water at near saturation from a salt mass.
constexpr double kLbAcreInchToDsm = kLbAcreInchToPpm * 0.0015625;  // 0.0015625 dS/m per ppm
// Tension at the wilting point, kPa; the indexed curves hold mbar.
constexpr double kWiltingTensionKPa = SoilHydrologyCalculations::WiltingPointTension;
constexpr double kMbarToKPa = 0.1;
constexpr double kTolerance = SoilHydrologyCalculations::SalineWiltingTolerance;  // kPa

// The values of the day that each process adds to start at 0.
void StartDay(CropSimState& s) {
  s.InterceptionCapacity = s.Intercepted = s.Runoff = s.Infiltration = 0;
  s.EvapInt = s.RemainingPET = s.SoilEvap = s.PotentialTran = s.ActualTran = 0;
  s.EvaporationStage1 = s.EvaporationStage2 = 0;
  s.Percolation = 0;
  s.DarcyRestarts = 0;
  s.SaltLoad = s.TracerLoad = s.NO3Load = s.PrecipNO3Load = 0;
  s.IrrSalt = s.IrrTracer = s.IrrNO3 = s.PrecipNO3 = 0;
  s.PercSalt = s.PercTracer = s.PercNO3 = 0;
  s.DrainSalt = s.DrainTracer = s.DrainNO3 = 0;
  if (!s.PrintNitrogen) {
    s.UreaAdded = s.NH4Added = s.NO3Added = s.TracerAdded = 0;
    s.Hydrolysed = s.Mineralized = s.NitrifiedDay = s.NO3UptakeDay = 0;
  }
}

}  // namespace

double IndexedSalineWiltingPointAt(double EC, double Saturation, const IndexedSoilProperties& Soil) {
  const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(std::max(Soil.TensionCount, 0)),
                                              std::min(Soil.TensionMoisture.size(), Soil.TensionValue.size()));
  if (n == 0) Fail(9);
  const double salinity = EC > 0 ? EC : 0;
  // Matric tension of the curve (mbar to kPa) plus the osmotic tension of the
  // soil water, which the same rule as the texture equations gives.
  auto total = [&](double theta) {
    double matric = CropSimCurves::XYInterpolate(theta, Soil.TensionMoisture, Soil.TensionValue,
                                                 static_cast<int32_t>(n)) * kMbarToKPa;
    double osmotic = salinity > 0 ? Divide(Saturation, theta) * SoilHydrologyCalculations::OsmoticTensionPerSalinity * salinity
                                  : 0;
    return Finite(matric + osmotic);
  };
  double lower = Soil.TensionMoisture[0];
  double upper = Saturation;
  if (!(lower > 0)) lower = std::min(upper, 1e-6);
  if (!(upper > lower)) return upper > 0 ? upper : lower;
  if (total(lower) <= kWiltingTensionKPa) return lower;
  if (total(upper) >= kWiltingTensionKPa) return upper;
  double middle = lower;
  for (int step = 0; step < SoilHydrologyCalculations::SalineWiltingMaximumHalvings; ++step) {
    middle = (lower + upper) * 0.5;
    if (middle == lower || middle == upper) break;
    double t = total(middle);
    if (t > kWiltingTensionKPa - kTolerance && t < kWiltingTensionKPa + kTolerance) break;
    if (t > kWiltingTensionKPa)
      lower = middle;
    else
      upper = middle;
  }
  return middle;
}

void RootDistribution(CropSimState& State) {
  CropSimState& s = State;
  const int32_t d = s.DayNumber;
  if (d < 1 || d > 366) Fail(9);
  for (SoilLayer& layer : s.Layers) layer.RootFraction = 0;
  if (s.RootDistributionCount > 0) {
    int32_t set = 1;
    for (int32_t i = s.RootDistributionCount; i >= 2; --i) {
      if (static_cast<std::size_t>(i) > s.RootDistributionDays.size()) Fail(9);
      if (d >= s.RootDistributionDays[i - 1]) {
        set = i;
        break;
      }
    }
    for (int32_t l = 1; l <= s.LastConductingLayer; ++l) {
      if (static_cast<std::size_t>(l) > s.RootDistribution.size() ||
          static_cast<std::size_t>(set) > s.RootDistribution[l - 1].size())
        Fail(9);
      Layer(s, l).RootFraction = s.RootDistribution[l - 1][set - 1];
    }
    return;
  }
  // Root density falls linearly from the bottom of layer 1 to nothing at the
  // root tip. A tip at or above the bottom of layer 1 leaves no roots at all.
  const double rootDepth = s.DailyRootDepth[d - 1];
  const double top = Layer(s, 1).Depth;
  const double area = 0.5 * (rootDepth - top) * (rootDepth - top);
  if (!(rootDepth > top) || area == 0) return;
  for (int32_t l = 2; l <= s.LastConductingLayer; ++l) {
    const double above = Layer(s, l - 1).Depth, bottom = Layer(s, l).Depth;
    double share = 0;
    if (bottom <= rootDepth)
      share = 0.5 * ((rootDepth - above) * (rootDepth - above) - (rootDepth - bottom) * (rootDepth - bottom)) / area;
    else if (above <= rootDepth)
      share = 0.5 * (rootDepth - above) * (rootDepth - above) / area;
    Layer(s, l).RootFraction = share;
  }
}

void RootsAndSalineWiltingPoint(CropSimState& State) {
  CropSimState& s = State;
  StartDay(s);
  RootDistribution(s);
  for (SoilLayer& layer : s.Layers) {
    if (!(layer.Salt > 0)) {
      layer.Salt = 0;
      layer.SalineWiltingPoint = layer.WiltingPoint;
      continue;
    }
    const double ec = Divide(layer.Salt, layer.SaturationLimit) * kLbAcreInchToDsm;
    if (layer.SoilIndex < 1) {
      layer.SalineWiltingPoint = SoilHydrologyCalculations::Raising::SalineWiltingPoint(
          ec, layer.FieldCapacity, layer.Saturation, layer.AirEntryTension, layer.TensionA, layer.TensionB);
    } else {
      if (static_cast<std::size_t>(layer.SoilIndex) > s.IndexedSoils.size()) Fail(9);
      layer.SalineWiltingPoint =
          IndexedSalineWiltingPointAt(ec, layer.Saturation, s.IndexedSoils[layer.SoilIndex - 1]);
    }
  }
}

}  // namespace CropSimProcess
