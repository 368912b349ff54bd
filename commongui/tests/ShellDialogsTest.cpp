// The window forms of the core's questions: the system information message, the
// copy and delete questions, and the folder browser.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QStyle>
#include <QTreeView>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "GuiTestSupport.h"
#include "TestServers.h"
#include "common/FileUtilities.h"
#include "common/Registry.h"
#include "commongui/ShellDialogs.h"
#include "platform/testing/PageChecks.h"

namespace {

// The temporary stream is closed at the end of the statement, so the bytes can be read back as
// soon as this returns. An existing file is replaced whole.
void Write(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// Answers the next message box with `button`, noting its caption and text.
struct BoxAnswer {
  std::string title, text;
  // Tells a box that never came up from one whose caption and text are empty.
  bool shown = false;
  // Call this before the code that opens the box: it only leaves a handler behind, and the opening
  // call then blocks until that handler clicks. The handler keeps `this`, so the object must live
  // until the box has been answered. An empty `screenshot` saves no picture.
  void Answer(QMessageBox::StandardButton button, const std::string& screenshot) {
    GuiTest::WhenModalShows([this, button, screenshot](QWidget* w) {
      auto* box = static_cast<QMessageBox*>(w);
      shown = true;
      title = box->windowTitle().toStdString();
      text = box->text().toStdString();
      if (!screenshot.empty()) GuiTest::SaveScreenshot(box, screenshot);
      // The click comes last because it closes the box; caption, text and picture are taken while
      // it is still open.
      box->button(button)->click();
    }, "QMessageBox");
  }
};

}  // namespace

// The application and the installed dialogs are shared by the whole suite, while each test gets a
// fresh `folder_`. A test that changes an environment variable or a FileUtilities hook puts it
// back itself, since both outlive the test.
class ShellDialogsTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    GuiTest::EnsureApplication();
    QApplication::setApplicationDisplayName("Kova");
    CommonGui::InstallShellDialogs();
  }
  TestServers::TempFolder folder_;
};

TEST_F(ShellDialogsTest, SystemInformationUnavailableIsShown) {
  // No tool in the store and none on the path.
  Registry::SetStoreFile(folder_.Path() + "/registry.ini");
  // Copied into a string because the pointer from getenv may not survive the setenv below.
  std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  // The search path is reduced to the temporary folder, which holds no program, so even a tool
  // installed on this machine is not found.
  setenv("PATH", folder_.Path().c_str(), 1);
  BoxAnswer box;
  box.Answer(QMessageBox::Ok, "SystemInformation");
  Registry::StartSysInfo();
  setenv("PATH", path.c_str(), 1);
  Registry::SetStoreFile("");
  EXPECT_TRUE(box.shown);
  EXPECT_EQ(box.title, "Kova");
  EXPECT_EQ(box.text, "System Information Is Unavailable At This Time");
}

