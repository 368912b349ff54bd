// The reference editor of the test area, as a user meets it: its document
// shown in the user's units, typing marks it changed, Save writes the file
// through its document (byte for byte when nothing changed), and its layout and
// contrast at every font size and on a dark palette. It is built on the shell's
// editor frame, whose part every editor shares is tested here once: a file read
// only in part, a write that fails, a read-only file and a cancelled Save As,
// the close question with each answer, and F1.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <cerrno>
#include <optional>
#include <string>

#include "common/FileUtilities.h"
#include "common/ReplaceFile.h"
#include "kovadesk/shell/FileSelection.h"
#include "kovadesk/shell/HelpViewer.h"
#include "kovadesk/shell/InterfaceGlobals.h"
#include "kovadesk/shell/MDIFormMain.h"
#include "kovadesk/shell/ProgramState.h"
#include "kovadesk/testsupport/DeskTestSupport.h"
#include "platform/testing/GuiTesting.h"
#include "platform/testing/PageChecks.h"
#include "tabula/Database.h"
#include "tabula/RecordSet.h"
#include "units/UnitConversion.h"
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
  EXPECT_EQ(editor->DescriptionBox()->text(), "A pan near the pond");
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

  QTest::keyClick(editor->DescriptionBox(), Qt::Key_End);
  QTest::keyClicks(editor->DescriptionBox(), " in June");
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

TEST_F(ReferenceEditor, ItsAreasRegistrationIsWhatItHears) {
  // Without the test document's entry: what the editor hears comes from its
  // own area's registration alone.
  Shell::FormRegistry::Unregister("FormEvaporationDefaults");
  TestArea::RegisterTestAreaWindows();
  EXPECT_EQ(Shell::FormRegistry::Heard("FormEvaporationDefaults"),
            Shell::HeardSet{Shell::HearsUnitSystem | Shell::HearsFileOptions | Shell::HearsSave});
  ChartEditor* editor = Open();
  ASSERT_NE(editor, nullptr);
  Shell::SetUnitSystem(Shell::SI);
  EXPECT_EQ(editor->AnnualEvaporation()->text(), "1270");
  TestArea::MarkChanged(editor);
  ASSERT_TRUE(editor->Changed());
  Activate(editor);
  Shell::MainWindow()->MenuSave_Click();
  EXPECT_FALSE(editor->Changed());
  Shell::SetUnitSystem(Shell::English);
  EXPECT_EQ(editor->AnnualEvaporation()->text(), "50");
}

TEST_F(ReferenceEditor, ANewDocumentOpensEmptyWithoutAnError) {
  fs::remove(path_);
  const std::string logBefore = fs::exists(scratch_->LogFile()) ? ReadBytes(scratch_->LogFile()) : std::string();
  ChartEditor* editor = Open();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->DescriptionBox()->text(), "");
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

TEST_F(ReferenceEditor, ItsStateLoadsAndStoresTheGeneralRecordApartFromTheWindow) {
  struct Case {
    const char* Name;
    const char* File;
    const char* Description;
    std::optional<double> Annual;
    const char* Saved;  // after the description is changed to "saved"
  } cases[] = {
      {"a whole record", PanDocument, "A pan near the pond", 50,
       "General\r\nDescription\tAnnual Evaporation\r\nsaved\t50\r\n"},
      {"no annual value", "General\r\nDescription\tAnnual Evaporation\r\nA pan\t\r\n", "A pan", std::nullopt,
       "General\r\nDescription\tAnnual Evaporation\r\nsaved\t\r\n"},
      {"no record", "General\r\nDescription\tAnnual Evaporation\r\n", "", std::nullopt,
       "General\r\nDescription\tAnnual Evaporation\r\nsaved\t\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string path = scratch_->Path("pan.ked");
    WriteBytes(path, c.File);
    Database db;
    db.SetTemplateFile(scratch_->Path("System/EvaporationDefaults.ftmp"));
    db.SetDataFile(path);
    db.OpenDatabase(::Data, false);
    TestArea::PanRecord record = TestArea::PanRecord::Load(db);
    EXPECT_EQ(record.Description, c.Description);
    EXPECT_EQ(record.AnnualInches, c.Annual);
    record.Description = "saved";
    record.Store(db);
    ASSERT_TRUE(db.WriteDatabase(true, AllFields));
    EXPECT_EQ(ReadBytes(path), c.Saved);
  }
}

TEST_F(ReferenceEditor, ItsStateShowsTheInchesItStoresInTheUnitAsked) {
  UnitConversion* units = Shell::Globals().SharedUnitConversion.get();
  ASSERT_NE(units, nullptr);
  struct Case {
    const char* Units;
    double Shown;
    double Inches;
  } cases[] = {{"in", 2, 2}, {"mm", 50.8, 2}, {"cm", 5.08, 2}, {"ha", 2, 2} /* no depth: kept as inches */};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Units);
    TestArea::PanRecord record;
    EXPECT_FALSE(record.Annual(units, c.Units));
    record.SetAnnual(c.Shown, units, c.Units);
    ASSERT_TRUE(record.AnnualInches);
    EXPECT_NEAR(*record.AnnualInches, c.Inches, 1e-9);
    EXPECT_NEAR(*record.Annual(units, c.Units), c.Shown, 1e-9);
  }
}

