// The daily processes of the field model: single processes on small states,
// the faults mended, pathological soils, and multi-year runs that must conserve
// water, salt, tracer and nitrogen every day.

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>

#include "cropsim/CropSim.h"
#include "cropsim/tests/ProcessHarness.h"
#include "cropsim/tests/TestInput.h"

using namespace CropSimProcess;
using ProcessHarness::Model;

namespace {

const char* kPrintAll =
    "PRINT OPTIONS  Annual = 0  Monthly = 0  Daily = 0  Irrigation = 0  Graph = 0  Salinity = 1  "
    "Nitrogen = 1  Detailed = 0";
const char* kPrintNone =
    "PRINT OPTIONS  Annual = 0  Monthly = 0  Daily = 0  Irrigation = 0  Graph = 0  Salinity = 0  "
    "Nitrogen = 0  Detailed = 0";

// The header part of a process test: title, print options and the layers given.
std::string ProcessHeader(const std::string& print, const std::string& layers, const std::string& extra = "") {
  return "NOECHO\r\nTITLE\r\nProcess test\r\nfield\r\nJan 1, 2001\r\nDec 31, 2003\r\nDec 16, 2026 10:00\r\n"
         "1.0.0\r\n" + print + "\r\nLAYERS\r\n" + layers + "MONTHLY\r\n" +
         "0.05 0.08 0.12 0.18 0.22 0.26 0.28 0.25 0.18 0.12 0.07 0.05\r\n"
         "0.55 0.70 0.78 0.84 0.88 0.88 0.88 0.86 0.80 0.70 0.58 0.53\r\n" + extra;
}

// A loam profile over a sandy layer over clay, and the image layer.
const char* kLayers =
    "6 1.0 100 0.05\r\n"
    "0 2 40 20 2.5 0 1.4\r\n"
    "0 8 40 20 2.5 5 1.4\r\n"
    "0 16 85 5 1.0 0 1.55\r\n"
    "0 30 15 55 1.5 0 1.35\r\n"
    "0 48 30 30 1.0 10 1.45\r\n"
    "0 60 30 30 1.0 0 1.45\r\n";

std::string CropBlocks() {
  return "CANOPY\r\n4\r\n100 0\r\n150 0.5\r\n220 0.95\r\n280 0\r\n0\r\n"
         "GREENNESS\r\n4\r\n100 0\r\n150 1\r\n250 0.8\r\n280 0\r\n0\r\n"
         "ROOT DEPTHS\r\n3\r\n100 2\r\n200 40\r\n280 40\r\n"
         "YIELD SUSCEPTIBILITY\r\n2\r\n150 0.5\r\n250 1\r\n"
         "CHEMICAL UPTAKE\r\n3\r\n100 0\r\n200 0.8\r\n260 1\r\n"
         "SCS CN\r\n80 70\r\n";
}

// One full year with every chemistry and water process at work.
std::string RichYear(int year, ProcessHarness::Weather& w, int timing, double coldest, double storm) {
  std::string y = std::to_string(year);
  std::string irrigation =
      "IRRIGATION\r\nSprinkler " + std::to_string(timing) + " 1 1 5 " + y + " 30 9 " + y + " 5 12 40\r\n";
  if (timing == 9)
    irrigation += "5 1\r\n1 0.05\r\n";
  else
    irrigation += "1\r\n1 0.1\r\n";
  irrigation += "1\r\n1 0.8\r\n2\r\n1 5 1.5 10 5\r\n1 7 2.5 20 8\r\n";
  return "DATES\r\n" + y + " 1 1 31 12\r\n" + CropBlocks() + irrigation +
         "NUTRIENT\r\n0.8\r\n0.5\r\n60\r\n150\r\n3\r\n110 40 20 30 10\r\n110 99 99 99 99\r\n160 20 10 60 5\r\n"
         "WATER TABLE\r\n2 3.0 12 4\r\n3 1 20\r\n9 1 55\r\n"
         "FREEZE\r\n0 0.5 4.57 0.97\r\n" +
         ProcessHarness::YearWeather(year, w, coldest, storm) + "GO\r\n";
}

}  // namespace

// ---- Snow and frost --------------------------------------------------------

struct SnowFixture : ::testing::Test {
  Model m{ProcessHeader(kPrintNone, kLayers) + "DATES\r\n2001 1 1 31 12\r\nGO\r\n"};
  void Day(double highF, double lowF, double rain, double fiveDay) {
    m.s.DayNumber = 10;
    m.s.DailyMaximumTemperature[9] = highF;
    m.s.DailyMinimumTemperature[9] = lowF;
    m.s.DailyPrecipitation[9] = rain;
    m.s.SoilTemperature = fiveDay;
    SnowAndFrost(m.s);
  }
};

TEST_F(SnowFixture, SnowfallMeltAndFrostIndex) {
  // Cold day, cold week: the rain goes into the pack.
  Day(30, 20, 0.4, -3);
  EXPECT_NEAR(m.s.SnowWater, 0.4 * 2.54, 1e-12);
  EXPECT_EQ(m.s.DailyPrecipitation[9], 0);
  // Below the snow temperature but after a mild week: rain.
  m.s.SnowWater = 0;
  m.s.FrostIndex = 0;
  Day(30, 20, 0.4, 1);
  EXPECT_EQ(m.s.SnowWater, 0);
  EXPECT_DOUBLE_EQ(m.s.DailyPrecipitation[9], 0.4);
  // No snow, -5 deg C: the index rises by 5 after the decay.
  m.s.FrostIndex = 10;
  Day(23 + 9, 23 - 9 * 0 + 0, 0, 0);  // mean (32 + 23) / 2 = 27.5 F = -2.5 C
  EXPECT_NEAR(m.s.FrostIndex, 0.97 * 10 + 2.5, 1e-9);
  EXPECT_GT(m.s.FrostDepth, 0);
  EXPECT_EQ(m.s.Layers[0].FrostFactor, 0.1);
  // A thaw far below -40 is held at -40, and there is no frost depth.
  m.s.FrostIndex = -60;
  Day(60, 50, 0, 5);
  EXPECT_EQ(m.s.FrostIndex, -40);
  EXPECT_EQ(m.s.FrostDepth, 0);
}

