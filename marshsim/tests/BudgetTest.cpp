// The hourly pond budget, the calendar rules and the depth classes.

#include <gtest/gtest.h>

#include <cmath>

#include "common/DateTime.h"
#include "marshsim/MarshSim.h"
#include "marshsim/process/Processes.h"

using namespace MarshSimProcess;

namespace {

// A pond 0 to 4 ft deep, 1 acre at the base and 3 at the crest, with one
// watershed field of 10 acres whose row the test sets.
struct Pond {
  MarshSimState s;
  LibraryScope scope{MarshSim::Context()};
  Pond(double Initial = 2) {
    s.DepthAreaCount = 3;
    s.PondDepth = {0, 0, 2, 4};
    s.PondArea = {0, 1, 2, 3};
    s.PondVolume = {0, 0, 3 * SquareFeetPerAcre, 8 * SquareFeetPerAcre};
    s.SpillwayCrest = 4;
    s.InitialDepth = Initial;
    s.WatershedCount = 1;
    s.Watersheds.resize(1);
    s.Watersheds[0].Area = 10 * SquareFeetPerAcre;
    CrestGeometry(s);
    InitialState(s);
    s.Year = 1995, s.Month = 6, s.Day = 15;
  }
  void Day() {
    SimulateDay(s);
  }
};

}  // namespace

TEST(Budget, PondAtRestKeepsItsVolume) {
  Pond p;
  const double volume = p.s.WaterVolume;
  p.Day();
  EXPECT_EQ(p.s.WaterVolume, volume);
  EXPECT_EQ(p.s.ChangeCase, 1);
  EXPECT_EQ(p.s.Today.Inflow, 0);
  EXPECT_EQ(p.s.Today.Outflow, 0);
  EXPECT_EQ(p.s.BudgetError, 0);
}

TEST(Budget, FullPondSpillsAllOfAnInflow) {
  Pond p(4);
  DaySettings(p.s);
  p.s.HourlyRunoff = 1000;
  HourlyStep(p.s);
  EXPECT_EQ(p.s.ChangeCase, 5);
  EXPECT_DOUBLE_EQ(p.s.Today.Spillway, 1000);
  EXPECT_EQ(p.s.Today.Infiltration, 0);
  EXPECT_EQ(p.s.WaterVolume, p.s.CrestVolume);
}

TEST(Budget, TenAcresOfRunoff) {
  Pond p;
  p.s.Watersheds[0].Runoff = 0.24;
  p.Day();
  EXPECT_NEAR(p.s.HourlyRunoff, 363, 1e-9);
  EXPECT_NEAR(p.s.Today.WatershedRunoff, 8712, 1e-6);
}

// A dry or nearly dry pond gives at most the water it holds, whatever takes it.
TEST(Budget, VolumeNeverGoesBelowZero) {
  struct Case {
    const char* Name;
    double Runoff, PET, SeepageRate;
  } cases[] = {{"negative runoff", -0.5, 0, 0}, {"evaporation", 0, 50, 0}, {"seepage", 0, 0, 500}};
  for (const Case& c : cases) {
    Pond p(0.05);
    p.s.Watersheds[0].Runoff = c.Runoff;
    p.s.Watersheds[0].PET = c.PET;
    if (c.SeepageRate > 0) {
      p.s.SeepageCount = 1;
      p.s.Seepage = {{1, 1, c.SeepageRate}};
    }
    for (int day = 0; day < 3; ++day) {
      p.Day();
      EXPECT_GE(p.s.WaterVolume, 0) << c.Name;
      EXPECT_NEAR(p.s.BudgetError, 0, 1e-6) << c.Name;
    }
    EXPECT_EQ(p.s.WaterVolume, 0) << c.Name;
    EXPECT_EQ(p.s.WaterDepth, 0) << c.Name;
  }
}

TEST(Budget, InputPondShare) {
  Pond p;
  p.s.InputPondCount = 1;
  p.s.InputPonds.resize(1);
  p.s.InputPonds[0].SpillwayShare = 0.25;
  p.s.InputPonds[0].Spillway = 4800;
  p.s.InputPonds[0].InStep = true;
  p.Day();
  EXPECT_DOUBLE_EQ(p.s.HourlySpillIn, 50);
  EXPECT_DOUBLE_EQ(p.s.Today.SpillIn, 1200);
}

