// Values that a unit switch carries past the largest number, in every data-file
// editor: shown empty and told once per action, never reported cell by cell.
// The crop, management and soil editors and the three climate editors stand on
// the one editor frame, so their cases share a table here.

#include <QApplication>
#include <filesystem>

#include "kovadesk/climate/ClimateWindows.h"
#include "kovadesk/fieldinputs/FieldInputsWindows.h"
#include "kovadesk/shell/EditorFrame.h"
#include "kovadesk/shell/InterfaceGlobals.h"
#include "kovadesk/testsupport/DeskTestSupport.h"

namespace FieldInputs {
namespace {

class NonFiniteValues : public DeskTest::ProgramTest {
 protected:
  void SetUp() override {
    DeskTest::ProgramTest::SetUp();
    RegisterFieldInputsWindows();
    Climate::RegisterClimateWindows();
  }
  void TearDown() override {
    Shell::SetUnitSystem(Shell::English);
    DeskTest::ProgramTest::TearDown();
  }
};

// Each sample with values of 1e308 in units that centimetres (or cm/day)
// multiply past the largest number. Opening in English units shows them; the
// switch to SI units empties them and tells once, naming each table and field;
// the switch back and the save find nothing more to tell. No error is reported
// at any step: before, each entry box or grid cell that formatted such a value
// reported an "Overflow", and the save reported each again.
TEST_F(NonFiniteValues, EachEditorTellsOncePerUnitSwitch) {
  const struct {
    const char* Sample;
    const char* Copy;
    std::vector<std::pair<std::string, std::string>> Edits;
    std::vector<std::string> Told;  // the table and field lines of the message
  } cases[] = {
      {"Crop/corn.kcr",
       "Crop/huge.kcr",
       {{"in   \t0.1", "in   \t1e308"}, {"Aug 02, 2000\t42", "Aug 02, 2000\t1e308"}},
       {"table \"General\", field \"Maximum Canopy Interception\"", "table \"Root Depth Curve\", field \"Depth\""}},
      {"Management/sandy-loam.kmg",
       "Management/huge.kmg",
       {{"Aug 31, 2000\t5\t12", "Aug 31, 2000\t5\t1e308"}},
       {"table \"Irrigation\", field \"Maximum Depth\""}},
      {"Soil/sandy-loam.ksl",
       "Soil/huge.ksl",
       {{"in/day    \t1", "in/day    \t1e308"}, {"3\t12\t6\t65", "3\t12\t1e308\t65"}},
       {"table \"General\", field \"Max Drainage Rate\"", "table \"Layers\", field \"Thickness\""}},
      {"Climate/sample-site.kcl",
       "Climate/huge.kcl",
       {{"in   \t30.6", "in   \t1e308"}},
       {"table \"General\", field \"Study Site Annual Precipitation\""}},
      {"Evaporation Defaults/sample-pan.ked",
       "Evaporation Defaults/huge.ked",
       {{"in   \t43.3", "in   \t1e308"}},
       {"table \"General\", field \"Annual Evaporation\""}},
      {"Climate Data/sample-site.kcd",
       "Climate Data/huge.kcd",
       {{"01/03/2001\t0.27", "01/03/2001\t1e308"}},
       {"table \"Weather Data\", field \"Precipitation\""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Copy);
    const std::string path = scratch_->Path(c.Copy);
    ASSERT_TRUE(DeskTest::EditedCopy(scratch_->Path(c.Sample), path, c.Edits));
    const size_t errors = scratch_->ErrorReports();
    scratch_->Messages.clear();
    Shell::OpenFile(path);
    Shell::EditorFrame* window = nullptr;
    for (const Shell::LoadedWindow& loaded : Shell::LoadedWindows())
      if (auto* e = qobject_cast<Shell::EditorFrame*>(loaded.Widget.data()); e && e->FileName() == path) window = e;
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(DeskTest::WaitFor([&] { return window->Loaded(); }));
    EXPECT_EQ(scratch_->ErrorReports(), errors);
    EXPECT_TRUE(scratch_->Messages.empty());

    Shell::SetUnitSystem(Shell::SI);
    QApplication::processEvents();
    EXPECT_EQ(scratch_->ErrorReports(), errors);
    std::string told = "Some values of \"" + std::filesystem::path(c.Copy).filename().string() +
                       "\" are too large for a number, or are not numbers; they are left empty:";
    for (const std::string& line : c.Told) told += "\r\n" + line;
    ASSERT_EQ(scratch_->Messages.size(), 1u);
    EXPECT_EQ(scratch_->Messages.back().toStdString(), told);

    scratch_->Messages.clear();
    Shell::SetUnitSystem(Shell::English);
    QApplication::processEvents();
    window->Document().SetChanged(true);
    EXPECT_TRUE(window->SaveData());
    EXPECT_EQ(scratch_->ErrorReports(), errors);
    EXPECT_TRUE(scratch_->Messages.empty());
    window->CloseForm();
    QApplication::processEvents();
  }
}

}  // namespace
}  // namespace FieldInputs
