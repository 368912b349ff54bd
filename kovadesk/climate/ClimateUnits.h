#pragma once
// The units of the climate documents: which unit each column is shown in under
// a unit system, and the conversion of a table's columns through the one units
// routine (UnitConversion::ConvertColumn). Daily precipitation and evaporation
// stored as rates ("mm/day", "in/day") convert as rates, depths as depths; a
// column whose stored unit is of another kind than the one shown is left as it
// is stored and named in the result, so that the window tells the user once and
// writes it back unchanged.

#include <memory>
#include <string>
#include <vector>

class RecordSet;
class UnitConversion;

namespace Climate {

// The unit systems (the shell's English 1 and SI 2).
enum class UnitSystem { English, SI };

// The program's shared unit table (a table of its own when the program has none, as in a test).
std::shared_ptr<UnitConversion> ProgramUnits();

// The depth, the daily rate and the temperature of a unit system.
std::string DepthUnit(UnitSystem system, bool smallDepth);  // small: "in"/"mm", else "in"/"cm"
std::string RateUnit(UnitSystem system);                    // "in/day", "mm/day"
std::string TemperatureUnit(UnitSystem system);             // "°F", "°C"

// A column that could not be converted: its field and its stored unit.
struct UnconvertedColumn {
  std::string Field;
  std::string Units;
};

// The unit a daily water column (precipitation, evaporation) is shown in: a
// rate when its stored unit is a rate, else a depth ("in"/"mm").
std::string WaterTarget(UnitConversion& units, const std::string& stored, UnitSystem system);

// Converts the weather columns of a "Weather Data" table that it has to the
// system's units (water by WaterTarget, temperatures as readings). Columns of
// another kind stay as they are and are returned. `forFile`: the values are
// about to be written, and a converted column loses the last digits' noise of
// the conversions (kept to twelve significant digits).
std::vector<UnconvertedColumn> ConvertWeatherTable(UnitConversion& units, RecordSet& table, UnitSystem system,
                                                   bool forFile = false);

// The message naming the columns left as stored (empty for none).
std::string UnconvertedMessage(const std::vector<UnconvertedColumn>& columns);

}  // namespace Climate
