#pragma once
// The tables of a management file and the rules that keep them in step, apart
// from the window: the rotation years that tie the per-year tables to the
// rotation, inserting and deleting a year (every table renumbered), and the
// unit switch, which converts the timing and depth values of each year by that
// year's own options.
//
// Where a specific depth is kept: under depth option 2 ("Specific Depth") with
// timing option 2 ("Specific Dates"), the pairing the editor makes, each date's
// depth is the "Value" of that date's "Irrigation Timing Values" record, in the
// unit named by the year's "Depth Units"; the unit switch converts those values
// by that unit and leaves the year's "Irrigation Depth Values" alone, and
// "Timing Units" stays empty. The field input writer reads the depths there.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class Database;
class RecordSet;
class UnitConversion;

namespace FieldInputs {

// The field that numbers a rotation's years in every per-year table.
inline constexpr const char* kYear = "Rotation Year";

struct ManagementTables {
  std::shared_ptr<RecordSet> General, Rotation, Irrigation, TimingValues, DepthValues, Chemistry, Applied;

  // The seven tables of a read file (made when missing), with the fields the editor uses.
  static ManagementTables From(Database& data);
  // "Irrigation", "Irrigation Timing Values", "Irrigation Depth Values",
  // "Irrigation Chemistry", "Applied Chemicals".
  std::array<RecordSet*, 5> PerYear() const;
};

// The unit the timing values of an option are shown in ("" for none), and the
// depth values'. `si`: the SI system.
std::string TimingUnit(int32_t option, bool si);
std::string DepthUnit(int32_t option, bool si);
// Whether the year's depths are kept in its timing values (depth 2 with timing 2).
bool DepthsInTimingValues(int32_t timingOption, int32_t depthOption);

// Loading: records of a year below 1 go from every table; "Irrigation" keeps
// the first record of each year (a later one is a stale duplicate); "Rotation"
// gets a record for each year up to the largest year of any table. Returns the
// number of rotation years (at least 1).
int32_t PrepareRotationYears(ManagementTables& tables);

// Converts every unit-bearing value to the English or SI units the editor
// shows, each year's timing and depth values by its own options.
void ConvertManagementUnits(ManagementTables& tables, bool si, UnitConversion& units);

// Deletes year `year` from every table and numbers the later years one lower.
void DeleteRotationYear(ManagementTables& tables, int32_t year);
// Makes room for a new year `year` (at least 1) in every table: that year and
// the later ones are numbered one higher; records above `years` (the count
// before the insert) go. Appends the new "Rotation" record.
void InsertRotationYear(ManagementTables& tables, int32_t year, int32_t years);

}  // namespace FieldInputs
