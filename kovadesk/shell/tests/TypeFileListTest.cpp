// The shell's list of a type's files, on the test area's evaporation defaults:
// what a lookup of a key the list lacks adds and tells (a file outside the
// folders, a missing file, a pipe), the question to an open, changed editor
// before a read, and the display texts after the file display options change.

#include <gtest/gtest.h>

#include <QPointer>
#include <QTest>
#include <filesystem>
#include <string>

#include "common/ReplaceFile.h"
#include "common/tests/NonRegularFiles.h"
#include "inkwell/EntryList.h"
#include "kovadesk/shell/Document.h"
#include "kovadesk/shell/InterfaceGlobals.h"
#include "kovadesk/shell/ProgramState.h"
#include "kovadesk/shell/TypeFileList.h"
#include "kovadesk/shell/TypeFileLists.h"
#include "kovadesk/testsupport/DeskTestSupport.h"
#include "testarea/ChartEditor.h"
#include "testarea/TestAreaWindows.h"

namespace {

std::string Pan(const std::string& description) {
  return "General\r\nDescription\tAnnual Evaporation\r\n" + description + "\t50\r\n";
}

class TypeFileListTest : public DeskTest::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    TestArea::RegisterTestAreaWindows();
    TestArea::InstallTemplate(scratch_->Root());
    WritePan("A pan near the pond");
  }
  void WritePan(const std::string& description) {
    path_ = scratch_->Path("Evaporation Defaults/pan.ked");
    DeskTest::WriteBytes(path_, Pan(description));
  }
  void TearDown() override {
    Shell::Globals().ShowFileDescription = false;
    FileUtilities::FailReplaceStepForTests(FileUtilities::ReplaceStep::None, 0);
    ProgramTest::TearDown();
  }
  // The description of the item of the file at `path`, looked up without questions.
  std::string Described(const std::string& path) {
    InkWell::EntryList& list = *list_.List();
    const EventSwitchBlocker quiet(list.RaiseEvents);
    const int32_t i = list.FindKey(Shell::StoredPath(path));
    return i > 0 ? list.Description(i) : "(none)";
  }
  std::string path_;
  Shell::TypeFileList list_{"Evaporation Defaults",
                            {"FormTest", "UpdateEvapDefaultsFileInfo", "The selected evaporation defaults file:"}};
};

// A key the list lacks (a project naming a file outside the folders, a file
// chosen with the selector) adds the file's item; a missing file is added
// unoffered and told, a pipe told and never read.
TEST_F(TypeFileListTest, AKeyTheListLacksAddsTheFilesItemAndAnUnusableFileIsTold) {
  const struct {
    const char* File;
    const char* Make;  // "pan", "pipe" or "" (none)
    const char* Description;
    const char* Told;  // after the path; "" when nothing is told
  } cases[] = {
      {"Elsewhere/outside.ked", "pan", "Outside", ""},
      {"Evaporation Defaults/gone.ked", "", "", "does not exist."},
      {"Evaporation Defaults/pipe.ked", "pipe", "", "is not a regular file."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.File);
    const std::string path = scratch_->Path(c.File);
    if (std::string(c.Make) == "pan") DeskTest::WriteBytes(path, Pan("Outside"));
    if (std::string(c.Make) == "pipe") {
      ASSERT_TRUE(KovaTest::MakePipe(path));
    }
    scratch_->Messages.clear();
    KovaTest::PipeWatchdog watch(path);
    const int32_t i = list_.List()->FindKey(Shell::StoredPath(path));
    ASSERT_TRUE(watch.Stop()) << "the pipe was read";
    ASSERT_GT(i, 0);
    EXPECT_EQ(list_.List()->Description(i), c.Description);
    // A missing file is not offered (a pipe is left aside: the entries open no pipe).
    if (std::string(c.Make) != "pipe") {
      EXPECT_EQ(list_.List()->DisplayListID(i), *c.Make ? 1 : 0);
    }
    if (*c.Told) {
      ASSERT_EQ(scratch_->Messages.size(), 1u);
      EXPECT_EQ(scratch_->Messages[0].toStdString(),
                "The selected evaporation defaults file:\n'" + path + "'\n" + c.Told);
    } else {
      EXPECT_TRUE(scratch_->Messages.empty());
    }
  }
}