TEST(Budget, EventsAcrossTheYearsEnd) {
  EXPECT_TRUE(InYearlyPeriod(1995, 1, 15, 1, 11, 28, 2));
  EXPECT_TRUE(InYearlyPeriod(1995, 12, 20, 1, 11, 28, 2));
  EXPECT_FALSE(InYearlyPeriod(1995, 3, 1, 1, 11, 28, 2));
  EXPECT_TRUE(InYearlyPeriod(1995, 5, 1, 1, 5, 30, 9));
  EXPECT_FALSE(InYearlyPeriod(1995, 5, 1, 1, 1000000000, 30, 9));  // no calendar day: never active
}

TEST(Budget, DatedTables) {
  const std::vector<DatedValue> table = {{1, 1, 2}, {1, 7, 4}};
  // 1 April 1995 is day 91, midway between day 1 and day 182 lies day 91.5.
  EXPECT_NEAR(DatedInterpolation(table, 2, 1995, 4, 2), 3, 0.02);
  const double december = DatedInterpolation(table, 2, 1995, 12, 31);
  EXPECT_GT(december, 2);
  EXPECT_LT(december, 2.05);
  EXPECT_EQ(DatedInterpolation({{1, 5, 0.3}}, 1, 1995, 2, 1), 0.3);
  // 29 February and 1 March share a day number in a common year.
  const std::vector<DatedValue> leap = {{29, 2, 1}, {1, 3, 2}};
  EXPECT_TRUE(std::isfinite(DatedInterpolation(leap, 2, 1995, 3, 1)));
}

TEST(Budget, PipeCrestIsAStepFunctionOfTheDate) {
  Pond p;
  p.s.CrestCount = 2;
  p.s.Crests = {{1, 4, 2}, {1, 10, 3}};
  struct Case {
    int Month, Day;
    double Crest;
  } cases[] = {{1, 15, 3}, {3, 31, 3}, {4, 1, 2}, {9, 30, 2}, {10, 1, 3}, {12, 31, 3}};
  for (const Case& c : cases) {
    p.s.Month = c.Month, p.s.Day = c.Day;
    DaySettings(p.s);
    EXPECT_EQ(p.s.PipeCrest, c.Crest) << c.Month << "/" << c.Day;
  }
}

// Without an upper limit the drawdown pump starts on an event's start date in
// the simulated year; 29 February is 1 March in a common year.
TEST(Budget, DrawdownStartsOnTheEventsStartDate) {
  struct Case {
    int Year, Month, Day;
    bool On;
  } cases[] = {{1995, 5, 1, true},  {1995, 5, 2, false}, {1996, 2, 29, true},
               {1996, 3, 1, false}, {1995, 3, 1, true},  {1995, 2, 28, false}};
  for (const Case& c : cases) {
    Pond p;
    p.s.DrawdownCount = 2;
    p.s.Drawdown = {{1, 5, 30, 9, 10}, {29, 2, 31, 3, 10}};
    p.s.Year = c.Year, p.s.Month = c.Month, p.s.Day = c.Day;
    DaySettings(p.s);
    EXPECT_EQ(p.s.DrawdownOn, c.On) << c.Year << "-" << c.Month << "-" << c.Day;
  }
}

// Class i: deeper than i tenths of the crest. A depth at or above the crest
// counts in the top class; class 10 is the spillway's.
TEST(Budget, DepthClasses) {
  struct Case {
    double Depth;
    int32_t Class;
  } cases[] = {{0, -1}, {0.005, 0}, {1.2, 2}, {1.2001, 3}, {3.99, 9}, {4, 9}, {4.3, 9}, {44, 9}};
  for (const Case& c : cases) EXPECT_EQ(DepthClassOf(c.Depth, 4), c.Class) << c.Depth;
}

TEST(Budget, InundationIsMoreThanOneHundredthOfAFoot) {
  Pond p(0.01);
  p.s.PrintInundation = true;
  StartYearStatistics(p.s);
  p.Day();
  EXPECT_FALSE(UpdateStatistics(p.s));
  EXPECT_EQ(p.s.PeriodLength, 0);
  p.s.YearDays = 1, p.s.LastDayOfYear = 15, p.s.LastMonthOfYear = 6;
  EXPECT_FALSE(CloseYearPeriod(p.s));
}
