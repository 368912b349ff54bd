// A whole run: files beside the input, events, cancel, and the inputs that fail.

#include <gtest/gtest.h>

#include <unistd.h>

#include "common/Errors.h"
#include "common/tests/NonRegularFiles.h"
#include "cropsim/CropSim.h"
#include "cropsim/tests/TestInput.h"

namespace fs = std::filesystem;
using namespace CropSimTestInput;

namespace {

struct Recorder : CropSimListener {
  std::vector<std::pair<int, int>> months;  // (month, year)
  int ranges = 0;
  double start = 0, end = 0;
  std::pair<int, int> cancelAt{0, 0};
  void SimulatingDate(int32_t Month, int32_t Year, bool& Cancel) override {
    months.emplace_back(Month, Year);
    if (cancelAt == std::pair<int, int>(Month, Year)) Cancel = true;
  }
  void SetSimulationRange(double StartDate, double EndDate) override {
    ++ranges;
    start = StartDate;
    end = EndDate;
  }
};

struct SimulateFixture : ::testing::Test {
  fs::path folder;
  CropSim model;
  Recorder recorder;
  void SetUp() override {
    folder = ScratchFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
    model.AddListener(&recorder);
  }
  SimulationResult Run(const std::string& text) {
    WriteFile(folder / "field.kvf", text);
    return model.Simulate((folder / "field.kvf").string());
  }
  bool Exists(const char* extension) { return fs::exists(folder / (std::string("field") + extension)); }
};

// Every line of an output ends in CR LF.
bool CrLfOnly(const std::string& bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i)
    if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r')) return false;
  return bytes.empty() || bytes.back() == '\n';
}

TEST_F(SimulateFixture, RunsEveryBlockAndOpensItsOutputs) {
  WriteFile(folder / "field.achm", "stale");
  SimulationResult result =
      Run(Header() + Year(2001, 15, 3, 10, 5) + Year(2002, 1, 11, 31, 12) + "STOP\r\n");
  EXPECT_EQ(result, SimulationResult::Completed);
  EXPECT_TRUE(model.InputErrors().empty());
  EXPECT_EQ(recorder.ranges, 1);
  EXPECT_LT(recorder.start, recorder.end);
  std::vector<std::pair<int, int>> expected{{3, 2001}, {4, 2001}, {5, 2001}, {11, 2002}, {12, 2002}};
  EXPECT_EQ(recorder.months, expected);
  EXPECT_EQ(model.State().DateText, "Dec 31, 2002");
  for (const char* extension : {".bdg", ".fpin", ".anl", ".mon", ".dly", ".irr", ".grf"}) {
    SCOPED_TRACE(extension);
    ASSERT_TRUE(Exists(extension));
    std::string bytes = ReadFile(folder / (std::string("field") + extension));
    EXPECT_TRUE(CrLfOnly(bytes));
  }
  EXPECT_FALSE(Exists(".achm"));  // no chemistry: the stale file is gone
  EXPECT_FALSE(Exists(".mchm"));
  EXPECT_FALSE(Exists(".dchm"));
  EXPECT_NE(ReadFile(folder / "field.fpin").find("OUTPUT FROM FIELD FOR POND SIMULATION\r\n"), std::string::npos);
}

TEST_F(SimulateFixture, TheEndDayEndsTheYear) {
  ASSERT_EQ(Run(Header() + Year(2001, 15, 3, 10, 5) + "STOP\r\n"), SimulationResult::Completed);
  EXPECT_EQ(model.State().DateText, "May 10, 2001");
  EXPECT_EQ(model.State().DayNumber, 130);
}

// Without STOP the input may have been cut after a GO: every block read is
// simulated, and the run tells that it ended early and after which day.
TEST_F(SimulateFixture, ABlockWhoseGoIsTheLastLineIsSimulatedAndTheRunEndsEarly) {
  ASSERT_EQ(Run(Header() + Year(2001, 1, 12, 31, 12) + Year(2002, 1, 1, 31, 1)), SimulationResult::EndedEarly);
  std::vector<std::pair<int, int>> expected{{12, 2001}, {1, 2002}};
  EXPECT_EQ(recorder.months, expected);
  EXPECT_TRUE(model.InputErrors().empty());
  ASSERT_EQ(model.Warnings().size(), 1u);
  EXPECT_EQ(model.Warnings()[0],
            "The run ended early after Jan 31, 2002, the last day simulated: the input ends without a STOP line.");
}

