#pragma once
// The soil water panel's dealings with the text-table database and the common
// number texts, kept apart from the drawing layer: both publish enumerations of
// the same names (TriStateEnum, HorizontalAlignEnum), so no file includes both.

#include <memory>
#include <string>

class RecordSet;
class UnitConversion;

namespace LoamView::Data {

// The chart's record set: four double fields "Soil Moisture", "Matric Tension",
// "Total Tension" and "Hydraulic Cond.".
std::shared_ptr<RecordSet> MakeChartRecordSet();
void ClearRows(RecordSet& rs);
void AddRow(RecordSet& rs, double moisture, double matric, double total, double conductivity);
int RowCount(RecordSet& rs);
// The value of `field` in record `record` (1 first).
double RowValue(RecordSet& rs, int record, const std::string& field);

// The panel's unit converter (the shipped unit table), given the library's event log settings.
std::shared_ptr<UnitConversion> MakeUnitConverter();
// The factor from `from` to `to` units ("" a plain fraction).
double Conversion(UnitConversion& units, const std::string& from, const std::string& to);

// Reads the contact texts from "ContactInfo.ini" with "ContactInfo.ftmp" in
// `folder` into the library's values; false when a file or the table is missing.
bool ReadContactFile(const std::string& folder);

// A display's number: `decimals` decimals, "." always, right-aligned in 4.
std::string DisplayNumber(double value, int decimals);
// A report cell: a TAB when `leadingTab`, then the number right-aligned in `width`.
std::string ReportCell(double value, int decimals, int width, bool leadingTab);
// The value with `decimals` decimals, "." always.
std::string Fixed(double value, int decimals);

}  // namespace LoamView::Data
