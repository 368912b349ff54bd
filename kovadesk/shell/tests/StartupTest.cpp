// The program's life on a data root: first start, the user dialog, the unit
// choice, documents from the command line and the recent list, exit, and the
// settings and users files it leaves behind.

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <filesystem>

#include "kovadesk/testsupport/DeskTestSupport.h"
#include "common/FileUtilities.h"
#include "kovadesk/shell/FormAbout.h"
#include "kovadesk/shell/FormUserOptions.h"
#include "kovadesk/shell/InterfaceGlobals.h"
#include "kovadesk/shell/MDIFormMain.h"
#include "kovadesk/shell/ProgramState.h"
#include "tabula/RecordSet.h"

using namespace DeskTest;
using Shell::Globals;
using Shell::MainWindow;

namespace {

class Startup : public ::testing::Test {
 protected:
  void SetUp() override { RegisterTestDocuments(); }
  void TearDown() override { UnregisterTestDocuments(); }

  int DocumentWindows() const { return static_cast<int>(Shell::LoadedWindows().size()); }
};

TEST_F(Startup, FirstRunKeepsUserUnitsAndRecentFilesAcrossARestart) {
  Scratch scratch;
  std::string document = scratch.Path("Climate/Test Site.kcl");
  WriteBytes(document, "test climate\r\n");

  // First start: the user dialog comes up once the program has started.
  bool asked = false;
  WhenModal<Shell::FormUserOptions>([&](Shell::FormUserOptions* dialog) {
    asked = true;
    EXPECT_EQ(dialog->CBName->count(), 0);
    dialog->CBName->setEditText("Ann Lee");
    dialog->TBTitle->setText("Hydrologist");
    dialog->TBOrganization->setText("Kova Farms");
    dialog->TBAddress->setPlainText("1 Pond Road\nSpringfield");
    SaveScreenshot(dialog->grab().toImage(), "user-dialog");
    dialog->CBOK->click();
  });
  Shell::StartOptions options = scratch.Options("\"" + document + "\"");
  options.AskForUser = true;
  Shell::Main(options);
  ASSERT_TRUE(WaitFor([&] { return asked && !QApplication::activeModalWidget(); }));
  ASSERT_NE(MainWindow(), nullptr);
  EXPECT_TRUE(MainWindow()->isEnabled());
  EXPECT_EQ(Globals().CurrentUserID, 1);

  // The command line opened the document in a window of its type.
  ASSERT_EQ(DocumentWindows(), 1);
  EXPECT_EQ(Shell::LoadedWindows()[0].Name, "FormClimate");
  EXPECT_EQ(MainWindow()->RecentEntries(), std::vector<std::string>{"Climate\\Test Site.kcl"});

  // Metric: the check marks and the tension captions follow.
  MainWindow()->Item("MenuUnitsMetric")->trigger();
  EXPECT_EQ(Globals().UnitSystem, Shell::SI);
  EXPECT_TRUE(MainWindow()->Item("MenuUnitsMetric")->isChecked());
  EXPECT_FALSE(MainWindow()->Item("MenuUnitsEnglish")->isChecked());
  EXPECT_EQ(MainWindow()->Item("MenuTensionLarge")->text(), "Tension: 0 - 1500 kPa");

  // The recent entry (stored relative to the data root) finds the open window.
  MainWindow()->MenuRecent_Click(1);
  Shell::OpenFile(document);
  EXPECT_EQ(DocumentWindows(), 1);

  // The main window with the document and the File menu open.
  MainWindow()->MDIFormActivate();
  MainWindow()->resize(860, 560);
  MainWindow()->DocumentArea()->subWindowList().front()->setGeometry(330, 60, 480, 240);
  SaveWindowScreenshots(*MainWindow(), "main-window");
  QMenu* file = MainWindow()->Menu("MenuFile");
  QPoint at = MainWindow()->menuBar()->mapTo(MainWindow(), MainWindow()->menuBar()->actionGeometry(file->menuAction()).bottomLeft());
  file->popup(MainWindow()->mapToGlobal(at));
  WaitFor([&] { return file->isVisible(); }, 1000);
  QImage picture = MainWindow()->grab().toImage();
  {
    QPainter painter(&picture);
    painter.drawPixmap(at, file->grab());
  }
  SaveScreenshot(picture, "main-window-file-menu");
  file->hide();

  MainWindow()->MenuExit_Click();
  WaitFor([] { return !MainWindow(); }, 2000);
  EXPECT_TRUE(Shell::ShutDownDone());

  std::string settings = ReadBytes(scratch.Path("System/KOVA.ini"));
  EXPECT_TRUE(MatchesGolden(settings, KOVA_SHELL_TEST_DATA "/KOVA.ini"));
  std::string users = ReadBytes(scratch.Path("System/Users.ini"));
  EXPECT_TRUE(MatchesGolden(users, KOVA_SHELL_TEST_DATA "/Users.ini"));

  // A restart finds them in effect.
  Shell::Main(scratch.Options());
  ASSERT_NE(MainWindow(), nullptr);
  EXPECT_EQ(Globals().UnitSystem, Shell::SI);
  EXPECT_TRUE(MainWindow()->Item("MenuUnitsMetric")->isChecked());
  EXPECT_EQ(Globals().CurrentUserID, 1);
  EXPECT_EQ(MainWindow()->RecentEntries(), std::vector<std::string>{"Climate\\Test Site.kcl"});
  ASSERT_EQ(Globals().UsersRS->RecordCount(), 1);
  Globals().UsersRS->MoveFirst();
  EXPECT_EQ(Globals().UsersRS->ValueString("Address"), "1 Pond Road\r\nSpringfield");
  MainWindow()->MenuRecent_Click(1);
  EXPECT_EQ(DocumentWindows(), 1);
  EXPECT_EQ(Shell::LoadedWindows()[0].Name, "FormClimate");
}

TEST_F(Startup, AFirstExitWithNothingChangedWritesTheDefaults) {
  Scratch scratch;
  Shell::Main(scratch.Options());
  ASSERT_NE(MainWindow(), nullptr);
  EXPECT_EQ(Globals().UnitSystem, Shell::English);
  EXPECT_EQ(Globals().NumberRecentFiles, 4);
  EXPECT_FALSE(Globals().PathsRelativeToApp);
  EXPECT_TRUE(Globals().PathsRelativeToPrimary);
  EXPECT_EQ(Globals().PrimaryBaseDirectory[0], scratch.Path("Field"));
  EXPECT_EQ(Globals().PrimaryBaseDirectory[9], scratch.Path("Soil"));
  EXPECT_TRUE(Globals().NutrientsEnabled);
  EXPECT_TRUE(MainWindow()->Item("MenuUnitsEnglish")->isChecked());
  EXPECT_TRUE(MainWindow()->Item("MenuUnitsGravelWeight")->isChecked());
  EXPECT_TRUE(MainWindow()->Item("MenuTensionLarge")->isChecked());
  EXPECT_TRUE(MainWindow()->Item("MenuSoilEquation1")->isChecked());
  ASSERT_TRUE(Shell::EndProgram(false));
  std::string settings = ReadBytes(scratch.Path("System/KOVA.ini"));
  EXPECT_TRUE(MatchesGolden(settings, KOVA_SHELL_TEST_DATA "/KOVA-defaults.ini"));
  EXPECT_FALSE(FileUtilities::FileExists(scratch.Path("System/Users.ini")));

  // The empty list reads back as an empty list and takes new entries.
  Shell::Main(scratch.Options());
  EXPECT_EQ(Globals().RecentFilesRS->RecordCount(), 0);
  MainWindow()->UpdateRecent(scratch.Path("Soil/loam.ksl"));
  ASSERT_TRUE(Shell::EndProgram(false));
  settings = ReadBytes(scratch.Path("System/KOVA.ini"));
  EXPECT_NE(settings.find("Recent Files\r\nOrder\tFile\r\n    1\tSoil\\loam.ksl\r\n"), std::string::npos)
      << Visible(settings);
}

TEST_F(Startup, CancelInASaveQuestionKeepsTheProgramRunning) {
  Scratch scratch;
  std::string document = scratch.Path("Crop/corn.kcr");
  WriteBytes(document, "crop\r\n");
  Shell::Main(scratch.Options(document));
  ASSERT_EQ(DocumentWindows(), 1);
  auto* crop = dynamic_cast<TestDocument*>(Shell::LoadedWindows()[0].Widget.data());
  crop->SetChanged(true);

  // Exit and the main window's close box both stop at Cancel, asking once.
  scratch.SaveAnswer = Shell::YesNoCancel::Cancel;
  EXPECT_FALSE(Shell::EndProgram(false));
  EXPECT_FALSE(MainWindow()->close());
  EXPECT_EQ(scratch.SaveQuestions.size(), 2u);
  EXPECT_FALSE(Shell::ShutDownDone());
  EXPECT_EQ(DocumentWindows(), 1);
  EXPECT_FALSE(std::filesystem::exists(scratch.Path("System/KOVA.ini")));

  // Yes with a save that fails stops Exit too: the window stays, still changed.
  scratch.SaveAnswer = Shell::YesNoCancel::Yes;
  TestDocument::SaveWrites = false;
  EXPECT_FALSE(Shell::EndProgram(false));
  EXPECT_EQ(DocumentWindows(), 1);
  EXPECT_TRUE(crop->Changed());
  EXPECT_FALSE(Shell::ShutDownDone());
  EXPECT_FALSE(std::filesystem::exists(scratch.Path("System/KOVA.ini")));

  // Yes saves the document and the program ends.
  TestDocument::SaveWrites = true;
  TestDocument::Calls.clear();
  EXPECT_TRUE(Shell::EndProgram(false));
  EXPECT_TRUE(Shell::ShutDownDone());
  EXPECT_EQ(TestDocument::Calls, std::vector<std::string>{"FormCrop.SaveData"});
  EXPECT_TRUE(std::filesystem::exists(scratch.Path("System/KOVA.ini")));
}

}  // namespace

