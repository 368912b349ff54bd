// The climate data check report, made from rows without a window.

#include <gtest/gtest.h>

#include "common/DateTime.h"
#include "kovadesk/climate/ClimateCheck.h"

namespace {

using Climate::CheckOptions;
using Climate::CheckReport;
using Climate::WeatherDay;

// Dates are day counts, so neighbouring days differ by exactly 1 and can be compared with ==.
double Day(int year, int month, int day) { return DateTime::DateSerial(year, month, day); }

// Days from `first` to `last` with precipitation 0.1 and temperatures 50 / 30.
std::vector<WeatherDay> Days(double first, double last) {
  std::vector<WeatherDay> days;
  // Both ends are included: January 1 to January 5 gives five records. The values below stay under
  // the limits the tests set, so a flagged line comes from a value a test changed.
  for (double d = first; d <= last; ++d) {
    WeatherDay w;
    w.Date = d;
    w.Values = {0.1, 0.2, 0.2, 0.2, 50.0, 30.0};
    days.push_back(w);
  }
  return days;
}

// Points into the caller's vector, so the result holds until that vector grows or shrinks. A date
// without a record gives null, and the tests use the result directly: they must ask for a day that
// Days produced.
WeatherDay* At(std::vector<WeatherDay>& days, double date) {
  for (auto& d : days)
    if (d.Date && *d.Date == date) return &d;
  return nullptr;
}

// The text after the header (file, station and range lines).
std::string Sections(const std::string& report) {
  // The first blank line ends the header; the 4 skips its two line ends. Without a blank line the
  // whole report comes back, so a failed expectation shows the full text.
  size_t at = report.find("\r\n\r\n");
  return at == std::string::npos ? report : report.substr(at + 4);
}

// Cuts at each CR LF and keeps empty lines, which the tests count on for their fixed indexes. The
// text after the last line end is added as well, so "a\r\n" gives "a" and an empty line.
std::vector<std::string> Split(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t at; (at = text.find("\r\n", start)) != std::string::npos; start = at + 2)
    lines.push_back(text.substr(start, at - start));
  lines.push_back(text.substr(start));
  return lines;
}

// Pins the report line by line: 3.45 on January 5 exceeds the limit of 3.0, and three days without
// a value in February are joined into one line.
TEST(ClimateCheck, FlaggedPrecipitationAsTheExampleShows) {
  auto days = Days(Day(1995, 1, 1), Day(1995, 2, 28));
  At(days, Day(1995, 1, 5))->Values[Climate::Precipitation] = 3.45;
  for (int d = 1; d <= 3; ++d) At(days, Day(1995, 2, d))->Values[Climate::Precipitation].reset();
  CheckOptions options;
  options.Water[Climate::Precipitation] = true;
  options.WaterMaximum[Climate::Precipitation] = 3.0;
  options.From = Day(1995, 1, 1);
  options.To = Day(1995, 2, 28);
  options.Station = "4521";
  options.FileName = "/data/Climate Data/site.kcd";
  const std::string report = CheckReport(days, options);
  const std::vector<std::string> lines = Split(report);
  // Stops the test here if the report is too short, since the expectations below read up to index
  // 11.
  ASSERT_GE(lines.size(), 12u);
  EXPECT_EQ(lines[0], "Climatic Data Check");
  EXPECT_EQ(lines[1], "\tFile: /data/Climate Data/site.kcd");
  EXPECT_EQ(lines[2], "\tStation ID: 4521");
  EXPECT_EQ(lines[3], "\tData was checked from: Jan 01, 1995 to: Feb 28, 1995");
  EXPECT_EQ(lines[4], "");
  EXPECT_EQ(lines[5], "Climatic data was not checked for data continuity.");
  EXPECT_EQ(lines[6], "");
  EXPECT_EQ(lines[7], "Precipitation data was flagged for the following dates:");
  EXPECT_EQ(lines[8], "Dates                    \tPrecipitation");
  EXPECT_EQ(lines[9], "                         \tin");
  // A single date is padded to the width of a range, 12 + 3 + 12 = 27 characters, and the number
  // to the 7 characters of "Missing", so the columns line up.
  EXPECT_EQ(lines[10], "Jan 05, 1995               \t   3.45");
  EXPECT_EQ(lines[11], "Feb 01, 1995 - Feb 03, 1995\tMissing");
  EXPECT_EQ(Split(Sections(report)).back(), "Temperature data was not checked.");
  // Sections that were not checked still get a sentence each, with a blank line between them.
  EXPECT_NE(report.find("Pan Evaporation data was not checked.\r\n\r\nMeasured Penman"), std::string::npos);
}

