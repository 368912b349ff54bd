#pragma once
// The units the windows show their values in: one place for the unit of each
// kind of quantity under the program's unit system (Options > Units), so that
// no window spells out its own English and SI pair, the program's shared
// unit table that converts to them, and the conversions of the values the
// windows show and store.

#include <memory>
#include <string>

#include "soilcalc/SoilTexture.h"
#include "units/UnitConversion.h"

class RecordSet;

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

// The significant digits of a value that a window's conversion to another
// unit finds again (UnitChange::Apply). The unit table's factors and offsets
// are exact to about fifteen digits: unrounded, 0 °C came to 31.999999999999545
// °F, and 33 °F was 32.99999999999998 after three switches of the unit system,
// which the next save wrote. Without that noise a value of up to twelve
// significant digits comes back exactly from a switch there and back, however
// often, and a save writes the figures the user typed. The model input
// writers convert with the full factors.
inline constexpr int kShownDigits = 12;
// UnitConversion's ConvertValue and ConvertColumn, each result without the noise (kShownDigits).
// Defined here, so that the headless builds of the window logic (the pond
// input writer's fuzz target) take them without the shell's library.
inline UnitChange ConvertShown(UnitConversion& units, double& value, const std::string& from, const std::string& to,
                               ValueMeaning meaning = ValueMeaning::Level) {
  return units.ConvertValue(value, from, to, meaning, kShownDigits);
}
inline UnitChange ConvertShownColumn(UnitConversion& units, RecordSet& table, const std::string& field,
                                     const std::string& to, ValueMeaning meaning = ValueMeaning::Level) {
  return units.ConvertColumn(table, field, to, meaning, kShownDigits);
}

}  // namespace Shell
