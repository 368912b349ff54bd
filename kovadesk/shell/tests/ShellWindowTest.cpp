// The main window at work: opening documents by type, the recent files list,
// the option broadcasts, the menu state for the active window, the change
// checks, the user dialog, the splash and About box, and the hand-over of a
// document from a second program on the same data root.

#include <gtest/gtest.h>

#include <QStyle>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QUrl>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSvgWidget>
#include <QTest>
#include <QToolBar>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <regex>
#include <set>
#include <thread>

#include "common/tests/NonRegularFiles.h"
#include "commongui/HelpPages.h"
#include "commongui/MenuIcons.h"
#include "kovadesk/testsupport/DeskTestSupport.h"
#include "platform/testing/GuiTesting.h"
#include "platform/testing/PageChecks.h"
#include "kovadesk/shell/FormAbout.h"
#include "kovadesk/shell/HelpViewer.h"
#include "kovadesk/shell/FormUserOptions.h"
#include "kovadesk/shell/InterfaceGlobals.h"
#include "kovadesk/shell/MDIFormMain.h"
#include "kovadesk/shell/ProgramState.h"
#include "kovadesk/shell/SingleInstance.h"
#include "tabula/RecordSet.h"

namespace fs = std::filesystem;
using namespace DeskTest;
using Shell::Globals;
using Shell::MainWindow;

namespace {

class ShellWindow : public ProgramTest {
 protected:
  TestDocument* Window(size_t index) const { return dynamic_cast<TestDocument*>(Loaded(index)); }
  // The main window at 900 x 640 pixels with one document window open, as a
  // project window stands beside the editors opened after it.
  QMdiArea& AreaWithAProjectWindow() {
    MainWindow()->resize(900, 640);
    QMdiArea& area = *MainWindow()->DocumentArea();
    Shell::FormRegistry::Register("FormCrop", [] { return new TestDocument("FormCrop"); });
    Shell::OpenCrop(Document("Crop/first.kcr"));
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    return area;
  }
};

TEST_F(ShellWindow, OpenFileChoosesTheWindowByExtension) {
  struct Case {
    const char* Path;
    std::vector<std::string> Opened;
  } cases[] = {
      {"Crop/CORN.KCR", {"FormCrop"}},               // extensions compare without regard to case
      {"Soil/loam.ksl", {"FormSoil"}},
      {"Text/notes", {}},                            // no extension
      {"Text/old.d/notes", {}},                      // the only dot lies in a folder name
      {"Text/notes.txt", {}},                        // a type without a window
      {"Field/Sample/a/a.fpin", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Path);
    Shell::OpenFile(Document(c.Path));
    EXPECT_EQ(OpenNames(), c.Opened);
    Shell::EndProgram(true);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Shell::Main(scratch_->Options());
  }
}

TEST_F(ShellWindow, OneWindowPerFileAndTheRecentListFollowsTheOpenedFiles) {
  std::vector<std::string> paths;
  for (const char* name : {"a", "b", "c", "d", "e"}) paths.push_back(Document(std::string("Climate/") + name + ".kcl"));
  for (const std::string& path : paths) Shell::OpenFile(path);
  EXPECT_EQ(Shell::LoadedWindows().size(), 5u);
  // Four entries, the newest first; the oldest is forgotten.
  EXPECT_EQ(MainWindow()->RecentEntries(),
            (std::vector<std::string>{"Climate\\e.kcl", "Climate\\d.kcl", "Climate\\c.kcl", "Climate\\b.kcl"}));
  EXPECT_EQ(MainWindow()->Item("MenuExit")->text(), "E&xit");

  // Opening an open file again only brings its window forward.
  Shell::OpenFile(paths[2]);
  Shell::OpenFile("Climate\\c.kcl");
  EXPECT_EQ(Shell::LoadedWindows().size(), 5u);
  EXPECT_EQ(MainWindow()->RecentEntries().front(), "Climate\\e.kcl");

  // Another name of an open file (a linked folder on the way) is the same
  // file: its window comes forward, and no second window edits the file.
  std::filesystem::create_directory_symlink(scratch_->Path("Climate"), scratch_->Path("Linked"));
  Shell::OpenFile(scratch_->Path("Linked/c.kcl"));
  EXPECT_EQ(Shell::LoadedWindows().size(), 5u);

  // A path differing in case is another file on Linux, in the list too.
  std::string upper = Document("Climate/E.kcl");
  Shell::OpenFile(upper);
  EXPECT_EQ(Shell::LoadedWindows().size(), 6u);
  EXPECT_EQ(MainWindow()->RecentEntries().front(), "Climate\\E.kcl");
  EXPECT_EQ(MainWindow()->RecentEntries()[1], "Climate\\e.kcl");

  // A soil file is not remembered.
  Shell::OpenSoil(Document("Soil/loam.ksl"));
  EXPECT_EQ(MainWindow()->RecentEntries().front(), "Climate\\E.kcl");
  // Stored with a backslash, shown with "/".
  EXPECT_EQ(MainWindow()->findChild<QAction*>("MenuRecent1")->text().toStdString(), "&1. Climate/E.kcl");

  // Hidden entries are still kept; full access shows whole paths.
  Globals().ShowRecentFiles = false;
  MainWindow()->UpdateRecent({});
  EXPECT_TRUE(MainWindow()->RecentEntries().empty());
  EXPECT_EQ(Globals().RecentFilesRS->RecordCount(), 4);
  Globals().ShowRecentFiles = true;
  Globals().DirectoryAccess = 2;
  MainWindow()->UpdateRecent({});
  QAction* first = MainWindow()->findChild<QAction*>("MenuRecent1");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->text().toStdString(), "&1. " + scratch_->Path("Climate/E.kcl"));
  EXPECT_EQ(MainWindow()->RecentEntries().front(), "Climate\\E.kcl");
}

// Only a regular file is a document: a pipe (a read would wait for a writer for
// ever), a device (/dev/zero would never end) or a folder of a document's name
// is refused with a message naming it, whichever way it is opened, and is not
// put in the recent list. A link to a regular file opens as the file.
TEST_F(ShellWindow, AnythingButARegularFileIsRefusedWithAMessage) {
  fs::create_directories(scratch_->Path("Climate/folder.kcl"));
  ASSERT_TRUE(KovaTest::MakePipe(scratch_->Path("Climate/pipe.kcl")));
  fs::create_symlink(KovaTest::NullDevice(scratch_->Path("null")), scratch_->Path("Climate/device.kcl"));
  const std::vector<std::string> recent = MainWindow()->RecentEntries();
  for (const char* name : {"Climate/pipe.kcl", "Climate/device.kcl", "Climate/folder.kcl"}) {
    const std::string path = scratch_->Path(name);
    for (const auto& open : std::vector<std::function<void()>>{[&] { Shell::OpenFile(path); },
                                                              [&] { Shell::OpenClimate(path); },
                                                              [&] { Shell::OpenClimate(name); }}) {
      SCOPED_TRACE(name);
      scratch_->Messages.clear();
      KovaTest::PipeWatchdog watch(scratch_->Path("Climate/pipe.kcl"));
      open();
      EXPECT_TRUE(watch.Stop());
      EXPECT_TRUE(Shell::LoadedWindows().empty());
      ASSERT_EQ(scratch_->Messages.size(), 1u);
      EXPECT_EQ(scratch_->Messages[0].toStdString(),
                "\"" + path +
                    "\" cannot be opened: it is not a regular file (a folder, a device, a pipe or a socket is never a "
                    "document).");
      EXPECT_EQ(MainWindow()->RecentEntries(), recent);
    }
  }
  scratch_->Messages.clear();
  fs::create_symlink(Document("Climate/real.kcl"), scratch_->Path("Climate/link.kcl"));
  Shell::OpenFile(scratch_->Path("Climate/link.kcl"));
  EXPECT_EQ(OpenNames(), std::vector<std::string>{"FormClimate"});
  EXPECT_TRUE(scratch_->Messages.empty());
}

TEST_F(ShellWindow, ARecentFileOutsideTheDesktopsFoldersIsShownAsStored) {
  // Lists made on other machines hold drive, network and internet paths; they have no
  // Linux form, so they are shown whole, in both access modes.
  for (const char* stored : {"C:\\Fields\\North.kcl", "\\\\server\\share\\Pond.kcl", "http://host/Climate/W.kcl"}) {
    SCOPED_TRACE(stored);
    for (int32_t access : {1, 2}) {
      Globals().DirectoryAccess = access;
      MainWindow()->UpdateRecent(stored);
      EXPECT_EQ(MainWindow()->RecentEntries().front(), stored);
      EXPECT_EQ(MainWindow()->findChild<QAction*>("MenuRecent1")->text().toStdString(), std::string("&1. ") + stored);
    }
  }
}

