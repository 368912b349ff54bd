/*
 * Builds the climate check report in two passes: one scan over the rows collects the flagged
 * lines, then the sections are put together in a fixed order. Date gaps go into one string, while
 * each water column and the temperature pair have a TestState that joins consecutive missing days
 * into one line. Runs still open after the scan are closed only while their section is written, so
 * that must happen before the lines are looked at. The scan expects the rows in ascending date
 * order.
 */
#include "kovadesk/climate/ClimateCheck.h"

#include <cmath>

#include "common/DateTime.h"
#include "common/FileUtilities.h"
#include "common/SharedEnums.h"
#include "common/Text.h"

namespace Climate {

namespace {

const std::string kBreak = "\r\n";
// As wide as " - " and a date such as "Jan 01, 2001" (3 + 12), so single dates and date ranges
// fill the same width.
const std::string kBlanks15(15, ' ');
const std::string kBlanks25(25, ' ');

std::string DateText(double day) { return DateTime::FormatDatePicture(day, "MMM dd, yyyy"); }

int YearOf(double day) { return DateTime::SplitDate(day).Year; }

// A missing run, or the lines flagged by one test.
struct TestState {
  std::string Lines;
  bool RunOpen = false;
  double RunStart = 0;

  // Opening an open run changes nothing, so the caller can call this for each missing day and the
  // run keeps its first day.
  void Open(double day) {
    if (RunOpen) return;
    RunOpen = true;
    RunStart = day;
  }
  // Ends an open run on `lastDay` with `missing` after the dates.
  void Close(double lastDay, const std::string& missing) {
    if (!RunOpen) return;
    Lines += kBreak + DateText(RunStart);
    Lines += lastDay != RunStart ? " - " + DateText(lastDay) : kBlanks15;
    Lines += missing;
    RunOpen = false;
  }
};

std::string ValueText(double value, int decimals, bool leadingTab) {
  return Text::NumberFormat(value, decimals, 7, AlignRight, 0, 0, leadingTab);
}

}  // namespace

// Indexed by WeatherColumn, so the order here must follow that enum. The array is static, which
// keeps the returned reference valid.
const std::array<const char*, WeatherColumnCount>& WeatherFieldNames() {
  static const std::array<const char*, WeatherColumnCount> names = {
      "Precipitation",       "Pan Evaporation",    "Measured Penman Evaporation", "Estimated Penman Evaporation",
      "Maximum Temperature", "Minimum Temperature"};
  return names;
}

std::string CheckReport(const std::vector<WeatherDay>& days, const CheckOptions& options,
                        const std::function<void(int year)>& progress) {
  const double from = std::round(options.From), to = std::round(options.To);
  static const std::string kWaterMissing = "\tMissing", kTemperatureMissing = "\tMissing\tMissing";

  std::string gaps;
  std::array<TestState, WaterColumnCount> water;
  TestState temperature;
  bool tested = false;
  double lastTested = 0;

  // Starting from the first row's own date means that this row can neither show a gap nor report a
  // new year.
  double previous = days.empty() ? 0 : std::round(days.front().Date.value_or(0));
  for (const WeatherDay& day : days) {
    const double current = std::round(day.Date.value_or(0));
    const double before = previous;
    // Updated before the range tests, so that rows ahead of the start date still serve as the day
    // before the first tested row.
    previous = current;
    if (current < from) continue;
    // Ends the whole scan, not just this row: with ascending dates no later row can be in range.
    if (current > to) break;
    tested = true;
    lastTested = current;
    if (progress && YearOf(current) != YearOf(before)) progress(YearOf(current));

    // Lists the absent days between two rows. From day 100 to day 102 only day 101 is written;
    // from day 100 to day 105 it is "101 - 104", as dates.
    if (options.Continuity && current > before + 1) {
      gaps += kBreak + DateText(before + 1);
      if (current > before + 2) gaps += " - " + DateText(current - 1);
    }
    for (int k = 0; k < WaterColumnCount; ++k) {
      if (!options.Water[k]) continue;
      TestState& test = water[k];
      const std::optional<double>& value = day.Values[k];
      if (!value) {
        test.Open(current);
        continue;
      }
      // The run ended the day before this row. With values missing from day 5 and present again on
      // day 8, the line covers days 5 to 7.
      test.Close(current - 1, kWaterMissing);
      // A value equal to the limit passes; only a larger one is flagged.
      if (*value > options.WaterMaximum[k]) {
        const int decimals = k == Precipitation ? options.PrecipitationDecimals : 2;
        test.Lines += kBreak + DateText(current) + kBlanks15 + ValueText(*value, decimals, true);
      }
    }
    if (options.Temperatures) {
      const std::optional<double>& high = day.Values[MaximumTemperature];
      const std::optional<double>& low = day.Values[MinimumTemperature];
      // Only days without both values join a run. A day with one of them ends the run and gets a
      // line of its own below.
      if (!high && !low) {
        temperature.Open(current);
      } else {
        temperature.Close(current - 1, kTemperatureMissing);
        // A missing value counts as beyond the limits, so a day with just one temperature is
        // flagged even when that one is in range. The limits themselves pass.
        auto beyond = [&](const std::optional<double>& v) {
          return !v || *v > options.MaximumTemperature || *v < options.MinimumTemperature;
        };
        if (beyond(high) || beyond(low)) {
          temperature.Lines += kBreak + DateText(current) + kBlanks15 + "\t";
          // The tab before this column is already written, so the high value goes without one and
          // the low value brings its own.
          temperature.Lines += high ? ValueText(*high, 0, false) : std::string("Missing");
          temperature.Lines += low ? ValueText(*low, 0, true) : std::string("\tMissing");
        }
      }
    }
  }

  std::string report = "Climatic Data Check" + kBreak;
  report += "\tFile: " + options.FileName + kBreak;
  report += "\tStation ID: " + options.Station + kBreak;
  report += "\tData was checked from: " + DateText(from) + " to: " + DateText(to) + kBreak + kBreak;

  if (!options.Continuity) report += "Climatic data was not checked for data continuity.";
  else if (gaps.empty()) report += "Climatic data are continuous between " + DateText(from) + " and " + DateText(to) + ".";
  else report += "Climatic data are discontinuous at the following dates between the start and end dates:" + kBreak + gaps;
  report += kBreak + kBreak;

  static const std::array<const char*, WaterColumnCount> kNames = {
      "Precipitation", "Pan Evaporation", "Measured Penman Evaporation", "Estimated Penman Evaporation"};
  for (int k = 0; k < WaterColumnCount; ++k) {
    const std::string name = kNames[k];
    TestState& test = water[k];
    if (!options.Water[k]) {
      report += name + " data was not checked.";
    } else {
      // A run that lasts to the end of the scan is closed on the last row within the range, which
      // may be earlier than the end date asked for.
      if (tested) test.Close(lastTested, kWaterMissing);
      if (test.Lines.empty()) {
        report += name + " data are complete for the included dates.";
      } else {
        const std::string& units = k == Precipitation ? options.PrecipitationUnits : options.EvaporationUnits;
        report += name + " data was flagged for the following dates:" + kBreak + Text::PadText("Dates", 25, AlignLeft, 0, 0, false) +
                  "\t" + name + kBreak + kBlanks25 + "\t" + units + test.Lines;
      }
    }
    report += kBreak + kBreak;
  }

  if (!options.Temperatures) {
    report += "Temperature data was not checked.";
  } else {
    if (tested) temperature.Close(lastTested, kTemperatureMissing);
    if (temperature.Lines.empty()) {
      report += "Temperature data are complete for the included dates.";
    } else {
      const std::string& units = options.TemperatureUnits;
      report += "Temperature data was flagged for the following dates:" + kBreak +
                Text::PadText("Dates", 25, AlignLeft, 0, 0, false) + "\tMax Temp\tMin Temp" + kBreak + kBlanks25 + "\t" +
                units + std::string(6, ' ') + "\t" + units + temperature.Lines;
    }
  }
  return report;
}

// Adds a slash only when the folder does not end in one: "/data" and "/data/" with the base name
// "site" both give "/data/site.chk". Without a folder the result is the bare file name.
std::string CheckReportFileName(const std::string& dataFile) {
  std::string folder = FileUtilities::ParentFolder(dataFile);
  std::string name = FileUtilities::BaseFileName(dataFile);
  if (folder.empty()) return name + ".chk";
  return folder + (folder.back() == '/' || folder.back() == '\\' ? "" : "/") + name + ".chk";
}

}  // namespace Climate
