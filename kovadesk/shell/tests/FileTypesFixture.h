#pragma once
// A data root of the shell's tests with a file types file of its own: the
// evaporation defaults type with a template of its own (written beside it) and
// a document of that type, soils with two locations and two extensions, and
// the shared tables read from it. Trapped errors are recorded, not shown.

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <memory>
#include <string>

#include "common/Errors.h"
#include "common/ReplaceFile.h"
#include "kovadesk/shell/ProgramState.h"
#include "kovadesk/shell/Settings.h"
#include "kovadesk/testsupport/DeskTestSupport.h"
#include "common/FileUtilities.h"
#include "tabula/Database.h"

namespace ShellTest {

// Two types with templates of their own, one whose extensions carry one.
inline const char* const DocumentFilesIni =
    "File Types\r\nType\tDefault Template\r\nEvaporation Defaults\tSystem\\Evaporation.ftmp\r\n"
    "Soil\t\r\nField Project\t\r\nGraph Options\tSystem\\GraphOptions.ftmp\r\n\r\n"
    "File Locations\r\nType\tBase Directory\tPrimary\r\n"
    "Evaporation Defaults\tEvaporation Defaults\t-1\r\nSoil\tSoil\t0\r\nSoil\tOld Soils\t-1\r\n"
    "Field Project\tField\t-1\r\n\r\n"
    "File Extensions\r\nType\tExtension\tPrimary\tTemplate\r\n"
    "Evaporation Defaults\tked\t-1\t\r\nSoil\tsol\t0\tSystem\\OldSoil.ftmp\r\nSoil\tksl\t-1\t\r\n"
    "Field Project\tkfp\t-1\t\r\nGraph Options\tkgo\t-1\tSystem\\GraphOptions.ftmp\r\n";

// An evaporation defaults document in miniature: a description and a table of months.
inline const char* const EvaporationTemplate =
    "Database Properties\r\nFile Type\tText\r\nTable Delimiter\t\r\nInclude Table Names\t-1\r\n"
    "Arrangement\tColumns\r\nData Delimiter\t&#9;\r\nInclude Defaults\t0\r\nInclude Units\t0\r\n\r\n"
    "Table Properties\r\nTable\tArrangement\tData Delimiter\tInclude Defaults\tInclude Units\tName Width\t"
    "Units Width\tData Width\tSort\r\n"
    "General\tColumns\t&#9;\t\t0\t0\t0\t0\t\r\nMonths\tColumns\t&#9;\t\t0\t0\t0\t0\t\r\n\r\n"
    "Field Properties\r\nTable\tField\tAlias Pattern\tUnits\tData Type\tData Format\tDefault Value\tWidth\r\n"
    "General\tDescription\t\t\t\t\t\t0\r\n"
    "Months\tMonth\t\t\tInteger\t\t\t0\r\nMonths\tPan Factor\t\t\tFloating\t\t\t0\r\n";

inline const char* const PanSample =
    "General\r\nDescription\r\nA pan near the pond\r\n\r\n"
    "Months\r\nMonth\tPan Factor\r\n1\t0.7\r\n2\t0.75\r\n3\t0.8\r\n";

// A fresh program state on the data root `root`, whose file types file (written
// there as `filesIni`) is read into the shared tables.
inline void ReadFileTypesOf(const std::string& root, const char* filesIni) {
  Shell::ResetGlobals();
  Shell::ProgramState& g = Shell::Globals();
  g.AppPath = root;
  g.FilesTemplate = DeskTest::ShippedData() + "/System/Files.ftmp";
  g.FilesFile = root + "/System/Files.ini";
  DeskTest::WriteBytes(g.FilesFile, filesIni);
  Database db;
  Shell::ReadFileTypes(g, db);
}

class FileTypesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(base_.isValid());
    root_ = base_.path().toStdString() + "/kova";
    for (const char* folder : {"System", "Evaporation Defaults", "Soil"})
      ASSERT_TRUE(QDir().mkpath(QString::fromStdString(root_ + "/" + folder)));
    DeskTest::WriteBytes(root_ + "/System/Evaporation.ftmp", EvaporationTemplate);
    ReadFileTypesOf(root_, DocumentFilesIni);
    path_ = root_ + "/Evaporation Defaults/pan.ked";
    DeskTest::WriteBytes(path_, PanSample);
    Errors::SetDefaultPrompt(&prompt_);
  }
  void TearDown() override {
    FileUtilities::FailReplaceStepForTests(FileUtilities::ReplaceStep::None, 0);
    Errors::SetDefaultPrompt(nullptr);
    Shell::ResetGlobals();
  }
  QTemporaryDir base_;
  std::string root_, path_;
  Errors::RecordingPrompt prompt_;
};

}  // namespace ShellTest
