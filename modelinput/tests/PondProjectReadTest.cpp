// A pond project file read into the writer's snapshot with the type's template:
// a project saved while SI units were shown writes the same input file as its
// English twin, and a project without a "General" record is a new one.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "modelinput/PondInput.h"
#include "modelinput/tests/FieldInputTestSupport.h"
#include "tabula/Database.h"
#include "tabula/Field.h"
#include "tabula/RecordSet.h"
#include "units/UnitConversion.h"

using namespace ModelInput;
namespace fs = std::filesystem;

namespace {

// The build passes in the source folder, where the template and the sample project are found.
const fs::path kSource(KOVA_SOURCE_DIR);

UnitConversion& ProjectUnits() {
  static UnitConversion units;
  return units;
}

class PondProjectRead : public ::testing::Test {
 protected:
  void SetUp() override {
    // The name holds the process id but not the test, so tests run in one process use the same
    // folder in turn and rely on the removal below.
    root = fs::temp_directory_path() / ("kova-pondproject-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }

  // The project file at `path` read with the template, as the snapshot the writer takes.
  PondProjectSnapshot Read(const fs::path& path) {
    Database data;
    // The template is set before the file is opened, so that the tables are read with its fields.
    data.SetTemplateFile((kSource / "share/kova/System/PondProject.ftmp").string());
    data.SetDataFile(path.string());
    // An EXPECT and not an ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns one.
    EXPECT_TRUE(data.OpenDatabase(Data, false));
    PondProjectSnapshot snapshot;
    ReadPondProjectTables(data, snapshot);
    // This name is written in the title block. It is the same for each project read here, since a
    // differing name would make the twins' files differ.
    snapshot.FileName = (root / "p.kpp").string();
    // Taken from the project's own name, so the English and the SI project have separate base
    // paths.
    snapshot.BasePath = (root / path.stem()).string();
    snapshot.AppPath = root.string();
    // A fixed time, as the file holds the moment of writing.
    snapshot.WrittenAt = FieldInputTest::Day(2026, 12, 17);
    return snapshot;
  }

  std::string Write(const PondProjectSnapshot& snapshot) {
    InputHost host;
    EXPECT_TRUE(WritePondInput(snapshot, ProjectUnits(), host));
    std::ifstream in(snapshot.InputFile(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  fs::path root;
};

}  // namespace

// Every unit of the sample project in its SI form, the values converted in the
// file (as the window saves them while SI units are shown).
TEST_F(PondProjectRead, AnSIProjectFileWritesTheSameInputAsItsEnglishTwin) {
  // Works on a copy, so the sample in the source folder is not touched.
  const fs::path english = root / "english.kpp";
  fs::copy_file(kSource / "examples/pond/farm-pond.kpp", english);
  // Units not listed here, such as percents, are left as they are.
  const std::map<std::string, std::string> metric = {{"ft", "m"},         {"in", "cm"},          {"acre", "ha"},
                                                     {"acre-ft", "ha-m"}, {"in/day", "cm/day"},  {"ft^3/s", "L/s"},
                                                     {"gal/min", "L/min"}, {"day", "hr"},        {"hr/day", "min/day"}};
  Database data;
  data.SetTemplateFile((kSource / "share/kova/System/PondProject.ftmp").string());
  data.SetDataFile(english.string());
  ASSERT_TRUE(data.OpenDatabase(Data, false));
  int converted = 0;
  // Tables and fields are counted from 1, so both loops include the last number.
  for (int32_t t = 1; t <= data.TableCount(); ++t) {
    auto table = data.GetTable({}, t);
    for (int32_t f = 1; f <= table->FieldCount(); ++f) {
      const std::string name = table->GetField({}, f, AccessKey::ByIndex)->Name();
      const auto to = metric.find(table->FieldUnits(name));
      if (to == metric.end()) continue;
      const double factor = ProjectUnits().Change(to->first, to->second, ValueMeaning::Difference).Factor;
      // The position is no longer above 0 once the records run out, which also skips a table with
      // no records. Null cells stay null, since an empty value has its own meaning to the writer.
      for (table->MoveFirst(); table->AbsolutePosition() > 0; table->MoveNext())
        if (!table->ValueIsNull(name)) table->SetValueNumber(table->ValueNumber(name) * factor, name);
      // Renamed after the values, so that unit and numbers change together: 2 ft becomes 0.6096 m.
      table->SetFieldUnits(to->second, name);
      ++converted;
    }
  }
  // Fails when the unit names of the sample no longer match the map; the comparison would then
  // pass with little or nothing converted.
  EXPECT_GE(converted, 10);
  // Points the open database at a new file, so the English project stays as it was for the
  // comparison.
  data.SetDataFile((root / "si.kpp").string());
  ASSERT_TRUE(data.WriteDatabase(false, UsedFields));

  const std::string englishInput = Write(Read(english));
  const std::string siInput = Write(Read(root / "si.kpp"));
  // Shows that the sample fills its tables, so that the equality below does not compare two nearly
  // empty files.
  ASSERT_NE(englishInput.find("Supply Pump - Lower Limit"), std::string::npos);
  EXPECT_EQ(siInput, englishInput);
}

TEST_F(PondProjectRead, AProjectWithoutAGeneralRecordIsNew) {
  {
    // The inner block ends the database's life before Read opens the same file with another one.
    Database data;
    data.SetTemplateFile((kSource / "share/kova/System/PondProject.ftmp").string());
    data.SetDataFile((root / "new.kpp").string());
    // One row in another table makes a valid file that still has no "General" record.
    FieldInputTest::Add(data, "Pond: Depth-Area", {{"Depth", 0.0}, {"Area", 1.0}});
    ASSERT_TRUE(data.WriteDatabase(false, UsedFields));
  }
  const PondProjectSnapshot snapshot = Read(root / "new.kpp");
  // Without the record the output choices keep the values of a new project: daily output off, the
  // others on.
  EXPECT_TRUE(snapshot.OutputAnnual && snapshot.OutputMonthly && !snapshot.OutputDaily && snapshot.OutputDepthDuration &&
              snapshot.OutputInundation && snapshot.OutputDetailed && snapshot.OutputGraph);
  EXPECT_EQ(snapshot.DepthArea.Rows.size(), 1u);
  EXPECT_EQ(snapshot.DepthArea.FirstUnits, "ft");
  EXPECT_TRUE(snapshot.Seepage.Rows.empty());
}
