// The blocks of the file, line by line, with the worked examples and the
// settled rules.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "common/Text.h"
#include "modelinput/tests/FieldInputTestSupport.h"
#include "tabula/Database.h"
#include "tabula/RecordSet.h"

using namespace FieldInputTest;

namespace {

class FieldInputBlocks : public ::testing::Test {
 protected:
  void SetUp() override { study.WriteAll(); }
  std::vector<std::string> WriteAndBlock(const std::string& heading, int occurrence = 1) {
    EXPECT_TRUE(study.Write());
    return study.Block(heading, occurrence);
  }
  // Writes the input file afresh: it is written when `told` is empty, else the
  // write stops with the one data error `told` and leaves no file.
  void ExpectWrittenOrTold(const std::string& told) {
    std::filesystem::remove(study.Project.InputFile());
    if (told.empty()) {
      EXPECT_TRUE(study.Write());
      return;
    }
    try {
      study.Write();
      ADD_FAILURE() << "no data error";
    } catch (const ModelInput::InputError& error) {
      EXPECT_EQ(error.Title, "Data Error");
      EXPECT_EQ(error.Text, told);
    }
    EXPECT_FALSE(std::filesystem::exists(study.Project.InputFile()));
  }
  Study study;
};

void SetUnits(Database& d, const std::string& table, const std::string& field, const std::string& units) {
  d.AddTable(table)->SetFieldUnits(units, field);
}

}  // namespace

TEST_F(FieldInputBlocks, SoilLayersAreWrittenByTheirBottomDepths) {
  EXPECT_EQ(WriteAndBlock("*** SOILS DATA SET - Loam"),
            (std::vector<std::string>{"*** SOILS DATA SET - Loam"}));
  const std::vector<std::string> layers =
      study.Block("LAYERS  General & Profile: Texture ID, Depth, % Sand, % Clay, % Organic Matter, Bulk Density, % Gravel");
  EXPECT_EQ(layers, (std::vector<std::string>{
                        "LAYERS  General & Profile: Texture ID, Depth, % Sand, % Clay, % Organic Matter, Bulk Density, "
                        "% Gravel",
                        "  3  1.00  1.00  0.05 (General: Number of Layers, Percent FC Before Drainage, Max Drainage Rate, "
                        "Evaporation Conductivity)",
                        " 0   4.00  40  20  2.00   0  1.40 (Evaporative Layer)",
                        " 0  10.00  40  20  2.00   0  1.40",
                        " 0  20.00  40  20  2.00   0  1.40 (Image Layer)",
                    }));
}

// SI layers convert; gravel by volume reaches the model by weight through the
// layer's bulk density; layers follow their numbers; an empty evaporation
// conductivity is 5 %; no water table writes "  0  ".
TEST_F(FieldInputBlocks, SoilUnitsGravelAndLayerOrder) {
  study.WriteSoil([](Database& d) {
    auto layers = d.AddTable("Layers");
    layers->SetFieldUnits("cm", "Thickness");
    layers->SetFieldUnits("% Vol.", "Gravel");
    for (layers->MoveFirst(); layers->AbsolutePosition() > 0; layers->MoveNext()) {
      layers->SetValueNumber(4 - layers->ValueNumber("Layer"), "Layer");  // stored bottom first
      layers->SetValueNumber(25.4, "Thickness");
      layers->SetValueNumber(layers->ValueNumber("Layer") == 1 ? 20 : 0, "Gravel");
      layers->SetValueNumber(layers->ValueNumber("Layer") == 1 ? 1.325 : 1.4, "Bulk Density");
    }
    auto general = d.AddTable("General");
    general->MoveFirst();
    general->SetValue(VariantValue::Null(), "Evaporation Conductivity");
  });
  const std::vector<std::string> layers =
      WriteAndBlock("LAYERS  General & Profile: Texture ID, Depth, % Sand, % Clay, % Organic Matter, Bulk Density, % Gravel");
  ASSERT_EQ(layers.size(), 5u);
  EXPECT_EQ(layers[1].substr(0, 21), "  3  1.00  1.00  0.05");
  // 20 % by volume at a bulk density of half the stones' density: 2 x 20 / (1 + 20) weight shares = 33 %.
  EXPECT_EQ(layers[2], " 0  10.00  40  20  2.00  33  1.33 (Evaporative Layer)");
  EXPECT_EQ(layers[4], " 0  30.00  40  20  2.00   0  1.40 (Image Layer)");
  EXPECT_EQ(study.Block("WATER TABLE  Number of dates, Ground Water Salinity, Ground Water NO3 & Ground Water "
                        "Tracer followed by Month/Day/Depth sets")[1],
            "  0   0.00   0.00   0.00");
}

