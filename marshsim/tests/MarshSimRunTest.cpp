// The command-line runner: progress, exit status and the errors on standard error.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <map>

#include "common/Simulation.h"

#include "marshsim/tests/TestPond.h"

using namespace TestPond;

namespace {

struct Outcome {
  int Status = -1;
  std::string Output;
};

Outcome RunRunner(const std::string& Arguments) {
  Outcome outcome;
  const std::string command = std::string(MARSHSIM_RUN) + " " + Arguments + " 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return outcome;
  char buffer[4096];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) outcome.Output.append(buffer, n);
  const int status = ::pclose(pipe);
  outcome.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return outcome;
}

}  // namespace

TEST(MarshSimRun, CompletedFailedAndWrongArguments) {
  Study study;
  study.Write("field.fpin", FieldToPond(Date(1990, 1, 1), Date(1990, 3, 31), [](double) { return FieldDay{}; }));
  study.Write("good.pnd", PondInput("1 1 1990\r\n31 3 1990", "0 4 1 0", WatershedBlock("field.fpin")));
  Outcome good = RunRunner("'" + study.Path("good.pnd") + "'");
  EXPECT_EQ(good.Status, 0) << good.Output;
  // Written to a pipe: one line for the year, not one a month.
  EXPECT_NE(good.Output.find("Simulating 1990, 0% done\n"), std::string::npos) << good.Output;
  EXPECT_EQ(good.Output.find("Simulating Mar 1990"), std::string::npos) << good.Output;
  // --quiet, before or after the file: no progress, the same exit status.
  for (const std::string& arguments : {"--quiet '" + study.Path("good.pnd") + "'", "'" + study.Path("good.pnd") + "' -q"}) {
    Outcome quiet = RunRunner(arguments);
    EXPECT_EQ(quiet.Status, 0) << arguments;
    EXPECT_EQ(quiet.Output.find("Simulating"), std::string::npos) << quiet.Output;
  }

  study.Write("bad.pnd", PondInput("1 1 1990\r\n31 3 1990", "0 4 5 0", WatershedBlock("field.fpin")));
  Outcome bad = RunRunner("'" + study.Path("bad.pnd") + "'");
  EXPECT_EQ(bad.Status, 1);
  EXPECT_NE(bad.Output.find("INITIAL DEPTH (5.00) FEET IS ABOVE THE SPILLWAY CREST (4.00) FEET"), std::string::npos);

  EXPECT_EQ(RunRunner("'" + study.Path("missing.pnd") + "'").Status, 1);
  EXPECT_EQ(RunRunner("").Status, 2);
  EXPECT_EQ(RunRunner("--quiet").Status, 2);
  EXPECT_EQ(RunRunner("--loud '" + study.Path("good.pnd") + "'").Status, 2);
}

