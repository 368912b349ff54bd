#pragma once
// The climate data check: gaps in the dates, missing values and values beyond
// the user's limits in a weather table over a date range, written as the plain
// text report the climate data editor shows in the text viewer. A pure function
// of the rows and the options, so that the report is made and tested without a
// window; the editor copies its table into rows (in the units it shows).

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Climate {

// The weather columns the check reads, in the order of the report's sections.
enum WeatherColumn : int {
  Precipitation = 0,
  PanEvaporation = 1,
  MeasuredPenman = 2,
  EstimatedPenman = 3,
  MaximumTemperature = 4,
  MinimumTemperature = 5,
};
inline constexpr int WeatherColumnCount = 6;
inline constexpr int WaterColumnCount = 4;

// The field names of the columns in a "Weather Data" table.
const std::array<const char*, WeatherColumnCount>& WeatherFieldNames();

// One day of the table; an empty optional is a missing value.
struct WeatherDay {
  std::optional<double> Date;  // day number (day 0 = Dec 30, 1899)
  std::array<std::optional<double>, WeatherColumnCount> Values;
};

struct CheckOptions {
  bool Continuity = false;
  // The four water tests (WeatherColumn 0 to 3) and their upper limits.
  std::array<bool, WaterColumnCount> Water{};
  std::array<double, WaterColumnCount> WaterMaximum{};
  bool Temperatures = false;
  double MaximumTemperature = 0, MinimumTemperature = 0;
  // The range, as day numbers (rounded to whole days).
  double From = 0, To = 0;
  // The unit labels of the display (the values are compared in these units).
  std::string PrecipitationUnits = "in", EvaporationUnits = "in", TemperatureUnits = "\u00b0F";
  // Decimals of flagged precipitation values: 2, or 1 in SI units.
  int PrecipitationDecimals = 2;
  std::string Station, FileName;
};

// The report text (lines joined by CR LF). `progress`, when given, is told each
// new year the scan reaches (the viewer shows "Checking Climate Data: <year>").
std::string CheckReport(const std::vector<WeatherDay>& days, const CheckOptions& options,
                        const std::function<void(int year)>& progress = {});

// The report's file: the data file's folder and base name with ".chk".
std::string CheckReportFileName(const std::string& dataFile);

}  // namespace Climate
