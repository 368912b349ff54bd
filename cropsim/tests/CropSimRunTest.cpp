// The command-line runner end to end on the small input of the tests: every
// output opened and headed, the exit status, and the input errors on stderr.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <sys/wait.h>

#include "common/Simulation.h"

#include "cropsim/tests/TestInput.h"

namespace fs = std::filesystem;
using namespace CropSimTestInput;

namespace {

int RunTool(const fs::path& input, const fs::path& errors) {
  std::string command = std::string("'") + CROPSIM_RUN + "' '" + input.string() + "' >/dev/null 2>'" +
                        errors.string() + "'";
  int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(CropSimRun, SmallInputRunsWithEveryOutputHeaded) {
  fs::path folder = ScratchFolder("CropSimRunSmall");
  fs::copy_file(fs::path(KOVA_SOURCE_DIR) / "cropsim/tests/data/small.kvf", folder / "small.kvf");
  ASSERT_EQ(RunTool(folder / "small.kvf", folder / "errors.txt"), 0) << ReadFile(folder / "errors.txt");
  const std::pair<const char*, const char*> titles[] = {
      {".bdg", "DETAILED WATER BUDGET VALUES FROM KOVA SIMULATION\r\n"},
      {".bchm", "DETAILED CHEMICAL BUDGET VALUES FROM KOVA SIMULATION\r\n"},
      {".fpin", "OUTPUT FROM FIELD FOR POND SIMULATION\r\n"},
      {".anl", "SUMMARY OF ANNUAL VALUES FROM KOVA SIMULATION\r\n"},
      {".achm", "SUMMARY OF ANNUAL CHEMICAL VALUES FROM KOVA SIMULATION\r\n"},
      {".mon", "SUMMARY OF MONTHLY VALUES FROM KOVA SIMULATION\r\n"},
      {".mchm", "SUMMARY OF MONTHLY CHEMICAL VALUES FROM KOVA SIMULATION\r\n"},
      {".dly", "SUMMARY OF DAILY VALUES FROM KOVA SIMULATION\r\n"},
      {".dchm", "SUMMARY OF DAILY CHEMICAL VALUES FROM KOVA SIMULATION\r\n"},
      {".irr", "IRRIGATION SCHEDULE FROM KOVA SIMULATION\r\n"},
      {".grf", "DETAILED VALUES FROM KOVA SIMULATION FOR GRAPHING\r\n"},
  };
  for (const auto& [extension, title] : titles) {
    SCOPED_TRACE(extension);
    std::string bytes = ReadFile(folder / (std::string("small") + extension));
    EXPECT_EQ(bytes.rfind(title, 0), 0u) << bytes.substr(0, 80);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      if (bytes[i] != '\n') continue;
      ASSERT_TRUE(i > 0 && bytes[i - 1] == '\r') << "bare LF at " << i;
    }
    // The run's own soil lines carry "." as decimal point whatever the locale.
    EXPECT_EQ(bytes.find("0,0"), std::string::npos);
  }
  EXPECT_NE(ReadFile(folder / "small.fpin").find("Field Output\r\n"), std::string::npos);
}

// On a full disk (the daily table linked to /dev/full) the runner reports the
// first failed write once, stops, and exits with the error status.
TEST(CropSimRun, AFullDiskStopsWithOneErrorAndTheErrorStatus) {
  fs::path folder = ScratchFolder("CropSimRunFullDisk");
  fs::copy_file(fs::path(KOVA_SOURCE_DIR) / "cropsim/tests/data/small.kvf", folder / "small.kvf");
  fs::create_symlink("/dev/full", folder / "small.dly");
  EXPECT_EQ(RunTool(folder / "small.kvf", folder / "errors.txt"), 1);
  const std::string errors = ReadFile(folder / "errors.txt");
  std::size_t reported = 0;
  for (std::size_t at = errors.find("CropSim: error"); at != std::string::npos; at = errors.find("CropSim: error", at + 1))
    ++reported;
  EXPECT_EQ(reported, 1u) << errors;
  EXPECT_NE(errors.find("The run failed on"), std::string::npos) << errors;
}

TEST(CropSimRun, FailedRunExitsNonZeroWithItsInputErrors) {
  fs::path folder = ScratchFolder("CropSimRunFailed");
  WriteFile(folder / "bad.kvf", "PRINT OPTIONS  Detailed = 0\r\nGO\r\n");
  EXPECT_EQ(RunTool(folder / "bad.kvf", folder / "errors.txt"), 1);
  EXPECT_NE(ReadFile(folder / "errors.txt").find("BEGINNING &/OR ENDING DATE NOT SET"), std::string::npos);
  EXPECT_NE(ReadFile(folder / "bad.bdg").find("BEGINNING &/OR ENDING DATE NOT SET"), std::string::npos);
  EXPECT_EQ(RunTool(folder / "absent.kvf", folder / "errors.txt"), 1);
  EXPECT_EQ(RunTool("", folder / "errors.txt"), 2);
}

// Broken inputs run beside the outputs of an earlier good run: each fails with
// its reason on standard error and in ".bdg", and every other output of the
// earlier run stays byte for byte as it was.
TEST(CropSimRun, BrokenInputsLeaveTheEarlierOutputsAsTheyWere) {
  fs::path folder = ScratchFolder("CropSimRunBroken");
  const std::string good = ReadFile(fs::path(KOVA_SOURCE_DIR) / "cropsim/tests/data/small.kvf");
  WriteFile(folder / "small.kvf", good);
  ASSERT_EQ(RunTool(folder / "small.kvf", folder / "errors.txt"), 0) << ReadFile(folder / "errors.txt");
  const char* outputs[] = {".bchm", ".fpin", ".anl", ".achm", ".mon", ".mchm", ".dly", ".dchm", ".irr", ".grf"};
  std::map<std::string, std::string> before;
  for (const char* extension : outputs) before[extension] = ReadFile(folder / (std::string("small") + extension));
  ASSERT_FALSE(before[".dly"].empty());

  const std::size_t precipitation = good.find("PRECIPITATION\r\n");
  std::string badNumber = good;
  badNumber.replace(good.find("0.1", precipitation), 3, "abc");
  const struct Case {
    const char* name;
    std::string text;
    const char* message;
  } cases[] = {
      {"empty file", "", "the input file is empty"},
      {"cut mid-block", good.substr(0, good.find("\r\n", precipitation + 20) + 2), "ends inside the \"Precipitation\""},
      {"cut before GO", good.substr(0, good.find("GO\r\n")), "ends before its first yearly block ends with GO"},
      {"bad number", badNumber, "\"abc\" on line 47 is not a number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(folder / "small.kvf", c.text);
    EXPECT_EQ(RunTool(folder / "small.kvf", folder / "errors.txt"), 1);
    EXPECT_NE(ReadFile(folder / "errors.txt").find(c.message), std::string::npos) << ReadFile(folder / "errors.txt");
    EXPECT_NE(ReadFile(folder / "small.bdg").find(c.message), std::string::npos);
    for (const char* extension : outputs)
      EXPECT_TRUE(ReadFile(folder / (std::string("small") + extension)) == before[extension]) << extension;
    EXPECT_FALSE(fs::exists(folder / "small.pin"));
  }
}

// An input that runs out before STOP: the days read are simulated and written,
// and the runner says after which day the run ended, with its own exit status.
TEST(CropSimRun, AnInputThatRunsOutEndsEarlyWithItsOwnStatus) {
  fs::path folder = ScratchFolder("CropSimRunEarly");
  std::string text = ReadFile(fs::path(KOVA_SOURCE_DIR) / "cropsim/tests/data/small.kvf");
  text.erase(text.find("STOP\r\n"));
  WriteFile(folder / "small.kvf", text);
  EXPECT_EQ(RunTool(folder / "small.kvf", folder / "errors.txt"), ExitEndedEarly);
  const std::string errors = ReadFile(folder / "errors.txt");
  EXPECT_NE(errors.find("The run ended early after Apr 30, 2001, the last day simulated: the input ends without a "
                        "STOP line."),
            std::string::npos)
      << errors;
  EXPECT_NE(errors.find("ran out; the run ended early"), std::string::npos) << errors;
  EXPECT_NE(ReadFile(folder / "small.dly").find("Apr 30, 2001"), std::string::npos);

  const std::string command = std::string("'") + CROPSIM_RUN + "' --help";
  FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string help;
  char buffer[1024];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) help.append(buffer, n);
  EXPECT_EQ(::pclose(pipe), 0);
  EXPECT_NE(help.find("  3    the input ran out before the run's end"), std::string::npos) << help;
}

}  // namespace