TEST_F(SimulateFixture, CancelAtAMonthStartStopsTheRun) {
  recorder.cancelAt = {4, 2001};
  EXPECT_EQ(Run(Header() + Year(2001, 15, 3, 10, 5) + Year(2002, 1, 1, 31, 1) + "STOP\r\n"),
            SimulationResult::Cancelled);
  std::vector<std::pair<int, int>> expected{{3, 2001}, {4, 2001}};
  EXPECT_EQ(recorder.months, expected);
  EXPECT_TRUE(model.CancelSimulation());
  EXPECT_TRUE(Exists(".dly"));
}

TEST_F(SimulateFixture, NoDetailedOutputLeavesNoBudgetFile) {
  std::string options = "PRINT OPTIONS  Daily = 1  Detailed = 0";
  ASSERT_EQ(Run(Header(options) + Year(2001, 1, 1, 31, 1) + "STOP\r\n"), SimulationResult::Completed);
  EXPECT_FALSE(Exists(".bdg"));
  EXPECT_FALSE(Exists(".bchm"));
  EXPECT_FALSE(Exists(".grf"));
  EXPECT_TRUE(Exists(".dly"));
}

// An input that cannot be run: nothing is simulated, the run fails and the
// message stays in the detailed budget file even without detailed output.
TEST_F(SimulateFixture, InputsThatCannotRunFail) {
  std::string options = "PRINT OPTIONS  Daily = 1  Detailed = 0";
  std::string dates = "DATES\r\n2001 1 1 31 1\r\n";
  struct Case {
    const char* name;
    std::string text;
    const char* message;
  } cases[] = {
      {"empty", "", "empty"},
      {"no dates", Header(options) + "GO\r\nSTOP\r\n", "BEGINNING &/OR ENDING DATE NOT SET"},
      {"stop first", Header(options) + dates + "STOP\r\n", "stops before"},
      {"truncated", Header(options) + dates + "PRECIPITATION\r\n2001\r\n0.1\r\n", "ends inside"},
      {"one layer",
       "PRINT OPTIONS  Detailed = 0\r\nLAYERS\r\n1 1 100 0.05\r\n0 2 40 20 2 0 1.4\r\n" + dates + "GO\r\n",
       "two layer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    recorder.months.clear();
    EXPECT_EQ(Run(c.text), SimulationResult::Failed);
    EXPECT_TRUE(recorder.months.empty());
    ASSERT_FALSE(model.InputErrors().empty());
    EXPECT_NE(model.InputErrors().front().find(c.message), std::string::npos);
    ASSERT_TRUE(Exists(".bdg"));
    EXPECT_NE(ReadFile(folder / "field.bdg").find(c.message), std::string::npos);
  }
}

TEST_F(SimulateFixture, ASecondRunNeedsItsOwnDatesAndLayers) {
  ASSERT_EQ(Run(Header() + Year(2001, 1, 1, 31, 1) + "STOP\r\n"), SimulationResult::Completed);
  EXPECT_EQ(Run("GO\r\n"), SimulationResult::Failed);
  EXPECT_EQ(Run("DATES\r\n2001 1 1 31 1\r\nGO\r\n"), SimulationResult::Failed);
  EXPECT_EQ(recorder.months.size(), 1u);
}

TEST_F(SimulateFixture, NumbersUseAPointWhateverTheLocale) {
  auto previous = LocaleDecimalSeparator;
  LocaleDecimalSeparator = [] { return std::string(","); };
  SimulationResult result = Run(Header() + Year(2001, 1, 1, 31, 1) + "STOP\r\n");
  LocaleDecimalSeparator = previous;
  ASSERT_EQ(result, SimulationResult::Completed);
  std::string head = ReadFile(folder / "field.fpin");
  EXPECT_NE(head.find("2.00  18.00"), std::string::npos);
  EXPECT_EQ(head.find("2,00"), std::string::npos);
}

TEST_F(SimulateFixture, AMissingInputTouchesNothing) {
  EXPECT_EQ(model.Simulate(""), SimulationResult::Failed);
  EXPECT_EQ(model.Simulate((folder / "absent.kvf").string()), SimulationResult::Failed);
  EXPECT_EQ(recorder.ranges, 0);
  EXPECT_TRUE(fs::is_empty(folder));
}

// An input that is a pipe (here with no writer: a read that opened it would
// wait for ever) or a folder fails at once, the error naming it, and touches nothing.
TEST_F(SimulateFixture, AnInputThatIsNotARegularFileFailsAtOnce) {
  const std::string pipe = (folder / "pipe.kvf").string();
  ASSERT_TRUE(KovaTest::MakePipe(pipe));
  fs::create_directory(folder / "folder.kvf");
  for (const std::string& input : {pipe, (folder / "folder.kvf").string()}) {
    SimulationResult result = SimulationResult::Completed;
    EXPECT_TRUE(KovaTest::EndsPromptly(pipe, [&] { result = model.Simulate(input); })) << input;
    EXPECT_EQ(result, SimulationResult::Failed) << input;
    ASSERT_FALSE(model.InputErrors().empty()) << input;
    EXPECT_EQ(model.InputErrors()[0], "The input file " + input + " is not a regular file.");
  }
  EXPECT_EQ(recorder.ranges, 0);
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2);
}

