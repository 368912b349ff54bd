// The year's irrigation: method, timing and depth rules with their values, and
// the chemistry of the irrigation water, from the management file's records of
// the year's rotation index.
#include <algorithm>
#include <cmath>

#include "common/DateTime.h"
#include "modelinput/FieldInputWriter.h"
#include "tabula/RecordSet.h"

namespace ModelInput {

using namespace InputText;

namespace {

// A row of a management value table, copied out so that rows can be filtered and sorted. Values
// stay in their stored units until a line is written.
struct DatedValue {
  std::optional<double> Date;
  double Value = 0;
  double Extra[2] = {0, 0};  // chemistry: nitrate, tracer
};

}  // namespace

// Writes nothing, not even the blank line, when the rotation index has no irrigation record or its
// method is empty or "none" in any letter case. Otherwise the general line is followed by the
// timing part, the depth part and the water chemistry, whose count is written even when it is 0.
void FieldInputWriter::IrrigationBlock(int32_t Y) {
  auto irrigation = management_.Table("Irrigation");
  bool found = false;
  // The loop leaves the table positioned on the first matching record, because the fields read
  // through record below come from the current position.
  for (irrigation->MoveFirst(); irrigation->AbsolutePosition() > 0; irrigation->MoveNext())
    if (irrigation->ValueNumber("Rotation Year") == rotation_) {
      found = true;
      break;
    }
  if (!found) return;
  RecordSet& record = *irrigation;
  const std::string method = record.ValueString("Irrigation Method");
  if (method.empty() || Lower(method) == "none") return;

  // The records of a value table for the year's rotation index, in stored order.
  auto rows = [&](const std::string& table, const char* first, const char* second, const char* third) {
    auto values = management_.Table(table);
    std::vector<DatedValue> result;
    for (values->MoveFirst(); values->AbsolutePosition() > 0; values->MoveNext()) {
      if (values->ValueNumber("Rotation Year") != rotation_) continue;
      DatedValue row;
      if (!values->ValueIsNull("Date")) row.Date = values->ValueNumber("Date");
      row.Value = values->ValueNumber(first);
      if (second) row.Extra[0] = values->ValueNumber(second);
      if (third) row.Extra[1] = values->ValueNumber(third);
      result.push_back(row);
    }
    return result;
  };
  auto dayOfYear = [&](const std::optional<double>& date, int32_t width) {
    return date ? Num(DayOfYear(*date, Y), 0, width) : Num(1, 0, width);
  };
  auto monthDay = [&](const std::optional<double>& date, const std::string& picture, const char* empty) {
    return date ? Date(std::round(*date), picture) : std::string(empty);
  };
  std::optional<double> start, end;
  if (!record.ValueIsNull("Start Date")) start = record.ValueNumber("Start Date");
  if (!record.ValueIsNull("End Date")) end = record.ValueNumber("End Date");

  Line();
  Line("IRRIGATION  TIME  DEPTH       START         END  MIN INTERVAL   MAX DEPTH  MAX NITRATE");
  // The method is right-aligned in nine columns: "Drip" gets five blanks before it. A longer name
  // is not cut, so it pushes the columns after it to the right.
  const std::string shown = method.size() < 9 ? std::string(9 - method.size(), ' ') + method : method;
  // The year printed is Y, while only day and month come from the stored dates, so one record
  // serves each simulated year of its rotation index.
  Line(shown + Num(record.ValueNumber("Timing Option"), 0, 5, 2) + Num(record.ValueNumber("Depth Option"), 0, 5, 2) +
       monthDay(start, "  dd MM", "  01 01") + Num(Y, 0, 4, 1) + monthDay(end, "  dd MM", "  01 01") +
       Num(Y, 0, 4, 1) + Num(record.ValueNumber("Minimum Interval"), 0, 12, 2) +
       Num(record.ValueNumber("Maximum Depth") * FieldFactor(record, "Maximum Depth", "in"), 2, 10, 2) +
       Num(record.ValueNumber("Maximum Nitrate") * FieldFactor(record, "Maximum Nitrate", "lb/acre"), 2, 11, 2));

  // The options are stored as numbers and rounded to whole ones before the comparisons. A timing
  // option outside 1 to 10 or a depth option outside 1 to 6 writes no lines for its part.
  const int32_t timing = static_cast<int32_t>(std::lround(record.ValueNumber("Timing Option")));
  const int32_t depth = static_cast<int32_t>(std::lround(record.ValueNumber("Depth Option")));
  const std::string timingUnits = record.ValueString("Timing Units");
  const std::string depthUnits = record.ValueString("Depth Units");

  // Timing option 2: the dates of the simulated year, in date order, on one line.
  std::vector<DatedValue> specificDates;
  if (timing == 2) {
    // Only this timing option compares whole dates with the year, so a row dated in another year
    // is left out, as is one without a date. That also makes the dereference in the sort below
    // valid.
    const double first = DateTime::DateSerial(Y, 1, 1), last = DateTime::DateSerial(Y, 12, 31);
    for (const DatedValue& row : rows("Irrigation Timing Values", "Value", nullptr, nullptr))
      if (row.Date && *row.Date >= first && *row.Date <= last) specificDates.push_back(row);
    std::stable_sort(specificDates.begin(), specificDates.end(),
                     [](const DatedValue& a, const DatedValue& b) { return *a.Date < *b.Date; });
    Line(Count(static_cast<int64_t>(specificDates.size()), "  @@"));
    if (!specificDates.empty()) {
      std::string line;
      for (const DatedValue& row : specificDates) line += Date(std::round(*row.Date), "   dd  MM  yyyy");
      Line(line);
    }
  } else if (timing >= 1 && timing <= 10) {
    // The target unit depends on the option: days for 1, mbar for 5 and 6, inches for 7 and 8.
    // Options 9 and 10 write the value unconverted.
    const char* to = timing == 1 ? "day" : (timing == 5 || timing == 6) ? "mbar" : (timing == 7 || timing == 8) ? "in" : "";
    const double factor = (timing == 9 || timing == 10) ? 1.0 : Factor(timingUnits, to);
    const std::vector<DatedValue> values = rows("Irrigation Timing Values", "Value", nullptr, nullptr);
    std::string head;
    // Some options put a number before the count: the soil layer for 5, the start date's day
    // number (1 without a start) for 7 and 8, the length of the moving average for 9 and 10.
    if (timing == 5) head = Num(record.ValueNumber("Soil Layer"), 0, 3);
    if (timing == 7 || timing == 8) head = start ? Num(DayOfYear(*start, Y), 0, 3) : std::string("  1");
    if (timing == 9 || timing == 10) head = Num(record.ValueNumber("Days in Moving Average"), 0, 3);
    Line(head + Count(static_cast<int64_t>(values.size()), "  @@  "));
    for (const DatedValue& row : values) Line(dayOfYear(row.Date, 4) + Num(row.Value * factor, 2, 6, 2));
  }

  if (depth == 2) {
    // "Specific Depth" with specific dates: each date's own value, in the dates' order.
    const std::vector<DatedValue> values =
        timing == 2 ? specificDates : rows("Irrigation Depth Values", "Value", nullptr, nullptr);
    // With timing option 2 the depths are the values of the timing rows kept above, so their
    // number and order match the dates. Rows stored as 20 May with 1.5 in and 3 May with 1 in give
    // 1.00, then 1.50.
    const double factor = Factor(depthUnits, "in");
    Line(Count(static_cast<int64_t>(values.size()), "  @@"));
    for (const DatedValue& row : values) Line(Num(row.Value * factor, 2, 4));
  } else if (depth >= 1 && depth <= 6) {
    const std::vector<DatedValue> values = rows("Irrigation Depth Values", "Value", nullptr, nullptr);
    const double factor = Factor(depthUnits, depth == 1 ? "in" : "");
    const std::string count = Count(static_cast<int64_t>(values.size()), "  @@");
    if (depth == 5 || depth == 6)
      Line((start ? Num(DayOfYear(*start, Y), 0, 5) : std::string("    1")) + count);
    else
      Line(count);
    for (const DatedValue& row : values) Line(dayOfYear(row.Date, 4) + Num(row.Value * factor, 2, 6, 2));
  }

  // The model reads the chemistry as a series through the year: in order of month and day.
  std::vector<DatedValue> chemistry = rows("Irrigation Chemistry", "Salinity", "Nitrate", "Tracer");
  // The key ignores the year, and a row without a date sorts as 1 January, the day it is also
  // printed with.
  std::stable_sort(chemistry.begin(), chemistry.end(), [](const DatedValue& a, const DatedValue& b) {
    return MonthDayKey(a.Date, 101) < MonthDayKey(b.Date, 101);
  });
  Line(Count(static_cast<int64_t>(chemistry.size()), "  @@"));
  if (!chemistry.empty()) {
    auto table = management_.Table("Irrigation Chemistry");
    const double salinity = FieldFactor(*table, "Salinity", "dS/m");
    const double nitrate = FieldFactor(*table, "Nitrate", "ppm");
    const double tracer = FieldFactor(*table, "Tracer", "ppm");
    for (const DatedValue& row : chemistry)
      Line(monthDay(row.Date, "   dd  MM", "   01  01") + Num(row.Value * salinity, 2, 6, 2) +
           Num(row.Extra[0] * nitrate, 2, 6, 2) + Num(row.Extra[1] * tracer, 2, 6, 2));
  }
}

}  // namespace ModelInput
