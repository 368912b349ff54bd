// Long-term average tables appended to the daily, monthly and annual files:
// the mean of every calendar day over the years that held it, the month's sum
// of its daily means, and the year's sum of all calendar days' means.

#include <cstddef>
#include <utility>

#include "common/DateTime.h"
#include "common/Text.h"
#include "marshsim/report/Report.h"

namespace MarshSimOutput {
namespace {

// One column shared by the three tables: the heading and unit are the same in each, while decimals
// and width are set per table.
struct Column {
  const char* Name;
  const char* Unit;
  int Sum;  // 1-based number of the sum in PondDaySums
  int DailyDecimals, DailyWidth, MonthlyDecimals, MonthlyWidth, AnnualDecimals, AnnualWidth;
};

// The order here is the order of the cells in heads and rows alike. Names and units are padded to
// the column's width, as "Precip Vol" fills its 10 characters, so a changed width needs both texts
// changed too. Sum 2 has no column.
constexpr Column Columns[24] = {
    {" Inflow", "  ac\u00b7ft", 3, 2, 7, 2, 7, 2, 7},
    {"Outflow", "  ac\u00b7ft", 4, 2, 7, 2, 7, 2, 7},
    {" Change", "  ac\u00b7ft", 5, 2, 7, 2, 7, 2, 7},
    {" Precip", "     in", 1, 2, 7, 2, 7, 2, 7},
    {"Precip Vol", "     ac\u00b7ft", 6, 3, 10, 2, 10, 2, 10},
    {"WS Runoff", "    ac\u00b7ft", 7, 2, 9, 2, 9, 2, 9},
    {"Bank Runoff", "      ac\u00b7ft", 20, 2, 11, 2, 11, 2, 11},
    {"Interflow", "    ac\u00b7ft", 8, 2, 9, 2, 9, 2, 9},
    {"Ext Input", "    ac\u00b7ft", 9, 3, 9, 2, 9, 2, 9},
    {"  Seep In", "    ac\u00b7ft", 21, 2, 9, 2, 9, 2, 9},
    {"Supply In", "    ac\u00b7ft", 22, 2, 9, 2, 9, 2, 9},
    {"Drwdwn In", "    ac\u00b7ft", 23, 2, 9, 2, 9, 2, 9},
    {"  Pipe In", "    ac\u00b7ft", 24, 2, 9, 2, 9, 2, 9},
    {" Spill In", "    ac\u00b7ft", 25, 2, 9, 2, 9, 2, 9},
    {"Vol Evap", "   ac\u00b7ft", 10, 3, 8, 2, 8, 2, 8},
    {"Vol Infil", "    ac\u00b7ft", 11, 2, 9, 2, 9, 2, 9},
    {"Vol Seep", "   ac\u00b7ft", 12, 4, 8, 3, 8, 2, 8},
    {"  Irrig", "  ac\u00b7ft", 13, 2, 7, 2, 7, 2, 7},
    {"Irrig Def", "    ac\u00b7ft", 14, 2, 9, 2, 9, 2, 9},
    {"Sup Pump", "   ac\u00b7ft", 15, 3, 8, 2, 8, 2, 8},
    {"Sup Pump Def", "       ac\u00b7ft", 16, 3, 12, 2, 12, 2, 12},
    {"Drdn Pump", "    ac\u00b7ft", 17, 3, 9, 2, 9, 2, 9},
    {"Pipe Out", "   ac\u00b7ft", 18, 2, 8, 2, 8, 2, 8},
    {"Spillway", "   ac\u00b7ft", 19, 2, 8, 2, 8, 2, 8},
};

enum class Table { Daily, Monthly, Annual };

// The cells of each table's rows, planned: volumes in ft^3 shown in acre-feet,
// precipitation in inches.
constexpr CellShape ShapeOf(const Column& c, Table Kind) {
  // Sums 1 and 2 keep their unit; from 3 on they are volumes, so twice SquareFeetPerAcre shows as
  // 2 acre-feet.
  const double divisor = c.Sum > 2 ? SquareFeetPerAcre : 1;
  switch (Kind) {
    case Table::Daily: return CellShape(c.DailyDecimals, c.DailyWidth, divisor);
    case Table::Monthly: return CellShape(c.MonthlyDecimals, c.MonthlyWidth, divisor);
    case Table::Annual: break;
  }
  return CellShape(c.AnnualDecimals, c.AnnualWidth, divisor);
}
// Expands to one shape per entry of Columns, in the same order, which lets a value and its shape
// share an index.
template <std::size_t... I>
constexpr CellPlan<sizeof...(I)> PlanOf(Table Kind, std::index_sequence<I...>) {
  return MakeCellPlan<sizeof...(I)>({ShapeOf(Columns[I], Kind)...});
}
template <Table Kind>
constexpr auto kPlan = PlanOf(Kind, std::make_index_sequence<std::size(Columns)>());

// Appends the row's cells of the table.
template <Table Kind>
void AddValues(Row& row, const PondDaySums& r) {
  // Gathered in column order, not sum order, to match the plan: the seventh value is sum 20, read
  // from Sum[19].
  double values[std::size(Columns)];
  for (std::size_t i = 0; i < std::size(Columns); ++i) values[i] = r.Sum[Columns[i].Sum - 1];
  row.Numbers(values, kPlan<Kind>);
}

// Names and Units come in holding the cells that lead each row, and are taken by value so that the
// column texts can be appended to them.
void Head(OutputFile& f, const char* Title, std::vector<std::string> Names, std::vector<std::string> Units) {
  for (const Column& c : Columns) {
    Names.emplace_back(c.Name);
    Units.emplace_back(c.Unit);
  }
  const auto join = [](const std::vector<std::string>& cells) {
    std::string line;
    for (std::size_t i = 0; i < cells.size(); ++i) line += (i ? "\t" : "") + cells[i];
    return line;
  };
  f.WriteLine("");
  f.WriteLine(Title);
  f.WriteLine(join(Names));
  f.WriteLine(join(Units));
}

// Count is added along with the sums, so a month's or year's record ends up with the total of its
// days' counts.
void AddRecord(PondDaySums& To, const PondDaySums& From) {
  To.Count += From.Count;
  for (int i = 0; i < 25; ++i) To.Sum[i] += From.Sum[i];
}

}  // namespace

// To be called once per run: it divides Sums in place without resetting Count, and reuses the slot
// of 1 January for the year's total.
void WriteAverages(MarshSimState& s, std::array<std::array<PondDaySums, 31>, 12>& Sums) {
  OutputFile* daily = s.DailyFile.IsOpen() ? &s.DailyFile : nullptr;
  OutputFile* monthly = s.MonthlyFile.IsOpen() ? &s.MonthlyFile : nullptr;
  OutputFile* annual = s.AnnualFile.IsOpen() ? &s.AnnualFile : nullptr;
  if (daily)
    Head(*daily, "AVERAGE DAILY VOLUMES BY MAJOR IMPOUNDMENT PROCESSES", {"            ", "DOY"}, {"            ", "   "});
  if (monthly)
    Head(*monthly, "AVERAGE MONTHLY VOLUMES BY MAJOR IMPOUNDMENT PROCESSES", {"Mon", "    "}, {"   ", "    "});
  if (annual) Head(*annual, "AVERAGE ANNUAL VOLUMES BY MAJOR IMPOUNDMENT PROCESSES", {"    "}, {"    "});

  for (int32_t m = 1; m <= 12; ++m) {
    // This copy matters only when day 1 has no count: it is then the base to which the later days
    // are added.
    PondDaySums month = Sums[m - 1][0];
    // 2000 is a leap year, so 29 February is visited too.
    const int32_t days = DateTime::DaysInMonth(m, 2000);
    for (int32_t d = 1; d <= days; ++d) {
      PondDaySums& r = Sums[m - 1][d - 1];
      // A calendar day the run never held has no mean, and dividing by its count would be a
      // division by zero.
      if (r.Count <= 0) continue;
      // Done even without a daily file, since the month and year add up these means.
      for (double& sum : r.Sum) sum /= r.Count;
      if (daily) {
        // The month, the day right-aligned in three characters and six blanks.
        const char day[] = {' ', d < 10 ? ' ' : static_cast<char>('0' + d / 10), static_cast<char>('0' + d % 10)};
        Row row(*daily, DateTime::MonthAbbreviation(m) + std::string(day, 3) + "      ");
        // Numbered as in a leap year, so 1 March is 61 whether or not the run held a 29 February.
        AddCell(row, DateTime::DayOfYear(d, m, 2000), 0, 3);
        AddValues<Table::Daily>(row, r);
        row.WriteTo(*daily);
      }
      // Replaces the copy taken before the division with the day's mean.
      if (d == 1) {
        month = r;
      } else {
        AddRecord(month, r);
      }
    }
    // 2001 is not a leap year, so a February with a count of 28 gets its row.
    if (month.Count >= DateTime::DaysInMonth(m, 2001) && monthly) {
      Row row(*monthly, DateTime::MonthAbbreviation(m) + "\t    ");
      AddValues<Table::Monthly>(row, month);
      row.WriteTo(*monthly);
    }
    // The slot can be overwritten now because January's days are already written and summed in
    // month. Months without a row of their own are added as well.
    if (m == 1)
      Sums[0][0] = month;
    else
      AddRecord(Sums[0][0], month);
  }
  // A total count of at least 365 is needed for the annual row.
  if (Sums[0][0].Count > 364 && annual) {
    Row row(*annual, "    ");
    AddValues<Table::Annual>(row, Sums[0][0]);
    row.WriteTo(*annual);
  }
}

}  // namespace MarshSimOutput
