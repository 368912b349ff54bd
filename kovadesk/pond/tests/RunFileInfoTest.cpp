// What the pond project reads of the field and pond runs' output files, and
// the check input it gathers from a project.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "kovadesk/pond/RunFileInfo.h"
#include "marshsim/tests/TestPond.h"
#include "modelinput/PondInput.h"
#include "tabula/Database.h"
#include "tabula/RecordSet.h"

namespace fs = std::filesystem;

namespace Pond {
namespace {

class RunFiles : public testing::Test {
 protected:
  std::string Write(const std::string& Name, const std::string& Bytes) {
    const fs::path path = folder_ / Name;
    std::ofstream(path, std::ios::binary) << Bytes;
    return path.string();
  }
  void TearDown() override { fs::remove_all(folder_); }
  fs::path folder_ = fs::path(testing::TempDir()) / ("runfiles-" + std::to_string(::getpid()));
  void SetUp() override { fs::create_directories(folder_); }
};

std::string WithDescription(std::string Text, const std::string& Table, const std::string& Cp1252Description) {
  Text.insert(Text.find(Table + "\r\n"),
              "SIMULATION FOR:\r\n     File                    : x.kvf\r\n     Description             : " +
                  Cp1252Description + "\r\n\r\n");
  return Text;
}

TEST_F(RunFiles, FieldAndPondFilesGiveDescriptionAndSimulatedDays) {
  const double first = TestPond::Date(1990, 1, 1), last = TestPond::Date(1991, 6, 30);
  const RunFileInfo field = ReadRunFileInfo(
      Write("f.fpin", WithDescription(TestPond::FieldToPond(first, last, [](double) { return TestPond::FieldDay{}; }),
                                      "Field Output", "Nord\xe9 field")),
      "Field Output");
  EXPECT_TRUE(field.Exists);
  EXPECT_EQ(field.Description, "Nord\u00e9 field");
  EXPECT_EQ(field.First, first);
  EXPECT_EQ(field.Last, last);
  // The description alone: the table is not read.
  const RunFileInfo head = ReadRunFileInfo((folder_ / "f.fpin").string(), "Field Output", false);
  EXPECT_EQ(head.Description, "Nord\u00e9 field");
  EXPECT_FALSE(head.First);

  const RunFileInfo pond = ReadRunFileInfo(
      Write("p.ppin", TestPond::PondToPond(first, first + 9, [](double) { return TestPond::PondDay{}; })),
      "Pond Output");
  EXPECT_EQ(pond.Description, "");
  EXPECT_EQ(pond.First, first);
  EXPECT_EQ(pond.Last, first + 9);
}

TEST_F(RunFiles, MissingEmptyAndCutFiles) {
  EXPECT_FALSE(ReadRunFileInfo((folder_ / "none.fpin").string(), "Field Output").Exists);

  const double first = TestPond::Date(1990, 1, 1);
  const std::string whole = TestPond::FieldToPond(first, first + 4, [](double) { return TestPond::FieldDay{}; });
  // A run stopped while writing: the last line is cut.
  const RunFileInfo cut = ReadRunFileInfo(Write("cut.fpin", whole + "Jan 06, 1990\t  6\t  "), "Field Output");
  EXPECT_EQ(cut.Last, first + 4);
  // The pond model would stop at that line: the file is not read whole (its
  // lines: the head, the table's name and two header lines, five rows).
  EXPECT_FALSE(cut.NoTable);
  EXPECT_EQ(cut.StoppedAt, 13);
  // Rows to the end, or to empty lines that end the file, are the whole table.
  EXPECT_EQ(ReadRunFileInfo(Write("whole.fpin", whole), "Field Output").StoppedAt, 0);
  EXPECT_EQ(ReadRunFileInfo(Write("ended.fpin", whole + "\r\n  \r\n"), "Field Output").StoppedAt, 0);
  EXPECT_EQ(ReadRunFileInfo(Write("more.fpin", whole + "\r\nmore\r\n"), "Field Output").StoppedAt, 13);

  const RunFileInfo headerOnly =
      ReadRunFileInfo(Write("empty.fpin", whole.substr(0, whole.find("Jan 01"))), "Field Output");
  EXPECT_TRUE(headerOnly.Exists);
  EXPECT_FALSE(headerOnly.First);
  EXPECT_FALSE(headerOnly.Last);
  EXPECT_FALSE(headerOnly.NoTable);
  EXPECT_EQ(headerOnly.StoppedAt, 0);
  // Another kind's table is not read: the file holds none of its own.
  const RunFileInfo other = ReadRunFileInfo(Write("f.fpin", whole), "Pond Output");
  EXPECT_FALSE(other.First);
  EXPECT_TRUE(other.NoTable);
  EXPECT_TRUE(ReadRunFileInfo(Write("empty-file.fpin", ""), "Field Output").NoTable);
}

// A project stores its files' names with "\" (made on Windows, or by the
// sample): the file is found all the same, in any letter case.
TEST_F(RunFiles, StoredNamesWithBackslashesFindTheirFiles) {
  const double first = TestPond::Date(2001, 1, 1);
  fs::create_directories(folder_ / "Field/Sub/North");
  Write("Field/Sub/North/North.fpin",
        TestPond::FieldToPond(first, first + 30, [](double) { return TestPond::FieldDay{}; }));
  for (const char* stored : {"Field\\Sub\\North\\North.fpin", "field\\SUB\\north\\NORTH.FPIN"}) {
    SCOPED_TRACE(stored);
    const RunFileInfo info = ReadRunFileInfo(folder_.string() + "/" + stored, "Field Output");
    EXPECT_TRUE(info.Exists);
    EXPECT_EQ(info.First, first);
    EXPECT_EQ(info.Last, first + 30);
  }
}

TEST(PondCheckInput, TakesTablesFromTheProjectAndFilesThroughTheLookup) {
  ModelInput::PondProjectSnapshot s;
  s.AppPath = "/data";
  s.SpillwayCrest = {4, "ft"};
  s.DepthArea.Rows = {{0, 0}, {4, 2}};
  s.DateCrest.Rows = {{100, 1.5}};
  s.StageDischarge.Rows = {{0, 0}, {3, 1}};
  s.StartDate = TestPond::Date(1990, 1, 1);
  s.EndDate = TestPond::Date(1990, 12, 31);
  s.WatershedFields.Rows = {{"Field/a/a.fpin", {}, 1, 0}};
  s.IrrigatedFields.Rows = {{"/elsewhere/b.fpin", {}, 1, 0}};
  s.InputPonds.Rows = {{"Pond/u/u.ppin", {}, {}}};
  std::vector<std::string> asked;
  const BeginCheckInput in = PondCheckInput(s, [&](const std::string& Path, const std::string& Table) {
    asked.push_back(Path + " " + Table);
    return RunFileInfo{true, "", s.StartDate, s.EndDate};
  });
  EXPECT_EQ(asked, (std::vector<std::string>{"/data/Field/a/a.fpin Field Output", "/elsewhere/b.fpin Field Output",
                                             "/data/Pond/u/u.ppin Pond Output"}));
  EXPECT_EQ(in.Depths, (std::vector<double>{0, 4}));
  EXPECT_EQ(in.OutletPipeCrests, (std::vector<double>{1.5}));
  EXPECT_EQ(in.Stages, (std::vector<double>{0, 3}));
  EXPECT_EQ(in.WatershedFields[0].File, "Field/a/a.fpin");
  EXPECT_EQ(BeginCheck(in), std::nullopt);
  s.SpillwayCrest.Value = 5;
  EXPECT_EQ(BeginCheck(PondCheckInput(s, [](const std::string&, const std::string&) { return RunFileInfo{}; })),
            "The pond depth-area profile has not been fully described from the pond bottom to the spillway crest (5 "
            "ft).");
}

// The check takes the period as the project holds it: a date left empty is no
// date, with nothing for the caller to patch.
TEST(PondCheckInput, TakesAnEmptyDateOfTheProjectAsNone) {
  Database project;
  std::shared_ptr<RecordSet> general = project.AddTable("General");
  general->AddField("Simulation Start Date", DTDate);
  general->AddField("Simulation End Date", DTDate);
  general->AddRecord(std::vector<VariantValue>{"Simulation Start Date"},
                     std::vector<VariantValue>{VariantValue(TestPond::Date(1990, 1, 1))});
  ModelInput::PondProjectSnapshot s;
  ModelInput::ReadPondProjectTables(project, s);
  s.SpillwayCrest = {4, "ft"};
  s.DepthArea.Rows = {{0, 0}, {4, 2}};
  s.WatershedFields.Rows = {{"Field/a/a.fpin", {}, 1, 0}};
  const BeginCheckInput in = PondCheckInput(s, [](const std::string&, const std::string&) { return RunFileInfo{}; });
  EXPECT_EQ(in.StartDate, TestPond::Date(1990, 1, 1));
  EXPECT_EQ(in.EndDate, std::nullopt);
  EXPECT_EQ(BeginCheck(in), "The simulation period has not been set.");
}

}  // namespace
}  // namespace Pond
