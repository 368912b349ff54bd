// The day's row of the graph file (".grf"): each daily value next to its
// running total for the yearly block, then the per-layer values. The result
// charts read it as a TAB-separated table.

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
  row.Number(s.TodayPET, 2, 7);
  row.Number(s.YearPET, 2, 7);
  row.Number(s.ActualET, 2, 7);
  row.Number(s.YearAET, 2, 7);
  row.Number(s.SoilEvap, 2, 7);
  row.Number(s.YearEvap, 2, 7);
  row.Number(s.ActualTran, 3, 7);
  row.Number(s.YearTran, 2, 7);
  row.Number(s.EvapInt, 3, 7);
  row.Number(s.YearInt, 2, 7);
  row.Number(Today(s.DailyPrecipitation, day), 2, 7);
  row.Number(s.YearPrecip, 2, 7);
  row.Number(s.IrrigationDepth, 2, 7);
  row.Number(s.YearIrrigation, 2, 7);
  row.Number(s.CurveNumber, 0, 6);
  row.Number(s.Runoff, 2, 7);
  // A day without observed runoff keeps the nine blanks the chart reader
  // has always been given.
  const double observedRunoff = Today(s.ObservedRunoff, day);
  if (observedRunoff >= 0)
    row.Number(observedRunoff, 2, 7);
  else
    row.Blank(9);
  row.Number(s.YearRunoff, 2, 7);
  row.Number(first.Inflow, 3, 7);
  row.Number(s.YearInfil, 2, 7);
  row.Number(s.Percolation, 3, 7);
  row.Number(s.YearPerc, 2, 7);
  row.Number(image.Outflow, 3, 7);
  row.Number(s.YearDeepDrn, 2, 8);
  row.Number(s.TranspirationRatio, 3, 7);
  row.Number(s.YearStress, 2, 7);
  row.Number(s.YieldReduction, 3, 7);
  row.Number(s.YearYldRed, 2, 7);
  row.Number(Today(s.DailyMinimumTemperature, day), 0, 7);
  row.Number(Today(s.DailyMaximumTemperature, day), 0, 7);
  row.Number(s.SnowDepth, 2, 7);
  row.Number(s.FrostDepth, 2, 7);
  row.Number(s.Canopy * 100, 2, 7);
  row.Number(s.Greenness * 100, 2, 7);
  row.Number(Today(s.DailyRootDepth, day), 2, 8);
  row.Number(s.ProfileWater, 2, 7);

  if (s.PrintSalinity) {
    row.Number(s.IrrSalt, 2, 9);
    row.Number(s.YearIrrSalt, 2, 10);
    row.Number(s.PercSalt, 2, 9);
    row.Number(s.YearPercSalt, 2, 10);
    row.Number(s.DrainSalt, 2, 9);
    row.Number(s.YearDrainSalt, 2, 10);
    row.Number(s.ProfileSalt, 2, 8);
  }
  if (s.PrintNitrogen) {
    row.Number(s.IrrTracer, 2, 9);
    row.Number(s.YearIrrTracer, 2, 10);
    row.Number(s.TracerAdded, 2, 8);
    row.Number(s.YearTracerAdded, 2, 9);
    row.Number(s.PercTracer, 2, 9);
    row.Number(s.YearPercTracer, 2, 10);
    row.Number(s.DrainTracer, 2, 9);
    row.Number(s.YearDrainTracer, 2, 10);
    row.Number(s.ProfileTracer, 2, 8);
    row.Number(s.UreaAdded, 2, 8);
    row.Number(s.YearUreaAdded, 2, 9);
    row.Number(s.Hydrolysed, 2, 8);
    row.Number(s.YearHydrolysed, 2, 9);
    row.Number(s.UreaPool, 2, 8);
    row.Number(s.Mineralized, 2, 8);
    row.Number(s.YearMineralized, 2, 9);
    row.Number(s.NH4Added, 2, 8);
    row.Number(s.YearNH4Added, 2, 9);
    row.Number(s.NitrifiedDay, 2, 8);
    row.Number(s.YearNitrified, 2, 9);
    row.Number(s.ProfileNH4, 2, 8);
    row.Number(s.PrecipNO3, 2, 9);
    row.Number(s.YearPrecipNO3, 2, 10);
    row.Number(s.IrrNO3, 2, 9);
    row.Number(s.YearIrrNO3, 2, 10);
    row.Number(s.NO3Added, 2, 8);
    row.Number(s.YearNO3Added, 2, 9);
    row.Number(s.PercNO3, 2, 9);
    row.Number(s.YearPercNO3, 2, 10);
    row.Number(s.DrainNO3, 2, 9);
    row.Number(s.YearDrainNO3, 2, 10);
    row.Number(s.NO3UptakeDay, 2, 8);
    row.Number(s.YearNO3Uptake, 2, 9);
    row.Number(s.ProfileNO3, 2, 8);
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
