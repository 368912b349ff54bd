// Column and unit texts of the field output tables. The texts (blanks
// included) are the contract with every reader of the files: the result
// viewers, the graph reader and the pond model look columns up by them.

#include <string>
#include <span>
#include <string_view>

#include "cropsim/report/report.h"

namespace CropSimReport {
namespace {

// Builds the ordered lists of name and unit texts that head the output tables, one pair for each
// column. The constant tables hold the texts with their padding, and AddFixed and AddBlocks pick
// rows by the salinity and nitrogen switches and append them to a list the caller owns. The order
// of those appends is the column order of the file, so moving a call or a table row moves a
// column. ColumnLine and UnitLine then turn one finished list into two TAB-separated lines whose
// cells correspond. Nothing is kept between calls.
enum class Group { Always, Salinity, Nitrogen };

// The views point at string literals, which live as long as the program, so the tables need no
// allocation. AddFixed turns them into strings when a column is selected.
struct FixedColumn {
  std::string_view Name;
  // A column without a unit holds blanks as wide as its name, not an empty text: "SCS CN" has six
  // blanks.
  std::string_view Unit;
  Group Switch;
  // Rows that leave out the fourth initializer get false and appear in every table built from
  // them. AddFixed reads the flag only after the group switch has let the row through.
  bool DailyOnly = false;  // chemical tables: only in the daily file
};

// One block becomes as many columns as there are layers. The prefixes are six characters and
// LayerColumnName adds two, which is why the units are padded to eight.
struct LayerBlock {
  std::string_view Prefix;
  std::string_view Unit;
  Group Switch;
};

// The two switches are independent: with nitrogen on and salinity off, the Always and Nitrogen
// rows pass and the Salinity rows drop out.
bool IsOn(Group switchGroup, bool salinity, bool nitrogen) {
  switch (switchGroup) {
    case Group::Always: return true;
    case Group::Salinity: return salinity;
    case Group::Nitrogen: return nitrogen;
  }
  // Reached only by a value outside the three enumerators. A new group without its own case would
  // end here, and its columns would vanish from the tables without an error.
  return false;
}

// Graph file: the day's values, their running sums ("A" prefix) and the profile.
constexpr FixedColumn kGraphFixed[] = {
    {"        Date", "            ", Group::Always},
    {"    PET", "     in", Group::Always},
    {"   APET", "     in", Group::Always},
    {"    AET", "     in", Group::Always},
    {"   AAET", "     in", Group::Always},
    {"   Evap", "     in", Group::Always},
    {"  AEvap", "     in", Group::Always},
    {"   Tran", "     in", Group::Always},
    {"  ATran", "     in", Group::Always},
    {"EvapInt", "     in", Group::Always},
    {"AEvapInt", "      in", Group::Always},
    {" Precip", "     in", Group::Always},
    {"APrecip", "     in", Group::Always},
    {" IrrDep", "     in", Group::Always},
    {"AIrrDep", "     in", Group::Always},
    {"SCS CN", "      ", Group::Always},
    {" Runoff", "     in", Group::Always},
    {"ObsRnff", "     in", Group::Always},
    {"ARunoff", "     in", Group::Always},
    {"  Infil", "     in", Group::Always},
    {" AInfil", "     in", Group::Always},
    {"   Perc", "     in", Group::Always},
    {"  APerc", "     in", Group::Always},
    {"DeepDrn", "     in", Group::Always},
    {"ADeepDrn", "      in", Group::Always},
    {" Stress", "       ", Group::Always},
    {"AStress", "       ", Group::Always},
    {" YldRed", "       ", Group::Always},
    {"AYldRed", "       ", Group::Always},
    {"TempMin", "     \u00B0F", Group::Always},
    {"TempMax", "     \u00B0F", Group::Always},
    {"SnowDep", "     in", Group::Always},
    {"FrstDep", "     in", Group::Always},
    {" Canopy", "      %", Group::Always},
    {"  Green", "      %", Group::Always},
    {"RootDpth", "      in", Group::Always},
    {"SPMoist", "     in", Group::Always},
    {"IrrSlnMas", "    lb/ac", Group::Salinity},
    {"AIrrSlnMas", "     lb/ac", Group::Salinity},
    {"PerSlnMas", "    lb/ac", Group::Salinity},
    {"APerSlnMas", "     lb/ac", Group::Salinity},
    {"DrnSlnMas", "    lb/ac", Group::Salinity},
    {"ADrnSlnMas", "     lb/ac", Group::Salinity},
    {"SPSlnMas", "   lb/ac", Group::Salinity},
    {"IrrTrcMas", "    lb/ac", Group::Nitrogen},
    {"AIrrTrcMas", "     lb/ac", Group::Nitrogen},
    {" Trc Add", "   lb/ac", Group::Nitrogen},
    {"A Trc Add", "    lb/ac", Group::Nitrogen},
    // These two units are one character off their names' widths in files
    // that readers already hold; they stay as they are.
    {"PerTrcMas", "     lb/ac", Group::Nitrogen},
    {"APerTrcMas", "    lb/ac", Group::Nitrogen},
    {"DrnTrcMas", "    lb/ac", Group::Nitrogen},
    {"ADrnTrcMas", "     lb/ac", Group::Nitrogen},
    {"SPTrcMas", "   lb/ac", Group::Nitrogen},
    {"Urea Add", "   lb/ac", Group::Nitrogen},
    {"AUrea Add", "    lb/ac", Group::Nitrogen},
    {"Hydrlyss", "   lb/ac", Group::Nitrogen},
    {"AHydrlyss", "    lb/ac", Group::Nitrogen},
    {"Urea Mas", "   lb/ac", Group::Nitrogen},
    {" Mnrlztn", "   lb/ac", Group::Nitrogen},
    {"A Mnrlztn", "    lb/ac", Group::Nitrogen},
    {" NH4 Add", "   lb/ac", Group::Nitrogen},
    {"A NH4 Add", "    lb/ac", Group::Nitrogen},
    {" Ntrfctn", "   lb/ac", Group::Nitrogen},
    {"A Ntrfctn", "    lb/ac", Group::Nitrogen},
    {"SPNH4Mas", "   lb/ac", Group::Nitrogen},
    {"PrcNO3Mas", "    lb/ac", Group::Nitrogen},
    {"APrcNO3Mas", "     lb/ac", Group::Nitrogen},
    {"IrrNO3Mas", "    lb/ac", Group::Nitrogen},
    {"AIrrNO3Mas", "     lb/ac", Group::Nitrogen},
    {" NO3 Add", "   lb/ac", Group::Nitrogen},
    {"A NO3 Add", "    lb/ac", Group::Nitrogen},
    {"PerNO3Mas", "    lb/ac", Group::Nitrogen},
    {"APerNO3Mas", "     lb/ac", Group::Nitrogen},
    {"DrnNO3Mas", "    lb/ac", Group::Nitrogen},
    {"ADrnNO3Mas", "     lb/ac", Group::Nitrogen},
    {" Plnt Up", "   lb/ac", Group::Nitrogen},
    {"A Plnt Up", "    lb/ac", Group::Nitrogen},
    {"SPNO3Mas", "   lb/ac", Group::Nitrogen},
};

// Per-layer blocks of the graph file; the daily chemical file uses the
// chemistry blocks with the same units.
constexpr LayerBlock kMoistureBlocks[] = {
    {"MstDep", "      in", Group::Always},
    {"MstPct", "       %", Group::Always},
    {"MstObs", "       %", Group::Always},
};

// Four salinity blocks come before nine nitrogen blocks, and AddBlocks finishes all layers of one
// block before the next. With both switches on and 10 layers this gives 13 * 10 = 130 columns.
constexpr LayerBlock kChemicalBlocks[] = {
    {"SlnMas", "   lb/ac", Group::Salinity},
    {"SlnCon", "     ppm", Group::Salinity},
    {"SlnSat", "    dS/m", Group::Salinity},
    {"SlnObs", "    dS/m", Group::Salinity},
    {"TrcMas", "   lb/ac", Group::Nitrogen},
    {"TrcCon", "     ppm", Group::Nitrogen},
    {"TrcObs", "   lb/ac", Group::Nitrogen},
    {"NH4Mas", "   lb/ac", Group::Nitrogen},
    {"NH4Con", "     ppm", Group::Nitrogen},
    {"NH4Obs", "   lb/ac", Group::Nitrogen},
    {"NO3Mas", "   lb/ac", Group::Nitrogen},
    {"NO3Con", "     ppm", Group::Nitrogen},
    {"NO3Obs", "   lb/ac", Group::Nitrogen},
};

// Annual and monthly water budget: the monthly file leads with "MON" and has
// a blank unit under "DLT-SM".
constexpr FixedColumn kSummaryBudget[] = {
    {"   PET", "    in", Group::Always},
    {"   AET", "    in", Group::Always},
    {"  EVAP", "    in", Group::Always},
    {"  TRAN", "    in", Group::Always},
    {"   INT", "    in", Group::Always},
    {"PRECIP", "    in", Group::Always},
    {" IRRIG", "    in", Group::Always},
    {"RUNOFF", "    in", Group::Always},
    {" INFIL", "    in", Group::Always},
    {"  PERC", "    in", Group::Always},
    {"DEEPDRN", "     in", Group::Always},
};

// The order must match the cells WriteDailyRows puts out: the date text first, then 21 numbers
// from DOY to SMOIST. A row added or moved here needs the same change in that function's value
// array and cell plan, or the values stand under the wrong names.
constexpr FixedColumn kDailyFixed[] = {
    {"        DATE", "            ", Group::Always},
    {"DOY", "   ", Group::Always},
    {"   PET", "    in", Group::Always},
    {"   AET", "    in", Group::Always},
    {"  EVAP", "    in", Group::Always},
    {"  TRAN", "    in", Group::Always},
    {"   INT", "    in", Group::Always},
    {"PRECIP", "    in", Group::Always},
    {" IRRIG", "    in", Group::Always},
    {"SCS CN", "      ", Group::Always},
    {"RUNOFF", "    in", Group::Always},
    {" INFIL", "    in", Group::Always},
    {"  PERC", "    in", Group::Always},
    {"DEEPDRN", "     in", Group::Always},
    {"STRESS", "      ", Group::Always},
    {"YLDRED", "      ", Group::Always},
    {"TempMin", "     \u00B0F", Group::Always},
    {"TempMax", "     \u00B0F", Group::Always},
    {"  SNOW", "    in", Group::Always},
    {"FREEZE", "    in", Group::Always},
    {"DLT-SM", "    in", Group::Always},
    {" SMOIST", "     in", Group::Always},
};

// The daily table takes all these rows, in the order of the day, salinity and nitrogen arrays in
// WriteDailyRows. The annual and monthly tables skip the five marked true. With both switches on
// that is 30 columns for the daily table and 25 for the others, before the date columns. PerTrcMas
// has a nine-character unit here but a ten-character one in the graph table, so the two rows are
// not interchangeable.
constexpr FixedColumn kChemicalFixed[] = {
    {"   PET", "    in", Group::Always},
    {"PRECIP", "    in", Group::Always},
    {" IRRIG", "    in", Group::Always},
    {"IrrSlnMas", "    lb/ac", Group::Salinity},
    {"PerSlnMas", "    lb/ac", Group::Salinity},
    {"DrnSlnMas", "    lb/ac", Group::Salinity},
    {" Dlt-Sln", "   lb/ac", Group::Salinity},
    {"SPSlnMas", "   lb/ac", Group::Salinity, true},
    {"IrrTrcMas", "    lb/ac", Group::Nitrogen},
    {" Trc Add", "   lb/ac", Group::Nitrogen},
    {"PerTrcMas", "    lb/ac", Group::Nitrogen},
    {"DrnTrcMas", "    lb/ac", Group::Nitrogen},
    {" Dlt-Trc", "   lb/ac", Group::Nitrogen},
    {"SPTrcMas", "   lb/ac", Group::Nitrogen, true},
    {"Urea Add", "   lb/ac", Group::Nitrogen},
    {"Hydrlyss", "   lb/ac", Group::Nitrogen},
    {"Urea Mas", "   lb/ac", Group::Nitrogen, true},
    {" Mnrlztn", "   lb/ac", Group::Nitrogen},
    {" NH4 Add", "   lb/ac", Group::Nitrogen},
    {" Ntrfctn", "   lb/ac", Group::Nitrogen},
    {" Dlt-NH4", "   lb/ac", Group::Nitrogen},
    {"SPNH4Mas", "   lb/ac", Group::Nitrogen, true},
    {"PrcNO3Mas", "    lb/ac", Group::Nitrogen},
    {"IrrNO3Mas", "    lb/ac", Group::Nitrogen},
    {" NO3 Add", "   lb/ac", Group::Nitrogen},
    {"PerNO3Mas", "    lb/ac", Group::Nitrogen},
    {"DrnNO3Mas", "    lb/ac", Group::Nitrogen},
    {" Plnt Up", "   lb/ac", Group::Nitrogen},
    {" Dlt-NO3", "   lb/ac", Group::Nitrogen},
    {"SPNO3Mas", "   lb/ac", Group::Nitrogen, true},
};

// PET, PRECIP, RUNOFF and IRRIG are padded to seven characters here and to six in the daily table.
// Since columns are found by their exact text, rows cannot be borrowed from one table for the
// other.
constexpr FixedColumn kPondColumns[] = {
    {"        DATE", "            ", Group::Always},
    {"DAY", "   ", Group::Always},
    {"MONTH", "     ", Group::Always},
    {"YEAR", "    ", Group::Always},
    {"    PET", "     in", Group::Always},
    {" PRECIP", "     in", Group::Always},
    {" RUNOFF", "     in", Group::Always},
    {"DEEPDRN", "     in", Group::Always},
    {"  IRRIG", "     in", Group::Always},
};

// Appends without clearing, so a caller can put its own leading columns into the list first. The
// daily argument matters only for tables with DailyOnly rows; its default keeps every row that the
// switches allow.
template <class Range>
void AddFixed(Columns& out, const Range& table, bool salinity, bool nitrogen, bool daily = true) {
  for (const FixedColumn& column : table) {
    if (!IsOn(column.Switch, salinity, nitrogen)) continue;
    if (column.DailyOnly && !daily) continue;
    out.push_back({std::string(column.Name), std::string(column.Unit)});
  }
}

// The block is the outer loop: two layers give "MstDep 1", "MstDep 2", "MstPct 1", "MstPct 2". The
// range is a template parameter because DailyColumns passes a span over part of a table, while the
// other callers pass whole arrays.
template <class Range>
void AddBlocks(Columns& out, const Range& blocks, int32_t layers, bool salinity, bool nitrogen) {
  for (const LayerBlock& block : blocks) {
    if (!IsOn(block.Switch, salinity, nitrogen)) continue;
    // Layers are numbered from 1 in the names. A count of zero or less adds no columns.
    for (int32_t layer = 1; layer <= layers; ++layer)
      out.push_back({LayerColumnName(block.Prefix, layer), std::string(block.Unit)});
  }
}

// The member pointer selects the name or the unit, so both heading lines come from the same loop
// and have the same number of TABs. An empty list gives an empty line.
std::string Join(const Columns& columns, std::string Column::*text) {
  std::string line;
  for (size_t i = 0; i < columns.size(); ++i) {
    // The TAB goes before every cell but the first, so the line has no trailing TAB that a reader
    // could take for one more column.
    if (i > 0) line += '\t';
    line += columns[i].*text;
  }
  return line;
}

}  // namespace

// The number is padded with a blank, not a zero: prefix "MstPct" gives "MstPct 3" for layer 3 and
// "MstPct12" for layer 12. From layer 100 on the name grows beyond eight characters.
std::string LayerColumnName(std::string_view prefix, int32_t layer) {
  std::string number = std::to_string(layer);
  // The size test also guards the subtraction, which is unsigned and would wrap round for a number
  // of three digits.
  if (number.size() < 2) number.insert(0, 2 - number.size(), ' ');
  return std::string(prefix) + number;
}

// The moisture blocks are all in the Always group, so the switches change only the fixed part and
// the chemical blocks. With both off and 10 layers the list has 37 + 3 * 10 = 67 columns.
Columns GraphColumns(int32_t layers, bool salinity, bool nitrogen) {
  Columns out;
  AddFixed(out, kGraphFixed, salinity, nitrogen);
  AddBlocks(out, kMoistureBlocks, layers, salinity, nitrogen);
  AddBlocks(out, kChemicalBlocks, layers, salinity, nitrogen);
  return out;
}

// The summary rows are all in the Always group, so the two false arguments remove nothing. The
// result is YEAR, the 11 budget columns and three closing ones.
Columns AnnualColumns() {
  Columns out{{"YEAR", "    "}};
  AddFixed(out, kSummaryBudget, false, false);
  // Stays outside the shared budget table because its unit text differs between the annual and the
  // monthly file.
  out.push_back({"DLT-SM", "    in"});
  out.push_back({"STRESS", "      "});
  out.push_back({"YLDRED", "      "});
  return out;
}

Columns MonthlyColumns() {
  Columns out{{"MON", "   "}, {"YEAR", "    "}};
  AddFixed(out, kSummaryBudget, false, false);
  out.push_back({"DLT-SM", "      "});
  out.push_back({"STRESS", "      "});
  out.push_back({"YLDRED", "      "});
  return out;
}

Columns DailyColumns(int32_t layers) {
  Columns out;
  AddFixed(out, kDailyFixed, false, false);
  // Skipping the first block drops MstDep and leaves MstPct and MstObs, the two layer groups
  // WriteDailyRows writes. This relies on MstDep staying first in kMoistureBlocks.
  AddBlocks(out, std::span(kMoistureBlocks).subspan(1), layers, false, false);
  return out;
}

// The period decides the leading columns, then the shared chemical rows follow. The layer count
// has an effect only for the daily table.
Columns ChemicalColumns(ChemicalTable table, int32_t layers, bool salinity, bool nitrogen) {
  Columns out;
  switch (table) {
    case ChemicalTable::Annual:
      out.push_back({"YEAR", "    "});
      break;
    case ChemicalTable::Monthly:
      out.push_back({"MON", "   "});
      out.push_back({"YEAR", "    "});
      break;
    case ChemicalTable::Daily:
      out.push_back({"        DATE", "            "});
      out.push_back({"DOY", "   "});
      break;
  }
  // One flag steers both differences of the daily table: it keeps the DailyOnly rows and adds the
  // per-layer blocks.
  const bool daily = table == ChemicalTable::Daily;
  AddFixed(out, kChemicalFixed, salinity, nitrogen, daily);
  if (daily) AddBlocks(out, kChemicalBlocks, layers, salinity, nitrogen);
  return out;
}

Columns PondColumns() {
  Columns out;
  AddFixed(out, kPondColumns, false, false);
  return out;
}

Columns IrrigationColumns() {
  // The unit line repeats the date column's name instead of blanks.
  return {{"        DATE", "        DATE"}, {"DEPTH", "   in"}};
}

// Call this and UnitLine with the same list; only then do the cells of the two heading lines
// belong together.
std::string ColumnLine(const Columns& columns) { return Join(columns, &Column::Name); }
std::string UnitLine(const Columns& columns) { return Join(columns, &Column::Unit); }

}  // namespace CropSimReport
