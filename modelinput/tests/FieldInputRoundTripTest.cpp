// Written files read by the field model: a copy whose first line is ECHO makes
// the reader report every line it does not know in the detailed budget file.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/DateTime.h"
#include "cropsim/CropSim.h"
#include "modelinput/tests/FieldInputTestSupport.h"
#include "tabula/Database.h"
#include "tabula/RecordSet.h"

using namespace FieldInputTest;
namespace fs = std::filesystem;

namespace {

// Binary mode keeps CR LF as stored. A file that cannot be opened gives an empty string, not an
// error, so a search for text that must be absent also succeeds on a missing file.
std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The fixture's weather of a day (in/day, deg F), as WriteWeather makes it.
double Precipitation(double day) {
  // A seven-day cycle: a day number divisible by 7 gets 1.5 in, and the others get 0.05 to 0.30 in
  // by remainder, so remainder 3 gives 0.15. It repeats the formula in Study::WriteWeather, and
  // the two must change together.
  const int n = static_cast<int>(day) % 7;
  return n == 0 ? 1.5 : n * 0.05;
}

// Trims spaces around each cell but keeps empty cells in the middle, so column positions hold.
// getline yields nothing after a final separator: "a\tb\t" gives two cells, and an empty line
// gives none.
std::vector<std::string> Split(const std::string& line, char separator) {
  std::vector<std::string> cells;
  std::stringstream in(line);
  std::string cell;
  while (std::getline(in, cell, separator)) {
    const size_t first = cell.find_first_not_of(' '), last = cell.find_last_not_of(' ');
    cells.push_back(first == std::string::npos ? std::string() : cell.substr(first, last - first + 1));
  }
  return cells;
}

// Runs the model on a copy of the written file that begins with ECHO; returns the copy's base path.
fs::path RunEchoed(Study& study, std::vector<std::string>& errors, SimulationResult& result) {
  // The copy lies beside the written file, so the model's outputs for it take the base name
  // "echo".
  const fs::path copy = study.Root() / "Field/f/echo.kvf";
  std::string bytes = study.Bytes();
  // The replacement below overwrites exactly the first six characters, so the file has to start
  // with NOECHO or other text would be lost.
  EXPECT_EQ(bytes.rfind("NOECHO", 0), 0u);
  bytes.replace(0, 6, "ECHO");
  { std::ofstream(copy, std::ios::binary) << bytes; }
  // The temporary stream above is destroyed at the end of its statement, so the copy is flushed
  // and closed before the model opens it.
  CropSim model;
  result = model.Simulate(copy.string());
  errors = model.InputErrors();
  return study.Root() / "Field/f/echo";
}

}  // namespace

