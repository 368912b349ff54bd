#include "tabula/GeneralTable.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tabula/Database.h"
#include "tabula/RecordSet.h"
#include "tabula/tests/TestSupport.h"

using namespace tabula_test;

namespace {

// The shipped template of a document type.
std::string ShippedTemplate(const std::string& type) {
  return (std::filesystem::path(KOVA_SOURCE_DIR) / "share/kova/System" / (type + ".ftmp")).string();
}

void AddRecord(Database& data, const std::string& table,
               const std::vector<std::pair<std::string, VariantValue>>& values) {
  std::vector<VariantValue> keys, items;
  for (const auto& [field, value] : values) {
    keys.emplace_back(field);
    items.push_back(value);
  }
  data.AddTable(table)->AddRecord(keys, items);
}

}  // namespace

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
    data.SetTemplateFile(ShippedTemplate("Soil"));
    for (const auto& record : c.records) AddRecord(data, "General", record);
    auto general = data.AddTable("General");
    GeneralTable::DropLeadingRecord(*general);
    EXPECT_EQ(general->RecordCount(), c.count);
    EXPECT_EQ(general->ValueString("Description"), c.expected);
  }
}

// The read takes the table from the file, cleaned, and an empty table for a file without one.
TEST(GeneralTable, ReadsTheTableOfTheFile) {
  ScratchFolder folder;
  const std::string file = folder.File("m.kmg");
  {
    Database d;
    d.SetTemplateFile(ShippedTemplate("Management"));
    d.SetDataFile(file);
    AddRecord(d, "General", {{"Description", "="}});
    AddRecord(d, "General", {{"Description", "Silt"}});
    AddRecord(d, "Rotation", {{"Rotation Year", 1}, {"Crop File", "Crop\\corn.kcr"}});
    d.WriteDatabase(false, AllFields);
  }
  Database data;
  data.SetTemplateFile(ShippedTemplate("Management"));
  data.SetDataFile(file);
  auto general = GeneralTable::ReadGeneral(data);
  ASSERT_TRUE(general);
  EXPECT_EQ(general->ValueString("Description"), "Silt");
  Database whole;
  whole.SetTemplateFile(ShippedTemplate("Management"));
  whole.SetDataFile(file);
  EXPECT_EQ(GeneralTable::ReadGeneral(whole, true)->ValueString("Description"), "Silt");
  EXPECT_EQ(whole.AddTable("Rotation")->RecordCount(), 1);
  // A database reused for a file that cannot be read keeps no record of the one before.
  data.SetDataFile(folder.File("missing.kmg"));
  EXPECT_EQ(GeneralTable::ReadGeneral(data)->RecordCount(), 0);
}
