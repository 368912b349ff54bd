#pragma once
// The units of the climate documents: which unit each column is shown in under
// a unit system (of the units of each kind, Shell::UnitOf), and the conversion
// of a table's columns through the one units routine
// (UnitConversion::ConvertColumn, by Shell::ConvertShownColumn). Daily precipitation and evaporation stored
// as rates ("mm/day", "in/day") convert as rates, depths as depths; a column
// whose stored unit is of another kind than the one shown is left as it is
// stored and named in the result, so that the window tells the user once and
// writes it back unchanged.

#include <string>
#include <vector>

#include "kovadesk/shell/DisplayUnits.h"

class RecordSet;
class UnitConversion;

namespace Climate {

using Shell::UnitSystemEnum;

// A column that could not be converted: its field and its stored unit.
struct UnconvertedColumn {
  std::string Field;
  std::string Units;
};

// The unit a daily water column (precipitation, evaporation) is shown in: a
// rate when its stored unit is a rate, else a depth ("in"/"mm").
std::string WaterTarget(UnitConversion& units, const std::string& stored, UnitSystemEnum system);

// Converts the weather columns of a "Weather Data" table that it has to the
// system's units (water by WaterTarget, temperatures as readings), each value
// kept to the digits a window keeps (Shell::ConvertShownColumn). Columns of
// another kind stay as they are and are returned.
std::vector<UnconvertedColumn> ConvertWeatherTable(UnitConversion& units, RecordSet& table, UnitSystemEnum system);

// The message naming the columns left as stored (empty for none).
std::string UnconvertedMessage(const std::vector<UnconvertedColumn>& columns);

}  // namespace Climate
