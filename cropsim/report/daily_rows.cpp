// The day's rows of the daily water table (".dly") and the daily chemical
// table (".dchm").

#include "cropsim/process/Processes.h"
#include "cropsim/report/cells.h"
#include "cropsim/report/lines.h"

using namespace CropSimRows;

namespace CropSimOutput {

void WriteDailyRows(CropSimState& State, DayCells* Chemistry) {
  CropSimState& s = State;
  if (!s.PrintDaily) return;
  const double precipitation = Today(s.DailyPrecipitation, s.DayNumber);

  if (s.DailyFile.IsOpen()) {
    CropSimReport::Line(s.DailyFile, [&] {
      Row row(s.DailyFile, s.DateText);
      row.Number(s.DayNumber, 0, 3);
      row.Number(s.TodayPET, 2, 6);
      row.Number(s.ActualET, 2, 6);
      row.Number(s.SoilEvap, 2, 6);
      row.Number(s.ActualTran, 3, 6);
      row.Number(s.EvapInt, 2, 6);
      row.Number(precipitation, 2, 6);
      row.Number(s.IrrigationDepth, 2, 6);
      row.Number(s.CurveNumber, 0, 6);
      row.Number(s.Runoff, 2, 6);
      row.Number(LayerOf(s, 1).Inflow, 2, 6);
      row.Number(s.Percolation, 2, 6);
      row.Number(LayerOf(s, s.LayerCount).Outflow, 2, 7);
      row.Number(s.TranspirationRatio, 3, 6);
      row.Number(s.YieldReduction, 3, 6);
      row.Number(Today(s.DailyMinimumTemperature, s.DayNumber), 0, 7);
      row.Number(Today(s.DailyMaximumTemperature, s.DayNumber), 0, 7);
      row.Number(s.SnowDepth, 2, 6);
      row.Number(s.FrostDepth, 2, 6);
      row.Number(s.ProfileWater - s.DayStartWater, 2, 6);
      row.Number(s.ProfileWater, 2, 7);
      const SoilLayer* const layers = LayersUpTo(s, s.LastConductingLayer);
      row.TwoDecimalsGroup(s.LastConductingLayer, 8, [layers](int32_t i) { return layers[i].MoisturePercent; });
      AddObserved(row, s, ObservedKind::Moisture, 8);
      return row;
    });
  }

  if ((s.PrintSalinity || s.PrintNitrogen) && s.DailyChemFile.IsOpen()) {
    CropSimReport::Line(s.DailyChemFile, [&] {
      Row row(s.DailyChemFile, s.DateText);
      row.Number(s.DayNumber, 0, 3);
      row.Number(s.TodayPET, 2, 6);
      row.Number(precipitation, 2, 6);
      row.Number(s.IrrigationDepth, 2, 6);
      if (s.PrintSalinity) {
        row.Number(s.IrrSalt, 2, 9);
        row.Number(s.PercSalt, 2, 9);
        row.Number(s.DrainSalt, 2, 9);
        row.Number(s.ProfileSalt - s.DayStartSalt, 2, 8);
        row.Number(s.ProfileSalt, 2, 8);
      }
      if (s.PrintNitrogen) {
        row.Number(s.IrrTracer, 2, 9);
        row.Number(s.TracerAdded, 2, 8);
        row.Number(s.PercTracer, 2, 9);
        row.Number(s.DrainTracer, 2, 9);
        row.Number(s.ProfileTracer - s.DayStartTracer, 2, 8);
        row.Number(s.ProfileTracer, 2, 8);
        row.Number(s.UreaAdded, 2, 8);
        row.Number(s.Hydrolysed, 2, 8);
        row.Number(s.UreaPool, 2, 8);
        row.Number(s.Mineralized, 2, 8);
        row.Number(s.NH4Added, 2, 8);
        row.Number(s.NitrifiedDay, 2, 8);
        row.Number(s.ProfileNH4 - s.DayStartNH4, 2, 8);
        row.Number(s.ProfileNH4, 2, 8);
        row.Number(s.PrecipNO3, 2, 9);
        row.Number(s.IrrNO3, 2, 9);
        row.Number(s.NO3Added, 2, 8);
        row.Number(s.PercNO3, 2, 9);
        row.Number(s.DrainNO3, 2, 9);
        row.Number(s.NO3UptakeDay, 2, 8);
        row.Number(s.ProfileNO3 - s.DayStartNO3, 2, 8);
        row.Number(s.ProfileNO3, 2, 8);
      }
      AddChemistryLayers(row, s, Chemistry);
      return row;
    });
  }
}

}  // namespace CropSimOutput