TEST_F(ShellWindow, AnUnregisteredWindowClassSaysSoAndDoesNothingElse) {
  Shell::FormRegistry::Unregister("FormManagement");
  Shell::OpenFile(Document("Management/rotation.kmg"));
  EXPECT_TRUE(Shell::LoadedWindows().empty());
  EXPECT_TRUE(MainWindow()->RecentEntries().empty());
  ASSERT_EQ(scratch_->Messages.size(), 1u);
  EXPECT_TRUE(scratch_->Messages[0].contains("FormManagement"));
  MainWindow()->MenuFind_Click();  // no Find dialog registered either
  EXPECT_EQ(scratch_->Messages.size(), 2u);
  EXPECT_EQ(MainWindow()->FindForm, nullptr);
}

TEST_F(ShellWindow, OptionChangesReachOnlyTheWindowsThatShowThem) {
  Shell::OpenSoil(Document("Soil/loam.ksl"));
  Shell::OpenClimate(Document("Climate/site.kcl"));
  Shell::OpenLoamCurve();
  Shell::OpenFieldManualRun(Document("Field/Sample/a/a.kvf"));
  TestDocument::Calls.clear();

  Shell::SetGravelUnits(Shell::Volume);
  EXPECT_EQ(TestDocument::Calls, (std::vector<std::string>{"FormSoil.UpdateGravelUnits", "FormSoilWater.UpdateGravelUnits"}));
  EXPECT_TRUE(MainWindow()->Item("MenuUnitsGravelVolume")->isChecked());

  TestDocument::Calls.clear();
  Shell::SetUnitSystem(0);  // already English
  Shell::SetTensionRange(Shell::Large);
  EXPECT_TRUE(TestDocument::Calls.empty());
  Shell::SetSoilEquation(4);  // invalid: the first equation, already set
  EXPECT_TRUE(TestDocument::Calls.empty());
  Shell::SetSoilEquation(Shell::Saxton1986Texture);
  EXPECT_EQ(TestDocument::Calls, std::vector<std::string>{"FormSoilWater.UpdateSoilEquation"});
  EXPECT_TRUE(MainWindow()->Item("MenuSoilEquation2")->isChecked());

  // The unit system skips the manual run; the file options skip the soil water window.
  TestDocument::Calls.clear();
  Shell::SetUnitSystem(Shell::SI);
  Shell::UpdateFileOptions();
  EXPECT_EQ(TestDocument::Calls,
            (std::vector<std::string>{"FormSoil.UpdateUnitSystem", "FormClimate.UpdateUnitSystem",
                                      "FormSoilWater.UpdateUnitSystem", "FormSoil.UpdateFileOptions",
                                      "FormClimate.UpdateFileOptions", "FormFieldManualRun.UpdateFileOptions"}));
  EXPECT_EQ(MainWindow()->Item("MenuTensionSmall")->text(), "Tension: 0 - 50 kPa");
}

TEST_F(ShellWindow, AWindowKindHearsWhatItsRegistrationNames) {
  // A crop editor that hears the gravel units and nothing else: the broadcast
  // reaches it beside the soil editor, the unit system does not.
  auto crop = [] { return new TestDocument("FormCrop"); };
  Shell::FormRegistry::Register("FormCrop", crop, Shell::HearsGravelUnits);
  Shell::OpenCrop(Document("Crop/corn.kcr"));
  Shell::OpenSoil(Document("Soil/loam.ksl"));
  TestDocument::Calls.clear();
  Shell::SetGravelUnits(Shell::Volume);
  Shell::SetUnitSystem(Shell::SI);
  EXPECT_EQ(TestDocument::Calls, (std::vector<std::string>{"FormCrop.UpdateGravelUnits", "FormSoil.UpdateGravelUnits",
                                                           "FormSoil.UpdateUnitSystem"}));
  // A new factory keeps what the kind hears; unregistered, it hears nothing.
  Shell::FormRegistry::Register("FormCrop", crop);
  EXPECT_EQ(Shell::FormRegistry::Heard("FormCrop"), Shell::HeardSet{Shell::HearsGravelUnits});
  EXPECT_EQ(Shell::FormRegistry::Hearing(Shell::HearsGravelUnits),
            (std::vector<std::string>{"FormCrop", "FormSoil", "FormSoilWater"}));
  Shell::FormRegistry::Unregister("FormCrop");
  TestDocument::Calls.clear();
  Shell::SetGravelUnits(Shell::Weight);
  EXPECT_EQ(TestDocument::Calls, std::vector<std::string>{"FormSoil.UpdateGravelUnits"});
}

TEST_F(ShellWindow, TheMenusFollowTheActiveWindow) {
  // No document window: the document items are off, the rest usable.
  EXPECT_FALSE(Enabled("MenuClose"));
  EXPECT_FALSE(Enabled("MenuSave"));
  EXPECT_TRUE(Enabled("MenuPrintSetup"));
  EXPECT_TRUE(Enabled("MenuExit"));
  EXPECT_FALSE(MainWindow()->Item("Copy")->isEnabled());

  // A right click on the empty area pops up the File menu; a left click does not.
  QWidget* area = MainWindow()->DocumentArea()->viewport();
  QTest::mouseClick(area, Qt::LeftButton, {}, QPoint(20, 20));
  EXPECT_FALSE(MainWindow()->Menu("MenuFile")->isVisible());
  QTest::mouseClick(area, Qt::RightButton, {}, QPoint(20, 20));
  EXPECT_TRUE(MainWindow()->Menu("MenuFile")->isVisible());
  MainWindow()->Menu("MenuFile")->hide();

  std::string readOnly = Document("Crop/wheat.kcr");
  fs::permissions(readOnly, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  Shell::OpenCrop(Document("Crop/corn.kcr"));
  EXPECT_TRUE(Enabled("MenuClose"));
  EXPECT_TRUE(Enabled("MenuSave"));
  EXPECT_TRUE(MainWindow()->ToolButton("Save")->isEnabled());
  EXPECT_FALSE(Enabled("MenuPrint"));
  Shell::OpenCrop(readOnly);
  EXPECT_TRUE(Enabled("MenuSaveAs"));
  EXPECT_FALSE(Enabled("MenuSave"));
  EXPECT_FALSE(MainWindow()->ToolButton("Save")->isEnabled());

  // The soil water window: Save in the menu, but not on the toolbar.
  Shell::OpenLoamCurve();
  EXPECT_TRUE(Enabled("MenuSave"));
  EXPECT_TRUE(Enabled("MenuSaveImage"));
  EXPECT_FALSE(MainWindow()->ToolButton("Save")->isEnabled());
  EXPECT_TRUE(MainWindow()->ToolButton("Print")->isEnabled());

  // Save goes to the active window of a kind that saves; Close closes it.
  MainWindow()->DocumentArea()->setActiveSubWindow(MainWindow()->DocumentArea()->subWindowList().front());
  MainWindow()->MenuSave_Click();
  EXPECT_EQ(TestDocument::Calls, std::vector<std::string>{"FormCrop.SaveData"});
  for (int i = 0; i < 3; ++i) MainWindow()->MenuClose_Click();
  EXPECT_TRUE(Shell::LoadedWindows().empty());
  EXPECT_FALSE(Enabled("MenuClose"));
  EXPECT_FALSE(MainWindow()->ToolButton("Graph")->isEnabled());
}

TEST_F(ShellWindow, EditingKeysReachAFocusedTextBoxFirst) {
  Shell::OpenCrop(Document("Crop/corn.kcr"));
  int annual = 0;
  QObject::connect(MainWindow()->Item("MenuViewAnnual"), &QAction::triggered, [&] { ++annual; });
  QLineEdit* edit = Window(0)->Edit;
  edit->setText("corn");
  edit->setFocus();
  QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(edit->selectedText(), "corn");
  EXPECT_EQ(annual, 0);
  // A shortcut that no text box takes still reaches its menu item.
  QTest::keyClick(edit, Qt::Key_M, Qt::ControlModifier);
  EXPECT_EQ(Globals().UnitSystem, Shell::SI);
}

// A line edit with the bindings a Linux desktop's keyboard scheme gives it
// (Ctrl+E to the end, Ctrl+D deletes, besides Ctrl+A, which selects all): the
// offscreen platform's scheme binds only Ctrl+A.
class DesktopLineEdit : public QLineEdit {
 public:
  using QLineEdit::QLineEdit;

 protected:
  bool event(QEvent* event) override {
    if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(event);
      if (key->modifiers() == Qt::ControlModifier && (key->key() == Qt::Key_E || key->key() == Qt::Key_D)) {
        if (event->type() == QEvent::KeyPress) key->key() == Qt::Key_E ? end(false) : del();
        event->accept();
        return true;
      }
    }
    return QLineEdit::event(event);
  }
};

