// Defaults of a new model, built-in soils, crop curve series and curve lookups.

#include <gtest/gtest.h>

#include "cropsim/CropSim.h"
#include "cropsim/Curves.h"

using namespace CropSimCurves;

// Checks the defaults of a new model, the built-in soil curves and the helpers that build and look
// up crop curves. The tests call the curve functions directly, with no input file, and each builds
// its own state or soil list. XYInterpolate is the lookup they have in common: one test checks its
// behaviour at the ends of the soil curves, and the wilting point test then uses it to turn a
// returned moisture back into a tension.
TEST(CropSimDefaults, NewObject) {
  CropSim model;
  const CropSimState& s = model.State();
  EXPECT_FALSE(model.CancelSimulation());
  EXPECT_EQ(s.IndexedSoilCount, 10);
  for (double runoff : s.ObservedRunoff) EXPECT_EQ(runoff, -999);
  EXPECT_DOUBLE_EQ(s.PETCoefficient[0], 0.55);
  EXPECT_DOUBLE_EQ(s.PETCoefficient[11], 0.53);
  EXPECT_EQ(s.PrintLevel, 1);
  EXPECT_TRUE(s.PrintDaily);
  EXPECT_TRUE(s.PrintGraph);
  EXPECT_DOUBLE_EQ(s.StressTable[1][0], 0.99);
  EXPECT_DOUBLE_EQ(s.StressTable[19][4], 0);
  EXPECT_DOUBLE_EQ(s.StressWaterAxis[19], 0.99);
  // Context is reached through the class, not through the object, so these two values are not part
  // of the model's state.
  EXPECT_EQ(CropSim::Context().DecimalPoint, ".");
  EXPECT_EQ(CropSim::Context().FileName, "CropSim");
}

TEST(CropSimSoils, BuiltInCurvesKeepTheirDefiningPointsAndDirection) {
  auto soils = BuiltInIndexedSoils();
  ASSERT_EQ(soils.size(), 10u);
  EXPECT_DOUBLE_EQ(soils[1].TensionMoisture[1], 0.0584);
  EXPECT_DOUBLE_EQ(soils[1].TensionValue[0], 15210);
  EXPECT_DOUBLE_EQ(soils[9].ConductivityValue[23], 0.05594);
  for (const auto& soil : soils) {
    ASSERT_EQ(soil.TensionCount, 24);
    for (int k = 1; k < 24; ++k) {
      // The comparisons allow equal neighbours, because a curve may have flat stretches.
      EXPECT_GE(soil.TensionMoisture[k], soil.TensionMoisture[k - 1]);
      EXPECT_LE(soil.TensionValue[k], soil.TensionValue[k - 1]);
      EXPECT_GE(soil.ConductivityMoisture[k], soil.ConductivityMoisture[k - 1]);
      EXPECT_GE(soil.ConductivityValue[k], soil.ConductivityValue[k - 1]);
    }
  }
  // Beyond the curve's ends: its end values.
  EXPECT_DOUBLE_EQ(XYInterpolate(0.5, soils[0].TensionMoisture, soils[0].TensionValue, 24), 2.142);
  EXPECT_DOUBLE_EQ(XYInterpolate(0.5, soils[0].ConductivityMoisture, soils[0].ConductivityValue, 24), 20.96);
  // A moisture of 0 lies below the first point, so the driest tension comes back.
  EXPECT_DOUBLE_EQ(XYInterpolate(0, soils[0].TensionMoisture, soils[0].TensionValue, 24), 15160);
}

TEST(CropSimSoils, IndexedSalineWiltingPoint) {
  auto soils = BuiltInIndexedSoils();
  EXPECT_NEAR(IndexedSalineWiltingPoint(0, 0.356, soils[0]), 0.0816622, 1e-7);
  double salty = IndexedSalineWiltingPoint(1, 0.356, soils[0]);
  EXPECT_NEAR(salty, 0.08167, 1e-4);
  // Putting the returned moisture back into the same curve must give a tension within 1 of 1500.
  double t = XYInterpolate(salty, soils[0].TensionMoisture, soils[0].TensionValue, 24);
  EXPECT_GT(t, 1499);
  EXPECT_LT(t, 1501);
  // The result exceeds the 0.356 passed in, so it is not capped at the second argument.
  EXPECT_DOUBLE_EQ(IndexedSalineWiltingPoint(117, 0.356, soils[0]), 1.0);
  // A curve that never reaches the wilting tension still ends.
  IndexedSoilProperties wet;
  // Tension falls from 100 to 10 here, so 1500 lies above the whole curve.
  wet.TensionCount = 2;
  wet.TensionMoisture = {0, 0.5};
  wet.TensionValue = {100, 10};
  EXPECT_LE(IndexedSalineWiltingPoint(1, 0.5, wet), 1.0);
}

