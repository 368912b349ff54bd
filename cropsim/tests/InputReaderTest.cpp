// The field model input reader: keyword dispatch, header and yearly blocks, and
// the inputs it refuses.

#include <gtest/gtest.h>

#include "cropsim/Curves.h"
#include "cropsim/input/Reader.h"
#include "cropsim/tests/TestInput.h"
#include "soilcalc/SoilHydrologyCalculations.h"

using namespace CropSimInput;
using CropSimTestInput::Repeat;

namespace {

// Feeds the input reader text held in memory and checks the state it fills, the messages it writes
// to the detailed budget file and the inputs it refuses. Read loads a new text and runs one pass
// over it; ReadMore runs a further pass from where the lines stand, so state and position carry
// over as they do between yearly blocks. Around supplies the layers, dates and GO that a first
// pass needs, which lets a test spell out just its own block. Detail closes the budget file before
// reading it back.
struct ReaderFixture : ::testing::Test {
  CropSimState state;
  InputLines lines;
  double rangeStart = -1, rangeEnd = -1;
  std::filesystem::path folder;

  void SetUp() override { CropSimCurves::SetDefaults(state); }

  // Reads Text as one pass; the detailed budget file collects what the reader writes.
  PassEnd Read(const std::string& text, bool firstPass = true) {
    lines.LoadText(text);
    return ReadMore(firstPass);
  }
  // The budget file is opened when it is found closed, so several passes write to one file, and a
  // test that closes it between cases gets it created again.
  PassEnd ReadMore(bool firstPass) {
    if (!state.DetailFile.IsOpen()) {
      // The folder is named after the running test, which keeps the tests' files apart.
      folder = CropSimTestInput::ScratchFolder(
          ::testing::UnitTest::GetInstance()->current_test_info()->name());
      state.DetailFile.Create((folder / "t.bdg").string());
    }
    // Each pass gets a new reader, so whatever must survive from one pass to the next has to live
    // in the state or in the lines.
    InputReader reader(state, lines, [this](double s, double e) { rangeStart = s, rangeEnd = e; });
    return reader.ReadPass(firstPass);
  }
  // Closing first gets buffered text onto the disk before the file is read. Call it after the last
  // read of the test.
  std::string Detail() {
    state.DetailFile.Close();
    return CropSimTestInput::ReadFile(folder / "t.bdg");
  }
  // A minimal runnable block around Body.
  static std::string Around(const std::string& body) {
    return "LAYERS\r\n2 1 100 0.05\r\n0 2 40 20 2 0 1.4\r\n0 10 40 20 2 0 1.4\r\n"
           "DATES\r\n2001 1 1 31 12\r\n" + body + "GO\r\n";
  }
};

// A keyword must start in the first column: one or two leading spaces make "Dates" an unrecognised
// option, while a line with three spaces or stars passes as a comment. The six lines after "title"
// are taken as title text and do not appear in the echo.
TEST_F(ReaderFixture, KeywordsMatchByTheirBeginningWhateverTheCase) {
  EXPECT_EQ(Read("echo\r\ntitle\r\n1\r\n2\r\nJan 01, 2001\r\nDec 31, 2001\r\n5\r\n6\r\n"
                 " Dates\r\n  Dates\r\n   comment line\r\n\r\n*** stars\r\n"
                 "WP FACTOR - Wilting point reduction factor for stress tolerant plants (decimal 0.25 to 1.25)\r\n"
                 "0.5\r\n" + Around("") ),
            PassEnd::Go);
  EXPECT_EQ(state.Title[1], "2");
  EXPECT_DOUBLE_EQ(state.WPFactor, 0.5);
  // Both start at -1, so this also fails if the reader never reports a range.
  EXPECT_GT(rangeEnd, rangeStart);
  std::string detail = Detail();
  // Echo on: the echo line itself, the two unrecognised lines each after the
  // notice, comments as they are; the empty line is not echoed, nor GO.
  EXPECT_NE(detail.find("echo\r\ntitle\r\n *** OPTION NOT RECOGNIZED: \r\n Dates\r\n"
                        " *** OPTION NOT RECOGNIZED: \r\n  Dates\r\n   comment line\r\n*** stars\r\nWP FACTOR"),
            std::string::npos)
      << detail;
  EXPECT_EQ(detail.find("GO"), std::string::npos);
}

TEST_F(ReaderFixture, PrintOptionsSetAllEightOnlyInTheFirstPass) {
  Read("Print Options  Annual = 1  Daily = 0  Detailed = 2.5\r\n" + Around(""));
  EXPECT_TRUE(state.PrintAnnual);
  EXPECT_FALSE(state.PrintDaily);
  EXPECT_FALSE(state.PrintGraph);  // absent key
  EXPECT_EQ(state.PrintLevel, 2);  // halves to even
  // The line is accepted in a later pass but changes nothing: Graph stays off, as the first pass
  // left it.
  lines.LoadText("Print Options  Graph = 1\r\nGO\r\n");
  ReadMore(false);
  EXPECT_FALSE(state.PrintGraph);
}

TEST_F(ReaderFixture, LayersDeriveTheirLimitsAndKeepOrganicMatterDecimals) {
  // The first record is out of range on purpose: 0.4 is raised to 0.5 and 1.5 lowered to 1, each
  // with a message. Layer records give depths, not thicknesses, so depths 2 and 20 make the second
  // layer 18 thick.
  Read("LAYERS\r\n3 0.4 -50 1.5\r\n0 2 40 20 2.5 0 1.4\r\n99 20 40 20 2.5 10 1.4\r\n0 40 40 20 2 0 1.4\r\n"
       "DATES\r\n2001 1 1 31 12\r\nGO\r\n");
  ASSERT_EQ(state.LayerCount, 3);
  EXPECT_EQ(state.LastConductingLayer, 2);
  EXPECT_DOUBLE_EQ(state.DrainageFieldCapacityFraction, 0.5);
  EXPECT_DOUBLE_EQ(state.MaximumDrainage, 50);
  EXPECT_DOUBLE_EQ(state.EvaporationConductivity, 1);
  const SoilLayer& second = state.Layers[1];
  EXPECT_DOUBLE_EQ(state.Layers[0].OrganicMatter, 2.5);
  // Index 99 is beyond the known soils, so the layer falls back to 0 and takes its properties from
  // the texture.
  EXPECT_EQ(second.SoilIndex, 0);
  EXPECT_DOUBLE_EQ(second.Thickness, 18);
  // Gravel is 10 percent by weight; times bulk density over particle density, 2.65, it becomes the
  // share of the volume that holds no water.
  EXPECT_DOUBLE_EQ(second.EffectiveThickness, 18 * (1 - 0.1 * (second.Density / 2.65)));
  // Water is kept as a depth, the volumetric fraction times the effective thickness. A layer
  // starts at 70 percent of field capacity.
  EXPECT_DOUBLE_EQ(second.Moisture, 0.7 * second.FieldCapacity * second.EffectiveThickness);
  EXPECT_DOUBLE_EQ(second.LowerLimit, 0.25 * second.WiltingPoint * second.EffectiveThickness);
  // The distance between the centres of layers 1 and 2, half the sum of their thicknesses,
  // converted from inches: 20 * 2.54 * 0.5 = 25.4 cm.
  EXPECT_DOUBLE_EQ(state.Layers[0].CentreDistance, (2 + 18) * 2.54 * 0.5);
  // Conductivity has a floor, so it is never zero.
  EXPECT_GE(state.Layers[0].Conductivity, 0.00001);
  std::string detail = Detail();
  EXPECT_NE(detail.find("Input Error: Percent FC before unlimited downward drainage outside limits. "
                        "Value set to 50%\r\n"),
            std::string::npos);
  EXPECT_NE(detail.find("Input Error: Evaporation conductivity outside limits. Value set to 1\r\n"),
            std::string::npos);
  EXPECT_NE(detail.find("Input Error: Soil index 99 for soil layer 2 is invalid.  Soil texture values "
                        "used to set layer properties.\r\n"),
            std::string::npos);
}

// The 1986 conductivity scales by the gravel's share of the soil volume, so the
// reader hands it that share, not the percent by weight.
TEST_F(ReaderFixture, The1986ConductivityGetsTheGravelVolumeFraction) {
  Read("SOIL EQUATIONS = 2\r\nLAYERS\r\n2 1 100 0.05\r\n0 4 30 25 2 20 1.325\r\n0 10 30 25 2 0 1.4\r\n"
       "DATES\r\n2001 1 1 31 12\r\nGO\r\n");
  ASSERT_EQ(state.SoilEquation, 2);
  const SoilLayer& layer = state.Layers[0];
  // Dividing by the effective thickness turns the stored depth back into the volumetric fraction
  // that the equation takes.
  double c = layer.LowerLimit / layer.EffectiveThickness;
  double gravelVolume = 0.2 * 1.325 / 2.65;  // weight share x density of the input / particle density
  double expected = SoilHydrologyCalculations::Raising::ConductivitySaxton1986FromTexture(
                        c, layer.Sand, layer.Clay, gravelVolume, layer.Saturation, layer.Density)
                        .value_or(0);
  // When the equation gives no value, the 0 is lifted to the same floor the reader applies.
  EXPECT_NEAR(layer.Conductivity, std::max(expected, 0.00001), 1e-12);
  EXPECT_DOUBLE_EQ(layer.EffectiveThickness, 4 * (1 - gravelVolume));
  // The share by volume is half the 0.2 by weight, so handing over the weight share would not go
  // unnoticed.
  EXPECT_NEAR(gravelVolume, 0.1, 1e-15);
}

TEST_F(ReaderFixture, IndexedLayersTakeTheirRecord) {
  // Soil index 1 in the input is record 0 of the list. The texture columns are 0, so the limits
  // can come from nowhere but that record.
  Read("LAYERS\r\n2 1 100 0.05\r\n1 2 0 0 0 0 1.4\r\n1 10 0 0 0 0 1.4\r\nDATES\r\n2001 1 1 31 12\r\nGO\r\n");
  const SoilLayer& first = state.Layers[0];
  EXPECT_DOUBLE_EQ(first.FieldCapacity, 0.098);
  EXPECT_DOUBLE_EQ(first.EffectiveThickness, 2);
  // A quarter of the wilting point (0.008) lies on the flat dry end of soil 1.
  EXPECT_DOUBLE_EQ(first.Tension, 15160);
}

TEST_F(ReaderFixture, SoilPropertiesAddRecordsAboveTheBuiltInOnes) {
  // Number 7 belongs to a built-in soil, so that line is passed over and no block is read after
  // it. Number 15 is followed by its block: the tension points, the conductivity points, then a
  // line ending with the saturation.
  Read("Soil Properties = 7\r\nSoil Properties = 15\r\n2\r\n0 1000\r\n0.5 1\r\n1\r\n0.5 2\r\n"
       "0.1 0.2 0.45\r\n" + Around(""));
  EXPECT_EQ(state.IndexedSoilCount, 15);
  ASSERT_EQ(state.IndexedSoils.size(), 15u);
  EXPECT_DOUBLE_EQ(state.IndexedSoils[6].WiltingPoint, 0.187);  // built-in 7 unchanged
  EXPECT_EQ(state.IndexedSoils[11].TensionCount, 0);           // 12 to 14 stay empty
  EXPECT_DOUBLE_EQ(state.IndexedSoils[14].Saturation, 0.45);
}

TEST_F(ReaderFixture, ToleranceTakesOnlyValuesInRange) {
  // Each of the three values is out of range, and none of them reaches the state.
  Read("TOLERANCE\r\n0 30 -1\r\n" + Around(""));
  EXPECT_DOUBLE_EQ(state.TensionTolerance, 200);
  EXPECT_DOUBLE_EQ(state.MinimumInterval, 0.015625);
  EXPECT_DOUBLE_EQ(state.MaximumInterval, 8);
  lines.LoadText("TOLERANCE\r\n150 0.5 4\r\nGO\r\n");
  ReadMore(false);
  EXPECT_DOUBLE_EQ(state.TensionTolerance, 150);
  EXPECT_DOUBLE_EQ(state.MinimumInterval, 0.5);
  EXPECT_DOUBLE_EQ(state.MaximumInterval, 4);
}

TEST_F(ReaderFixture, CropCurvesAndSusceptibility) {
  // The 0 after the canopy points asks for the default susceptibility curve, while greenness
  // brings six points of its own. Canopy on day 150, halfway between 0.2 and 0.8, is 0.5.
  Read(Around("CANOPY\r\n2\r\n100 0.2\r\n200 0.8\r\n0\r\nGREENNESS\r\n2\r\n1 0.5\r\n2 0.6\r\n6\r\n"
              "0 1\r\n0.1 1\r\n0.2 1\r\n0.3 1\r\n0.4 1\r\n0.5 1\r\n"));
  EXPECT_DOUBLE_EQ(state.DailyCanopy[99], 0.2);
  EXPECT_NEAR(state.DailyCanopy[149], 0.5, 1e-12);
  EXPECT_DOUBLE_EQ(state.DailyCanopy[365], 0.8);
  double sum = 0;
  for (double v : state.DailyCanopy) sum += v;
  // The average runs over 366 entries, although 2001 has 365 days.
  EXPECT_DOUBLE_EQ(state.AverageCanopyCover, sum / 366);
  EXPECT_EQ(state.CanopySusceptibilityX, (std::vector<double>{0, 0.9, 0.5, 1.0}));
  EXPECT_EQ(state.GreennessSusceptibilityCount, 6);
  EXPECT_EQ(state.GreennessSusceptibilityX.size(), 6u);
}

TEST_F(ReaderFixture, WeatherAndRunoffBlocks) {
  // Temperatures come as pairs of maximum and minimum, several days to a line: 2 + 364 pairs fill
  // the 366 entries. The runoff of 3 February is day 31 + 3 = 34, index 33.
  Read(Around("AIR TEMPERATURE\r\n2001\r\n80 50 82 51\r\n" + Repeat("60 40", 364, 31) +
              "RUNOFF\r\n1 1\r\n3 2 2001 0.25\r\n"));
  EXPECT_DOUBLE_EQ(state.DailyMaximumTemperature[0], 80);
  EXPECT_DOUBLE_EQ(state.DailyMinimumTemperature[0], 50);
  EXPECT_DOUBLE_EQ(state.DailyMaximumTemperature[1], 82);
  EXPECT_DOUBLE_EQ(state.DailyMinimumTemperature[1], 51);
  EXPECT_TRUE(state.UseObservedRunoff);
  EXPECT_DOUBLE_EQ(state.ObservedRunoff[33], 0.25);
  EXPECT_DOUBLE_EQ(state.ObservedRunoff[34], MissingValue);
  // A later pass without a runoff block keeps the values but not the switch.
  lines.LoadText("GO\r\n");
  // The switch is set anew in each pass, so a year without a runoff block does not use the values
  // left from an earlier one.
  ReadMore(false);
  EXPECT_FALSE(state.UseObservedRunoff);
  EXPECT_DOUBLE_EQ(state.ObservedRunoff[33], 0.25);
}

TEST_F(ReaderFixture, IrrigationFixedIntervalMarksEveryStepUpToTheEnd) {
  // The season runs from 30 April, day 120, to 7 September, day 250. The single interval of 10 is
  // dated day 150 but applies from the start of the season, and the last day is included: 14 days
  // are marked.
  Read(Around("IRRIGATION\r\nSPRINKLER 1 2 30 4 2001 7 9 2001 3 0 0\r\n1\r\n150 10\r\n2\r\n1 2\r\n0\r\n"));
  EXPECT_TRUE(state.IrrigationOn);
  EXPECT_TRUE(state.SprinklerIrrigation);
  EXPECT_EQ(state.IrrigationStartDOY, 120);
  EXPECT_EQ(state.IrrigationEndDOY, 250);
  std::vector<int> marked;
  for (int d = 1; d <= 366; ++d)
    if (state.IrrigationDays[d - 1]) marked.push_back(d);
  std::vector<int> expected;
  for (int d = 120; d <= 250; d += 10) expected.push_back(d);
  EXPECT_EQ(marked, expected);
  ASSERT_EQ(state.IrrigationDepthValues.size(), 2u);
  EXPECT_DOUBLE_EQ(state.IrrigationDepthValues[1].Value, 2);
  EXPECT_EQ(state.IrrigationDepthValues[1].Day, 0);
}

TEST_F(ReaderFixture, IrrigationDatesStandOnOneLineOrOnePerLine) {
  // Both layouts give days 121, 135 and 152, which are indexes 120, 134 and 151. With one date to
  // a line, text after the date is ignored, as the "x" shows.
  for (const char* dates : {"3\r\n1 5 2001 15 5 2001 1 6 2001\r\n", "3\r\n1 5 2001\r\n15 5 2001 x\r\n1 6 2001\r\n"}) {
    SCOPED_TRACE(dates);
    // The state carries over between the two layouts, so without this the marks of the first would
    // let the second pass.
    state.IrrigationDays.fill(false);
    Read(Around(std::string("IRRIGATION\r\nFlood 2 7 1 1 2001 31 12 2001 0 0 0\r\n") + dates + "0\r\n"));
    int count = 0;
    for (bool day : state.IrrigationDays) count += day;
    // The exact count catches days marked in addition to the three checked below.
    EXPECT_EQ(count, 3);
    EXPECT_TRUE(state.IrrigationDays[120]);
    EXPECT_TRUE(state.IrrigationDays[134]);
    EXPECT_TRUE(state.IrrigationDays[151]);
    EXPECT_FALSE(state.SprinklerIrrigation);
    state.DetailFile.Close();
  }
}

// Inputs the model cannot run: the reader refuses them with a message.
TEST_F(ReaderFixture, RefusesInputsItCannotRun) {
  const std::string layers = "LAYERS\r\n2 1 100 0.05\r\n0 2 40 20 2 0 1.4\r\n0 10 40 20 2 0 1.4\r\n";
  const std::string dates = "DATES\r\n2001 1 1 31 12\r\n";
  // Each case breaks one thing in an otherwise runnable input and names a piece of the message
  // expected. Days are checked as days of the year: 40 December is 334 + 40 = 374, past 366.
  struct Case {
    const char* name;
    std::string text;
    const char* message;
  } cases[] = {
      {"empty", "", "empty"},
      {"no dates", layers + "GO\r\n", "BEGINNING &/OR ENDING DATE NOT SET"},
      {"stop first", layers + dates + "STOP\r\n", "stops before"},
      {"truncated", layers + dates, "ends before"},
      {"truncated block", layers + dates + "PRECIPITATION\r\n2001\r\n0.1 0.2\r\n", "ends inside"},
      {"one layer", "LAYERS\r\n1 1 100 0.05\r\n0 2 40 20 2 0 1.4\r\n" + dates + "GO\r\n", "two layer"},
      {"empty soil record",
       "Soil Properties = 12\r\n0\r\n0\r\n0 0 0\r\nLAYERS\r\n2 1 100 0.05\r\n11 2 0 0 0 0 1.4\r\n"
       "0 10 40 20 2 0 1.4\r\n" + dates + "GO\r\n",
       "no block filled"},
      {"day 374", layers + "DATES\r\n2001 40 12 31 12\r\nGO\r\n", "1 to 366"},
      {"month 13", layers + "DATES\r\n2001 1 13 31 12\r\nGO\r\n", "1 to 366"},
      {"runoff day", layers + dates + "RUNOFF\r\n1 1\r\n1 14 2001 0.2\r\nGO\r\n", "1 to 366"},
      {"interval 0",
       layers + dates + "IRRIGATION\r\nFlood 1 2 1 1 2001 31 12 2001 0 0 0\r\n1\r\n150 0\r\n0\r\n0\r\nGO\r\n",
       "below 1"},
      {"dates short",
       layers + dates + "IRRIGATION\r\nFlood 2 7 1 1 2001 31 12 2001 0 0 0\r\n3\r\n1 5 2001\r\nGO\r\n",
       "holds no value"},
      {"negative susceptibility", layers + dates + "CANOPY\r\n0\r\n-1\r\nGO\r\n", "negative"},
      {"not a number", layers + "DATES\r\n2001 1 x 31 12\r\nGO\r\n", "not a number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A refused input may leave the state half filled, so each case starts from a new one.
    state = CropSimState{};
    CropSimCurves::SetDefaults(state);
    try {
      Read(c.text);
      // Reached when the reader throws nothing; this records the failure and lets the remaining
      // cases run.
      ADD_FAILURE() << "accepted";
    } catch (const InputError& error) {
      EXPECT_NE(error.Description.find(c.message), std::string::npos) << error.Description;
    }
    // Runs after a refusal too, since the exception is caught above, and lets the next case open
    // its own file.
    state.DetailFile.Close();
  }
}

TEST_F(ReaderFixture, LaterPassesEndAtGoStopOrTheEndOfTheInput) {
  lines.LoadText(Around("") + "DATES\r\n2002 1 1 31 12\r\nGO\r\n" + "DATES\r\n2003 1 1 31 12\r\n");
  EXPECT_EQ(ReadMore(true), PassEnd::Go);
  EXPECT_EQ(ReadMore(false), PassEnd::Go);  // the GO on the last line but one
  EXPECT_EQ(state.Year, 2002);
  // The third block has dates but no GO. In a later pass this ends the input normally, whereas a
  // first pass that ends so is refused.
  EXPECT_EQ(ReadMore(false), PassEnd::EndOfFile);
  lines.LoadText(Around("") + "STOP\r\nDATES\r\n2009 1 1 31 12\r\nGO\r\n");
  EXPECT_EQ(ReadMore(true), PassEnd::Go);
  // STOP comes before the 2009 block, so the pass ends there and that block is not read.
  EXPECT_EQ(ReadMore(false), PassEnd::Stop);
}

}  // namespace

namespace {

// A bad value is reported on its own line, not on the last line of its block,
// and a table is never sized beyond what the rest of the file can hold.
TEST_F(ReaderFixture, BadValuesAndOversizedTablesNameWhereTheInputFails) {
  // Around() puts the block after line 6; PRECIPITATION is line 7, the year line
  // 8, and the value lines 9 to 20 (31 values each): "abc" stands on line 10.
  std::string days = Repeat("0.1", 366, 31);
  days.replace(days.find("\r\n") + 2, 3, "abc");
  try {
    Read(Around("PRECIPITATION\r\n2001\r\n" + days));
    ADD_FAILURE() << "accepted";
  } catch (const InputError& error) {
    EXPECT_NE(error.Description.find("\"abc\" on line 10 is not a number"), std::string::npos) << error.Description;
    // EndOfInput tells an input that ran out from one holding a bad value.
    EXPECT_FALSE(error.EndOfInput);
  }
  try {
    // The block announces 100,000 columns, but two short lines are left, so the reader must fail
    // for lack of values.
    Read(Around("ROOT DISTRIBUTION\r\n100000\r\n") + "1 2 3\r\n");
    ADD_FAILURE() << "accepted";
  } catch (const InputError& error) {
    EXPECT_NE(error.Description.find("ends inside the \"Root Distribution\" block"), std::string::npos)
        << error.Description;
    EXPECT_TRUE(error.EndOfInput);
    // The table was not sized from the announced count before the values were found missing.
    EXPECT_TRUE(state.RootDistribution.empty());
  }
}

}  // namespace