// A menu item's key that a text box binds too (on Linux Ctrl+A selects all,
// Ctrl+E goes to the end, Ctrl+D deletes): while the item is enabled its key
// is the item's; while it is disabled the text box keeps the key.
TEST_F(ShellWindow, AnEnabledMenuItemsKeyWinsOverATextBoxsBinding) {
  struct Case {
    const char* item;
    Qt::Key key;
    bool boxBinds;  // the text box does something with the key itself
  } cases[] = {
      {"MenuViewAnnual", Qt::Key_A, true},
      {"MenuUnitsEnglish", Qt::Key_E, true},
      {"MenuUnitsMetric", Qt::Key_M, false},
      {"MenuViewDaily", Qt::Key_D, true},
  };
  Shell::OpenCrop(Document("Crop/corn.kcr"));
  auto* edit = new DesktopLineEdit(Window(0));
  edit->show();
  for (const Case& c : cases) {
    for (bool enabled : {true, false}) {
      SCOPED_TRACE(std::string(c.item) + (enabled ? " enabled" : " disabled"));
      QAction* item = MainWindow()->Item(c.item);
      const bool was = item->isEnabled();
      item->setEnabled(enabled);
      int triggered = 0;
      auto counting = QObject::connect(item, &QAction::triggered, [&] { ++triggered; });
      edit->setText("corn");
      edit->setCursorPosition(0);
      edit->setFocus();
      QTest::keyClick(edit, c.key, Qt::ControlModifier);
      QObject::disconnect(counting);
      item->setEnabled(was);
      const bool untouched = edit->text() == "corn" && edit->cursorPosition() == 0 && !edit->hasSelectedText();
      EXPECT_EQ(triggered, enabled ? 1 : 0);
      if (enabled || !c.boxBinds) EXPECT_TRUE(untouched);
      else EXPECT_FALSE(untouched);
    }
  }
}

// Ctrl+W closes the active document window, whichever kind it is: the key is
// the File menu's Close alone, not also the window frame's.
TEST_F(ShellWindow, CtrlWClosesTheActiveDocumentWindowOfEveryKind) {
  const char* documents[] = {"Crop/corn.kcr", "Soil/loam.ksl", "Climate Data/station.kcd"};
  for (const char* relative : documents) {
    SCOPED_TRACE(relative);
    Shell::OpenFile(Document(relative));
    ASSERT_EQ(Shell::LoadedWindows().size(), 1u);
    QPointer<QWidget> window = Loaded(0);
    int closes = 0;
    auto counting = QObject::connect(MainWindow()->Item("MenuClose"), &QAction::triggered, [&] { ++closes; });
    window->setFocus();
    QTest::keyClick(window, Qt::Key_W, Qt::ControlModifier);
    EXPECT_TRUE(WaitFor([&] { return !window; }, 2000));
    EXPECT_EQ(closes, 1);
    QObject::disconnect(counting);
  }
}

TEST_F(ShellWindow, AChangeCheckOffersToSaveAnOpenChangedEditor) {
  std::string climate = Document("Climate Data/station.kcd");
  Shell::OpenClimateData(climate);
  Shell::OpenManagement(Document("Management/m.kmg"));
  Shell::OpenFieldProject(Document("Field/Sample/p/p.kfp"));
  Shell::CheckClimateDataFileChange(climate);
  EXPECT_TRUE(scratch_->Questions.empty());  // nothing changed

  Window(0)->SetChanged(true);
  Globals().PathsRelativeToPrimary = true;
  Shell::CheckClimateDataFileChange(climate);
  ASSERT_EQ(scratch_->Questions.size(), 1u);
  EXPECT_EQ(scratch_->Questions[0].toStdString(),
            "The climate data file \"station.kcd\" is open and has changed.\r\n"
            "Save changes to the open file and use the new values?");
  EXPECT_EQ(TestDocument::Calls, std::vector<std::string>{"FormClimateData.SaveData"});

  // A crop save reaches the field projects and management editors, whatever they use.
  TestDocument::Calls.clear();
  Shell::UpdateCrop(scratch_->Path("Crop/corn.kcr"));
  EXPECT_EQ(TestDocument::Calls,
            (std::vector<std::string>{"FormManagement.UpdateCropFileInfo " + scratch_->Path("Crop/corn.kcr"),
                                      "FormFieldProject.UpdateCropFileInfo " + scratch_->Path("Crop/corn.kcr")}));
}

TEST_F(ShellWindow, TheUserDialogKeepsUsersApartByTheirNumber) {
  RecordSet& users = *Globals().UsersRS;
  for (int id = 1; id <= 5; ++id) {
    users.AddRecord(std::vector<VariantValue>{"User ID", "Name"},
                    std::vector<VariantValue>{id, id == 2 ? std::string("Sam") : "User " + std::to_string(id)});
  }
  users.AddRecord(std::vector<VariantValue>{"User ID", "Name"}, std::vector<VariantValue>{6, std::string("Sam")});
  Globals().CurrentUserID = 3;
  {
    Shell::FormUserOptions dialog(MainWindow());
    EXPECT_EQ(dialog.CBName->count(), 6);
    EXPECT_EQ(dialog.CBName->currentText(), "User 3");
    // Deleting users 1 and 3 and adding one gives the new user number 1.
    dialog.CBDeleteUser_Click();
    dialog.CBName_Click(dialog.CBName->findText("User 1"));
    dialog.CBDeleteUser_Click();
    dialog.CBNewUser_Click();
    dialog.CBName->setEditText("Newcomer");
    dialog.TBTitle->setFocus();
    dialog.CBOK_Click();
  }
  EXPECT_EQ(Globals().CurrentUserID, 1);
  std::string file = ReadBytes(scratch_->Path("System/Users.ini"));
  EXPECT_NE(file.find("      1\tNewcomer"), std::string::npos) << Visible(file);
  EXPECT_EQ(file.find("User 3"), std::string::npos);

  // Cancel drops the renaming but keeps a deletion.
  {
    Shell::FormUserOptions dialog(MainWindow());
    dialog.CBName_Click(dialog.CBName->findText("User 4"));
    dialog.CBName->setEditText("Renamed");
    dialog.CBName_LostFocus();
    EXPECT_EQ(dialog.CBName->itemText(dialog.SelectedUserIndex()), "Renamed");
    dialog.CBName_Click(dialog.CBName->findText("User 5"));
    dialog.CBDeleteUser_Click();
    dialog.CBCancel_Click();
  }
  file = ReadBytes(scratch_->Path("System/Users.ini"));
  EXPECT_NE(file.find("User 4"), std::string::npos);
  EXPECT_EQ(file.find("Renamed"), std::string::npos);
  EXPECT_EQ(file.find("User 5"), std::string::npos);

  // Enter in the title box moves on as Tab does.
  Shell::FormUserOptions dialog(MainWindow());
  dialog.show();
  dialog.activateWindow();
  dialog.TBTitle->setFocus();
  QTest::keyClick(dialog.TBTitle, Qt::Key_Return);
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_FALSE(dialog.TBTitle->hasFocus());
  dialog.reject();
}

// The user commands on the left and Save/Cancel on the right stand apart as two
// groups, farther apart than the buttons within a group, also where the font
// leaves the dialog at its least width.
TEST_F(ShellWindow, TheUserDialogsButtonGroupsStandApartAtEveryFontSize) {
  platform::guitest::AtEveryTestFontSize([](double points) {
    Shell::FormUserOptions dialog;
    dialog.show();
    QApplication::processEvents();
    const int within = dialog.CBDeleteUser->x() - dialog.CBNewUser->geometry().right();
    const int between = dialog.CBOK->x() - dialog.CBDeleteUser->geometry().right();
    EXPECT_GT(between, 2 * within) << points;
  });
}

