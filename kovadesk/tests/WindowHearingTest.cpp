// Which window kinds hear which broadcast and command of the shell, as the
// program's areas register them: every area's registration, the one main.cpp
// makes, read back from the shell's registry and held to the table the test
// documents stand in with.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kovadesk/WindowAreas.h"
#include "kovadesk/shell/DocumentForm.h"
#include "kovadesk/testsupport/DeskTestSupport.h"

namespace {

TEST(WindowHearing, EachBroadcastReachesTheKindsTheAreasRegisterForIt) {
  DeskTest::Application();
  KovaDesk::RegisterWindowAreas();

  for (const DeskTest::HeardBy& row : DeskTest::ProgramHearing())
    EXPECT_EQ(Shell::FormRegistry::Hearing(row.Hears), row.Kinds) << "hears " << row.Hears;
  // The dialogs hear nothing.
  EXPECT_EQ(Shell::FormRegistry::Heard("FormFind"), 0u);
  EXPECT_EQ(Shell::FormRegistry::Heard("FormProgramOptions"), 0u);
}

}  // namespace
