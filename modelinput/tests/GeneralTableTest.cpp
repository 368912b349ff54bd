#include <gtest/gtest.h>

#include "modelinput/GeneralTable.h"
#include "modelinput/tests/FieldInputTestSupport.h"
#include "tabula/Database.h"
#include "tabula/RecordSet.h"

using namespace FieldInputTest;

// A leading record of empty fields and "=" (a units row read as data) is
// dropped when a real record follows; anything else keeps it.
TEST(GeneralTable, DropsOnlyALeadingRecordOfEmptyFieldsAndEquals) {
  struct Case {
    const char* name;
    std::vector<std::vector<std::pair<std::string, VariantValue>>> records;
    std::string expected;  // the first record's description afterwards
    int count;
  };
  const Case cases[] = {
      {"equals and empty, then a record", {{{"Description", "="}}, {{"Description", "Loam"}}}, "Loam", 1},
      {"all empty, then a record", {{{"FC", VariantValue::Null()}}, {{"Description", "Clay"}}}, "Clay", 1},
      {"a real first record", {{{"Description", "First"}}, {{"Description", "Second"}}}, "First", 2},
      {"a value among the equals", {{{"Description", "="}, {"FC", 100.0}}, {{"Description", "Sand"}}}, "=", 2},
      {"a lone record of equals", {{{"Description", "="}}}, "=", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Database data;
    data.SetTemplateFile(Study::Template("Soil"));
    for (const auto& record : c.records) Add(data, "General", record);
    auto general = data.AddTable("General");
    ModelInput::DropLeadingRecord(*general);
    EXPECT_EQ(general->RecordCount(), c.count);
    EXPECT_EQ(general->ValueString("Description"), c.expected);
  }
}

// The read takes the table from the file, cleaned, and an empty table for a file without one.
TEST(GeneralTable, ReadsTheTableOfTheFile) {
  Study study;
  study.WriteManagement([](Database& d) {
    auto general = d.AddTable("General");
    general->MoveFirst();
    general->DeleteRecord();
    Add(d, "General", {{"Description", "="}});
    Add(d, "General", {{"Description", "Silt"}});
  });
  Database data;
  data.SetTemplateFile(Study::Template("Management"));
  data.SetDataFile((study.Root() / "Management/m.kmg").string());
  auto general = ModelInput::ReadGeneral(data);
  ASSERT_TRUE(general);
  EXPECT_EQ(general->ValueString("Description"), "Silt");
  Database whole;
  whole.SetTemplateFile(Study::Template("Management"));
  whole.SetDataFile((study.Root() / "Management/m.kmg").string());
  EXPECT_EQ(ModelInput::ReadGeneral(whole, true)->ValueString("Description"), "Silt");
  EXPECT_EQ(whole.AddTable("Rotation")->RecordCount(), 1);
  // A database reused for a file that cannot be read keeps no record of the one before.
  data.SetDataFile((study.Root() / "Management/missing.kmg").string());
  EXPECT_EQ(ModelInput::ReadGeneral(data)->RecordCount(), 0);
}
