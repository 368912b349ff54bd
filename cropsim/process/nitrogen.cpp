// Nutrient applications, urea hydrolysis, residue mineralization,
// nitrification and the crop's nitrate uptake.

#include <algorithm>
#include <cmath>

#include "common/DateTime.h"
#include "cropsim/process/ProcessParts.h"
#include "cropsim/process/Processes.h"

namespace CropSimProcess {

namespace {
// Moves nitrogen from urea and residue through ammonium to nitrate, and from nitrate into the
// crop. MonthlyReleaseWeights must have set the monthly weights before NitrogenTransformations
// uses them to release residue nitrogen. NitrogenTransformations also clears the day's totals,
// including the uptake total that NitrateUptake adds to later, once the day's transpiration is
// known. The layers' NH4 and NO3 are the shared stores, changed in place.
constexpr double kLog10OfE = 0.43429448190325104;  // natural to decimal logarithm

double Log10(double Value) {
  if (!(Value > 0)) Fail(5);
  return std::log(Value) * kLog10OfE;
}
}  // namespace

void MonthlyReleaseWeights(CropSimState& State) {
  CropSimState& s = State;
  // The year's irrigation nitrate starts afresh with every yearly block.
  s.YearIrrNO3 = 0;
  double sum = 0;
  for (int32_t m = 1; m <= 12; ++m) {
    const double c = s.PETCoefficient[m - 1] * s.MonthlyEvaporation[m - 1];
    if (c >= 0.1) sum += DateTime::DaysInMonth(m, s.Year) * c;
  }
  if (sum > 0) sum = 1 / sum;
  for (int32_t m = 1; m <= 12; ++m) {
    const double c = s.PETCoefficient[m - 1] * s.MonthlyEvaporation[m - 1];
    // The weights times the days of their months add up to 2/3, the part of ResidueNitrogen
    // released in a year. If only one 30-day month counts, with c = 5, its weight is 2/3 * 5 / 150
    // = 0.0222 a day. The 0.1 threshold must match the one in the first loop, or the total would
    // shift.
    s.MonthlyWeight[m - 1] = c >= 0.1 ? (2.0 / 3.0) * c * sum : 0;
  }
}

void NitrogenTransformations(CropSimState& State) {
  CropSimState& s = State;
  s.UreaAdded = s.NH4Added = s.NO3Added = s.TracerAdded = 0;
  s.Hydrolysed = s.Mineralized = s.NitrifiedDay = s.NO3UptakeDay = 0;
  SoilLayer& layer2 = Layer(s, 2);

  // The first application line of the day.
  const int32_t count = std::min<int32_t>(
      s.ApplicationCount,
      static_cast<int32_t>(std::min({s.ApplicationDay.size(), s.ApplicationNitrate.size(), s.ApplicationAmmonia.size(),
                                     s.ApplicationUrea.size(), s.ApplicationTracer.size()})));
  while (s.ApplicationIndex <= count && s.ApplicationDay[s.ApplicationIndex - 1] < s.DayNumber) ++s.ApplicationIndex;
  if (s.ApplicationIndex >= 1 && s.ApplicationIndex <= count && s.ApplicationDay[s.ApplicationIndex - 1] == s.DayNumber) {
    const int32_t k = s.ApplicationIndex - 1;
    s.UreaAdded = s.ApplicationUrea[k];
    s.UreaPool += s.UreaAdded;
    s.NH4Added = s.ApplicationAmmonia[k];
    layer2.NH4 += s.NH4Added;
    s.NO3Added = s.ApplicationNitrate[k];
    layer2.NO3 += s.NO3Added;
    s.TracerAdded = s.ApplicationTracer[k];
    layer2.Tracer += s.TracerAdded;
  }

  // Urea hydrolysis, faster in warm soil and at high urea concentration.
  const double t = s.SoilTemperature;
  if (t > 1 && s.UreaPool > 0) {
    double h;
    if (t <= 10) {
      h = Log10(t);
    } else {
      const double x = Divide(s.UreaPool, layer2.Moisture) * kLbAcreInchToPpm;
      // At 20 degrees and 100 ppm this gives 203 - 413 + 306, about 96. At 20 ppm it would be
      // about -11, so the next line falls back to the concentration itself; its negated test also
      // catches a NaN.
      h = 156 * Log10(t) - 413 + 153 * Log10(x);
      if (!(h > 5)) h = x;
    }
    s.Hydrolysed = h * kPpmInchToLbAcre * layer2.Moisture;
    // Hydrolysis cannot take more than the pool holds, and the same amount goes to NH4, so no
    // nitrogen is gained or lost.
    if (s.Hydrolysed > s.UreaPool) {
      s.Hydrolysed = s.UreaPool;
      s.UreaPool = 0;
    } else {
      s.UreaPool -= s.Hydrolysed;
    }
    layer2.NH4 += s.Hydrolysed;
  }

  // Residue nitrogen released as nitrate in the upper layers.
  s.Mineralized = s.MonthlyWeight[s.Month - 1] * s.ResidueNitrogen;
  const int32_t profile = s.LastConductingLayer;
  // The shares add up to 1 for each profile depth; a shallower profile gives the share of its
  // missing layers to those it has.
  if (profile >= 4) {
    Layer(s, 2).NO3 += 0.6 * s.Mineralized;
    Layer(s, 3).NO3 += 0.3 * s.Mineralized;
    Layer(s, 4).NO3 += 0.1 * s.Mineralized;
  } else if (profile == 3) {
    Layer(s, 2).NO3 += 0.6 * s.Mineralized;
    Layer(s, 3).NO3 += 0.4 * s.Mineralized;
  } else if (profile == 2) {
    Layer(s, 2).NO3 += s.Mineralized;
  } else {
    Layer(s, 1).NO3 += s.Mineralized;
  }

  // Nitrification.
  double k;
  if (t <= 5 || t >= 45) {
    // Without this the layers would keep the amounts of an earlier day.
    for (SoilLayer& layer : s.Layers) layer.Nitrified = 0;
    return;
  } else if (t <= 10) {
    k = (0.0105 * t + 0.00095 * t * t) * s.MineralizationRate;
  } else if (t <= 35) {
    // The pieces join: before the rate factor both neighbours give 0.2 at 10 degrees and 1.0 at
    // 35, and the last reaches 0 at 45.
    k = (0.032 * t - 0.12) * s.MineralizationRate;
  } else {
    k = (4.5 - 0.1 * t) * s.MineralizationRate;
  }
  // Turns the rate into the part converted in one day, which stays below 1 however large k is: k =
  // 0.52 gives about 0.41.
  const double share = 1 - std::exp(-k);
  for (SoilLayer& layer : s.Layers) {
    const double saturation = Divide(Divide(layer.Moisture, layer.EffectiveThickness), layer.Saturation);
    // The moisture factor peaks near 1 at 90 percent saturation and falls to 0 at full saturation.
    const double f = saturation < 0.9 ? 1.111 * saturation : 10 - 10 * saturation;
    layer.Nitrified = Finite(f * layer.NH4 * share);
    s.NitrifiedDay += layer.Nitrified;
    layer.NO3 += layer.Nitrified;
    layer.NH4 -= layer.Nitrified;
  }
}

void NitrateUptake(CropSimState& State) {
  CropSimState& s = State;
  for (SoilLayer& layer : s.Layers) layer.NO3Uptake = 0;
  if (!(s.CropNitrogenUptake > 0) || s.UptakeCount < 1) return;
  for (int32_t l = 1; l <= s.LastConductingLayer; ++l) {
    SoilLayer& layer = Layer(s, l);
    const double thickness = layer.EffectiveThickness;
    double mobile;
    // Mobile water is what lies above wilting, but at least 0.03 of the thickness, or all the
    // moisture if that is less. Transpiration has already left Moisture, so it is added back in
    // the divisor: 20 of nitrate, 0.1 transpired and 0.9 mobile give an uptake of 2.
    if (Divide(layer.Moisture, thickness) - layer.WiltingPoint > 0.03)
      mobile = layer.Moisture - layer.WiltingPoint * thickness;
    else
      mobile = 0.03 * thickness > layer.Moisture ? layer.Moisture : 0.03 * thickness;
    // No transpiration and no mobile water: nothing to carry nitrate.
    layer.NO3Uptake = layer.Transpiration == 0 ? 0 : Divide(layer.NO3 * layer.Transpiration, mobile + layer.Transpiration);
    s.NO3UptakeDay += layer.NO3Uptake;
  }
  const double fraction = s.DailyUptake[s.DayNumber - 1];
  // The daily fractions are cumulative, so only a rise adds demand: from 0.40 to 0.42 of an uptake
  // of 150 adds 3.
  if (fraction > s.LastUptakeFraction) s.UptakeDemand += (fraction - s.LastUptakeFraction) * s.CropNitrogenUptake;
  s.LastUptakeFraction = fraction;
  if (s.NO3UptakeDay > 0) {
    if (s.UptakeDemand >= s.NO3UptakeDay) {
      // Demand the soil could not supply is carried over to later days.
      s.UptakeDemand -= s.NO3UptakeDay;
    } else {
      // When the water brings more than the crop wants, the layers are cut in proportion: a demand
      // of 2 against 5 scales each by 0.4. Nitrate is taken from the layers only after this.
      const double ratio = s.UptakeDemand / s.NO3UptakeDay;
      for (int32_t l = 1; l <= s.LastConductingLayer; ++l) Layer(s, l).NO3Uptake *= ratio;
      s.NO3UptakeDay = s.UptakeDemand;
      s.UptakeDemand = 0;
    }
  }
  for (int32_t l = 1; l <= s.LastConductingLayer; ++l) Layer(s, l).NO3 -= Layer(s, l).NO3Uptake;
}

}  // namespace CropSimProcess
