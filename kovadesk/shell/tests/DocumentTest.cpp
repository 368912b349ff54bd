// A document apart from its window: read with the type's template, edit, save
// through the replace-file writer and read again byte for byte; a write that
// fails and a read-only file leave the file as it was and the document changed.

#include <gtest/gtest.h>

#include <QDir>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "common/FileUtilities.h"
#include "common/ReplaceFile.h"
#include "kovadesk/shell/Document.h"
#include "kovadesk/shell/tests/FileTypesFixture.h"
#include "kovadesk/testsupport/DeskTestSupport.h"
#include "tabula/Database.h"
#include "tabula/RecordSet.h"

namespace {

using ShellTest::PanSample;

class DocumentTest : public ShellTest::FileTypesTest {
 protected:
  // The document at path_, read.
  void Open(Shell::Document& document) {
    document.SetPath("Evaporation Defaults\\pan.ked");
    ASSERT_EQ(document.Path(), path_);
    ASSERT_TRUE(document.Read());
  }
  static std::shared_ptr<RecordSet> Months(Shell::Document& document) {
    return document.Tables().GetTable("Months");
  }
};

TEST_F(DocumentTest, ReadsWithItsTypesTemplateAndSavesTheSameBytes) {
  Shell::Document document("Evaporation Defaults");
  Open(document);
  EXPECT_EQ(document.Tables().TemplateFile(), root_ + "/System/Evaporation.ftmp");
  EXPECT_FALSE(document.Changed());
  EXPECT_FALSE(document.ReadOnly());
  auto months = Months(document);
  ASSERT_TRUE(months);
  ASSERT_EQ(months->RecordCount(), 3);
  // Saved as read, the file keeps every byte.
  ASSERT_TRUE(document.Save());
  EXPECT_EQ(DeskTest::ReadBytes(path_), PanSample);

  // An edit, saved, reads back; saved again unchanged, the bytes stay.
  months->MoveFirst();
  months->SetValueNumber(0.65, "Pan Factor");
  months->UpdateRecord();
  document.SetChanged();
  ASSERT_TRUE(document.Save());
  EXPECT_FALSE(document.Changed());
  const std::string saved = DeskTest::ReadBytes(path_);
  EXPECT_EQ(saved, "General\r\nDescription\r\nA pan near the pond\r\n\r\n"
                   "Months\r\nMonth\tPan Factor\r\n1\t0.65\r\n2\t0.75\r\n3\t0.8\r\n");
  Shell::Document again("Evaporation Defaults");
  Open(again);
  Months(again)->MoveFirst();
  EXPECT_EQ(Months(again)->ValueNumber("Pan Factor"), 0.65);
  ASSERT_TRUE(again.Save());
  EXPECT_EQ(DeskTest::ReadBytes(path_), saved);
  EXPECT_TRUE(prompt_.Calls.empty());
}

TEST_F(DocumentTest, AWriteThatFailsLeavesTheFileAndTheDocumentChanged) {
  using FileUtilities::ReplaceStep;
  for (ReplaceStep step : {ReplaceStep::CreateTemporary, ReplaceStep::Write, ReplaceStep::Flush, ReplaceStep::Rename}) {
    SCOPED_TRACE(static_cast<int>(step));
    DeskTest::WriteBytes(path_, PanSample);
    Shell::Document document("Evaporation Defaults");
    Open(document);
    Months(document)->MoveFirst();
    Months(document)->SetValueNumber(0.5, "Pan Factor");
    Months(document)->UpdateRecord();
    document.SetChanged();
    prompt_.Calls.clear();
    FileUtilities::FailReplaceStepForTests(step, ENOSPC);
    EXPECT_FALSE(document.Save());
    EXPECT_FALSE(document.SaveAs(root_ + "/Evaporation Defaults/copy.ked"));
    FileUtilities::FailReplaceStepForTests(ReplaceStep::None, 0);
    EXPECT_TRUE(document.Changed());
    EXPECT_EQ(document.Path(), path_);
    EXPECT_EQ(DeskTest::ReadBytes(path_), PanSample);
    EXPECT_FALSE(FileUtilities::FileExists(root_ + "/Evaporation Defaults/copy.ked"));
    EXPECT_EQ(prompt_.Calls.size(), 2u);  // each failure reported
    EXPECT_EQ(QDir(QString::fromStdString(root_ + "/Evaporation Defaults")).entryList(QDir::Files | QDir::Hidden).size(), 1);
    // Once the disk has room again, the same document writes.
    EXPECT_TRUE(document.Save());
    EXPECT_FALSE(document.Changed());
  }
}

TEST_F(DocumentTest, AReadOnlyFileIsSavedOnlyUnderAnotherName) {
  ASSERT_NE(FileUtilities::SetFileProperties(path_, FileUtilities::AttributeReadOnly), 0);
  Shell::Document document("Evaporation Defaults");
  Open(document);
  EXPECT_TRUE(document.ReadOnly());
  Months(document)->MoveLast();
  Months(document)->SetValueNumber(0.9, "Pan Factor");
  Months(document)->UpdateRecord();
  document.SetChanged();
  EXPECT_FALSE(document.Save());  // as root too: the owner's write permission decides
  EXPECT_TRUE(document.Changed());
  EXPECT_EQ(DeskTest::ReadBytes(path_), PanSample);
  EXPECT_TRUE(prompt_.Calls.empty());  // not an error: the window offers Save As

  const std::string copy = root_ + "/Evaporation Defaults/mine.ked";
  ASSERT_TRUE(document.SaveAs(copy));
  EXPECT_EQ(document.Path(), copy);
  EXPECT_FALSE(document.ReadOnly());
  EXPECT_FALSE(document.Changed());
  EXPECT_EQ(DeskTest::ReadBytes(path_), PanSample);
  EXPECT_NE(DeskTest::ReadBytes(copy).find("3\t0.9\r\n"), std::string::npos);
}

// A document read in part writes its file under no name: not its own, and not
// another name of the same file; another file it writes.
TEST_F(DocumentTest, AFileReadInPartIsWrittenUnderNoneOfItsNames) {
  const std::string foreign = "Other\r\nName\r\nA table of another kind\r\n";
  DeskTest::WriteBytes(path_, foreign);
  const std::string folder = root_ + "/Evaporation Defaults";
  std::filesystem::create_symlink(path_, folder + "/alias.ked");
  std::filesystem::create_directory_symlink(folder, root_ + "/Linked");
  Shell::Document document("Evaporation Defaults");
  document.SetPath(path_);
  ASSERT_FALSE(document.Read());
  document.SetChanged();
  for (const std::string& alias : {path_, folder + "/alias.ked", root_ + "/Linked/pan.ked", folder + "/./pan.ked",
                                   folder + "/../Evaporation Defaults/pan.ked", folder + "//pan.ked"}) {
    SCOPED_TRACE(alias);
    EXPECT_FALSE(document.SaveAs(alias));
    document.SetPath(alias);
    EXPECT_FALSE(document.MayOverwrite());
    EXPECT_FALSE(document.Save());
    EXPECT_EQ(DeskTest::ReadBytes(path_), foreign);
    EXPECT_TRUE(document.Changed());
  }
  EXPECT_TRUE(document.SaveAs(folder + "/mine.ked"));
  EXPECT_TRUE(document.MayOverwrite());
  EXPECT_EQ(DeskTest::ReadBytes(path_), foreign);
  EXPECT_TRUE(prompt_.Calls.empty());
}

TEST_F(DocumentTest, AFileNotThereReadsAsANewDocument) {
  Shell::Document document("Evaporation Defaults");
  document.SetPath(root_ + "/Evaporation Defaults/new.ked");
  ASSERT_TRUE(document.Read());
  ASSERT_TRUE(Months(document));
  EXPECT_EQ(Months(document)->RecordCount(), 0);
  EXPECT_FALSE(document.ReadOnly());
  Shell::Document unnamed("Evaporation Defaults");
  unnamed.SetChanged();
  EXPECT_FALSE(unnamed.Save());  // no path: nothing written
  EXPECT_TRUE(unnamed.Changed());
}

}  // namespace
