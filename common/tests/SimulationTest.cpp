// The output names of a model run: the input path without its extension, the
// folder kept as given.

#include <gtest/gtest.h>

#include <string>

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