// A layer whose sand and clay together exceed 100 % stops the write with a data
// error naming the soil file and the layer; 100 % itself is written.
TEST_F(FieldInputBlocks, SandAndClayOverAHundredStopTheWrite) {
  struct Case {
    double sand, clay;
    bool written;
  };
  for (const Case& c : {Case{50, 55, false}, Case{45, 55, true}, Case{60.5, 40, false}}) {
    SCOPED_TRACE(c.sand);
    study.WriteSoil([&](Database& d) {
      auto layers = d.AddTable("Layers");
      layers->SetAbsolutePosition(2);
      layers->SetValueNumber(c.sand, "Sand");
      layers->SetValueNumber(c.clay, "Clay");
      layers->UpdateRecord();
    });
    std::filesystem::remove(study.Project.InputFile());
    if (c.written) {
      EXPECT_TRUE(study.Write());
      EXPECT_EQ(study.Block("LAYERS  General & Profile: Texture ID, Depth, % Sand, % Clay, % Organic Matter, Bulk "
                            "Density, % Gravel")[3],
                " 0  10.00  45  55  2.00   0  1.40");
      continue;
    }
    try {
      study.Write();
      ADD_FAILURE() << "no data error";
    } catch (const ModelInput::InputError& error) {
      EXPECT_EQ(error.Title, "Data Error");
      EXPECT_EQ(error.Text, "The soil file \"" + (study.Root() / "Soil/s.ksl").string() + "\" has " +
                                Text::ShortestText(c.sand) + " % sand and " + Text::ShortestText(c.clay) +
                                " % clay in layer 2; sand and clay together cannot be more than 100 %.");
    }
    EXPECT_FALSE(std::filesystem::exists(study.Project.InputFile()));
  }
}

// A column the writer needs and a file lacks stops the write with one data
// error naming the file, the table and the column, before any block is
// written from it: the soil layers' thickness, sand and clay; the weather's
// precipitation, the temperatures with the temperature file in use, and the
// evaporation of the defaults' method (either Penman column will do). Another
// column a file may lack, or one whose kind is not in use, keeps its 0 or "-999".
TEST_F(FieldInputBlocks, AMissingColumnTheWriterNeedsStopsTheWrite) {
  const std::string soil = (study.Root() / "Soil/s.ksl").string();
  const std::string weather = (study.Root() / "Climate Data/wx.kcd").string();
  auto missing = [](const std::string& kind, const std::string& file, const std::string& names, const char* table) {
    return "The " + kind + " file \"" + file + "\" has no column " + names + " in its table \"" + table +
           "\", and the model input needs it. Nothing was written and the model was not run.";
  };
  auto general = [](const char* field, VariantValue value) {
    return [field, value](Database& d) {
      auto table = d.AddTable("General");
      table->MoveFirst();
      table->SetValue(value, field);
      table->UpdateRecord();
    };
  };
  const auto penman = general("Estimation Method", std::string("Penman-Monteith"));
  const auto noTemperatureFile = general("Use Temperature File", false);
  struct Case {
    const char* Table;
    const char* Column;
    std::function<void()> Setup;
    std::string Told;  // empty: written
  };
  const Case cases[] = {
      {"Layers", "Thickness", {}, missing("soil", soil, "\"Thickness\"", "Layers")},
      {"Layers", "Sand", {}, missing("soil", soil, "\"Sand\"", "Layers")},
      {"Layers", "Clay", {}, missing("soil", soil, "\"Clay\"", "Layers")},
      {"Layers", "Organic Matter", {}, ""},
      {"Weather Data", "Precipitation", {}, missing("climate data", weather, "\"Precipitation\"", "Weather Data")},
      {"Weather Data", "Maximum Temperature", {},
       missing("climate data", weather, "\"Maximum Temperature\"", "Weather Data")},
      {"Weather Data", "Minimum Temperature", {},
       missing("climate data", weather, "\"Minimum Temperature\"", "Weather Data")},
      {"Weather Data", "Maximum Temperature", [&] { study.WriteClimate(noTemperatureFile); }, ""},
      {"Weather Data", "Pan Evaporation", {}, missing("climate data", weather, "\"Pan Evaporation\"", "Weather Data")},
      {"Weather Data", "Measured Penman Evaporation", [&] {
         study.WriteEvaporationDefaults(penman);
         DropColumn(weather, "Weather Data", "Estimated Penman Evaporation");
       },
       missing("climate data", weather, "\"Measured Penman Evaporation\" or \"Estimated Penman Evaporation\"",
               "Weather Data")},
      {"Weather Data", "Measured Penman Evaporation", [&] { study.WriteEvaporationDefaults(penman); }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Table) + " " + c.Column + " " + c.Told);
    study.WriteAll();
    if (c.Setup) c.Setup();
    DropColumn(std::string(c.Table) == "Layers" ? soil : weather, c.Table, c.Column);
    ExpectWrittenOrTold(c.Told);
  }
  // An empty cell is no missing column: an empty sand is written as 0.
  study.WriteAll();
  study.WriteSoil([](Database& d) {
    auto layers = d.AddTable("Layers");
    layers->SetAbsolutePosition(2);
    layers->SetValue(VariantValue::Null(), "Sand");
    layers->UpdateRecord();
  });
  EXPECT_EQ(WriteAndBlock("LAYERS  General & Profile: Texture ID, Depth, % Sand, % Clay, % Organic Matter, Bulk "
                          "Density, % Gravel")[3],
            " 0  10.00   0  20  2.00   0  1.40");
}

