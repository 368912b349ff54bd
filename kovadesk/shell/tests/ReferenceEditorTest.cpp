// The reference editor of the test area, as a user meets it: its document
// shown in the user's units, typing marks it changed, Save writes the file
// through its document (byte for byte when nothing changed), the close
// question, a read-only file saved under another name, F1, and its layout and
// contrast at every font size and on a dark palette.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <filesystem>
#include <optional>
#include <string>

#include "common/FileUtilities.h"
#include "kovadesk/shell/FileSelection.h"
#include "kovadesk/shell/HelpViewer.h"
#include "kovadesk/shell/InterfaceGlobals.h"
#include "kovadesk/shell/ProgramState.h"
#include "kovadesk/testsupport/DeskTestSupport.h"
#include "platform/testing/GuiTesting.h"
#include "platform/testing/PageChecks.h"
#include "tabula/Database.h"
#include "tabula/RecordSet.h"
#include "testarea/ChartEditor.h"
#include "testarea/TestAreaWindows.h"

using namespace DeskTest;
using TestArea::ChartEditor;
namespace fs = std::filesystem;

namespace {

const char* const PanDocument = "General\r\nDescription\tAnnual Evaporation\r\nA pan near the pond\t50\r\n";

class ReferenceEditor : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    TestArea::RegisterTestAreaWindows();
    TestArea::InstallTemplate(scratch_->Root());
    path_ = scratch_->Path("Evaporation Defaults/pan.ked");
    WriteBytes(path_, PanDocument);
  }
  void TearDown() override {
    Shell::SetCommonDialog(nullptr);
    ProgramTest::TearDown();
  }
  // The editor of path_, open in the document area.
  ChartEditor* Open() {
    Shell::OpenEvaporationDefaults(path_);
    return Shell::LoadedWindows().empty() ? nullptr : dynamic_cast<ChartEditor*>(Loaded(0));
  }
  // The annual evaporation the file holds, in inches.
  double StoredEvaporation(const std::string& path) const {
    Database db;
    db.SetTemplateFile(scratch_->Path("System/EvaporationDefaults.ftmp"));
    db.SetDataFile(path);
    auto general = db.OpenRecordset("General", ::Data, false);
    if (!general || general->RecordCount() < 1) return -1;
    general->MoveFirst();
    return general->ValueNumber("Annual Evaporation");
  }
  std::string path_;
};

TEST_F(ReferenceEditor, ShowsItsDocumentInTheUsersUnitsAndSavesWhatWasTyped) {
  ChartEditor* editor = Open();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->Description()->text(), "A pan near the pond");
  EXPECT_EQ(editor->AnnualEvaporation()->text(), "50");
  EXPECT_EQ(editor->EvaporationUnits()->text(), "in");
  EXPECT_FALSE(editor->Changed());
  // Saved as read, the file keeps every byte.
  ASSERT_TRUE(editor->SaveData());
  EXPECT_EQ(ReadBytes(path_), PanDocument);

  // The unit broadcast shows the same depth in millimetres.
  Shell::SetUnitSystem(Shell::SI);
  EXPECT_EQ(editor->AnnualEvaporation()->text(), "1270");
  EXPECT_EQ(editor->EvaporationUnits()->text(), "mm");
  SaveWindowScreenshots(*editor->parentWidget(), "reference-editor");

  QTest::keyClick(editor->Description(), Qt::Key_End);
  QTest::keyClicks(editor->Description(), " in June");
  EXPECT_TRUE(editor->Changed());
  editor->AnnualEvaporation()->setFocus();
  editor->AnnualEvaporation()->selectAll();
  QTest::keyClicks(editor->AnnualEvaporation(), "254");
  QTest::keyClick(editor->AnnualEvaporation(), Qt::Key_Return);
  // Text that is no number is not kept: the stored value shows again.
  editor->AnnualEvaporation()->selectAll();
  QTest::keyClicks(editor->AnnualEvaporation(), "a lot");
  QTest::keyClick(editor->AnnualEvaporation(), Qt::Key_Return);
  EXPECT_EQ(editor->AnnualEvaporation()->text(), "254");
  ASSERT_TRUE(editor->SaveData());
  EXPECT_FALSE(editor->Changed());
  EXPECT_EQ(ReadBytes(path_).rfind("General\r\nDescription\tAnnual Evaporation\r\nA pan near the pond in June\t", 0), 0u);
  EXPECT_NEAR(StoredEvaporation(path_), 10, 1e-9);
  Shell::SetUnitSystem(Shell::English);
  EXPECT_EQ(editor->AnnualEvaporation()->text(), "10");
}

