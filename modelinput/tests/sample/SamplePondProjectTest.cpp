// The sample pond project (examples/pond/farm-pond.kpp) describes the sample
// pond (examples/pond/farm-pond.pnd): its ".pnd", run by the pond model on the
// field-to-pond files of the field sample study, gives the tables the sample's
// own input gives, line for line below each table's head (which names the
// input file, its title and the time of the run).
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "cropsim/CropSim.h"
#include "marshsim/MarshSim.h"
#include "marshsim/tests/TestPond.h"
#include "modelinput/PondInput.h"
#include "units/UnitConversion.h"

namespace fs = std::filesystem;

namespace {

const fs::path kSource(KOVA_SOURCE_DIR);

// The lines of an output table from its first TAB-separated line (the column
// headings) on.
std::vector<std::string> Body(const std::string& Path) {
  std::vector<std::string> lines = TestPond::Lines(Path);
  auto first = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.find('\t') != std::string::npos; });
  return std::vector<std::string>(first, lines.end());
}

}  // namespace

TEST(SamplePondProject, WritesTheInputOfTheSamplePond) {
  TestPond::Study study;
  const fs::path root = study.Path("kova");
  // The data root as the program stages it: the field studies run first.
  for (const char* field : {"sandy-loam", "silty-clay-loam"}) {
    const fs::path folder = root / "Field/Sample" / field;
    fs::create_directories(folder);
    fs::copy_file(kSource / "examples/field" / (std::string(field) + ".kvf"), folder / (std::string(field) + ".kvf"));
    CropSim model;
    ASSERT_EQ(model.Simulate((folder / (std::string(field) + ".kvf")).string()), SimulationResult::Completed) << field;
  }
  const fs::path pond = root / "Pond/Sample/farm-pond";
  fs::create_directories(pond);
  const std::string sample = std::regex_replace(TestPond::Slurp((kSource / "examples/pond/farm-pond.pnd").string()),
                                                std::regex(R"(\.\.\\field\\([A-Za-z0-9_-]+)\.fpin)"),
                                                R"(..\..\..\Field\Sample\$1\$1.fpin)");
  TestPond::Spit((pond / "farm-pond.pnd").string(), sample);
  {
    MarshSim model;
    ASSERT_EQ(model.Simulate((pond / "farm-pond.pnd").string()), SimulationResult::Completed);
  }

  // The project, read with the data root's template, written beside a copy of it.
  fs::copy(kSource / "share/kova/System", root / "System", fs::copy_options::recursive);
  const fs::path project = root / "Pond/Project/farm-pond";
  fs::create_directories(project);
  fs::copy_file(kSource / "examples/pond/farm-pond.kpp", project / "farm-pond.kpp");
  const ModelInput::PondProjectSnapshot snapshot =
      ModelInput::ReadPondProject((project / "farm-pond.kpp").string(), root.string());
  EXPECT_EQ(snapshot.BasePath, (project / "farm-pond").string());
  ASSERT_EQ(snapshot.WatershedFields.Rows.size(), 2u);
  EXPECT_TRUE(snapshot.WatershedFields.Rows[0].Description);  // from the field's run
  UnitConversion units;
  ModelInput::InputHost host;
  ASSERT_TRUE(ModelInput::WritePondInput(snapshot, units, host));
  {
    MarshSim model;
    ASSERT_EQ(model.Simulate(snapshot.InputFile()), SimulationResult::Completed);
    EXPECT_TRUE(model.Warnings().empty());
  }
  for (const char* extension : {".anl", ".mon", ".dly", ".bdg", ".dur", ".ind", ".grf", ".ppin"}) {
    SCOPED_TRACE(extension);
    const std::vector<std::string> expected = Body((pond / ("farm-pond" + std::string(extension))).string());
    ASSERT_GT(expected.size(), 3u);
    EXPECT_EQ(Body((project / ("farm-pond" + std::string(extension))).string()), expected);
  }
}
