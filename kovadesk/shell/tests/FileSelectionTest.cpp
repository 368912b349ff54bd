// The road a file selection takes, and what the common dialog is given, over
// document types, operations and the directory access option; on a data root
// below a folder whose name holds a point.

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "kovadesk/shell/FileSelection.h"
#include "kovadesk/shell/ProgramState.h"
#include "kovadesk/shell/Settings.h"
#include "kovadesk/shell/tests/FileTypesFixture.h"
#include "kovadesk/testsupport/DeskTestSupport.h"
#include "tabula/Database.h"
#include "tabula/RecordSet.h"

using Shell::FileRoad;
using Shell::FOEOpen;
using Shell::FOESaveAs;
using Shell::FOESelect;
using Shell::Globals;

namespace {

// Checks what a file selection plans and how it is then carried out. PlanFileSelection turns a
// type word, an operation and a current path into a request, which the tests compare with tables
// of cases; the last test runs FileSelection with lambdas in place of the dialogs. The fixture
// reads this text into the shared tables, and the plans depend on those tables and on the
// directory access in the same global state. The rows are uneven: Climate has a location but no
// extension, Crop an extension but no location, and Soil's primary extension is the second of its
// two.
const char* const FilesIni =
    "File Types\r\nType\tDefault Template\r\nSoil\t\r\nField Project\t\r\nPond Manual Run\t\r\n"
    "Bitmap\t\r\nText\t\r\nClimate\t\r\nCrop\t\r\n\r\n"
    "File Locations\r\nType\tBase Directory\tPrimary\r\n"
    "Soil\tSoil\t-1\r\nField Project\tField\t-1\r\nPond Manual Run\tPond\t-1\r\nBitmap\tPictures\t-1\r\n"
    "Text\tText\t-1\r\nClimate\tClimate\t-1\r\n\r\n"
    "File Extensions\r\nType\tExtension\tPrimary\tTemplate\r\n"
    "Soil\tsol\t0\t\r\nSoil\tksl\t-1\t\r\nField Project\tkfp\t-1\t\r\nPond Manual Run\tpnd\t-1\t\r\n"
    "Bitmap\tbmp\t-1\t\r\nBitmap\tpng\t0\t\r\nBitmap\tsvg\t0\t\r\nText\ttxt\t-1\t\r\nCrop\tkcr\t-1\t\r\n";

// Gives each test its own data root and freshly read tables, so a test may set the directory
// access or edit a table without the next one seeing it.
class FileSelectionPlan : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(base_.isValid());
    root_ = base_.path().toStdString() + "/share.d/kova";
    // No Climate folder is made although the table names one; the folder test needs it missing to
    // see the plan fall back to the root. System has to be there because the file types file is
    // written into it.
    for (const char* folder : {"Soil", "Field", "Pond", "Pictures", "Text", "System"})
      ASSERT_TRUE(QDir().mkpath(QString::fromStdString(root_ + "/" + folder)));
    ShellTest::ReadFileTypesOf(root_, FilesIni);
  }
  void TearDown() override { Shell::ResetGlobals(); }
  QTemporaryDir base_;
  std::string root_;
};

// Collects the filter texts in the request's order, so that one comparison covers their number,
// wording and order.
std::vector<std::string> Texts(const Shell::FileRequest& request) {
  std::vector<std::string> texts;
  for (const Shell::FileFilter& filter : request.Filters) texts.push_back(filter.Text);
  return texts;
}

struct RoadCase {
  const char* Type;
  int Operation;
  // Goes into the global DirectoryAccess before the plan; with 1 the road depends on type and
  // operation, with 2 the cases expect the common dialog.
  int Access;
  FileRoad Road;
};