TEST_F(SimulateFixture, ABareFileNameWritesInTheCurrentFolder) {
  WriteFile(folder / "bare.kvf", Header() + Year(2001, 1, 1, 31, 1) + "STOP\r\n");
  fs::path previous = fs::current_path();
  fs::current_path(folder);
  SimulationResult result = model.Simulate("bare.kvf");
  fs::current_path(previous);
  EXPECT_EQ(result, SimulationResult::Completed);
  EXPECT_TRUE(fs::exists(folder / "bare.dly"));
  EXPECT_TRUE(fs::exists(folder / "bare.fpin"));
}

// Output names come from the input's file name only: a point in a folder name
// (common on Linux: ~/.local/share/...) is no extension point, and an input
// without an extension gives its whole name to the outputs.
TEST_F(SimulateFixture, OutputsSitBesideAnInputInAFolderWithAPoint) {
  const fs::path runs = folder / ".local" / "runs.v2";
  fs::create_directories(runs);
  WriteFile(runs / "field", Header() + Year(2001, 1, 1, 31, 1) + "STOP\r\n");
  ASSERT_EQ(model.Simulate((runs / "field").string()), SimulationResult::Completed);
  for (const char* extension : {".bdg", ".fpin", ".dly", ".grf"}) {
    EXPECT_TRUE(fs::exists(runs / (std::string("field") + extension))) << extension;
    EXPECT_FALSE(fs::exists(folder / ".local" / (std::string("runs") + extension))) << extension;
  }
  EXPECT_NE(ReadFile(runs / "field.fpin").find("OUTPUT FROM FIELD FOR POND SIMULATION\r\n"), std::string::npos);
}

// A later year cut inside its values (or before its GO) ends the run early: the
// years before it are written whole, and the note follows the last detailed row.
TEST_F(SimulateFixture, ALaterBlockCutShortEndsTheRunEarly) {
  const std::string cuts[] = {"DATES\r\n2002 1 1 31 1\r\nPRECIPITATION\r\n2002\r\n0.1\r\n",
                              "DATES\r\n2002 1 1 31 1\r\n"};
  const char* reasons[] = {"the input ends inside the \"Precipitation\" block (",
                           "the input ends before the GO line of its next yearly block."};
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(k);
    recorder.months.clear();
    EXPECT_EQ(Run(Header() + Year(2001, 1, 1, 31, 1) + cuts[k]), SimulationResult::EndedEarly);
    std::vector<std::pair<int, int>> expected{{1, 2001}};
    EXPECT_EQ(recorder.months, expected);
    ASSERT_EQ(model.Warnings().size(), 1u);
    const std::string warning = model.Warnings()[0];
    EXPECT_EQ(warning.rfind("The run ended early after Jan 31, 2001, the last day simulated: " + std::string(reasons[k]), 0), 0u)
        << warning;
    const std::string bdg = ReadFile(folder / "field.bdg");
    EXPECT_EQ(bdg.rfind(warning + "\r\n"), bdg.size() - warning.size() - 2);
    EXPECT_NE(ReadFile(folder / "field.dly").find("Jan 31, 2001"), std::string::npos);
  }
}

