// The blocks of the input that the writer repeats for every simulated year.

#include <charconv>
#include <cctype>

#include "common/DateTime.h"
#include "cropsim/Curves.h"
#include "cropsim/input/Reader.h"

namespace CropSimInput {

namespace {

// Shortest decimal text of a number.
std::string General(double value) {
  // The shortest form that reads back to the same double fits well within 64 characters, and
  // std::to_chars ignores the locale, so the decimal mark stays a point.
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return ec == std::errc() ? std::string(buffer, end) : std::string("0");
}

// The cast to unsigned char is needed because std::tolower is undefined for negative values, which
// a plain char above 127 can give. The length test first keeps b[i] within range.
bool EqualsNoCase(const std::string& a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

}  // namespace

// The year comes first and serves both dates. The irrigation water records later take their year
// from s_.Year too, so this block has to be read before the Irrigation block.
void InputReader::Dates() {
  auto v = in_.ReadNumbers(5, "Dates");
  s_.Year = WholeNumber(v[0], "Dates");
  s_.StartDay = WholeNumber(v[1], "Dates");
  s_.StartMonth = WholeNumber(v[2], "Dates");
  s_.EndDay = WholeNumber(v[3], "Dates");
  s_.EndMonth = WholeNumber(v[4], "Dates");
  s_.StartDOY = CheckedDayOfYear(s_.StartDay, s_.StartMonth, s_.Year, "Dates");
  s_.EndDOY = CheckedDayOfYear(s_.EndDay, s_.EndMonth, s_.Year, "Dates");
}

// A positive count replaces the points and rebuilds the daily series from them. A count of 0 or
// less empties the points, and Count still receives the number as read, negative included.
void InputReader::CropCurve(int32_t& Count, std::vector<DayValue>& Points, DailySeries& Daily,
                            bool ZeroWhenEmpty, const char* Block) {
  int32_t n = ReadCount(Block);
  Count = n;
  if (n > 0) {
    // Each point is a day and a value, so a count of 3 needs 6 more numbers. Asking before Points
    // is sized keeps a mistyped count from allocating for values the input does not hold.
    in_.RequireValues(2 * static_cast<uint64_t>(n), Block);
    Points.assign(n, DayValue{});
    for (int32_t k = 0; k < n; ++k) {
      auto v = in_.ReadNumbers(2, Block);
      Points[k].Day = WholeNumber(v[0], Block);
      Points[k].Value = v[1];
    }
    CropSimCurves::FillDaily(Daily, Points);
  } else {
    Points.clear();
    // Without ZeroWhenEmpty the daily series keeps what it held before the block, so an empty list
    // leaves the earlier curve in force.
    if (ZeroWhenEmpty) Daily.fill(0);
  }
}

void InputReader::Susceptibility(int32_t& Count, std::vector<double>& X, std::vector<double>& Y,
                                 bool Canopy) {
  const char* block = Canopy ? "Canopy" : "Greenness";
  // Negative counts are refused here, unlike in the other lists, which leaves 0 as the one way to
  // ask for the default table.
  int32_t m = ReadCount(block, false);
  // Count, X and Y are not written on this path; the default routines are handed the whole state
  // instead.
  if (m == 0) {
    if (Canopy)
      CropSimCurves::DefaultCanopySus(s_);
    else
      CropSimCurves::DefaultGreennessSus(s_);
    return;
  }
  in_.RequireValues(2 * static_cast<uint64_t>(m), block);
  Count = m;
  X.assign(m, 0);
  Y.assign(m, 0);
  for (int32_t k = 0; k < m; ++k) {
    auto v = in_.ReadNumbers(2, block);
    X[k] = v[0];
    Y[k] = v[1];
  }
}

// LastConductingLayer must be set before this block is read, because it fixes how many rows follow
// the line of days.
void InputReader::RootDistribution() {
  int32_t n = ReadCount("Root Distribution");
  s_.RootDistributionCount = n;
  if (n <= 0) {
    s_.RootDistributionDays.clear();
    s_.RootDistribution.clear();
    return;
  }
  // The table is layers by columns: it is sized only when the file can still
  // hold every value of it.
  const uint64_t rows = static_cast<uint64_t>(std::max(s_.LastConductingLayer, 0));
  // The extra row is the days themselves: 3 columns and 5 conducting layers need 3 * (5 + 1) = 18
  // numbers, 3 days and then 15 percentages.
  in_.RequireValues(static_cast<uint64_t>(n) * (rows + 1), "Root Distribution");
  s_.RootDistributionDays = in_.ReadNumbers(n, "Root Distribution");
  s_.RootDistribution.assign(std::max(s_.LastConductingLayer, 0), std::vector<double>(n, 0));
  for (auto& row : s_.RootDistribution) {
    auto v = in_.ReadNumbers(n, "Root Distribution");
    for (int32_t j = 0; j < n; ++j) row[j] = v[j] * 0.01;  // percent to fraction
  }
}

void InputReader::Interception() {
  auto v = in_.ReadNumbers(2, "Interception");
  s_.InterceptionConstant = v[0];
  s_.InterceptionFactor = v[1];
}

void InputReader::WPFactor() {
  s_.WPFactor = in_.ReadNumber("WP Factor");
  // An entry of 0 or below stands for a factor of 1.
  if (s_.WPFactor <= 0) s_.WPFactor = 1;
}

// Reads four parts in a fixed order: the method with its eleven settings, the timing list, the
// depth list and the water chemistry. The two option numbers decide the layout of the lists, so a
// case that read too few or too many values would shift everything after it.
void InputReader::Irrigation() {
  const char* block = "Irrigation";
  s_.IrrigationOn = true;
  // The timing cases only ever set days to true, so days flagged by an earlier block have to be
  // cleared first.
  s_.IrrigationDays.fill(false);
  std::vector<std::size_t> lines;
  // The method is a word, so the twelve items are read as text and the other eleven converted one
  // by one; v[0] is therefore tokens[1]. The matching entry of lines goes into the error for a
  // token that is not a number.
  auto tokens = in_.ReadTokens(12, block, lines);
  const std::string method = tokens[0];
  std::vector<double> v;
  for (std::size_t k = 1; k < tokens.size(); ++k) {
    auto value = ParseNumberToken(tokens[k]);
    if (!value) throw NotANumber(tokens[k], lines[k], block);
    v.push_back(*value);
  }
  s_.IrrigationTiming = WholeNumber(v[0], block);
  s_.IrrigationDepthOption = WholeNumber(v[1], block);
  int32_t startDay = WholeNumber(v[2], block), startMonth = WholeNumber(v[3], block),
          startYear = WholeNumber(v[4], block);
  int32_t endDay = WholeNumber(v[5], block), endMonth = WholeNumber(v[6], block),
          endYear = WholeNumber(v[7], block);
  s_.MinimumIrrigationInterval = WholeNumber(v[8], block);
  s_.MaximumIrrigation = v[9];
  s_.MaximumIrrigationNitrate = v[10];
  if (s_.Echo) {
    Detail("      IRRIGATION METHOD ->" + method);
    Detail("      IRRIGATION INDEX NUMBER FOR WHEN TO IRRIGATE = " + Plain(s_.IrrigationTiming));
    Detail("      IRRIGATION INDEX NUMBER FOR DEPTH OF IRRIGATION = " + Plain(s_.IrrigationDepthOption));
    Detail("      DATE AFTER WHICH IRRIGATION WILL BE CONSIDERED -> " + Plain(startDay) + " " +
           DateTime::MonthAbbreviation(startMonth) + " " + Plain(startYear));
    Detail("      DATE AFTER WHICH NO IRRIGATION WILL TAKE PLACE -> " + Plain(endDay) + " " +
           DateTime::MonthAbbreviation(endMonth) + " " + Plain(endYear));
    Detail("      MINIMUM NUMBER OF DAYS BETWEEN IRRIGATIONS = " + Plain(s_.MinimumIrrigationInterval));
    if (s_.MaximumIrrigation == 0)
      Detail("      MAXIMUM AMOUNT OF WATER TO BE APPLIED = UNLIMITED");
    else
      Detail("      MAXIMUM AMOUNT OF WATER TO BE APPLIED = " + General(s_.MaximumIrrigation));
  }
  // Both days must be known before the timing list, since case 1 steps from the start day to the
  // end day.
  s_.IrrigationStartDOY = CheckedDayOfYear(startDay, startMonth, startYear, block);
  s_.IrrigationEndDOY = CheckedDayOfYear(endDay, endMonth, endYear, block);
  // Any other method text, whatever its spelling, counts as not sprinkler.
  s_.SprinklerIrrigation = EqualsNoCase(method, "Sprinkler");

  // Timing list.
  switch (s_.IrrigationTiming) {
    case 1: {
      int32_t n = ReadCount(block);
      s_.IrrigationTimingCount = n;
      if (n > 0) {
        s_.IrrigationTimingValues = ReadPairs(n, block);
        // Every interval days up to each pair's day, then the last interval up to
        // the end of the window.
        int32_t d = s_.IrrigationStartDOY;
        int32_t step = 0;
        // The day d carries over from pair to pair. With a start of 100, an end of 125 and the
        // pairs (110, 5) and (120, 3), the first pair flags 100, 105 and 110, the second 115 and
        // 118, and the closing loop 121 and 124.
        for (const DayValue& pair : s_.IrrigationTimingValues) {
          step = WholeNumber(pair.Value, block);
          // A step of 0 would never move d forward, and a negative one would take it below day 1.
          if (step < 1) throw InputError("the irrigation interval " + Plain(step) + " is below 1 day.");
          // The pair's day bounds the loop below, so this check keeps the index d - 1 within 0 to
          // 365. A pair whose day lies before d flags nothing.
          if (pair.Day < 1 || pair.Day > 366)
            throw InputError("the irrigation day " + Plain(pair.Day) + " is not a day of the year from 1 to 366.");
          for (; d <= pair.Day; d += step) s_.IrrigationDays[d - 1] = true;
        }
        for (; d <= s_.IrrigationEndDOY; d += step) s_.IrrigationDays[d - 1] = true;
      }
      break;
    }
    case 2: {
      // The dates may stand one per line or all on one line.
      int32_t n = ReadCount(block);
      if (n > 0) {
        // Date k takes the numbers 3k to 3k + 2 as day, month and year, so two dates need six
        // numbers.
        auto dates = in_.ReadLeadingNumbers(3 * static_cast<std::size_t>(n), block);
        for (int32_t k = 0; k < n; ++k) {
          int32_t day = CheckedDayOfYear(WholeNumber(dates[3 * k], block),
                                         WholeNumber(dates[3 * k + 1], block),
                                         WholeNumber(dates[3 * k + 2], block), block);
          s_.IrrigationDays[day - 1] = true;
        }
      }
      break;
    }
    case 3: case 4: case 6: {
      int32_t n = ReadCount(block);
      s_.IrrigationTimingCount = n;
      // With a count of 0 or less the list keeps its earlier contents and only the count changes.
      if (n > 0) s_.IrrigationTimingValues = ReadPairs(n, block);
      break;
    }
    case 5: case 7: case 8: case 9: case 10: {
      auto head = in_.ReadNumbers(2, block);
      s_.IrrigationTimingParameter = WholeNumber(head[0], block);
      int32_t n = WholeNumber(head[1], block);
      // This count shares its read with the parameter and does not pass through ReadCount, so the
      // upper limit is tested here. A negative count is accepted and reads no pairs.
      if (n > kLargestCount) throw InputError("the irrigation timing count is too large.");
      s_.IrrigationTimingCount = n;
      if (n > 0) s_.IrrigationTimingValues = ReadPairs(n, block);
      // Timing options 9 and 10 use the parameter as a window length: 7 gives seven entries, all
      // restarted at 0. The length is tested before it sizes the vector.
      if ((s_.IrrigationTiming == 9 || s_.IrrigationTiming == 10) && s_.IrrigationTimingParameter > 0) {
        if (s_.IrrigationTimingParameter > 366) throw InputError("the irrigation stress window is longer than a year.");
        s_.StressWindow.assign(s_.IrrigationTimingParameter, 0);
      }
      break;
    }
    default: break;
  }

  // Depth list.
  switch (s_.IrrigationDepthOption) {
    case 2: {
      int32_t n = ReadCount(block);
      s_.IrrigationDepthCount = n;
      if (n > 0) {
        auto values = in_.ReadNumbers(n, block);
        // This option lists amounts without days, so each Day keeps its DayValue{} default.
        s_.IrrigationDepthValues.assign(n, DayValue{});
        for (int32_t k = 0; k < n; ++k) s_.IrrigationDepthValues[k].Value = values[k];
        s_.IrrigationDepthParameter = 0;
      }
      break;
    }
    case 1: case 3: case 4: {
      int32_t n = ReadCount(block);
      s_.IrrigationDepthCount = n;
      if (n > 0) s_.IrrigationDepthValues = ReadPairs(n, block);
      break;
    }
    case 5: case 6: {
      auto head = in_.ReadNumbers(2, block);
      s_.IrrigationDepthParameter = WholeNumber(head[0], block);
      int32_t n = WholeNumber(head[1], block);
      if (n > kLargestCount) throw InputError("the irrigation depth count is too large.");
      s_.IrrigationDepthCount = n;
      if (n > 0) s_.IrrigationDepthValues = ReadPairs(n, block);
      break;
    }
    default: break;
  }

  // Irrigation water chemistry.
  int32_t n = ReadCount(block);
  if (n > 0) in_.RequireValues(5 * static_cast<uint64_t>(n), block);
  s_.IrrigationWaterCount = n;
  s_.IrrigationWater.clear();
  for (int32_t k = 0; k < n; ++k) {
    auto v = in_.ReadNumbers(5, block);
    IrrigationWaterRecord record;
    // A record gives only day and month; the year is the one read by the Dates block.
    record.DayOfYear = CheckedDayOfYear(WholeNumber(v[0], block), WholeNumber(v[1], block), s_.Year, block);
    record.Salinity = v[2];
    record.Nitrate = v[3];
    record.Tracer = v[4];
    s_.IrrigationWater.push_back(record);
  }
}

// Four single numbers come before the count. The application lists are parallel: entry k of each
// belongs to the same application, so they must be cleared and extended together.
void InputReader::Nutrient() {
  const char* block = "Nutrient";
  s_.MineralizationRate = in_.ReadNumber(block);
  s_.BypassFieldCapacity = in_.ReadNumber(block);
  s_.ResidueNitrogen = in_.ReadNumber(block);
  s_.CropNitrogenUptake = in_.ReadNumber(block);
  int32_t n = ReadCount(block);
  if (n > 0) in_.RequireValues(5 * static_cast<uint64_t>(n), block);
  s_.ApplicationCount = n;
  s_.ApplicationDay.clear();
  s_.ApplicationNitrate.clear();
  s_.ApplicationAmmonia.clear();
  s_.ApplicationUrea.clear();
  s_.ApplicationTracer.clear();
  for (int32_t k = 0; k < n; ++k) {
    auto v = in_.ReadNumbers(5, block);
    int32_t day = WholeNumber(v[0], block);
    // The day is given directly as a day of the year, not as a date, so it is range-checked here
    // instead of through CheckedDayOfYear.
    if (day < 1 || day > 366)
      throw InputError("the nutrient application day " + Plain(day) + " is not a day of the year from 1 to 366.");
    s_.ApplicationDay.push_back(day);
    s_.ApplicationNitrate.push_back(v[1]);
    s_.ApplicationAmmonia.push_back(v[2]);
    s_.ApplicationUrea.push_back(v[3]);
    s_.ApplicationTracer.push_back(v[4]);
  }
}

void InputReader::CurveNumbers() {
  auto v = in_.ReadNumbers(2, "SCS CN");
  s_.CurveNumberFallow = v[0];
  s_.CurveNumberCropped = v[1];
}

// Each record is a date, a flag and one value per layer, so LayerCount must be set beforehand.
// With 10 layers a record has 14 numbers, and two records need 28. A negative count is stored as
// 0.
void InputReader::Observed(int32_t& Count, std::vector<ObservedLayerValues>& List, const char* Block) {
  int32_t n = ReadCount(Block);
  List.clear();
  Count = std::max(n, 0);
  const std::size_t layers = static_cast<std::size_t>(std::max(s_.LayerCount, 0));
  if (n > 0) in_.RequireValues(static_cast<uint64_t>(n) * (4 + layers), Block);
  for (int32_t k = 0; k < n; ++k) {
    auto v = in_.ReadNumbers(4 + layers, Block);
    ObservedLayerValues record;
    record.DayOfYear = CheckedDayOfYear(WholeNumber(v[0], Block), WholeNumber(v[1], Block),
                                        WholeNumber(v[2], Block), Block);
    record.UseObserved = v[3] != 0;
    // The first four numbers are day, month, year and flag; the layer values start at index 4, top
    // of the list first.
    record.Values.assign(v.begin() + 4, v.end());
    List.push_back(std::move(record));
  }
}

void InputReader::Runoff() {
  // Days without a line stay at MissingValue, which keeps them apart from a day observed with zero
  // runoff.
  s_.ObservedRunoff.fill(MissingValue);
  auto head = in_.ReadNumbers(2, "Runoff");
  int32_t n = WholeNumber(head[0], "Runoff");
  if (n > kLargestCount) throw InputError("the runoff count is too large.");
  s_.UseObservedRunoff = head[1] != 0;
  if (n > 0) in_.RequireValues(4 * static_cast<uint64_t>(n), "Runoff");
  for (int32_t k = 0; k < n; ++k) {
    auto v = in_.ReadNumbers(4, "Runoff");
    int32_t day = CheckedDayOfYear(WholeNumber(v[0], "Runoff"), WholeNumber(v[1], "Runoff"),
                                   WholeNumber(v[2], "Runoff"), "Runoff");
    // Day 1 is stored at index 0. If a date is listed twice, the later line wins.
    s_.ObservedRunoff[day - 1] = v[3];
  }
}

// Second chooses the layout: null means one number per day, otherwise the two series alternate.
// First must point to a series in both cases.
void InputReader::Weather(DailySeries* First, DailySeries* Second, const char* Block) {
  // The number still has to be consumed, or it would be taken as the value of day 1 and shift the
  // rest.
  in_.ReadNumber(Block);  // the writer's year, not used
  if (!Second) {
    // A full 366 values are read whatever the length of the year.
    auto v = in_.ReadNumbers(366, Block);
    for (int d = 0; d < 366; ++d) (*First)[d] = v[d];
  } else {
    // Two values for each of 366 days make 732: day 1 takes v[0] and v[1], day 2 takes v[2] and
    // v[3].
    auto v = in_.ReadNumbers(732, Block);
    for (int d = 0; d < 366; ++d) {
      (*First)[d] = v[2 * d];
      (*Second)[d] = v[2 * d + 1];
    }
  }
}

}  // namespace CropSimInput
