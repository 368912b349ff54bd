// Replacement of the simulated soil state by observed values.

#include <algorithm>

#include "cropsim/process/ProcessParts.h"
#include "cropsim/process/Processes.h"

namespace CropSimProcess {

namespace {

// Overwrites simulated layer values with the day's observed ones, so that the next day starts from
// the measurements. ObservedReplacement calls Replace once for each quantity, with that quantity's
// own list and position; Replace finds the set dated today and hands its positive values to Apply,
// which converts them to the layer's units. The lists must be in ascending day order, since the
// position only moves forward.
enum class ObservedQuantity { Moisture, Salinity, Ammonium, Nitrate, Tracer };

void Apply(CropSimState& s, SoilLayer& layer, ObservedQuantity what, double v) {
  switch (what) {
    case ObservedQuantity::Moisture:
      // v is a percentage by volume: 25 in a layer of thickness 10 becomes 2.5. The limit below
      // keeps a high reading from overfilling the layer.
      layer.Moisture = v * 0.01 * layer.EffectiveThickness;
      if (layer.Moisture > layer.SaturationLimit) layer.Moisture = layer.SaturationLimit;
      break;
    case ObservedQuantity::Salinity:
      // The salt mass is worked out for the water held at SaturationLimit, the same basis on which
      // RootsAndSalineWiltingPoint turns salt back into salinity.
      layer.Salt = v * kPpmPerDsm * kPpmInchToLbAcre * layer.SaturationLimit;
      break;
    case ObservedQuantity::Ammonium: layer.NH4 = v; break;
    case ObservedQuantity::Nitrate: layer.NO3 = v; break;
    case ObservedQuantity::Tracer: layer.Tracer = v; break;
  }
  (void)s;
}

void Replace(CropSimState& s, std::vector<ObservedLayerValues>& list, int32_t count, int32_t& index, ObservedQuantity what) {
  const int32_t n = std::min<int32_t>(count, static_cast<int32_t>(list.size()));
  while (index >= 1 && index <= n) {
    const ObservedLayerValues& set = list[index - 1];
    // A set for a later day stays at the current position until its day comes; past sets are
    // skipped.
    if (set.DayOfYear > s.DayNumber) return;
    if (set.DayOfYear < s.DayNumber) {
      ++index;
      continue;
    }
    if (set.UseObserved) {
      const int32_t layers = std::min<int32_t>(s.LayerCount, static_cast<int32_t>(set.Values.size()));
      for (int32_t i = 1; i <= layers; ++i)
        if (set.Values[i - 1] > 0) Apply(s, Layer(s, i), what, set.Values[i - 1]);
      // An image layer without its own value takes that of the last profile layer.
      if (s.LayerCount >= 2 && static_cast<int32_t>(set.Values.size()) >= s.LayerCount - 1) {
        // With 5 layers and only 4 values, image is 0 and layer 5 takes the value of layer 4.
        const double image = static_cast<int32_t>(set.Values.size()) >= s.LayerCount ? set.Values[s.LayerCount - 1] : 0;
        const double last = set.Values[s.LayerCount - 2];
        if (image == 0 && last > 0) Apply(s, Layer(s, s.LayerCount), what, last);
      }
    }
    return;
  }
}

}  // namespace

void ObservedReplacement(CropSimState& State) {
  CropSimState& s = State;
  Replace(s, s.ObservedMoisture, s.ObservedMoistureCount, s.MoistureIndex, ObservedQuantity::Moisture);
  Replace(s, s.ObservedSalinity, s.ObservedSalinityCount, s.SalinityIndex, ObservedQuantity::Salinity);
  if (!s.PrintNitrogen) return;
  Replace(s, s.ObservedAmmonium, s.ObservedAmmoniumCount, s.NH4Index, ObservedQuantity::Ammonium);
  Replace(s, s.ObservedNitrate, s.ObservedNitrateCount, s.NO3Index, ObservedQuantity::Nitrate);
  Replace(s, s.ObservedTracer, s.ObservedTracerCount, s.TracerIndex, ObservedQuantity::Tracer);
}

}  // namespace CropSimProcess