TEST_F(FileSelectionPlan, TheRoadFollowsTypeOperationAndAccess) {
  const RoadCase cases[] = {
      {"Field Project", FOEOpen, 1, FileRoad::Selector},
      {"Field Project", FOESelect, 1, FileRoad::Selector},
      {"Field Project", FOESaveAs, 1, FileRoad::Selector},
      {"Pond Manual Run", FOESaveAs, 1, FileRoad::Selector},
      {"Soil", FOEOpen, 1, FileRoad::Selector},
      {"Soil", FOESelect, 1, FileRoad::Selector},
      {"Soil", FOESaveAs, 1, FileRoad::NewName},
      // Pictures and texts are saved in several formats: the common dialog.
      {"Bitmap", FOESaveAs, 1, FileRoad::CommonDialog},
      {"Text", FOESaveAs, 1, FileRoad::CommonDialog},
      {"Bitmap", FOEOpen, 1, FileRoad::Selector},
      {"Text", FOESelect, 1, FileRoad::Selector},
      // Full access, or a type without a location or an extension row.
      {"Field Project", FOEOpen, 2, FileRoad::CommonDialog},
      {"Soil", FOESaveAs, 2, FileRoad::CommonDialog},
      {"Climate", FOEOpen, 1, FileRoad::CommonDialog},
      {"Crop", FOEOpen, 1, FileRoad::CommonDialog},
      {"soil", FOEOpen, 1, FileRoad::CommonDialog},  // type words are exact
  };
  for (const RoadCase& c : cases) {
    // The plan takes no access argument but reads the global, so it has to be set before each
    // call. Soil under Save As shows the effect: NewName with 1, CommonDialog with 2.
    Globals().DirectoryAccess = c.Access;
    Shell::FileRequest request = Shell::PlanFileSelection(c.Type, c.Operation, "");
    EXPECT_EQ(request.Road, c.Road) << c.Type << " operation " << c.Operation << " access " << c.Access;
  }
}

struct DialogCase {
  const char* Type;
  int Operation;
  const char* Title;
  std::vector<std::string> Filters;
  // Counts from zero with "All Files" as 0, so 1 is the entry after it: "Soil Files" for Soil, the
  // primary "BMP Files" for a bitmap's Save As, "Text Files" for Climate.
  int Selected;
  // Written without its point; empty for a type that has no extension rows.
  const char* Suffix;
};

TEST_F(FileSelectionPlan, TheCommonDialogGetsTitleEntriesAndSuffix) {
  // With full access even types that otherwise go to the selector get the common dialog, so titles
  // and filters can be checked for them too.
  Globals().DirectoryAccess = 2;
  const DialogCase cases[] = {
      {"Field Project", FOEOpen, "Open Field Project File",
       {"All Files", "Field Project Files (*.kfp)", "Text Files (*.txt)"}, 1, "kfp"},
      {"Soil", FOESelect, "Select Soil File", {"All Files", "Soil Files (*.sol;*.ksl)", "Text Files (*.txt)"}, 1, "ksl"},
      {"Soil", FOESaveAs, "Save Soil File As", {"All Files", "Soil Files (*.sol;*.ksl)", "Text Files (*.txt)"}, 1, "ksl"},
      {"Bitmap", FOEOpen, "Open Bitmap File", {"All Files", "Bitmap Files (*.bmp;*.png;*.svg)"}, 1, "bmp"},
      // Save As of pictures and texts: one entry per extension, the primary one selected.
      {"Bitmap", FOESaveAs, "Save Bitmap File As",
       {"All Files", "BMP Files (*.bmp)", "PNG Files (*.png)", "SVG Files (*.svg)"}, 1, "bmp"},
      {"Text", FOESaveAs, "Save Text File As", {"All Files", "TXT Files (*.txt)"}, 1, "txt"},
      // No extension rows: the text files entry is the one selected.
      {"Climate", FOEOpen, "Open Climate File", {"All Files", "Text Files (*.txt)"}, 1, ""},
  };
  for (const DialogCase& c : cases) {
    Shell::FileRequest request = Shell::PlanFileSelection(c.Type, c.Operation, "");
    SCOPED_TRACE(c.Title);
    EXPECT_EQ(request.Road, FileRoad::CommonDialog);
    EXPECT_EQ(request.Title, c.Title);
    EXPECT_EQ(Texts(request), c.Filters);
    EXPECT_EQ(request.SelectedFilter, c.Selected);
    EXPECT_EQ(request.DefaultSuffix, c.Suffix);
    EXPECT_EQ(request.Save, c.Operation == FOESaveAs);
    EXPECT_TRUE(request.Filters[0].Extensions.empty());  // "All Files" matches every file
  }
}

