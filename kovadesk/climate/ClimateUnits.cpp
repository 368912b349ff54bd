/*
 * Chooses a display unit for each weather column and converts the table in place.
 * ConvertWeatherTable walks the known field names, asks WaterTarget about the water columns, and
 * hands back those that would not convert, which UnconvertedMessage turns into text for the user.
 */
#include "kovadesk/climate/ClimateUnits.h"

#include "kovadesk/climate/ClimateCheck.h"
#include "tabula/Field.h"
#include "tabula/RecordSet.h"
#include "units/UnitConversion.h"

namespace Climate {

std::string WaterTarget(UnitConversion& units, const std::string& stored, UnitSystemEnum system) {
  // Rates are found by trial: a unit that converts to in/day is a rate, so "mm/day" stays a rate.
  // An empty unit counts as a depth.
  if (!stored.empty() && units.Change(stored, "in/day").Match == UnitMatch::Converted)
    return Shell::UnitOf(Shell::UnitKind::Rate, system);
  return Shell::UnitOf(Shell::UnitKind::SmallDepth, system);
}

std::vector<UnconvertedColumn> ConvertWeatherTable(UnitConversion& units, RecordSet& table, UnitSystemEnum system) {
  std::vector<UnconvertedColumn> left;
  const auto& names = WeatherFieldNames();
  for (int k = 0; k < WeatherColumnCount; ++k) {
    auto field = table.GetField(names[k]);
    if (!field) continue;
    // Read before the conversion, so the result names the unit the file held.
    const std::string stored = field->Units();
    const std::string target = k < WaterColumnCount ? WaterTarget(units, stored, system)
                                                    : Shell::UnitOf(Shell::UnitKind::Temperature, system);
    const UnitChange change = Shell::ConvertShownColumn(units, table, names[k], target);
    if (!change.Converts()) left.push_back({names[k], stored});
  }
  return left;
}

std::string UnconvertedMessage(const std::vector<UnconvertedColumn>& columns) {
  if (columns.empty()) return {};
  std::string text = "These columns hold units of another kind than the ones shown, so they are shown and saved "
                     "as they are stored, without conversion:";
  for (const auto& c : columns) text += "\n" + c.Field + " (" + c.Units + ")";
  return text;
}

}  // namespace Climate
