#pragma once
// The pond project's fields that carry a unit, with the unit each is kept in
// under each unit system. The project window converts its tables to these when
// the project opens and when the unit system changes, so a saved project holds
// the units of its last save, each field labelled with its own unit; the model
// input writer converts from those labels. The percentages and durations keep
// one unit in both systems and are only labelled.

namespace ModelInput {

struct PondUnitField {
  const char* Table;
  const char* Field;
  const char* English;
  const char* Si;
};

inline constexpr PondUnitField kPondUnitFields[] = {
    {"General", "Spillway Crest", "ft", "m"},
    {"General", "Initial Water Depth", "ft", "m"},
    {"General", "Irrigation Lower Limit", "ft", "m"},
    {"General", "Pond Bottom Infiltration", "in", "cm"},
    {"General", "External Input Upper Limit", "ft", "m"},
    {"General", "External Input Lower Limit", "ft", "m"},
    {"General", "Supply Pump Lower Limit", "ft", "m"},
    {"General", "Drawdown Pump Upper Limit", "ft", "m"},
    {"General", "Drawdown Pump Lower Limit", "ft", "m"},
    {"General", "Minimum Inundation Duration", "day", "day"},
    {"Pond: Depth-Area", "Depth", "ft", "m"},
    {"Pond: Depth-Area", "Area", "acre", "ha"},
    {"Pond: Depth-Area", "Accum. Volume", "acre-ft", "ha-m"},
    {"Pond Bottom Seepage", "Seepage Rate", "in/day", "cm/day"},
    {"Water Table", "Depth", "ft", "m"},
    {"Outlet Pipe: Date-Crest", "Crest", "ft", "m"},
    {"Outlet Pipe: Stage-Discharge", "Stage", "ft", "m"},
    {"Outlet Pipe: Stage-Discharge", "Discharge", "ft^3/s", "L/s"},
    {"Watershed Fields", "Area", "acre", "ha"},
    {"Watershed Fields", "Percent", "%", "%"},
    {"Irrigated Fields", "Area", "acre", "ha"},
    {"Irrigated Fields", "Percent", "%", "%"},
    {"Input Ponds", "Seepage", "%", "%"},
    {"Input Ponds", "Supply Pump", "%", "%"},
    {"Input Ponds", "Drawdown Pump", "%", "%"},
    {"Input Ponds", "Outlet Pipe", "%", "%"},
    {"Input Ponds", "Spillway", "%", "%"},
    {"External Input", "Flow Rate", "gal/min", "L/min"},
    {"External Input", "Daily Duration", "hr/day", "hr/day"},
    {"Supply Pump", "Flow Rate", "gal/min", "L/min"},
    {"Supply Pump", "Daily Duration", "hr/day", "hr/day"},
    {"Drawdown Pump", "Flow Rate", "gal/min", "L/min"},
    {"Drawdown Pump", "Daily Duration", "hr/day", "hr/day"},
};

}  // namespace ModelInput