TEST(ClimateCheck, Continuity) {
  CheckOptions options;
  options.Continuity = true;
  options.From = Day(2001, 1, 1);
  options.To = Day(2001, 1, 31);
  auto whole = Days(Day(2001, 1, 1), Day(2001, 1, 31));
  EXPECT_EQ(Split(Sections(CheckReport(whole, options)))[0],
            "Climatic data are continuous between Jan 01, 2001 and Jan 31, 2001.");

  // One day missing, then three.
  std::vector<WeatherDay> gappy;
  for (const auto& d : whole) {
    double day = *d.Date;
    // Leaves out January 10 and January 20 to 22, so 27 of the 31 records remain, with a gap of
    // one day and a gap of three.
    if (day == Day(2001, 1, 10) || (day >= Day(2001, 1, 20) && day <= Day(2001, 1, 22))) continue;
    gappy.push_back(d);
  }
  auto lines = Split(Sections(CheckReport(gappy, options)));
  EXPECT_EQ(lines[0], "Climatic data are discontinuous at the following dates between the start and end dates:");
  EXPECT_EQ(lines[1], "");
  EXPECT_EQ(lines[2], "Jan 10, 2001");
  EXPECT_EQ(lines[3], "Jan 20, 2001 - Jan 22, 2001");
  EXPECT_EQ(lines[4], "");

  // A gap that begins before From is reported from the day after the record before it.
  options.From = Day(2001, 1, 21);
  // The gap of January 10 now lies before the range, so the longer gap moves up from index 3 to
  // index 2.
  lines = Split(Sections(CheckReport(gappy, options)));
  EXPECT_EQ(lines[2], "Jan 20, 2001 - Jan 22, 2001");
  // A To date inside a gap ends the check at the record before it; From and To
  // on the first date check that record alone.
  options.From = Day(2001, 1, 1);
  options.To = Day(2001, 1, 1);
  EXPECT_EQ(Split(Sections(CheckReport(gappy, options)))[0],
            "Climatic data are continuous between Jan 01, 2001 and Jan 01, 2001.");
}

// The limit itself is allowed: 3.0 against a maximum of 3.0 is not flagged, 3.01 is.
TEST(ClimateCheck, WaterLimitsAndMissingRuns) {
  struct Case {
    const char* name;
    double value;  // Jan 02's precipitation; NaN: missing
    const char* line;  // the flagged line, "" when none
  };
  // NaN is just a mark in the case table; the loop turns it into an absent value, and the check
  // never gets a NaN.
  const double missing = std::nan("");
  const Case cases[] = {
      {"equal to the limit", 3.0, ""},
      {"just above", 3.01, "Jan 02, 2001               \t   3.01"},
      {"one missing day", missing, "Jan 02, 2001               \tMissing"},
  };
  for (const Case& c : cases) {
    auto days = Days(Day(2001, 1, 1), Day(2001, 1, 5));
    if (std::isnan(c.value)) At(days, Day(2001, 1, 2))->Values[0].reset();
    else At(days, Day(2001, 1, 2))->Values[0] = c.value;
    CheckOptions options;
    options.Water[0] = true;
    options.WaterMaximum[0] = 3.0;
    options.From = Day(2001, 1, 1);
    options.To = Day(2001, 1, 5);
    auto lines = Split(Sections(CheckReport(days, options)));
    if (*c.line == 0) {
      // Index 0 is the continuity sentence and 1 is blank, so the precipitation section begins at
      // 2. When something is flagged, a heading and two column lines take 2 to 4 and the first
      // date stands at 5.
      EXPECT_EQ(lines[2], "Precipitation data are complete for the included dates.") << c.name;
    } else {
      EXPECT_EQ(lines[5], c.line) << c.name;
    }
  }
  // Missing values up to the last tested record make a run ending there.
  auto days = Days(Day(2001, 1, 1), Day(2001, 1, 5));
  for (int d = 3; d <= 5; ++d) At(days, Day(2001, 1, d))->Values[1].reset();
  CheckOptions options;
  options.Water[1] = true;
  options.WaterMaximum[1] = 1;
  options.From = Day(2001, 1, 1);
  options.To = Day(2001, 1, 5);
  options.EvaporationUnits = "mm";
  auto lines = Split(Sections(CheckReport(days, options)));
  // Precipitation is not checked here and takes one line at index 2 and a blank at 3, which puts
  // this heading at 4 and its first date at 7.
  EXPECT_EQ(lines[4], "Pan Evaporation data was flagged for the following dates:");
  EXPECT_EQ(lines[6], "                         \tmm");
  EXPECT_EQ(lines[7], "Jan 03, 2001 - Jan 05, 2001\tMissing");
}