// A project with every block: two rotation years (irrigation by specific dates
// and depths, nitrogen), every observed kind, a water table, SI data files and
// a leap and a common year.
TEST(FieldInputRoundTrip, TheModelReadsEveryBlockWithoutAnUnknownLine) {
  Study study;
  study.WriteAll();
  // Rotation year 2 below links this crop file, and WriteAll writes only corn.
  study.WriteCrop("beans");
  // SI data: weather in mm/day and deg C, layers in cm, the water table in cm.
  study.WriteWeather([](Database& d) {
    // The units change first, then each row gets a value in the new unit: 1.5 in becomes 38.1
    // mm/day, 25 °C is 77 °F and 10 °C is 50 °F. The graph check at the end expects the inch and
    // Fahrenheit figures again, so a lost conversion shows there.
    auto weather = d.AddTable("Weather Data");
    weather->SetFieldUnits("mm/day", "Precipitation");
    weather->SetFieldUnits("°C", "Maximum Temperature");
    weather->SetFieldUnits("°C", "Minimum Temperature");
    for (weather->MoveFirst(); weather->AbsolutePosition() > 0; weather->MoveNext()) {
      const double day = weather->ValueNumber("Date");
      weather->SetValueNumber(Precipitation(day) * 25.4, "Precipitation");
      weather->SetValueNumber(25, "Maximum Temperature");
      weather->SetValueNumber(10, "Minimum Temperature");
    }
  });
  study.WriteSoil([](Database& d) {
    // The later date is entered first, so the records do not arrive in calendar order.
    Add(d, "Water Table", {{"Date", VariantValue::Date(Day(2000, 9, 1))}, {"Depth", 120.0}});
    Add(d, "Water Table", {{"Date", VariantValue::Date(Day(2000, 4, 1))}, {"Depth", 90.0}});
    d.AddTable("Water Table")->SetFieldUnits("cm", "Depth");
    auto layers = d.AddTable("Layers");
    // The default thicknesses of 4, 6 and 10 in become 10.16, 15.24 and 25.4 cm, which leaves the
    // soil profile physically the same.
    layers->SetFieldUnits("cm", "Thickness");
    for (layers->MoveFirst(); layers->AbsolutePosition() > 0; layers->MoveNext())
      layers->SetValueNumber(layers->ValueNumber("Thickness") * 2.54, "Thickness");
  });
  study.WriteManagement([](Database& d) {
    // This joins the default record of year 1, because the edit runs after the default content is
    // in place. It gives no crop nitrogen uptake, unlike year 1.
    Add(d, "Rotation", {{"Rotation Year", 2}, {"Crop File", "Crop\\beans.kcr"}, {"Total Residue Nitrogen", 20.0}});
    Add(d, "Irrigation", {{"Rotation Year", 1}, {"Irrigation Method", "Sprinkler"}, {"Timing Option", 2},
                          {"Depth Option", 2}, {"Start Date", VariantValue::Date(Day(2000, 5, 1))},
                          {"End Date", VariantValue::Date(Day(2000, 9, 30))}, {"Minimum Interval", 3.0},
                          {"Maximum Depth", 3.0}, {"Depth Units", "cm"}});
    // The dates are out of order here too: July, June, August. Read as cm, the depths are 2, 1 and
    // 1.5 in.
    for (const auto& [day, value] : std::vector<std::pair<double, double>>{
             {Day(2003, 7, 20), 5.08}, {Day(2003, 6, 10), 2.54}, {Day(2003, 8, 15), 3.81}})
      Add(d, "Irrigation Timing Values", {{"Rotation Year", 1}, {"Date", VariantValue::Date(day)}, {"Value", value}});
    Add(d, "Irrigation Chemistry", {{"Rotation Year", 1}, {"Date", VariantValue::Date(Day(2000, 6, 1))},
                                    {"Salinity", 0.8}, {"Nitrate", 5.0}});
    Add(d, "Applied Chemicals", {{"Rotation Year", 1}, {"Date", VariantValue::Date(Day(2000, 4, 20))}, {"Nitrate", 50.0}});
    Add(d, "Applied Chemicals", {{"Rotation Year", 2}, {"Date", VariantValue::Date(Day(2000, 5, 5))}, {"Urea", 30.0}});
  });
  // A reference to the study's own snapshot: Write reads it when called, so every setting has to
  // be made before that call.
  auto& p = study.Project;
  p.StartDate = Day(2003, 3, 1);
  p.EndDate = Day(2004, 10, 31);
  p.OutputDaily = p.OutputIrrigation = p.OutputNitrogen = p.OutputSalinity = true;
  p.DetailedLevel = 1;
  // One row for each of the two rotation years, with the manual entries left unset.
  p.CurveNumbers = {{1, 86, 78, {}, {}}, {2, 86, 75, {}, {}}};
  // Indexed by observed kind, so the units must stay in the order of the kinds, with one for each.
  const char* units[ModelInput::ObservedKindCount] = {"% Vol.", "dS/m", "kg/ha", "lb/acre", "lb/acre"};
  for (int kind = 0; kind < ModelInput::ObservedKindCount; ++kind) {
    p.Observed[kind].Units = units[kind];
    // The later date comes first and has all three soil layers. The earlier one has the opposite
    // flag and a value for layer 1 only, which covers an incomplete set of layers.
    p.Observed[kind].Dates = {{Day(2004, 6, 1), true, {{1, 20.0}, {2, 22.0}, {3, 24.0}}},
                              {Day(2003, 5, 1), false, {{1, 18.0}}}};
  }
  p.ObservedRunoff = {{Day(2003, 6, 10), 0.4}, {Day(2004, 4, 2), 0.2}};
  p.RunoffUnits = "in";
  // Stops here on failure, since the echoed run needs the written file.
  ASSERT_TRUE(study.Write());

  std::vector<std::string> errors;
  SimulationResult result{};
  const fs::path base = RunEchoed(study, errors, result);
  EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors[0]);
  EXPECT_EQ(result, SimulationResult::Completed);
  const std::string detail = ReadText(base.string() + ".bdg");
  // On failure the message shows the report from 200 characters before the first unknown line,
  // which usually includes the block it belongs to.
  EXPECT_EQ(detail.find("NOT RECOGNIZED"), std::string::npos)
      << detail.substr(detail.find("NOT RECOGNIZED") == std::string::npos ? 0 : detail.find("NOT RECOGNIZED") - 200, 600);
  // Proves that the report exists and echoes the input. Without it, a missing or empty file would
  // satisfy the check above.
  EXPECT_NE(detail.find("SCS CN - Hydrological Soil Cover Complexes"), std::string::npos);

  // The graph file holds the fixture's weather for every day of the period.
  std::ifstream graph(base.string() + ".grf", std::ios::binary);
  ASSERT_TRUE(graph.good());
  std::string line;
  std::vector<std::string> heading;
  int days = 0;
  // Lines are passed over until one has a cell "Date". That line becomes the heading, and later
  // rows are read by its column names, so the order of the columns does not matter.
  while (std::getline(graph, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> cells = Split(line, '\t');
    if (heading.empty()) {
      if (std::find(cells.begin(), cells.end(), "Date") != cells.end()) heading = cells;
      continue;
    }
    // A row with another number of cells cannot be matched to the heading by position, so it is
    // skipped; the day count below reveals any daily row lost this way.
    if (cells.size() != heading.size()) continue;
    // An unknown column gives an empty string. For "Date" the row is then skipped, while for a
    // number std::stod throws and the test fails.
    auto column = [&](const std::string& name) {
      const auto at = std::find(heading.begin(), heading.end(), name);
      return at == heading.end() ? std::string() : cells[static_cast<size_t>(at - heading.begin())];
    };
    double date = 0;
    if (!DateTime::ReadDateText(column("Date"), date)) continue;
    ++days;
    // The tolerances are just over half a unit of the last digit for values rounded to two
    // decimals (0.005) and to whole degrees (0.5).
    EXPECT_NEAR(std::stod(column("Precip")), Precipitation(date), 0.0051) << column("Date");
    EXPECT_NEAR(std::stod(column("TempMax")), 77, 0.51) << column("Date");
    EXPECT_NEAR(std::stod(column("TempMin")), 50, 0.51) << column("Date");
  }
  // Both end days count, hence the + 1: 306 days of 2003 and 305 of the leap year 2004 make 611.
  // This also fails if no heading was found and the loop compared nothing.
  EXPECT_EQ(days, static_cast<int>(Day(2004, 10, 31) - Day(2003, 3, 1)) + 1) << "heading: " << heading.size();
}