TEST_F(SnowFixture, RainOnSnowAndWholePackMelt) {
  // 0.5 in of rain at 2 deg C mean on a 3 cm pack, a week above 0: all of the
  // degree-day melt (max 7 C, min -3 C above a 0.5 C base) plus the rain melt.
  m.s.SnowWater = 3;
  m.s.FrostIndex = 0;
  Day(44.6, 26.6, 0.5, 1);
  const double a = 5, tavg = 2, base = 0.5;
  const double h = std::acos((base - tavg) / a);
  const double dd = (std::sin(h) * a + (tavg - base) * h) / 3.14159265358979;
  const double melt = dd * 4.57 * 0.1 + 0.0126 * 0.5 * 2.54 * 2;
  EXPECT_NEAR(m.s.SnowWater, 3 - melt, 1e-9);
  EXPECT_NEAR(m.s.DailyPrecipitation[9], 0.5 + melt / 2.54, 1e-9);
  // A warm day melts the whole remaining pack.
  Day(80, 60, 0, 20);
  EXPECT_EQ(m.s.SnowWater, 0);
}

// ---- Runoff, evaporation and the stress table --------------------------------

TEST(Runoff, CurveNumberCases) {
  Model m(ProcessHeader(kPrintNone, kLayers) + "DATES\r\n2001 1 1 31 12\r\nSCS CN\r\n75 75\r\nGO\r\n");
  CropSimState& s = m.s;
  s.Layer2FCDepth = s.Layers[1].Moisture;  // neither dry nor wet
  EXPECT_NEAR(SCSRunoff(s, 2, 0), 0.381, 0.001);
  EXPECT_EQ(s.CurveNumber, 75);
  EXPECT_EQ(SCSRunoff(s, 0.2 * (1000 / 75.0 - 10), 0), 0);
  // Frost below layer 2: number 90 and no runoff (kept as the model does it).
  s.FrostDepth = s.Layers[1].Depth + 0.1;
  EXPECT_EQ(SCSRunoff(s, 3, 0), 0);
  EXPECT_EQ(s.CurveNumber, 90);
  s.FrostDepth = 0;
  s.CurveNumberFallow = s.CurveNumberCropped = 0;
  EXPECT_EQ(SCSRunoff(s, 3, 0), 0);
  // Dry soil lowers, wet soil raises the number.
  s.CurveNumberFallow = s.CurveNumberCropped = 75;
  s.Layer2FCDepth = s.Layers[1].Moisture * 2;
  SCSRunoff(s, 1, 0);
  EXPECT_NEAR(s.CurveNumber, 57.45, 0.01);
  s.Layer2FCDepth = s.Layers[1].Moisture * 0.9;
  SCSRunoff(s, 1, 0);
  EXPECT_NEAR(s.CurveNumber, 88.95, 0.01);
}

TEST(StressTable, TablePointsAndEdges) {
  CropSimState s;
  CropSimCurves::DefaultStressTable(s);
  struct Case {
    double x, y, expected;
  } cases[] = {{0.3, 0.25, 0.66}, {0.25, 0.2, 0.653333}, {0.2, 0.1, 0.88}, {0.5, 0.55, 0.36},
               {1.0, 0.02, 0.99}, {0.1, 0.8, 0},       {0, 0.1, 0},      {-0.2, 0.3, 0}};
  for (const Case& c : cases) EXPECT_NEAR(DINTRP(s, c.x, c.y), c.expected, 1e-6) << c.x << ", " << c.y;
  // Two equal points of the evaporation axis are reported, not divided by.
  s.StressEvaporationAxis = {0.05, 0.1, 0.25, 0.7, 0.7};
  EXPECT_THROW(DINTRP(s, 0.3, 0.8), NumberedError);
}

TEST(Evaporation, StagesAndLimits) {
  Model m(ProcessHeader(kPrintNone, kLayers) + "DATES\r\n2001 1 1 31 12\r\nGO\r\n");
  CropSimState& s = m.s;
  s.Layers[0].Moisture = s.EvaporationLimit1 + 0.01;
  double pet = 0.2;
  double e = EVAP(s, pet);
  EXPECT_NEAR(s.EvaporationStage1, 0.01, 1e-12);
  EXPECT_NEAR(e, s.EvaporationStage1 + s.EvaporationStage2, 1e-15);
  EXPECT_NEAR(pet, 0.2 - e, 1e-15);
  EXPECT_GE(s.Layers[1].Moisture, s.EvaporationLimit2);
  s.EvaporationConductivity = 0;
  pet = 0.2;
  s.Layers[0].Moisture = s.EvaporationLimit1;
  EXPECT_EQ(EVAP(s, pet), 0);
}

// ---- Roots and the saline wilting point -------------------------------------