// A layer no soil can have stops the write with a data error naming the soil
// file and the layer: a share below 0 % or above 100 %, a bulk density below 0
// or above 2.65 g/cm^3 (compared in g/cm^3 from its stored unit; 0 is taken),
// a thickness of 0 or less (an empty one is no value given).
TEST_F(FieldInputBlocks, ALayerNoSoilCanHaveStopsTheWrite) {
  const std::string file = "The soil file \"" + (study.Root() / "Soil/s.ksl").string() + "\" has ";
  const std::string share = " in layer 2; a share of the soil cannot be less than 0 % or more than 100 %.";
  const std::string density =
      " in layer 2; a bulk density cannot be less than 0 or more than 2.65 g/cm^3, the density of the stones.";
  struct Case {
    std::vector<std::pair<const char*, VariantValue>> Values;
    const char* DensityUnits;
    std::string Told;  // empty: written
  };
  const Case cases[] = {
      {{{"Sand", -50.0}, {"Clay", 120.0}}, "g/cm^3", file + "-50 % sand" + share},
      {{{"Clay", 120.0}}, "g/cm^3", file + "120 % clay" + share},
      {{{"Sand", 0.0}, {"Clay", 100.0}}, "g/cm^3", ""},
      {{{"Organic Matter", 100.5}}, "g/cm^3", file + "100.5 % organic matter" + share},
      {{{"Gravel", -1.0}}, "g/cm^3", file + "-1 % gravel" + share},
      {{{"Bulk Density", 2.66}}, "g/cm^3", file + "a bulk density of 2.66 g/cm^3" + density},
      {{{"Bulk Density", -0.1}}, "g/cm^3", file + "a bulk density of -0.1 g/cm^3" + density},
      {{{"Bulk Density", 2.65}}, "g/cm^3", ""},
      {{{"Bulk Density", 0.0}}, "g/cm^3", ""},
      {{{"Bulk Density", 165.0}}, "lb/ft^3", ""},  // 2.643 g/cm^3
      {{{"Bulk Density", 1.4}}, "lb/ft^3", ""},
      {{{"Thickness", 0.0}}, "g/cm^3", file + "a thickness of 0 in in layer 2; a layer's thickness must be more than 0."},
      {{{"Thickness", -2.0}}, "g/cm^3", file + "a thickness of -2 in in layer 2; a layer's thickness must be more than 0."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Told);
    study.WriteSoil([&](Database& d) {
      auto layers = d.AddTable("Layers");
      layers->SetFieldUnits(c.DensityUnits, "Bulk Density");
      layers->SetAbsolutePosition(2);
      for (const auto& [field, value] : c.Values) layers->SetValue(value, field);
      layers->UpdateRecord();
    });
    ExpectWrittenOrTold(c.Told);
  }
  // 166 lb/ft^3 is 2.659 g/cm^3.
  study.WriteSoil([](Database& d) {
    auto layers = d.AddTable("Layers");
    layers->SetFieldUnits("lb/ft^3", "Bulk Density");
    layers->SetAbsolutePosition(2);
    layers->SetValueNumber(166, "Bulk Density");
    layers->UpdateRecord();
  });
  EXPECT_THROW(study.Write(), ModelInput::InputError);
}

// Water table rows in order of month and day (the model reads them as a series),
// equal days in stored order; an empty date is December 30.
TEST_F(FieldInputBlocks, WaterTableRowsFollowTheCalendar) {
  study.WriteSoil([](Database& d) {
    auto general = d.AddTable("General");
    general->MoveFirst();
    general->SetValueNumber(1.5, "Ground Water Salinity");
    general->SetValueNumber(2, "Ground Water Nitrate");
    general->SetFieldUnits("lb/acre", "Ground Water Nitrate");
    Add(d, "Water Table", {{"Date", VariantValue::Date(Day(2000, 7, 1))}, {"Depth", 40.0}});
    Add(d, "Water Table", {{"Date", VariantValue::Date(Day(2000, 3, 15))}, {"Depth", 30.0}});
    Add(d, "Water Table", {{"Date", VariantValue::Date(Day(2000, 3, 15))}, {"Depth", 31.0}});
  });
  EXPECT_EQ(WriteAndBlock("WATER TABLE  Number of dates, Ground Water Salinity, Ground Water NO3 & Ground Water "
                          "Tracer followed by Month/Day/Depth sets"),
            (std::vector<std::string>{"WATER TABLE  Number of dates, Ground Water Salinity, Ground Water NO3 & "
                                      "Ground Water Tracer followed by Month/Day/Depth sets",
                                      "  3   1.50   2.00   0.00", "03 15  30.0", "03 15  31.0", "07 01  40.0"}));
}

