// The day's row of the graph file (".grf"): each daily value next to its
// running total for the yearly block, then the per-layer values. The result
// charts read it as a TAB-separated table.

#include "common/CellPlan.h"
#include "common/Errors.h"
#include "cropsim/process/Processes.h"
#include "cropsim/report/cells.h"
#include "cropsim/report/lines.h"

using namespace CropSimRows;

namespace {

// Cells of one row: 37 day and year values, 3 moisture cells per layer, and
// the salinity and nitrogen values and layer groups under their switches.
std::size_t GraphCellCount(const CropSimState& s) {
  const int64_t n = s.LastConductingLayer < 0 ? 0 : s.LastConductingLayer;
  const int64_t salinity = s.PrintSalinity ? 1 : 0;
  const int64_t nitrogen = s.PrintNitrogen ? 1 : 0;
  return static_cast<std::size_t>(37 + 3 * n + (4 * n + 7) * salinity + (9 * n + 34) * nitrogen);
}

Row MakeGraphRow(CropSimState& s, const DayCells* Chemistry);

// The row's cells before and after the observed runoff, and the salinity
// and nitrogen values under their switches.
constexpr auto kBeforeRunoffPlan = Text::MakeCellPlan(
    {{2, 7}, {2, 7}, {2, 7}, {2, 7}, {2, 7}, {2, 7}, {3, 7}, {2, 7}, {3, 7}, {2, 7}, {2, 7}, {2, 7}, {2, 7}, {2, 7},
     {0, 6}, {2, 7}});
constexpr auto kAfterRunoffPlan =
    Text::MakeCellPlan({{2, 7}, {3, 7}, {2, 7}, {3, 7}, {2, 7}, {3, 7}, {2, 8}, {3, 7}, {2, 7}, {3, 7}, {2, 7},
                        {0, 7}, {0, 7}, {2, 7}, {2, 7}, {2, 7}, {2, 7}, {2, 8}, {2, 7}});
constexpr auto kGraphSalinityPlan = Text::MakeCellPlan({{2, 9}, {2, 10}, {2, 9}, {2, 10}, {2, 9}, {2, 10}, {2, 8}});
constexpr auto kGraphNitrogenPlan = Text::MakeCellPlan(
    {{2, 9}, {2, 10}, {2, 8}, {2, 9}, {2, 9}, {2, 10}, {2, 9}, {2, 10}, {2, 8}, {2, 8}, {2, 9}, {2, 8},
     {2, 9}, {2, 8}, {2, 8}, {2, 9}, {2, 8}, {2, 9}, {2, 8}, {2, 9}, {2, 8}, {2, 9}, {2, 10}, {2, 9},
     {2, 10}, {2, 8}, {2, 9}, {2, 9}, {2, 10}, {2, 9}, {2, 10}, {2, 8}, {2, 9}, {2, 8}});

}  // namespace

namespace CropSimOutput {

void WriteDayRows(CropSimState& State) {
  CropSimState& s = State;
  WriteDetailedRows(s);
  // The daily chemical row writes them, the graph row copies them.
  s.DayChemistryCells.Made = false;
  WriteDailyRows(s, s.PrintGraph ? &s.DayChemistryCells : nullptr);
  WriteGraphRow(s, &s.DayChemistryCells);
}

void StartGraphYear(CropSimState& State) {
  State.GraphValues.Reset(GraphCellCount(State));
}

void WriteGraphRow(CropSimState& State, const DayCells* Chemistry) {
  CropSimState& s = State;
  if (!s.PrintGraph) return;
  // The row is built in the graph file's buffer, which may be flushed while
  // it grows: building and writing are one statement, so that a failure of
  // either is answered alike and Retry builds the row again.
  if (s.GraphFile.IsOpen())
    CropSimReport::Line(s.GraphFile, [&] { return MakeGraphRow(s, Chemistry); });
  else
    MakeGraphRow(s, Chemistry);
}

}  // namespace CropSimOutput

