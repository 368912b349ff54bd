// What the climate editor keeps and shows of its document and of a linked file
// it cannot read: a description is saved whole however long it is, and a
// linked climate data file that holds no weather data (empty, or bytes that are
// no table) is summarised as unreadable, with why, rather than as a range.

#include <QLineEdit>
#include <string>

#include "kovadesk/climate/ClimateDataInfo.h"
#include "kovadesk/climate/ClimateWindows.h"
#include "kovadesk/climate/FormClimate.h"
#include "kovadesk/shell/InterfaceGlobals.h"
#include "kovadesk/testsupport/DeskTestSupport.h"

namespace Climate {
namespace {

class DescriptionAndSummary : public DeskTest::ProgramTest {
 protected:
  void SetUp() override {
    DeskTest::ProgramTest::SetUp();
    RegisterClimateWindows();
  }
  FormClimate* Open(const std::string& path) {
    QWidget* window = Shell::LoadForm("FormClimate");
    auto* editor = qobject_cast<FormClimate*>(window);
    EXPECT_NE(editor, nullptr);
    if (!editor) return nullptr;
    editor->SetFileName(path);
    Shell::ShowForm(window);
    EXPECT_TRUE(DeskTest::WaitFor([&] { return editor->Loaded(); }));
    return editor;
  }
};

// A description of 40,000 characters (past the line edit's own limit of 32,767)
// opens whole and a save writes it back whole: the file is unchanged.
TEST_F(DescriptionAndSummary, ALongDescriptionIsSavedWhole) {
  std::string description;
  while (description.size() < 40000) description += "Sample site, pan evaporation " + std::to_string(description.size()) + ". ";
  description.resize(40000);
  const std::string path = scratch_->Path("Climate/long.kcl");
  ASSERT_TRUE(DeskTest::EditedCopy(scratch_->Path("Climate/sample-site.kcl"), path,
                                   {{"Sample Site at 42 degrees north, 2001-2020", description}}));
  const std::string before = DeskTest::ReadBytes(path);
  FormClimate* window = Open(path);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->Description().size(), 40000);
  EXPECT_EQ(window->findChild<QLineEdit*>("TBDescription")->text().toStdString(), description);
  ASSERT_TRUE(window->SaveData());
  EXPECT_EQ(DeskTest::ReadBytes(path), before);
}

// The climate data file that the climate file links, replaced by an empty file
// and by bytes that are no table: its date range reads "Unreadable:" and why,
// never a range of day 0 ("Dec 30, 1899"); a readable file shows its range.
TEST_F(DescriptionAndSummary, AnUnreadableClimateDataFileIsSummarisedAsUnreadable) {
  std::string binary;
  for (int i = 0; i < 4096; ++i) binary += static_cast<char>((i * 37 + 11) % 256);
  const struct {
    const char* Name;
    std::string Bytes;
    std::string Dates;
  } cases[] = {
      {"empty", "", "Unreadable: the file is empty"},
      {"binary", binary, "Unreadable: it holds no \"Weather Data\" table with a \"Date\" column"},
      {"no days", "Weather Data\r\nSite-date\tPrecipitation\r\n\tin\r\n", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string data = std::string("Climate Data/") + c.Name + ".kcd";
    DeskTest::WriteBytes(scratch_->Path(data), c.Bytes);
    const std::string path = scratch_->Path(std::string("Climate/") + c.Name + ".kcl");
    ASSERT_TRUE(DeskTest::EditedCopy(scratch_->Path("Climate/sample-site.kcl"), path,
                                     {{"Precipitation File              \t     \tClimate Data\\sample-site.kcd",
                                       "Precipitation File              \t     \tClimate Data\\" + std::string(c.Name) +
                                           ".kcd"}}));
    const ClimateDataInfo info = ReadClimateDataInfo(scratch_->Path(data), true);
    EXPECT_TRUE(info.Exists);
    EXPECT_FALSE(info.First);
    EXPECT_EQ(DateRangeText(info), c.Dates);
    FormClimate* window = Open(path);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->DatesText(1).toStdString(), c.Dates);
    scratch_->SaveAnswer = Shell::YesNoCancel::No;
    window->CloseForm();
  }
}

}  // namespace
}  // namespace Climate
