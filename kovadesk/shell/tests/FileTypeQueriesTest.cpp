// The file type queries: each type's rows copied in the tables' order, any
// letter case; the shared tables left as the queries found them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kovadesk/shell/DocumentPaths.h"
#include "kovadesk/shell/FileTypeQueries.h"
#include "kovadesk/shell/ProgramState.h"
#include "kovadesk/shell/tests/FileTypesFixture.h"
#include "tabula/RecordSet.h"

namespace {

using FileTypeQueries = ShellTest::FileTypesTest;
using Shell::Globals;

// Checks the queries on the file types tables and the fixed rules for type words. The first two
// tests use the fixture's tables, where Soil has two folders and two extensions with the primary
// one second, so an answer that merely took the first row would show. The queries read record sets
// that other code may be filtering or standing on, so one test compares filter and position before
// and after. The last test needs no tables, as its rules go by the type word alone.
TEST_F(FileTypeQueries, TheQueriesAnswerEachTypesRowsInTheTablesOrder) {
  EXPECT_EQ(Shell::TypeFolders("Soil"), (std::vector<std::string>{root_ + "/Soil", root_ + "/Old Soils"}));
  EXPECT_EQ(Shell::TypeFolder("Soil"), root_ + "/Old Soils");
  EXPECT_EQ(Shell::TypeFolder("evaporation defaults"), root_ + "/Evaporation Defaults");  // any letter case
  EXPECT_EQ(Shell::TypeFolder("Crop"), std::nullopt);
  EXPECT_TRUE(Shell::TypeFolders("Crop").empty());

  std::vector<Shell::TypeExtension> soil = Shell::TypeExtensions("Soil");
  ASSERT_EQ(soil.size(), 2u);
  EXPECT_EQ(soil[0].Extension, "sol");
  EXPECT_FALSE(soil[0].Primary);
  EXPECT_EQ(soil[0].Template, "System\\OldSoil.ftmp");
  EXPECT_EQ(soil[1].Extension, "ksl");
  EXPECT_TRUE(soil[1].Primary);
  EXPECT_EQ(Shell::PrimaryExtension("Soil"), "ksl");
  EXPECT_EQ(Shell::PrimaryExtension("Crop"), "");
  EXPECT_EQ(Shell::FindTypeExtension("Soil", "SOL")->Template, "System\\OldSoil.ftmp");
  EXPECT_FALSE(Shell::FindTypeExtension("Soil", "kfp"));
  EXPECT_EQ(Shell::TypeOfExtension("KFP"), "Field Project");
  EXPECT_EQ(Shell::TypeOfExtension("xyz"), "");
  EXPECT_EQ(Shell::DefaultTemplate("Evaporation Defaults"), "System\\Evaporation.ftmp");
  EXPECT_EQ(Shell::DefaultTemplate("Soil"), "");
}

TEST_F(FileTypeQueries, TheQueriesLeaveTheSharedTablesAsTheyFoundThem) {
  // An editor of the tables (the options dialog) stands on a record of its filter.
  RecordSet& locations = *Globals().FileLocationsRS;
  RecordSet& extensions = *Globals().FileExtensionsRS;
  locations.AddFilter("Type", CompareEnum::Equal, VariantValue(std::string("Soil")), true);
  // Stands on the second of Soil's two rows, "Old Soils"; a query that moved the shared set would
  // change the position 2 expected below.
  locations.MoveLast();
  extensions.AddFilter("Type", CompareEnum::Equal, VariantValue(std::string("Field Project")), true);
  extensions.MoveFirst();
  // These calls ask mostly for types outside the filters set above, so a query that left its own
  // filter behind would alter the record counts.
  Shell::TypeFolders("Evaporation Defaults");
  Shell::TypeFolder("Field Project");
  Shell::PrimaryExtension("Soil");
  Shell::TypeOfExtension("ked");
  Shell::TemplateFor("Soil", root_ + "/Soil/a.sol");
  EXPECT_EQ(locations.RecordCount(), 2);
  EXPECT_EQ(locations.AbsolutePosition(), 2);
  EXPECT_EQ(locations.ValueString("Base Directory"), "Old Soils");
  EXPECT_EQ(extensions.RecordCount(), 1);
  EXPECT_EQ(extensions.ValueString("Extension"), "kfp");
}

// Type words that begin alike can differ in rule: "Climate" has a general description, "Climate
// Data" a weather one.
TEST(FileTypeRules, DescriptionsAndGroups) {
  using Rule = Shell::DescriptionRule;
  const std::pair<const char*, Rule> rules[] = {
      {"Climate", Rule::General},      {"Soil", Rule::General},          {"Climate Data", Rule::Weather},
      {"Field Project", Rule::Project}, {"Pond Manual Run", Rule::Run},  {"Field Pond Input", Rule::Run},
      {"Bitmap", Rule::None},          {"Template", Rule::None},
  };
  for (const auto& [type, rule] : rules) EXPECT_EQ(Shell::DescriptionRuleOf(type), rule) << type;
  EXPECT_EQ(Shell::GroupOf("Field Manual Run"), "Field");
  EXPECT_EQ(Shell::GroupOf("Pond Pond Input"), "Pond");
  EXPECT_EQ(Shell::GroupOf("Soil"), "");
  // Membership goes by the leading word: "Field Pond Input" also contains "Pond" but is not in
  // this list.
  EXPECT_EQ(Shell::TypesOfGroup("Pond"),
            (std::vector<std::string_view>{"Pond Project", "Pond Manual Run", "Pond Pond Input"}));
  EXPECT_TRUE(Shell::TypesOfGroup("").empty());
}

}  // namespace
