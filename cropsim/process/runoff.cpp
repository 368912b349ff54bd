// Curve number runoff of the day's precipitation.

#include <cmath>

#include "cropsim/process/ProcessParts.h"

namespace CropSimProcess {

double SCSRunoff(CropSimState& State, double P, double CanopyValue) {
  CropSimState& s = State;
  const SoilLayer& layer2 = Layer(s, 2);
  double cn;
  if (s.FrostDepth > layer2.Depth) {
    cn = 90;
  } else if (s.AverageCanopyCover > 0.1) {
    cn = s.CurveNumberFallow -
         CanopyValue * Divide(s.CurveNumberFallow - s.CurveNumberCropped, s.AverageCanopyCover);
    if (cn < 0) cn = 0;
  } else {
    cn = s.CurveNumberFallow;
  }
  s.CurveNumber = cn;
  // Deeply frozen soil yields no runoff here: the melt and rain of such days go
  // to the soil (kept deliberately as the model has always done it).
  if (!(cn > 0 && s.FrostDepth < layer2.Depth)) return 0;
  if (0.6 * s.Layer2FCDepth > layer2.Moisture) cn = cn * 0.39 * std::exp(0.009 * cn);
  if (layer2.Moisture > s.Layer2FCDepth) cn = cn * 1.95 * std::exp(-0.00663 * cn);
  s.CurveNumber = cn;
  const double retention = Divide(1000, cn) - 10;
  const double excess = P - 0.2 * retention;
  if (!(excess > 0)) return 0;
  return Divide(excess * excess, excess + retention);
}

}  // namespace CropSimProcess