TEST_F(ReferenceEditor, AFileReadOnlyInPartIsSavedOnlyUnderAnotherName) {
  // An empty file, another program's bytes, and a table of another kind hold
  // none of the document's tables: each is told once and shown as partly read.
  static const char kBinary[] = "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\x01\0";
  const char* const foreign = "Other\r\nName\r\nA table of another kind\r\n";
  for (const std::string& bytes : {std::string(), std::string(kBinary, sizeof kBinary - 1), std::string(foreign)}) {
    SCOPED_TRACE(bytes.size());
    WriteBytes(path_, bytes);
    scratch_->Messages.clear();
    ChartEditor* editor = Open();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->windowTitle(), "Evaporation Default Data: pan.ked (partly read)");
    ASSERT_EQ(scratch_->Messages.size(), 1u);
    EXPECT_TRUE(scratch_->Messages[0].contains("\"pan.ked\" holds none of the tables of an evaporation defaults file"))
        << scratch_->Messages[0].toStdString();
    if (bytes != foreign) editor->CloseForm();
    QApplication::processEvents();
  }
  ASSERT_EQ(Shell::LoadedWindows().size(), 1u);
  auto* editor = dynamic_cast<ChartEditor*>(Loaded(0));
  ASSERT_NE(editor, nullptr);
  TestArea::MarkChanged(editor);

  // Save goes to Save As; the same name is refused and the file keeps its bytes.
  std::string chosen = path_;
  int asked = 0;
  Shell::SetCommonDialog([&](const Shell::FileRequest&) {
    ++asked;
    return chosen;
  });
  EXPECT_FALSE(editor->SaveData());
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(scratch_->Messages.size(), 2u);
  EXPECT_TRUE(editor->Changed());
  EXPECT_EQ(ReadBytes(path_), foreign);

  chosen = scratch_->Path("Evaporation Defaults/mine.ked");
  EXPECT_TRUE(editor->SaveData());
  EXPECT_EQ(asked, 2);
  EXPECT_FALSE(editor->Changed());
  EXPECT_EQ(editor->FileName(), chosen);
  EXPECT_EQ(editor->windowTitle().toStdString(), "Evaporation Default Data: mine.ked");
  EXPECT_EQ(ReadBytes(chosen), "General\r\nDescription\tAnnual Evaporation\r\nsaved\t\r\n");
  EXPECT_EQ(ReadBytes(path_), foreign);
  // Its own file now, Save writes it without asking for a name.
  editor->DescriptionBox()->setText("again");
  EXPECT_TRUE(editor->SaveData());
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(ReadBytes(chosen), "General\r\nDescription\tAnnual Evaporation\r\nagain\t\r\n");
  // Told once only, when it was read.
  EXPECT_EQ(scratch_->Messages.size(), 2u);
}