namespace {

TEST_F(Startup, TheCommandLineNamesOneDocumentWithOrWithoutQuotes) {
  Scratch scratch;
  std::string spaced = scratch.Path("Soil/deep loam.ksl");
  std::string other = scratch.Path("Soil/sand.ksl");
  WriteBytes(spaced, "soil\r\n");
  WriteBytes(other, "soil\r\n");
  struct Case {
    std::string CommandLine;
    size_t Windows;
  } cases[] = {
      {"\"" + spaced + "\"", 1},
      {spaced, 1},
      {spaced + " " + other, 0},  // two paths are one path that does not exist
      {"\"", 0},
      {"\"\"", 0},
      {scratch.Path("Soil/missing.ksl"), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.CommandLine);
    Shell::Main(scratch.Options(c.CommandLine));
    EXPECT_EQ(Shell::LoadedWindows().size(), c.Windows);
    // A named document that is not there is said so; an empty name names none.
    const bool named = c.CommandLine != "\"\"";
    ASSERT_EQ(scratch.Messages.size(), c.Windows == 0 && named ? 1u : 0u);
    if (!scratch.Messages.empty()) {
      EXPECT_TRUE(scratch.Messages[0].contains("does not exist"));
    }
    scratch.Messages.clear();
    ASSERT_TRUE(Shell::EndProgram(false));
  }
}

}  // namespace
