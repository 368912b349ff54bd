// The pond's output rows: the day's rows of the pond-to-pond, daily, detailed
// and graph files, the monthly and annual rows, the depth-duration and
// inundation rows and the wetland summary; and the sums they print.

#include <algorithm>

#include "common/DateTime.h"
#include "common/Math.h"
#include "common/Text.h"
#include "marshsim/process/Processes.h"
#include "marshsim/report/Report.h"

namespace MarshSimOutput {
namespace {

// A cell of a volume in acre-feet: divided, not multiplied by the reciprocal, so
// that 1089 ft^3 is exactly 0.025 acre-ft and its half rounds up.
std::string Af(double CubicFeet, int32_t Decimals, int32_t Width) {
  return Cell(CubicFeet / SquareFeetPerAcre, Decimals, Width);
}

std::string Whole(double Value, int32_t Width) {
  return Text::NumberFormat(Value, 0, Width, AlignRight, 0, 0, false);
}

// Fields 3 to 26 of the monthly row, also the annual row's (whose seepage has
// two decimals).
std::string VolumeFields(const PondVolumes& v, int32_t SeepageDecimals) {
  std::string row = Af(v.Inflow, 2, 7) + Af(v.Outflow, 2, 7) + Af(v.StorageChange, 2, 7) +
                    Cell(v.PrecipDepth, 2, 7) + Af(v.Precip, 2, 10) + Af(v.WatershedRunoff, 2, 9) +
                    Af(v.BankRunoff, 2, 11);
  for (double value : {v.Interflow, v.External, v.SeepIn, v.SupplyIn, v.DrawdownIn, v.PipeIn, v.SpillIn})
    row += Af(value, 2, 9);
  row += Af(v.Evaporation, 2, 8) + Af(v.Infiltration, 2, 9) + Af(v.Seepage, SeepageDecimals, 8) +
         Af(v.Irrigation, 2, 7) + Af(v.IrrigationDeficit, 2, 9) + Af(v.Supply, 2, 8) + Af(v.SupplyDeficit, 2, 12) +
         Af(v.Drawdown, 2, 9) + Af(v.Pipe, 2, 8) + Af(v.Spillway, 2, 8);
  return row;
}

std::string DayOfMonth(int32_t Month, int32_t Day) {
  return " " + DateTime::MonthAbbreviation(Month) + Text::NumberFormat(Day, 0, 2, AlignRight, 1, 0, false);
}

}  // namespace

void AddDaySums(MarshSimState& s) {
  const PondVolumes& t = s.Today;
  s.YearSums.Add(t);
  s.MonthSums.Add(t);
  ++s.YearDays;
  ++s.MonthDays;
  s.LastDayOfYear = s.Day;
  s.LastMonthOfYear = s.Month;
  if (s.Month < 1 || s.Month > 12 || s.Day < 1 || s.Day > 31) return;
  PondDaySums& r = s.CalendarDaySums[s.Month - 1][s.Day - 1];
  ++r.Count;
  const double values[25] = {t.PrecipDepth, t.PETDepth,    t.Inflow,     t.Outflow,  t.StorageChange,
                             t.Precip,      t.WatershedRunoff, t.Interflow, t.External, t.Evaporation,
                             t.Infiltration, t.Seepage,    t.Irrigation, t.IrrigationDeficit, t.Supply,
                             t.SupplyDeficit, t.Drawdown,  t.Pipe,       t.Spillway, t.BankRunoff,
                             t.SeepIn,      t.SupplyIn,    t.DrawdownIn, t.PipeIn,   t.SpillIn};
  for (int i = 0; i < 25; ++i) r.Sum[i] += values[i];
}

void WriteDayRows(MarshSimState& s) {
  const PondVolumes& t = s.Today;
  const PondVolumes& y = s.YearSums;
  if (s.PondFile.IsOpen()) {
    OutputFile& f = s.PondFile;
    f.WriteLine(s.DateText + Cell(s.Day, 0, 3) + Cell(s.Month, 0, 5) + Cell(s.Year, 0, 4) + Cell(t.Seepage, 2, 8) +
                Cell(t.Supply, 2, 8) + Cell(t.Drawdown, 2, 8) + Cell(t.Pipe, 2, 8) + Cell(t.Spillway, 2, 8));
  }
  if (s.PrintDaily && s.DailyFile.IsOpen()) {
    std::string row = s.DateText + Cell(s.DayNumber, 0, 3) + Af(t.Inflow, 2, 7) + Af(t.Outflow, 2, 7) +
                      Af(t.StorageChange, 2, 7) + Cell(t.PrecipDepth, 2, 7) + Af(t.Precip, 3, 10) +
                      Af(t.WatershedRunoff, 2, 9) + Af(t.BankRunoff, 2, 11) + Af(t.Interflow, 2, 9) +
                      Af(t.External, 3, 9);
    for (double value : {t.SeepIn, t.SupplyIn, t.DrawdownIn, t.PipeIn, t.SpillIn}) row += Af(value, 2, 9);
    row += Af(t.Evaporation, 3, 8) + Af(t.Infiltration, 2, 9) + Af(t.Seepage, 4, 8) + Af(t.Irrigation, 2, 7) +
           Af(t.IrrigationDeficit, 2, 9) + Af(t.Supply, 3, 8) + Af(t.SupplyDeficit, 3, 12) + Af(t.Drawdown, 3, 9) +
           Af(t.Pipe, 2, 8) + Af(t.Spillway, 2, 8);
    s.DailyFile.WriteLine(row);
  }
  if (s.PrintDetailed && s.DetailedFile.IsOpen()) {
    std::string row = s.DateText + Cell(s.DayNumber, 0, 3) + Cell(s.WaterDepth, 3, 8) + Cell(s.WaterVolume, 0, 10) +
                      Cell(s.WaterTableLevel, 3, 8) + Cell(s.PipeCrest, 2, 10) + Cell(t.Inflow, 0, 10) +
                      Cell(t.Outflow, 0, 10) + Cell(t.StorageChange, 0, 10) + Cell(s.BudgetError, 2, 7) +
                      Cell(s.ChangeCase, 0, 4) + Cell(t.PrecipDepth, 2, 6) + Cell(y.PrecipDepth, 2, 10) +
                      Cell(t.PETDepth, 2, 6) + Cell(y.PETDepth, 2, 8) + Cell(s.PotentialInfiltration, 2, 9);
    const int32_t watersheds = std::min<int32_t>(s.WatershedCount, static_cast<int32_t>(s.Watersheds.size()));
    for (int32_t k = 0; k < watersheds; ++k)
      row += Cell(s.Watersheds[k].Runoff, 2, 6) + Cell(s.Watersheds[k].Drainage, 2, 6);
    // A source without a row for the day shows the nothing it contributed.
    const int32_t irrigated = std::min<int32_t>(s.IrrigatedCount, static_cast<int32_t>(s.Irrigated.size()));
    for (int32_t k = 0; k < irrigated; ++k)
      row += Cell(s.Irrigated[k].InStep ? s.Irrigated[k].Depth : 0, 2, 6);
    const int32_t ponds = std::min<int32_t>(s.InputPondCount, static_cast<int32_t>(s.InputPonds.size()));
    for (int32_t k = 0; k < ponds; ++k) {
      const InputPondSource& p = s.InputPonds[k];
      for (double value : {p.Seepage, p.Supply, p.Drawdown, p.Pipe, p.Spillway}) row += Cell(p.InStep ? value : 0, 2, 10);
    }
    s.DetailedFile.WriteLine(row);
  }
  if (s.PrintGraph && s.GraphFile.IsOpen()) {
    std::string row = s.DateText + Cell(s.WaterDepth, 3, 7) + Af(s.WaterArea, 2, 7) + Af(s.WaterVolume, 2, 11) +
                      Cell(s.WaterTableLevel, 3, 8) + Af(t.Inflow, 2, 9) + Af(y.Inflow, 2, 13) + Af(t.Outflow, 2, 9) +
                      Af(y.Outflow, 2, 13) + Cell(t.PrecipDepth, 2, 9) + Cell(y.PrecipDepth, 2, 10) +
                      Af(t.Precip, 3, 10) + Af(y.Precip, 3, 14) + Af(t.Evaporation, 3, 9) + Af(y.Evaporation, 3, 13) +
                      Af(t.WatershedRunoff, 3, 9) + Af(y.WatershedRunoff, 3, 13) + Af(t.BankRunoff, 3, 11) +
                      Af(y.BankRunoff, 3, 15);
    const std::pair<double, double> pairs[] = {{t.Interflow, y.Interflow}, {t.External, y.External},
                                               {t.SeepIn, y.SeepIn},       {t.SupplyIn, y.SupplyIn},
                                               {t.DrawdownIn, y.DrawdownIn}, {t.PipeIn, y.PipeIn},
                                               {t.SpillIn, y.SpillIn},     {t.Infiltration, y.Infiltration}};
    for (const auto& [day, year] : pairs) row += Af(day, 3, 9) + Af(year, 3, 13);
    row += Cell(s.PotentialInfiltration, 3, 9) + Af(t.Seepage, 4, 9) + Af(y.Seepage, 4, 13) + Af(t.Irrigation, 2, 9) +
           Af(y.Irrigation, 2, 12) + Af(t.IrrigationDeficit, 2, 9) + Af(y.IrrigationDeficit, 2, 13);
    const std::pair<double, double> pumps[] = {{t.Supply, y.Supply}, {t.SupplyDeficit, y.SupplyDeficit},
                                               {t.Drawdown, y.Drawdown}, {t.Pipe, y.Pipe}};
    for (const auto& [day, year] : pumps) row += Af(day, 3, 9) + Af(year, 3, 13);
    row += Af(t.Spillway, 2, 9) + Af(y.Spillway, 2, 13);
    s.GraphFile.WriteLine(row);
  }
}

void WriteMonthlyRow(MarshSimState& s) {
  if (!s.PrintMonthly || !s.MonthlyFile.IsOpen()) return;
  s.MonthlyFile.WriteLine(DateTime::MonthAbbreviation(s.Month) + Cell(s.Year, 0, 4) + VolumeFields(s.MonthSums, 3));
}

void WriteAnnualRow(MarshSimState& s) {
  if (!s.PrintAnnual || !s.AnnualFile.IsOpen()) return;
  s.AnnualFile.WriteLine(Whole(s.Year, 4) + VolumeFields(s.YearSums, 2));
}

void WritePeriodRow(MarshSimState& s) {
  if (!s.InundationFile.IsOpen()) return;
  std::string row = s.YearRowWritten ? std::string(4, ' ') : Whole(s.Year, 4);
  s.YearRowWritten = true;
  s.PeriodOpen = false;
  row += "\t" + DayOfMonth(s.PeriodStartMonth, s.PeriodStartDay) + "\t" + DayOfMonth(s.PeriodEndMonth, s.PeriodEndDay);
  row += Cell(s.PeriodLength, 0, 7) + Cell(s.PeriodSeasonLength, 0, 7);
  for (int32_t days : s.PeriodClassDays) row += Cell(days, 0, 6);
  s.InundationFile.WriteLine(row);
}

void WriteDurationRow(MarshSimState& s) {
  if (!s.PrintDepthDuration || !s.DurationFile.IsOpen()) return;
  std::string row = Whole(s.Year, 4) + "\tDays      ";
  for (int32_t days : s.DurationDays) row += Cell(days, 0, 6);
  s.DurationFile.WriteLine(row);
}

void WriteWetlandSummary(MarshSimState& s) {
  if (!s.PrintInundation || !s.InundationFile.IsOpen()) return;
  OutputFile& f = s.InundationFile;
  f.WriteLine("");
  f.WriteLine("PERCENTAGE OF YEARS POND DEPTH GREATER THAN GIVEN DEPTHS (10% INTERVALS)");
  const std::string limit = std::to_string(s.InundationLimit);
  if (s.SeasonEndMonth >= 1 && s.SeasonEndMonth <= 12 && s.SeasonEndDay >= 1)
    f.WriteLine("FOR " + limit + " CONSECUTIVE DAYS DURING THE WETLAND GROWING SEASON:" +
                DayOfMonth(s.SeasonStartMonth, s.SeasonStartDay) + " TO" +
                DayOfMonth(s.SeasonEndMonth, s.SeasonEndDay));
  else
    f.WriteLine("FOR " + limit + " CONSECUTIVE DAYS DURING THE WETLAND GROWING SEASON:        TO       ");
  std::string depths = "DEPTH  \t(FT)  :\t   DRY";
  for (int i = 1; i <= 10; ++i) depths += Cell(i * s.SpillwayCrest / 10, 2, 6);
  f.WriteLine(depths);
  std::string areas = "AREA   \t(AC)  :" + Cell(s.BottomArea / SquareFeetPerAcre, 2, 6);
  // The table's own acres at each tenth of the crest (not converted to ft^2 and back).
  const int32_t rows = std::min<int32_t>(s.DepthAreaCount, static_cast<int32_t>(s.PondDepth.size()) - 1);
  for (int i = 1; i <= 9; ++i)
    areas += Cell(rows < 1 ? 0 : Math::XYInterpolateDouble(i * s.SpillwayCrest / 10, s.PondDepth, s.PondArea, rows), 2, 6);
  areas += Cell(s.CrestArea / SquareFeetPerAcre, 2, 6);
  f.WriteLine(areas);
  std::string years = "YEARS  \t(%)   :";
  for (int i = 0; i <= 10; ++i) {
    // Years times 100 first: a half percent (23 of 40 years) stays an exact half and rounds up.
    const double percent = s.YearCount > 0 ? s.WetYears[i] * 100.0 / s.YearCount : 0;
    years += Text::PadText(Text::NumberFormat(percent, 0, 0, AlignRight, 0, 0, false) + "%", 6, AlignRight, 0, 0,
                           true);
  }
  f.WriteLine(years);
}

}  // namespace MarshSimOutput
