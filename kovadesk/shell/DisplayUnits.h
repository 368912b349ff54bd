#pragma once
// The units the windows show their values in: one place for the unit of each
// kind of quantity under the program's unit system (Options > Units), so that
// no window spells out its own English and SI pair, and the program's shared
// unit table that converts to them.

#include <memory>
#include <string>

#include "soilcalc/SoilTexture.h"

class UnitConversion;

namespace Shell {

// The unit systems (the program's English 1 and SI 2).
using SoilHydrologyCalculations::UnitSystemEnum, SoilHydrologyCalculations::English, SoilHydrologyCalculations::SI;

// The kinds of quantity the windows show, with their English and SI units.
enum class UnitKind {
  Depth,         // "in", "cm": water, soil and irrigation depths, runoff
  SmallDepth,    // "in", "mm": a daily depth of water
  Rate,          // "in/day", "mm/day": daily precipitation and evaporation as rates
  Conductivity,  // "in/day", "cm/day"
  Temperature,   // "°F", "°C"
  MassPerArea,   // "lb/acre", "kg/ha"
  Density,       // "lb/ft^3", "g/cm^3"
  Pressure,      // "mbar", "kPa"
};

// The program's unit system (ProgramState's UnitSystem): SI, or else English.
UnitSystemEnum CurrentUnitSystem();
// The unit of `kind` under `system`, and under the program's unit system.
std::string UnitOf(UnitKind kind, UnitSystemEnum system);
std::string UnitOf(UnitKind kind);

// The program's shared unit table (a table of its own when the program has none, as in a test).
std::shared_ptr<UnitConversion> ProgramUnits();

}  // namespace Shell
