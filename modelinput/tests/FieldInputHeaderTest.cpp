// The file as a whole: its header, files block, yearly frame, line ends and
// characters, and how a cancel or a failure leaves an earlier file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "common/FileUtilities.h"
#include "common/ReplaceFile.h"
#include "common/tests/NonRegularFiles.h"
#include "modelinput/tests/FieldInputTestSupport.h"
#include "tabula/Database.h"
#include "tabula/RecordSet.h"

using namespace FieldInputTest;
namespace fs = std::filesystem;

namespace {

class FieldInputHeader : public ::testing::Test {
 protected:
  void SetUp() override { study.WriteAll(); }
  Study study;
};

}  // namespace

TEST_F(FieldInputHeader, WritesTheHeaderAndTheFilesBlock) {
  study.Project.Version = {2, 5, 13};
  ASSERT_TRUE(study.Write());
  const std::vector<std::string> lines = study.Lines();
  const std::string root = study.Root().string();
  const std::vector<std::string> head(lines.begin(), lines.begin() + 18);
  EXPECT_EQ(head, (std::vector<std::string>{
                      "NOECHO  keyword lines to report file",
                      "",
                      "TITLE",
                      root + "/Field/f/f.kfp",
                      "Test field",
                      "Jan 01, 2003",
                      "Dec 31, 2004",
                      "Dec 17, 2026 14:30",
                      "2.05.13",
                      "",
                      "User Information",
                      "A. Tester",
                      "Kova",
                      "",
                      "PRINT OPTIONS Annual = 1; Monthly = 1; Daily = 0; Irrigation = 0; Graph = 1; Salinity = 0; "
                      "Nitrogen = 0; Detailed = 0",
                      "",
                      "*** UNITS are all output in English measure",
                      "",
                  }));
  EXPECT_EQ(lines[18], "Soil Equations (1 - Saxton et al. 2005, 2 - Saxton et al. 1986) = 1");
  const std::vector<std::string> files = study.Block("FILES");
  ASSERT_EQ(files.size(), 19u);
  const std::string pad(25, ' ');
  EXPECT_EQ(files[1], "Field                  : Test field");
  EXPECT_EQ(files[3], "Climate                : Test site");
  EXPECT_EQ(files[4].rfind(pad + root + "/Climate/site.kcl (", 0), 0u) << files[4];
  EXPECT_EQ(files[5], "   Evaporation Defaults: Pan defaults");
  EXPECT_EQ(files[7], "   Precipitation       : Jan 01, 2003 to Dec 31, 2004");
  EXPECT_EQ(files[9], "   Evaporation         : Jan 01, 2003 to Dec 31, 2004");
  EXPECT_EQ(files[11], "   Air Temperature     : Jan 01, 2003 to Dec 31, 2004");
  EXPECT_EQ(files[12].rfind(pad + root + "/Climate Data/wx.kcd (", 0), 0u) << files[12];
  EXPECT_EQ(files[13], "Management             : Corn every year");
  EXPECT_EQ(files[15], "   Crop (  1)          : Crop corn");
  EXPECT_EQ(files[17], "Soil                   : Loam");
  // The last-modified time: " (MMM dd, yyyy HH:mm)".
  EXPECT_EQ(files[18].size(), 25 + root.size() + 11 + 21);
  EXPECT_EQ(files[18].back(), ')');
  EXPECT_EQ(lines.back(), "STOP - End Simulation");
}

// Every line ends with CR LF; a character without a Windows-1252 byte is "?";
// line breaks of a one-line slot are blanks, and the user block loses empty lines.
TEST_F(FieldInputHeader, WritesWindows1252LinesAndFlattensLineBreaks) {
  study.Project.Description = "Nord\xC3\xB6st field\r\nwith \xE2\x88\x9A drains\nand\rmore";  // ö, √
  study.Project.User = ModelInput::UserRecord{"Name", "", "", "Street 1\r\n\r\nTown\n"};
  ASSERT_TRUE(study.Write());
  const std::string bytes = study.Bytes();
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\n') {
      ASSERT_TRUE(i > 0 && bytes[i - 1] == '\r') << i;
    }
  }
  const std::vector<std::string> lines = study.Lines();
  EXPECT_EQ(lines[4], "Nord\xF6st field with ? drains and more");
  EXPECT_EQ(study.Block("User Information"),
            (std::vector<std::string>{"User Information", "Name", "Street 1", "Town"}));
  EXPECT_NE(Find(lines, "Field                  : Nord\xF6st field with ? drains and more"), -1);
}

