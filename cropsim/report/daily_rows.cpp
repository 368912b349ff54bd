// The day's rows of the daily water table (".dly") and the daily chemical
// table (".dchm").

#include "common/CellPlan.h"
#include "common/Codepage.h"
#include "cropsim/process/Processes.h"
#include "cropsim/report/cells.h"
#include "cropsim/report/lines.h"

using namespace CropSimRows;

namespace {

// The daily chemical row's cells before its layer groups: the day's, then
// the salinity and the nitrogen values under their switches.
constexpr auto kDayPlan = Text::MakeCellPlan({{0, 3}, {2, 6}, {2, 6}, {2, 6}});
// One pair for each value of the salinity array in WriteDailyRows, in the same order. The second
// number of a pair equals the width of the column's name in kChemicalFixed: 9 for "IrrSlnMas", 8
// for " Dlt-Sln".
constexpr auto kDailySalinityPlan = Text::MakeCellPlan({{2, 9}, {2, 9}, {2, 9}, {2, 8}, {2, 8}});
// Twenty-two pairs for the 22 nitrogen values. Values, pairs and the Nitrogen rows of
// kChemicalFixed correspond by position only, so a change to one needs the other two changed at
// the same place.
constexpr auto kDailyNitrogenPlan =
    Text::MakeCellPlan({{2, 9}, {2, 8}, {2, 9}, {2, 9}, {2, 8}, {2, 8}, {2, 8}, {2, 8}, {2, 8}, {2, 8}, {2, 8},
                        {2, 8}, {2, 8}, {2, 8}, {2, 9}, {2, 9}, {2, 8}, {2, 9}, {2, 9}, {2, 8}, {2, 8}, {2, 8}});

}  // namespace

namespace CropSimOutput {

// Writes at most one row to each of the two files. Each row depends on its own file being open, so
// either can be written without the other. Chemistry is handed on to AddChemistryLayers and not
// used for the water row.
void WriteDailyRows(CropSimState& State, DayCells* Chemistry) {
  CropSimState& s = State;
  if (!s.PrintDaily) return;
  const double precipitation = Today(s.DailyPrecipitation, s.DayNumber);
  // The day's date, looked through once for both rows.
  const bool dateAscii = Codepage::IsAscii(s.DateText);

  if (s.DailyFile.IsOpen()) {
    CropSimReport::Line(s.DailyFile, [&] {
      // Each pair belongs to the value at the same position in the array below, 21 of each. The
      // date is not counted, because the row receives it as text.
      static constexpr auto kPlan = Text::MakeCellPlan({{0, 3}, {2, 6}, {2, 6}, {2, 6}, {3, 6}, {2, 6}, {2, 6},
                                                        {2, 6}, {0, 6}, {2, 6}, {2, 6}, {2, 6}, {2, 7}, {3, 6},
                                                        {3, 6}, {0, 7}, {0, 7}, {2, 6}, {2, 6}, {2, 6}, {2, 7}});
      // The order is that of kDailyFixed after DATE. INFIL is the inflow of layer 1 and DEEPDRN
      // the outflow of the last of all layers, LayerCount, while the layer groups further on stop
      // at LastConductingLayer. DLT-SM is the change since the start of the day: 8.20 now against
      // 8.45 then gives -0.25.
      const double values[] = {static_cast<double>(s.DayNumber),
                               s.TodayPET,
                               s.ActualET,
                               s.SoilEvap,
                               s.ActualTran,
                               s.EvapInt,
                               precipitation,
                               s.IrrigationDepth,
                               s.CurveNumber,
                               s.Runoff,
                               LayerOf(s, 1).Inflow,
                               s.Percolation,
                               LayerOf(s, s.LayerCount).Outflow,
                               s.TranspirationRatio,
                               s.YieldReduction,
                               Today(s.DailyMinimumTemperature, s.DayNumber),
                               Today(s.DailyMaximumTemperature, s.DayNumber),
                               s.SnowDepth,
                               s.FrostDepth,
                               s.ProfileWater - s.DayStartWater,
                               s.ProfileWater};
      Row row(s.DailyFile, s.DateText, dateAscii);
      row.Numbers(values, kPlan);
      const SoilLayer* const layers = LayersUpTo(s, s.LastConductingLayer);
      // These cells fall under the MstPct columns and the observed ones after them under MstObs,
      // so the two calls keep this order. The heading must have been built with the same layer
      // count.
      row.TwoDecimalsGroup(s.LastConductingLayer, 8, [layers](int32_t i) { return layers[i].MoisturePercent; });
      AddObserved(row, s, ObservedKind::Moisture, 8);
      return row;
    });
  }

  // With both switches off the row would hold only the day's four numbers, so it is not written
  // even if the file is open.
  if ((s.PrintSalinity || s.PrintNitrogen) && s.DailyChemFile.IsOpen()) {
    CropSimReport::Line(s.DailyChemFile, [&] {
      const double day[] = {static_cast<double>(s.DayNumber), s.TodayPET, precipitation, s.IrrigationDepth};
      Row row(s.DailyChemFile, s.DateText, dateAscii);
      row.Numbers(day, kDayPlan);
      // The salinity and nitrogen cells are left out entirely, not left blank, when their switch
      // is off. ChemicalColumns drops the same columns, so the heading has to be built with the
      // same two switches.
      if (s.PrintSalinity) {
        const double salinity[] = {s.IrrSalt, s.PercSalt, s.DrainSalt, s.ProfileSalt - s.DayStartSalt,
                                   s.ProfileSalt};
        row.Numbers(salinity, kDailySalinityPlan);
      }
      if (s.PrintNitrogen) {
        const double nitrogen[] = {s.IrrTracer,
                                   s.TracerAdded,
                                   s.PercTracer,
                                   s.DrainTracer,
                                   s.ProfileTracer - s.DayStartTracer,
                                   s.ProfileTracer,
                                   s.UreaAdded,
                                   s.Hydrolysed,
                                   s.UreaPool,
                                   s.Mineralized,
                                   s.NH4Added,
                                   s.NitrifiedDay,
                                   s.ProfileNH4 - s.DayStartNH4,
                                   s.ProfileNH4,
                                   s.PrecipNO3,
                                   s.IrrNO3,
                                   s.NO3Added,
                                   s.PercNO3,
                                   s.DrainNO3,
                                   s.NO3UptakeDay,
                                   s.ProfileNO3 - s.DayStartNO3,
                                   s.ProfileNO3};
        row.Numbers(nitrogen, kDailyNitrogenPlan);
      }
      // The layer cells come last, as ChemicalColumns appends its blocks after the fixed columns.
      AddChemistryLayers(row, s, Chemistry);
      return row;
    });
  }
}

}  // namespace CropSimOutput
