// The location climate editor: the sample file with its linked files, the
// lists and what each entry offers (drop-down lists of method 1, and the file
// selector), a missing linked file, a new file, units, and pictures.

#include <QApplication>
#include <QCheckBox>
#include <QListWidget>
#include <QTest>
#include <filesystem>

#include "common/FileUtilities.h"
#include "common/ReplaceFile.h"
#include "commongui/HelpPages.h"
#include "inkwell/EntryBox.h"
#include "inkwell/EntryList.h"
#include "kovadesk/climate/ClimateWindows.h"
#include "kovadesk/climate/FormClimate.h"
#include "kovadesk/climate/FormEvaporationDefaults.h"
#include "kovadesk/shell/FileSelection.h"
#include "kovadesk/shell/InterfaceGlobals.h"
#include "kovadesk/shell/ProgramState.h"
#include "kovadesk/testsupport/WindowChecks.h"
#include "kovadesk/testsupport/DeskTestSupport.h"
#include "kovadesk/viewers/ViewersWindows.h"
#include "platform/testing/GuiTesting.h"
#include "platform/testing/PageChecks.h"
#include "tabula/RecordSet.h"

namespace Climate {
namespace {

class ClimateWindowTest : public DeskTest::ProgramTest {
 protected:
  void SetUp() override {
    DeskTest::ProgramTest::SetUp();
    RegisterClimateWindows();
  }
  void TearDown() override {
    Shell::SetFileSelector(nullptr);
    FileUtilities::FailReplaceStepForTests(FileUtilities::ReplaceStep::None, 0);
    Shell::Globals().FileSelectionMethod = 2;
    DeskTest::ProgramTest::TearDown();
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
  // What an entry's drop-down offers (its items' display texts).
  static std::vector<std::string> Offered(InkWell::EntryBox* entry) {
    std::vector<std::string> texts;
    entry->ShowList();
    if (QListWidget* list = entry->DropDownList())
      for (int i = 0; i < list->count(); ++i) texts.push_back(list->item(i)->text().toStdString());
    entry->CharacterPress(27);  // Escape closes the list
    return texts;
  }
  void Weather(const std::string& name, const std::string& header) {
    DeskTest::WriteBytes(scratch_->Path("Climate Data/" + name),
                         "Weather Data\r\n" + header + "\r\n\tin\tin\r\n01/01/2001\t0\t0\r\n01/05/2001\t1\t1\r\n");
  }
};

// A cell the climate data editor's own reader cannot take stops the read of
// its table: the window shows what it has, says so, and never saves it over
// the file, which would drop the rest. (The editors that read through the
// shell's frame share its handling of such files, tested with the reference
// editor.)
TEST_F(ClimateWindowTest, AFileReadOnlyInPartIsNeverSavedOverIt) {
  Viewers::RegisterViewersWindows();
  for (const char* spoiled : {"\r\n01/01/99999\t", "\r\n1e308\t"})
    DeskTest::CheckSpoiledFileIsKept("FormClimateData", scratch_->Path("Climate Data/sample-site.kcd"),
                                     "\r\n09/10/2014\t", spoiled);
}

// A read that comes to the file's end may still pass content over: the rows
// after a line emptied inside a table (they name no table), a table whose name
// is misspelt, a column whose label is no field where the window drops it.
// Saved over its file, the window would drop that content: each opens partly
// read, says so, and is never saved over its file. The climate data's window
// keeps a column of any label as a field of its own: its misspelt label loses
// nothing, and is no fault; a file without its one table holds none of its
// tables (told as such).
TEST_F(ClimateWindowTest, AFileWhoseReadPassesContentOverIsNeverSavedOverIt) {
  Viewers::RegisterViewersWindows();
  struct Case {
    const char* form;
    const char* file;
    std::string from, to;
  };
  const Case cases[] = {
      {"FormClimate", "Climate/sample-site.kcl", "Use Evaporation File", "\r\nUse Evaporation File"},
      {"FormClimate", "Climate/sample-site.kcl", "General\r\n", "Generl\r\n"},
      {"FormClimate", "Climate/sample-site.kcl", "Snow Melt Rate Factor", "Snow Melt Rate Facter"},
      {"FormClimateData", "Climate Data/sample-site.kcd", "\r\n09/10/2014\t", "\r\n\r\n09/10/2014\t"},
      {"FormEvaporationDefaults", "Evaporation Defaults/sample-pan.ked", "Annual Evaporation", "\r\nAnnual Evaporation"},
      {"FormEvaporationDefaults", "Evaporation Defaults/sample-pan.ked", "PET Coefficient", "PET Coeficient"},
      {"FormEvaporationDefaults", "Evaporation Defaults/sample-pan.ked", "Precipitation Coefficient",
       "Precipitation Coeficient"},
  };
  for (const Case& c : cases) DeskTest::CheckSpoiledFileIsKept(c.form, scratch_->Path(c.file), c.from, c.to);
}

// Each window opens with the keyboard in its first field, the description,
// and Tab goes on from there through its fields, Save & Exit and Cancel last.
TEST_F(ClimateWindowTest, TheKeyboardStartsAtTheDescriptionAndTabGoesOnThroughTheFields) {
  Viewers::RegisterViewersWindows();
  const std::pair<const char*, const char*> windows[] = {
      {"FormClimate", "Climate/sample-site.kcl"},
      {"FormClimateData", "Climate Data/sample-site.kcd"},  // read in the background
      {"FormEvaporationDefaults", "Evaporation Defaults/sample-pan.ked"},
  };
  for (const auto& [form, file] : windows) DeskTest::CheckOpeningFocus(form, scratch_->Path(file));
}

TEST_F(ClimateWindowTest, SampleShowsItsLinkedFilesAndTheRightOffers) {
  Weather("rain-only.kcd", "Rain-date\tPrecipitation\tMaximum Temperature");
  Weather("penman.kcd", "P-date\tEstimated Penman Evaporation\tPrecipitation");
  Shell::Globals().FileSelectionMethod = 1;
  FormClimate* w = Open(scratch_->Path("Climate/sample-site.kcl"));
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->windowTitle().toStdString(), "Location Climate: sample-site.kcl");
  EXPECT_EQ(w->MethodText().toStdString(), "Pan");
  EXPECT_EQ(w->AnnualEvapDefaultText().toStdString(), "43.3");
  EXPECT_EQ(w->DatesText(1).toStdString(), "Jan 01, 2001 - Dec 31, 2020");
  EXPECT_TRUE(w->UseFileBox(2)->isChecked());
  EXPECT_FALSE(w->Changed());
  EXPECT_TRUE(scratch_->Messages.empty());
  // Method 1: each entry drops down the files that hold what it needs.
  EXPECT_EQ(w->ClimateFileEntry(1)->ButtonDisplay(), InkWell::Default);
  EXPECT_EQ(Offered(w->ClimateFileEntry(1)),
            (std::vector<std::string>{"penman.kcd", "rain-only.kcd", "sample-site.kcd"}));
  EXPECT_EQ(Offered(w->ClimateFileEntry(3)), (std::vector<std::string>{"sample-site.kcd"}));
  EXPECT_EQ(Offered(w->ClimateFileEntry(2)), (std::vector<std::string>{"sample-site.kcd"}));  // pan evaporation
  EXPECT_EQ(Offered(w->EvapDefaultsEntry()), (std::vector<std::string>{"sample-pan.ked", "sample-penman.ked"}));
  // Penman defaults: the evaporation entry offers the Penman files instead.
  w->EvapDefaultsEntry()->SetValueString("Evaporation Defaults\\sample-penman.ked");
  EXPECT_EQ(w->MethodText().toStdString(), "Penman (Lake)");
  EXPECT_EQ(Offered(w->ClimateFileEntry(2)), (std::vector<std::string>{"penman.kcd", "sample-site.kcd"}));
  EXPECT_TRUE(w->Changed());
  // No defaults: nothing is offered for evaporation, the annual value is 0.0.
  w->EvapDefaultsEntry()->SetValueString("");
  EXPECT_EQ(w->MethodText().toStdString(), "");
  EXPECT_EQ(w->AnnualEvapDefaultText().toStdString(), "0.0");
  EXPECT_TRUE(Offered(w->ClimateFileEntry(2)).empty());
  // With the file description shown the station follows the name.
  Shell::Globals().ShowFileDescription = true;
  w->UpdateFileOptions();
  auto& list = *w->ClimateDataList();
  EXPECT_EQ(list.DisplayText(list.FindKey("Climate Data\\sample-site.kcd")), "sample-site.kcd - Sample Site");
  Shell::Globals().ShowFileDescription = false;
}

TEST_F(ClimateWindowTest, TheFileSelectorWhenMethod2AndAMissingFileIsReported) {
  Shell::Globals().FileSelectionMethod = 2;
  std::filesystem::remove(scratch_->Path("Climate Data/sample-site.kcd"));
  Weather("other.kcd", "O-date\tPrecipitation\tPan Evaporation");
  FormClimate* w = Open(scratch_->Path("Climate/sample-site.kcl"));
  ASSERT_NE(w, nullptr);
  ASSERT_FALSE(scratch_->Messages.empty());
  EXPECT_EQ(scratch_->Messages[0].toStdString(),
            "The selected climate data file:\n'" + scratch_->Path("Climate Data/sample-site.kcd") + "'\ndoes not exist.");
  EXPECT_EQ(w->DatesText(1).toStdString(), "");
  EXPECT_EQ(w->ClimateFileEntry(1)->ButtonDisplay(), InkWell::Caption);
  EXPECT_EQ(w->ClimateFileEntry(1)->ButtonCaption().toStdString(), "Select File");
  std::string asked;
  Shell::SetFileSelector([&](const std::string& type, int operation, const std::string& current) {
    asked = type + " " + std::to_string(operation) + " " + current;
    return scratch_->Path("Climate Data/other.kcd");
  });
  emit w->ClimateFileEntry(1)->ButtonClick();
  EXPECT_EQ(asked, "Climate Data 2 " + scratch_->Path("Climate Data/sample-site.kcd"));
  EXPECT_EQ(w->ClimateFileEntry(1)->ValueString().toStdString(), "Climate Data\\other.kcd");
  EXPECT_EQ(w->DatesText(1).toStdString(), "Jan 01, 2001 - Jan 05, 2001");
  ASSERT_TRUE(w->SaveData());
  EXPECT_NE(DeskTest::ReadBytes(scratch_->Path("Climate/sample-site.kcl")).find("Climate Data\\other.kcd"),
            std::string::npos);
}

// A linked weather data file's item, read again with its dates when an entry
// first looks it up, keeps them: the dates show beside each entry, and later
// lookups read the file no more (a file rewritten meanwhile is not seen until
// its editor's save tells the list).
TEST_F(ClimateWindowTest, ALinkedWeatherFileIsReadOnceWithItsDates) {
  FormClimate* w = Open(scratch_->Path("Climate/sample-site.kcl"));
  ASSERT_NE(w, nullptr);
  const std::string dates = "Jan 01, 2001 - Dec 31, 2020";
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(w->DatesText(k).toStdString(), dates) << k;
  const std::string data = scratch_->Path("Climate Data/sample-site.kcd");
  const std::string bytes = DeskTest::ReadBytes(data);
  DeskTest::WriteBytes(data, "Weather Data\r\nOther Site-date" + bytes.substr(bytes.find('\t')));
  InkWell::EntryList& list = *w->ClimateDataList();
  for (int lookup = 1; lookup <= 2; ++lookup) {
    const int32_t item = list.FindKey("Climate Data\\sample-site.kcd");
    ASSERT_GT(item, 0);
    EXPECT_EQ(list.LinkText(item), dates) << lookup;
    EXPECT_EQ(list.Description(item), "Sample Site") << lookup;
  }
}

// The evaporation defaults editor's save reaches the climate editor's list; when
// the user chose to save that editor first and the save wrote nothing, the list
// keeps what it showed and reads nothing.
TEST_F(ClimateWindowTest, BroadcastsRefreshTheListsUnlessTheEditorsSaveFailed) {
  FormClimate* climate = Open(scratch_->Path("Climate/sample-site.kcl"));
  ASSERT_NE(climate, nullptr);
  const std::string defaults = scratch_->Path("Evaporation Defaults/sample-pan.ked");
  Shell::OpenEvaporationDefaults(defaults);
  FormEvaporationDefaults* editor = nullptr;
  for (const auto& w : Shell::LoadedWindows())
    if (auto* e = qobject_cast<FormEvaporationDefaults*>(w.Widget.data())) editor = e;
  ASSERT_NE(editor, nullptr);
  ASSERT_TRUE(DeskTest::WaitFor([&] { return editor->Loaded(); }));
  editor->AnnualBox()->SetValueString("50");
  ASSERT_TRUE(editor->Changed());

  scratch_->YesAnswer = true;  // save the open editor first
  FileUtilities::FailReplaceStepForTests(FileUtilities::ReplaceStep::Write, 28);
  Shell::UpdateEvapDefaults(defaults);
  EXPECT_EQ(scratch_->Questions.size(), 1u);
  EXPECT_TRUE(editor->Changed());
  EXPECT_EQ(climate->AnnualEvapDefaultText().toStdString(), "43.3");
  FileUtilities::FailReplaceStepForTests(FileUtilities::ReplaceStep::None, 0);

  ASSERT_TRUE(editor->SaveData());  // its broadcast refreshes the climate editor's entry
  EXPECT_EQ(climate->AnnualEvapDefaultText().toStdString(), "50.0");
  EXPECT_EQ(climate->MethodText().toStdString(), "Pan");
}

// A "General" table whose first record holds only "=" or nothing loses it; a
// table of that record alone keeps it.
TEST_F(ClimateWindowTest, ALeadingRecordOfEqualsSignsGivesWayToTheRealOne) {
  const std::string path = scratch_->Path("Climate/old.kcl");
  DeskTest::WriteBytes(path,
                       "General\r\n"
                       "Description                     \t     \t=\tValley site\r\n"
                       "Snow Melt Rate Factor           \t     \t\t3.5\r\n"
                       "Soil Freezing Coefficient       \t     \t=\t0.95\r\n");
  FormClimate* w = Open(path);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->General()->RecordCount(), 1);
  EXPECT_EQ(w->Description().toStdString(), "Valley site");
  EXPECT_EQ(w->NumberEntry("Snow Melt Rate Factor")->ValueString().toStdString(), "3.50");
  // The snow temperatures the older file lacks: 0 and 0.5 deg C, shown in deg F.
  EXPECT_EQ(w->NumberEntry("Snow Accum. Temperature")->ValueString().toStdString(), "32");
  EXPECT_FALSE(w->Changed());
}

TEST_F(ClimateWindowTest, ANewFileAndTheUnitSwitch) {
  const std::string path = scratch_->Path("Climate/new.kcl");
  FormClimate* w = Open(path);
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(w->UseFileBox(2)->isChecked());
  EXPECT_FALSE(w->ClimateFileEntry(2)->Enabled());
  EXPECT_FALSE(w->NumberEntry("Data Site Annual Evaporation")->Enabled());
  EXPECT_EQ(w->NumberEntry("Snow Accum. Temperature")->ValueString().toStdString(), "32");
  EXPECT_EQ(w->NumberEntry("Snow Melt Temperature")->ValueString().toStdString(), "33");
  EXPECT_FALSE(w->Changed());
  w->UseFileBox(2)->setChecked(true);
  EXPECT_TRUE(w->ClimateFileEntry(2)->Enabled());
  EXPECT_TRUE(w->Changed());
  w->NumberEntry("Study Site Annual Precipitation")->SetValueString("30");
  Shell::SetUnitSystem(Shell::SI);
  EXPECT_NEAR(w->General()->RecordValue(1, "Study Site Annual Precipitation").ToDouble(), 76.2, 1e-9);
  EXPECT_NEAR(w->General()->RecordValue(1, "Snow Melt Temperature").ToDouble(), 0.5, 1e-9);
  EXPECT_NEAR(w->General()->RecordValue(1, "Snow Melt Rate Factor").ToDouble(), 4, 1e-12);
  ASSERT_TRUE(w->SaveData());
  const std::string text = DeskTest::ReadBytes(path);
  EXPECT_NE(text.find("cm"), std::string::npos);
  Shell::SetUnitSystem(Shell::English);
  EXPECT_NEAR(w->General()->RecordValue(1, "Study Site Annual Precipitation").ToDouble(), 30, 1e-9);
}

// A linked file that is no file at all (a device) is told once, as a missing
// one is, whatever number of cells and lists name it; nothing reads from it.
TEST_F(ClimateWindowTest, ALinkedDeviceOrMissingFileIsToldOnce) {
  const std::string sample = scratch_->Path("Climate/sample-site.kcl");
  const std::string missing = scratch_->Path("Climate Data/gone.kcd");
  struct Case {
    const char* name;
    std::string data, defaults;
    std::vector<std::string> told;  // a line each message holds
  };
  const Case cases[] = {
      {"devices", "/dev/zero", "/dev/null", {"/dev/zero", "/dev/null"}},
      {"missing", "Climate Data\\gone.kcd", "/dev/null", {missing, "/dev/null"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = scratch_->Path(std::string("Climate/") + c.name + ".kcl");
    ASSERT_TRUE(DeskTest::EditedCopy(sample, path,
                                     {{"Climate Data\\sample-site.kcd\r\nEvaporation", c.data + "\r\nEvaporation"},
                                      {"Climate Data\\sample-site.kcd\r\nTemperature", c.data + "\r\nTemperature"},
                                      {"Climate Data\\sample-site.kcd\r\nUse", c.data + "\r\nUse"},
                                      {"Evaporation Defaults\\sample-pan.ked", c.defaults}}));
    scratch_->Messages.clear();
    const size_t reports = scratch_->ErrorReports();
    FormClimate* w = Open(path);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(scratch_->ErrorReports() - reports, 0u);
    std::string all;
    for (const QString& m : scratch_->Messages) all += m.toStdString() + "\n---\n";
    EXPECT_EQ(scratch_->Messages.size(), c.told.size()) << all;
    for (const std::string& name : c.told) EXPECT_NE(all.find(name), std::string::npos) << name << "\n" << all;
    w->CloseForm();
    QApplication::processEvents();
  }
}

TEST_F(ClimateWindowTest, HelpPicturesAndLayout) {
  FormClimate* w = Open(scratch_->Path("Climate/sample-site.kcl"));
  ASSERT_NE(w, nullptr);
  DeskTest::CheckHelpPicturesAndLayout(*w, "Climate.htm", "climate", {1000, 640}, [] { return new FormClimate; }, "climate");
}

// The window opens whole in a laptop's main window at the classic sizes and
// in a desktop's at 14 pt: Save & Exit and Cancel in view, no sideways
// scrolling, no control cut.
TEST_F(ClimateWindowTest, FitsTheMainWindowAtEverySize) {
  const auto faults =
      DeskTest::FitFaultsAtEverySize([&] { return Open(scratch_->Path("Climate/sample-site.kcl")); }, "climate", "climate");
  EXPECT_TRUE(faults.empty()) << platform::guitest::FaultLines(faults);
}

}  // namespace
}  // namespace Climate
