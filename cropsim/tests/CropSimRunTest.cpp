// The command-line runner end to end on the small input of the tests: every
// output opened and headed, the exit status, and the input errors on stderr.

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/wait.h>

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

TEST(CropSimRun, FailedRunExitsNonZeroWithItsInputErrors) {
  fs::path folder = ScratchFolder("CropSimRunFailed");
  WriteFile(folder / "bad.kvf", "PRINT OPTIONS  Detailed = 0\r\nGO\r\n");
  EXPECT_EQ(RunTool(folder / "bad.kvf", folder / "errors.txt"), 1);
  EXPECT_NE(ReadFile(folder / "errors.txt").find("BEGINNING &/OR ENDING DATE NOT SET"), std::string::npos);
  EXPECT_NE(ReadFile(folder / "bad.bdg").find("BEGINNING &/OR ENDING DATE NOT SET"), std::string::npos);
  EXPECT_EQ(RunTool(folder / "absent.kvf", folder / "errors.txt"), 1);
  EXPECT_EQ(RunTool("", folder / "errors.txt"), 2);
}

}  // namespace