TEST(Roots, TriangleAndRootTipAtTheFirstLayer) {
  Model m(ProcessHeader(kPrintNone, kLayers) + "DATES\r\n2001 1 1 31 12\r\nGO\r\n");
  CropSimState& s = m.s;
  s.DayNumber = 100;
  s.DailyRootDepth[99] = 30;  // the bottom of layer 4
  RootDistribution(s);
  double sum = 0;
  for (const SoilLayer& layer : s.Layers) sum += layer.RootFraction;
  EXPECT_NEAR(sum, 1, 1e-12);
  EXPECT_EQ(s.Layers[0].RootFraction, 0);
  EXPECT_EQ(s.Layers[4].RootFraction, 0);
  // A tip exactly at the bottom of layer 1 (0 / 0 as written) gives no roots.
  for (double tip : {2.0, 1.0}) {
    s.DailyRootDepth[99] = tip;
    RootDistribution(s);
    for (const SoilLayer& layer : s.Layers) EXPECT_EQ(layer.RootFraction, 0) << tip;
  }
}

TEST(Roots, IndexedSalineWiltingPointSolvesMatricPlusOsmoticTension) {
  const std::vector<IndexedSoilProperties> soils = CropSimCurves::BuiltInIndexedSoils();
  const IndexedSoilProperties& soil = soils[0];
  const double plain = IndexedSalineWiltingPointAt(0, soil.Saturation, soil);
  // Salt-free: where the curve reaches 1500 kPa, that is 15000 mbar.
  const int32_t n = soil.TensionCount;
  EXPECT_NEAR(CropSimCurves::XYInterpolate(plain, soil.TensionMoisture, soil.TensionValue, n), 15000, 1.5);
  for (double ec : {1.0, 4.0, 10.0}) {
    const double theta = IndexedSalineWiltingPointAt(ec, soil.Saturation, soil);
    EXPECT_GT(theta, plain);
    const double total = CropSimCurves::XYInterpolate(theta, soil.TensionMoisture, soil.TensionValue, n) / 10 +
                         soil.Saturation / theta * 36 * ec;
    EXPECT_NEAR(total, 1500, 0.15) << ec;
  }
  // So salty that even saturation is too dry: saturation.
  EXPECT_EQ(IndexedSalineWiltingPointAt(50, soil.Saturation, soil), soil.Saturation);
}

// ---- Irrigation ---------------------------------------------------------------

TEST(Irrigation, YearTotalGrowsWithEveryOutputOffAndTheMaximumActs) {
  // Fixed depth of 1 in every 10 days from Jan 1, at most 2.5 in a year, all output off.
  Model m(ProcessHeader(kPrintNone, kLayers) + "DATES\r\n2001 1 1 31 3\r\n"
          "IRRIGATION\r\nFlood 1 1 1 1 2001 31 12 2001 1 2.5 0\r\n1\r\n365 10\r\n1\r\n1 1\r\n0\r\nGO\r\n");
  double total = 0;
  m.afterDay = [&](CropSimState& s) { total += s.IrrigationDepth; };
  m.Run();
  EXPECT_NEAR(m.s.YearIrrigation, 2.5, 1e-12);
  EXPECT_NEAR(total, 2.5, 1e-12);
  EXPECT_LT(m.worstWater, 1e-9);
}

TEST(Irrigation, StressAverageOfARunStartingInsideItsWindow) {
  // Timing 9 with a 5-day window before day 120; the run starts on day 118.
  Model m(ProcessHeader(kPrintNone, kLayers) + "DATES\r\n2001 28 4 30 5\r\n"
          "IRRIGATION\r\nFlood 9 1 30 4 2001 30 5 2001 1 0 0\r\n5 1\r\n1 0.5\r\n1\r\n1 1\r\n0\r\nGO\r\n");
  std::vector<int32_t> counts;
  std::vector<double> averages;
  m.afterDay = [&](CropSimState& s) {
    counts.push_back(s.StressCount);
    averages.push_back(s.StressAverage);
  };
  m.s.VegetativeStress = 0.8;
  ASSERT_NO_FATAL_FAILURE(m.Run());
  ASSERT_GE(counts.size(), 8u);
  // Day 118 starts the window, 119 and 120 grow it, and from day 121 it slides
  // once it holds five values.
  EXPECT_EQ(counts[0], 1);
  EXPECT_EQ(counts[1], 2);
  EXPECT_EQ(counts[4], 5);
  EXPECT_EQ(counts[7], 5);
  for (double a : averages) EXPECT_TRUE(std::isfinite(a));
}

TEST(Irrigation, WindowOverTheYearEndAndTheDepletionLimit) {
  Model m(ProcessHeader(kPrintNone, kLayers) + "DATES\r\n2001 1 1 31 12\r\n"
          "IRRIGATION\r\nFlood 4 4 27 10 2001 1 3 2001 0 0 0\r\n1\r\n1 0.5\r\n1\r\n1 1\r\n0\r\nGO\r\n");
  CropSimState& s = m.s;
  for (SoilLayer& layer : s.Layers) {
    layer.SalineWiltingPoint = layer.WiltingPoint;
    layer.Moisture = layer.WiltingPoint * layer.EffectiveThickness;  // depletion 1
  }
  for (int32_t day : {300, 366, 1, 60, 61, 299}) {
    s.DayNumber = day;
    s.IrrigationDepth = 0;
    s.LastIrrigationDay = 0;
    Irrigation(s, 0.2);
    const bool inside = day >= 300 || day <= 60;
    EXPECT_EQ(s.IrrigationDepth > 0, inside) << day;
    if (inside) {
      double deficit = 0;
      for (int32_t l = 1; l <= s.LastConductingLayer; ++l)
        deficit += (s.Layers[l - 1].FieldCapacity - s.Layers[l - 1].WiltingPoint) * s.Layers[l - 1].EffectiveThickness;
      EXPECT_NEAR(s.IrrigationDepth, deficit, 1e-12);
    }
  }
}

// ---- Crop response, water table, observed values, day totals ------------------