// Without NoConfirm, copy asks before it replaces a file and delete before it
// deletes; No leaves everything as it was.
TEST_F(ShellDialogsTest, CopyAndDeleteAsk) {
  const std::string source = folder_.Path() + "/soil.ini", target = folder_.Path() + "/copy.ini";
  // Source and target differ, so the target's bytes later show whether the copy took place.
  Write(source, "new");
  Write(target, "old");
  struct Case {
    const char* name;
    QMessageBox::StandardButton answer;
  };
  // No comes first because it leaves "old" in the target for the second pass, which then replaces
  // it with "new".
  for (const Case& c : {Case{"ConfirmReplace", QMessageBox::No}, Case{"", QMessageBox::Yes}}) {
    BoxAnswer box;
    box.Answer(c.answer, c.name);
    FileUtilities::Copy(source, target, false);
    EXPECT_TRUE(box.shown);
    EXPECT_EQ(box.title, "Confirm File Replace");
    EXPECT_NE(box.text.find("'copy.ini'"), std::string::npos) << box.text;
    EXPECT_EQ(GuiTest::ReadAll(target), c.answer == QMessageBox::Yes ? "new" : "old");
  }
  // No question when the caller says so, and none when nothing is replaced.
  auto installed = FileUtilities::ConfirmReplace;
  int asked = 0;
  // Counts the questions and passes them on to the installed one. The lambda refers to the local
  // counter, so the hook has to be put back before the test ends.
  FileUtilities::ConfirmReplace = [&](const std::string& path) { return ++asked, installed(path); };
  // The target holds "new" by now, so finding "newer" in it below proves that the copy without a
  // question replaced it.
  Write(source, "newer");
  EXPECT_TRUE(FileUtilities::Copy(source, target, true));
  // Here asking is allowed, but fresh.ini does not exist yet, so there is nothing to replace and
  // nothing to ask.
  EXPECT_TRUE(FileUtilities::Copy(source, folder_.Path() + "/fresh.ini", false));
  FileUtilities::ConfirmReplace = installed;
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(GuiTest::ReadAll(target), "newer");

  std::filesystem::create_directories(folder_.Path() + "/Climate");
  struct DeleteCase {
    std::string path, title, screenshot;
    QMessageBox::StandardButton answer;
  };
  // The order matters: the first row declines and so leaves the target in place for the second,
  // which deletes it.
  const DeleteCase deletes[] = {
      {target, "Confirm File Delete", "ConfirmDelete", QMessageBox::No},
      {target, "Confirm File Delete", "", QMessageBox::Yes},
      {folder_.Path() + "/Climate", "Confirm Folder Delete", "ConfirmFolderDelete", QMessageBox::Yes},
  };
  for (const DeleteCase& c : deletes) {
    SCOPED_TRACE(c.path);
    BoxAnswer box;
    box.Answer(c.answer, c.screenshot);
    // With both flags false the delete asks first and bypasses the trash. The result tells whether
    // the item was deleted, so No gives false.
    EXPECT_EQ(FileUtilities::Delete(c.path, false, false), c.answer == QMessageBox::Yes);
    EXPECT_TRUE(box.shown);
    EXPECT_EQ(box.title, c.title);
    EXPECT_NE(box.text.find(c.path), std::string::npos) << box.text;
    EXPECT_EQ(std::filesystem::exists(c.path), c.answer == QMessageBox::No);
  }
}

// A delete that moves the item to the trash says so in its question.
TEST_F(ShellDialogsTest, DeleteToTheTrashSaysWhereTheItemGoes) {
  // The pointer is only tested for null later, to choose between restoring and unsetting; the
  // value itself is copied at once, before setenv can invalidate it.
  const char* saved = std::getenv("XDG_DATA_HOME");
  const std::string oldData = saved ? saved : "";
  // The trash lies below XDG_DATA_HOME, so this keeps the test's items out of the user's own
  // trash.
  setenv("XDG_DATA_HOME", (folder_.Path() + "/data").c_str(), 1);
  const std::string item = folder_.Path() + "/field.kfp";
  std::filesystem::create_directories(folder_.Path() + "/Pond");
  struct Case {
    std::string path, title, screenshot;
  };
  for (const Case& c : {Case{item, "Confirm File Delete", "ConfirmTrash"},
                        Case{folder_.Path() + "/Pond", "Confirm Folder Delete", ""}}) {
    SCOPED_TRACE(c.path);
    Write(item, "project");
    BoxAnswer box;
    box.Answer(QMessageBox::Yes, c.screenshot);
    // The last argument asks for the trash instead of a permanent delete.
    EXPECT_TRUE(FileUtilities::Delete(c.path, false, true));
    EXPECT_EQ(box.title, c.title);
    EXPECT_NE(box.text.find(c.path), std::string::npos) << box.text;
    EXPECT_NE(box.text.find("to the trash?"), std::string::npos) << box.text;
  }
  // The file must have been moved, not just removed; the trash keeps its items in the files
  // subfolder.
  EXPECT_TRUE(std::filesystem::exists(folder_.Path() + "/data/Trash/files/field.kfp"));
  if (saved) setenv("XDG_DATA_HOME", oldData.c_str(), 1); else unsetenv("XDG_DATA_HOME");
}