TEST_F(FileSelectionPlan, SaveAsOfAPictureTakesTheExtensionOfTheEntryChosen) {
  Shell::FileRequest request = Shell::PlanFileSelection("Bitmap", FOESaveAs, "");
  // Stops the test here if an entry is absent, since the lines below index up to 3: 0 is all
  // files, 1 bmp, 2 png, 3 svg.
  ASSERT_EQ(request.Filters.size(), 4u);
  const std::string folder = root_ + "/Pictures/";
  EXPECT_EQ(Shell::WithFilterExtension(folder + "chart", request.Filters[2]), folder + "chart.png");
  // An extension already typed wins over the chosen entry: "chart.svg" under the png entry stays
  // as it is.
  EXPECT_EQ(Shell::WithFilterExtension(folder + "chart.svg", request.Filters[2]), folder + "chart.svg");
  // The "All Files" entry has no extension to give, so the name is left bare.
  EXPECT_EQ(Shell::WithFilterExtension(folder + "chart", request.Filters[0]), folder + "chart");
  // A point in the data root's folder name is no extension of the file.
  EXPECT_EQ(Shell::WithFilterExtension(root_ + "/chart", request.Filters[3]), root_ + "/chart.svg");
}

// Each letter becomes a bracket pair of both its cases, while a digit stands as it is: "F2x" gives
// [fF], 2 and [xX].
TEST_F(FileSelectionPlan, ExtensionsMatchWithoutRegardToCase) {
  EXPECT_EQ(Shell::CaseFreePattern("ksl"), "*.[kK][sS][lL]");
  EXPECT_EQ(Shell::CaseFreePattern("F2x"), "*.[fF]2[xX]");
}

struct FolderCase {
  const char* Type;
  int Operation;
  std::string Current;
  std::string Folder;
  std::string Name;
  // Expected only for Save As: the current name's own extension, or else the type's primary one.
  // The open cases leave it empty even when the name has one.
  std::string Extension;
};

// The current path is split into folder and name. The name is kept even when its folder is gone:
// "/Gone/loam.ksl" starts in the root with "loam.ksl" still filled in.
TEST_F(FileSelectionPlan, InitialFolderNameAndExtension) {
  const std::string r = root_;
  const FolderCase cases[] = {
      {"Soil", FOEOpen, "", r + "/Soil", "", ""},
      {"Soil", FOESaveAs, r + "/Field/loam.ksl", r + "/Field", "loam.ksl", "ksl"},
      {"Soil", FOESaveAs, r + "/Soil/loam", r + "/Soil", "loam", "ksl"},  // no extension: the primary one
      {"Soil", FOESaveAs, "Soil\\old.sol", r + "/Soil", "old.sol", "sol"},  // stored form, relative to the root
      {"Soil", FOEOpen, r + "/Gone/loam.ksl", r, "loam.ksl", ""},          // a folder that is gone: the root
      {"Soil", FOEOpen, "loam.ksl", r + "/Soil", "loam.ksl", ""},           // a bare name: the primary folder
      {"Climate", FOEOpen, "", r, "", ""},                                  // primary folder missing on disk
      {"Crop", FOEOpen, "", r, "", ""},                                     // no location row
  };
  for (const FolderCase& c : cases) {
    Shell::FileRequest request = Shell::PlanFileSelection(c.Type, c.Operation, c.Current);
    SCOPED_TRACE(std::string(c.Type) + " " + c.Current);
    EXPECT_EQ(request.Folder, c.Folder);
    EXPECT_EQ(request.Name, c.Name);
    EXPECT_EQ(request.Extension, c.Extension);
  }
}

