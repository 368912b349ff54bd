// The pond's output rows: the day's rows of the pond-to-pond, daily, detailed
// and graph files, the monthly and annual rows, the depth-duration and
// inundation rows and the wetland summary; and the sums they print.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "common/Codepage.h"
#include "common/DateTime.h"
#include "common/Math.h"
#include "common/Text.h"
#include "marshsim/process/Processes.h"
#include "marshsim/report/Report.h"

namespace MarshSimOutput {
namespace {

// A right-aligned number without decimals, used for the year that begins the annual, duration and
// inundation rows.
std::string Whole(double Value, int32_t Width) {
  return Text::NumberFormat(Value, 0, Width, AlignRight, 0, 0, false);
}

// The shape of a cell of a volume in ft^3 shown in acre-feet: divided, not
// multiplied by the reciprocal, so that 1089 ft^3 is exactly 0.025 acre-ft
// and its half rounds up.
constexpr CellShape Af(int32_t Decimals, int32_t Width) { return CellShape(Decimals, Width, SquareFeetPerAcre); }

// Fields 3 to 26 of the monthly row, also the annual row's (whose seepage has
// two decimals).
template <int32_t SeepageDecimals>
void AddVolumeFields(Row& row, const PondVolumes& v) {
  // Shape and value are paired by position. The fourth shape has no divisor, as the precipitation
  // depth is already in inches; the others turn ft^3 into acre-feet, so 87120 ft^3 in Af(2, 7) is
  // shown as 2.00. The plan is fixed at compile time, one for each seepage precision.
  static constexpr auto kPlan =
      MakeCellPlan({Af(2, 7), Af(2, 7), Af(2, 7), {2, 7}, Af(2, 10), Af(2, 9), Af(2, 11), Af(2, 9), Af(2, 9),
                    Af(2, 9), Af(2, 9), Af(2, 9), Af(2, 9), Af(2, 9), Af(2, 8), Af(2, 9),
                    Af(SeepageDecimals, 8), Af(2, 7), Af(2, 9), Af(2, 8), Af(2, 12), Af(2, 9), Af(2, 8), Af(2, 8)});
  // In the order of VolumeNames in the heads. A new field needs the same place there, in the
  // units, in the plan above and in DayRow::Daily.
  const double values[] = {v.Inflow,     v.Outflow,     v.StorageChange, v.PrecipDepth,       v.Precip,
                           v.WatershedRunoff, v.BankRunoff, v.Interflow, v.External,       v.SeepIn,
                           v.SupplyIn,   v.DrawdownIn,  v.PipeIn,        v.SpillIn,           v.Evaporation,
                           v.Infiltration, v.Seepage,   v.Irrigation,    v.IrrigationDeficit, v.Supply,
                           v.SupplyDeficit, v.Drawdown, v.Pipe,          v.Spillway};
  row.Numbers(values, kPlan);
}

// Seven characters for a three-letter month: a blank, the month, a blank and two for the day. That
// is the width of the begin and end columns of the inundation file.
std::string DayOfMonth(int32_t Month, int32_t Day) {
  return " " + DateTime::MonthAbbreviation(Month) + Text::NumberFormat(Day, 0, 2, AlignRight, 1, 0, false);
}

}  // namespace

// Call it once for each day, when Today is complete. The detailed and graph rows print YearSums as
// it stands, so their accumulated columns include the day only if this has run before them.
void AddDaySums(MarshSimState& s) {
  const PondVolumes& t = s.Today;
  s.YearSums.Add(t);
  s.MonthSums.Add(t);
  ++s.YearDays;
  ++s.MonthDays;
  s.LastDayOfYear = s.Day;
  s.LastMonthOfYear = s.Month;
  // Guards the table index below. A day with an impossible date still counts in the year's and the
  // month's sums, which are added above, but not in the calendar table.
  if (s.Month < 1 || s.Month > 12 || s.Day < 1 || s.Day > 31) return;
  // Months and days count from 1 and the table from 0, so March 5 is [2][4]. February 29 has its
  // own slot, filled in leap years only, which is why each slot keeps its own Count.
  PondDaySums& r = s.CalendarDaySums[s.Month - 1][s.Day - 1];
  ++r.Count;
  // The position is the only name a sum has, and the order is not that of the printed rows: slot 0
  // is the precipitation depth and slot 19 the bank runoff. Moving an entry changes what every
  // reader of Sum gets.
  const double values[25] = {t.PrecipDepth, t.PETDepth,    t.Inflow,     t.Outflow,  t.StorageChange,
                             t.Precip,      t.WatershedRunoff, t.Interflow, t.External, t.Evaporation,
                             t.Infiltration, t.Seepage,    t.Irrigation, t.IrrigationDeficit, t.Supply,
                             t.SupplyDeficit, t.Drawdown,  t.Pipe,       t.Spillway, t.BankRunoff,
                             t.SeepIn,      t.SupplyIn,    t.DrawdownIn, t.PipeIn,   t.SpillIn};
  for (int i = 0; i < 25; ++i) r.Sum[i] += values[i];
}

void WritePondRow(MarshSimState& s) {
  if (!s.PondFile.IsOpen()) return;
  const PondVolumes& t = s.Today;
  // Built in the thread's buffer, not in the file's line. The cells are added one by one, and the
  // volumes stay in ft^3.
  Row row(s.DateText);
  AddCell(row, s.Day, 0, 3);
  AddCell(row, s.Month, 0, 5);
  AddCell(row, s.Year, 0, 4);
  for (double value : {t.Seepage, t.Supply, t.Drawdown, t.Pipe, t.Spillway}) AddCell(row, value, 2, 8);
  row.WriteTo(s.PondFile);
}

// Each day row's cells: their values in the order of the plan's shapes, in
// groups (each closed by an empty comment) as long as the lines of shapes.
void DayRow::Daily(MarshSimState& s, bool DateAscii) {
  const PondVolumes& t = s.Today;
  // The day number and then the 24 volumes of the heads. Several small flows get more decimals
  // than in the monthly row, seepage as many as four, since one day's amount could otherwise show
  // as zero.
  static constexpr auto kPlan =
      MakeCellPlan({{0, 3},   Af(2, 7), Af(2, 7), Af(2, 7), {2, 7},   Af(3, 10), Af(2, 9),  Af(2, 11), Af(2, 9),
                    Af(3, 9), Af(2, 9), Af(2, 9), Af(2, 9), Af(2, 9), Af(2, 9),  Af(3, 8),  Af(2, 9),  Af(4, 8),
                    Af(2, 7), Af(2, 9), Af(3, 8), Af(3, 12), Af(3, 9), Af(2, 8), Af(2, 8)});
  const double values[] = {
      static_cast<double>(s.DayNumber), t.Inflow, t.Outflow, t.StorageChange, t.PrecipDepth, t.Precip,
      t.WatershedRunoff, t.BankRunoff, t.Interflow,  //
      t.External, t.SeepIn, t.SupplyIn, t.DrawdownIn, t.PipeIn, t.SpillIn, t.Evaporation, t.Infiltration, t.Seepage,
      t.Irrigation, t.IrrigationDeficit, t.Supply, t.SupplyDeficit, t.Drawdown, t.Pipe, t.Spillway};
  // Opens a line in the file without asking whether the file is open or wanted, so the caller has
  // to decide that.
  Row row(s.DailyFile, s.DateText, DateAscii);
  row.Numbers(values, kPlan);
  row.WriteTo(s.DailyFile);
}

void DayRow::Detailed(MarshSimState& s, bool DateAscii) {
  const PondVolumes& t = s.Today;
  const PondVolumes& y = s.YearSums;
  // No divisors here: the detailed file shows volumes in whole ft^3, so these shapes must not be
  // exchanged for the acre-feet ones of the other day rows.
  static constexpr auto kPlan = MakeCellPlan({{0, 3}, {3, 8}, {0, 10}, {3, 8}, {2, 10}, {0, 10}, {0, 10}, {0, 10},
                                              {2, 7}, {0, 4}, {2, 6}, {2, 10}, {2, 6}, {2, 8}, {2, 9}});
  // The values taken from y are the year's sums up to now, each beside the day's own value.
  const double values[] = {
      static_cast<double>(s.DayNumber), s.WaterDepth, s.WaterVolume, s.WaterTableLevel, s.PipeCrest, t.Inflow,
      t.Outflow, t.StorageChange,  //
      s.BudgetError, static_cast<double>(s.ChangeCase), t.PrecipDepth, y.PrecipDepth, t.PETDepth, y.PETDepth,
      s.PotentialInfiltration};
  Row row(s.DetailedFile, s.DateText, DateAscii);
  row.Numbers(values, kPlan);
  // The number of sources is known only at run time, so their cells follow the plan one by one,
  // under the same limits as in DetailedColumns.
  const int32_t watersheds = std::min<int32_t>(s.WatershedCount, static_cast<int32_t>(s.Watersheds.size()));
  for (int32_t k = 0; k < watersheds; ++k) {
    AddCell(row, s.Watersheds[k].Runoff, 2, 6);
    AddCell(row, s.Watersheds[k].Drainage, 2, 6);
  }
  // A source without a row for the day shows the nothing it contributed.
  const int32_t irrigated = std::min<int32_t>(s.IrrigatedCount, static_cast<int32_t>(s.Irrigated.size()));
  for (int32_t k = 0; k < irrigated; ++k) AddCell(row, s.Irrigated[k].InStep ? s.Irrigated[k].Depth : 0, 2, 6);
  const int32_t ponds = std::min<int32_t>(s.InputPondCount, static_cast<int32_t>(s.InputPonds.size()));
  for (int32_t k = 0; k < ponds; ++k) {
    const InputPondSource& p = s.InputPonds[k];
    // In the order of the heads: seepage, supply pump, drawdown pump, outlet pipe, spillway.
    for (double value : {p.Seepage, p.Supply, p.Drawdown, p.Pipe, p.Spillway})
      AddCell(row, p.InStep ? value : 0, 2, 10);
  }
  row.WriteTo(s.DetailedFile);
}

// Most of the graph row's volumes come as the day's and the year's sum.
void DayRow::Graph(MarshSimState& s, bool DateAscii) {
  const PondVolumes& t = s.Today;
  const PondVolumes& y = s.YearSums;
  // 51 shapes for the columns after the date in GraphColumns. The water area goes through the same
  // divisor as the volumes, which turns ft^2 into acres: 87120 becomes 2.00.
  static constexpr auto kPlan = MakeCellPlan(
      {{3, 7},   Af(2, 7),  Af(2, 11), {3, 8},    Af(2, 9),  Af(2, 13), Af(2, 9),  Af(2, 13), {2, 9},    {2, 10},
       Af(3, 10), Af(3, 14), Af(3, 9),  Af(3, 13), Af(3, 9),  Af(3, 13), Af(3, 11), Af(3, 15), Af(3, 9),  Af(3, 13),
       Af(3, 9),  Af(3, 13), Af(3, 9),  Af(3, 13), Af(3, 9),  Af(3, 13), Af(3, 9),  Af(3, 13), Af(3, 9),  Af(3, 13),
       Af(3, 9),  Af(3, 13), Af(3, 9),  Af(3, 13), {3, 9},    Af(4, 9),  Af(4, 13), Af(2, 9),  Af(2, 12), Af(2, 9),
       Af(2, 13), Af(3, 9),  Af(3, 13), Af(3, 9),  Af(3, 13), Af(3, 9),  Af(3, 13), Af(3, 9),  Af(3, 13), Af(2, 9),
       Af(2, 13)});
  const double values[] = {
      s.WaterDepth, s.WaterArea, s.WaterVolume, s.WaterTableLevel, t.Inflow, y.Inflow, t.Outflow, y.Outflow,
      t.PrecipDepth, y.PrecipDepth,  //
      t.Precip, y.Precip, t.Evaporation, y.Evaporation, t.WatershedRunoff, y.WatershedRunoff, t.BankRunoff,
      y.BankRunoff, t.Interflow, y.Interflow,  //
      t.External, y.External, t.SeepIn, y.SeepIn, t.SupplyIn, y.SupplyIn, t.DrawdownIn, y.DrawdownIn, t.PipeIn,
      y.PipeIn,  //
      t.SpillIn, y.SpillIn, t.Infiltration, y.Infiltration, s.PotentialInfiltration, t.Seepage, y.Seepage,
      t.Irrigation, y.Irrigation, t.IrrigationDeficit,  //
      y.IrrigationDeficit, t.Supply, y.Supply, t.SupplyDeficit, y.SupplyDeficit, t.Drawdown, y.Drawdown, t.Pipe,
      y.Pipe, t.Spillway,  //
      y.Spillway};
  Row row(s.GraphFile, s.DateText, DateAscii);
  row.Numbers(values, kPlan);
  row.WriteTo(s.GraphFile);
}

void WriteMonthlyRow(MarshSimState& s) {
  if (!s.PrintMonthly || !s.MonthlyFile.IsOpen()) return;
  // The month comes first and the year second, as in the head. Seepage then has three decimals,
  // against two in the annual row.
  Row row(s.MonthlyFile, DateTime::MonthAbbreviation(s.Month));
  AddCell(row, s.Year, 0, 4);
  AddVolumeFields<3>(row, s.MonthSums);
  row.WriteTo(s.MonthlyFile);
}

void WriteAnnualRow(MarshSimState& s) {
  if (!s.PrintAnnual || !s.AnnualFile.IsOpen()) return;
  // The year's text is a temporary that ends with this statement, which is enough because the row
  // copies it while being constructed.
  Row row(s.AnnualFile, Whole(s.Year, 4));
  AddVolumeFields<2>(row, s.YearSums);
  row.WriteTo(s.AnnualFile);
}

void WritePeriodRow(MarshSimState& s) {
  if (!s.InundationFile.IsOpen()) return;
  // The year is shown for its first period only; later ones get four blanks. The flag set next
  // must be cleared for a new year, or that year's number would never appear.
  std::string row = s.YearRowWritten ? std::string(4, ' ') : Whole(s.Year, 4);
  s.YearRowWritten = true;
  // Marks the period as finished. With the file closed the function has returned already, and
  // neither flag changes.
  s.PeriodOpen = false;
  row += "\t" + DayOfMonth(s.PeriodStartMonth, s.PeriodStartDay) + "\t" + DayOfMonth(s.PeriodEndMonth, s.PeriodEndDay);
  AddCell(row, s.PeriodLength, 0, 7);
  AddCell(row, s.PeriodSeasonLength, 0, 7);
  for (int32_t days : s.PeriodClassDays) AddCell(row, days, 0, 6);
  s.InundationFile.WriteLine(row);
}

void WriteDurationRow(MarshSimState& s) {
  if (!s.PrintDepthDuration || !s.DurationFile.IsOpen()) return;
  // The fixed text stands under "DEPTH (FT):" in the head, and the day counts follow under the dry
  // column and the depths.
  std::string row = Whole(s.Year, 4) + "\tDays      ";
  for (int32_t days : s.DurationDays) AddCell(row, days, 0, 6);
  s.DurationFile.WriteLine(row);
}

// Closes the inundation file with percentages over all the years, so WetYears and YearCount must
// be final when it runs.
void WriteWetlandSummary(MarshSimState& s) {
  if (!s.PrintInundation || !s.InundationFile.IsOpen()) return;
  OutputFile& f = s.InundationFile;
  f.WriteLine("");
  f.WriteLine("PERCENTAGE OF YEARS POND DEPTH GREATER THAN GIVEN DEPTHS (10% INTERVALS)");
  const std::string limit = std::to_string(s.InundationLimit);
  // The same test as in Headers, so the season is shown or left blank alike at both ends of the
  // file.
  if (s.SeasonEndMonth >= 1 && s.SeasonEndMonth <= 12 && s.SeasonEndDay >= 1)
    f.WriteLine("FOR " + limit + " CONSECUTIVE DAYS DURING THE WETLAND GROWING SEASON:" +
                DayOfMonth(s.SeasonStartMonth, s.SeasonStartDay) + " TO" +
                DayOfMonth(s.SeasonEndMonth, s.SeasonEndDay));
  else
    f.WriteLine("FOR " + limit + " CONSECUTIVE DAYS DURING THE WETLAND GROWING SEASON:        TO       ");
  std::string depths = "DEPTH  \t(FT)  :\t   DRY";
  for (int i = 1; i <= 10; ++i) AddCell(depths, i * s.SpillwayCrest / 10, 2, 6);
  f.WriteLine(depths);
  std::string areas = "AREA   \t(AC)  :";
  // The bottom area stands under the dry column. With nine interpolated areas and the crest area
  // it makes 11 cells, as many as the depth line has.
  AddCell(areas, s.BottomArea / SquareFeetPerAcre, 2, 6);
  // The table's own acres at each tenth of the crest (not converted to ft^2 and back).
  const int32_t rows = std::min<int32_t>(s.DepthAreaCount, static_cast<int32_t>(s.PondDepth.size()) - 1);
  // With no table rows the areas are shown as 0 and the interpolation is not called.
  for (int i = 1; i <= 9; ++i)
    AddCell(areas, rows < 1 ? 0 : Math::XYInterpolateDouble(i * s.SpillwayCrest / 10, s.PondDepth, s.PondArea, rows),
            2, 6);
  AddCell(areas, s.CrestArea / SquareFeetPerAcre, 2, 6);
  f.WriteLine(areas);
  std::string years = "YEARS  \t(%)   :";
  // Index 0 is the dry column and 1 to 10 are the tenths of the crest. With no years counted each
  // percentage is 0, which avoids a division by zero.
  for (int i = 0; i <= 10; ++i) {
    // Years times 100 first: a half percent (23 of 40 years) stays an exact half and rounds up.
    const double percent = s.YearCount > 0 ? s.WetYears[i] * 100.0 / s.YearCount : 0;
    // The sign is joined before padding, so number and sign share the six characters: 23 of 40
    // years is 57.5, shown as 58% after three blanks.
    years += Text::PadText(Text::NumberFormat(percent, 0, 0, AlignRight, 0, 0, false) + "%", 6, AlignRight, 0, 0,
                           true);
  }
  f.WriteLine(years);
}

}  // namespace MarshSimOutput
