// The day's totals and the sums of each calendar day over the run.

#include "cropsim/process/ProcessParts.h"
#include "cropsim/process/Processes.h"

namespace CropSimProcess {

// Closes the day's books from the finished layer states. The profile sums cover layers 1 to
// LastConductingLayer; the image layer below enters TotalWater but no profile sum. Call it once a
// day, since the layer Transpiration and the calendar sums grow with each call.
void DayTotals(CropSimState& State) {
  CropSimState& s = State;
  s.ProfileWater = s.ProfileSalt = s.ProfileTracer = s.ProfileNO3 = s.ProfileNH4 = 0;
  for (int32_t i = 1; i <= s.LastConductingLayer; ++i) {
    SoilLayer& layer = Layer(s, i);
    s.ProfileWater += layer.Moisture;
    s.ProfileSalt += layer.Salt;
    s.ProfileTracer += layer.Tracer;
    s.ProfileNO3 += layer.NO3;
    s.ProfileNH4 += layer.NH4;
    layer.MoisturePercent = 100 * Divide(layer.Moisture, layer.EffectiveThickness);
  }
  SoilLayer& image = Layer(s, s.LayerCount);
  s.TotalWater = s.ProfileWater + image.Moisture;
  image.MoisturePercent = 100 * Divide(image.Moisture, image.EffectiveThickness);

  Layer(s, 1).Transpiration += s.EvaporationStage1;
  Layer(s, 2).Transpiration += s.EvaporationStage2;
  s.ActualET = s.SoilEvap + s.ActualTran + s.EvapInt;
  // This has to be read before the next WaterTable call, which zeroes the Inflow and Outflow of
  // every layer.
  s.Percolation = Layer(s, s.LastConductingLayer).Outflow + image.Inflow;

  // The date is checked before it becomes an index: 31 December lands in [11][30].
  if (s.Month < 1 || s.Month > 12 || s.Day < 1 || s.Day > 31) Fail(9);
  DailySums& r = s.DailyAverages[s.Month - 1][s.Day - 1];
  const int32_t d = s.DayNumber;
  // The order is a contract with the AveragedQuantity enumeration in averages.cpp, which reads
  // these sums by position: 0 is precipitation, 17 the curve number, 40 the drained nitrate.
  // Insert or move an entry in both places together.
  const double values[41] = {
      s.DailyPrecipitation[d - 1], s.IrrigationDepth, s.TodayPET, s.ActualET, s.EvapInt, s.SoilEvap,
      s.ActualTran, s.Runoff, s.Percolation, image.Outflow, s.TranspirationRatio, s.YieldReduction,
      Layer(s, 1).Inflow, s.DailyMinimumTemperature[d - 1], s.DailyMaximumTemperature[d - 1], s.SnowDepth,
      s.FrostDepth, s.CurveNumber, s.ProfileWater - s.DayStartWater, s.ProfileSalt - s.DayStartSalt,
      s.ProfileTracer - s.DayStartTracer, s.ProfileNH4 - s.DayStartNH4, s.ProfileNO3 - s.DayStartNO3,
      s.UreaAdded, s.TracerAdded, s.NH4Added, s.NO3Added, s.Hydrolysed, s.Mineralized, s.NitrifiedDay,
      s.NO3UptakeDay, s.PrecipNO3, s.IrrSalt, s.IrrTracer, s.IrrNO3, s.PercSalt, s.PercTracer, s.PercNO3,
      s.DrainSalt, s.DrainTracer, s.DrainNO3};
  // DayCount is the divisor WriteAverages uses, so it rises once for each set of values added.
  r.DayCount += 1;
  for (int k = 0; k < 41; ++k) r.Sum[k] += values[k];
}

}  // namespace CropSimProcess