TEST(CropResponse, CanopyRecoversPartOfItsLag) {
  CropSimState s;
  s.DayNumber = 200;
  s.DailyCanopy[199] = 0.52;
  s.DailyGreenness[199] = 1;
  s.LastDailyCanopy = 0.5;
  s.Canopy = 0.3;
  s.CanopySusceptibilityCount = 2;
  s.CanopySusceptibilityX = {0, 1};
  s.CanopySusceptibilityY = {1.5, 1.5};
  s.GreennessSusceptibilityCount = 2;
  s.GreennessSusceptibilityX = {0, 1};
  s.GreennessSusceptibilityY = {0, 0};
  s.PotentialTran = 0;
  CropResponse(s);
  EXPECT_NEAR(s.Canopy, 0.42, 1e-12);
  EXPECT_EQ(s.TranspirationRatio, 0);
  EXPECT_EQ(s.LastDailyCanopy, 0.52);
}

TEST(WaterTable, DepthBetweenDatesAndOverTheYearEnd) {
  Model m(ProcessHeader(kPrintNone, kLayers) + "DATES\r\n2001 1 1 31 12\r\nWATER TABLE\r\n2 0 0 0\r\n3 1 40\r\n9 1 80\r\nGO\r\n");
  CropSimState& s = m.s;
  s.Year = 2001;
  auto at = [&](int32_t day, int32_t month) {
    s.Day = day;
    s.Month = month;
    s.DayNumber = DateTime::DayOfYear(day, month, 2001);
    WaterTable(s);
    return s.WaterTableDepth;
  };
  EXPECT_NEAR(at(1, 6), 40 + 40 * (152.0 - 60) / (244 - 60), 1e-9);
  EXPECT_NEAR(at(1, 3), 40, 1e-12);
  EXPECT_NEAR(at(1, 9), 80, 1e-12);
  EXPECT_NEAR(at(1, 12), 80 - 40 * (335.0 - 244) / (60 + 365 - 244), 1e-9);
  EXPECT_NEAR(at(1, 2), 40 + 40 * (60.0 - 32) / (60 + 365 - 244), 1e-9);
  // 40 in: the first layer whose middle lies at or below it is layer 6 (54 in),
  // not layer 5 whose middle (39 in) lies above it though its bottom reaches 48 in.
  at(1, 3);
  EXPECT_EQ(s.WaterTableLayer, 6);
}

TEST(Observed, MoistureAndSalinityReplaceTheState) {
  Model m(ProcessHeader(kPrintNone, kLayers) + "DATES\r\n2001 1 1 31 12\r\n"
          "MOISTURE\r\n2\r\n5 1 2001 1 25 0 0 0 60 0\r\n6 1 2001 0 10 10 10 10 10 10\r\n"
          "SALINITY\r\n1\r\n5 1 2001 1 0 2 0 0 0 0\r\nGO\r\n");
  CropSimState& s = m.s;
  const double before = s.Layers[1].Moisture;
  s.DayNumber = 5;
  ObservedReplacement(s);
  EXPECT_NEAR(s.Layers[0].Moisture, 0.25 * s.Layers[0].EffectiveThickness, 1e-12);
  EXPECT_EQ(s.Layers[1].Moisture, before);
  EXPECT_EQ(s.Layers[4].Moisture, s.Layers[4].SaturationLimit);
  EXPECT_EQ(s.Layers[5].Moisture, s.Layers[5].SaturationLimit);  // the image layer follows layer 5
  EXPECT_NEAR(s.Layers[1].Salt, 2 * 640 * 0.22661349689140498 * s.Layers[1].SaturationLimit, 1e-9);
  // The second set's switch is off.
  const double day6 = s.Layers[0].Moisture;
  s.DayNumber = 6;
  ObservedReplacement(s);
  EXPECT_EQ(s.Layers[0].Moisture, day6);
}

TEST(DayTotals, CalendarDaysCountedOverTwoYears) {
  ProcessHarness::Weather w;
  Model m(ProcessHeader(kPrintNone, kLayers) + "DATES\r\n2003 1 1 31 12\r\n" + ProcessHarness::YearWeather(2003, w, 20, 2) +
          "GO\r\nDATES\r\n2004 1 1 31 12\r\n" + ProcessHarness::YearWeather(2004, w, 20, 2) + "GO\r\nSTOP\r\n");
  m.Run();
  EXPECT_EQ(m.days, 365 + 366);
  EXPECT_EQ(m.s.DailyAverages[0][0].DayCount, 2);
  EXPECT_EQ(m.s.DailyAverages[1][28].DayCount, 1);
  EXPECT_EQ(m.s.DailyAverages[1][29].DayCount, 0);
  EXPECT_EQ(m.s.DailyAverages[3][30].DayCount, 0);
  EXPECT_EQ(m.s.DailyAverages[11][30].DayCount, 2);
  EXPECT_LT(m.worstWater, 1e-9);
}

// ---- The sub-daily step and pathological soils --------------------------------