// 32 deg F is 0 deg C on the FREEZE line (the unit table's offsets); the
// monthly line's annual evaporation is a depth in inches.
TEST_F(FieldInputBlocks, ClimateDefinition) {
  const std::vector<std::string> block = WriteAndBlock("MONTHLY - Mean daily estimated evap (inch/day) for each month, "
                                                       "for missing daily evap values, and estimated evap to PET "
                                                       "coefficient.");
  const std::vector<std::string> lines = study.Lines();
  const int freeze = Find(lines, "FREEZE - Snow accum. temperature, Snow melt temperature, Snow melt rate factor, and "
                                 "Soil freezing coefficient.");
  ASSERT_NE(freeze, -1);
  EXPECT_EQ(lines[static_cast<size_t>(freeze) - 2], "*** CLIMATE DEFINITION - Test site");
  EXPECT_EQ(lines[static_cast<size_t>(freeze) + 1], "   0.00   1.00   4.57  0.970");
  ASSERT_EQ(block.size(), 3u);
  // 36.5 in a year: January's 2 % over 31 days, February's 3 % over 28 days.
  EXPECT_EQ(block[1].substr(0, 16), "   0.0235 0.0391");
  EXPECT_EQ(block[2].substr(0, 14), "   0.52   0.54");
}

TEST_F(FieldInputBlocks, ClimateDefinitionWithoutSnowFieldsOrDefaults) {
  study.WriteClimate([](Database& d) {
    auto general = d.AddTable("General");
    general->MoveFirst();
    general->SetFieldUnits("°C", "Snow Accum. Temperature");
    general->SetValueNumber(0, "Snow Accum. Temperature");
    general->SetValueString("", "Evaporation Defaults File");
  });
  const std::vector<std::string> lines = study.Write() ? study.Lines() : std::vector<std::string>{};
  const int freeze = Find(lines, "FREEZE - Snow accum. temperature, Snow melt temperature, Snow melt rate factor, and "
                                 "Soil freezing coefficient.");
  ASSERT_NE(freeze, -1);
  EXPECT_EQ(lines[static_cast<size_t>(freeze) + 1].substr(0, 7), "   0.00");
  const int monthly = Find(lines, "MONTHLY - Mean daily estimated evap (inch/day) for each month, for missing daily "
                                  "evap values, and estimated evap to PET coefficient.");
  EXPECT_EQ(lines[static_cast<size_t>(monthly) + 1],
            "   0.0000 0.0000 0.0000 0.0000 0.0000 0.0000 0.0000 0.0000 0.0000 0.0000 0.0000 0.0000");
  EXPECT_EQ(lines[static_cast<size_t>(monthly) + 2],
            "   0.00   0.00   0.00   0.00   0.00   0.00   0.00   0.00   0.00   0.00   0.00   0.00");
  EXPECT_EQ(Find(lines, "   Evaporation Defaults: Pan defaults"), -1);
}

// The daily blocks: six characters a day, "-999" for a missing day, 366 values
// a year; temperatures in deg F with the climate's difference; the site ratios.
TEST_F(FieldInputBlocks, DailyWeather) {
  study.WriteWeather([](Database& d) {
    auto weather = d.AddTable("Weather Data");
    weather->MoveFirst();
    weather->SetValue(VariantValue::Null(), "Precipitation");  // Jan 01, 2003 missing
  });
  std::vector<std::string> precipitation = WriteAndBlock("PRECIPITATION DATA (in/day)");
  ASSERT_EQ(precipitation.size(), 2u + 12 + 1);  // heading, year, months, the missing 29 February
  EXPECT_EQ(precipitation[1], "2003");
  // Jan 01, 2003 is day 37622 (37622 % 7 = 4: 0.20) but empty; Jan 02 0.25; Jan 04 (% 7 = 0) 1.50.
  EXPECT_EQ(precipitation[2].substr(0, 24), "  -999  0.25  0.30  1.50");
  EXPECT_EQ(precipitation[2].size(), 31u * 6);
  EXPECT_EQ(precipitation[3].size(), 28u * 6);
  EXPECT_EQ(precipitation[14], "  -999");
  const std::vector<std::string> leap = study.Block("PRECIPITATION DATA (in/day)", 2);
  ASSERT_EQ(leap.size(), 2u + 12);
  EXPECT_EQ(leap[3].size(), 29u * 6);
  const std::vector<std::string> temperature = study.Block("AIR TEMPERATURE DATA (degrees F max min)");
  EXPECT_EQ(temperature[2].substr(0, 11), "    75   52");
  EXPECT_EQ(temperature[14], "  -999 -999");
  EXPECT_EQ(study.Block("POTENTIAL EVAPORATION DATA (in/day)")[2].substr(0, 6), "  0.20");

  // A study site with half again the data site's precipitation; temperatures in deg C with a difference of 5 deg C.
  study.WriteClimate([](Database& d) {
    auto general = d.AddTable("General");
    general->MoveFirst();
    general->SetValueNumber(30, "Study Site Annual Precipitation");
    general->SetValueNumber(20, "Data Site Annual Precipitation");
    general->SetValueNumber(5, "Temperature Difference");
    general->SetFieldUnits("°C", "Temperature Difference");
  });
  precipitation = WriteAndBlock("PRECIPITATION DATA (in/day)");
  EXPECT_EQ(precipitation[2].substr(0, 24), "  -999  0.38  0.45  2.25");
  EXPECT_EQ(study.Block("AIR TEMPERATURE DATA (degrees F max min)")[2].substr(0, 11), "    84   61");
}

