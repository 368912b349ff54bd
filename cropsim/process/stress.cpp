// The crop's response to the day's water shortfall: stress index, greenness,
// yield reduction and canopy cover.

#include "cropsim/Curves.h"
#include "cropsim/process/ProcessParts.h"
#include "cropsim/process/Processes.h"

namespace CropSimProcess {

void CropResponse(CropSimState& State) {
  CropSimState& s = State;
  const int32_t d = s.DayNumber;
  s.TranspirationRatio = s.PotentialTran > 0 ? 1 - s.ActualTran / s.PotentialTran : 0;
  // The irrigation rules read the previous day's stress.
  s.VegetativeStress = s.TranspirationRatio;

  const double greenness = s.DailyGreenness[d - 1];
  if (greenness == 0) {
    s.GreennessLoss = 0;
  } else {
    s.GreennessLoss += CropSimCurves::XYInterpolate(s.TranspirationRatio, s.GreennessSusceptibilityX,
                                                    s.GreennessSusceptibilityY,
                                                    s.GreennessSusceptibilityCount);
    if (s.GreennessLoss < 0) s.GreennessLoss = 0;
  }
  s.Greenness = (1 - s.GreennessLoss) * greenness;
  if (s.Greenness < 0) s.Greenness = 0;

  s.YieldReduction = s.TranspirationRatio * s.DailyYieldSusceptibility[d - 1];

  const double canopy = s.DailyCanopy[d - 1];
  if (canopy == 0) {
    s.Canopy = 0;
  } else {
    const double growth = canopy - s.LastDailyCanopy;
    if (growth < 0) {
      // A declining canopy keeps its ratio to the unstressed one.
      s.Canopy = Divide(s.Canopy, s.LastDailyCanopy) * canopy;
    } else {
      const double r = CropSimCurves::XYInterpolate(s.TranspirationRatio, s.CanopySusceptibilityX,
                                                    s.CanopySusceptibilityY, s.CanopySusceptibilityCount);
      if (r < 1)
        s.Canopy += growth * r;
      else if (s.LastDailyCanopy > s.Canopy)
        s.Canopy += growth + (r - 1) * (s.LastDailyCanopy - s.Canopy);
      else
        s.Canopy += growth;
    }
    if (s.Canopy < 0) s.Canopy = 0;
  }
  s.LastDailyCanopy = canopy;
}

}  // namespace CropSimProcess
