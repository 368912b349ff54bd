// The daily weather: the weather data files read once for the simulated years,
// their lines in the files block, and each year's precipitation, potential
// evaporation and air temperature blocks ("-999" for a missing day).
#include <cmath>

#include "common/DateTime.h"
#include "common/Errors.h"
#include "common/FileUtilities.h"
#include "modelinput/DataFileRead.h"
#include "modelinput/FieldInputWriter.h"
#include "tabula/Database.h"
#include "tabula/Descriptions.h"
#include "tabula/Field.h"
#include "tabula/RecordSet.h"
#include "units/UnitConversion.h"

namespace ModelInput {

using namespace InputText;

namespace {

// The fields of the weather table each kind reads.
struct KindFields {
  // For evaporation, Second stands in on days without First; for temperature the two are the
  // maximum and the minimum.
  std::string First, Second;  // Second empty: one value
};

}  // namespace

// Daily precipitation and evaporation are rates ("mm/day") or depths per day
// ("mm"): each converts by the kind of its stored unit; a unit of neither kind
// is used unconverted.
static double RateOrDepthFactor(UnitConversion& Units, const std::string& From) {
  // The rate is tried first, then the depth: "mm/day" converts to "in/day" and "mm" to "in", both
  // by 1/25.4.
  for (const char* to : {"in/day", "in"}) {
    const UnitChange change = Units.Change(From, to, ValueMeaning::Difference);
    if (change.Match == UnitMatch::Converted) return change.Factor;
  }
  return 1.0;
}

// Fills the three weather series that WeatherBlocks later writes year by year, so it must run
// first. A file named for several kinds is read once for all of them. Each kind uses up two steps,
// taken or skipped, so the steps that follow keep their numbers whichever files there are.
void FieldInputWriter::ReadWeather() {
  CheckCancel();
  Step("Reading Climate Files");
  RecordSet& general = *climate_.General;
  const bool useEvaporation = IsTrue(general, "Use Evaporation File");
  const bool useTemperature = IsTrue(general, "Use Temperature File");
  auto absolute = [&](const std::string& field) {
    const std::string stored = general.ValueString(field);
    return stored.empty() ? std::string() : Absolute(stored);
  };
  const std::string precipitationPath = absolute("Precipitation File");
  // A file whose switch is off counts as not named, even when the climate file still holds its
  // path.
  const std::string evaporationPath = useEvaporation ? absolute("Evaporation File") : std::string();
  const std::string temperaturePath = useTemperature ? absolute("Temperature File") : std::string();
  const double firstDay = DateTime::DateSerial(startYear_, 1, 1);
  const double lastDay = DateTime::DateSerial(endYear_, 12, 31);

  // Under a method other than these two both names stay empty: no evaporation value is stored, and
  // each day is written as "-999".
  KindFields evaporationFields;
  if (evaporationMethod_ == EvaporationMethod::Pan) evaporationFields = {"Pan Evaporation", "Pan Evaporation"};
  if (evaporationMethod_ == EvaporationMethod::Penman)
    evaporationFields = {"Measured Penman Evaporation", "Estimated Penman Evaporation"};

  // Reads one file for the kinds that name it.
  auto read = [&](const std::string& path, std::vector<std::pair<WeatherSeries*, KindFields>> kinds) {
    // A pipe or a device in a weather file's place is refused unread.
    if (FileUtilities::NotRegularFile(path)) throw Errors::ErrnoError(Errors::NotRegularFileErrno, path);
    Database data;
    const std::string templateFile = p_.Templates.For("Climate Data", path);
    if (!templateFile.empty()) data.SetTemplateFile(FileUtilities::AbsolutePath(templateFile, p_.AppPath));
    data.SetDataFile(path);
    data.OpenRecordset("Weather Data", Data, false);
    // The days after a row the read stopped at would be written as missing.
    RequireWholeRead(data, "Climate Data", path);
    // The columns are checked for all kinds before a series is touched, so a refused file leaves
    // the series as they were.
    auto table = data.AddTable("Weather Data");
    // A column a kind needs that the file lacks would be written as "-999" on every day.
    for (auto& [series, fields] : kinds) {
      // The kind is told by which member the pointer names, so a series passed here must be one of
      // the writer's own three.
      const WeatherKind kind = series == &precipitation_ ? WeatherKind::Precipitation
                               : series == &temperature_ ? WeatherKind::Temperature
                                                         : WeatherKind::Evaporation;
      const std::string missing =
          MissingColumnText("Climate Data", path, *table, NeededWeatherColumns(kind, evaporationMethod_));
      if (!missing.empty()) throw InputError{"Data Error", missing};
    }
    CheckCancel();
    double first = 0, last = -1;
    bool any = false;
    for (auto& [series, fields] : kinds) {
      series->Present = true;
      series->Path = path;
      series->Days.clear();
    }
    for (table->MoveFirst(); table->AbsolutePosition() > 0; table->MoveNext()) {
      if (table->ValueIsNull("Date")) continue;
      // The whole day is the key: a time of day is dropped, and rows of the same day share one
      // entry.
      const double day = std::floor(table->ValueNumber("Date"));
      // First and last are taken before the simulated years are filtered. With a file of 1990 to
      // 2005 and a simulation of 1995 to 1996, the range text tells 1990 to 2005 while only the
      // days of the two years are kept.
      if (!any || day < first) first = day;
      if (!any || day > last) last = day;
      any = true;
      if (day < firstDay || day > lastDay) continue;
      for (auto& [series, fields] : kinds) {
        // The entry is made even when the row's cells are empty; WeatherBlocks then finds the day
        // without values and writes it as missing. On a repeated date a later value replaces the
        // earlier one, but an empty cell does not.
        auto& values = series->Days[static_cast<int32_t>(day)];
        if (!fields.First.empty() && !table->ValueIsNull(fields.First)) values[0] = table->ValueNumber(fields.First);
        if (!fields.Second.empty() && !table->ValueIsNull(fields.Second)) values[1] = table->ValueNumber(fields.Second);
      }
    }
    std::string range;
    if (any) {
      range = Date(first, "MMM dd, yyyy") + Date(last, " 'to' MMM dd, yyyy");
      // A heading of a station code and "-date" names the station.
      if (auto field = table->GetField("Date")) {
        const std::string station = Descriptions::StationFromDateHeader(field->Alias());
        if (!station.empty()) range = station + " - " + range;
      }
    }
    for (auto& [series, fields] : kinds) {
      // With no dated row, First 1 and Last 0 form a range that holds no day, so the lookup in
      // WeatherBlocks finds nothing.
      series->First = any ? first : 1;
      series->Last = any ? last : 0;
      series->Range = range;
      // A temperature needs an offset besides its factor, so it cannot go through
      // RateOrDepthFactor, which gives a factor alone.
      if (series == &temperature_) {
        for (int k = 0; k < 2; ++k) {
          const std::string& field = k == 0 ? fields.First : fields.Second;
          const UnitChange change = units_.Change(table->FieldUnits(field), "°F");
          series->Factor[k] = change.Converts() ? change.Factor : 1.0;
          series->Offset[k] = change.Converts() ? change.Offset : 0.0;
        }
      } else {
        // Each column gets its own factor, since the two may be stored in different units.
        series->Factor[0] = fields.First.empty() ? 1.0 : RateOrDepthFactor(units_, table->FieldUnits(fields.First));
        series->Factor[1] = fields.Second.empty() ? 1.0 : RateOrDepthFactor(units_, table->FieldUnits(fields.Second));
      }
    }
  };

  const KindFields temperatureFields{"Maximum Temperature", "Minimum Temperature"};
  // One path is enough: among three kinds, two different files cannot both be shared.
  std::string shared;  // the file already read for a later kind
  // Precipitation.
  if (!precipitationPath.empty() && FileUtilities::FileExists(precipitationPath)) {
    std::vector<std::pair<WeatherSeries*, KindFields>> kinds{{&precipitation_, {"Precipitation", {}}}};
    std::string label;
    if (!evaporationPath.empty() && evaporationPath == precipitationPath) {
      kinds.push_back({&evaporationData_, evaporationFields});
      label = "Evaporation";
      shared = precipitationPath;
    }
    if (!temperaturePath.empty() && temperaturePath == precipitationPath) {
      kinds.push_back({&temperature_, temperatureFields});
      // The step text becomes "Reading Precipitation, Evaporation & Temperature File" for all
      // three kinds, or "Reading Precipitation & Temperature File" without evaporation.
      label = label.empty() ? " & Temperature" : ", " + label + " & Temperature";
      shared = precipitationPath;
    } else if (!label.empty()) {
      label = " & " + label;
    }
    Step("Reading Precipitation" + label + " File");
    // Must come before the lines below, which print the range it sets.
    read(precipitationPath, kinds);
    Step("Processing Precipitation Data");
    Line("   Precipitation       : " + precipitation_.Range);
    Line(PathLine(precipitationPath));
  } else {
    SkipSteps(2);
  }
  CheckCancel();
  // Evaporation.
  if (!evaporationPath.empty() && FileUtilities::FileExists(evaporationPath)) {
    // When the precipitation read already filled this series, only the reading step is skipped;
    // the range and path lines are still written for evaporation.
    if (evaporationPath != shared) {
      std::vector<std::pair<WeatherSeries*, KindFields>> kinds{{&evaporationData_, evaporationFields}};
      std::string label;
      if (!temperaturePath.empty() && temperaturePath == evaporationPath) {
        kinds.push_back({&temperature_, temperatureFields});
        label = "& Temperature ";
        shared = evaporationPath;
      }
      Step("Reading Evaporation " + label + "File");
      read(evaporationPath, kinds);
    } else {
      SkipSteps(1);
    }
    Step("Processing Evaporation Data");
    Line("   Evaporation         : " + evaporationData_.Range);
    Line(PathLine(evaporationPath));
  } else {
    SkipSteps(2);
  }
  CheckCancel();
  // Air temperature.
  if (!temperaturePath.empty() && FileUtilities::FileExists(temperaturePath)) {
    if (temperaturePath != shared) {
      Step("Reading Air Temperature File");
      read(temperaturePath, {{&temperature_, temperatureFields}});
    } else {
      SkipSteps(1);
    }
    Step("Processing Air Temperature Data");
    Line("   Air Temperature     : " + temperature_.Range);
    Line(PathLine(temperaturePath));
  } else {
    SkipSteps(2);
  }
  // WeatherBlocks adds this to each temperature in °F; at 0 the file's values go out as converted.
  temperatureDifference_ = 0;
}

// Writes the blocks of one year from the series ReadWeather filled. Precipitation is written even
// without a file, as "-999" throughout, while evaporation and temperature blocks appear only when
// their file was read.
void FieldInputWriter::WeatherBlocks(int32_t Y) {
  const bool leap = DateTime::IsLeapYear(Y);
  // Twelve month lines of `Width` characters a day, then a missing 29 February
  // in a common year, so that every year holds 366 days.
  auto block = [&](const std::string& heading, const WeatherSeries& series, const std::string& missing,
                   auto&& dayText) {
    Line();
    Line(heading);
    Line(std::to_string(Y));
    for (int32_t month = 1; month <= 12; ++month) {
      std::string line;
      for (int32_t day = 1; day <= DateTime::DaysInMonth(month, Y); ++day) {
        const double date = DateTime::DateSerial(Y, month, day);
        auto found = series.Days.end();
        // Without a file, or outside its dates, the lookup is not tried and the day stays missing.
        if (series.Present && date >= series.First && date <= series.Last)
          found = series.Days.find(static_cast<int32_t>(date));
        line += found == series.Days.end() ? missing : dayText(found->second);
      }
      Line(line);
    }
    if (!leap) Line(missing);
  };
  block("PRECIPITATION DATA (in/day)", precipitation_, "  -999", [&](const auto& values) {
    // A stored 0 is written as a number; only a day without a value gives "-999". That text has
    // six characters, as a number of width 5 with margin 1.
    return values[0] ? Num(*values[0] * precipitation_.Factor[0], 2, 5, 1) : std::string("  -999");
  });
  if (evaporationData_.Present) {
    block("POTENTIAL EVAPORATION DATA (in/day)", evaporationData_, "  -999", [&](const auto& values) {
      // Chosen day by day: under Penman the measured value wins, and the estimated one fills a day
      // without it, each with its own factor.
      if (values[0]) return Num(*values[0] * evaporationData_.Factor[0], 2, 5, 1);
      if (values[1]) return Num(*values[1] * evaporationData_.Factor[1], 2, 5, 1);
      return std::string("  -999");
    });
  }
  if (temperature_.Present) {
    block("AIR TEMPERATURE DATA (degrees F max min)", temperature_, "  -999 -999", [&](const auto& values) {
      // 20 °C gives 20 * 1.8 + 32 = 68 °F, and the difference is added after the conversion, so it
      // is in °F.
      auto fahrenheit = [&](int k) { return *values[k] * temperature_.Factor[k] + temperature_.Offset[k] + temperatureDifference_; };
      // Maximum and minimum go missing separately; each gap keeps its own width, 6 and 5
      // characters, which together match the missing text of a whole day.
      return (values[0] ? Num(fahrenheit(0), 0, 4, 2) : std::string("  -999")) +
             (values[1] ? Num(fahrenheit(1), 0, 4, 1) : std::string(" -999"));
    });
  }
}

}  // namespace ModelInput