// Precipitation stored as a rate in mm/day or as a depth in mm converts by its
// kind; an empty study site total leaves the factor alone, a stored 0 makes it 0.
TEST_F(FieldInputBlocks, PrecipitationUnitsAndSiteTotals) {
  for (const char* units : {"mm/day", "mm"}) {
    SCOPED_TRACE(units);
    study.WriteWeather([&](Database& d) { SetUnits(d, "Weather Data", "Precipitation", units); });
    // 1.5 mm on Jan 04 is 0.06 in.
    EXPECT_EQ(WriteAndBlock("PRECIPITATION DATA (in/day)")[2].substr(18, 6), "  0.06");
  }
  study.WriteWeather();
  study.WriteClimate([](Database& d) {
    auto general = d.AddTable("General");
    general->MoveFirst();
    general->SetValueNumber(20, "Data Site Annual Precipitation");
  });
  EXPECT_EQ(WriteAndBlock("PRECIPITATION DATA (in/day)")[2].substr(18, 6), "  1.50");
  study.WriteClimate([](Database& d) {
    auto general = d.AddTable("General");
    general->MoveFirst();
    general->SetValueNumber(0, "Study Site Annual Precipitation");
    general->SetValueNumber(20, "Data Site Annual Precipitation");
  });
  EXPECT_EQ(WriteAndBlock("PRECIPITATION DATA (in/day)")[2].substr(18, 6), "  0.00");
}

// The crop block: curves by day of year in the simulated year, the count of the
// lines written, a repeated day asked about and left out.
TEST_F(FieldInputBlocks, CropCurvesByDayOfYear) {
  study.WriteCrop("corn", [](Database& d) {
    Add(d, "Greenness Curve", {{"Date", VariantValue::Date(Day(2000, 2, 29))}, {"Percent", 50.0}});
    Add(d, "Greenness Curve", {{"Date", VariantValue::Date(Day(2000, 3, 1))}, {"Percent", 60.0}});
    Add(d, "Greenness Curve", {{"Percent", 70.0}});  // no date: left out
    auto canopy = d.AddTable("Canopy Curve");
    canopy->MoveFirst();
    canopy->MoveNext();
    canopy->SetValue(VariantValue::Date(Day(2000, 3, 1)), "Date");
  });
  RecordingHost host;
  ASSERT_TRUE(study.Write(host));
  const std::vector<std::string> crop2003 = study.Block("*** CROP DEFINITION - Crop corn", 1);
  (void)crop2003;
  const std::vector<std::string> canopy2003 = study.Block("CANOPY - Day of year, % cover", 1);
  EXPECT_EQ(canopy2003, (std::vector<std::string>{"CANOPY - Day of year, % cover",
                                                  "  3 Values for nonstressed canopy cover (decimal)", "     1  0.00",
                                                  "    60  0.80", "   273  0.00",
                                                  "  0 Values for canopy susceptibility (decimal)"}));
  EXPECT_EQ(study.Block("CANOPY - Day of year, % cover", 2)[3], "    61  0.80");
  EXPECT_EQ(study.Block("GREENNESS - Day of year, greenness (decimal)", 1),
            (std::vector<std::string>{"GREENNESS - Day of year, greenness (decimal)",
                                      "  3 Values for nonstressed crop greenness (decimal)", "     1  1.00",
                                      "   244  0.20", "    60  0.50", "  0 Values for greenness susceptibility (decimal)"}));
  EXPECT_EQ(study.Block("GREENNESS - Day of year, greenness (decimal)", 2)[1],
            "  4 Values for nonstressed crop greenness (decimal)");
  ASSERT_EQ(host.questions.size(), 1u);
  EXPECT_EQ(host.questions[0], "Data Error|There are multiple crop greenness enteries for Mar 01.\r\n"
                               "Only the first value will be used, all other values will be ignored.");
  const std::vector<std::string> lines = study.Lines();
  const int interception = Find(lines, "INTERCEPTION  - Maximum surface interception storage for the soil and the crop (Inch).");
  EXPECT_EQ(lines[static_cast<size_t>(interception) + 1], "0.05   0.10");
  EXPECT_EQ(study.Block("ROOT DEPTHS - Day of year, depth of roots (in).")[3], "   182   36.00");

  // Cancel in the question stops the write at its next check.
  host = RecordingHost();
  host.answerOk = false;
  EXPECT_FALSE(study.Write(host));
}

