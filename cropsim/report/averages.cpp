// The long-term average tables appended to the daily, monthly and annual files
// at the end of a run: every calendar day's average over the years that
// simulated it, the sums of those averages over each month and over the year.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "common/DateTime.h"
#include "common/Text.h"
#include "cropsim/process/Processes.h"
#include "cropsim/report/cells.h"
#include "cropsim/report/lines.h"

using namespace CropSimRows;

namespace {

// Positions (0-based) of the quantities in a calendar day's sums.
enum AveragedQuantity : int {
  // The order must follow the values array in DayTotals, because the sums are matched by position
  // alone. The assertion below checks the count, so two swapped names would still compile and put
  // figures under the wrong heading.
  Precip, Irrig, PET, AET, Int, Evap, Tran, Runoff, Perc, DeepDrn, Stress, YldRed, Infil, TempMin,
  TempMax, Snow, Freeze, CurveNumber, DltSM, DltSln, DltTrc, DltNH4, DltNO3, UreaAdd, TrcAdd, NH4Add,
  NO3Add, Hydrolysis, Mineralization, Nitrification, PlantUptake, PrcNO3Mas, IrrSlnMas, IrrTrcMas,
  IrrNO3Mas, PerSlnMas, PerTrcMas, PerNO3Mas, DrnSlnMas, DrnTrcMas, DrnNO3Mas, QuantityCount
};
static_assert(QuantityCount == 41);

using Values = std::array<double, QuantityCount>;

// One column of an average table: its label, unit text and cell. A spacer
// column (Quantity < 0) has eight blanks in all three lines.
struct AverageColumn {
  // Name and Unit are printed as they stand, so they must already be padded to Width characters.
  // The index picks the value from a Values array and Width sizes the number cell.
  std::string_view Name;
  std::string_view Unit;
  int AveragedQuantity;
  int32_t Decimals;
  int32_t Width;
};

constexpr AverageColumn kSpacer{"        ", "        ", -1, 0, 8};

// Array order is print order. Curve number, temperatures, snow and frost depth appear only in the
// daily table: the longer periods add up daily averages, and a sum of such readings is no total.
constexpr AverageColumn kDailyWater[] = {
    {"   PET", "    in", PET, 2, 6},      {"   AET", "    in", AET, 2, 6},
    {"  EVAP", "    in", Evap, 2, 6},     {"  TRAN", "    in", Tran, 3, 6},
    {"   INT", "    in", Int, 2, 6},      {"PRECIP", "    in", Precip, 2, 6},
    {" IRRIG", "    in", Irrig, 2, 6},    {"SCS CN", "      ", CurveNumber, 0, 6},
    {"RUNOFF", "    in", Runoff, 2, 6},   {" INFIL", "    in", Infil, 2, 6},
    {"  PERC", "    in", Perc, 2, 6},     {"DEEPDRN", "     in", DeepDrn, 2, 7},
    {"STRESS", "      ", Stress, 3, 6},   {"YLDRED", "      ", YldRed, 3, 6},
    {"TempMin", "     \u00B0F", TempMin, 0, 7}, {"TempMax", "     \u00B0F", TempMax, 0, 7},
    {"  SNOW", "    in", Snow, 2, 6},     {"FREEZE", "    in", Freeze, 2, 6},
    {"DLT-SM", "    in", DltSM, 2, 6},
};

// Monthly and annual water columns: TRAN, STRESS and YLDRED with 2 decimals.
constexpr AverageColumn kPeriodWater[] = {
    {"   PET", "    in", PET, 2, 6},      {"   AET", "    in", AET, 2, 6},
    {"  EVAP", "    in", Evap, 2, 6},     {"  TRAN", "    in", Tran, 2, 6},
    {"   INT", "    in", Int, 2, 6},      {"PRECIP", "    in", Precip, 2, 6},
    {" IRRIG", "    in", Irrig, 2, 6},    {"RUNOFF", "    in", Runoff, 2, 6},
    {" INFIL", "    in", Infil, 2, 6},    {"  PERC", "    in", Perc, 2, 6},
    {"DEEPDRN", "     in", DeepDrn, 2, 7}, {"DLT-SM", "    in", DltSM, 2, 6},
    {"STRESS", "      ", Stress, 2, 6},   {"YLDRED", "      ", YldRed, 2, 6},
};

// The name passed in must be exactly 9 characters here and 8 in Chem8, leading blanks included, or
// the heading drifts from its numbers.
constexpr AverageColumn Chem9(std::string_view name, int quantity) { return {name, "    lb/ac", quantity, 2, 9}; }
constexpr AverageColumn Chem8(std::string_view name, int quantity) { return {name, "   lb/ac", quantity, 2, 8}; }

enum class Table { Daily, Monthly, Annual };

std::vector<AverageColumn> WaterColumns(Table table) {
  std::vector<AverageColumn> columns;
  if (table == Table::Daily)
    columns.assign(std::begin(kDailyWater), std::end(kDailyWater));
  else
    columns.assign(std::begin(kPeriodWater), std::end(kPeriodWater));
  return columns;
}

// Three water columns always lead. The salinity flag adds the salt group; the nitrogen flag adds
// the tracer group as well as urea, ammonium and nitrate. With both set, a monthly or annual table
// has 25 columns and a daily one 30, the extra five being spacers.
std::vector<AverageColumn> ChemistryColumns(Table table, bool salinity, bool nitrogen) {
  const bool daily = table == Table::Daily;
  std::vector<AverageColumn> columns = {
      {"   PET", "    in", PET, 2, 6}, {"PRECIP", "    in", Precip, 2, 6}, {" IRRIG", "    in", Irrig, 2, 6}};
  // Spacers go into the daily table alone. As one follows each group, a daily line with either
  // flag set also ends in a blank cell.
  auto spacer = [&] {
    if (daily) columns.push_back(kSpacer);
  };
  if (salinity) {
    columns.insert(columns.end(), {Chem9("IrrSlnMas", IrrSlnMas), Chem9("PerSlnMas", PerSlnMas),
                                   Chem9("DrnSlnMas", DrnSlnMas), Chem8(" Dlt-Sln", DltSln)});
    spacer();
  }
  if (nitrogen) {
    columns.insert(columns.end(), {Chem9("IrrTrcMas", IrrTrcMas), Chem8(" Trc Add", TrcAdd),
                                   Chem9("PerTrcMas", PerTrcMas), Chem9("DrnTrcMas", DrnTrcMas),
                                   Chem8(" Dlt-Trc", DltTrc)});
    spacer();
    columns.insert(columns.end(), {Chem8("Urea Add", UreaAdd), Chem8("Hydrlyss", Hydrolysis)});
    spacer();
    columns.insert(columns.end(), {Chem8(" Mnrlztn", Mineralization), Chem8(" NH4 Add", NH4Add),
                                   Chem8(" Ntrfctn", Nitrification), Chem8(" Dlt-NH4", DltNH4)});
    spacer();
    columns.insert(columns.end(), {Chem9("PrcNO3Mas", PrcNO3Mas), Chem9("IrrNO3Mas", IrrNO3Mas),
                                   Chem8(" NO3 Add", NO3Add), Chem9("PerNO3Mas", PerNO3Mas),
                                   Chem9("DrnNO3Mas", DrnNO3Mas), Chem8(" Plnt Up", PlantUptake),
                                   Chem8(" Dlt-NO3", DltNO3)});
    spacer();
  }
  return columns;
}

// The leading columns: label and unit texts.
std::vector<std::pair<std::string, std::string>> LeadingColumns(Table table) {
  // The number of pairs must equal the number of cells in the row leads: DayLead and MonthLead
  // hold one TAB and so two cells, while the annual lead of four blanks is one.
  switch (table) {
    case Table::Daily: return {{"   DAY      ", "            "}, {"DOY", "   "}};
    case Table::Monthly: return {{"MON", "   "}, {"    ", "    "}};
    case Table::Annual: return {{"    ", "    "}};
  }
  return {};
}

// Builds either heading line from the same column list that ValueRow walks, which keeps headings
// and numbers aligned.
std::string LabelLine(Table table, const std::vector<AverageColumn>& columns, bool units) {
  std::vector<std::string> texts;
  for (const auto& [name, unit] : LeadingColumns(table)) texts.push_back(units ? unit : name);
  for (const AverageColumn& column : columns) texts.emplace_back(units ? column.Unit : column.Name);
  return JoinTabs(texts);
}

std::string ValueRow(std::string lead, const std::vector<AverageColumn>& columns, const Values& values) {
  Row row(std::move(lead));
  for (const AverageColumn& column : columns) {
    // The spacer test has to come first: its index of -1, cast to an unsigned type, would point
    // far outside the array.
    if (column.AveragedQuantity < 0)
      row.Blank(column.Width);
    else
      row.Number(values[static_cast<std::size_t>(column.AveragedQuantity)], column.Decimals, column.Width);
  }
  return std::string(row.Line());
}

// Lead cells of the rows: "Jan  1      " and a TAB before the day of the year
// (counted as in a leap year), "Jan" and a TAB before four blanks, four blanks.
std::string DayLead(int32_t month, int32_t day) {
  // The fixed leap year gives each date one number whichever years ran: 1 March is always 61.
  return DateTime::MonthAbbreviation(month) + Plain(day, 0, 3) + "      \t" +
         Plain(DateTime::DayOfYear(day, month, 2000), 0, 3);
}
std::string MonthLead(int32_t month) { return DateTime::MonthAbbreviation(month) + "\t    "; }

// Ties an output file to the rows it takes (Period) and the columns it shows (Chemistry). File
// points into the run's state and is not owned here.
struct TableFile {
  OutputFile* File;
  Table Period;
  bool Chemistry;
  std::string_view Title;
};

}  // namespace