TEST_F(ShellWindow, TheSplashClosesWhenStartUpAndItsTimeAreBothOver) {
  for (bool finishFirst : {true, false}) {
    SCOPED_TRACE(finishFirst);
    int handed = 0;
    QPointer<Shell::FormAbout> splash = new Shell::FormAbout;
    splash->setAttribute(Qt::WA_DeleteOnClose);
    splash->OnSplashClosed = [&] { ++handed; };
    splash->ShowSplash(150);
    if (finishFirst) {
      splash->UnloadSplash();
      SaveScreenshot(splash->grab().toImage(), "splash");
      // No buttons: the picture fills the whole area above the contact block.
      EXPECT_EQ(splash->IBackground->geometry(), QRect(0, 0, splash->width(), splash->LContactName->y()));
      EXPECT_TRUE(splash->isVisible());
      EXPECT_TRUE(WaitFor([&] { return handed == 1; }, 3000));
    } else {
      ASSERT_TRUE(WaitFor([&] { return splash->SplashTimeDone(); }, 3000));
      EXPECT_TRUE(splash->isVisible());
      EXPECT_EQ(handed, 0);
      splash->UnloadSplash();
      EXPECT_EQ(handed, 1);
    }
    WaitFor([&] { return !splash; }, 1000);
    EXPECT_EQ(handed, 1);
  }

  // The About box: a caption, two buttons, and closing it hands nothing over.
  Shell::FormAbout about(MainWindow());
  about.resize(about.size());
  EXPECT_EQ(about.windowTitle(), "About KOVA");
  EXPECT_EQ(Shell::FormAbout::VersionText(1, 2, 3), "Version 1.02.03");
  about.show();
  SaveWindowScreenshots(about, "about-box");
  // The buttons stand below the picture, over the contact block, with the style's
  // spacing above and below them and its margins at the window's sides.
  const QRect picture = about.IBackground->geometry();
  EXPECT_EQ(about.PictureRect(), picture);
  EXPECT_EQ(picture.topLeft(), QPoint(0, 0));
  EXPECT_EQ(picture.width(), about.width());
  const int margin = about.style()->pixelMetric(QStyle::PM_LayoutLeftMargin, nullptr, &about);
  const int spacing = about.style()->pixelMetric(QStyle::PM_LayoutVerticalSpacing, nullptr, &about);
  EXPECT_EQ(picture.bottom() + 1 + spacing, std::min(about.CBSysInfo->y(), about.CBOK->y()));
  for (QPushButton* button : {about.CBSysInfo, about.CBOK}) {
    EXPECT_FALSE(picture.intersects(button->geometry())) << button->text().toStdString();
    EXPECT_EQ(button->geometry().bottom() + 1 + spacing, about.LContactName->y());
  }
  EXPECT_EQ(about.CBSysInfo->x(), margin);
  EXPECT_EQ(about.CBOK->geometry().right() + 1 + margin, about.width());
  bool handed = false;
  about.OnSplashClosed = [&] { handed = true; };
  about.CBOK->click();
  EXPECT_FALSE(about.isVisible());
  EXPECT_FALSE(handed);
}

// A message shown while the splash stands (a document on the command line that
// cannot be opened, a start file set aside, an error report) is never hidden
// under it: the splash steps aside as the box appears, and start-up's unload
// then hands over at once.
TEST_F(ShellWindow, AStartUpMessageIsNeverHiddenUnderTheSplash) {
  int handed = 0;
  QPointer<Shell::FormAbout> splash = new Shell::FormAbout;
  splash->setAttribute(Qt::WA_DeleteOnClose);
  splash->OnSplashClosed = [&] { ++handed; };
  splash->ShowSplash(60000);
  ASSERT_TRUE(splash->isVisible());
  bool splashShownWithTheBox = true;
  WhenModal<QMessageBox>([&](QMessageBox* box) {
    splashShownWithTheBox = splash && splash->isVisible();
    box->accept();
  });
  QMessageBox box(QMessageBox::Information, "KOVA", "The document named on the command line does not exist.",
                  QMessageBox::Ok);
  box.exec();
  EXPECT_FALSE(splashShownWithTheBox);
  splash->UnloadSplash();
  EXPECT_EQ(handed, 1);
  WaitFor([&] { return !splash; }, 1000);
  EXPECT_FALSE(splash);
}

// On a dark palette the titles keep their dark ink on the picture's pale sky,
// and the contact block and links take colours that read on the window, also
// in a box that was open before the desktop turned dark.
TEST_F(ShellWindow, TheSplashAndAboutBoxTextsStandOutOnADarkPalette) {
  Globals().ContactEMail = "water@example.org";  // a link
  Globals().ContactPhone = "555 0100";           // a plain line
  struct Case {
    const char* name;
    bool splash, builtBeforeDark;
  } cases[] = {
      {"contrast-splash", true, false},
      {"contrast-about-box", false, false},
      {"contrast-about-box-turned-dark", false, true},
  };
  for (const Case& c : cases) {
    std::optional<platform::guitest::LookScope> dark;
    if (!c.builtBeforeDark) dark.emplace(platform::guitest::Look::Dark);
    Shell::FormAbout window;
    if (c.splash) window.ShowSplash(60000);
    else window.show();
    QApplication::processEvents();
    if (c.builtBeforeDark) dark.emplace(platform::guitest::Look::Dark);
    const QImage image = platform::guitest::Grab(window);
    const auto texts = platform::guitest::LabelTexts(window);
    EXPECT_GE(texts.size(), 6u) << c.name;  // the titles and the contact lines the settings fill
    const auto faults = platform::guitest::ContrastFaults(image, texts);
    EXPECT_TRUE(faults.empty()) << c.name << platform::guitest::FaultLines(faults);
    platform::guitest::SaveScreenshot(image, QStringLiteral(KOVA_SCREENSHOT_DIR "/dark"), "kovadesk", c.name);
    window.TimerSplash.stop();
  }
}

// Empty contact lines take no height: with none filled the picture reaches down
// to the buttons, which keep only the style's spacing to the bottom edge. Filled
// lines stand one below the other in their order, each a whole line high, down
// to the style's bottom margin, which stays below the last line at every size;
// the hidden joining line leaves its gap only between two shown lines.
TEST_F(ShellWindow, TheAboutBoxsEmptyContactLinesTakeNoHeight) {
  struct Case {
    const char* name;
    std::string contact, primary, secondary, phone;
    // Which lines take a line's height, from the top: name, primary company,
    // joining line, secondary company, phone, e-mail, web page.
    const char* rows;
  } cases[] = {
      {"no-contacts", "", "", "", "", "......."},
      {"company-only", "", "Kova project", "", "", ".x....."},
      {"company-and-phone", "", "Field Water Lab", "", "555 0100", ".xx.x.."},
      {"contacts", "Ann Field", "Field Water Lab", "Pond Institute", "555 0100", "xxxxxxx"},
  };
  std::vector<std::string> faults;
  platform::guitest::AtEveryTestFontSize([&](double points) {
    for (const Case& c : cases) {
      const std::string name = QStringLiteral("%1 pt, %2: ").arg(points).arg(c.name).toStdString();
      const bool all = std::string(c.rows) == "xxxxxxx";
      Globals().ContactName = c.contact;
      Globals().PrimaryCompany = c.primary;
      Globals().SecondaryCompany = c.secondary;
      Globals().ContactPhone = c.phone;
      Globals().ContactEMail = all ? "water@example.org" : "";
      Globals().ProgramWebPage = all ? "www.example.org/kova" : "";
      Shell::FormAbout about;
      about.show();
      QApplication::processEvents();
      const int spacing = about.style()->pixelMetric(QStyle::PM_LayoutVerticalSpacing, nullptr, &about);
      int y = about.CBOK->geometry().bottom() + 1 + spacing;
      const QLabel* lines[] = {about.LContactName,   about.LPrimaryCompany, about.LCompany,
                               about.LSecondaryCompany, about.LContactPhone, about.LContactEMail,
                               about.LProgramWebPage};
      for (int i = 0; i < 7; ++i) {
        const std::string line = name + "line " + std::to_string(i + 1);
        if (c.rows[i] == '.') {
          if (lines[i]->height() != 0) faults.push_back(line + " takes " + std::to_string(lines[i]->height()) + " px");
          continue;
        }
        if (lines[i]->y() != y || lines[i]->height() < lines[i]->fontMetrics().height())
          faults.push_back(line + " is not a whole line in its place");
        const bool shown = lines[i] == about.LCompany ? !c.secondary.empty() : !lines[i]->text().isEmpty();
        if (lines[i]->isVisible() != shown) faults.push_back(line + (shown ? " is not shown" : " is shown"));
        y = lines[i]->geometry().bottom() + 1;
      }
      const bool anyLine = std::string(c.rows).find('x') != std::string::npos;
      const int below = anyLine ? about.style()->pixelMetric(QStyle::PM_LayoutBottomMargin, nullptr, &about) : 0;
      if (about.height() - y != below)
        faults.push_back(name + std::to_string(about.height() - y) + " px are left empty below the last line, not " +
                         std::to_string(below));
      const QString shot = QStringLiteral("about-box-%1-%2pt").arg(c.name).arg(points);
      SaveScreenshot(platform::guitest::Grab(about), shot.toStdString());
    }
  });
  EXPECT_TRUE(faults.empty()) << platform::guitest::FaultLines(faults);
}