// The worked example of the irrigation block, timing option 7 with depth option 1.
TEST_F(FieldInputBlocks, IrrigationExample) {
  study.Project.StartDate = Day(2004, 1, 1);
  study.Project.EndDate = Day(2004, 12, 31);
  study.WriteManagement([](Database& d) {
    Add(d, "Irrigation", {{"Rotation Year", 1}, {"Irrigation Method", "Sprinkler"}, {"Timing Option", 7},
                          {"Depth Option", 1}, {"Start Date", VariantValue::Date(Day(2004, 4, 1))},
                          {"End Date", VariantValue::Date(Day(2004, 9, 30))}, {"Minimum Interval", 5.0},
                          {"Maximum Depth", 12.0}, {"Maximum Nitrate", 0.0}, {"Timing Units", "in"},
                          {"Depth Units", "in"}});
    Add(d, "Irrigation Timing Values", {{"Rotation Year", 1}, {"Date", VariantValue::Date(Day(2004, 5, 15))}, {"Value", 1.5}});
    Add(d, "Irrigation Timing Values", {{"Rotation Year", 1}, {"Date", VariantValue::Date(Day(2004, 6, 1))}, {"Value", 2.0}});
    Add(d, "Irrigation Depth Values", {{"Rotation Year", 1}, {"Date", VariantValue::Date(Day(2004, 1, 1))}, {"Value", 1.25}});
  });
  EXPECT_EQ(WriteAndBlock("IRRIGATION  TIME  DEPTH       START         END  MIN INTERVAL   MAX DEPTH  MAX NITRATE"),
            (std::vector<std::string>{
                "IRRIGATION  TIME  DEPTH       START         END  MIN INTERVAL   MAX DEPTH  MAX NITRATE",
                "Sprinkler      7      1  01 04 2004  30 09 2004             5       12.00         0.00", " 92   2  ",
                " 136    1.50", " 153    2.00", "   1", "   1    1.25", "   0"}));
}

// Specific dates with specific depths: the year's dates on one line, in date
// order, and each date's own value converted to inches; the chemistry rows in
// calendar order. A method of "NONE" writes no block.
TEST_F(FieldInputBlocks, SpecificDatesAndDepths) {
  study.WriteManagement([](Database& d) {
    Add(d, "Irrigation", {{"Rotation Year", 1}, {"Irrigation Method", "Drip"}, {"Timing Option", 2},
                          {"Depth Option", 2}, {"Depth Units", "mm"}});
    for (const auto& [day, value] : std::vector<std::pair<double, double>>{
             {Day(2003, 7, 1), 25.4}, {Day(2003, 6, 15), 50.8}, {Day(2004, 6, 1), 12.7}, {Day(2003, 8, 2), 76.2}})
      Add(d, "Irrigation Timing Values", {{"Rotation Year", 1}, {"Date", VariantValue::Date(day)}, {"Value", value}});
    Add(d, "Irrigation Chemistry", {{"Rotation Year", 1}, {"Date", VariantValue::Date(Day(2000, 8, 1))}, {"Salinity", 1.0}});
    Add(d, "Irrigation Chemistry", {{"Rotation Year", 1}, {"Date", VariantValue::Date(Day(2000, 5, 1))}, {"Salinity", 0.5}});
  });
  const std::vector<std::string> block =
      WriteAndBlock("IRRIGATION  TIME  DEPTH       START         END  MIN INTERVAL   MAX DEPTH  MAX NITRATE");
  EXPECT_EQ(std::vector<std::string>(block.begin() + 2, block.end()),
            (std::vector<std::string>{"   3", "   15  06  2003   01  07  2003   02  08  2003", "   3", "2.00", "1.00",
                                      "3.00", "   2", "   01  05    0.50    0.00    0.00", "   01  08    1.00    0.00    0.00"}));
  const std::vector<std::string> next =
      study.Block("IRRIGATION  TIME  DEPTH       START         END  MIN INTERVAL   MAX DEPTH  MAX NITRATE", 2);
  EXPECT_EQ(std::vector<std::string>(next.begin() + 2, next.begin() + 6),
            (std::vector<std::string>{"   1", "   01  06  2004", "   1", "0.50"}));

  study.WriteManagement([](Database& d) {
    Add(d, "Irrigation", {{"Rotation Year", 1}, {"Irrigation Method", "NONE"}, {"Timing Option", 2}});
  });
  EXPECT_TRUE(WriteAndBlock("IRRIGATION  TIME  DEPTH       START         END  MIN INTERVAL   MAX DEPTH  MAX NITRATE").empty());
}