TEST(Redistribution, StepLengthFollowsWaterAndSpread) {
  Model m(ProcessHeader(kPrintNone, "3 1.0 100 0.05\r\n0 2 40 20 2.5 0 1.4\r\n0 20 40 20 2.5 0 1.4\r\n0 40 40 20 2.5 0 1.4\r\n") +
          "DATES\r\n2001 1 1 31 12\r\nGO\r\n");
  CropSimState& s = m.s;
  s.DayNumber = 100;
  s.Month = 4;
  s.Day = 10;
  s.WaterTableLayer = s.LayerCount + 1;
  for (SoilLayer& layer : s.Layers) layer.Moisture = 0.3 * layer.EffectiveThickness;
  s.Infiltration = 0;
  Redistribution(s);
  EXPECT_EQ(s.SubSteps, 3);
  EXPECT_EQ(s.DarcyInterval, 8);
  s.Infiltration = 3;  // e = 18 and more: the shortest step
  Redistribution(s);
  EXPECT_EQ(s.DarcyInterval, s.MinimumInterval);
  EXPECT_EQ(s.SubSteps, 1536);
  // A longest step of 5 hours gives 5 steps (4.8 rounded), of 7 hours 3 steps.
  s.Infiltration = 0;
  for (SoilLayer& layer : s.Layers) layer.Moisture = 0.3 * layer.EffectiveThickness;
  s.MaximumInterval = 5;
  Redistribution(s);
  EXPECT_EQ(s.SubSteps, 5);
  for (SoilLayer& layer : s.Layers) layer.Moisture = 0.3 * layer.EffectiveThickness;
  s.MaximumInterval = 7;
  Redistribution(s);
  EXPECT_EQ(s.SubSteps, 3);
  // Steps too short or too long for the model to finish its days are refused.
  s.MaximumInterval = 30;
  EXPECT_THROW(Redistribution(s), NumberedError);
  s.MaximumInterval = 8;
  s.MinimumInterval = 0;
  EXPECT_THROW(Redistribution(s), NumberedError);
}

struct PathologicalCase {
  const char* name;
  const char* layers;
  const char* waterTable;
  double storm;
};

class Pathological : public ::testing::TestWithParam<PathologicalCase> {};