// Before a refresh reads a file, an editor that holds it changed is asked to
// save first: saved, the item shows what the editor held; declined, what the
// file holds; a save that wrote nothing leaves the item as it was, unread. An
// editor that opened the file under another of its names (a linked folder on
// the way) holds it too.
TEST_F(TypeFileListTest, BeforeItReadsAFileAnOpenChangedEditorIsAskedToSave) {
  std::filesystem::create_directory_symlink(scratch_->Path("Evaporation Defaults"), scratch_->Path("Linked"));
  const struct {
    bool Yes;
    bool WriteFails;
    const char* Description;
    bool EditorChanged;
    const char* OpenedAs;  // the name the editor opened the file under; null: the list's
  } cases[] = {
      {true, false, "A pan near the pond in June", false, nullptr},
      {false, false, "Rewritten behind the editor", true, nullptr},
      {true, true, "A pan near the pond", true, nullptr},
      {true, false, "A pan near the pond in June", false, "Linked/pan.ked"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Description) + (c.OpenedAs ? std::string(" as ") + c.OpenedAs : ""));
    WritePan("A pan near the pond");
    list_.Fill();
    ASSERT_EQ(Described(path_), "A pan near the pond");
    Shell::OpenEvaporationDefaults(c.OpenedAs ? scratch_->Path(c.OpenedAs) : path_);
    QPointer<TestArea::ChartEditor> editor = dynamic_cast<TestArea::ChartEditor*>(Loaded(0));
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor->DescriptionBox(), Qt::Key_End);
    QTest::keyClicks(editor->DescriptionBox(), " in June");
    ASSERT_TRUE(editor->Changed());
    WritePan("Rewritten behind the editor");

    scratch_->Questions.clear();
    scratch_->YesAnswer = c.Yes;
    if (c.WriteFails) {
      FileUtilities::FailReplaceStepForTests(FileUtilities::ReplaceStep::Write, 28);
    }
    EXPECT_GT(list_.Refresh(path_), 0);
    FileUtilities::FailReplaceStepForTests(FileUtilities::ReplaceStep::None, 0);
    ASSERT_EQ(scratch_->Questions.size(), 1u);
    EXPECT_EQ(scratch_->Questions[0].toStdString(),
              "The evaporation defaults file \"pan.ked\" is open and has changed.\r\n"
              "Save changes to the open file and use the new values?");
    EXPECT_EQ(Described(path_), c.Description);
    EXPECT_EQ(editor->Changed(), c.EditorChanged);

    scratch_->SaveAnswer = Shell::YesNoCancel::No;
    editor->CloseForm();
    ASSERT_TRUE(DeskTest::WaitFor([&] { return editor.isNull(); }));
  }
}

// A description from the head of a file (a weather data header, a model
// input's title) is read as the documents' readers read the file: a character
// of the files' code page is that character, and a line longer than the
// document bound is not gathered, so such a file gives no description.
TEST_F(TypeFileListTest, ADescriptionFromAFilesHeadIsReadAsTheDocumentReadersReadIt) {
  const std::string endless(Shell::kDocumentLineCharacters + 1, 'x');
  const struct {
    const char* Type;
    const char* File;
    std::string Bytes;
    const char* Description;
  } cases[] = {
      {"Climate Data", "Climate Data/cafe.kcd", "Weather Data\r\nCaf\xe9 station-date\tRain\r\n", "Caf\xc3\xa9 station"},
      {"Climate Data", "Climate Data/long.kcd", "Weather Data\r\nLong station-date\t" + endless + "\r\n", ""},
      {"Field Manual Run", "Field/Valley/North/North.kvf", "NOECHO\r\nTITLE\r\nNorth\r\nNa\xefve sprinklers\r\n",
       "Na\xc3\xafve sprinklers"},
      {"Field Manual Run", "Field/Valley/South/South.kvf", "TITLE\r\nSouth\r\n" + endless + "\r\n", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.File);
    const std::string path = scratch_->Path(c.File);
    DeskTest::WriteBytes(path, c.Bytes);
    EXPECT_EQ(Shell::ReadDescription(c.Type, path), c.Description);
  }
}

// The list holds the type's files; the file display options change each
// item's display text, never its key.
TEST_F(TypeFileListTest, TheDisplayTextsFollowTheFileOptions) {
  const std::string notes = scratch_->Path("Evaporation Defaults/notes.txt");
  DeskTest::WriteBytes(notes, "not a defaults file");
  list_.Fill();
  InkWell::EntryList& list = *list_.List();
  const EventSwitchBlocker quiet(list.RaiseEvents);
  EXPECT_LT(list.FindKey(Shell::StoredPath(notes)), 1);
  const std::string key = Shell::StoredPath(path_);
  const int32_t i = list.FindKey(key);
  ASSERT_GT(i, 0);
  EXPECT_EQ(list.DisplayText(i), "pan.ked");
  Shell::Globals().ShowFileDescription = true;
  list_.RefreshDisplayTexts();
  EXPECT_EQ(list.DisplayText(i), "pan.ked - A pan near the pond");
  EXPECT_EQ(list.Key(i), key);
  Shell::Globals().ShowFileDescription = false;
  list_.RefreshDisplayTexts();
  EXPECT_EQ(list.DisplayText(i), "pan.ked");
}

}  // namespace
