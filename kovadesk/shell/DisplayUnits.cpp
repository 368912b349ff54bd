/*
 * Names display units and hands out the unit table; the one-argument UnitOf reads the program
 * state afresh through CurrentUnitSystem, so a switch of system shows in the next call.
 */
#include "kovadesk/shell/DisplayUnits.h"

#include "kovadesk/shell/ProgramState.h"
#include "tabula/RecordSet.h"

namespace Shell {

UnitSystemEnum CurrentUnitSystem() { return Globals().UnitSystem == SI ? SI : English; }

std::string UnitOf(UnitKind kind, UnitSystemEnum system) {
  const bool si = system == SI;
  switch (kind) {
    case UnitKind::Depth: return si ? "cm" : "in";
    case UnitKind::SmallDepth: return si ? "mm" : "in";
    case UnitKind::Rate: return si ? "mm/day" : "in/day";
    case UnitKind::Conductivity: return si ? "cm/day" : "in/day";
    case UnitKind::Temperature: return si ? "\u00b0C" : "\u00b0F";
    case UnitKind::MassPerArea: return si ? "kg/ha" : "lb/acre";
    case UnitKind::Density: return si ? "g/cm^3" : "lb/ft^3";
    case UnitKind::Pressure: return si ? "kPa" : "mbar";
  }
  // Reached only by a value outside the enumerators, which gets an empty name.
  return {};
}

std::string UnitOf(UnitKind kind) { return UnitOf(kind, CurrentUnitSystem()); }

std::shared_ptr<UnitConversion> ProgramUnits() {
  std::shared_ptr<UnitConversion> units = Globals().SharedUnitConversion;
  // Without a shared table each call builds a separate one, so changes made to one are missing
  // from the next.
  return units ? units : std::make_shared<UnitConversion>();
}

}  // namespace Shell