// The document area takes the palette's workspace colour, and follows the
// palette when the desktop turns dark under it and back.
TEST_F(ShellWindow, TheDocumentAreaFollowsThePalette) {
  QWidget& viewport = *MainWindow()->DocumentArea()->viewport();
  auto background = [&] {
    QApplication::processEvents();
    return viewport.grab().toImage().pixel(2, 2);
  };
  EXPECT_EQ(background(), QApplication::palette().color(QPalette::Dark).rgb());
  {
    platform::guitest::LookScope dark(platform::guitest::Look::Dark);
    EXPECT_EQ(background(), platform::guitest::DarkPalette().color(QPalette::Dark).rgb());
    SaveScreenshot(platform::guitest::Grab(*MainWindow()), "main-window-empty-dark");
  }
  EXPECT_EQ(background(), QApplication::palette().color(QPalette::Dark).rgb());
}

// A disabled tool button reads as disabled on a dark palette too: its picture
// stands out from the bar clearly less than when the button is enabled (the
// style's own greyed picture is light grey there, brighter than the enabled one).
TEST_F(ShellWindow, ADisabledToolButtonReadsAsDisabledOnADarkPalette) {
  QAction& save = *MainWindow()->ToolButton("Save");
  QWidget& button = *MainWindow()->findChild<QToolBar*>("TBGeneral")->widgetForAction(&save);
  platform::guitest::LookScope dark(platform::guitest::Look::Dark);
  const QColor bar = QApplication::palette().color(QPalette::Window);
  auto picture = [&](bool enabled) {
    save.setEnabled(enabled);
    QApplication::processEvents();
    const QImage image = button.grab().toImage();
    const QSize icon = button.style()->pixelMetric(QStyle::PM_ToolBarIconSize) * QSize(1, 1);
    return image.copy(QRect(QPoint((image.width() - icon.width()) / 2, (image.height() - icon.height()) / 2), icon));
  };
  const bool wasEnabled = save.isEnabled();
  const double enabled = CommonGui::StandingOut(picture(true), bar);
  const double disabled = CommonGui::StandingOut(picture(false), bar);
  SaveScreenshot(platform::guitest::Grab(*button.parentWidget()), "toolbar-save-disabled-dark");
  save.setEnabled(wasEnabled);
  EXPECT_LT(disabled, 0.6 * enabled) << disabled << " against " << enabled;
}

// A content that asks for a size of its own (its size hint) and needs far less.
class Asking : public QWidget {
 public:
  explicit Asking(QSize asked) : asked_(asked) {}
  QSize sizeHint() const override { return asked_; }
  void Ask(QSize asked) {
    asked_ = asked;
    updateGeometry();
  }

 private:
  QSize asked_;
};

// A content that asks for its size once it is first shown, as a document window
// that reads its file then.
class AskingOnceShown : public Asking {
 public:
  explicit AskingOnceShown(QSize asked) : Asking(QSize(20, 20)), asked_(asked) {}

 protected:
  void showEvent(QShowEvent* event) override {
    Asking::showEvent(event);
    Ask(asked_);
  }

 private:
  QSize asked_;
};

// A new document window opens no larger than the document area where its least
// size allows (else with its top-left corner in view, where a cascade puts it,
// and the area scrolls to the rest), and no shorter than its text needs; a
// second one leaves the first one's title bar readable.
TEST_F(ShellWindow, ANewDocumentWindowFitsTheAreaAndItsContents) {
  struct Case {
    const char* name;
    QSize least, asked;  // in average characters and lines; 0: as the window has them
  } cases[] = {
      {"asks for more than the area", {20, 5}, {200, 60}},
      {"least size larger than the area", {100, 24}, {}},  // past the area at 14 pt
      {"wrapped text", {}, {}},                            // its label wraps: the height follows the width
  };
  MainWindow()->resize(720, 450);
  QMdiArea& area = *MainWindow()->DocumentArea();
  std::vector<std::string> faults;
  platform::guitest::AtEveryTestFontSize([&](double points) {
    for (const Case& c : cases) {
      const std::string size = QStringLiteral("%1 pt, %2: ").arg(points).arg(c.name).toStdString();
      Shell::FormRegistry::Register("FormCrop", [c]() -> QWidget* {
        auto* window = new TestDocument("FormCrop");
        const QFontMetrics metrics(window->font());
        const auto pixels = [&](QSize chars) {
          return QSize(chars.width() * metrics.averageCharWidth(), chars.height() * metrics.height());
        };
        if (!c.least.isEmpty()) window->setMinimumSize(pixels(c.least));
        if (!c.asked.isEmpty()) window->layout()->addWidget(new Asking(pixels(c.asked)));
        return window;
      });
      Shell::OpenCrop(Document("Crop/first.kcr"));
      Shell::OpenCrop(Document("Crop/second.kcr"));
      QApplication::processEvents();
      const QRect view = area.viewport()->rect();
      const QRect reachable = platform::guitest::ReachableByScrolling(area);
      const QList<QMdiSubWindow*> frames = area.subWindowList(QMdiArea::CreationOrder);
      for (int i = 0; i < frames.size(); ++i) {
        const QRect g = frames[i]->geometry();
        const QWidget& content = *frames[i]->widget();
        const std::string name = size + "window " + std::to_string(i + 1);
        if (!view.contains(g.topLeft()))
          faults.push_back(name + " starts at " + std::to_string(g.x()) + ", " + std::to_string(g.y()) + ", out of view");
        if (!reachable.contains(g)) faults.push_back(name + " cannot be scrolled into view");
        if (!frames[i]->rect().contains(content.geometry())) faults.push_back(name + " is cut by its frame");
        if (!view.contains(g) && g.size() != frames[i]->minimumSize().expandedTo(frames[i]->minimumSizeHint()))
          faults.push_back(name + " is " + std::to_string(g.width()) + " x " + std::to_string(g.height()) +
                           ", larger than the area, and could be smaller");
        // Shorter than its text needs only where the area ends.
        if (content.hasHeightForWidth() && content.height() < content.heightForWidth(content.width()) &&
            g.bottom() < view.bottom())
          faults.push_back(name + " is " + std::to_string(content.height()) + " px high, its text needs " +
                           std::to_string(content.heightForWidth(content.width())));
      }
      if (frames.size() == 2) {
        const QRect first = frames[0]->geometry();
        const QRect title(first.topLeft(), QSize(first.width(), frames[0]->contentsRect().top()));
        if (frames[1]->geometry().intersects(title))
          faults.push_back(size + "window 2 at " + std::to_string(frames[1]->x()) + ", " + std::to_string(frames[1]->y()) +
                           " covers window 1's title bar at " + std::to_string(first.x()) + ", " + std::to_string(first.y()));
      }
      if (std::string(c.name) == "least size larger than the area") {
        // The menu bar has taken the new font's height (a font change lays the frame out again).
        WaitFor([] { return MainWindow()->menuBar()->height() >= MainWindow()->menuBar()->sizeHint().height(); });
        const QString shot = QStringLiteral("main-window-large-documents-%1pt").arg(points);
        SaveScreenshot(platform::guitest::Grab(*MainWindow()), shot.toStdString());
      }
      area.closeAllSubWindows();
      QApplication::processEvents();
    }
  });
  EXPECT_TRUE(faults.empty()) << platform::guitest::FaultLines(faults);
}

