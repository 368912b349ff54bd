// Date and weather preparation of each simulated day.

#include <gtest/gtest.h>

#include "common/ErrorNumber.h"
#include "cropsim/process/Processes.h"

using namespace CropSimProcess;

namespace {

struct WeatherFixture : ::testing::Test {
  CropSimState s;
  void SetUp() override {
    s.Layers.resize(3);
    s.DailyMaximumTemperature.fill(MissingValue);
    s.DailyMinimumTemperature.fill(MissingValue);
    StartWeatherRun(s);
    s.Year = 2001;
  }
  void Day(int month, int day) {
    s.Month = month;
    s.Day = day;
    PrepareDay(s);
  }
};

TEST_F(WeatherFixture, DateTextAndDayNumber) {
  s.Layers[1].FrostFactor = 0.1;
  Day(3, 5);
  EXPECT_EQ(s.DateText, "Mar 05, 2001");
  EXPECT_EQ(s.DayNumber, 64);
  EXPECT_EQ(s.Layers[1].FrostFactor, 1);
}

TEST_F(WeatherFixture, TemperatureGapsAreFilledAlongTheLine) {
  s.DailyMaximumTemperature[2] = 60;  // day 3
  s.DailyMaximumTemperature[5] = 90;  // day 6
  s.DailyMinimumTemperature[2] = 40;
  Day(1, 1);
  EXPECT_DOUBLE_EQ(s.DailyMaximumTemperature[0], 60);  // before the first reading: the next one
  Day(1, 2);
  Day(1, 3);
  Day(1, 4);
  Day(1, 5);
  EXPECT_DOUBLE_EQ(s.DailyMaximumTemperature[3], 70);
  EXPECT_DOUBLE_EQ(s.DailyMaximumTemperature[4], 80);
  EXPECT_DOUBLE_EQ(s.DailyMinimumTemperature[4], 40);  // after the last reading: the last one
  EXPECT_DOUBLE_EQ(s.TMaxLast, 60);                   // filled values never move the anchor
}

// The anchors run on from the year before: a last reading on the same day
// number as the next one cannot make a line, and says so.
TEST_F(WeatherFixture, AnchorsOnTheSameDayNumberAreAnError) {
  s.TMaxLast = 60;
  s.TMaxLastDay = 3;
  s.DailyMaximumTemperature[2] = 70;  // day 3 of the new year
  try {
    Day(1, 1);
    ADD_FAILURE() << "no error";
  } catch (const NumberedError& error) {
    EXPECT_EQ(error.Number, 11);
  }
}

TEST_F(WeatherFixture, NoReadingAtAllStaysMissingAndSkipsFreeze) {
  Day(1, 1);
  EXPECT_EQ(s.DailyMaximumTemperature[0], MissingValue);
  EXPECT_FALSE(FreezeApplies(s));
  s.DailyMaximumTemperature[1] = 50;
  s.DailyMinimumTemperature[1] = 50;
  Day(1, 2);
  EXPECT_FALSE(FreezeApplies(s));  // maximum equal to minimum
  s.DailyMaximumTemperature[2] = 51;
  s.DailyMinimumTemperature[2] = 50;
  Day(1, 3);
  EXPECT_TRUE(FreezeApplies(s));
}

TEST_F(WeatherFixture, FiveDayMeanTemperature) {
  s.TempCount = 0;
  s.SoilTemperature = 0;
  const double temps[] = {50, 68, 86, 50, 68, 86};  // deg F: 10, 20, 30, 10, 20, 30 deg C
  for (int d = 1; d <= 6; ++d) {
    s.DailyMaximumTemperature[d - 1] = temps[d - 1];
    s.DailyMinimumTemperature[d - 1] = temps[d - 1];
    Day(1, d);
    if (d == 2) {
      EXPECT_NEAR(s.SoilTemperature, 15, 1e-9);
    }
  }
  EXPECT_EQ(s.TempCount, 5);
  EXPECT_NEAR(s.SoilTemperature, (20 + 30 + 10 + 20 + 30) / 5.0, 1e-9);
}

TEST_F(WeatherFixture, PrecipitationAndPotentialEvapotranspiration) {
  s.MonthlyEvaporation.fill(0.2);
  s.PETCoefficient.fill(0.5);
  struct Case {
    double precipitation, precipitationAfter, evaporation, pet;
  } cases[] = {
      {99.99, 0, 0.4, 0.2}, {-3, 0, 9.99, 0.1}, {0.5, 0.5, 0, 0.1}, {0.1, 0.1, MissingValue, 0.1},
  };
  for (const Case& c : cases) {
    s.DailyPrecipitation[0] = c.precipitation;
    s.DailyPET[0] = c.evaporation;
    Day(1, 1);
    DailyPotentialET(s);
    EXPECT_DOUBLE_EQ(s.DailyPrecipitation[0], c.precipitationAfter);
    EXPECT_DOUBLE_EQ(s.TodayPET, c.pet);
  }
}

}  // namespace
