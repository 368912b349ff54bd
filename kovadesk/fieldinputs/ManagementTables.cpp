/*
 * Keeps the seven tables of a management file consistent by rotation year. From binds the tables
 * and gives them the fields and sort orders; PrepareRotationYears then cleans the year numbers and
 * returns the count that InsertRotationYear takes as its limit. Loading, inserting and deleting
 * all go through Walk, which holds record positions steady while records are dropped or their sort
 * key changes. The unit switch reads each year's options and unit names from "Irrigation" and
 * scales the value records of that year, so it relies on one "Irrigation" record a year.
 */
#include "kovadesk/fieldinputs/ManagementTables.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "kovadesk/shell/DisplayUnits.h"
#include "tabula/Database.h"
#include "tabula/EventBlockers.h"
#include "tabula/RecordSet.h"
#include "units/UnitConversion.h"

namespace FieldInputs {

using RecordSetPtr = std::shared_ptr<RecordSet>;

namespace {

// A null year reads as 0, below the first valid year, so the loading, inserting and deleting walks
// drop such a record.
int32_t YearOf(RecordSet& table, int32_t record) {
  if (table.RecordValueIsNull(record, kYear)) return 0;
  return static_cast<int32_t>(std::lround(table.RecordValueNumber(record, kYear)));
}

// A missing option reads as 0, which TimingUnit answers with no unit and DepthUnit with "%".
int32_t OptionOf(RecordSet& table, int32_t record, const char* field) {
  if (table.RecordValueIsNull(record, field)) return 0;
  return static_cast<int32_t>(std::lround(table.RecordValueNumber(record, field)));
}

// Runs `keep` over every record; a record it refuses is deleted. The set's
// events and order are held back during the walk and the set is sorted again.
template <class Keep>
void Walk(RecordSet& table, Keep keep) {
  const RecordSetEventBlocker quiet(table);
  const bool resort = table.AutoResort();
  // Callers rewrite the year, the leading sort key, during the walk. A resort at that moment could
  // carry a record across r, so that it is renumbered twice or missed.
  table.SetAutoResort(false);
  int32_t r = 1;
  while (r <= table.RecordCount()) {
    if (keep(r)) {
      ++r;
      continue;
    }
    table.SetAbsolutePosition(r);
    // r stays where it is after a delete, because the next record moves into this position.
    table.DeleteRecord();
  }
  table.SetAutoResort(resort);
  if (!table.Sort().empty()) table.Resort();
  if (table.RecordCount() > 0) table.MoveFirst();
}

// Multiplies the "Value" of every record of `year` in `table`, kept to the digits a window keeps.
void ScaleYear(RecordSet& table, int32_t year, double factor) {
  // Leaving early also spares values whose unit does not change from being rounded to the shown
  // digits.
  if (factor == 1) return;
  const UnitChange change{UnitMatch::Converted, factor, 0};
  for (int32_t r = 1; r <= table.RecordCount(); ++r)
    if (YearOf(table, r) == year && !table.RecordValueIsNull(r, "Value"))
      table.SetRecordValueNumber(r, change.Apply(table.RecordValueNumber(r, "Value"), Shell::kShownDigits), "Value");
}

}  // namespace

ManagementTables ManagementTables::From(Database& data) {
  ManagementTables t;
  t.General = data.AddTable("General");
  t.Rotation = data.AddTable("Rotation");
  t.Irrigation = data.AddTable("Irrigation");
  t.TimingValues = data.AddTable("Irrigation Timing Values");
  t.DepthValues = data.AddTable("Irrigation Depth Values");
  t.Chemistry = data.AddTable("Irrigation Chemistry");
  t.Applied = data.AddTable("Applied Chemicals");
  t.General->AddField("Description");
  for (RecordSet* table : {t.Rotation.get(), t.Irrigation.get(), t.TimingValues.get(), t.DepthValues.get(),
                           t.Chemistry.get(), t.Applied.get()})
    table->AddField(kYear, DTLong);
  t.Rotation->AddField("Crop File");
  t.Irrigation->AddField("Irrigation Method");
  for (const char* field : {"Timing Option", "Depth Option"}) t.Irrigation->AddField(field, DTLong);
  for (const char* field : {"Timing Units", "Depth Units"}) t.Irrigation->AddField(field);
  for (RecordSet* table : {t.TimingValues.get(), t.DepthValues.get()}) {
    table->AddField("Date", DTDate, {}, "mmm dd, yyyy");
    table->AddField("Value", DTDouble);
  }
  // The orders kept (the chemistry of the water stays in the order read or added).
  t.Rotation->SetSort("[Rotation Year]");
  t.Irrigation->SetSort("[Rotation Year]");
  for (RecordSet* table : {t.TimingValues.get(), t.DepthValues.get(), t.Applied.get()})
    table->SetSort("[Rotation Year], [Date]");
  return t;
}

// "Rotation" is left out because PrepareRotationYears checks it in a walk of its own. The raw
// pointers are borrowed from the shared ones and do not keep the tables alive.
std::array<RecordSet*, 5> ManagementTables::PerYear() const {
  return {Irrigation.get(), TimingValues.get(), DepthValues.get(), Chemistry.get(), Applied.get()};
}

// Option 2 keeps dates, so it falls to the default and has no unit, as does 0 for a missing
// option.
std::string TimingUnit(int32_t option, bool si) {
  const Shell::UnitSystemEnum system = si ? Shell::SI : Shell::English;
  switch (option) {
    case 1: return "days";
    case 3:
    case 4: return "%";
    case 5:
    case 6: return Shell::UnitOf(Shell::UnitKind::Pressure, system);
    case 7:
    case 8: return Shell::UnitOf(Shell::UnitKind::Depth, system);
    default: return "";
  }
}

std::string DepthUnit(int32_t option, bool si) {
  if (option == 1 || option == 2) return Shell::UnitOf(Shell::UnitKind::Depth, si ? Shell::SI : Shell::English);
  return "%";
}

bool DepthsInTimingValues(int32_t timingOption, int32_t depthOption) { return timingOption == 2 && depthOption == 2; }

// The largest year is found before anything is removed or added. If "Rotation" lists years 1 and 3
// and "Applied Chemicals" reaches 4, the result is 4 and "Rotation" gains records for 2 and 4.
// Empty tables still give one year.
int32_t PrepareRotationYears(ManagementTables& t) {
  int32_t years = 1;
  for (RecordSet* table : {t.Rotation.get(), t.Irrigation.get(), t.TimingValues.get(), t.DepthValues.get(),
                           t.Chemistry.get(), t.Applied.get()})
    for (int32_t r = 1; r <= table->RecordCount(); ++r) years = std::max(years, YearOf(*table, r));
  for (RecordSet* table : t.PerYear()) Walk(*table, [&](int32_t r) { return YearOf(*table, r) >= 1; });
  // One "Irrigation" record a year: the first read.
  std::set<int32_t> seen;
  Walk(*t.Irrigation, [&](int32_t r) { return seen.insert(YearOf(*t.Irrigation, r)).second; });
  std::set<int32_t> listed;
  // Several "Rotation" records of one year all stay; the set only tells which years are missing.
  Walk(*t.Rotation, [&](int32_t r) {
    const int32_t year = YearOf(*t.Rotation, r);
    if (year < 1) return false;
    listed.insert(year);
    return true;
  });
  for (int32_t year = 1; year <= years; ++year)
    if (!listed.count(year)) t.Rotation->AddRecord(std::vector<VariantValue>{kYear}, std::vector<VariantValue>{VariantValue(year)});
  if (!t.Rotation->Sort().empty()) t.Rotation->Resort();
  return years;
}

// Most columns hold one unit and convert whole. The timing and depth values can mix units within a
// column, since each year picks its own options, so they are scaled year by year from the unit
// named in the year's "Irrigation" record.
void ConvertManagementUnits(ManagementTables& t, bool si, UnitConversion& units) {
  const Shell::UnitSystemEnum system = si ? Shell::SI : Shell::English;
  const std::string depth = Shell::UnitOf(Shell::UnitKind::Depth, system);
  const std::string mass = Shell::UnitOf(Shell::UnitKind::MassPerArea, system);
  Shell::ConvertShownColumn(units, *t.Irrigation, "Maximum Depth", depth);
  Shell::ConvertShownColumn(units, *t.Chemistry, "Nitrate", "ppm");
  Shell::ConvertShownColumn(units, *t.Irrigation, "Maximum Nitrate", mass);
  Shell::ConvertShownColumn(units, *t.Chemistry, "Tracer", "ppm");
  // Each year's timing and depth values by the year's own options.
  RecordSet& irrigation = *t.Irrigation;
  for (int32_t r = 1; r <= irrigation.RecordCount(); ++r) {
    const int32_t year = YearOf(irrigation, r);
    const int32_t timing = OptionOf(irrigation, r, "Timing Option");
    const int32_t depthOption = OptionOf(irrigation, r, "Depth Option");
    if (timing == 2) {
      irrigation.SetRecordValueString(r, "", "Timing Units");
    } else {
      const std::string to = TimingUnit(timing, si);
      // The old unit name gives the factor, so it must be read before the next line overwrites it.
      ScaleYear(*t.TimingValues, year, units.Conversion(irrigation.RecordValueString(r, "Timing Units"), to));
      irrigation.SetRecordValueString(r, to, "Timing Units");
    }
    const std::string to = DepthUnit(depthOption, si);
    const double factor = units.Conversion(irrigation.RecordValueString(r, "Depth Units"), to);
    // With timing 2 and depth 2, a switch from in to cm multiplies the year's timing values by
    // 2.54 here. The timing branch above has left them alone, so they are scaled once.
    ScaleYear(DepthsInTimingValues(timing, depthOption) ? *t.TimingValues : *t.DepthValues, year, factor);
    irrigation.SetRecordValueString(r, to, "Depth Units");
  }
  for (const char* field : {"Total Residue Nitrogen", "Total Crop Nitrogen Uptake"})
    Shell::ConvertShownColumn(units, *t.Rotation, field, mass);
  for (const char* field : {"Nitrate", "Ammonia", "Urea", "Tracer"}) Shell::ConvertShownColumn(units, *t.Applied, field, mass);
}

// Deleting year 2 of 1, 2, 3, 4 leaves the old 3 and 4 as 2 and 3. A `year` of 0 or less renumbers
// nothing and only drops records without a valid year.
void DeleteRotationYear(ManagementTables& t, int32_t year) {
  for (RecordSet* table : {t.Rotation.get(), t.Irrigation.get(), t.TimingValues.get(), t.DepthValues.get(),
                           t.Chemistry.get(), t.Applied.get()})
    Walk(*table, [&](int32_t r) {
      const int32_t y = YearOf(*table, r);
      if (y == year || y < 1) return false;
      if (y > year && year > 0) table->SetRecordValue(r, VariantValue(y - 1), kYear);
      return true;
    });
}

// Inserting year 2 into three years keeps 1, turns 2 and 3 into 3 and 4, and adds a "Rotation"
// record for 2. The other tables get no record for the new year.
void InsertRotationYear(ManagementTables& t, int32_t year, int32_t years) {
  year = std::max(year, 1);
  for (RecordSet* table : {t.Rotation.get(), t.Irrigation.get(), t.TimingValues.get(), t.DepthValues.get(),
                           t.Chemistry.get(), t.Applied.get()})
    Walk(*table, [&](int32_t r) {
      const int32_t y = YearOf(*table, r);
      if (y < 1 || y > years) return false;
      if (y >= year) table->SetRecordValue(r, VariantValue(y + 1), kYear);
      return true;
    });
  // Added after the walk, which would otherwise push the new record up with the later years.
  t.Rotation->AddRecord(std::vector<VariantValue>{kYear}, std::vector<VariantValue>{VariantValue(year)});
  if (!t.Rotation->Sort().empty()) t.Rotation->Resort();
}

}  // namespace FieldInputs