// Covers three ways a day's temperatures are flagged: one value missing, one above its limit, and
// both missing. The other value of a flagged day is printed beside it, as with the 50 on January
// 2.
TEST(ClimateCheck, TemperaturesAndSiDecimals) {
  auto days = Days(Day(2001, 1, 1), Day(2001, 1, 6));
  At(days, Day(2001, 1, 2))->Values[Climate::MinimumTemperature].reset();  // flagged, not a run
  At(days, Day(2001, 1, 3))->Values[Climate::MaximumTemperature] = 101.4;
  At(days, Day(2001, 1, 4))->Values[Climate::MaximumTemperature].reset();  // both missing: a run
  At(days, Day(2001, 1, 4))->Values[Climate::MinimumTemperature].reset();
  At(days, Day(2001, 1, 5))->Values[Climate::Precipitation] = 60.25;
  CheckOptions options;
  options.Temperatures = true;
  options.MaximumTemperature = 100;
  options.MinimumTemperature = -20;
  options.Water[0] = true;
  options.WaterMaximum[0] = 50;
  options.PrecipitationUnits = "mm";
  options.PrecipitationDecimals = 1;
  options.TemperatureUnits = "\u00b0C";
  options.From = Day(2001, 1, 1);
  options.To = Day(2001, 1, 6);
  const auto lines = Split(Sections(CheckReport(days, options)));
  // With one decimal 60.25 is printed as 60.3, so a half is rounded up and not to the even digit.
  EXPECT_EQ(lines[5], "Jan 05, 2001               \t   60.3");
  // The temperature section ends the report and has six lines here: a heading, two column lines
  // and three days. Counting from the end spares the test from counting the sections before it.
  const size_t t = lines.size() - 6;
  EXPECT_EQ(lines[t], "Temperature data was flagged for the following dates:");
  EXPECT_EQ(lines[t + 1], "Dates                    \tMax Temp\tMin Temp");
  EXPECT_EQ(lines[t + 2], "                         \t\u00b0C      \t\u00b0C");
  EXPECT_EQ(lines[t + 3], "Jan 02, 2001               \t     50\tMissing");
  // The flag goes by the stored 101.4 against 100; the report prints it without decimals.
  EXPECT_EQ(lines[t + 4], "Jan 03, 2001               \t    101\t     30");
  EXPECT_EQ(lines[t + 5], "Jan 04, 2001               \tMissing\tMissing");
}

// The callback reports a year when the rows pass into it, so the starting year 2000 is not
// reported. This test switches no check on, and the years still come.
TEST(ClimateCheck, ProgressByYearAndReportName) {
  auto days = Days(Day(2000, 12, 30), Day(2002, 1, 2));
  CheckOptions options;
  options.From = Day(2000, 12, 30);
  options.To = Day(2002, 1, 2);
  std::vector<int> years;
  CheckReport(days, options, [&](int year) { years.push_back(year); });
  EXPECT_EQ(years, (std::vector<int>{2001, 2002}));
  // The report's name is the data file's with the extension replaced, in the same folder; the
  // space in the path is kept.
  EXPECT_EQ(Climate::CheckReportFileName("/d/Climate Data/site.kcd"), "/d/Climate Data/site.chk");
}

}  // namespace