TEST_F(ReferenceEditor, ANewDocumentOpensEmptyWithoutAnError) {
  fs::remove(path_);
  const std::string logBefore = fs::exists(scratch_->LogFile()) ? ReadBytes(scratch_->LogFile()) : std::string();
  ChartEditor* editor = Open();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->Description()->text(), "");
  EXPECT_EQ(editor->AnnualEvaporation()->text(), "");
  EXPECT_EQ(editor->EvaporationUnits()->text(), "in");
  EXPECT_FALSE(editor->Changed());
  const std::string log = fs::exists(scratch_->LogFile()) ? ReadBytes(scratch_->LogFile()) : std::string();
  EXPECT_EQ(log, logBefore);
  TestArea::MarkChanged(editor);
  ASSERT_TRUE(editor->SaveData());
  EXPECT_EQ(ReadBytes(path_), "General\r\nDescription\tAnnual Evaporation\r\nsaved\t\r\n");
}

TEST_F(ReferenceEditor, TheCloseQuestionLosesNothingTheUserKeeps) {
  ChartEditor* editor = Open();
  ASSERT_NE(editor, nullptr);
  TestArea::MarkChanged(editor);
  scratch_->SaveAnswer = Shell::YesNoCancel::Cancel;
  EXPECT_FALSE(editor->parentWidget()->close());
  EXPECT_EQ(Shell::LoadedWindows().size(), 1u);
  EXPECT_EQ(scratch_->SaveQuestions.back(), "Save changes to evaporation defaults: \"pan.ked\"?");
  scratch_->SaveAnswer = Shell::YesNoCancel::No;
  EXPECT_TRUE(editor->parentWidget()->close());
  EXPECT_EQ(ReadBytes(path_), PanDocument);

  editor = Open();
  ASSERT_NE(editor, nullptr);
  TestArea::MarkChanged(editor);
  scratch_->SaveAnswer = Shell::YesNoCancel::Yes;
  EXPECT_TRUE(editor->parentWidget()->close());
  EXPECT_EQ(ReadBytes(path_), "General\r\nDescription\tAnnual Evaporation\r\nsaved\t50\r\n");
}

TEST_F(ReferenceEditor, AReadOnlyFileIsSavedUnderTheNameTheUserGives) {
  ASSERT_NE(FileUtilities::SetFileProperties(path_, FileUtilities::AttributeReadOnly), 0);
  const std::string mine = scratch_->Path("Evaporation Defaults/mine.ked");
  std::vector<std::string> asked;
  Shell::SetCommonDialog([&](const Shell::FileRequest& request) {
    asked.push_back(request.Title);
    return mine;
  });
  ChartEditor* editor = Open();
  ASSERT_NE(editor, nullptr);
  TestArea::MarkChanged(editor);
  ASSERT_TRUE(editor->SaveData());
  EXPECT_EQ(asked, (std::vector<std::string>{"Save Evaporation Defaults File As"}));
  EXPECT_EQ(editor->FileName(), mine);
  EXPECT_FALSE(editor->Changed());
  EXPECT_EQ(editor->windowTitle(), "Evaporation Default Data: mine.ked");
  EXPECT_EQ(ReadBytes(path_), PanDocument);
  EXPECT_EQ(ReadBytes(mine), "General\r\nDescription\tAnnual Evaporation\r\nsaved\t50\r\n");
}

TEST_F(ReferenceEditor, F1OpensItsHelpPage) {
  const std::string folder = Shell::HelpFolder();
  Shell::SetHelpFolder(TestArea::HelpFolder());
  ChartEditor* editor = Open();
  ASSERT_NE(editor, nullptr);
  editor->Description()->setFocus();
  QTest::keyClick(editor->Description(), Qt::Key_F1);
  Shell::SetHelpFolder(folder);
  ASSERT_EQ(scratch_->Messages.size(), 1u);
  EXPECT_TRUE(scratch_->Messages[0].startsWith("open file://")) << scratch_->Messages[0].toStdString();
  EXPECT_TRUE(scratch_->Messages[0].endsWith("/KOVA/TestArea.htm")) << scratch_->Messages[0].toStdString();
}

TEST_F(ReferenceEditor, LaysOutAtEveryFontSizeWithTextsThatStandOut) {
  const auto faults = platform::guitest::LayoutFaultsAtEverySize([] { return new ChartEditor; });
  EXPECT_TRUE(faults.empty()) << platform::guitest::FaultLines(faults);
  for (bool dark : {false, true}) {
    std::optional<platform::guitest::LookScope> look;
    if (dark) look.emplace(platform::guitest::Look::Dark);
    ChartEditor* editor = Open();
    ASSERT_NE(editor, nullptr);
    QApplication::processEvents();
    const QImage image = platform::guitest::Grab(*editor);
    const auto texts = platform::guitest::LabelTexts(*editor);
    EXPECT_GE(texts.size(), 3u);
    const auto contrast = platform::guitest::ContrastFaults(image, texts);
    EXPECT_TRUE(contrast.empty()) << (dark ? "dark" : "plain") << platform::guitest::FaultLines(contrast);
    EXPECT_TRUE(editor->parentWidget()->close());
  }
}

}  // namespace
