// The program module's setters: normal values, and no broadcast for the current one.
#include <gtest/gtest.h>

#include "loamcurve/program/SoilWaterGlobals.h"

using LoamCurve::SoilWaterGlobals;

namespace {

TEST(SoilWaterGlobalsTest, SettersNormaliseTheirArgument) {
  struct Case {
    // A plain function pointer fits because the four normalising functions are called without an
    // object, so one table covers them all.
    int32_t (*normal)(int32_t);
    int32_t argument, expected;
  };
  // The fallback differs by setting: unit system 7 and equation 4 become 1, while gravel units 5
  // and tension range 0 become 2.
  const Case cases[] = {
      {SoilWaterGlobals::NormalUnitSystem, 7, 1},   {SoilWaterGlobals::NormalUnitSystem, 2, 2},
      {SoilWaterGlobals::NormalUnitSystem, 0, 1},   {SoilWaterGlobals::NormalGravelUnits, 1, 1},
      {SoilWaterGlobals::NormalGravelUnits, 0, 2},  {SoilWaterGlobals::NormalGravelUnits, 5, 2},
      {SoilWaterGlobals::NormalTensionRange, 0, 2}, {SoilWaterGlobals::NormalTensionRange, 1, 1},
      {SoilWaterGlobals::NormalSoilEquation, 4, 1}, {SoilWaterGlobals::NormalSoilEquation, 3, 3},
      {SoilWaterGlobals::NormalSoilEquation, 0, 1}, {SoilWaterGlobals::NormalSoilEquation, 2, 2},
  };
  for (const Case& c : cases) EXPECT_EQ(c.normal(c.argument), c.expected) << c.argument;
}

TEST(SoilWaterGlobalsTest, TheCurrentValueAgainDoesNothing) {
  SoilWaterGlobals globals;
  // The first call counts as a change although 7 is stored as 1.
  globals.SetUnitSystem(7);
  EXPECT_EQ(globals.UnitSystem(), 1);
  EXPECT_EQ(globals.Broadcasts(), 1);
  globals.SetUnitSystem(1);
  // The argument is normalised before it is compared: 3 becomes 1, which is already set, so the
  // count stays at 1.
  globals.SetUnitSystem(3);  // also English
  EXPECT_EQ(globals.Broadcasts(), 1);
  globals.SetTensionRange(0);
  EXPECT_EQ(globals.TensionRange(), 2);
  globals.SetSoilEquation(4);
  EXPECT_EQ(globals.SoilEquation(), 1);
  globals.SetGravelUnits(1);
  // One broadcast from the unit system plus one from each of the three setters since makes 4.
  EXPECT_EQ(globals.Broadcasts(), 4);
  globals.SetGravelUnits(1);
  EXPECT_EQ(globals.Broadcasts(), 4);
}

}  // namespace