// The worked example of the nutrient block, and the curve number line.
TEST_F(FieldInputBlocks, NutrientsAndCurveNumbers) {
  study.Project.OutputNitrogen = true;
  study.Project.CurveNumbers = {{1, 86, 78, 91, 78}};
  study.Project.UseManualCurveNumbers = true;
  study.WriteManagement([](Database& d) {
    Add(d, "Applied Chemicals", {{"Rotation Year", 1}, {"Date", VariantValue::Date(Day(2001, 4, 15))},
                                 {"Nitrate", 40.0}, {"Urea", 10.0}});
    Add(d, "Applied Chemicals", {{"Rotation Year", 2}, {"Date", VariantValue::Date(Day(2001, 5, 15))}, {"Nitrate", 9.0}});
  });
  study.Project.StartDate = Day(2004, 1, 1);
  study.Project.EndDate = Day(2004, 12, 31);
  EXPECT_EQ(WriteAndBlock("NUTRIENT Parameters"),
            (std::vector<std::string>{"NUTRIENT Parameters", "  0.80 - Optimal nitrification.",
                                      "  0.50 - Bypass percent FC.", " 45.50 - Total Residue Nitrogen (lb/acre)",
                                      "180.00 - Total Crop Nitrogen Uptake (lb/acre)",
                                      "  1   - Nutrient Applications (lb/acre)", "106  40.00   0.00  10.00   0.00"}));
  EXPECT_EQ(study.Block("SCS CN - Hydrological Soil Cover Complexes")[1], "91 78");
}

// Manual curve numbers that are empty or outside 1 to 100 stop the write with a
// "Data Error" naming the rotation year.
TEST_F(FieldInputBlocks, ManualCurveNumbersMustBeUsable) {
  study.Project.UseManualCurveNumbers = true;
  for (const auto& row : std::vector<ModelInput::CurveNumberRow>{
           {1, 86, 78, std::nullopt, 70}, {1, 86, 78, 0, 70}, {1, 86, 78, 80, 101}, {2, 86, 78, 80, 70}}) {
    study.Project.CurveNumbers = {row};
    try {
      study.Write();
      ADD_FAILURE() << "no data error";
    } catch (const ModelInput::InputError& error) {
      EXPECT_EQ(error.Title, "Data Error");
      EXPECT_NE(error.Text.find("rotation year 1"), std::string::npos) << error.Text;
    }
  }
  study.Project.CurveNumbers = {{1, 86, 78, 1, 100}};
  ASSERT_TRUE(study.Write());
  EXPECT_EQ(study.Block("SCS CN - Hydrological Soil Cover Complexes")[1], " 1 100");
}

// The observed blocks: dates of the year in date order, a value per layer
// (" 0.000" for a layer not observed), the runoff with its switch.
TEST_F(FieldInputBlocks, ObservedData) {
  study.Project.StartDate = Day(2004, 1, 1);
  study.Project.EndDate = Day(2004, 12, 31);
  auto& moisture = study.Project.Observed[ModelInput::Moisture];
  moisture.Units = "% Vol.";
  moisture.Dates = {{Day(2004, 8, 1), false, {{1, 20.0}}},
                    {Day(2004, 5, 15), true, {{2, 3.25}, {1, 25.5}, {4, 9.0}}},
                    {Day(2003, 5, 15), true, {{1, 1.0}}},
                    {Day(2005, 1, 1), true, {{1, 1.0}}}};
  study.Project.ObservedRunoff = {{Day(2004, 6, 2), 0.35}, {Day(2004, 12, 31), 0.1}, {Day(2005, 1, 1), 9.0}};
  study.Project.RunoffUnits = "in";
  study.Project.UseObservedRunoff = true;
  auto& nitrate = study.Project.Observed[ModelInput::Nitrate];
  nitrate.Units = "kg/ha";
  nitrate.Dates = {{Day(2004, 4, 1), false, {{1, 11.2085}}}};
  EXPECT_EQ(WriteAndBlock("MOISTURE Observed soil layer moisture (% by volume -- all layers)"),
            (std::vector<std::string>{"MOISTURE Observed soil layer moisture (% by volume -- all layers)",
                                      " 2 Days of observed or estimated values", "15 05 2004  1 25.500  3.250 0.000",
                                      "01 08 2004  0 20.000 0.000 0.000"}));
  EXPECT_EQ(study.Block("NO3 Observed soil layer Nitrate (lb/acre -- all layers)")[2], "01 04 2004  0 10.000 0.000 0.000");
  EXPECT_EQ(study.Block("RUNOFF Observed runoff (in)"),
            (std::vector<std::string>{"RUNOFF Observed runoff (in)",
                                      " 2  1 Days of observed or estimated values, Use Observed Runff",
                                      "02 06 2004   0.35", "31 12 2004   0.10"}));
}

