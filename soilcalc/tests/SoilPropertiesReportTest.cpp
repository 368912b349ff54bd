/*
 * Pins down the behaviour of the soil properties report from the outside: number formatting,
 * texture naming, argument parsing, the soil calculation, the tension curve and the finished text.
 * The tests mirror the path of a run, in which Name=Value strings become a SoilInputs,
 * CalculateSoil turns that into a SoilResults, and Run returns an exit status with the text in two
 * strings. Most checks are tables of cases walked by a loop that streams the case, so a failure
 * names its input. No state passes between tests, but inside the Run test the same out and err
 * strings serve one call after another.
 */
#include "soilcalc/SoilPropertiesReport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "soilcalc/SoilHydrologyCalculations.h"

namespace spr = SoilPropertiesReport;

namespace {

// Rounding has to follow the number as written, not its binary neighbour: 2.675 is stored slightly
// below that value, so plain printf rounding would give 2.67 where 2.68 is wanted. Halves move
// away from zero, so -2.5 gives -3 and 2.5 gives 3.
TEST(FormatFixed, RoundsHalvesAwayFromZeroOnTheDecimalValue) {
  struct Case { double value; int decimals; const char* text; };
  // A negative value that rounds to zero loses its sign (-0.04 gives 0.0), and a large one is
  // written out in digits, without an exponent.
  const std::vector<Case> cases = {
      {13.65, 1, "13.7"},    {2.675, 2, "2.68"},   {-2.5, 0, "-3"},     {2.5, 0, "3"},
      {0.05, 1, "0.1"},      {-0.04, 1, "0.0"},    {9.995, 2, "10.00"}, {0.0004, 2, "0.00"},
      {0.005, 2, "0.01"},    {123456.789, 1, "123456.8"},               {0, 2, "0.00"},
      {1e-7, 3, "0.000"},    {0.6, 0, "1"},        {0.4, 0, "0"},       {1e21, 0, "1000000000000000000000"},
      {1.43238, 2, "1.43"},  {15.48876, 2, "15.49"}, {0.99, 1, "1.0"},  {5, 0, "5"},
  };
  for (const Case& c : cases) EXPECT_EQ(spr::FormatFixed(c.value, c.decimals), c.text) << c.value;
}

TEST(FormatScientific, TwoDecimalsAndASignedExponent) {
  struct Case { double value; const char* text; };
  // Rounding can carry into the exponent: 9.995 becomes 10.00, which has to be rewritten as
  // 1.00E+1. The exponent always has a sign but no padding zeros, and a negative value gives a
  // single blank instead of a number.
  const std::vector<Case> cases = {
      {0.000123, "1.23E-4"}, {0.0123, "1.23E-2"}, {12.5, "1.25E+1"}, {0.0034, "3.40E-3"},
      {0, "0.00E+0"},        {-1, " "},           {9.995, "1.00E+1"}, {1, "1.00E+0"},
      {1.5e-12, "1.50E-12"},
  };
  for (const Case& c : cases) EXPECT_EQ(spr::FormatScientific(c.value), c.text) << c.value;
}

TEST(TextureClass, ClassificationRules) {
  struct Case { int sand, clay; const char* name; };
  // Silt is the remainder to 100 %, so 15 sand and 5 clay means 80 silt. With no clay, 85 and 84
  // sand lie on either side of the border between Sand and Loamy Sand. 60 and 50 add up to 110,
  // which is no texture and gives an empty name.
  const std::vector<Case> cases = {
      {40, 40, "Clay"}, {45, 35, "Sandy Clay"}, {10, 45, "Silty Clay"}, {15, 5, "Silt"},
      {85, 0, "Sand"},  {84, 0, "Loamy Sand"},  {69, 0, "Sandy Loam"},  {60, 50, ""},
      // The representative point of every class is classified as that class.
      {30, 50, "Clay"}, {33, 34, "Clay Loam"}, {42, 18, "Loam"}, {82, 6, "Loamy Sand"},
      {92, 5, "Sand"}, {52, 42, "Sandy Clay"}, {60, 28, "Sandy Clay Loam"},
      {65, 10, "Sandy Loam"}, {7, 6, "Silt"}, {7, 47, "Silty Clay"}, {10, 34, "Silty Clay Loam"},
      {20, 20, "Silty Loam"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(spr::TextureClass(c.sand, c.clay, 0), c.name) << c.sand << " " << c.clay;
  }
  // Enough gravel overrides the texture: 40 sand and 20 clay is otherwise a Loam.
  EXPECT_EQ(spr::TextureClass(40, 20, 0.9), "Gravel");
}

TEST(ParseArguments, DefaultsAndNamesWithoutLetterCase) {
  const spr::SoilInputs loam = spr::ParseArguments({});
  EXPECT_EQ(loam.PercentSand, 40);
  EXPECT_EQ(loam.PercentClay, 20);
  EXPECT_EQ(loam.PercentOrganicMatter, 2.5);
  // Letter case is ignored in the names and in word values such as weight; numbers may carry a
  // plus sign or an exponent.
  const spr::SoilInputs s = spr::ParseArguments(
      {"sand=65", "CLAY=10", "Gravel=5", "salinity=+2", "OrganicMatter=1.5e0", "Equation=2",
       "gravelunits=weight", "Compaction=1.1", "Units=English"});
  EXPECT_EQ(s.PercentSand, 65);
  EXPECT_EQ(s.PercentClay, 10);
  EXPECT_EQ(s.PercentGravel, 5);
  EXPECT_EQ(s.SalinityEC, 2);
  EXPECT_EQ(s.PercentOrganicMatter, 1.5);
  EXPECT_EQ(s.SoilEquation, 2);
  EXPECT_EQ(s.GravelUnits, spr::PercentEnum::Weight);
  EXPECT_EQ(s.DensityFactor, 1.1);
  EXPECT_EQ(s.UnitSystem, spr::UnitSystemEnum::English);
}

TEST(ParseArguments, RejectsBadInputWithAMessage) {
  struct Case { std::vector<std::string> arguments; const char* message; };
  // The messages are fragments to be found in the exception text. The sum has two limits with
  // different messages: 70 + 40 is over 100 %, while 60 + 39 = 99 is a possible soil but beyond
  // the 98 % the equations cover.
  const std::vector<Case> cases = {
      {{"Sand=abc"}, "Sand: \"abc\" is not a number"},
      {{"Clay="}, "Clay: \"\" is not a number"},
      {{"Sand=4O"}, "is not a number"},
      {{"Sand=inf"}, "is not a number"},
      {{"Salinity=nan"}, "is not a number"},
      {{"Salinity=1,5"}, "is not a number"},
      {{"Sand=40.5"}, "not a whole number"},
      {{"Sand=-5"}, "Sand must not be negative"},
      {{"Salinity=-1"}, "Salinity must not be negative"},
      {{"Sand=70", "Clay=40"}, "Sand + Clay must not exceed 100 %"},
      {{"Sand=60", "Clay=39"}, "sand + clay up to 98 %"},
      {{"Sand=1"}, "sand 2 to 96 %"},
      {{"Clay=61", "Sand=20"}, "clay 2 to 60 %"},
      {{"OrganicMatter=9"}, "between 0 and 8"},
      {{"Salinity=21"}, "between 0 and 20 dS/m"},
      {{"Gravel=51"}, "between 0 and 50 % by volume"},
      {{"Gravel=66", "GravelUnits=Weight"}, "between 0 and 65 % by weight"},
      {{"Compaction=1.5"}, "between 0.9 and 1.3"},
      {{"Equation=3"}, "estimates no properties"},
      {{"Equation=4"}, "must be 1"},
      {{"Units=furlongs"}, "SI or English"},
      {{"Colour=red"}, "unknown name \"Colour\""},
      {{"Sand"}, "not of the form Name=Value"},
  };
  for (const Case& c : cases) {
    try {
      spr::ParseArguments(c.arguments);
      // Reached only when nothing was thrown. The failure is not fatal, so the remaining cases
      // still run.
      ADD_FAILURE() << c.arguments[0] << ": accepted";
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
          << c.arguments[0] << ": " << e.what();
    }
  }
  // 60 is over the 50 % limit by volume but within the 65 % by weight. The units come after the
  // amount here, so the limit can be chosen only once both are read.
  EXPECT_NO_THROW(spr::ParseArguments({"Gravel=60", "GravelUnits=Weight"}));
}

TEST(CalculateSoil, GravelAndSalinity) {
  spr::SoilInputs in;
  const spr::SoilResults none = spr::CalculateSoil(in);
  in.PercentGravel = 20;
  const spr::SoilResults byVolume = spr::CalculateSoil(in);
  EXPECT_DOUBLE_EQ(byVolume.GravelVolumeFraction, 0.2);
  // Only the gravel-free 0.8 of the volume holds water; field capacity and wilting point
  // themselves stay those of the soil between the stones.
  EXPECT_NEAR(byVolume.AvailableWater, 0.8 * (byVolume.FieldCapacity - byVolume.WiltingPoint),
              1e-15);
  in.GravelUnits = spr::PercentEnum::Weight;
  const spr::SoilResults byWeight = spr::CalculateSoil(in);
  // Gravel is denser than the soil around it, so the same share by weight fills less space. At
  // twice the soil's density, 20 % by weight would be 0.1 / 0.9, about 11 % by volume.
  EXPECT_LT(byWeight.GravelVolumeFraction, 0.2);
  EXPECT_GT(byWeight.AvailableWater, byVolume.AvailableWater);

  in = {};
  in.SalinityEC = 4;
  const spr::SoilResults salty = spr::CalculateSoil(in);
  EXPECT_GT(salty.WiltingPoint, none.WiltingPoint);
  EXPECT_LT(salty.AvailableWater, none.AvailableWater);
  EXPECT_NEAR(none.WiltingPoint, none.PlainWiltingPoint, 1e-12);
}

TEST(WaterContentAtTension, InvertsTheTensionCurve) {
  for (int equation : {1, 2}) {
    spr::SoilInputs in;
    in.SoilEquation = equation;
    const spr::SoilResults r = spr::CalculateSoil(in);
    // The tensions start just above air entry because the curve is flat at saturation below it,
    // and a tension there could not be recovered from the water content.
    for (double tension : {r.AirEntryTension + 0.5, 10.0, 20.0, 100.0 / 3.0, 50.0, 300.0, 1500.0}) {
      const double theta = spr::WaterContentAtTension(r, tension);
      EXPECT_NEAR(SoilHydrologyCalculations::Tension(theta, r.FieldCapacity, r.Saturation,
                                                     r.AirEntryTension, r.TensionCoefficientA,
                                                     r.TensionExponentB),
                  tension, 1e-6 * tension)
          << equation << " " << tension;
    }
    EXPECT_EQ(spr::WaterContentAtTension(r, r.AirEntryTension), r.Saturation);
    EXPECT_EQ(spr::WaterContentAtTension(r, 0), r.Saturation);
  }
}

TEST(Run, PrintsTheReportOrAMessage) {
  std::string out, err;
  EXPECT_EQ(spr::Run({"Sand=40", "Clay=20"}, out, err), 0);
  EXPECT_EQ(err, "");
  // The column padding is part of the expected text. Available water follows from the two lines
  // above it: 28.0 - 13.7 = 14.3 %, printed as 0.14.
  for (const char* expected :
       {"Saxton and Rawls (2004)", ": Loam\n", "Wilting point                 13.7  % Vol\n",
        "Field capacity                28.0  % Vol\n", "Saturation                    45.9  % Vol\n",
        "Available water               0.14  cm/cm\n", "Sat. hydraulic cond.         15.49  mm/hr\n",
        "Bulk density                  1.43  g/cm^3\n", "Air entry tension             3.91  kPa\n",
        "             33.3             28.0             33.3          1.74E-2\n",
        "           1500.0             13.7           1500.0          1.01E-6\n"}) {
    EXPECT_NE(out.find(expected), std::string::npos) << expected << "\n" << out;
  }

  out.clear();
  EXPECT_EQ(spr::Run({"Units=English", "Equation=2"}, out, err), 0);
  // 15.000 is the wilting point tension of 1500 kPa in bar.
  for (const char* expected : {"Saxton (1986)", "in/ft", "in/hr", "lb/ft^3", "(bar)", "15.000"}) {
    EXPECT_NE(out.find(expected), std::string::npos) << expected << "\n" << out;
  }

  out.clear();
  EXPECT_EQ(spr::Run({"Sand=70", "Clay=40"}, out, err), 2);
  EXPECT_EQ(out, "");
  // rfind from position 0 matches only at the start, so the message must begin with the program
  // name.
  EXPECT_EQ(err.rfind("soil-properties: Sand + Clay must not exceed 100 %", 0), 0u) << err;

  // A soil the 1986 equations give more water at field capacity than at
  // saturation is refused; the message gives both, the limits and what would work.
  err.clear();
  EXPECT_EQ(spr::Run({"Sand=2", "Clay=2", "OrganicMatter=0", "Compaction=1.3", "Equation=2"}, out,
                     err),
            2);
  EXPECT_EQ(out, "");
  for (const char* expected :
       {"soil-properties: The Saxton (1986) texture equations give sand 2 %, clay 2 %",
        "a field capacity of 25.2 %, not below its saturation of 21.5 %",
        "take sand and clay below 5 % as 5 % and a compaction between 0.9 and 1.3",
        "This soil can be computed with a compaction of 1.21 or less, or with Equation=1"}) {
    EXPECT_NE(err.find(expected), std::string::npos) << expected << "\n" << err;
  }
  // The same texture by the 2004 equations, and at a compaction of 1.21.
  err.clear();
  EXPECT_EQ(spr::Run({"Sand=2", "Clay=2", "OrganicMatter=0", "Compaction=1.3"}, out, err), 0) << err;
  out.clear();
  // The largest compaction the message offered must really work: field capacity, 26.5 %, is then
  // just below the saturation of 27.0 %.
  EXPECT_EQ(spr::Run({"Sand=2", "Clay=2", "OrganicMatter=0", "Compaction=1.21", "Equation=2"}, out,
                     err),
            0)
      << err;
  EXPECT_NE(out.find("Field capacity                26.5  % Vol\nSaturation                    27.0"),
            std::string::npos)
      << out;

  err.clear();
  // Help counts as success and goes to out, not err.
  EXPECT_EQ(spr::Run({"--help"}, out, err), 0);
  EXPECT_NE(out.find("Usage: soil-properties"), std::string::npos);
}

}  // namespace