TEST_F(FileSelectionPlan, SaveAsWithoutAnyExtensionTakesTxt) {
  Shell::FileRequest request = Shell::PlanFileSelection("Soil", FOESaveAs, "");
  EXPECT_EQ(request.Extension, "ksl");
  RecordSet& extensions = *Globals().FileExtensionsRS;  // filtered to "Soil" by the plan
  ASSERT_GT(extensions.Find("Extension", CompareEnum::Equal, VariantValue(std::string("ksl")),
                            SearchDirectionEnum::Auto, true), 0);
  // Takes the primary mark from the record Find has just made current. Soil then has two extension
  // rows but no primary one, and the second plan answers "txt" rather than picking either of them.
  extensions.SetValueNumber(0, "Primary");
  extensions.UpdateRecord();
  request = Shell::PlanFileSelection("Soil", FOESaveAs, "");
  EXPECT_EQ(request.Road, FileRoad::NewName);
  EXPECT_EQ(request.Extension, "txt");
}

TEST_F(FileSelectionPlan, TheTablesStayFilteredToTheTypeAskedFor) {
  Shell::PlanFileSelection("Bitmap", FOESaveAs, "");
  RecordSet& extensions = *Globals().FileExtensionsRS;
  EXPECT_EQ(extensions.RecordCount(), 3);
  // AbsolutePosition drops to 0 or below once MoveNext passes the last record, which ends the
  // loop.
  for (extensions.MoveFirst(); extensions.AbsolutePosition() > 0; extensions.MoveNext())
    EXPECT_EQ(extensions.ValueString("Type"), "Bitmap");
}

TEST_F(FileSelectionPlan, TheRoadsAnswerWithAbsolutePaths) {
  std::vector<std::string> asked;
  // This prompt answers with a bare name, and FileSelection joins it to the folder it was asked
  // for: "clay.ksl" becomes the path in the Soil folder. The lambdas hold a reference to the local
  // list, so each is taken out again before the test ends.
  Shell::SetNewNamePrompt([&](const std::string& folder, const std::string& extension, const std::string& type,
                              bool confirm, const std::string& name, bool saveAs) {
    asked.push_back(folder + "|" + extension + "|" + type + "|" + (confirm ? "1" : "0") + "|" + name + "|" +
                    (saveAs ? "1" : "0"));
    return std::string("clay.ksl");
  });
  Shell::SetFileSelector([&](const std::string& type, int operation, const std::string&) {
    asked.push_back(type + " " + std::to_string(operation));
    // An empty answer stands for no file chosen and comes back from FileSelection as an empty
    // string, with no folder put before it.
    return std::string();
  });
  Shell::SetCommonDialog([&](const Shell::FileRequest& request) {
    asked.push_back(request.Title);
    return request.Folder + "/picked";
  });
  EXPECT_EQ(Shell::FileSelection("Soil", FOESaveAs, root_ + "/Soil/loam.ksl"), root_ + "/Soil/clay.ksl");
  EXPECT_EQ(Shell::FileSelection("Field Project", FOEOpen, ""), "");
  EXPECT_EQ(Shell::FileSelection("Text", FOESaveAs, ""), root_ + "/Text/picked");
  EXPECT_EQ(asked, (std::vector<std::string>{root_ + "/Soil|ksl|Soil|1|loam.ksl|1", "Field Project 1",
                                             "Save Text File As"}));
  // Without the files area the selector's road takes the common dialog.
  Shell::SetFileSelector(nullptr);
  // With the name prompt gone as well, Soil's Save As, which used it above, also falls to the
  // common dialog.
  Shell::SetNewNamePrompt(nullptr);
  asked.clear();
  Shell::FileSelection("Soil", FOESaveAs, "");
  Shell::FileSelection("Soil", FOEOpen, "");
  EXPECT_EQ(asked, (std::vector<std::string>{"Save Soil File As", "Open Soil File"}));
  Shell::SetCommonDialog(nullptr);
}

}  // namespace