namespace CropSimOutput {

// The calendar-day sums are averaged into storage of their own, so that the
// run's table stays as it is and a repeated call writes the same averages.
void WriteAverages(CropSimState& State) {
  // Writes the headings first, then makes a single pass over the calendar that emits daily rows
  // and builds the month and year sums from them. All six tables therefore rest on the same daily
  // averages.
  CropSimState& s = State;
  const TableFile files[] = {
      {&s.DailyFile, Table::Daily, false, "AVERAGE DAILY VALUES OF SOIL HYDROLOGIC BUDGET"},
      {&s.DailyChemFile, Table::Daily, true, "AVERAGE DAILY VALUES OF SOIL CHEMICAL BUDGET"},
      {&s.MonthlyFile, Table::Monthly, false, "AVERAGE MONTHLY VALUES OF SOIL HYDROLOGIC BUDGET"},
      {&s.MonthlyChemFile, Table::Monthly, true, "AVERAGE MONTHLY VALUES OF SOIL CHEMICAL BUDGET"},
      {&s.AnnualFile, Table::Annual, false, "AVERAGE ANNUAL VALUES OF SOIL HYDROLOGIC BUDGET"},
      {&s.AnnualChemFile, Table::Annual, true, "AVERAGE ANNUAL VALUES OF SOIL CHEMICAL BUDGET"},
  };
  auto columns = [&](const TableFile& file) {
    return file.Chemistry ? ChemistryColumns(file.Period, s.PrintSalinity, s.PrintNitrogen)
                          : WaterColumns(file.Period);
  };
  // Sends one set of values to every open file of the period. The water and chemistry files each
  // pick their own columns from it.
  auto writeRows = [&](Table period, const std::string& lead, const Values& values) {
    for (const TableFile& file : files) {
      if (file.Period != period || !file.File->IsOpen()) continue;
      CropSimReport::Line(*file.File, [&] { return ValueRow(lead, columns(file), values); });
    }
  };

  for (const TableFile& file : files) {
    if (!file.File->IsOpen()) continue;
    CropSimReport::Line(*file.File, "");
    CropSimReport::Line(*file.File, file.Title);
    CropSimReport::Line(*file.File, [&] { return LabelLine(file.Period, columns(file), false); });
    CropSimReport::Line(*file.File, [&] { return LabelLine(file.Period, columns(file), true); });
  }

  // Counts simulated days over all years, not distinct dates: two full common years give 730.
  int64_t yearCount = 0;
  Values year{};
  for (int32_t month = 1; month <= 12; ++month) {
    int64_t monthCount = 0;
    Values monthSums{};
    // The leap year 2000 makes the loop reach 29 February, which has sums of its own.
    for (int32_t day = 1; day <= DateTime::DaysInMonth(month, 2000); ++day) {
      const DailySums& record = s.DailyAverages[static_cast<std::size_t>(month) - 1][static_cast<std::size_t>(day) - 1];
      // A date that was never simulated gets no row and adds nothing to its month; skipping it
      // also avoids a division by zero.
      if (record.DayCount <= 0) continue;
      Values average{};
      // Each date is divided by its own count. Rain summing to 6.0 over 3 years averages 2.0,
      // while 0.4 on a 29 February simulated once stays 0.4 and enters the month sum in full.
      for (std::size_t k = 0; k < average.size(); ++k) average[k] = record.Sum[k] * (1.0 / record.DayCount);
      writeRows(Table::Daily, DayLead(month, day), average);
      monthCount += record.DayCount;
      for (std::size_t k = 0; k < average.size(); ++k) monthSums[k] += average[k];
    }
    // A month has a row once its simulated days reach its length in a common year.
    if (monthCount >= DateTime::DaysInMonth(month, 2001)) writeRows(Table::Monthly, MonthLead(month), monthSums);
    // Months too short for a row of their own still count towards the year, in both days and sums.
    yearCount += monthCount;
    for (std::size_t k = 0; k < year.size(); ++k) year[k] += monthSums[k];
  }
  // The annual row needs at least 365 simulated days in the whole run, so a shorter run leaves the
  // annual files with headings only.
  if (yearCount >= 365) writeRows(Table::Annual, "    ", year);
}

}  // namespace CropSimOutput