// An item the trash cannot take is deleted for good only after a second
// question, whose default is No; No leaves the item in place.
TEST_F(ShellDialogsTest, ATrashThatCannotTakeTheItemAsksAgain) {
  const std::string item = folder_.Path() + "/field.kfp";
  Write(folder_.Path() + "/not-a-folder", "");
  const char* saved = std::getenv("XDG_DATA_HOME");
  const std::string oldData = saved ? saved : "";
  // The path runs through a regular file, and no folder can be created below one, so the trash
  // cannot be set up.
  setenv("XDG_DATA_HOME", (folder_.Path() + "/not-a-folder/data").c_str(), 1);
  auto installed = FileUtilities::ConfirmTrash;
  // The first question is answered here without a box, so the box met below can only be the second
  // one.
  FileUtilities::ConfirmTrash = [](const std::string&) { return true; };
  for (QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Yes}) {
    // Written anew for each answer, so neither pass depends on what the other left.
    Write(item, "project");
    bool defaultIsNo = false;
    BoxAnswer box;
    // BoxAnswer::Answer is not used here because the default button, too, must be read while the
    // box is open.
    GuiTest::WhenModalShows([&](QWidget* w) {
      auto* question = static_cast<QMessageBox*>(w);
      box.shown = true;
      box.text = question->text().toStdString();
      defaultIsNo = question->defaultButton() == question->button(QMessageBox::No);
      if (answer == QMessageBox::No) GuiTest::SaveScreenshot(question, "ConfirmPermanentDelete");
      question->button(answer)->click();
    }, "QMessageBox");
    EXPECT_EQ(FileUtilities::Delete(item, false, true), answer == QMessageBox::Yes);
    EXPECT_TRUE(box.shown);
    EXPECT_TRUE(defaultIsNo);
    EXPECT_EQ(box.text, FileUtilities::PermanentDeleteQuestion(item));
    EXPECT_EQ(std::filesystem::exists(item), answer == QMessageBox::No);
  }
  FileUtilities::ConfirmTrash = installed;
  if (saved) setenv("XDG_DATA_HOME", oldData.c_str(), 1); else unsetenv("XDG_DATA_HOME");
}

// The browser returns the folder chosen, whole, or empty when cancelled.
TEST_F(ShellDialogsTest, SelectFolderReturnsTheChoice) {
  // Each name stays below the 255 bytes that Linux file systems commonly allow, but together with
  // the slashes they add 272 characters to the path, so a result cut at 255 would not match.
  const std::string chosen = folder_.Path() + "/" + std::string(120, 'f') + "/" + std::string(150, 'g');
  std::filesystem::create_directories(chosen);
  for (bool accept : {true, false}) {
    std::string title;
    GuiTest::WhenModalShows([&](QWidget* w) {
      auto* dialog = static_cast<QFileDialog*>(w);
      title = dialog->windowTitle().toStdString();
      dialog->setDirectory(QString::fromStdString(chosen));
      if (accept) {
        GuiTest::SaveScreenshot(dialog, "SelectFolder");
        // QFileDialog makes accept() protected while QDialog has it public. The call is virtual,
        // so the file dialog's own version still runs.
        static_cast<QDialog*>(dialog)->accept();
      } else {
        dialog->reject();
      }
    }, "QFileDialog");
    // Blocks in the modal dialog until the handler above has accepted or rejected it.
    std::string result = FileUtilities::SelectFolder(nullptr, "Browse For Folder", 0);
    EXPECT_EQ(title, "Browse For Folder");
    EXPECT_EQ(result, accept ? chosen : std::string());
  }
}

