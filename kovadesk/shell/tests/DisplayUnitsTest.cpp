// The display units: the English and SI unit of each kind, and the program's
// unit system choosing between them (anything but SI shows English units).

#include <gtest/gtest.h>

#include <string>

#include "kovadesk/shell/DisplayUnits.h"
#include "kovadesk/shell/ProgramState.h"

namespace {

using Shell::UnitKind;

TEST(DisplayUnits, EachKindInBothSystemsAndInTheProgramsSystem) {
  struct Case {
    UnitKind kind;
    const char* english;
    const char* si;
  };
  const Case cases[] = {
      {UnitKind::Depth, "in", "cm"},
      {UnitKind::SmallDepth, "in", "mm"},
      {UnitKind::Rate, "in/day", "mm/day"},
      {UnitKind::Conductivity, "in/day", "cm/day"},
      {UnitKind::Temperature, "\u00b0F", "\u00b0C"},
      {UnitKind::MassPerArea, "lb/acre", "kg/ha"},
      {UnitKind::Density, "lb/ft^3", "g/cm^3"},
      {UnitKind::Pressure, "mbar", "kPa"},
  };
  Shell::ProgramState& g = Shell::Globals();
  const int32_t saved = g.UnitSystem;
  for (const Case& c : cases) {
    const std::string name = c.english;
    EXPECT_EQ(Shell::UnitOf(c.kind, Shell::English), c.english) << name;
    EXPECT_EQ(Shell::UnitOf(c.kind, Shell::SI), c.si) << name;
    for (const int32_t system : {0, int32_t{Shell::English}, int32_t{Shell::SI}, 3}) {
      g.UnitSystem = system;
      EXPECT_EQ(Shell::UnitOf(c.kind), system == Shell::SI ? c.si : c.english) << name << " under " << system;
    }
  }
  g.UnitSystem = saved;
}

}  // namespace
