#include "kovadesk/climate/ClimateUnits.h"

#include "kovadesk/climate/ClimateCheck.h"
#include "tabula/Field.h"
#include "tabula/RecordSet.h"
#include "units/UnitConversion.h"

namespace Climate {

std::string DepthUnit(UnitSystem system, bool smallDepth) {
  if (system == UnitSystem::English) return "in";
  return smallDepth ? "mm" : "cm";
}

std::string RateUnit(UnitSystem system) { return system == UnitSystem::English ? "in/day" : "mm/day"; }

std::string TemperatureUnit(UnitSystem system) { return system == UnitSystem::English ? "\u00b0F" : "\u00b0C"; }

std::string WaterTarget(UnitConversion& units, const std::string& stored, UnitSystem system) {
  if (!stored.empty() && units.Change(stored, "in/day").Match == UnitMatch::Converted) return RateUnit(system);
  return DepthUnit(system, true);
}

std::vector<UnconvertedColumn> ConvertWeatherTable(UnitConversion& units, RecordSet& table, UnitSystem system) {
  std::vector<UnconvertedColumn> left;
  const auto& names = WeatherFieldNames();
  for (int k = 0; k < WeatherColumnCount; ++k) {
    auto field = table.GetField(names[k]);
    if (!field) continue;
    const std::string stored = field->Units();
    const std::string target = k < WaterColumnCount ? WaterTarget(units, stored, system) : TemperatureUnit(system);
    if (!units.ConvertColumn(table, names[k], target).Converts()) left.push_back({names[k], stored});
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