// A field project file saved with its template gives the snapshot's project values.
TEST(FieldInputRoundTrip, ReadsTheProjectFile) {
  Study study;
  study.WriteAll();
  const fs::path project = study.Root() / "Field/f/f.kfp";
  {
    // The inner scope ends the writing Database before a second one opens the same file, so the
    // values checked below come from disk.
    Database data;
    data.SetTemplateFile(Study::Template("FieldProject"));
    data.SetDataFile(project.string());
    Add(data, "General", {{"Description", "Saved field"}, {"Climate File", "Climate\\site.kcl"},
                          {"Management File", "Management\\m.kmg"}, {"Soil File", "Soil\\s.ksl"},
                          {"Simulation Start Date", VariantValue::Date(Day(2003, 1, 1))},
                          {"Simulation End Date", VariantValue::Date(Day(2003, 12, 31))},
                          {"Output Annual", true}, {"Output Monthly", false}, {"Output Nitrogen", true},
                          {"Detailed Level", 2}, {"Use Override Curve Numbers", true}, {"Use Observed Runoff", true}});
    Add(data, "SCSCN", {{"Rotation Year", 1}, {"Fallow (Calculated)", 86}, {"Crop (Calculated)", 78},
                        {"Fallow (Manual Entry)", 90}, {"Crop (Manual Entry)", 80}});
    // Index ties values to their date. The value with index 7 belongs to 15 May, while index 8 has
    // no date record, so its 99.0 must not reach the snapshot.
    Add(data, "Observed Moisture Dates", {{"Date", VariantValue::Date(Day(2003, 5, 15))}, {"Set to Observed", true}, {"Index", 7}});
    Add(data, "Observed Moisture Values", {{"Index", 7}, {"Layer", 2}, {"Value", 25.5}});
    Add(data, "Observed Moisture Values", {{"Index", 8}, {"Layer", 1}, {"Value", 99.0}});
    Add(data, "Observed Runoff", {{"Date", VariantValue::Date(Day(2003, 6, 2))}, {"Value", 0.35}});
    data.WriteDatabase(false, UsedFields);
  }
  Database data;
  data.SetTemplateFile(Study::Template("FieldProject"));
  data.SetDataFile(project.string());
  data.OpenDatabase(Data, false);
  // The read goes into the snapshot the Study constructor filled, and Write uses it later.
  // Description, SoilFile (backslash instead of slash) and OutputMonthly differ from the
  // constructor's values, so they show that the file replaced them; StartDate is the same in both.
  ModelInput::FieldProjectSnapshot& p = study.Project;
  ModelInput::ReadProjectTables(data, p);
  EXPECT_EQ(p.Description, "Saved field");
  EXPECT_EQ(p.SoilFile, "Soil\\s.ksl");
  EXPECT_EQ(p.StartDate, Day(2003, 1, 1));
  EXPECT_TRUE(p.OutputAnnual);
  EXPECT_FALSE(p.OutputMonthly);
  EXPECT_TRUE(p.OutputNitrogen);
  EXPECT_EQ(p.DetailedLevel, 2);
  EXPECT_TRUE(p.UseManualCurveNumbers);
  // The constructor already put one row here, so a size of 1 also shows that the read replaces
  // rows instead of appending them.
  ASSERT_EQ(p.CurveNumbers.size(), 1u);
  EXPECT_EQ(p.CurveNumbers[0].CropManual, 80);
  ASSERT_EQ(p.Observed[ModelInput::Moisture].Dates.size(), 1u);
  EXPECT_EQ(p.Observed[ModelInput::Moisture].Dates[0].Layers, (std::vector<std::pair<int32_t, double>>{{2, 25.5}}));
  ASSERT_TRUE(study.Write());
  // Element 0 of a block is its heading, so 1 is the first line below it. The manual 90 and 80
  // appear, not the calculated 86 and 78, because the override is on.
  EXPECT_EQ(study.Block("SCS CN - Hydrological Soil Cover Complexes")[1], "90 80");
  // Day, month and year, then 1 for Set to Observed, then one value for each of the three layers.
  // Only layer 2 was given, so layers 1 and 3 are written as 0.000.
  EXPECT_EQ(study.Block("MOISTURE Observed soil layer moisture (% by volume -- all layers)")[2],
            "15 05 2003  1 0.000 25.500 0.000");
  EXPECT_EQ(study.Block("RUNOFF Observed runoff (in)")[1], " 1  1 Days of observed or estimated values, Use Observed Runff");
}

