// The pond model input file byte for byte: every block of a full project, the
// blocks an empty table leaves out, the dated tables in order of the year, the
// SI twin of a project, and how a cancel, a data error or a failed write leave
// an earlier file.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "common/DateTime.h"
#include "marshsim/MarshSim.h"
#include "marshsim/tests/TestPond.h"
#include "modelinput/PondInput.h"
#include "modelinput/tests/FieldInputTestSupport.h"
#include "units/UnitConversion.h"

using namespace ModelInput;
using FieldInputTest::Day;
using FieldInputTest::RecordingHost;
namespace fs = std::filesystem;

namespace {

// Binary mode keeps the carriage returns, so a comparison sees the bytes on disk. A file that
// cannot be opened reads as an empty string, which fails a comparison with expected text instead
// of throwing.
std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The last line gets its CRLF too, so the expected file ends in a line break, and an empty entry
// stands for a blank line.
std::string Joined(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

// Built on first use and shared by the tests of this file, so the expected values and the writer
// go through the same conversions.
UnitConversion& Units() {
  static UnitConversion units;
  return units;
}

// A project with every table filled, in English units, in a folder of its own.
class PondInput : public ::testing::Test {
 protected:
  // Some tests call this again inside a case loop to undo the last case. It reassigns the fields
  // set below but not the output choices (OutputDaily, OutputGraph), so a looping test that edits
  // those must restore them itself. The process id and test name in the folder keep tests that run
  // side by side apart.
  void SetUp() override {
    root = fs::temp_directory_path() / ("kova-pondinput-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an earlier run or the previous case of a loop left, including an input file that
    // could pass for a new one.
    fs::remove_all(root);
    fs::create_directories(root / "Pond/p");
    PondProjectSnapshot& p = project;
    p.FileName = (root / "Pond/p/p.kpp").string();
    p.BasePath = (root / "Pond/p/p").string();
    p.AppPath = root.string();
    // The line break must become a single space in the title block, where the description takes
    // one line.
    p.Description = "Test pond\r\nbelow the fields";
    p.StartDate = Day(2001, 1, 1);
    p.EndDate = Day(2003, 12, 31);
    // The growing season is written as day and month, so the year 2000 here never reaches the
    // file.
    p.GrowingSeasonStart = Day(2000, 5, 1);
    p.GrowingSeasonEnd = Day(2000, 9, 30);
    p.MinInundationDuration = {14, "day"};
    p.IrrigationLowerLimit = {2, "ft"};
    p.SpillwayCrest = {8, "ft"};
    p.InitialWaterDepth = {4, "ft"};
    p.PondBottomInfiltration = {2, "in"};
    p.ExternalInputUpperLimit = {6, "ft"};
    p.ExternalInputLowerLimit = {3, "ft"};
    p.SupplyPumpLowerLimit = {3, "ft"};
    p.DrawdownPumpUpperLimit = {7, "ft"};
    p.DrawdownPumpLowerLimit = {5, "ft"};
    p.DepthArea = {"ft", "acre", {{0, 0.8}, {2, 1.2}, {1000, 2.5}}};
    // Stored out of the year's order, one date empty (1 January).
    p.Seepage = {"in/day", {{Day(2000, 7, 1), 0.14}, {std::nullopt, 0.08}}};
    p.WaterTable = {"ft", {{Day(2000, 3, 15), -100.5}}};
    p.ExternalInput = {"gal/min", "hr/day", {{Day(2000, 4, 1), std::nullopt, 100, 12}}};
    p.DateCrest = {"ft", {{Day(2000, 10, 1), 4}, {Day(2000, 4, 1), 5}}};
    p.StageDischarge = {"ft", "ft^3/s", {{0.5, 0.4}, {1, 1.1}}};
    // With no daily duration the pump counts as running all day: the rate stays 20.
    p.SupplyPump = {"gal/min", "hr/day", {{Day(2000, 6, 1), Day(2000, 8, 31), 20, std::nullopt}}};
    // The flow is averaged over the day: 150 gal/min for 6 of 24 hours is written as 37.5. The
    // empty start date becomes 1 January.
    p.DrawdownPump = {"gal/min", "hr/day", {{std::nullopt, Day(2000, 11, 30), 150, 6}}};
    // The first path is relative with backslashes and must come out under AppPath with forward
    // slashes. The missing description becomes "?", and 10.4 percent is written as the whole
    // number 10.
    p.WatershedFields = {"acre",
                         "%",
                         {{"Field\\Sample\\a\\a.fpin", "Field A", 60, 20}, {"/data/b.fpin", std::nullopt, 40.25, 10.4}}};
    p.IrrigatedFields = {"acre", "%", {{"Field/Sample/a/a.fpin", "Field A\r\nirrigated", 12, 75}}};
    p.InputPonds.Units.fill("%");
    p.InputPonds.Rows = {{"Pond\\up\\up.ppin", "Upper pond", {10, 0, 100, 50, 25}}};
    // The blank line inside the address and the empty fields must leave no line in the block,
    // which holds three lines: the name, "Kova" and "Farm office".
    p.User = UserRecord{"A. Tester", "", "Kova\r\n\r\nFarm office", ""};
    p.Version = {2, 5, 13};
    // A date is a count of days, so the time is added as a fraction: 14:30:05 is 52205 seconds,
    // divided by the 86400 of a day.
    p.WrittenAt = Day(2026, 12, 17) + (14 * 3600 + 30 * 60 + 5) / 86400.0;
  }
  // The error_code overload does not throw, so a folder that cannot be removed does not fail a
  // test that passed.
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }

  // Returns false when the host cancels. A data error comes out as an InputError, so callers that
  // expect one must catch it.
  bool Write(RecordingHost& host) { return WritePondInput(project, Units(), host); }
  bool Write() {
    RecordingHost host;
    return Write(host);
  }
  std::string Bytes() const { return Slurp(project.InputFile()); }

  // The head every project writes, up to the Depths block.
  std::vector<std::string> Head() const {
    return {
        "NOECHO  keyword lines to report file",
        "",
        "TITLE",
        root.string() + "/Pond/p/p.kpp",
        "Test pond below the fields",
        "Dec 17, 2026 14:30:05",
        "2.5.13",
        "",
        "*** UNITS are all output in English measure",
        "",
        "User Information",
        "A. Tester",
        "Kova",
        "Farm office",
        "",
        "Print Options: Time Step = 1; Annual = 1; Monthly = 1; Daily = 0; Depth Duration = 1; Inundation = 1; "
        "Detailed = 1; Graph = 1",
        "",
        "Dates - Start & End (day month year)",
        "01 01 2001",
        "31 12 2003",
        "",
        "Growing Season - Start & End (day month)",
        "01 05",
        "30 09",
        "",
        "Inundation Limit - Days inundated to be a wetland.",
        "14",
        "",
        "Depths - Irrigation Lower Limit, Spillway Crest, Initial Depth, Infiltration Depth",
        "    2.00    8.00    4.00    2.00",
    };
  }

  fs::path root;
  // Tests edit this snapshot after SetUp and before Write; the path of the written file is asked
  // of it too, through InputFile().
  PondProjectSnapshot project;
};

}  // namespace

TEST_F(PondInput, WritesEveryBlockOfAFullProject) {
  RecordingHost host;
  ASSERT_TRUE(Write(host));
  std::vector<std::string> lines = Head();
  // Each block starts with its own blank line, so a block that is left out takes its separator
  // with it.
  const std::vector<std::string> tables = {
      "",
      "Pond Depth-Area - Number of Pairs & Pairs",
      "3",
      "  0.00    0.80",
      "  2.00    1.20",
      "1000.00    2.50",  // a value of 1000 or more is written whole
      "",
      "SEEPAGE RATE - Number of Items & Date (day month) & Seepage Rate",
      "2",
      "01 01    0.08",  // the empty date is 1 January, first in the year
      "01 07    0.14",
      "",
      "WATER TABLE - Number of Items & Date (day month) & Depth",
      "1",
      "15 03  -100.50",
      "",
      "External Input - Upper Limit, Lower Limit, Number of events and Start & Stop (day month) & Rate for each "
      "event",
      "    6.00    3.00   1",
      "01 04  01 01    50.0",  // an empty end date; 100 gal/min for 12 hours a day
      "",
      "Outlet Pipe: Date-Crest - Number of Pairs & Pairs",
      "2",
      "01 04    5.00",
      "01 10    4.00",
      "",
      "Outlet Pipe: Stage-Discharge - Number of Pairs & Pairs",
      "3",
      "  0.00    0.00",  // the first stage lies above 0: the zero pair first
      "  0.50    0.40",
      "  1.00    1.10",
      "",
      "Supply Pump - Lower Limit, Number of pump events and Start & Stop (day month) & Rate for each event",
      "    3.00   1",
      "01 06  31 08    20.0",
      "",
      "Drawdown Pump - Upper Limit, Lower Limit, Number of pump events and Start & Stop (day month) & Rate for each "
      "event",
      "    7.00    5.00   1",
      "01 01  30 11    37.5",
      "",
      "Watershed Fields - Number of Items & Description, File Name, Area, & Interflow for each item",
      "2",
      "Field A",
      root.string() + "/Field/Sample/a/a.fpin",
      " 60.00   20",
      "?",  // not in the window's field list
      "/data/b.fpin",  // already absolute: unchanged
      " 40.25   10",
      "",
      "Irrigated Fields - Number of Items & Description, File Name, Area, & Irrigation efficiency for each item",
      "1",
      "Field A irrigated",
      root.string() + "/Field/Sample/a/a.fpin",
      " 12.00   75",
      "",
      "Input Ponds - Number of Items, Description, File Name, Percent Seepage, Percent Supply Pump, Percent "
      "Drawdown Pump, Percent Outlet Pipe, & Percent Spillway",
      "1",
      "Upper pond",
      root.string() + "/Pond/up/up.ppin",
      "   10    0  100   50   25",
  };
  lines.insert(lines.end(), tables.begin(), tables.end());
  EXPECT_EQ(Bytes(), Joined(lines));
  // One step can cover two blocks: "Outlet Pipe" stands for both the Date-Crest and the
  // Stage-Discharge table. The sixteen texts end with a progress value of 15.
  EXPECT_EQ(host.stepTexts,
            (std::vector<std::string>{" ", "Title", "User Information", "Print Options", "Dates", "Pond Depths",
                                      "Pond Depth-Area", "Seepage Rate", "Water Table", "External Input",
                                      "Outlet Pipe", "Supply Pump", "Drawdown Pump", "Watershed Fields",
                                      "Irrigated Fields", "Input Ponds"}));
  EXPECT_EQ(host.lastValue, 15);
}

// The limits of the external input and of both pumps stay set in the project here, yet they are
// written inside their table's block and must vanish with it.
TEST_F(PondInput, EmptyTablesLeaveNoTraceNotEvenTheirLimits) {
  project.DepthArea.Rows.clear();
  project.Seepage.Rows.clear();
  project.WaterTable.Rows.clear();
  project.ExternalInput.Rows.clear();
  project.DateCrest.Rows.clear();
  project.StageDischarge.Rows.clear();
  project.SupplyPump.Rows.clear();
  project.DrawdownPump.Rows.clear();
  project.WatershedFields.Rows.clear();
  project.IrrigatedFields.Rows.clear();
  project.InputPonds.Rows.clear();
  ASSERT_TRUE(Write());
  // Comparing the whole file, not a part of it, also shows that no blank line trails the Depths
  // block.
  EXPECT_EQ(Bytes(), Joined(Head()));
}

TEST_F(PondInput, HeadEdgeCases) {
  // A user found with every field empty: the keyword alone. No user: no block.
  // No description: its empty line. Other output choices, rounding of the limit.
  project.User = UserRecord{};
  // The line stays in place when empty because the title block is read by position: the model test
  // below finds the description at Title[1] and the version at Title[3].
  project.Description.clear();
  project.OutputDaily = true;
  project.OutputGraph = false;
  project.MinInundationDuration = {2, "wk"};
  ASSERT_TRUE(Write());
  std::vector<std::string> lines = Head();
  lines[4] = "";
  // Removes the three user lines but keeps the keyword and the blank line after it. Indexes after
  // this point are three lower than in Head().
  lines.erase(lines.begin() + 11, lines.begin() + 14);
  lines[12] =
      "Print Options: Time Step = 1; Annual = 1; Monthly = 1; Daily = 1; Depth Duration = 1; Inundation = 1; "
      "Detailed = 1; Graph = 0";
  lines[23] = "14";
  const std::string bytes = Bytes();
  // The tables are still filled in this test, so the head is compared as a prefix of the file.
  EXPECT_EQ(bytes.substr(0, Joined(lines).size()), Joined(lines));

  // An absent user differs from a user with empty fields: the keyword itself goes as well.
  project.User.reset();
  ASSERT_TRUE(Write());
  EXPECT_EQ(Bytes().find("User Information"), std::string::npos);
}

// The fixture's two rows start at 0.5 and are written as three pairs, a zero pair first. These two
// start at 0, so the count must stay 2.
TEST_F(PondInput, StageDischargeFromZeroHasNoExtraPair) {
  project.StageDischarge.Rows = {{0, 0}, {0.5, 0.4}};
  ASSERT_TRUE(Write());
  EXPECT_NE(Bytes().find("Outlet Pipe: Stage-Discharge - Number of Pairs & Pairs\r\n2\r\n  0.00    0.00\r\n  0.50    "
                         "0.40\r\n"),
            std::string::npos);
}

// The SI twin of the project (every stored value in its metric unit, the
// durations in minutes a day) writes the same file.
TEST_F(PondInput, AnSIProjectWritesTheSameFileAsItsEnglishTwin) {
  // The English file has to be written and kept first, since the conversion below changes the
  // project in place and the second write replaces the file.
  ASSERT_TRUE(Write());
  const std::string english = Bytes();
  // Takes only the factor of the conversion, which is enough for lengths, areas and rates, whose
  // zero is the same in both units.
  auto to = [](double value, const std::string& from, const std::string& unit) {
    return value * Units().Change(from, unit, ValueMeaning::Difference).Factor;
  };
  auto metric = [&](Measure& m, const std::string& unit) {
    // The right side is worked out before the assignment, so m.Units is still the old unit when
    // the factor is looked up.
    m = {to(m.Value, m.Units, unit), unit};
  };
  PondProjectSnapshot& p = project;
  // 14 days become 336 hours, which the writer must bring back to 14.
  metric(p.MinInundationDuration, "hr");
  for (Measure* m : {&p.IrrigationLowerLimit, &p.SpillwayCrest, &p.InitialWaterDepth, &p.ExternalInputUpperLimit,
                     &p.ExternalInputLowerLimit, &p.SupplyPumpLowerLimit, &p.DrawdownPumpUpperLimit,
                     &p.DrawdownPumpLowerLimit})
    metric(*m, "m");
  metric(p.PondBottomInfiltration, "cm");
  // The bindings are references, so the rows themselves change. The unit names follow afterwards,
  // or values and units would disagree.
  for (auto& [depth, area] : p.DepthArea.Rows) depth = to(depth, "ft", "m"), area = to(area, "acre", "ha");
  p.DepthArea.FirstUnits = "m", p.DepthArea.SecondUnits = "ha";
  for (auto& [stage, flow] : p.StageDischarge.Rows) stage = to(stage, "ft", "m"), flow = to(flow, "ft^3/s", "L/s");
  p.StageDischarge.FirstUnits = "m", p.StageDischarge.SecondUnits = "L/s";
  // Converts the rows before it replaces the table's unit, since each conversion starts from
  // table.Units.
  auto dated = [&](PondDatedTable& table, const std::string& unit) {
    for (PondDatedRow& row : table.Rows) row.Value = to(row.Value, table.Units, unit);
    table.Units = unit;
  };
  dated(p.Seepage, "cm/day");
  dated(p.WaterTable, "m");
  dated(p.DateCrest, "m");
  for (PondEventTable* table : {&p.ExternalInput, &p.SupplyPump, &p.DrawdownPump}) {
    for (PondEventRow& row : table->Rows) {
      row.Flow = to(row.Flow, "gal/min", "L/min");
      // An empty duration must stay empty, as it means the whole day. 12 hours a day become 720
      // minutes a day, still half a day, so the external input of 100 gal/min is again averaged to
      // 50.
      if (row.DailyDuration) row.DailyDuration = to(*row.DailyDuration, "hr/day", "min/day");
    }
    table->FlowUnits = "L/min", table->DurationUnits = "min/day";
  }
  for (PondFieldTable* table : {&p.WatershedFields, &p.IrrigatedFields}) {
    for (PondFieldRow& row : table->Rows) row.Area = to(row.Area, "acre", "ha");
    table->AreaUnits = "ha";
  }
  ASSERT_TRUE(Write());
  // The factors leave tiny rounding differences in the stored values; the files are equal because
  // they hold the values rounded to a few decimals. WrittenAt is fixed, so the time line matches
  // too.
  EXPECT_EQ(Bytes(), english);
}

// The model reads a dated table as a series through the year and refuses rows
// that do not advance: two rows on one day stop the write and keep the earlier file.
TEST_F(PondInput, TwoRowsOnOneDayStopTheWriteWithADataError) {
  struct Case {
    const char* name;
    std::function<void(PondProjectSnapshot&)> edit;
    std::string text;
  };
  // Each case adds to the fixture's rows. Seepage already has 1 July 2000, so 1 July 2001 falls on
  // the same day once the year is ignored. An empty date counts as 1 January and so meets a real 1
  // January. The crest table already has 1 April.
  const std::vector<Case> cases = {
      {"seepage on one day of two years",
       [](PondProjectSnapshot& p) { p.Seepage.Rows.push_back({Day(2001, 7, 1), 0.2}); },
       "The table \"Pond Bottom Seepage\" has two rows on Jul 01: each day of the year may have one row only."},
      {"an empty date and 1 January",
       [](PondProjectSnapshot& p) { p.WaterTable.Rows.push_back({std::nullopt, 1}), p.WaterTable.Rows.push_back({Day(2000, 1, 1), 2}); },
       "The table \"Water Table\" has two rows on Jan 01: each day of the year may have one row only."},
      {"crest",
       [](PondProjectSnapshot& p) { p.DateCrest.Rows.push_back({Day(2000, 4, 1), 6}); },
       "The table \"Outlet Pipe: Date-Crest\" has two rows on Apr 01: each day of the year may have one row only."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts the case from the unedited fixture; rows pushed by the case before would otherwise
    // raise their own error first.
    SetUp();
    { std::ofstream(project.InputFile(), std::ios::binary) << "earlier"; }
    c.edit(project);
    try {
      Write();
      ADD_FAILURE() << "no data error";
    } catch (const InputError& error) {
      EXPECT_EQ(error.Title, "Data Error");
      EXPECT_EQ(error.Text, c.text);
    }
    // The refused write must not have touched the file put there before the edit.
    EXPECT_EQ(Bytes(), "earlier");
  }
}

// A value that is no number in the unit the file holds it in (too large for the
// conversion, or not a number) stops the write with one data error naming its
// table and field, before anything is written: it is never written as blanks.
TEST_F(PondInput, AValueNoNumberInTheFilesUnitStopsTheWrite) {
  struct Case {
    const char* name;
    std::function<void(PondProjectSnapshot&)> edit;
    std::string table, field, unit;
  };
  // A double ends near 1.8e308. 1e308 m is about 3.3e308 ft and 1e308 ha about 2.5e308 acres, so
  // both overflow. The pump's flow needs no change of unit and is finite at 1.7e308, but averaged
  // over 30 of 24 hours it is about 2.1e308.
  const std::vector<Case> cases = {
      {"spillway crest in metres", [](PondProjectSnapshot& p) { p.SpillwayCrest = {1e308, "m"}; }, "General",
       "Spillway Crest", "ft"},
      {"irrigated field in hectares",
       [](PondProjectSnapshot& p) { p.IrrigatedFields = {"ha", "%", {{"Field/Sample/a/a.fpin", "Field A", 1e308, 75}}}; },
       "Irrigated Fields", "Area", "acre"},
      {"seepage not a number",
       [](PondProjectSnapshot& p) { p.Seepage.Rows.push_back({Day(2000, 9, 1), std::nan("")}); },
       "Pond Bottom Seepage", "Seepage Rate", "in/day"},
      {"depth-area area in hectares",
       [](PondProjectSnapshot& p) { p.DepthArea = {"m", "ha", {{0, 0.3}, {1, 1e308}}}; }, "Pond: Depth-Area", "Area",
       "acre"},
      {"flow averaged over a long day",
       [](PondProjectSnapshot& p) { p.DrawdownPump.Rows.push_back({Day(2000, 3, 1), std::nullopt, 1.7e308, 30}); },
       "Drawdown Pump", "Flow Rate", "gal/min"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    { std::ofstream(project.InputFile(), std::ios::binary) << "earlier"; }
    c.edit(project);
    const std::string text = "The table \"" + c.table + "\", field \"" + c.field +
                             "\" holds a value that is too large for a number in " + c.unit +
                             ", or is not a number: the model input cannot be written from it.";
    // The check can be called without writing and must give the same text that the write throws
    // below.
    EXPECT_EQ(PondValueError(project, Units()), text);
    // A new host for each case, so that its step count starts at zero.
    RecordingHost host;
    try {
      Write(host);
      ADD_FAILURE() << "no data error";
    } catch (const InputError& error) {
      EXPECT_EQ(error.Title, "Data Error");
      EXPECT_EQ(error.Text, text);
    }
    EXPECT_EQ(host.steps, 0);  // refused before the first block
    EXPECT_EQ(Bytes(), "earlier");
  }
  // The last case left its edit in the project. The plain fixture must give no error, which shows
  // the check does not refuse good values.
  SetUp();
  EXPECT_EQ(PondValueError(project, Units()), std::nullopt);
}

// A cancel at any check point keeps the earlier file byte for byte (and makes
// none where there was none); only a whole write replaces it.
TEST_F(PondInput, ACancelKeepsTheEarlierFileWhole) {
  // A full write reports sixteen steps, 0 to 15. The seventeenth round cancels at step 16, after
  // the last block and before the earlier file is replaced.
  for (int step = 0; step <= 16; ++step) {
    SCOPED_TRACE(step);
    { std::ofstream(project.InputFile(), std::ios::binary) << "earlier"; }
    RecordingHost host;
    host.cancelAtStep = step;
    EXPECT_FALSE(Write(host));
    EXPECT_EQ(Bytes(), "earlier");
  }
  // From here there is no earlier file, so a cancel halfway must leave nothing behind under the
  // final name.
  fs::remove(project.InputFile());
  RecordingHost host;
  host.cancelAtStep = 5;
  EXPECT_FALSE(Write(host));
  EXPECT_FALSE(fs::exists(project.InputFile()));
}

TEST_F(PondInput, AFailedWriteThrowsAndLeavesNoFile) {
  // The folder does not exist and the writer is expected not to create it, so the write fails on
  // the file itself and not on the data.
  project.BasePath = (root / "missing folder/p").string();
  EXPECT_ANY_THROW(Write());
  EXPECT_FALSE(fs::exists(project.InputFile()));
}

// The written file read by the pond model from a copy whose first line is ECHO
// (the reader then reports every line it does not know in the detailed budget
// file): no input error, no unknown line, and the fixture's values in the model.
TEST_F(PondInput, ThePondModelReadsEveryBlockWithoutAnUnknownLine) {
  using TestPond::FieldToPond;
  using TestPond::PondToPond;
  // The run is cut from three years to one, and the linked files made below cover exactly these
  // days.
  const double first = Day(2001, 1, 1), last = Day(2001, 12, 31);
  project.EndDate = last;
  fs::create_directories(root / "Field/Sample/a");
  fs::create_directories(root / "Pond/up");
  fs::create_directories(root / "data");
  // Daily values by the day number: 1.2 of rain each fifth day with a third of it (0.4) as runoff,
  // and irrigation each ninth day, so the model meets both wet and dry days.
  auto field = [](double day) {
    TestPond::FieldDay v;
    v.PET = 0.1, v.Precip = static_cast<int>(day) % 5 == 0 ? 1.2 : 0, v.Runoff = v.Precip / 3, v.Drainage = 0.05;
    v.Irrigation = static_cast<int>(day) % 9 == 0 ? 1 : 0;
    return v;
  };
  // This one file serves the first watershed row and the irrigated field, which name the same
  // path.
  TestPond::Spit((root / "Field/Sample/a/a.fpin").string(), FieldToPond(first, last, field));
  // The fixture's absolute path lies outside the test folder. It is replaced by an absolute path
  // inside it, where the test can create the file.
  project.WatershedFields.Rows[1].File = (root / "data/b.fpin").string();
  TestPond::Spit(project.WatershedFields.Rows[1].File, FieldToPond(first, last, field));
  TestPond::Spit((root / "Pond/up/up.ppin").string(), PondToPond(first, last, [](double) {
                   TestPond::PondDay v;
                   v.Seepage = 100, v.Pipe = 500;
                   return v;
                 }));
  // The supply pump's rate is read as whole gallons a minute: 40 for 12 hours a day.
  project.SupplyPump.Rows.push_back({Day(2000, 9, 1), Day(2000, 9, 30), 40, 12});
  // The pipe's table reaches the spillway from the lowest crest.
  project.StageDischarge.Rows.push_back({4, 3.1});
  ASSERT_TRUE(Write());

  std::string bytes = Bytes();
  // Guards the replacement below, which overwrites the first six characters whatever they are.
  ASSERT_EQ(bytes.rfind("NOECHO", 0), 0u);
  bytes.replace(0, 6, "ECHO");
  const fs::path copy = root / "Pond/p/echo.pnd";
  TestPond::Spit(copy.string(), bytes);
  // Declared before the model, so it is destroyed after it: the model is handed a pointer to it.
  TestPond::Recorder recorder;
  MarshSim model;
  model.AddListener(&recorder);
  const SimulationResult result = model.Simulate(copy.string());
  EXPECT_EQ(result, SimulationResult::Completed);
  // front() on an empty list is undefined, so the message asks for it only when there is an error
  // to show.
  EXPECT_TRUE(model.Errors().empty()) << (model.Errors().empty() ? "" : model.Errors().front());
  const std::string echo = Slurp(root / "Pond/p/echo.bdg");
  // Shows that echoing was really on and reached the last block. Without this the search for
  // unknown lines below would pass on an empty report.
  EXPECT_NE(echo.find("Input Ponds - Number of Items"), std::string::npos) << "the echo holds the input";
  EXPECT_EQ(echo.find("NOT RECOGNIZED"), std::string::npos);

  const MarshSimState& s = model.State();
  EXPECT_EQ(s.Title[0], project.FileName);
  EXPECT_EQ(s.Title[1], "Test pond below the fields");
  EXPECT_EQ(s.Title[3], "2.5.13");
  EXPECT_EQ(s.UserInfo, (std::vector<std::string>{"A. Tester", "Kova", "Farm office"}));
  EXPECT_TRUE(s.PrintAnnual && s.PrintMonthly && !s.PrintDaily && s.PrintDepthDuration && s.PrintInundation &&
              s.PrintDetailed && s.PrintGraph);
  EXPECT_EQ(s.StartDate, first);
  EXPECT_EQ(s.EndDate, last);
  ASSERT_EQ(recorder.Ranges.size(), 1u);
  EXPECT_EQ(s.SeasonStartMonth, 5);
  EXPECT_EQ(s.SeasonEndDay, 30);
  EXPECT_EQ(s.InundationLimit, 14);
  EXPECT_DOUBLE_EQ(s.SpillwayCrest, 8);
  EXPECT_DOUBLE_EQ(s.DryInfiltration, 2);
  EXPECT_EQ(s.DepthAreaCount, 3);
  EXPECT_DOUBLE_EQ(s.PondArea.back(), 2.5);
  // The order is that of the year and not of the project: the row with the empty date comes first,
  // as January.
  ASSERT_EQ(s.Seepage.size(), 2u);
  EXPECT_EQ(s.Seepage[0].Month, 1);
  EXPECT_DOUBLE_EQ(s.Seepage[1].Value, 0.14);
  ASSERT_EQ(s.WaterTable.size(), 1u);
  EXPECT_DOUBLE_EQ(s.WaterTable[0].Value, -100.5);
  ASSERT_EQ(s.External.size(), 1u);
  EXPECT_DOUBLE_EQ(s.External[0].Rate, 50);
  EXPECT_DOUBLE_EQ(s.ExternalUpperLimit, 6);
  ASSERT_EQ(s.Crests.size(), 2u);
  EXPECT_EQ(s.Crests[0].Month, 4);
  // Three rows in the project, plus the zero pair that the writer puts before the first stage of
  // 0.5.
  EXPECT_EQ(s.DischargeCount, 4);
  EXPECT_DOUBLE_EQ(s.DischargeRate.back(), 3.1);
  ASSERT_EQ(s.Supply.size(), 2u);
  // Two ways to the same rate: 20 gal/min with no duration, and 40 gal/min for 12 of 24 hours.
  EXPECT_DOUBLE_EQ(s.Supply[0].Rate, 20);
  EXPECT_DOUBLE_EQ(s.Supply[1].Rate, 20);
  ASSERT_EQ(s.Drawdown.size(), 1u);
  EXPECT_DOUBLE_EQ(s.Drawdown[0].Rate, 37.5);
  EXPECT_DOUBLE_EQ(s.DrawdownLowerLimit, 5);
  ASSERT_EQ(s.Watersheds.size(), 2u);
  EXPECT_EQ(s.Watersheds[0].Description, "Field A");
  // The model holds areas in square feet, 43560 to the acre.
  EXPECT_DOUBLE_EQ(s.Watersheds[1].Area, 40.25 * 43560);  // ft^2
  // The 10.4 percent of the project was written as 10, and the model turns percents into
  // fractions.
  EXPECT_DOUBLE_EQ(s.Watersheds[1].Interflow, 0.10);
  ASSERT_EQ(s.Irrigated.size(), 1u);
  EXPECT_DOUBLE_EQ(s.Irrigated[0].Efficiency, 0.75);
  ASSERT_EQ(s.InputPonds.size(), 1u);
  // The row's percents are in the order of the block's heading: seepage 10, supply pump 0,
  // drawdown pump 100, outlet pipe 50, spillway 25.
  EXPECT_DOUBLE_EQ(s.InputPonds[0].DrawdownShare, 1);
  EXPECT_DOUBLE_EQ(s.InputPonds[0].SpillwayShare, 0.25);
}