// Broken inputs run beside the outputs of an earlier good run: each fails with
// its reason on standard error and in ".bdg", and every other output of the
// earlier run stays byte for byte as it was.
TEST(MarshSimRun, BrokenInputsLeaveTheEarlierOutputsAsTheyWere) {
  Study study;
  const std::string field = FieldToPond(Date(1990, 1, 1), Date(1990, 3, 31), [](double) { return FieldDay{}; });
  study.Write("field.fpin", field);
  const std::string good = PondInput("1 1 1990\r\n31 3 1990", "0 4 1 0", WatershedBlock("field.fpin"));
  study.Write("pond.pnd", good);
  ASSERT_EQ(RunRunner("'" + study.Path("pond.pnd") + "'").Status, 0);
  const char* outputs[] = {".ppin", ".anl", ".mon", ".dly", ".dur", ".ind", ".grf"};
  std::map<std::string, std::string> before;
  for (const char* extension : outputs) before[extension] = Slurp(study.Path(std::string("pond") + extension));
  ASSERT_FALSE(before[".dly"].empty());

  // Feb 10, 1990 is row 41, line 48 of the field file: it loses its last two cells.
  std::string shortRow = field;
  const std::size_t row = shortRow.find("Feb 10, 1990");
  std::size_t cut = row;
  for (int tab = 0; tab < 7; ++tab) cut = shortRow.find('\t', cut + 1);
  shortRow.erase(cut, shortRow.find("\r\n", row) - cut);
  study.Write("short.fpin", shortRow);
  std::string falling = good, badNumber = good;
  falling.replace(falling.find("0 1\r\n2 2\r\n4 3"), 14, "0 1\r\n4 2\r\n3 3");
  badNumber.replace(badNumber.find("0 4 1 0"), 7, "0 four 1 0");

  const struct Case {
    const char* name;
    std::string text;
    std::string message;
  } cases[] = {
      {"empty file", "", "POND AREA NOT DESCRIBED"},
      {"cut mid-block", good.substr(0, good.find("2 2\r\n")), "POND DEPTH-AREA ENDS AFTER 1 OF ITS 3 ROWS"},
      {"cut before the sources", good.substr(0, good.find("Watershed Fields")), "NO WATERSHED FIELD SPECIFIED"},
      {"bad number", badNumber, "\"four\" IS NOT A VALID NUMBER"},
      {"missing source", PondInput("1 1 1990\r\n31 3 1990", "0 4 1 0", WatershedBlock("absent.fpin")),
       "WATERSHED FIELD 1 FILE NOT FOUND: absent.fpin"},
      {"falling depth-area table", falling, "DEPTHS MUST RISE FROM ROW TO ROW"},
      {"short source row", PondInput("1 1 1990\r\n31 3 1990", "0 4 1 0", WatershedBlock("short.fpin")),
       "WATERSHED FIELD 1: line 48 of " + study.Path("short.fpin") + " has 7 of its 9 cells"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    study.Write("pond.pnd", c.text);
    Outcome outcome = RunRunner("'" + study.Path("pond.pnd") + "'");
    EXPECT_EQ(outcome.Status, 1) << outcome.Output;
    EXPECT_NE(outcome.Output.find(c.message), std::string::npos) << outcome.Output;
    EXPECT_NE(Slurp(study.Path("pond.bdg")).find(c.message), std::string::npos);
    for (const char* extension : outputs)
      EXPECT_TRUE(Slurp(study.Path(std::string("pond") + extension)) == before[extension]) << extension;
  }
}

// A watershed file that runs out before the pond's end date: the days it covers
// are simulated and written, and the runner says after which day the run ended,
// with its own exit status.
TEST(MarshSimRun, AWatershedFileThatRunsOutEndsEarlyWithItsOwnStatus) {
  Study study;
  study.Write("field.fpin", FieldToPond(Date(1990, 1, 1), Date(1990, 3, 31), [](double) { return FieldDay{}; }));
  study.Write("pond.pnd", PondInput("1 1 1990\r\n30 6 1990", "0 4 1 0", WatershedBlock("field.fpin")));
  Outcome outcome = RunRunner("'" + study.Path("pond.pnd") + "'");
  EXPECT_EQ(outcome.Status, ExitEndedEarly) << outcome.Output;
  EXPECT_NE(outcome.Output.find("THE RUN ENDED EARLY AFTER Mar 31, 1990, THE LAST DAY SIMULATED: WATERSHED FIELD 1 "
                                "(field.fpin) HAS NO ROW FOR Apr 01, 1990"),
            std::string::npos)
      << outcome.Output;
  EXPECT_NE(outcome.Output.find("ran out; the run ended early"), std::string::npos);
  EXPECT_NE(Slurp(study.Path("pond.dly")).find("Mar 31, 1990"), std::string::npos);
  Outcome help = RunRunner("--help");
  EXPECT_EQ(help.Status, 0);
  EXPECT_NE(help.Output.find("  3    the input ran out before the run's end"), std::string::npos) << help.Output;
}