TEST_F(FieldInputHeader, LeavesOutAMissingUserAndWritesEveryPrintOption) {
  study.Project.User.reset();
  auto& p = study.Project;
  p.OutputAnnual = p.OutputMonthly = p.OutputGraph = false;
  p.OutputDaily = p.OutputIrrigation = p.OutputSalinity = true;
  p.DetailedLevel = 3;
  p.SoilEquation = 3;
  ASSERT_TRUE(study.Write());
  const std::vector<std::string> lines = study.Lines();
  EXPECT_EQ(Find(lines, "User Information"), -1);
  EXPECT_EQ(lines[9], "");
  EXPECT_EQ(lines[10], "PRINT OPTIONS Annual = 0; Monthly = 0; Daily = 1; Irrigation = 1; Graph = 0; Salinity = 1; "
                       "Nitrogen = 0; Detailed = 3");
  EXPECT_NE(Find(lines, "Soil Equations (1 - Saxton et al. 2005, 2 - Saxton et al. 1986) = 3"), -1);
}

// The dates line of each year: the period's own dates in its first and last year.
TEST_F(FieldInputHeader, WritesEachYearsDates) {
  study.Project.StartDate = Day(1998, 4, 15);
  study.Project.EndDate = Day(2000, 9, 30);
  ASSERT_TRUE(study.Write());
  const std::vector<std::string> lines = study.Lines();
  for (const char* expected : {"1998   15 04   31 12", "1999    1  1   31 12", "2000    1  1   30 09"}) {
    const int at = Find(lines, expected);
    ASSERT_NE(at, -1) << expected;
    EXPECT_EQ(lines[static_cast<size_t>(at) - 1], "DATES - Year, Start Day & Month, End Day & Month");
  }
  EXPECT_NE(Find(lines, "*** Simulation for 1999"), -1);
  EXPECT_NE(Find(lines, "GO  - Run simulation for 2000"), -1);
  study.Project.StartDate = Day(2003, 1, 1);
  study.Project.EndDate = Day(2003, 12, 31);
  ASSERT_TRUE(study.Write());
  EXPECT_NE(Find(study.Lines(), "2003   01 01   31 12"), -1);
}

// A rotation of three crops names each crop once in the files block and uses
// them in turn; a missing crop file keeps its label and the date of day 0.
TEST_F(FieldInputHeader, ListsTheRotationsCropsAndUsesThemInTurn) {
  study.WriteCrop("beans");
  study.WriteManagement([](Database& d) {
    Add(d, "Rotation", {{"Rotation Year", 2}, {"Crop File", "Crop\\beans.kcr"}});
    Add(d, "Rotation", {{"Rotation Year", 3}, {"Crop File", "Crop\\gone.kcr"}});
  });
  study.Project.StartDate = Day(2001, 1, 1);
  study.Project.EndDate = Day(2007, 12, 31);
  study.Project.CurveNumbers = {{1, 86, 78, {}, {}}, {2, 86, 75, {}, {}}, {3, 86, 70, {}, {}}};
  ASSERT_TRUE(study.Write());
  const std::vector<std::string> files = study.Block("FILES");
  EXPECT_EQ(files[15], "   Crop (  1)          : Crop corn");
  EXPECT_EQ(files[17], "   Crop (  2)          : Crop beans");
  EXPECT_EQ(files[19], "   Crop (  3)          : ");
  EXPECT_EQ(files[20], std::string(25, ' ') + study.Root().string() + "/Crop/gone.kcr (Dec 30, 1899 00:00)");
  const std::vector<std::string> lines = study.Lines();
  std::vector<std::string> crops, curveNumbers;
  for (int year = 2001; year <= 2007; ++year) {
    const int head = Find(lines, "*** Simulation for " + std::to_string(year));
    const int go = Find(lines, "GO  - Run simulation for " + std::to_string(year), head);
    const int crop = Find(lines, "*** CROP DEFINITION - Crop corn", head);
    const int beans = Find(lines, "*** CROP DEFINITION - Crop beans", head);
    crops.push_back(crop != -1 && crop < go ? "corn" : beans != -1 && beans < go ? "beans" : "none");
    curveNumbers.push_back(lines[static_cast<size_t>(Find(lines, "SCS CN - Hydrological Soil Cover Complexes", head)) + 1]);
  }
  EXPECT_EQ(crops, (std::vector<std::string>{"corn", "beans", "none", "corn", "beans", "none", "corn"}));
  EXPECT_EQ(curveNumbers, (std::vector<std::string>{"86 78", "86 75", "86 70", "86 78", "86 75", "86 70", "86 78"}));
}

