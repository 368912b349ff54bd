// The Find dialog, Find Next, Split and the event log viewer with stand-ins for
// the text viewer and the Find dialog.

#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>

#include "kovadesk/testsupport/DeskTestSupport.h"
#include "kovadesk/shell/InterfaceGlobals.h"
#include "kovadesk/shell/MDIFormMain.h"

using namespace DeskTest;
using Shell::MainWindow;

namespace {

std::vector<std::string> Searches;

class TestViewer : public QWidget, public Shell::DocumentForm, public Shell::TextFinding {
 public:
  std::string FileName() const override { return fileName_; }
  void SetFileName(const std::string& fileName) override { fileName_ = Shell::DocumentPath(fileName); }
  void CloseForm() override { close(); }
  void Find(std::string& findWhat, bool matchCase, bool wholeWordOnly) override {
    // The flags become suffixes in a fixed order, so "Runoff" with only match case set is recorded
    // as "Runoff case".
    Searches.push_back(findWhat + (matchCase ? " case" : "") + (wholeWordOnly ? " word" : ""));
  }
  bool Split() const override { return split_; }
  void SetSplit(bool split) override { split_ = split; }

 private:
  std::string fileName_;
  bool split_ = false;
};

class TestFind : public QDialog, public Shell::FindDialog {
 public:
  std::string FindWhat() const override { return what_; }
  void SetFindWhat(const std::string& value) override { what_ = value; }
  bool MatchCase() const override { return matchCase_; }
  void SetMatchCase(bool value) override { matchCase_ = value; }
  bool WholeWordOnly() const override { return wholeWord_; }
  void SetWholeWordOnly(bool value) override { wholeWord_ = value; }
  void FindNextClicked() {
    // Stands in for a click on the dialog's button and passes the fields as they are now; with no
    // handler set it does nothing.
    if (OnFindNext) OnFindNext(what_, matchCase_, wholeWord_);
  }

 protected:
  void closeEvent(QCloseEvent* event) override {
    // Runs before the base class handles the event, while the search fields still hold their
    // values.
    if (OnUnloading) OnUnloading();
    QDialog::closeEvent(event);
  }

 private:
  std::string what_;
  bool matchCase_ = false, wholeWord_ = false;
};

class Find : public ::testing::Test {
 protected:
  void SetUp() override {
    Searches.clear();
    RegisterTestDocuments();
    Shell::FormRegistry::Register("FormViewText", [] { return new TestViewer; });
    Shell::FormRegistry::Register("FormFind", [] { return new TestFind; });
    scratch_ = std::make_unique<Scratch>();
    Shell::Main(scratch_->Options());
    QApplication::setActiveWindow(MainWindow());
    ASSERT_TRUE(WaitFor([] { return MainWindow()->isEnabled(); }));
  }
  void TearDown() override {
    scratch_.reset();
    UnregisterTestDocuments();
    Shell::FormRegistry::Unregister("FormViewText");
    Shell::FormRegistry::Unregister("FormFind");
  }
  // Null both when no dialog is open and when the open one is not a TestFind.
  TestFind* Dialog() const { return dynamic_cast<TestFind*>(MainWindow()->FindForm.data()); }
  std::unique_ptr<Scratch> scratch_;
};

TEST_F(Find, FindNextSearchesOnlyATextViewer) {
  WriteBytes(scratch_->LogFile(), "log\r\n");
  Shell::OpenCrop(scratch_->Path("Crop/corn.kcr"));
  MainWindow()->MenuFindNext_Click();  // no text viewer: nothing, not even the dialog
  EXPECT_EQ(Dialog(), nullptr);

  // The event log in a text viewer, once however often it is asked for.
  MainWindow()->MenuHelpViewLog_Click();
  MainWindow()->MenuHelpViewLog_Click();
  // The crop document and one viewer; a second viewer from the repeated command would make three.
  ASSERT_EQ(Shell::LoadedWindows().size(), 2u);
  EXPECT_EQ(Shell::LoadedWindows()[1].Name, "FormViewText");
  EXPECT_TRUE(MainWindow()->Item("MenuFind")->isEnabled());
  EXPECT_TRUE(MainWindow()->Item("MenuWindowSplit")->isEnabled());
  EXPECT_EQ(MainWindow()->RecentEntries(), std::vector<std::string>{"Crop\\corn.kcr"});  // not the log

  // F3 before any search opens the dialog; its Find Next stores and searches.
  MainWindow()->MenuFindNext_Click();
  ASSERT_NE(Dialog(), nullptr);
  Dialog()->SetFindWhat("Runoff");
  Dialog()->SetMatchCase(true);
  Dialog()->FindNextClicked();
  MainWindow()->MenuFindNext_Click();
  // The first entry comes from the dialog's own button, the second from the menu command repeating
  // the same terms.
  EXPECT_EQ(Searches, (std::vector<std::string>{"Runoff case", "Runoff case"}));

  // Closed and opened again, the dialog shows the last search.
  Dialog()->close();
  EXPECT_EQ(MainWindow()->FindForm, nullptr);
  MainWindow()->MenuFind_Click();
  ASSERT_NE(Dialog(), nullptr);
  // The factory makes a new TestFind with empty fields, so these values can only have been put
  // back by the shell.
  EXPECT_EQ(Dialog()->FindWhat(), "Runoff");
  EXPECT_TRUE(Dialog()->MatchCase());

  // Split and Remove Split swap the two items.
  MainWindow()->MenuWindowSplit_Click();
  EXPECT_FALSE(MainWindow()->Item("MenuWindowSplit")->isEnabled());
  EXPECT_TRUE(MainWindow()->Item("MenuWindowRemoveSplit")->isEnabled());
  auto* viewer = dynamic_cast<TestViewer*>(Shell::LoadedWindows()[1].Widget.data());
  EXPECT_TRUE(viewer->Split());
  MainWindow()->MenuWindowRemoveSplit_Click();
  EXPECT_FALSE(viewer->Split());
  Dialog()->close();
}

}  // namespace