TEST_P(Pathological, EndsWithFiniteStateAndConservesWater) {
  const PathologicalCase& c = GetParam();
  ProcessHarness::Weather w;
  std::string year = "DATES\r\n2001 1 1 31 12\r\n" + CropBlocks() + c.waterTable +
                     ProcessHarness::YearWeather(2001, w, 10, c.storm) + "GO\r\n";
  Model m(ProcessHeader(kPrintAll, c.layers) + year + "STOP\r\n");
  // A call restarts at most until its iteration reaches the shortest step.
  m.afterDay = [](CropSimState& s) { ASSERT_LE(s.DarcyRestarts, s.SubSteps * 10) << s.DateText; };
  ASSERT_NO_FATAL_FAILURE(m.Run());
  EXPECT_EQ(m.days, 365);
  EXPECT_LT(m.worstWater, 1e-8) << c.name;
  EXPECT_LT(m.worstSalt, 1e-7) << c.name;
  EXPECT_LT(m.worstTracer, 1e-8) << c.name;
  EXPECT_LT(m.worstNitrogen, 1e-8) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Soils, Pathological,
    ::testing::Values(
        PathologicalCase{"CoarseOverFine",
                         "4 1.0 100 0.05\r\n0 2 95 2 0.5 0 1.6\r\n0 20 95 2 0.5 0 1.6\r\n0 24 5 60 2 0 1.2\r\n"
                         "0 48 5 60 2 0 1.2\r\n",
                         "", 6},
        PathologicalCase{"FineOverCoarse",
                         "4 1.0 100 0.05\r\n0 2 5 60 2 0 1.2\r\n0 20 5 60 2 0 1.2\r\n0 24 95 2 0.5 0 1.6\r\n"
                         "0 48 95 2 0.5 0 1.6\r\n",
                         "", 6},
        PathologicalCase{"WaterTableAtTheSurface",
                         "4 3.0 100 0.05\r\n0 2 40 20 2.5 0 1.4\r\n0 20 40 20 2.5 0 1.4\r\n0 40 20 40 2 0 1.3\r\n"
                         "0 60 20 40 2 0 1.3\r\n",
                         "WATER TABLE\r\n1 2 10 5\r\n6 1 0.5\r\n", 8},
        PathologicalCase{"SaturatedGravelly",
                         "3 3.0 0.01 1\r\n0 1 10 50 4 40 1.3\r\n0 6 10 50 4 40 1.3\r\n0 12 10 50 4 40 1.3\r\n",
                         "WATER TABLE\r\n1 0 0 0\r\n1 1 1\r\n", 12}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Multi-year conservation -----------------------------------------------------

TEST(Conservation, ThreeYearsWithSnowFrostWaterTableIrrigationAndChemistry) {
  ProcessHarness::Weather w;
  Model m(ProcessHeader(kPrintAll, kLayers) + RichYear(2001, w, 3, -10, 4) + RichYear(2002, w, 9, 0, 6) +
          RichYear(2003, w, 3, -25, 3) + "STOP\r\n");
  double snow = 0, frost = 0, irrigated = 0, rise = 0, drained = 0;
  m.afterDay = [&](CropSimState& s) {
    snow = std::max(snow, s.SnowDepth);
    frost = std::max(frost, s.FrostDepth);
    irrigated += s.IrrigationDepth;
    rise = std::min(rise, s.Layers.back().Outflow);
    drained += s.DrainSalt;
  };
  ASSERT_NO_FATAL_FAILURE(m.Run());
  EXPECT_EQ(m.days, 365 * 3);
  // Every process took part.
  EXPECT_GT(snow, 0);
  EXPECT_GT(frost, 0);
  EXPECT_GT(irrigated, 0);
  EXPECT_LT(rise, 0);  // the water table fed the profile from below
  EXPECT_NE(drained, 0);
  EXPECT_GT(m.s.Layers[1].NO3 + m.s.Layers[2].NO3, 0);
  // Balances close to far below print precision (0.001 in, 0.01 lb/acre) every day.
  EXPECT_LT(m.worstWater, 1e-9);
  EXPECT_LT(m.worstSalt, 1e-7);  // of salt masses of thousands of lb/acre
  EXPECT_LT(m.worstTracer, 1e-9);
  EXPECT_LT(m.worstNitrogen, 1e-9);
}

// ---- Nitrogen ----------------------------------------------------------------------

struct NitrogenFixture : ::testing::Test {
  Model m{ProcessHeader(kPrintAll, kLayers) + "DATES\r\n2001 1 1 31 12\r\n"
          "NUTRIENT\r\n0.8\r\n0.5\r\n60\r\n100\r\n3\r\n100 40 20 30 10\r\n100 99 99 99 99\r\n50 5 5 5 5\r\nGO\r\n"};
  CropSimState& s = m.s;
  void SetUp() override {
    s.Month = 4;
    s.DayNumber = 100;
    MonthlyReleaseWeights(s);
  }
};

TEST_F(NitrogenFixture, OnlyTheFirstApplicationOfTheDayAndNoneBeforeTheStart) {
  s.SoilTemperature = 0;  // no hydrolysis, no nitrification
  const double no3 = s.Layers[1].NO3;
  NitrogenTransformations(s);
  EXPECT_EQ(s.NO3Added, 40);
  EXPECT_EQ(s.UreaPool, 30);
  EXPECT_NEAR(s.Layers[1].NO3, no3 + 40 + 0.6 * s.Mineralized, 1e-12);
  EXPECT_EQ(s.Layers[1].Tracer, 10);
  EXPECT_EQ(s.Hydrolysed, 0);
  for (const SoilLayer& layer : s.Layers) EXPECT_EQ(layer.Nitrified, 0);
}

TEST_F(NitrogenFixture, HydrolysisAndNitrificationByTemperature) {
  s.UreaPool = 30;
  s.DayNumber = 101;
  s.SoilTemperature = 5;  // log10(5) ppm; nothing nitrifies at 5 deg C
  NitrogenTransformations(s);
  EXPECT_NEAR(s.Hydrolysed, std::log10(5.0) * 0.22661349689140498 * s.Layers[1].Moisture, 1e-12);
  EXPECT_EQ(s.NitrifiedDay, 0);
  // Warm: the formula gives 5 ppm or less, so the whole pool goes.
  s.UreaPool = 0.001;
  s.SoilTemperature = 12;
  for (SoilLayer& layer : s.Layers) layer.NH4 = 10;
  NitrogenTransformations(s);
  EXPECT_EQ(s.UreaPool, 0);
  EXPECT_NEAR(s.Hydrolysed, 0.001, 1e-15);
  const double k = (0.032 * 12 - 0.12) * 0.8;
  const SoilLayer& layer = s.Layers[2];
  const double sat = layer.Moisture / layer.EffectiveThickness / layer.Saturation;
  EXPECT_NEAR(layer.Nitrified, 1.111 * sat * 10 * (1 - std::exp(-k)), 1e-12);
}

TEST_F(NitrogenFixture, UptakeWaitsForSupplyAndScalesDownToDemand) {
  s.LastUptakeFraction = 0.2;
  s.DailyUptake[99] = 0.3;  // 10 lb/acre of demand today
  s.UptakeCount = 3;
  for (SoilLayer& layer : s.Layers) {
    layer.NO3 = 50;
    layer.Transpiration = 0;
  }
  s.Layers[2].Transpiration = 0.1;
  s.Layers[3].Transpiration = 0.1;
  s.NO3UptakeDay = 0;
  NitrateUptake(s);
  EXPECT_NEAR(s.NO3UptakeDay, 10, 1e-12);
  EXPECT_EQ(s.UptakeDemand, 0);
  EXPECT_EQ(s.Layers[1].NO3Uptake, 0);
  const double ratio = s.Layers[2].NO3Uptake / s.Layers[3].NO3Uptake;
  const SoilLayer& a = s.Layers[2];
  const SoilLayer& b = s.Layers[3];
  auto mobile = [](const SoilLayer& l) {
    return l.Moisture / l.EffectiveThickness - l.WiltingPoint > 0.03 ? l.Moisture - l.WiltingPoint * l.EffectiveThickness
                                                                      : std::min(l.Moisture, 0.03 * l.EffectiveThickness);
  };
  EXPECT_NEAR(ratio, (0.1 / (mobile(a) + 0.1)) / (0.1 / (mobile(b) + 0.1)), 1e-12);
  // A dry day: the new demand waits.
  s.DayNumber = 101;
  s.DailyUptake[100] = 0.4;
  for (SoilLayer& layer : s.Layers) layer.Transpiration = 0;
  s.NO3UptakeDay = 0;
  NitrateUptake(s);
  EXPECT_NEAR(s.UptakeDemand, 10, 1e-12);
}

// ---- Solutes ---------------------------------------------------------------------

TEST(Solutes, LoadsOfRainAndIrrigationAndTheNitrateLimit) {
  Model m(ProcessHeader(kPrintAll, kLayers) + "DATES\r\n2001 1 1 31 12\r\n"
          "IRRIGATION\r\nFlood 1 1 1 1 2001 31 12 2001 1 0 0\r\n1\r\n365 10\r\n1\r\n1 1\r\n1\r\n1 5 2 10 5\r\nGO\r\n");
  CropSimState& s = m.s;
  s.DayNumber = 100;
  // Rain only: 0.75 ppm of nitrate.
  s.Infiltration = 1;
  s.IrrigationDepth = 0;
  SoluteLoads(s);
  EXPECT_NEAR(s.PrecipNO3Load, 0.75 * 0.22661349689140498, 1e-15);
  EXPECT_EQ(s.SaltLoad, 0);
  // Irrigation equal to the infiltration: the full water, no rain nitrate.
  s.IrrigationDepth = 1;
  SoluteLoads(s);
  EXPECT_NEAR(s.SaltLoad, 2 * 640 * 0.22661349689140498, 1e-12);
  EXPECT_NEAR(s.NO3Load, 10 * 0.22661349689140498, 1e-12);
  EXPECT_EQ(s.PrecipNO3Load, 0);
  // Runoff took part of the irrigation: the water entering is irrigation water,
  // and brings no more than its own content.
  s.IrrigationDepth = 2;
  s.Infiltration = 0.5;
  s.Intercepted = 0.1;
  SoluteLoads(s);
  EXPECT_NEAR(s.SaltLoad, 2 * 640 * 0.22661349689140498, 1e-12);
  // A yearly limit of 0 lets no irrigation nitrate in; salt still enters.
  s.IrrigationDepth = 1;
  s.Infiltration = 1;
  SoluteLoads(s);
  s.SubSteps = 1;
  s.LastWetLayer = 1;
  s.Layers[0].InflowBefore = 0;
  s.Layers[0].Inflow = 1;
  s.IrrNO3 = s.IrrSalt = 0;
  SoluteEntry(s);
  EXPECT_EQ(s.IrrNO3, 0);
  EXPECT_GT(s.IrrSalt, 0);
}

TEST(Solutes, BypassFactorAndMobileWater) {
  CropSimState s;
  s.BypassFieldCapacity = 0.5;
  SoilLayer layer;
  layer.EffectiveThickness = 10;
  layer.FieldCapacity = 0.3;
  layer.Saturation = 0.45;
  layer.WiltingPoint = 0.1;
  layer.Moisture = 1.5;  // at the threshold
  EXPECT_EQ(BypassFactor(s, layer), 1);
  layer.Moisture = 4.5;  // saturated
  EXPECT_NEAR(BypassFactor(s, layer), 0.40, 0.01);
  layer.Saturation = 0.15;  // saturation at the threshold: the saturated limit, no division
  layer.Moisture = 2;
  EXPECT_NEAR(BypassFactor(s, layer), 0.40, 1e-12);
  layer.StartMoisture = 2;
  EXPECT_NEAR(MobileWater(layer), 1, 1e-12);
  layer.StartMoisture = 1.2;
  EXPECT_NEAR(MobileWater(layer), 0.3, 1e-12);
  layer.StartMoisture = 0.2;
  EXPECT_NEAR(MobileWater(layer), 0.2, 1e-12);
}

// ---- The flow routine --------------------------------------------------------------

TEST(Darcy, OverdrawnLayerRestartsWithHalfSteps) {
  Model m(ProcessHeader(kPrintNone, kLayers) + "DATES\r\n2001 1 1 31 12\r\nGO\r\n");
  CropSimState& s = m.s;
  const auto folder = CropSimTestInput::ScratchFolder("DarcyRestart");
  s.DetailFile.Create((folder / "field.bdg").string());
  s.PrintLevel = 2;
  s.DateText = "Apr 10, 2001";
  s.DayNumber = 100;
  s.WaterTableLayer = s.LayerCount + 1;
  // A wet layer 2 above a dry sand layer 3 drains far more than it holds in 2 hours.
  s.Layers[1].Moisture = s.Layers[1].SaturationLimit;
  s.Layers[2].Moisture = s.Layers[2].LowerLimit * 1.01;
  s.DarcyInterval = 2;
  double before = 0;
  for (const SoilLayer& layer : s.Layers) before += layer.Moisture;
  DARCY(s);
  double after = 0;
  for (const SoilLayer& layer : s.Layers) after += layer.Moisture;
  EXPECT_GT(s.DarcyRestarts, 0);
  EXPECT_NEAR(after, before - s.Layers.back().ConductionTotal, 1e-12);
  for (const SoilLayer& layer : s.Layers) EXPECT_GE(layer.Moisture, layer.LowerLimit - 1e-12);
  s.DetailFile.Close();
  const std::string text = CropSimTestInput::ReadFile(folder / "field.bdg");
  EXPECT_NE(text.find("*** Apr 10, 2001 (100) DARCY RESTARTED AFTER 1 ITERATIONS"), std::string::npos) << text;
  EXPECT_EQ(text.find("ITERATION = "), std::string::npos);
}

TEST(Darcy, IterationRowsAtPrintLevelThree) {
  Model m(ProcessHeader(kPrintNone, kLayers) + "DATES\r\n2001 1 1 31 12\r\nGO\r\n");
  CropSimState& s = m.s;
  const auto folder = CropSimTestInput::ScratchFolder("DarcyRows");
  s.DetailFile.Create((folder / "field.bdg").string());
  s.PrintLevel = 3;
  s.DateText = "Apr 10, 2001";
  s.DayNumber = 100;
  s.WaterTableLayer = s.LayerCount + 1;
  s.DarcyInterval = 0.125;
  s.MinimumInterval = 0.125;  // no restart at the shortest step
  DARCY(s);
  s.DetailFile.Close();
  const std::string text = CropSimTestInput::ReadFile(folder / "field.bdg");
  EXPECT_NE(text.find("ITERATION = 1 DELTA TIME = 0.125"), std::string::npos) << text;
  EXPECT_NE(text.find("Soil Moisture   in \t"), std::string::npos);
  EXPECT_EQ(text.find("RESTARTED"), std::string::npos);
}

TEST(Conservation, OlderTextureEquationsAndAnIndexedSoil) {
  ProcessHarness::Weather w;
  std::string header = ProcessHeader(kPrintAll,
                              "5 1.0 100 0.05\r\n0 2 40 20 2.5 0 1.4\r\n0 10 40 20 2.5 15 1.4\r\n"
                              "3 24 0 0 0 0 1.5\r\n0 40 20 40 1 0 1.35\r\n0 52 20 40 1 0 1.35\r\n");
  header.replace(header.find("LAYERS"), 0, "SOIL EQUATIONS = 2\r\n");
  Model m(header + RichYear(2001, w, 3, -15, 5) + RichYear(2002, w, 3, 5, 8) + "STOP\r\n");
  ASSERT_EQ(m.s.SoilEquation, 2);
  ASSERT_EQ(m.s.Layers[2].SoilIndex, 3);
  ASSERT_NO_FATAL_FAILURE(m.Run());
  EXPECT_EQ(m.days, 365 * 2);
  EXPECT_LT(m.worstWater, 1e-9);
  EXPECT_LT(m.worstSalt, 1e-7);
  EXPECT_LT(m.worstTracer, 1e-9);
  EXPECT_LT(m.worstNitrogen, 1e-9);
}

TEST(Darcy, SurfaceLayerGainsNothingByUpwardFlow) {
  Model m(ProcessHeader(kPrintNone, kLayers) + "DATES\r\n2001 1 1 31 12\r\nGO\r\n");
  CropSimState& s = m.s;
  s.PrintLevel = 0;
  s.WaterTableLayer = s.LayerCount + 1;
  s.Layers[0].Moisture = s.Layers[0].LowerLimit * 1.5;
  s.Layers[1].Moisture = s.Layers[1].SaturationLimit * 0.95;
  const double top = s.Layers[0].Moisture;
  s.DarcyInterval = 8;
  DARCY(s);
  EXPECT_EQ(s.Layers[0].Moisture, top);
  EXPECT_EQ(s.Layers[0].ConductionTotal, 0);
}

// ---- Through the model's own run ------------------------------------------------

TEST(Run, DetailedNoticesOfIrrigationAndTheFlowRoutine) {
  ProcessHarness::Weather w;
  std::string print = kPrintAll;
  print.replace(print.find("Detailed = 0"), 12, "Detailed = 3");
  print.replace(print.find("Irrigation = 0"), 14, "Irrigation = 1");
  std::string year = RichYear(2001, w, 3, 0, 3);
  year.replace(year.find("2001 1 1 31 12"), 14, "2001 1 5 3 5");  // May 1 to 3
  const auto folder = CropSimTestInput::ScratchFolder("ProcessRun");
  CropSimTestInput::WriteFile(folder / "field.kvf", ProcessHeader(print, kLayers) + year + "STOP\r\n");
  CropSim model;
  EXPECT_EQ(model.Simulate((folder / "field.kvf").string()), SimulationResult::Completed);
  const std::string bdg = CropSimTestInput::ReadFile(folder / "field.bdg");
  EXPECT_NE(bdg.find("IRRIGATION OCCURRED ON May 01, 2001 BASED ON TIME OF IRRIGATION OPTION NUMBER 3"),
            std::string::npos);
  EXPECT_NE(bdg.find("DEPTH OF IRRIGATION OF 0.80 INCHES WAS PRE-DETERMINED"), std::string::npos);
  EXPECT_NE(bdg.find("ITERATION = 1 DELTA TIME = "), std::string::npos);
  const std::string irr = CropSimTestInput::ReadFile(folder / "field.irr");
  EXPECT_NE(irr.find("May 01, 2001\t  0.80"), std::string::npos) << irr;
  EXPECT_NEAR(model.State().YearIrrigation, 0.8, 1e-12);
}

TEST(Solutes, YearlyIrrigationNitrateLimitActsWithEveryOutputOff) {
  // 1 in every 5 days at 20 ppm (4.5 lb/acre each time), at most 10 lb/acre a year.
  Model m(ProcessHeader(kPrintAll, kLayers) + "DATES\r\n2001 1 4 30 6\r\n"
          "IRRIGATION\r\nFlood 1 1 1 4 2001 30 6 2001 1 0 10\r\n1\r\n181 5\r\n1\r\n1 1\r\n1\r\n1 1 1 20 0\r\nGO\r\n");
  ASSERT_FALSE(m.s.PrintAnnual || m.s.PrintGraph || m.s.PrintLevel > 0);
  double brought = 0;
  m.afterDay = [&](CropSimState& s) { brought += s.IrrNO3; };
  m.Run();
  EXPECT_NEAR(brought, 10, 1e-9);
  EXPECT_NEAR(m.s.YearIrrNO3, 10, 1e-9);
  EXPECT_LT(m.worstNitrogen, 1e-9);
}

// The older texture equations give conductivity in mm/hr; the flow works in
// cm/hr like the saturated conductivity the reader stores, so a saturated layer
// without gravel conducts exactly its saturated conductivity.
TEST(Darcy, OlderTextureConductivityInTheFlowsUnits) {
  std::string header = ProcessHeader(kPrintNone, kLayers);
  header.replace(header.find("LAYERS"), 0, "SOIL EQUATIONS = 2\r\n");
  Model m(header + "DATES\r\n2001 1 1 31 12\r\nGO\r\n");
  ASSERT_EQ(m.s.SoilEquation, 2);
  SoilLayer& layer = m.s.Layers[2];
  ASSERT_EQ(layer.Thickness, layer.EffectiveThickness) << "the fixture's layer has no gravel";
  layer.Moisture = layer.Saturation * layer.EffectiveThickness;
  layer.FrostFactor = 1;
  LayerProperties(m.s, layer);
  EXPECT_NEAR(layer.Conductivity, layer.SaturatedConductivity, 1e-12 * layer.SaturatedConductivity);
}