// The steps the caller shows: " ", then the header's steps, seven weather steps
// whatever files exist, the soil and climate steps and one per year; the last
// year's step is the step count less one.
TEST_F(FieldInputHeader, ReportsItsSteps) {
  RecordingHost host;
  ASSERT_TRUE(study.Write(host));
  ASSERT_GE(host.stepTexts.size(), 7u);
  EXPECT_EQ(std::vector<std::string>(host.stepTexts.begin(), host.stepTexts.begin() + 6),
            (std::vector<std::string>{" ", "Title", "User Information", "Print Options", "Files Used",
                                      "Reading Climate Files"}));
  EXPECT_EQ(host.stepTexts[6], "Reading Precipitation, Evaporation & Temperature File");
  EXPECT_EQ(host.stepTexts.back(), "Year: 2004");
  EXPECT_EQ(host.lastValue, 2 + 14 - 1);
}

// A cancel or a failure keeps an earlier file byte for byte and leaves no other file.
TEST_F(FieldInputHeader, ACancelOrAFailureKeepsTheEarlierFile) {
  const std::string earlier = "an earlier input\r\n";
  { std::ofstream(study.Project.InputFile(), std::ios::binary) << earlier; }
  for (int step : {0, 3, 7, 12, 13, 14}) {  // 14: after the last year's step
    SCOPED_TRACE(step);
    RecordingHost host;
    host.cancelAtStep = step;
    EXPECT_FALSE(study.Write(host));
    EXPECT_EQ(study.Bytes(), earlier);
  }
  FileUtilities::FailReplaceStepForTests(FileUtilities::ReplaceStep::Write, 28 /* ENOSPC */);
  EXPECT_ANY_THROW(study.Write());
  FileUtilities::FailReplaceStepForTests(FileUtilities::ReplaceStep::None, 0);
  EXPECT_EQ(study.Bytes(), earlier);
  // A linked file gone missing since the project was checked.
  fs::rename(study.Root() / "Soil/s.ksl", study.Root() / "Soil/gone.ksl");
  EXPECT_ANY_THROW(study.Write());
  fs::rename(study.Root() / "Soil/gone.ksl", study.Root() / "Soil/s.ksl");
  EXPECT_EQ(study.Bytes(), earlier);
  // A data error that stops the write.
  study.Project.UseManualCurveNumbers = true;
  EXPECT_THROW(study.Write(), ModelInput::InputError);
  EXPECT_EQ(study.Bytes(), earlier);
  size_t files = 0;
  for (const auto& entry : fs::directory_iterator(study.Root() / "Field/f")) files += entry.is_regular_file();
  EXPECT_EQ(files, 1u);
}

// A linked file that is a pipe (here with no writer: a read that opened it would
// wait for ever) or a link to a device stops the write at once, naming it,
// and the earlier input stays.
TEST_F(FieldInputHeader, ALinkedFileThatIsNotARegularFileStopsTheWrite) {
  const std::string earlier = "an earlier input\r\n";
  { std::ofstream(study.Project.InputFile(), std::ios::binary) << earlier; }
  const std::string device = KovaTest::NullDevice((study.Root() / "null").string());
  for (const char* linked : {"Soil/s.ksl", "Climate Data/wx.kcd", "Management/m.kmg"}) {
    const fs::path path = study.Root() / linked, kept = study.Root() / "kept";
    fs::rename(path, kept);
    for (bool pipe : {true, false}) {
      SCOPED_TRACE(std::string(linked) + (pipe ? " as a pipe" : " as a link to a device"));
      if (pipe) ASSERT_TRUE(KovaTest::MakePipe(path.string()));
      else fs::create_symlink(device, path);
      std::string said;
      EXPECT_TRUE(KovaTest::EndsPromptly(path.string(), [&] {
        try {
          study.Write();
        } catch (const NumberedError& error) {
          said = error.Description;
        }
      }));
      EXPECT_EQ(said, "Path/File access error: " + path.string() + " is not a regular file");
      EXPECT_EQ(study.Bytes(), earlier);
      fs::remove(path);
    }
    fs::rename(kept, path);
  }
}

// The project file's name keeps everything before its last dot.
TEST(FieldInputFile, IsNamedAfterTheProjectsBasePath) {
  Study study;
  study.WriteAll();
  study.Project.FileName = (study.Root() / "Field/f/my.field.v2.kfp").string();
  study.Project.BasePath = (study.Root() / "Field/f/my.field.v2").string();
  ASSERT_TRUE(study.Write());
  EXPECT_TRUE(fs::exists(study.Root() / "Field/f/my.field.v2.kvf"));
}