namespace {
// What the folder browser does not show whole: a column narrower than its
// title, columns that run out of the list's view, a place the side list cuts.
std::vector<std::string> FolderBrowserFaults(QFileDialog& dialog) {
  // Begins with the general layout check and adds the checks special to this dialog. The dialog
  // must be drawn by Qt itself and be in detail view, since the tree view is used without a test.
  std::vector<std::string> faults = platform::guitest::LayoutFaults(dialog);
  const QTreeView* list = dialog.findChild<QTreeView*>();
  const QHeaderView* header = list->header();
  const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
  int columns = 0;
  for (int i = 0; i < header->count(); ++i) {
    // Hidden columns take no room, so they count neither for their titles nor for the sum.
    if (header->isSectionHidden(i)) continue;
    columns += header->sectionSize(i);
    const QString title = header->model()->headerData(i, Qt::Horizontal).toString();
    // The title needs its text width and a margin on both sides: 40 pixels of text with a margin
    // of 4 need 48, so a column of 47 is a fault and one of 48 is not.
    const int text = header->fontMetrics().horizontalAdvance(title) + 2 * margin;
    if (header->sectionSize(i) < text)
      faults.push_back(QStringLiteral("column \"%1\" is %2 wide for a title of %3")
                           .arg(title).arg(header->sectionSize(i)).arg(text).toStdString());
  }
  if (columns > list->viewport()->width())
    faults.push_back("the columns take " + std::to_string(columns) + " pixels in a list " +
                     std::to_string(list->viewport()->width()) + " wide");
  // Qt gives its list of places this object name. A dialog without the list is itself a fault, not
  // a reason to skip the check.
  const auto* side = dialog.findChild<QListView*>(QStringLiteral("sidebar"));
  if (!side) {
    faults.push_back("no side list");
  } else if (side->sizeHintForColumn(0) > side->viewport()->width()) {
    faults.push_back("the side list's places need " + std::to_string(side->sizeHintForColumn(0)) +
                     " pixels of its " + std::to_string(side->viewport()->width()));
  }
  return faults;
}

// The folder browser opened at every test font size (and at a device pixel
// ratio of 2 in the _dpr2 run): nothing in it is cut and every column's title
// fits.
TEST(DialogLayout, SelectFolderAtEveryFontSize) {
  // These tests do not use the fixture, so they prepare the application and the dialogs
  // themselves.
  GuiTest::EnsureApplication();
  CommonGui::InstallShellDialogs();
  std::vector<std::string> faults;
  // Faults are gathered over all sizes, each with its size in front, and checked once at the end,
  // so one failure shows them all.
  platform::guitest::AtEveryTestFontSize([&](double points) {
    const std::string size = QStringLiteral("%1 pt: ").arg(points).toStdString();
    bool seen = false;
    GuiTest::WhenModalShows([&](QWidget* w) {
      seen = true;
      auto* dialog = static_cast<QFileDialog*>(w);
      dialog->setViewMode(QFileDialog::Detail);
      // Lets the switch to detail view take effect before anything is measured.
      QApplication::processEvents();
      for (const std::string& fault : FolderBrowserFaults(*dialog)) faults.push_back(size + fault);
      dialog->reject();
    }, "QFileDialog");
    FileUtilities::SelectFolder(nullptr, "Browse For Folder", 0);
    // Without this a dialog that never opened would leave no faults and the test would pass.
    if (!seen) faults.push_back(size + "no dialog came up");
  });
  EXPECT_TRUE(faults.empty()) << platform::guitest::FaultLines(faults);
}

// Open while the desktop's font changes, the folder browser fits itself to the
// new font as it does when opened at it.
TEST(DialogLayout, SelectFolderFollowsAFontChange) {
  GuiTest::EnsureApplication();
  CommonGui::InstallShellDialogs();
  std::vector<std::string> faults;
  bool seen = false;
  GuiTest::WhenModalShows([&](QWidget* w) {
    seen = true;
    auto* dialog = static_cast<QFileDialog*>(w);
    dialog->setViewMode(QFileDialog::Detail);
    // The sizes change inside the handler, while one and the same dialog stays open; the test
    // above opens a new dialog for each size.
    platform::guitest::AtEveryTestFontSize([&](double points) {
      // Handling a font change can post further layout events, so several rounds run before
      // measuring.
      for (int i = 0; i < 3; ++i) {
        QApplication::sendPostedEvents();
        QApplication::processEvents();
      }
      const std::string size = QStringLiteral("%1 pt: ").arg(points).toStdString();
      for (const std::string& fault : FolderBrowserFaults(*dialog)) faults.push_back(size + fault);
    });
    dialog->reject();
  }, "QFileDialog");
  FileUtilities::SelectFolder(nullptr, "Browse For Folder", 0);
  EXPECT_TRUE(seen);
  EXPECT_TRUE(faults.empty()) << platform::guitest::FaultLines(faults);
}
}  // namespace