// A bad value in a later year is found before anything is simulated or written.
TEST_F(SimulateFixture, ABadValueInALaterBlockFailsBeforeTheRun) {
  std::string later = Year(2002, 1, 1, 31, 1);
  later.replace(later.find("0.1 0.1"), 3, "abc");
  EXPECT_EQ(Run(Header() + Year(2001, 1, 1, 31, 1) + later + "STOP\r\n"), SimulationResult::Failed);
  EXPECT_TRUE(recorder.months.empty());
  EXPECT_FALSE(Exists(".dly"));
  ASSERT_EQ(model.InputErrors().size(), 1u);
  EXPECT_NE(model.InputErrors()[0].find("\"abc\" on line"), std::string::npos);
}

}  // namespace

namespace {

// A run-time error inside the reader (pure sand: the soil equations cannot take it)
// goes to the error handler under the reader's name and fails the run.
TEST_F(SimulateFixture, ARunTimeErrorInTheReaderIsReportedAndFailsTheRun) {
  Errors::RecordingPrompt prompt;
  Errors::SetDefaultPrompt(&prompt);
  CropSim::Context().EventLog.EventLogFile = (folder / "events.log").string();
  std::string text = "LAYERS\r\n2 1 100 0.05\r\n0 2 100 0 0 0 1.4\r\n0 10 40 20 2 0 1.4\r\n"
                     "DATES\r\n2001 1 1 31 1\r\nGO\r\n";
  SimulationResult result = Run(text);
  Errors::SetDefaultPrompt(nullptr);
  CropSim::Context().EventLog.EventLogFile.clear();
  EXPECT_EQ(prompt.Calls.size(), 1u);
  EXPECT_EQ(result, SimulationResult::Failed);
  EXPECT_TRUE(recorder.months.empty());
  EXPECT_NE(ReadFile(folder / "events.log").find("CropSim.ReadInput(True)"), std::string::npos);
  EXPECT_NE(ReadFile(folder / "field.bdg").find("***ERROR***"), std::string::npos);
}

}  // namespace

namespace {

// The public runoff member works on the object's own state and traps its errors:
// on an object without a soil profile it reports under its own name and gives 0.
TEST_F(SimulateFixture, PublicRunoffTrapsItsErrors) {
  Errors::RecordingPrompt prompt;
  Errors::SetDefaultPrompt(&prompt);
  CropSim::Context().EventLog.EventLogFile = (folder / "events.log").string();
  CropSim model;
  double runoff = model.SCSRunoff(2.0, 0.5);
  Errors::SetDefaultPrompt(nullptr);
  CropSim::Context().EventLog.EventLogFile.clear();
  EXPECT_EQ(runoff, 0.0);
  ASSERT_EQ(prompt.Calls.size(), 1u);
  EXPECT_NE(ReadFile(folder / "events.log").find("CropSim.SCSRunoff(2, 0.5)"), std::string::npos);
}

// A full disk (the tables linked to /dev/full, where every write fails) stops
// the run with one error, not one question per failed write; the run fails and
// its errors say why.
TEST_F(SimulateFixture, AFullDiskStopsTheRunWithOneError) {
  Errors::RecordingPrompt prompt;  // answers Ignore, as a batch run does
  Errors::SetDefaultPrompt(&prompt);
  CropSim::Context().EventLog.EventLogFile = (folder / "events.log").string();
  for (const char* extension : {".fpin", ".bdg"}) fs::create_symlink("/dev/full", folder / (std::string("field") + extension));
  std::string text = Header();
  for (int year = 2001; year <= 2020; ++year) text += Year(year, 1, 1, 31, 12);
  const SimulationResult result = Run(text + "STOP\r\n");
  Errors::SetDefaultPrompt(nullptr);
  CropSim::Context().EventLog.EventLogFile.clear();
  EXPECT_EQ(prompt.Calls.size(), 1u);
  EXPECT_EQ(result, SimulationResult::Failed);
  ASSERT_EQ(model.InputErrors().size(), 1u);
  EXPECT_NE(model.InputErrors()[0].find("The run failed on"), std::string::npos) << model.InputErrors()[0];
  EXPECT_LT(recorder.months.size(), 20u * 12u);  // stopped at the failure, not run to the end
}

}  // namespace