// A window opened where the windows before it leave only a corner of the area
// free opens at its own size (what its contents ask for), wholly inside the
// area, not at the size of what the corner leaves.
TEST_F(ShellWindow, ANewWindowOpensAtItsOwnSizeNotSqueezedIntoALeftoverCorner) {
  struct Case {
    const char* name;
    double width, height;  // what its contents ask for, in shares of the area
  } cases[] = {
      {"narrower than the corner, taller", 0.4, 0.7},
      {"wider and taller than the corner", 0.6, 0.7},
  };
  MainWindow()->resize(900, 640);
  QMdiArea& area = *MainWindow()->DocumentArea();
  QApplication::processEvents();
  const QSize view = area.viewport()->size();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Shell::FormRegistry::Register("FormCrop", [] { return new TestDocument("FormCrop"); });
    Shell::OpenCrop(Document("Crop/first.kcr"));
    Shell::OpenCrop(Document("Crop/second.kcr"));
    QApplication::processEvents();
    const QList<QMdiSubWindow*> placed = area.subWindowList(QMdiArea::CreationOrder);
    ASSERT_EQ(placed.size(), 2);
    // The left half and the lower half of the right one: free is the corner
    // above the second.
    placed[0]->setGeometry(0, 0, view.width() / 2, view.height());
    placed[1]->setGeometry(view.width() / 2, view.height() * 45 / 100, view.width() / 2, view.height() * 55 / 100);
    QApplication::processEvents();
    const QSize asked(static_cast<int>(view.width() * c.width), static_cast<int>(view.height() * c.height));
    // Its contents ask for their size once its file is read, when it is first shown.
    Shell::FormRegistry::Register("FormCrop", [asked] {
      auto* window = new TestDocument("FormCrop");
      window->layout()->addWidget(new AskingOnceShown(asked));
      return window;
    });
    Shell::OpenCrop(Document("Crop/third.kcr"));
    QApplication::processEvents();
    const QList<QMdiSubWindow*> frames = area.subWindowList(QMdiArea::CreationOrder);
    ASSERT_EQ(frames.size(), 3);
    const QWidget& content = *frames[2]->widget();
    const QRect g = frames[2]->geometry();
    EXPECT_TRUE(area.viewport()->rect().contains(g)) << g.x() << ", " << g.y() << " " << g.width() << " x "
                                                     << g.height() << " in " << view.width() << " x " << view.height();
    EXPECT_GE(content.width(), content.sizeHint().width()) << g.x() << ", " << g.y();
    EXPECT_GE(content.height(), content.sizeHint().height()) << g.x() << ", " << g.y();
    if (c.width > 0.5) SaveWindowScreenshots(*MainWindow(), "main-window-third-window-at-its-own-size");
    area.closeAllSubWindows();
    QApplication::processEvents();
  }
}

// An editor opened beside an open project window (Projects > Field, then Data >
// Crop) that asks, once its file is read, for more room than the cascade's
// place leaves below and right of it: it moves left or up and opens whole
// inside the document area at its own size, not cut at the area's edge.
TEST_F(ShellWindow, AnEditorOpenedBesideAProjectWindowOpensWholeInsideTheArea) {
  QMdiArea& area = AreaWithAProjectWindow();
  ASSERT_EQ(area.subWindowList().size(), 1);
  const QSize view = area.viewport()->size();
  struct Case {
    const char* name;
    QRect project;         // the project window's place, in shares of the area (tenths)
    double width, height;  // what the editor's contents ask for, in shares of the area
  } cases[] = {
      {"too wide for the cascade's place", {0, 0, 7, 9}, 0.97, 0.6},
      {"too tall for the cascade's place", {5, 0, 5, 9}, 0.45, 0.82},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    area.subWindowList()[0]->setGeometry(view.width() * c.project.x() / 10, view.height() * c.project.y() / 10,
                                         view.width() * c.project.width() / 10,
                                         view.height() * c.project.height() / 10);
    QApplication::processEvents();
    const QSize asked(static_cast<int>(view.width() * c.width), static_cast<int>(view.height() * c.height));
    Shell::FormRegistry::Register("FormCrop", [asked] {
      auto* window = new TestDocument("FormCrop");
      window->layout()->setContentsMargins(0, 0, 0, 0);
      window->layout()->addWidget(new AskingOnceShown(asked));
      return window;
    });
    Shell::OpenCrop(Document("Crop/second.kcr"));
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    const QList<QMdiSubWindow*> frames = area.subWindowList(QMdiArea::CreationOrder);
    ASSERT_EQ(frames.size(), 2);
    const QRect g = frames[1]->geometry();
    const QWidget& content = *frames[1]->widget();
    EXPECT_TRUE(area.viewport()->rect().contains(g)) << g.x() << ", " << g.y() << " " << g.width() << " x "
                                                     << g.height() << " in " << view.width() << " x " << view.height();
    EXPECT_GE(content.height(), content.sizeHint().height()) << g.x() << ", " << g.y() << " " << g.height();
    EXPECT_GE(content.width(), content.sizeHint().width()) << g.x() << ", " << g.y() << " " << g.width();
    EXPECT_FALSE(area.horizontalScrollBar()->isVisible() || area.verticalScrollBar()->isVisible());
    if (c.width > 0.5) SaveWindowScreenshots(*MainWindow(), "main-window-editor-beside-a-project");
    frames[1]->close();
    QApplication::processEvents();
  }
}

// An editor that reads its file in the background after it is shown, beside an
// open project window: its contents ask for their room only when the read has
// ended, and it is placed then as a new window is, whole inside the area at
// its own size; one the user has moved before the read ended stays where the
// user put it.
TEST_F(ShellWindow, AnEditorReadInTheBackgroundIsPlacedOnceItsReadHasEnded) {
  QMdiArea& area = AreaWithAProjectWindow();
  ASSERT_EQ(area.subWindowList().size(), 1);
  const QSize view = area.viewport()->size();
  QMdiSubWindow& project = *area.subWindowList()[0];
  for (const bool moved : {false, true}) {
    SCOPED_TRACE(moved ? "moved by the user while it reads" : "left where it opened");
    project.setGeometry(0, 0, view.width() * 7 / 10, view.height() * 9 / 10);
    QApplication::processEvents();
    Asking* content = nullptr;
    Shell::FormRegistry::Register("FormCrop", [&content] {
      auto* window = new TestDocument("FormCrop");
      window->layout()->setContentsMargins(0, 0, 0, 0);
      window->layout()->addWidget(content = new Asking(QSize(20, 20)));
      return window;
    });
    Shell::OpenCrop(Document("Crop/second.kcr"));
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    const QList<QMdiSubWindow*> frames = area.subWindowList(QMdiArea::CreationOrder);
    ASSERT_EQ(frames.size(), 2);
    ASSERT_NE(content, nullptr);
    QMdiSubWindow& editor = *frames[1];
    const QPoint userPlace(view.width() / 10, view.height() / 10);
    if (moved) editor.move(userPlace);
    // The read ends: the contents ask for their room, and the document says so.
    content->Ask(QSize(view.width() * 97 / 100, view.height() * 6 / 10));
    Shell::MDIFormMain::PlaceOnceRead(*editor.widget());
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    const QRect g = editor.geometry();
    if (moved) {
      EXPECT_EQ(g.topLeft(), userPlace);
    } else {
      EXPECT_TRUE(area.viewport()->rect().contains(g)) << g.x() << ", " << g.y() << " " << g.width() << " x "
                                                       << g.height() << " in " << view.width() << " x " << view.height();
      EXPECT_GE(content->width(), content->sizeHint().width()) << g.x() << ", " << g.y() << " " << g.width();
      EXPECT_GE(content->height(), content->sizeHint().height()) << g.x() << ", " << g.y() << " " << g.height();
      EXPECT_FALSE(g.intersects(QRect(project.pos(), QSize(project.width(), project.contentsRect().top()))));
      EXPECT_FALSE(area.horizontalScrollBar()->isVisible() || area.verticalScrollBar()->isVisible());
    }
    editor.close();
    QApplication::processEvents();
  }
}

// A document opened while another document window fills the area (maximised)
// opens as that one is shown: maximised, active and in front of it, so that the
// user sees it at once. Also a document whose fields are still disabled while
// it reads its file, and also when the main window gets its activation back
// only after the document has opened (a desktop gives it back to the main
// window some time after the file dialog has closed): the main window's focus
// then goes back to the new window, not to the one behind.
TEST_F(ShellWindow, ADocumentOpenedOverAMaximisedWindowOpensMaximisedInFront) {
  struct Case {
    const char* name;
    bool reading;   // its fields disabled until its file is read
    bool inactive;  // the main window inactive while the document opens
  } cases[] = {
      {"ready at once", false, false},
      {"reading its file", true, false},
      {"ready at once, opened while the main window is inactive", false, true},
      {"reading its file, opened while the main window is inactive", true, true},
  };
  MainWindow()->resize(900, 640);
  QMdiArea& area = *MainWindow()->DocumentArea();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Shell::FormRegistry::Register("FormCrop", [] { return new TestDocument("FormCrop"); });
    Shell::OpenCrop(Document("Crop/first.kcr"));
    QApplication::processEvents();
    QMdiSubWindow* first = area.subWindowList().value(0);
    ASSERT_NE(first, nullptr);
    first->showMaximized();
    static_cast<TestDocument*>(first->widget())->Edit->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(first->isMaximized());
    Shell::FormRegistry::Register("FormCrop", [reading = c.reading] {
      auto* window = new TestDocument("FormCrop");
      window->Edit->setEnabled(!reading);
      return window;
    });
    if (c.inactive) QApplication::setActiveWindow(nullptr);
    Shell::OpenCrop(Document("Crop/second.kcr"));
    QApplication::processEvents();
    QApplication::setActiveWindow(MainWindow());
    QApplication::processEvents();
    const QList<QMdiSubWindow*> frames = area.subWindowList(QMdiArea::CreationOrder);
    ASSERT_EQ(frames.size(), 2);
    QMdiSubWindow* second = frames[1];
    const auto inFront = [&] {
      EXPECT_TRUE(second->isMaximized()) << second->x() << ", " << second->y() << " " << second->width() << " x "
                                         << second->height();
      EXPECT_EQ(area.activeSubWindow(), second);
      EXPECT_EQ(area.subWindowList(QMdiArea::StackingOrder).last(), second);
      EXPECT_EQ(MainWindow()->ActiveForm(), second->widget());
    };
    inFront();
    // The read ends: the window stays in front.
    static_cast<TestDocument*>(second->widget())->Edit->setEnabled(true);
    QApplication::processEvents();
    inFront();
    if (c.reading && c.inactive)
      SaveWindowScreenshots(*MainWindow(), "main-window-opened-over-a-maximised-window");
    area.closeAllSubWindows();
    QApplication::processEvents();
  }
}

