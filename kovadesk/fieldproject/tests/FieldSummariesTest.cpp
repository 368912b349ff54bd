// The summaries of the linked files and the curve number table rebuild, on the
// files of a small field study under the program's data root.
#include <filesystem>

#include "kovadesk/fieldproject/FieldSummaries.h"
#include "kovadesk/testsupport/DeskTestSupport.h"
#include "modelinput/tests/FieldInputTestSupport.h"
#include "tabula/Database.h"
#include "tabula/RecordSet.h"
#include "units/UnitConversion.h"

namespace fs = std::filesystem;

namespace FieldProject {
namespace {

class FieldSummariesTest : public DeskTest::ProgramTest {
 protected:
  void SetUp() override {
    DeskTest::ProgramTest::SetUp();
    study_.WriteAll();
  }
  // The study's files under the data root, where the window's readers look.
  std::string Place(const std::string& relative) {
    const fs::path to = fs::path(scratch_->Root()) / relative;
    fs::create_directories(to.parent_path());
    fs::copy_file(study_.Root() / relative, to, fs::copy_options::overwrite_existing);
    return to.string();
  }
  FieldInputTest::Study study_;
  UnitConversion units_;
};

TEST_F(FieldSummariesTest, GroupLetterInEitherCase) {
  const std::pair<const char*, int32_t> cases[] = {{"A", 1}, {"a", 1}, {"b", 2}, {"C", 3}, {"d", 4},
                                                   {"", 1}, {"@", 1}, {"Z", 4}, {"B/D", 2}};
  for (const auto& [text, group] : cases) EXPECT_EQ(HydroGroupOf(text), group) << text;
}

// The soil's description and group come from the record the writer reads: a
// leading "=" record of an older file gives way to the real one.
TEST_F(FieldSummariesTest, SoilSummaryTakesTheWritersRecord) {
  // An older editor's units row read as data: a first record of "=".
  study_.WriteSoil([](Database& d) {
    auto general = d.AddTable("General");
    general->MoveFirst();
    general->DeleteRecord();
    FieldInputTest::Add(d, "General", {{"Description", "="}, {"Hydrologic Group", "="}});
    FieldInputTest::Add(d, "General", {{"Description", "Loam"}, {"Hydrologic Group", "c"}});
  });
  const std::string path = Place("Soil/s.ksl");
  const SoilSummary soil = ReadSoilSummary(path, units_);
  EXPECT_EQ(soil.Description, "Loam");
  EXPECT_EQ(soil.GroupText, "c");
  EXPECT_EQ(soil.HydroGroup, 3);
  EXPECT_EQ(soil.Layers, 3);
  EXPECT_DOUBLE_EQ(soil.Depth, 10);  // 4 + 6; the last layer is the image layer
}

TEST_F(FieldSummariesTest, SoilDepthInOtherUnitsAndOneLayer) {
  study_.WriteSoil([](Database& d) {
    auto layers = d.AddTable("Layers");
    layers->SetFieldUnits("cm", "Thickness");
  });
  SoilSummary soil = ReadSoilSummary(Place("Soil/s.ksl"), units_);
  EXPECT_NEAR(soil.Depth, 10 / 2.54, 1e-9);
  study_.WriteSoil([](Database& d) {
    auto layers = d.AddTable("Layers");
    while (layers->RecordCount() > 1) {
      layers->MoveLast();
      layers->DeleteRecord();
    }
  });
  soil = ReadSoilSummary(Place("Soil/s.ksl"), units_);
  EXPECT_EQ(soil.Layers, 1);
  EXPECT_EQ(soil.Depth, 0);
  EXPECT_FALSE(ReadSoilSummary(scratch_->Path("Soil/none.ksl"), units_).Exists);
}

// The file's last layer is the image layer, which the model's count leaves out.
TEST(SoilLayersText, CountsTheLayersOverTheImageLayer) {
  const std::pair<int32_t, const char*> cases[] = {{8, "7 layers over the image layer"},
                                                   {3, "2 layers over the image layer"},
                                                   {2, "1 layer over the image layer"},
                                                   {1, "the image layer alone"},
                                                   {0, "no layers"}};
  for (const auto& [layers, text] : cases) EXPECT_EQ(SoilLayersText(layers), text) << layers;
}

TEST_F(FieldSummariesTest, ClimateRangeAndRotation) {
  for (const char* f : {"Climate/site.kcl", "Climate Data/wx.kcd", "Evaporation Defaults/pan.ked", "Crop/corn.kcr",
                        "Management/m.kmg"})
    Place(f);
  const ClimateSummary climate = ReadClimateSummary(scratch_->Path("Climate/site.kcl"));
  EXPECT_EQ(RangeText(climate), "Jan 01, 2003 - Dec 31, 2004");
  EXPECT_EQ(climate.EvapDefaultsFile, scratch_->Path("Evaporation Defaults/pan.ked"));
  EXPECT_EQ(RangeText(ReadClimateSummary(scratch_->Path("Climate/none.kcl"))), " - ");
  const RotationSummary rotation = ReadRotationSummary(scratch_->Path("Management/m.kmg"), units_);
  ASSERT_EQ(rotation.Years.size(), 1u);
  EXPECT_EQ(rotation.Years[0].LandUse, 2);
  EXPECT_EQ(rotation.Years[0].Treatment, 2);
  EXPECT_EQ(rotation.Years[0].Condition, 1);
  EXPECT_DOUBLE_EQ(rotation.MaxRootDepth, 36);
  // Codes by exact text.
  EXPECT_EQ(LandUseCode("row crop"), 1);
  EXPECT_EQ(LandUseCode("Roads"), 9);
  EXPECT_EQ(TreatmentCode("Terraced"), 4);
  EXPECT_EQ(ConditionCode(""), 2);
}

// The table follows the rotation: rows kept with their manual entries, rows
// added and dropped, the calculated numbers from the table of complexes.
TEST_F(FieldSummariesTest, CurveNumberTableRebuild) {
  Database data;
  data.SetTemplateFile(FieldInputTest::Study::Template("FieldProject"));
  auto table = data.AddTable("SCSCN");
  table->SetSort("[Rotation Year]");
  for (int32_t i = 1; i <= 5; ++i)
    table->AddRecord(std::vector<VariantValue>{"Rotation Year", "Fallow (Manual Entry)", "Crop (Manual Entry)"},
                     std::vector<VariantValue>{i, 90 + i, 80 + i});
  std::vector<RotationYear> years = {{2, 2, 3}, {5, 4, 1}, {0, 0, 0}};
  RebuildCurveNumbers(*table, years, 2);
  ASSERT_EQ(table->RecordCount(), 3);
  const double expected[3][4] = {{86, 81, 91, 81}, {86, 35, 92, 82}, {86, 86, 93, 83}};
  for (int32_t i = 1; i <= 3; ++i) {
    table->SetAbsolutePosition(i);
    EXPECT_EQ(table->ValueNumber("Rotation Year"), i);
    EXPECT_EQ(table->ValueNumber("Fallow (Calculated)"), expected[i - 1][0]) << i;
    EXPECT_EQ(table->ValueNumber("Crop (Calculated)"), expected[i - 1][1]) << i;
    EXPECT_EQ(table->ValueNumber("Fallow (Manual Entry)"), expected[i - 1][2]) << i;
    EXPECT_EQ(table->ValueNumber("Crop (Manual Entry)"), expected[i - 1][3]) << i;
  }
  // Group A, pasture terraced good: 6; a longer rotation adds rows.
  years = {{5, 4, 1}, {2, 2, 1}, {2, 2, 1}, {2, 2, 1}, {2, 2, 1}, {2, 2, 1}, {2, 2, 1}};
  RebuildCurveNumbers(*table, years, 9);
  ASSERT_EQ(table->RecordCount(), 7);
  table->MoveFirst();
  EXPECT_EQ(table->ValueNumber("Crop (Calculated)"), 6);
  EXPECT_EQ(table->ValueNumber("Fallow (Calculated)"), 77);
  table->SetAbsolutePosition(7);
  EXPECT_EQ(table->ValueNumber("Rotation Year"), 7);
  EXPECT_EQ(table->ValueNumber("Crop (Calculated)"), 67);
  RebuildCurveNumbers(*table, {}, 2);
  EXPECT_EQ(table->RecordCount(), 0);
}

}  // namespace
}  // namespace FieldProject
