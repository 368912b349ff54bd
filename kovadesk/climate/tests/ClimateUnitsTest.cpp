// The climate documents' units: rates as rates, depths as depths, temperatures
// by the unit table's offsets, and a column of another kind left as stored.

#include <gtest/gtest.h>

#include "kovadesk/climate/ClimateUnits.h"
#include "tabula/Field.h"
#include "tabula/RecordSet.h"
#include "units/UnitConversion.h"

namespace {

using Shell::UnitSystemEnum;

// Builds a one-row table whose two temperature columns share a unit. The minimum temperature is
// given an empty value, so each table also carries a missing cell through the conversion. The
// precipitation unit is free text, which lets a test put a unit of the wrong kind on that column.
std::shared_ptr<RecordSet> Weather(const std::string& precipUnits, double precip, const std::string& tempUnits,
                                   double temp) {
  auto t = std::make_shared<RecordSet>();
  t->AddField("Date", DTDate);
  t->AddField("Precipitation", DTDouble)->SetUnits(precipUnits);
  t->AddField("Maximum Temperature", DTDouble)->SetUnits(tempUnits);
  t->AddField("Minimum Temperature", DTDouble)->SetUnits(tempUnits);
  t->AddRecord(std::vector<VariantValue>{"Precipitation", "Maximum Temperature", "Minimum Temperature"},
               std::vector<VariantValue>{precip, temp, VariantValue()});
  return t;
}

TEST(ClimateUnits, WeatherColumnsByKind) {
  UnitConversion units;
  struct Case {
    const char* name;
    const char* precipUnits;
    double precip;
    UnitSystemEnum system;
    const char* shownUnits;
    double shown;
  };
  // Each pair crosses inches and millimetres at 25.4 to 1, so 2.0 in/day becomes 50.8 mm/day. The
  // "/day" has to survive in the unit text: a rate relabelled as a plain depth would fail even
  // with the right number.
  const Case cases[] = {
      {"depth to inches", "mm", 25.4, Shell::English, "in", 1.0},
      {"depth to millimetres", "in", 1.0, Shell::SI, "mm", 25.4},
      {"rate stays a rate", "mm/day", 25.4, Shell::English, "in/day", 1.0},
      {"rate to SI", "in/day", 2.0, Shell::SI, "mm/day", 50.8},
  };
  for (const Case& c : cases) {
    auto t = Weather(c.precipUnits, c.precip, "\u00b0C", 25);
    auto left = Climate::ConvertWeatherTable(units, *t, c.system);
    // An empty result means no column was refused, the temperatures included. They start in °C, so
    // in the SI cases they are already in the unit wanted.
    EXPECT_TRUE(left.empty()) << c.name;
    EXPECT_EQ(t->GetField("Precipitation")->Units(), c.shownUnits) << c.name;
    t->MoveFirst();
    EXPECT_NEAR(t->ValueNumber("Precipitation"), c.shown, 1e-9) << c.name;
  }
}

TEST(ClimateUnits, TemperaturesByTheTableOffsetsAndMissingValuesStayMissing) {
  UnitConversion units;
  auto t = Weather("in", 0, "\u00b0C", 25);
  Climate::ConvertWeatherTable(units, *t, Shell::English);
  t->MoveFirst();
  // 25 × 1.8 + 32 = 77; scaling without the offset would give 45.
  EXPECT_NEAR(t->ValueNumber("Maximum Temperature"), 77, 1e-9);
  // A missing cell taken as 0 °C would turn up here as 32.
  EXPECT_TRUE(t->Value("Minimum Temperature").IsMissing());
  EXPECT_EQ(t->GetField("Maximum Temperature")->Units(), "\u00b0F");
  // -40 is the same on both scales: (-40 - 32) / 1.8 = -40.
  auto minus40 = Weather("in", 0, "\u00b0F", -40);
  Climate::ConvertWeatherTable(units, *minus40, Shell::SI);
  minus40->MoveFirst();
  EXPECT_NEAR(minus40->ValueNumber("Maximum Temperature"), -40, 1e-9);
}

// Switching the unit system back and forth gives back the values as typed:
// 0 °C is 32 °F (not 31.999999999999545), and 33 °F stays 33 however often.
TEST(ClimateUnits, ValuesComeBackFromSwitchesOfTheUnitSystem) {
  UnitConversion units;
  struct Case {
    const char* precipUnits;
    double precip;
    const char* tempUnits;
    double temp;
    UnitSystemEnum first;  // the system switched to first
  };
  const Case cases[] = {
      {"in", 0.33, "\u00b0F", 33, Shell::SI},     {"in", 1.7, "\u00b0F", 98.6, Shell::SI},
      {"mm", 7.7, "\u00b0C", 0, Shell::English},  {"mm", 9, "\u00b0C", -17.8, Shell::English},
      {"in/day", 0.02, "\u00b0F", -40, Shell::SI}, {"mm/day", 25.4, "\u00b0C", 37.5, Shell::English},
  };
  for (const Case& c : cases) {
    auto t = Weather(c.precipUnits, c.precip, c.tempUnits, c.temp);
    // The system the case's own units belong to, so converting to it brings the table home.
    const UnitSystemEnum second = c.first == Shell::SI ? Shell::English : Shell::SI;
    Climate::ConvertWeatherTable(units, *t, c.first);
    t->MoveFirst();
    if (c.temp == 0) {
      EXPECT_EQ(t->ValueNumber("Maximum Temperature"), 32) << "0 \u00b0C";
    }
    // Each trip ends in the first system again. With the conversions before and after the loop, a
    // table is converted eight times.
    for (int trip = 0; trip < 3; ++trip) {
      Climate::ConvertWeatherTable(units, *t, second);
      Climate::ConvertWeatherTable(units, *t, c.first);
    }
    Climate::ConvertWeatherTable(units, *t, second);
    t->MoveFirst();
    // Compared exactly, not within a tolerance, so an error in the last digit left by any switch
    // fails.
    EXPECT_EQ(t->ValueNumber("Precipitation"), c.precip) << c.precip << " " << c.precipUnits;
    EXPECT_EQ(t->ValueNumber("Maximum Temperature"), c.temp) << c.temp << " " << c.tempUnits;
  }
}

TEST(ClimateUnits, AColumnOfAnotherKindIsLeftAsStoredAndNamed) {
  UnitConversion units;
  auto t = Weather("\u00b0C", 3, "\u00b0F", 50);
  auto left = Climate::ConvertWeatherTable(units, *t, Shell::SI);
  // Must hold before the entry is read below. The size of one also shows that the °F columns were
  // not reported.
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].Field, "Precipitation");
  EXPECT_EQ(left[0].Units, "\u00b0C");
  t->MoveFirst();
  EXPECT_EQ(t->ValueNumber("Precipitation"), 3);
  EXPECT_EQ(t->GetField("Precipitation")->Units(), "\u00b0C");
  EXPECT_NE(Climate::UnconvertedMessage(left).find("Precipitation (\u00b0C)"), std::string::npos);
}

}  // namespace