// Decided where the layout leaves it open: a day without a record is "-999",
// and under an estimation method that is neither "Pan" nor "Penman..." every
// evaporation day is "-999". Depth option 2 with another timing option takes
// its depths from the depth values.
TEST_F(FieldInputBlocks, MissingDaysOtherMethodsAndDepthValues) {
  study.WriteWeather([](Database& d) {
    auto weather = d.AddTable("Weather Data");
    weather->SetAbsolutePosition(2);  // Jan 02, 2003
    weather->DeleteRecord();
  });
  study.WriteEvaporationDefaults([](Database& d) {
    auto general = d.AddTable("General");
    general->MoveFirst();
    general->SetValueString("Thornthwaite", "Estimation Method");
  });
  study.WriteManagement([](Database& d) {
    Add(d, "Irrigation", {{"Rotation Year", 1}, {"Irrigation Method", "Flood"}, {"Timing Option", 1},
                          {"Depth Option", 2}, {"Timing Units", "day"}, {"Depth Units", "in"}});
    Add(d, "Irrigation Timing Values", {{"Rotation Year", 1}, {"Date", VariantValue::Date(Day(2000, 6, 1))}, {"Value", 7.0}});
    Add(d, "Irrigation Depth Values", {{"Rotation Year", 1}, {"Date", VariantValue::Date(Day(2000, 6, 1))}, {"Value", 1.5}});
  });
  EXPECT_EQ(WriteAndBlock("PRECIPITATION DATA (in/day)")[2].substr(0, 18), "  0.20  -999  0.30");
  EXPECT_EQ(study.Block("AIR TEMPERATURE DATA (degrees F max min)")[2].substr(0, 22), "    75   52  -999 -999");
  const std::vector<std::string> evaporation = study.Block("POTENTIAL EVAPORATION DATA (in/day)");
  ASSERT_EQ(evaporation.size(), 15u);
  EXPECT_EQ(evaporation[2], [] {
    std::string line;
    for (int day = 0; day < 31; ++day) line += "  -999";
    return line;
  }());
  const std::vector<std::string> irrigation =
      study.Block("IRRIGATION  TIME  DEPTH       START         END  MIN INTERVAL   MAX DEPTH  MAX NITRATE");
  EXPECT_EQ(std::vector<std::string>(irrigation.begin() + 2, irrigation.end()),
            (std::vector<std::string>{"   1  ", " 152    7.00", "   1", "1.50", "   0"}));
}

// Rewrites the line of `file` that starts with `start` as `line`.
void ReplaceLine(const std::filesystem::path& file, const std::string& start, const std::string& line) {
  std::string text;
  {
    std::ifstream in(file, std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), {});
  }
  const size_t at = text.find(start);
  ASSERT_NE(at, std::string::npos) << start;
  text.replace(at, text.find("\r\n", at) - at, line);
  std::ofstream(file, std::ios::binary) << text;
}

// A value of a data file that is no number in the file's unit (1e308 ft in
// inches) stops the write with one data error naming the step and the block it
// belongs to, and the earlier file stays: it was written as blanks, each
// reported as an error, and the model ran on them.
TEST_F(FieldInputBlocks, AValueNoNumberInTheFilesUnitStopsTheWrite) {
  ASSERT_TRUE(study.Write());
  const std::string earlier = study.Bytes();
  ReplaceLine(study.Root() / "Crop/corn.kcr", "Maximum Canopy Interception", "Maximum Canopy Interception\tft\t1e308");
  RecordingHost host;
  try {
    study.Write(host);
    ADD_FAILURE() << "no data error";
  } catch (const ModelInput::InputError& error) {
    EXPECT_EQ(error.Title, "Data Error");
    EXPECT_EQ(error.Text,
              "The model input cannot be written: a value of \"Year: 2003\" (after \"INTERCEPTION  - Maximum surface "
              "interception storage for the soil and the crop (Inch).\") is too large for a number in the unit the file "
              "holds it in, or is not a number.");
  }
  EXPECT_TRUE(host.questions.empty());
  EXPECT_EQ(study.Bytes(), earlier);
}