// A project read from its file alone: the templates are the data root's, and the
// curve numbers are calculated again from the linked files, as the project
// window shows them (one row per rotation year, each row's manual entries kept).
TEST(FieldInputRoundTrip, ReadsAProjectFromItsFileAndTheDataRoot) {
  Study study;
  study.WriteAll();
  const std::string root = study.Root().string();
  // ReadFieldProject gets only the project file and the root, so the templates must lie in the
  // root's own System folder, which the Study constructor does not create.
  fs::copy(fs::path(Study::Template("Crop")).parent_path(), study.Root() / "System", fs::copy_options::recursive);
  const std::string project = root + "/Field/f/f.kfp";
  {
    Database data;
    data.SetTemplateFile(Study::Template("FieldProject"));
    data.SetDataFile(project);
    Add(data, "General", {{"Description", "Saved field"}, {"Climate File", "Climate\\site.kcl"},
                          {"Management File", "Management\\m.kmg"}, {"Soil File", "Soil\\s.ksl"}});
    // Stale numbers of a rotation year, and a year the rotation no longer has.
    Add(data, "SCSCN", {{"Rotation Year", 1}, {"Fallow (Calculated)", 1}, {"Crop (Calculated)", 2},
                        {"Fallow (Manual Entry)", 90}, {"Crop (Manual Entry)", 80}});
    // The default management file has only rotation year 1, so this row must disappear on reading.
    Add(data, "SCSCN", {{"Rotation Year", 2}, {"Fallow (Calculated)", 3}, {"Crop (Calculated)", 4}});
    data.WriteDatabase(false, UsedFields);
  }
  const ModelInput::FieldProjectSnapshot p = ModelInput::ReadFieldProject(project, root);
  EXPECT_EQ(p.FileName, project);
  EXPECT_EQ(p.BasePath, root + "/Field/f/f");
  EXPECT_EQ(p.AppPath, root);
  EXPECT_EQ(p.Description, "Saved field");
  // The template is chosen without the named crop file having to exist: no x.kcr is written.
  EXPECT_EQ(p.Templates.For("Crop", "x.kcr"), root + "/System/Crop.ftmp");
  // Corn (row crop, straight row, good) on a group B soil.
  ASSERT_EQ(p.CurveNumbers.size(), 1u);
  EXPECT_EQ(p.CurveNumbers[0].RotationYear, 1);
  // The stored 1 and 2 are replaced by numbers worked out from the linked crop and soil files,
  // whereas the manual 90 and 80 below come through unchanged.
  EXPECT_EQ(p.CurveNumbers[0].FallowCalculated, 86);
  EXPECT_EQ(p.CurveNumbers[0].CropCalculated, 78);
  EXPECT_EQ(p.CurveNumbers[0].FallowManual, 90);
  EXPECT_EQ(p.CurveNumbers[0].CropManual, 80);
  // A project file that is not there is no project.
  EXPECT_ANY_THROW(ModelInput::ReadFieldProject(root + "/Field/none.kfp", root));
}
