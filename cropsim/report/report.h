#pragma once
// The heads of the field model's output files: column tables, the common
// output header and the yearly input echo. The writers themselves are private
// members of CropSim (Headers, WriteCommonHeader, YearlyHeader); this header
// holds what they share and what tests inspect.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace CropSimReport {

// One column of a TAB-separated table: its name and its unit text, each as
// wide as the column.
struct Column {
  std::string Name;
  std::string Unit;
};
using Columns = std::vector<Column>;

enum class ChemicalTable { Annual, Monthly, Daily };

// The columns of each table, per-layer blocks for layers 1 to `layers`.
Columns GraphColumns(int32_t layers, bool salinity, bool nitrogen);       // ".grf"
Columns AnnualColumns();                                                  // ".anl"
Columns MonthlyColumns();                                                 // ".mon"
Columns DailyColumns(int32_t layers);                                     // ".dly"
Columns ChemicalColumns(ChemicalTable table, int32_t layers, bool salinity,
                        bool nitrogen);                                   // ".achm" ".mchm" ".dchm"
Columns PondColumns();                                                    // ".fpin"
Columns IrrigationColumns();                                              // ".irr"

// A per-layer column name: the prefix and the layer number right-aligned in two
// characters ("MstDep 1", "MstDep12", "MstDep100").
std::string LayerColumnName(std::string_view prefix, int32_t layer);

// The column line and the unit line: the texts joined by single TABs.
std::string ColumnLine(const Columns& columns);
std::string UnitLine(const Columns& columns);

// Value with `decimals` decimals right-aligned in `width` characters, "." as
// decimal point, halves away from zero; a wider text is written whole.
std::string Num(double value, int32_t decimals, int32_t width);

// Whole number as plain decimal digits, "-" first when negative.
std::string Digits(int64_t value);

// Where the common output header takes its date and time values from (local day
// numbers with a fraction of a day). Tests replace them to get fixed heads.
struct HeaderClock {
  std::function<double()> Now;
  std::function<double(const std::string& path)> CreationDate;
  std::function<double(const std::string& path)> LastModifiedDate;
};
HeaderClock& Clock();
// Puts back the system clock and the file system's times.
void ResetClock();

}  // namespace CropSimReport
