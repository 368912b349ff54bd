// The output names of a model run: the input path without its extension, the
// folder kept as given.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>

#include "common/DateTime.h"
#include "common/Simulation.h"

namespace {

TEST(Simulation, OutputBaseDropsOnlyTheFileNamesExtension) {
  const struct {
    const char* Input;
    const char* Base;
  } cases[] = {
      {"field.kvf", "field"},                       // a bare name stays relative
      {"runs/field.kvf", "runs/field"},
      {"/home/u/study.v2/pond.pnd", "/home/u/study.v2/pond"},  // a point in a folder name is no extension
      {"/home/u/study.v2/pond", "/home/u/study.v2/pond"},
      {"runs/a.b.kvf", "runs/a.b"},                 // only the last extension
      {"runs/.kvf", "runs/.kvf"},                   // a leading point names the file
      {"/field.kvf", "/field"},
  };
  for (const auto& c : cases) EXPECT_EQ(OutputBase(c.Input), c.Base) << c.Input;
}

}  // namespace

// The runners' progress: on a terminal one line rewritten in place with the
// month and the share done; to a file one line a year; quiet, nothing.
TEST(RunProgress, OneLineInPlaceOnATerminalOneLineAYearToAFileNoneQuiet) {
  struct Case {
    bool terminal, quiet;
    std::string expected;
  };
  const Case cases[] = {
      {true, false,
       "\rSimulating Nov 2001, 0% done   \rSimulating Dec 2001, 4% done   \rSimulating Jan 2002, 8% done   "
       "\rSimulating Feb 2002, 12% done   \n"},
      {false, false, "Simulating 2001, 0% done\nSimulating 2002, 8% done\n"},
      {false, true, ""},
      {true, true, ""},
  };
  for (const Case& c : cases) {
    std::ostringstream out;
    RunProgress progress(out, c.terminal, c.quiet);
    // Two years, Nov 2001 to Oct 2003.
    progress.SetSimulationRange(DateTime::DateSerial(2001, 11, 1), DateTime::DateSerial(2003, 10, 31));
    bool cancel = false;
    for (auto [month, year] : {std::pair{11, 2001}, {12, 2001}, {1, 2002}, {2, 2002}})
      progress.SimulatingDate(month, year, cancel);
    progress.Finish();
    EXPECT_EQ(out.str(), c.expected) << c.terminal << c.quiet;
    EXPECT_FALSE(cancel);
  }
}