// Another name of the same file (a link beside it, a linked folder, "./",
// "../", "//") is the same file: Save As refuses it as it refuses the name read.
TEST_F(ReferenceEditor, AFileReadInPartIsNotWrittenOverUnderAnotherOfItsNames) {
  const char* const foreign = "Other\r\nName\r\nA table of another kind\r\n";
  WriteBytes(path_, foreign);
  const std::string folder = scratch_->Path("Evaporation Defaults");
  fs::create_symlink(path_, folder + "/alias.ked");
  fs::create_directory_symlink(folder, scratch_->Path("Linked"));
  ChartEditor* editor = Open();
  ASSERT_NE(editor, nullptr);
  ASSERT_TRUE(editor->windowTitle().endsWith(" (partly read)"));
  TestArea::MarkChanged(editor);
  std::string chosen;
  Shell::SetCommonDialog([&](const Shell::FileRequest&) { return chosen; });
  for (const std::string& alias : {folder + "/alias.ked", scratch_->Path("Linked/pan.ked"), folder + "/./pan.ked",
                                   folder + "/../Evaporation Defaults/pan.ked", folder + "//pan.ked"}) {
    SCOPED_TRACE(alias);
    chosen = alias;
    scratch_->Messages.clear();
    EXPECT_FALSE(editor->SaveDataAs());
    EXPECT_EQ(ReadBytes(path_), foreign);
    EXPECT_TRUE(editor->Changed());
    EXPECT_EQ(editor->FileName(), path_);
    ASSERT_EQ(scratch_->Messages.size(), 1u);
    EXPECT_TRUE(scratch_->Messages[0].startsWith("Only part of this file was read.")) << scratch_->Messages[0].toStdString();
  }
  // Another file is written, and the file read keeps its bytes.
  chosen = folder + "/./mine.ked";
  EXPECT_TRUE(editor->SaveDataAs());
  EXPECT_EQ(ReadBytes(path_), foreign);
  EXPECT_EQ(ReadBytes(folder + "/mine.ked"), "General\r\nDescription\tAnnual Evaporation\r\nsaved\t\r\n");
}

// A file past a document bound is refused before its window shows anything,
// told once with the bound it passed, and the window closes: larger than
// 64 MiB (a sparse file of 2 GiB, never read), or with a line longer than
// 64 KiB (read no further than that line). A file just inside both opens.
TEST_F(ReferenceEditor, AFilePastADocumentBoundIsRefusedAtOnceNamingTheBound) {
  const std::string longLine = std::string(PanDocument) + std::string(Shell::kDocumentLineCharacters + 1, 'x');
  const std::string longest =
      std::string("General\r\nDescription\tAnnual Evaporation\r\n") +
      std::string(Shell::kDocumentLineCharacters - 3, 'y') + "\t50\r\n";
  struct Case {
    const char* Name;
    std::string Bytes;
    uint64_t Size;  // 0: the bytes' own
    std::string Told;
  } cases[] = {
      {"two gigabytes", PanDocument, uint64_t{2} << 30,
       "\"pan.ked\" cannot be opened: it is larger than 64 MiB (67,108,864 bytes), the most a data file may hold."},
      {"a long line", longLine, 0,
       "\"pan.ked\" cannot be opened: its line 4 is longer than 64 KiB (65,536 characters), the most a line may hold."},
      {"the longest line", longest, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    WriteBytes(path_, c.Bytes);
    if (c.Size > 0) fs::resize_file(path_, c.Size);
    scratch_->Messages.clear();
    const size_t errors = scratch_->ErrorReports();
    ChartEditor* editor = Open();
    QApplication::processEvents();
    EXPECT_EQ(scratch_->ErrorReports(), errors);
    if (c.Told.empty()) {
      ASSERT_NE(editor, nullptr);
      EXPECT_TRUE(scratch_->Messages.empty());
      EXPECT_EQ(editor->windowTitle(), "Evaporation Default Data: pan.ked");
      EXPECT_EQ(editor->AnnualEvaporation()->text(), "50");
      editor->CloseForm();
      QApplication::processEvents();
    } else {
      ASSERT_EQ(scratch_->Messages.size(), 1u);
      EXPECT_EQ(scratch_->Messages[0].toStdString(), c.Told);
    }
    EXPECT_TRUE(WaitFor([] { return Shell::LoadedWindows().empty(); }));
  }
}

TEST_F(ReferenceEditor, AFileWhoseLinksCannotBeFollowedIsSaidNotToOpen) {
  // A loop of links, or a chain of more links than the system follows, looks
  // like no file at all: it would open as a new empty document without a word.
  // It is said not to open, and why, and is never saved over.
  const std::string folder = scratch_->Path("Evaporation Defaults");
  fs::create_symlink("loop-b.ked", folder + "/loop-a.ked");
  fs::create_symlink("loop-a.ked", folder + "/loop-b.ked");
  for (int i = 0; i < 45; ++i)
    fs::create_symlink("chain-" + std::to_string(i + 1) + ".ked", folder + "/chain-" + std::to_string(i) + ".ked");
  fs::create_symlink("pan.ked", folder + "/chain-45.ked");
  for (const char* name : {"loop-a.ked", "chain-0.ked"}) {
    SCOPED_TRACE(name);
    path_ = folder + "/" + name;
    scratch_->Messages.clear();
    ChartEditor* editor = Open();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->windowTitle().toStdString(), std::string("Evaporation Default Data: ") + name + " (partly read)");
    ASSERT_EQ(scratch_->Messages.size(), 1u);
    EXPECT_TRUE(scratch_->Messages[0].startsWith(QString("\"") + name + "\" cannot be opened: its name leads through a "
                                                 "loop of symbolic links, or through more of them than the system "
                                                 "follows."))
        << scratch_->Messages[0].toStdString();
    TestArea::MarkChanged(editor);
    Shell::SetCommonDialog([&](const Shell::FileRequest&) { return path_; });
    EXPECT_FALSE(editor->SaveData());
    EXPECT_TRUE(fs::is_symlink(path_));
    editor->CloseForm();
    QApplication::processEvents();
  }
  EXPECT_EQ(ReadBytes(scratch_->Path("Evaporation Defaults/pan.ked")), PanDocument);
}