// A larger desktop font while windows are open: each grows to hold its text
// where the area has room, and none grows over another one's title bar.
TEST_F(ShellWindow, OpenWindowsGrowWithTheFontShortOfOtherTitleBars) {
  MainWindow()->resize(720, 450);
  QMdiArea& area = *MainWindow()->DocumentArea();
  Shell::OpenCrop(Document("Crop/first.kcr"));
  Shell::OpenCrop(Document("Crop/second.kcr"));
  QApplication::processEvents();
  const QList<QMdiSubWindow*> frames = area.subWindowList(QMdiArea::CreationOrder);
  ASSERT_EQ(frames.size(), 2);
  const auto titleCovered = [&](int i) {
    const QRect title(frames[i]->pos(), QSize(frames[i]->width(), frames[i]->contentsRect().top()));
    return frames[1 - i]->geometry().intersects(title);
  };
  const bool covered[] = {titleCovered(0), titleCovered(1)};
  platform::guitest::LookScope large(platform::guitest::Look::LargeFont);
  const auto holdsItsText = [](const QMdiSubWindow* frame) {
    const QWidget& content = *frame->widget();
    return content.height() >= content.heightForWidth(content.width());
  };
  EXPECT_TRUE(WaitFor([&] { return holdsItsText(frames[0]) && holdsItsText(frames[1]); }));
  for (int i = 0; i < 2; ++i) EXPECT_TRUE(covered[i] || !titleCovered(i)) << "window " << i + 1;
}

// A larger desktop font grows a window whose contents ask for more than the
// area to the area's edges from where it stands, and no further: the area,
// which the larger menu and tool bars make smaller, shows no scroll bar.
TEST_F(ShellWindow, AWindowGrownByTheFontStaysInsideTheArea) {
  MainWindow()->resize(720, 450);
  QMdiArea& area = *MainWindow()->DocumentArea();
  Asking* asking = nullptr;
  Shell::FormRegistry::Register("FormCrop", [&asking]() -> QWidget* {
    auto* window = new TestDocument("FormCrop");
    const QFontMetrics metrics(window->font());
    // A content of a size of its own, which asks for more than the area below.
    asking = new Asking(QSize(40 * metrics.averageCharWidth(), 12 * metrics.height()));
    window->layout()->addWidget(asking);
    return window;
  });
  Shell::OpenCrop(Document("Crop/first.kcr"));
  QApplication::processEvents();
  QMdiSubWindow& frame = *area.subWindowList().front();
  frame.move(30, 20);
  QApplication::processEvents();
  ASSERT_TRUE(area.viewport()->rect().contains(frame.geometry()));
  ASSERT_TRUE(asking);
  asking->Ask(QSize(2000, 2000));  // heard at the next font change
  platform::guitest::LookScope large(platform::guitest::Look::LargeFont);
  EXPECT_TRUE(WaitFor([&] { return frame.width() > 600; }));
  const auto inside = [&] {
    return area.viewport()->rect().contains(frame.geometry()) && !area.horizontalScrollBar()->isVisible() &&
           !area.verticalScrollBar()->isVisible();
  };
  WaitFor(inside, 1000);
  EXPECT_TRUE(inside()) << frame.x() << ", " << frame.y() << " " << frame.width() << " x " << frame.height() << " in "
                        << area.viewport()->width() << " x " << area.viewport()->height();
  EXPECT_EQ(frame.pos(), QPoint(30, 20));
  platform::guitest::SaveScreenshot(platform::guitest::Grab(*MainWindow()),
                                    QStringLiteral(KOVA_SCREENSHOT_DIR "/large-font"), QStringLiteral("kovadesk"),
                                    QStringLiteral("main-window-grown-window"));
}

TEST_F(ShellWindow, ASecondProgramOnTheRootHandsItsFileToTheFirst) {
  std::string document = Document("Crop/second.kcr");
  Shell::SingleInstance first(scratch_->Root());
  std::vector<std::string> received;
  ASSERT_EQ(first.Listen([&](const std::string& file) {
    received.push_back(file);
    MainWindow()->OpenAdditional(file);
  }), Shell::SingleInstance::ListenResult::Listening);
  bool handed = false;
  std::thread second([&] {
    Shell::SingleInstance other(scratch_->Root() + "/./");
    handed = other.HandToRunning(document);
  });
  WaitFor([&] { return !received.empty(); }, 5000);
  second.join();
  EXPECT_TRUE(handed);
  EXPECT_EQ(received, std::vector<std::string>{document});
  EXPECT_EQ(OpenNames(), std::vector<std::string>{"FormCrop"});
  // A document the running program cannot open is reported there, not dropped.
  const std::string missing = scratch_->Path("Crop/gone.kcr"), unknown = Document("Crop/notes.xyz");
  for (const std::string& file : {missing, unknown}) {
    scratch_->Messages.clear();
    std::thread later([&] { Shell::SingleInstance(scratch_->Root()).HandToRunning(file); });
    WaitFor([&] { return !scratch_->Messages.empty(); }, 5000);
    later.join();
    ASSERT_EQ(scratch_->Messages.size(), 1u) << file;
    EXPECT_TRUE(scratch_->Messages[0].contains(QString::fromStdString(file))) << scratch_->Messages[0].toStdString();
  }
  EXPECT_EQ(OpenNames(), std::vector<std::string>{"FormCrop"});
  // Another root has no program yet.
  Shell::SingleInstance elsewhere(scratch_->Path("other"));
  EXPECT_FALSE(elsewhere.HandToRunning(document));
}

// Every help command and every window's F1 topic opens a page that ships,
// anchor and all; the contents list every page.
TEST_F(ShellWindow, EveryHelpCommandOpensAShippedPage) {
  std::vector<QUrl> opened;
  CommonGui::OpenUrlReplaced record([&](const QUrl& url) { return opened.push_back(url), true; });
  MainWindow()->MenuHelpContents_Click();
  MainWindow()->MenuHelpIndex_Click();
  MainWindow()->MenuHelpSearch_Click();
  // The F1 topics of the main program's windows.
  for (const char* topic : {"::/FileSelection.htm#Selector", "::/FileSelection.htm#NewName", "::/Find.htm",
                            "::/ProgramOptions.htm", "::/ViewText.htm", "::/ViewGraph.htm", "::/FieldManualRun.htm",
                            "::/KOVA Operational Manual/Help.htm#About",
                            "::/KOVA Operational Manual/Options.htm#User+Information"})
    Shell::ShowHelpTopic(topic);
  EXPECT_TRUE(scratch_->Messages.empty()) << scratch_->Messages.front().toStdString();
  ASSERT_EQ(opened.size(), 12u);
  EXPECT_TRUE(opened[0].toLocalFile().endsWith("/Help/KOVA/index.htm"));
  EXPECT_TRUE(opened[2].toLocalFile().endsWith("/Help/KOVA/search.htm"));
  for (const QUrl& url : opened) {
    SCOPED_TRACE(url.toString().toStdString());
    ASSERT_TRUE(QFileInfo(url.toLocalFile()).isFile());
    if (url.hasFragment()) {
      const std::string page = ReadBytes(url.toLocalFile().toStdString());
      EXPECT_NE(page.find("id=\"" + url.fragment().toStdString() + "\""), std::string::npos);
    }
  }
  // The contents and the A-Z page link every page (every window's among
  // them), and speak of no window as still to come; every link leads to a
  // page and to a place on it.
  const std::string folder = Shell::HelpFolder() + "/KOVA";
  for (const std::string list : {"index.htm", "search.htm"}) {
    const std::string text = ReadBytes(folder + "/" + list);
    EXPECT_EQ(text.find("to come"), std::string::npos) << list;
    std::set<std::string> linked;
    for (size_t at = text.find("href=\""); at != std::string::npos; at = text.find("href=\"", at + 1)) {
      const std::string link = text.substr(at + 6, text.find('"', at + 6) - at - 6);
      const std::string target =
          QUrl::fromPercentEncoding(QByteArray::fromStdString(link.substr(0, link.find('#')))).toStdString();
      EXPECT_TRUE(fs::is_regular_file(folder + "/" + target)) << list << ": " << target;
      if (link.find('#') != std::string::npos && fs::is_regular_file(folder + "/" + target)) {
        const std::string anchor = QUrl::fromPercentEncoding(QByteArray::fromStdString(link.substr(link.find('#') + 1)))
                                       .toStdString();
        EXPECT_NE(ReadBytes(folder + "/" + target).find("id=\"" + anchor + "\""), std::string::npos) << list << ": " << link;
      }
      linked.insert(target);
    }
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
      const std::string page = fs::relative(entry.path(), folder).string();
      if (entry.is_regular_file() && page != list && page != "index.htm" && page != "search.htm") {
        EXPECT_TRUE(linked.count(page)) << list << " does not link " << page;
      }
    }
  }
}

