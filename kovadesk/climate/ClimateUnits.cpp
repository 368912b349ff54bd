#include "kovadesk/climate/ClimateUnits.h"

#include <cmath>

#include "kovadesk/climate/ClimateCheck.h"
#include "tabula/Field.h"
#include "tabula/RecordSet.h"
#include "units/UnitConversion.h"

namespace Climate {

std::string WaterTarget(UnitConversion& units, const std::string& stored, UnitSystemEnum system) {
  if (!stored.empty() && units.Change(stored, "in/day").Match == UnitMatch::Converted)
    return Shell::UnitOf(Shell::UnitKind::Rate, system);
  return Shell::UnitOf(Shell::UnitKind::SmallDepth, system);
}

namespace {

// A value converted there and back comes back as 49.999999999999986 for 50 (a
// temperature goes through kelvin, whose offsets are hundreds of degrees):
// twelve significant digits, far more than any weather value holds, take that
// noise away before a file is written, so that it keeps the figures typed.
double Tidy(double value) {
  if (value == 0 || !std::isfinite(value)) return value;
  const int digits = 12 - static_cast<int>(std::ceil(std::log10(std::fabs(value))));
  if (digits <= 0 || digits > 300) return value;
  const double scale = std::pow(10.0, digits);
  const double tidy = std::round(value * scale) / scale;
  return std::isfinite(tidy) ? tidy : value;
}

void TidyColumn(RecordSet& table, const std::string& field) {
  const int32_t index = table.FieldIndex(field);
  if (index < 1) return;
  for (int32_t n = 1; n <= table.RecordCount(); ++n) {
    const VariantValue v = table.RecordValue(n, {}, index);
    if (!v.IsNumber()) continue;
    const double tidy = Tidy(v.ToDouble());
    if (tidy != v.ToDouble()) table.SetRecordValueNumber(n, tidy, {}, index);
  }
}

}  // namespace

std::vector<UnconvertedColumn> ConvertWeatherTable(UnitConversion& units, RecordSet& table, UnitSystemEnum system,
                                                   bool forFile) {
  std::vector<UnconvertedColumn> left;
  const auto& names = WeatherFieldNames();
  for (int k = 0; k < WeatherColumnCount; ++k) {
    auto field = table.GetField(names[k]);
    if (!field) continue;
    const std::string stored = field->Units();
    const std::string target = k < WaterColumnCount ? WaterTarget(units, stored, system)
                                                    : Shell::UnitOf(Shell::UnitKind::Temperature, system);
    const UnitChange change = units.ConvertColumn(table, names[k], target);
    if (!change.Converts()) {
      left.push_back({names[k], stored});
      continue;
    }
    if (forFile) TidyColumn(table, names[k]);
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
