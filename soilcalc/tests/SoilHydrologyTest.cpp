/*
 * Checks the soil texture equations against worked figures, their own inverses and the errors they
 * must raise. Soil inputs travel in a Properties set through Compute or ComputeRaising to one of
 * the two property routines, and the resulting curve values feed the tension, conductivity and
 * wilting point checks. Functions called directly in the namespace report an error through the
 * shared program context and return, while those in Raising throw it. Tests that provoke reported
 * errors therefore use a fixture that swaps that context for a recording one and restores it
 * afterwards.
 */
#include "soilcalc/SoilHydrologyCalculations.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "common/ErrorNumber.h"
#include "common/Errors.h"
#include "common/LibraryContext.h"

namespace shc = SoilHydrologyCalculations;

namespace {

// The by-reference set of the two property routines.
struct Properties {
  // These four go in as well as out: a test sets gravel, factor or density before the call and
  // reads the settled values after it. The fields below are results, which some tests preset to 7
  // to see whether a failing call wrote them.
  double GravelVolume = 0, GravelWeight = 0, DensityFactor = 0, Density = 0;
  double WiltingPoint = 0, FieldCapacity = 0, Saturation = 0, AirEntry = 0, A = 0, B = 0, Ks = 0;
};

enum class Equations { Y2004, Y1986 };

using PropertiesRoutine = void (*)(double, double, double, double&, double&, double&, double&,
                                   double&, double&, double&, double&, double&, double&, double&);

// Works on its own copy of the set, so the caller's inputs stay as they were. When the routine
// throws, the copy is lost with whatever was written to it; a test that needs partial outputs
// after a throw must pass its own variables to the routine.
Properties Apply(PropertiesRoutine routine, double sand, double clay, double organicMatter,
                 Properties p) {
  routine(sand, clay, organicMatter, p.GravelVolume, p.GravelWeight, p.DensityFactor, p.Density,
          p.WiltingPoint, p.FieldCapacity, p.Saturation, p.AirEntry, p.A, p.B, p.Ks);
  return p;
}

// The trapped routines.
Properties Compute(Equations equations, double sand, double clay, double organicMatter,
                   Properties p) {
  return Apply(equations == Equations::Y2004 ? shc::SoilPropertiesSaxton2004FromTexture
                                             : shc::SoilPropertiesSaxton1986FromTexture,
               sand, clay, organicMatter, p);
}

// The routines that raise their errors to the caller.
Properties ComputeRaising(Equations equations, double sand, double clay, double organicMatter,
                          Properties p) {
  return Apply(equations == Equations::Y2004 ? shc::Raising::SoilPropertiesSaxton2004FromTexture
                                             : shc::Raising::SoilPropertiesSaxton1986FromTexture,
               sand, clay, organicMatter, p);
}

// True when value, rounded to three significant figures, reads as expected.
bool ToThreeFigures(double value, double expected) {
  // Zero has no logarithm and so no third figure; it must match exactly.
  if (expected == 0) return value == 0;
  // The unit is one step of the third significant figure. For 0.137 the logarithm floors to -1,
  // giving 0.001 and a tolerance of 0.0005; for 15.5 it floors to 1, giving 0.1 and 0.05.
  const double unit = std::pow(10.0, std::floor(std::log10(std::fabs(expected))) - 2);
  // The tiny factor lets a value exactly half a unit away pass despite rounding in the
  // subtraction.
  return std::fabs(value - expected) <= 0.5 * unit * (1 + 1e-9);
}

// A macro, so that a failure shows the expression and the line of the check. It evaluates the
// value twice, so pass nothing with side effects.
#define EXPECT_3FIG(value, expected) \
  EXPECT_TRUE(ToThreeFigures(value, expected)) << #value << " = " << (value) << ", expected " << (expected)

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
// Only the `a` column is tested for this mark. In another column it would be compared as a real
// figure and fail.
constexpr double Unset = -99;  // an expected value the case does not state

// The 2004 equations take sand and clay as fractions and the 1986 equations as percent, so the
// same loam is 0.4 and 0.2 in one case and 40 and 20 in the other.
struct PropertyCase {
  const char* name;
  Equations equations;
  double sand, clay, organicMatter;
  double gravelVolumeIn, gravelWeightIn, densityFactorIn, densityIn;
  // Expected, to three figures (Unset: not checked).
  double densityFactor, wiltingPoint, fieldCapacity, saturation, density, airEntry, b, a, ks;
  double gravelVolume, gravelWeight;
};

// In the gravel case the weight share follows from the volume share and the density ratio 1 -
// 0.459 = 0.541: 0.2 / (0.2 + 0.8 * 0.541) is 0.316. Gravel lowers Ks from 15.5 to 11.3 but leaves
// the other soil values alone.
const std::vector<PropertyCase> kPropertyCases = {
    {"loam2004", Equations::Y2004, 0.4, 0.2, 2.5, 0, 0, 0, 0,
     1, 0.137, 0.280, 0.459, 1.43, 3.91, 5.34, 0.0371, 15.5, 0, 0},
    {"loam2004Gravel", Equations::Y2004, 0.4, 0.2, 2.5, 0.2, 0, 0, 0,
     1, 0.137, 0.280, 0.459, 1.43, 3.91, 5.34, 0.0371, 11.3, 0.2, 0.316},
    {"loam1986", Equations::Y1986, 40, 20, 2.5, 0, 0, 0, 0,
     1, 0.136, 0.298, 0.512, 1.29, 6.65, 4.86, Unset, 18.7, 0, 0},
    // Negative gravel inputs count as no gravel: both become 0, Ks is not reduced.
    {"negativeGravelIsNone", Equations::Y2004, 0.4, 0.2, 2.5, -0.1, -0.2, 0, 0,
     1, 0.137, 0.280, 0.459, 1.43, 3.91, 5.34, 0.0371, 15.5, 0, 0},
};

class PropertyRoutine : public ::testing::TestWithParam<PropertyCase> {};

TEST_P(PropertyRoutine, MatchesWorkedExample) {
  const PropertyCase& c = GetParam();
  Properties in;
  in.GravelVolume = c.gravelVolumeIn;
  in.GravelWeight = c.gravelWeightIn;
  in.DensityFactor = c.densityFactorIn;
  in.Density = c.densityIn;
  const Properties p = Compute(c.equations, c.sand, c.clay, c.organicMatter, in);
  EXPECT_3FIG(p.DensityFactor, c.densityFactor);
  EXPECT_3FIG(p.WiltingPoint, c.wiltingPoint);
  EXPECT_3FIG(p.FieldCapacity, c.fieldCapacity);
  EXPECT_3FIG(p.Saturation, c.saturation);
  EXPECT_3FIG(p.Density, c.density);
  EXPECT_3FIG(p.AirEntry, c.airEntry);
  EXPECT_3FIG(p.B, c.b);
  if (c.a != Unset) {
    EXPECT_3FIG(p.A, c.a);
  }
  EXPECT_3FIG(p.Ks, c.ks);
  EXPECT_3FIG(p.GravelVolume, c.gravelVolume);
  EXPECT_3FIG(p.GravelWeight, c.gravelWeight);
  // A and B pass through field capacity and the wilting point.
  EXPECT_NEAR(p.A * std::pow(p.FieldCapacity, -p.B), shc::FieldCapacityTension, 1e-9);
  // The looser tolerance suits the larger number: 1e-7 of 1500 is about as strict, relatively, as
  // 1e-9 of 33.3.
  EXPECT_NEAR(p.A * std::pow(p.WiltingPoint, -p.B), shc::WiltingPointTension, 1e-7);
}

// The case name becomes part of the test name, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(WorkedExamples, PropertyRoutine, ::testing::ValuesIn(kPropertyCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A factor that is not above 0 (or no number) is derived, here without a density: 1.
TEST(SoilProperties2004, DensityFactorIsHeldBetween09And13) {
  struct Case { double in, held; };
  for (const Case c : {Case{1.5, 1.3}, Case{0.5, 0.9}, Case{0, 1}, Case{-2, 1}, Case{NaN, 1}}) {
    Properties in;
    in.DensityFactor = c.in;
    // The second run is given the held factor outright. Equal density and Ks show that the limit
    // is applied before the factor is used, not just to the reported value.
    const Properties p = Compute(Equations::Y2004, 0.4, 0.2, 2.5, in);
    in.DensityFactor = c.held;
    const Properties q = Compute(Equations::Y2004, 0.4, 0.2, 2.5, in);
    EXPECT_DOUBLE_EQ(p.DensityFactor, c.held) << c.in;
    EXPECT_DOUBLE_EQ(p.Density, q.Density) << c.in;
    EXPECT_DOUBLE_EQ(p.Ks, q.Ks) << c.in;
  }
}

TEST(SoilProperties2004, DensityGivenWithoutFactorSetsTheFactor) {
  Properties in;
  in.Density = 1.5;
  const Properties p = Compute(Equations::Y2004, 0.4, 0.2, 2.5, in);
  EXPECT_NEAR(p.Density, 1.5, 1e-12);
  // The tolerance is wide because 0.459 is the loam's saturation rounded to three figures. The
  // expected factor is 1.5 / (0.541 * 2.65), about 1.046, which lies inside the limits, so the
  // given density survives unchanged.
  EXPECT_NEAR(p.DensityFactor, 1.5 / ((1 - 0.459) * 2.65), 0.005);
}

TEST(SoilProperties1986, SandAndClayBelowFiveAreTakenAsFive) {
  const Properties low = Compute(Equations::Y1986, 2, 3, 2.5, {});
  const Properties five = Compute(Equations::Y1986, 5, 5, 2.5, {});
  EXPECT_DOUBLE_EQ(low.WiltingPoint, five.WiltingPoint);
  EXPECT_DOUBLE_EQ(low.FieldCapacity, five.FieldCapacity);
  EXPECT_DOUBLE_EQ(low.Saturation, five.Saturation);
  EXPECT_DOUBLE_EQ(low.Ks, five.Ks);
  // Clay that is no number is raised to 5 as well, instead of spreading NaN through the results.
  EXPECT_DOUBLE_EQ(Compute(Equations::Y1986, 40, NaN, 2.5, {}).Ks,
                   Compute(Equations::Y1986, 40, 5, 2.5, {}).Ks);
}

TEST(SoilProperties1986, GravelFillsTheOtherFractionAndReducesConductivity) {
  Properties in;
  in.GravelWeight = 0.3;
  const Properties p = Compute(Equations::Y1986, 40, 20, 2.5, in);
  const Properties none = Compute(Equations::Y1986, 40, 20, 2.5, {});
  EXPECT_GT(p.GravelVolume, 0);
  // Stones are denser than the fine earth, so a given weight of gravel fills a smaller share of
  // the volume.
  EXPECT_LT(p.GravelVolume, 0.3);
  // These equations reduce Ks by exactly the gravel's volume share. The 2004 set does not: there
  // 20 % gravel leaves 11.3 of 15.5, about 73 %.
  EXPECT_NEAR(p.Ks, none.Ks * (1 - p.GravelVolume), 1e-9);
}

// Routes the errors of the trapped routines to a recording prompt and a temporary
// event log.
class TrappedErrors : public ::testing::Test {
 protected:
  // The context is shared by the whole program, so it is saved here and put back in TearDown. The
  // process id keeps test processes running side by side out of each other's log, and a leftover
  // file is removed so that old text cannot satisfy a search.
  void SetUp() override {
    saved_ = ProgramContext();
    log_ = std::filesystem::temp_directory_path() /
           ("soilcalc-test-" + std::to_string(::getpid()) + ".log");
    std::filesystem::remove(log_);
    ProgramContext().Prompt = &prompt_;
    ProgramContext().EventLog.EventLogFile = log_.string();
  }
  void TearDown() override {
    // Must happen before the fixture is destroyed, because the context still points at its prompt_
    // member.
    ProgramContext() = saved_;
    std::filesystem::remove(log_);
  }
  // Gives an empty text when the file cannot be opened, so a test that expects an entry fails on
  // its search.
  std::string Log() const {
    std::ifstream in(log_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  Errors::RecordingPrompt prompt_;

 private:
  LibraryContext saved_;
  std::filesystem::path log_;
};

// A texture whose wilting point comes out below 0 cannot have a tension curve: an
// invalid-argument error, reported once with the procedure text; outputs computed
// before the failing logarithm are written, the later ones keep their values.
TEST_F(TrappedErrors, NonPositiveWiltingPointIsReportedAndLeavesLaterOutputs) {
  Properties p;
  // Marker values: a 7 that survives the call shows that the routine stopped before writing that
  // output.
  p.A = p.B = p.Ks = 7;
  shc::SoilPropertiesSaxton2004FromTexture(1, 0, 0, p.GravelVolume, p.GravelWeight,
                                           p.DensityFactor, p.Density, p.WiltingPoint,
                                           p.FieldCapacity, p.Saturation, p.AirEntry, p.A, p.B,
                                           p.Ks);
  ASSERT_EQ(prompt_.Calls.size(), 1u);
  EXPECT_LT(p.WiltingPoint, 0);
  EXPECT_EQ(p.DensityFactor, 1);
  EXPECT_EQ(p.A, 7);
  EXPECT_EQ(p.B, 7);
  EXPECT_EQ(p.Ks, 7);
  const std::string log = Log();
  // The sixth argument went in as 0 but is logged as 1, so the entry shows the arguments as they
  // stand when the error is reported, with the factor already settled.
  EXPECT_NE(log.find("SoilHydrologyCalculations.SoilPropertiesSaxton2004FromTexture(1, 0, 0, 0, 0, 1,"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("Invalid procedure call or argument"), std::string::npos) << log;

  try {
    // Runs on the set left by the first call, so the factor now goes in as 1. The texture alone
    // decides the error.
    shc::Raising::SoilPropertiesSaxton2004FromTexture(1, 0, 0, p.GravelVolume, p.GravelWeight,
                                                      p.DensityFactor, p.Density, p.WiltingPoint,
                                                      p.FieldCapacity, p.Saturation, p.AirEntry,
                                                      p.A, p.B, p.Ks);
    FAIL() << "no error";
  } catch (const NumberedError& e) {
    // Number 5 goes with the text "Invalid procedure call or argument", and 11, used further down,
    // with "Division by zero".
    EXPECT_EQ(e.Number, 5);
  }
}

// A dense soil with little clay gets, by the 1986 equations, a field capacity above
// its saturation (sand 2 %, clay 2 %, no organic matter, compaction 1.3: 25.2 % and
// 21.5 %). It is refused with the values and the limits; the trapped routine
// reports it once and leaves the outputs after saturation as they were.
TEST_F(TrappedErrors, FieldCapacityAtOrAboveSaturationIsRefused) {
  Properties p;
  p.DensityFactor = 1.3;
  try {
    ComputeRaising(Equations::Y1986, 2, 2, 0, p);
    FAIL() << "no error";
  } catch (const shc::FieldCapacityNotBelowSaturation& e) {
    EXPECT_EQ(e.Number, 5);
    EXPECT_TRUE(ToThreeFigures(e.FieldCapacity, 0.252)) << e.FieldCapacity;
    EXPECT_TRUE(ToThreeFigures(e.Saturation, 0.215)) << e.Saturation;
    // The message must carry the soil as given, both computed percentages and the limits of the
    // equations, since the user sees it as the explanation of the refusal.
    for (const char* text : {"sand 2 %, clay 2 %, organic matter 0 % at compaction 1.30",
                             "field capacity of 25.2 %, not below its saturation of 21.5 %",
                             "below 5 % as 5 %", "between 0.9 and 1.3"}) {
      EXPECT_NE(e.Description.find(text), std::string::npos) << text << "\n" << e.Description;
    }
  }

  Properties q;
  q.DensityFactor = 1.3;
  // Air entry, A, B and Ks come after the refusal and keep their 7, while field capacity and
  // saturation are already written when the two are compared.
  q.AirEntry = q.A = q.B = q.Ks = 7;
  q = Compute(Equations::Y1986, 2, 2, 0, q);
  ASSERT_EQ(prompt_.Calls.size(), 1u);
  EXPECT_TRUE(ToThreeFigures(q.FieldCapacity, 0.252));
  EXPECT_EQ(q.AirEntry, 7);
  EXPECT_EQ(q.Ks, 7);
  const std::string log = Log();
  EXPECT_NE(log.find("SoilHydrologyCalculations.SoilPropertiesSaxton1986FromTexture(2, 2, 0,"),
            std::string::npos)
      << log;
}

// Over the textures the soil tools accept, neither set of equations ever gives a
// soil whose field capacity is not below its saturation: it either computes one
// with water between the two or refuses the soil.
TEST(SoilProperties, FieldCapacityStaysBelowSaturationOrTheSoilIsRefused) {
  int refused = 0, computed = 0;
  for (Equations equations : {Equations::Y2004, Equations::Y1986}) {
    // The grid counts in whole percent; the factor turns it into the fractions the 2004 equations
    // take.
    const double scale = equations == Equations::Y2004 ? 0.01 : 1;
    for (double organicMatter : {0.0, 2.5, 8.0}) {
      for (double densityFactor : {0.9, 1.1, 1.2, 1.3}) {
        for (int sand = 2; sand <= 96; sand += 3) {
          for (int clay = 2; clay <= 60 && sand + clay <= 98; clay += 3) {
            // A fresh set for each texture, because the routine writes the settled factor, density
            // and gravel back into it and they would become inputs of the next soil.
            Properties p;
            p.DensityFactor = densityFactor;
            try {
              p = ComputeRaising(equations, sand * scale, clay * scale, organicMatter, p);
              ++computed;
              EXPECT_LT(p.FieldCapacity, p.Saturation)
                  << sand << " " << clay << " " << organicMatter << " " << densityFactor;
            } catch (const shc::FieldCapacityNotBelowSaturation&) {
              ++refused;
              // Only the 1986 equations may refuse a soil on this grid. An error of a different
              // kind is not caught here and fails the test.
              EXPECT_EQ(equations, Equations::Y1986);
            }
          }
        }
      }
    }
  }
  // Guards the test itself: without a refused soil the grid would no longer reach the case it is
  // meant to cover, and mostly refused soils would leave the comparison above hardly tried.
  EXPECT_GT(refused, 0);
  EXPECT_GT(computed, refused);
}

// Each call fails for its own reason: no water, an A of 0 and a negative density factor. The
// tension and wilting point functions then return 0 and the conductivity an empty optional, and
// each error is prompted once and logged with its arguments.
TEST_F(TrappedErrors, FunctionsReturnTheirEmptyValue) {
  EXPECT_EQ(shc::Tension(0, 0.28, 0.46, 3.9, 0.037, 5.3), 0);
  EXPECT_EQ(shc::SalineWiltingPoint(2, 0.28, 0.46, 3.9, 0, 5.3), 0);
  EXPECT_FALSE(shc::ConductivitySaxton1986FromTexture(0.3, 40, 20, 0, 0.5, -1.3).has_value());
  EXPECT_EQ(prompt_.Calls.size(), 3u);
  const std::string log = Log();
  for (const char* text : {"SoilHydrologyCalculations.Tension(0, 0.28, 0.46, 3.9, 0.037, 5.3)",
                           "SoilHydrologyCalculations.SalineWiltingPoint(2, 0.28, 0.46, 3.9, 0, 5.3)",
                           "SoilHydrologyCalculations.ConductivitySaxton1986FromTexture(0.3, 40, "
                           "20, 0, 0.5, -1.3)",
                           "Division by zero"}) {
    EXPECT_NE(log.find(text), std::string::npos) << text << "\n" << log;
  }
}

class Curves : public ::testing::Test {
 protected:
  // Computed anew for each test from the 2004 loam, so a test may change it without affecting the
  // others.
  Properties p = Compute(Equations::Y2004, 0.4, 0.2, 2.5, {});
  double Tension(double theta) const {
    return shc::Tension(theta, p.FieldCapacity, p.Saturation, p.AirEntry, p.A, p.B);
  }
};

TEST_F(Curves, TensionAtTheLimits) {
  // Field capacity is held at a third of 100 kPa, not at a round 33, so comparing with 33 would
  // fail at this tolerance.
  EXPECT_NEAR(Tension(p.FieldCapacity), 100.0 / 3.0, 1e-9);
  EXPECT_NEAR(Tension(p.WiltingPoint), 1500, 1e-7);
  // At saturation and above the curve is flat at the air entry tension, even for water contents
  // the soil cannot hold.
  EXPECT_EQ(Tension(p.Saturation), p.AirEntry);
  EXPECT_EQ(Tension(0.9), p.AirEntry);
  // Halfway between field capacity and saturation: halfway along the straight line.
  EXPECT_NEAR(Tension((p.FieldCapacity + p.Saturation) / 2), (100.0 / 3.0 + p.AirEntry) / 2, 1e-9);
}

// NaN must raise like a dry soil; a plain `theta <= 0` check would let it through.
TEST_F(Curves, TensionOfDryOrNoWaterContentRaises) {
  for (const double theta : {0.0, -0.1, NaN}) {
    try {
      shc::Raising::Tension(theta, p.FieldCapacity, p.Saturation, p.AirEntry, p.A, p.B);
      ADD_FAILURE() << "no error for " << theta;
    } catch (const NumberedError& e) {
      EXPECT_EQ(e.Number, 5) << theta;
    }
  }
}

TEST_F(Curves, Conductivity2004) {
  EXPECT_DOUBLE_EQ(*shc::ConductivitySaxton2004FromTexture(p.Saturation, p.Saturation, p.Ks, p.B),
                   p.Ks);
  // A saturation that is 0 or no number gives no value at all, while a dry soil with a valid
  // saturation conducts exactly 0. Callers must tell the two apart.
  EXPECT_FALSE(shc::ConductivitySaxton2004FromTexture(0.2, 0, p.Ks, p.B).has_value());
  EXPECT_FALSE(shc::ConductivitySaxton2004FromTexture(0.2, NaN, p.Ks, p.B).has_value());
  EXPECT_EQ(*shc::ConductivitySaxton2004FromTexture(0, p.Saturation, p.Ks, p.B), 0);
}

// A value needs a water content above 0 and a saturation strictly between 0 and 1; NaN in either
// counts as outside.
TEST(Conductivity1986, EmptyOutsideItsRange) {
  struct Case { double theta, saturation; };
  for (const Case c : {Case{0.3, 0}, Case{0.3, 1}, Case{0.3, 1.2}, Case{0, 0.5}, Case{-0.1, 0.5},
                       Case{NaN, 0.5}, Case{0.3, NaN}}) {
    EXPECT_FALSE(shc::ConductivitySaxton1986FromTexture(c.theta, 40, 20, 0, c.saturation, 1.3))
        << c.theta << " " << c.saturation;
  }
  const double k = *shc::ConductivitySaxton1986FromTexture(0.3, 40, 20, 0, 0.5, 1.3);
  EXPECT_GT(k, 0);
  EXPECT_DOUBLE_EQ(*shc::ConductivitySaxton1986FromTexture(0.3, 40, 20, 0.25, 0.5, 1.3), 0.75 * k);
  // A negative density factor is an error and not an empty result, unlike the ranges above.
  EXPECT_THROW(shc::Raising::ConductivitySaxton1986FromTexture(0.3, 40, 20, 0, 0.5, -1.3),
               NumberedError);
}

TEST(OsmoticTension, AtSaturationAndWithoutWater) {
  // The salt's tension is 36 kPa per dS/m at saturation, so 144 kPa for 4 dS/m, and grows as the
  // water shrinks: half the water doubles it to 288 kPa. Without water the function returns 0
  // instead of dividing by it.
  EXPECT_DOUBLE_EQ(shc::OsmoticTension(0.45, 0.45, 4), 36 * 4);
  EXPECT_EQ(shc::OsmoticTension(0, 0.45, 4), 0);
  EXPECT_EQ(shc::OsmoticTension(-0.1, 0.45, 4), 0);
  EXPECT_DOUBLE_EQ(shc::OsmoticTension(0.225, 0.45, 4), 2 * 36 * 4);
}

TEST_F(Curves, SalineWiltingPoint) {
  auto saline = [&](double salinity) {
    return shc::SalineWiltingPoint(salinity, p.FieldCapacity, p.Saturation, p.AirEntry, p.A, p.B);
  };
  // The tension curve A * theta^-B solved for 1500 kPa. For the loam, (1500 / 0.0371)^(-1 / 5.34)
  // is about 0.137. Salinity that is 0, negative or no number must give this plain value.
  const double plain = std::pow(1500 / p.A, -1 / p.B);
  EXPECT_DOUBLE_EQ(saline(0), plain);
  EXPECT_DOUBLE_EQ(saline(-3), plain);
  EXPECT_DOUBLE_EQ(saline(NaN), plain);
  EXPECT_NEAR(saline(0), p.WiltingPoint, 1e-12);
  // At about 41.55 dS/m the saturated soil reaches 3.9 kPa of air entry plus 1495.9 kPa of salt,
  // 1499.85 in all. That is within the 0.15 kPa tolerance of 1500, so saturation itself is the
  // answer.
  EXPECT_EQ(saline((1499.85 - p.AirEntry) / 36), p.Saturation);
  // Salt alone gives 3600 kPa at saturation here, so no water content brings the total down to
  // 1500 and the result stays at saturation.
  EXPECT_EQ(saline(100), p.Saturation);
  double previous = plain;
  // The last value lies just below the 41.55 dS/m at which the result reaches saturation.
  for (double salinity : {0.5, 2.0, 8.0, 20.0, 35.0, 41.5}) {
    const double theta = saline(salinity);
    const double total = Tension(theta) + shc::OsmoticTension(theta, p.Saturation, salinity);
    // Matric and osmotic tension together must make up 1500 kPa, within 0.15 on either side. More
    // salt has to raise the wilting point strictly, hence the comparison with the previous result.
    EXPECT_NEAR(total, 1500, 0.15) << salinity;
    EXPECT_GT(theta, previous) << salinity;
    previous = theta;
  }
}

// The search ends on every input: no tension curve, a curve that does not pass
// 1500 kPa inside the interval, or values that are no numbers.
TEST_F(Curves, SalineWiltingPointEndsOnInconsistentInput) {
  // `number` is the expected error: 11 when A or B is 0, 5 for a curve the search cannot use. A
  // saturation of 0.1 lies below the loam's plain wilting point of 0.137, so the interval to
  // search is empty.
  struct Case { const char* what; double fc, sat, airEntry, a, b; int number; };
  const std::vector<Case> cases = {
      {"no A", p.FieldCapacity, p.Saturation, p.AirEntry, 0, p.B, 11},
      {"no B", p.FieldCapacity, p.Saturation, p.AirEntry, p.A, 0, 11},
      {"wilting point above saturation", p.FieldCapacity, 0.1, p.AirEntry, p.A, p.B, 5},
      {"field capacity not a number", NaN, p.Saturation, p.AirEntry, p.A, p.B, 5},
      {"air entry not a number", p.FieldCapacity, p.Saturation, NaN, p.A, p.B, 5},
  };
  for (const Case& c : cases) {
    try {
      shc::Raising::SalineWiltingPoint(2, c.fc, c.sat, c.airEntry, c.a, c.b);
      ADD_FAILURE() << c.what << ": no error";
    } catch (const NumberedError& e) {
      EXPECT_EQ(e.Number, c.number) << c.what;
    }
  }
}

}  // namespace