TEST_F(ReferenceEditor, AFailedWriteKeepsTheWindowOpenAndChanged) {
  ChartEditor* editor = Open();
  ASSERT_NE(editor, nullptr);
  TestArea::MarkChanged(editor);
  FileUtilities::FailReplaceStepForTests(FileUtilities::ReplaceStep::Write, ENOSPC);
  EXPECT_FALSE(editor->SaveData());
  EXPECT_TRUE(editor->Changed());
  // Save & Exit and the close question's Yes both keep it open.
  editor->SaveExitButton()->click();
  scratch_->SaveAnswer = Shell::YesNoCancel::Yes;
  EXPECT_FALSE(editor->parentWidget()->close());
  FileUtilities::FailReplaceStepForTests(FileUtilities::ReplaceStep::None, 0);
  EXPECT_EQ(Shell::LoadedWindows().size(), 1u);
  EXPECT_TRUE(editor->Changed());
  EXPECT_EQ(ReadBytes(path_), PanDocument);
}

// A read-only file offers no Save & Exit; Save, Save As and Yes in the close
// question all ask for a name, and a cancelled Save As keeps the window open
// with its edits.
TEST_F(ReferenceEditor, ACancelledSaveAsWritesNothing) {
  ASSERT_NE(FileUtilities::SetFileProperties(path_, FileUtilities::AttributeReadOnly), 0);
  int asked = 0;
  Shell::SetCommonDialog([&](const Shell::FileRequest&) {
    ++asked;
    return std::string();
  });
  ChartEditor* editor = Open();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->windowTitle(), "Evaporation Default Data: pan.ked (Read-Only)");
  EXPECT_FALSE(editor->SaveExitButton()->isEnabled());
  TestArea::MarkChanged(editor);
  EXPECT_FALSE(editor->SaveData());
  EXPECT_FALSE(editor->SaveDataAs());
  scratch_->SaveAnswer = Shell::YesNoCancel::Yes;
  EXPECT_FALSE(editor->parentWidget()->close());
  EXPECT_EQ(asked, 3);
  EXPECT_EQ(Shell::LoadedWindows().size(), 1u);
  EXPECT_TRUE(editor->Changed());
  EXPECT_EQ(editor->DescriptionBox()->text(), "saved");
  EXPECT_EQ(editor->FileName(), path_);
  EXPECT_EQ(ReadBytes(path_), PanDocument);
}

TEST_F(ReferenceEditor, F1OpensItsHelpPage) {
  const std::string folder = Shell::HelpFolder();
  Shell::SetHelpFolder(TestArea::HelpFolder());
  ChartEditor* editor = Open();
  ASSERT_NE(editor, nullptr);
  editor->DescriptionBox()->setFocus();
  QTest::keyClick(editor->DescriptionBox(), Qt::Key_F1);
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
