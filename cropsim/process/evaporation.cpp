// Interception evaporation, soil evaporation and transpiration by layer.

#include <algorithm>

#include "cropsim/process/ProcessParts.h"
#include "cropsim/process/Processes.h"

namespace CropSimProcess {

// Spends the day's potential ET in a fixed order: water held on the canopy, then soil evaporation
// from layers 1 and 2, then transpiration from the rooted layers. EvaporationAndTranspiration
// passes RemainingPET by reference to EVAP, which leaves in it the demand the soil did not meet,
// and the crop gets part or all of that remainder. DINTRP turns a layer's available water and the
// day's PET into a reduction factor. The steps lower layer Moisture in place, so a different order
// would give different amounts.
double EVAP(CropSimState& State, double& PotentialEvaporation) {
  CropSimState& s = State;
  SoilLayer& layer1 = Layer(s, 1);
  SoilLayer& layer2 = Layer(s, 2);
  // Stage one: the surface layer down to its evaporation limit.
  double e1 = layer1.Moisture - s.EvaporationLimit1;
  if (e1 < 0) {
    e1 = 0;
  } else {
    if (e1 > PotentialEvaporation) e1 = PotentialEvaporation;
    layer1.Moisture -= e1;
    PotentialEvaporation -= e1;
  }
  // Stage two: the upward flow from layer 2 over the day. Layer 1's own frost
  // factor scales the flux (kept as the model has always done it, although the
  // stored conductivity already holds the factor of its day).
  double e2 = 0;
  if (PotentialEvaporation > 0) {
    const double d = layer1.CentreDistance;
    // The gradient turns negative, and the flow upward, only when layer 1's tension exceeds layer
    // 2's by more than d. With tensions of 400 and 100 and d = 10 it is (100 - 400 + 10) / 10 =
    // -29; with equal tensions it is 1, so e2 is negative and is set to 0 below.
    e2 = -0.5 * (layer1.Conductivity * layer1.FrostFactor + layer2.Conductivity) * kCmToIn *
         Divide(layer2.Tension - layer1.Tension + d, d) * 24 * s.EvaporationConductivity * 0.01;
    Finite(e2);
    if (e2 < 0 || layer2.Moisture < s.EvaporationLimit2) {
      e2 = 0;
    } else {
      if (e2 > PotentialEvaporation) e2 = PotentialEvaporation;
      if (e2 > layer2.Moisture - s.EvaporationLimit2) e2 = layer2.Moisture - s.EvaporationLimit2;
      layer2.Moisture -= e2;
      PotentialEvaporation -= e2;
    }
  }
  s.EvaporationStage1 = e1;
  s.EvaporationStage2 = e2;
  return e1 + e2;
}

double DINTRP(const CropSimState& State, double AvailableWaterFraction, double PotentialET) {
  const auto& wx = State.StressWaterAxis;
  const auto& ey = State.StressEvaporationAxis;
  // i and j number the upper end of an interval from 1, hence the offsets of -2 and -1. A value at
  // or past the last axis point keeps the last interval, and the limits on fx and fy hold it to
  // the table's edge.
  int i = 20;
  for (int k = 2; k <= 20; ++k)
    if (AvailableWaterFraction < wx[k - 1]) {
      i = k;
      break;
    }
  double fx = Divide(AvailableWaterFraction - wx[i - 2], wx[i - 1] - wx[i - 2]);
  if (fx < 0) fx = 0;
  if (fx > 1) fx = 1;
  int j = 5;
  for (int k = 2; k <= 5; ++k)
    if (PotentialET < ey[k - 1]) {
      j = k;
      break;
    }
  double fy = Divide(PotentialET - ey[j - 2], ey[j - 1] - ey[j - 2]);
  if (fy < 0) fy = 0;
  if (fy > 1) fy = 1;
  const auto& t = State.StressTable;
  const double z1 = t[i - 2][j - 2] + (t[i - 1][j - 2] - t[i - 2][j - 2]) * fx;
  const double z2 = t[i - 2][j - 1] + (t[i - 1][j - 1] - t[i - 2][j - 1]) * fx;
  return z1 + (z2 - z1) * fy;
}

void EvaporationAndTranspiration(CropSimState& State) {
  CropSimState& s = State;
  const double pet = s.TodayPET;
  if (s.InterceptionStorage > pet) {
    s.RemainingPET = 0;
    s.EvapInt = pet;
    s.InterceptionStorage -= pet;
  } else {
    s.RemainingPET = pet - s.InterceptionStorage;
    s.EvapInt = s.InterceptionStorage;
    s.InterceptionStorage = 0;
  }
  s.PotentialTran = s.RemainingPET * s.Canopy;
  s.RemainingPET -= s.PotentialTran;
  s.SoilEvap = EVAP(s, s.RemainingPET);
  // The two forms meet at a cover of 0.6, where the crop takes all the demand the soil left. With
  // PET 0.3, cover 0.3 and no interception or soil evaporation, 0.09 + 0.21 * 0.3 / 0.6 = 0.195
  // before Greenness.
  if (s.Canopy >= 0.6)
    s.PotentialTran = (s.PotentialTran + s.RemainingPET) * s.Greenness;
  else
    s.PotentialTran = (s.RemainingPET * s.Canopy / 0.6 + s.PotentialTran) * s.Greenness;

  s.ActualTran = 0;
  for (int32_t l = 1; l <= s.LastConductingLayer; ++l) {
    SoilLayer& layer = Layer(s, l);
    const double saturated = layer.Saturation * layer.EffectiveThickness;
    if (saturated > layer.Moisture && layer.RootFraction > 0) {
      const double wilting = layer.SalineWiltingPoint * s.WPFactor;
      const double range = layer.FieldCapacity - wilting;
      // A wilting point at or above field capacity leaves no available water.
      double a = range > 0 ? (Divide(layer.Moisture, layer.EffectiveThickness) - wilting) / range : 0;
      if (a < 0) a = 0;
      if (a > 1) a = 1;
      layer.TranspirationFactor = DINTRP(s, a, pet);
      // Above SaturationLimit the factor falls in a straight line to 0 at full saturation. With a
      // limit of 3.6, saturation at 4.0 and moisture 3.8, half of it is left.
      if (layer.Moisture > layer.SaturationLimit)
        layer.TranspirationFactor =
            Divide((saturated - layer.Moisture) * layer.TranspirationFactor, saturated - layer.SaturationLimit);
      layer.Transpiration = s.PotentialTran * layer.TranspirationFactor * layer.RootFraction;
      s.ActualTran += layer.Transpiration;
      layer.Moisture -= layer.Transpiration;
    } else {
      layer.TranspirationFactor = 0;
      layer.Transpiration = 0;
    }
  }
  // The image layer never transpires.
  for (std::size_t k = static_cast<std::size_t>(std::max(s.LastConductingLayer, 0)); k < s.Layers.size(); ++k) {
    s.Layers[k].Transpiration = 0;
    s.Layers[k].TranspirationFactor = 0;
  }
}

}  // namespace CropSimProcess