TEST_F(ShellWindow, HelpThatIsNotInstalledSaysSo) {
  const std::string shipped = Shell::HelpFolder();
  Shell::SetHelpFolder(scratch_->Path("no-help"));
  MainWindow()->MenuHelpContents_Click();
  Shell::SetHelpFolder(shipped);
  ASSERT_EQ(scratch_->Messages.size(), 1u);
  EXPECT_TRUE(scratch_->Messages[0].contains("is not installed"));
  // The event log items follow the log file when the Help menu opens.
  MainWindow()->MenuHelp_Click();
  EXPECT_FALSE(Enabled("MenuHelpViewLog"));
  WriteBytes(scratch_->LogFile(), "log\r\n");
  MainWindow()->MenuHelp_Click();
  EXPECT_TRUE(Enabled("MenuHelpClearLog"));
  MainWindow()->MenuHelpClearLog_Click();
  EXPECT_FALSE(fs::exists(scratch_->LogFile()));
}

// With no program of the desktop to open web pages, the first help request
// says so and names the page's file; the next ones add no second message.
TEST_F(ShellWindow, HelpWithoutALauncherSaysSoOnceWithThePagesFile) {
  int tries = 0;
  CommonGui::OpenUrlReplaced failing([&](const QUrl&) { return ++tries, false; });
  MainWindow()->MenuHelpContents_Click();
  Shell::ShowHelpTopic("::/Find.htm");
  EXPECT_EQ(tries, 2);
  ASSERT_EQ(scratch_->Messages.size(), 1u);
  const QString page = QFileInfo(QString::fromStdString(Shell::HelpPageFile("::/index.htm"))).absoluteFilePath();
  EXPECT_TRUE(scratch_->Messages[0].contains("\"" + page + "\"")) << scratch_->Messages[0].toStdString();
  EXPECT_TRUE(scratch_->Messages[0].contains("No program of this desktop opens web pages"));
}

// Every menu path a help page names ("Data &gt; Location Climate") is one of
// the main window's menus, as its captions read (without "&", " ..." and a
// file pattern).
TEST_F(ShellWindow, TheHelpNamesTheMenusAsTheyAre) {
  std::set<std::string> menus;
  const auto caption = [](const QAction* action) {
    std::string text = action->text().remove('&').toStdString();
    text = text.substr(0, text.find(" ("));
    if (text.size() > 4 && text.ends_with(" ...")) text.resize(text.size() - 4);
    return text;
  };
  std::function<void(const QMenu*, const std::string&)> walk = [&](const QMenu* menu, const std::string& path) {
    menus.insert(path);
    for (const QAction* action : menu->actions())
      if (!action->isSeparator()) {
        menus.insert(path + " > " + caption(action));
        if (action->menu()) walk(action->menu(), path + " > " + caption(action));
      }
  };
  for (const QAction* top : MainWindow()->menuBar()->actions())
    if (top->menu()) walk(top->menu(), caption(top));
  ASSERT_TRUE(menus.count("Options > Manual Run > Pond"));
  const std::regex named(R"(\b([A-Z][a-z]+)((?: &gt; [A-Z][A-Za-z]*(?: [A-Z][A-Za-z]*)*)+))");
  int paths = 0;
  for (const auto& entry : fs::recursive_directory_iterator(Shell::HelpFolder() + "/KOVA")) {
    if (entry.path().extension() != ".htm") continue;
    const std::string text = std::regex_replace(ReadBytes(entry.path().string()), std::regex(R"(\s+)"), " ");
    for (std::sregex_iterator at(text.begin(), text.end(), named), end; at != end; ++at, ++paths) {
      const std::string path = std::regex_replace((*at)[0].str(), std::regex(" &gt; "), " > ");
      EXPECT_TRUE(menus.count(path)) << entry.path().filename().string() << " names " << path;
    }
  }
  EXPECT_GT(paths, 40);
}

}  // namespace

// The main window's first size is held to the screen it opens on.
TEST(MainWindowSize, FirstSizeFitsTheAvailableScreen) {
  struct Case {
    QSize available, expected;
  } cases[] = {
      {{1920, 1040}, {900, 640}},  // room enough: the design size
      {{800, 500}, {720, 450}},    // 1600 x 1000 at a scale factor of 2
      {{1024, 600}, {900, 540}},   // a short netbook screen: only the height gives way
  };
  for (const Case& c : cases) EXPECT_EQ(Shell::FitToScreen(QSize(900, 640), c.available), c.expected);
  // A menu bar longer than the design width widens the window while the screen has room.
  struct MenuCase {
    int menuBar;
    QSize available, expected;
  } menus[] = {
      {541, {1920, 1040}, {900, 640}},    // 14 pt: the menus fit the design width
      {1100, {1920, 1040}, {1100, 640}},  // a very large font: as wide as the menus
      {1100, {800, 500}, {720, 450}},     // no room: the screen holds it, the bar's extension shows the rest
  };
  for (const MenuCase& c : menus) EXPECT_EQ(Shell::FirstSize(QSize(900, 640), c.menuBar, c.available), c.expected);
}

// The About box's titles stand in the upper half of its picture, the open sky,
// and not over the fields and the pond below it.
static void ExpectTitlesInTheSky(const Shell::FormAbout& about, double points) {
  const QRect picture = about.PictureRect();
  for (const QLabel* title : {about.LTitle, about.LDescription, about.LSubDescription, about.LVersion}) {
    EXPECT_TRUE(picture.contains(title->geometry())) << points << " pt: " << title->text().toStdString();
    EXPECT_LE(title->geometry().bottom(), picture.top() + picture.height() / 2)
        << points << " pt: " << title->text().toStdString();
  }
}

// The same when the desktop's font grows under an open About box.
TEST_F(ShellWindow, TheAboutBoxTitlesStayInThePicturesSkyWhenTheFontGrows) {
  Shell::FormAbout about;
  about.show();
  QApplication::processEvents();
  ExpectTitlesInTheSky(about, 8.25);
  platform::guitest::LookScope large(platform::guitest::Look::LargeFont);
  ExpectTitlesInTheSky(about, 14);
}

// The About box and the user dialog, laid out at every test font size: nothing
// overlaps (the picture stands behind the titles), nothing leaves the window,
// no caption is cut.
TEST_F(ShellWindow, DialogsLayOutAtEveryFontSize) {
  struct Case {
    const char* name;
    std::function<QWidget*()> make;
  } cases[] = {
      {"FormAbout", [] { return new Shell::FormAbout; }},
      {"FormUserOptions", [] { return new Shell::FormUserOptions; }},
  };
  for (const Case& c : cases) {
    const auto faults = platform::guitest::LayoutFaultsAtEverySize(c.make, [&](QWidget& window, double points) {
      if (points == 14) SaveScreenshot(platform::guitest::Grab(window), std::string(c.name) + "-14pt");
      if (auto* about = qobject_cast<Shell::FormAbout*>(&window)) ExpectTitlesInTheSky(*about, points);
    });
    std::string all;
    for (const std::string& fault : faults) all += "\n  " + fault;
    EXPECT_TRUE(faults.empty()) << c.name << all;
  }
}