TEST(CropSimCurves, DefaultSusceptibilityCurvesKeepTheirOrderAndLookup) {
  CropSimState s;
  DefaultCanopySus(s);
  DefaultGreennessSus(s);
  EXPECT_EQ(s.CanopySusceptibilityX, (std::vector<double>{0, 0.9, 0.5, 1.0}));
  EXPECT_EQ(s.GreennessSusceptibilityY, (std::vector<double>{-0.001, 0, 0.001, 0.001}));
  // The bisection runs on the table as it stands: below 0.9 the line from
  // (0, 1.1) to (0.9, 1.0), from 0.9 on the line from (0.5, 1.0) to (1.0, 0.5).
  EXPECT_NEAR(XYInterpolate(0.7, s.CanopySusceptibilityX, s.CanopySusceptibilityY, 4), 1.1 - 0.7 / 0.9 * 0.1, 1e-12);
  // On the line from (0.5, 1.0) to (1.0, 0.5): 1.0 - 0.45 = 0.55.
  EXPECT_NEAR(XYInterpolate(0.95, s.CanopySusceptibilityX, s.CanopySusceptibilityY, 4), 0.55, 1e-12);
  EXPECT_DOUBLE_EQ(XYInterpolate(-1, s.CanopySusceptibilityX, s.CanopySusceptibilityY, 4), 1.1);
  EXPECT_DOUBLE_EQ(XYInterpolate(2, s.CanopySusceptibilityX, s.CanopySusceptibilityY, 4), 0.5);
  // With a count of 0 the lookup gives 0, although the vectors hold points.
  EXPECT_DOUBLE_EQ(XYInterpolate(2, s.CanopySusceptibilityX, s.CanopySusceptibilityY, 0), 0);
}

// Days before the first point take its value and days after the last point take that one's.
// Between points the line is straight: day 100 between (50, 0.2) and (150, 0.7) gives 0.2 + 0.5 *
// 50 / 100 = 0.45. A point that does not move forward takes effect the day after the one before
// it.
TEST(CropSimCurves, FillDaily) {
  struct Case {
    const char* name;
    std::vector<DayValue> points;
    std::vector<std::pair<int, double>> expected;  // day, value
  } cases[] = {
      {"single first day", {{1, 0.3}}, {{1, 0.3}, {200, 0.3}, {366, 0.3}}},
      {"single later day", {{100, 0.5}}, {{1, 0.5}, {100, 0.5}, {366, 0.5}}},
      {"two points", {{50, 0.2}, {150, 0.7}}, {{1, 0.2}, {50, 0.2}, {100, 0.45}, {150, 0.7}, {366, 0.7}}},
      {"going back", {{100, 0.5}, {80, 0.9}}, {{100, 0.5}, {101, 0.9}, {366, 0.9}}},
      {"same day", {{100, 0.5}, {100, 0.9}}, {{100, 0.5}, {101, 0.9}}},
      {"last day", {{1, 0}, {366, 1}}, {{366, 1}}},
      {"beyond the year", {{1, 0}, {367, 1}}, {{366, 365.0 / 366}}},
      {"far beyond", {{1, 0}, {367, 1}, {400, 5}}, {{366, 365.0 / 366}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DailySeries daily{};
    // Prefilled with -1, a value no case expects, so a checked day that was never written fails.
    daily.fill(-1);
    FillDaily(daily, c.points);
    for (auto [day, value] : c.expected) EXPECT_NEAR(daily[day - 1], value, 1e-12) << "day " << day;
  }
}