namespace {

Row MakeGraphRow(CropSimState& s, const DayCells* Chemistry) {
  const int32_t day = s.DayNumber;
  const SoilLayer& first = LayerOf(s, 1);
  const SoilLayer& image = LayerOf(s, s.LayerCount);

  Row row = s.GraphFile.IsOpen() ? Row(s.GraphFile, s.DateText) : Row(s.DateText);
  const double before[] = {s.TodayPET,   s.YearPET,         s.ActualET,        s.YearAET,
                           s.SoilEvap,   s.YearEvap,        s.ActualTran,      s.YearTran,
                           s.EvapInt,    s.YearInt,         Today(s.DailyPrecipitation, day), s.YearPrecip,
                           s.IrrigationDepth, s.YearIrrigation, s.CurveNumber, s.Runoff};
  row.Numbers(before, kBeforeRunoffPlan);
  // A day without observed runoff keeps the nine blanks the chart reader
  // has always been given.
  const double observedRunoff = Today(s.ObservedRunoff, day);
  if (observedRunoff >= 0)
    row.Number(observedRunoff, 2, 7);
  else
    row.Blank(9);
  const double after[] = {s.YearRunoff,
                          first.Inflow,
                          s.YearInfil,
                          s.Percolation,
                          s.YearPerc,
                          image.Outflow,
                          s.YearDeepDrn,
                          s.TranspirationRatio,
                          s.YearStress,
                          s.YieldReduction,
                          s.YearYldRed,
                          Today(s.DailyMinimumTemperature, day),
                          Today(s.DailyMaximumTemperature, day),
                          s.SnowDepth,
                          s.FrostDepth,
                          s.Canopy * 100,
                          s.Greenness * 100,
                          Today(s.DailyRootDepth, day),
                          s.ProfileWater};
  row.Numbers(after, kAfterRunoffPlan);

  if (s.PrintSalinity) {
    const double salinity[] = {s.IrrSalt,   s.YearIrrSalt,   s.PercSalt,   s.YearPercSalt,
                               s.DrainSalt, s.YearDrainSalt, s.ProfileSalt};
    row.Numbers(salinity, kGraphSalinityPlan);
  }
  if (s.PrintNitrogen) {
    const double nitrogen[] = {
        s.IrrTracer,     s.YearIrrTracer,    s.TracerAdded,  s.YearTracerAdded, s.PercTracer,   s.YearPercTracer,
        s.DrainTracer,   s.YearDrainTracer,  s.ProfileTracer, s.UreaAdded,      s.YearUreaAdded, s.Hydrolysed,
        s.YearHydrolysed, s.UreaPool,        s.Mineralized,  s.YearMineralized, s.NH4Added,     s.YearNH4Added,
        s.NitrifiedDay,  s.YearNitrified,    s.ProfileNH4,   s.PrecipNO3,       s.YearPrecipNO3, s.IrrNO3,
        s.YearIrrNO3,    s.NO3Added,         s.YearNO3Added, s.PercNO3,         s.YearPercNO3,  s.DrainNO3,
        s.YearDrainNO3,  s.NO3UptakeDay,     s.YearNO3Uptake, s.ProfileNO3};
    row.Numbers(nitrogen, kGraphNitrogenPlan);
  }

  const SoilLayer* const layers = LayersUpTo(s, s.LastConductingLayer);
  row.TwoDecimalsGroup(s.LastConductingLayer, 8, [layers](int32_t i) { return layers[i].Moisture; });
  row.TwoDecimalsGroup(s.LastConductingLayer, 8, [layers](int32_t i) { return layers[i].MoisturePercent; });
  AddObserved(row, s, ObservedKind::Moisture, 7);
  if (Chemistry && Chemistry->Made)
    row.AppendCells(Chemistry->Text, Chemistry->Count);
  else
    AddChemistryLayers(row, s);

  // The cells of the year, sized at its start; a row of another size would
  // not fall under the file's column labels.
  if (row.CellCount() != GraphCellCount(s)) throw Errors::RuntimeError(Errors::SubscriptOutOfRange);
  row.CopyTo(s.GraphValues);
  return row;
}

}  // namespace
