// The command-line runner: progress, exit status and the errors on standard error.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>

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
  EXPECT_NE(good.Output.find("Simulating Mar 1990"), std::string::npos);

  study.Write("bad.pnd", PondInput("1 1 1990\r\n31 3 1990", "0 4 5 0", WatershedBlock("field.fpin")));
  Outcome bad = RunRunner("'" + study.Path("bad.pnd") + "'");
  EXPECT_EQ(bad.Status, 1);
  EXPECT_NE(bad.Output.find("INITIAL DEPTH (5.00) FEET IS ABOVE THE SPILLWAY CREST (4.00) FEET"), std::string::npos);

  EXPECT_EQ(RunRunner("'" + study.Path("missing.pnd") + "'").Status, 1);
  EXPECT_EQ(RunRunner("").Status, 2);
}
