#pragma once
// Record sets for the chart tests, the chart benchmark and the gallery: small
// made-up tables (the fixture library plotkit_fixtures).

#include <memory>
#include <string>
#include <vector>

class RecordSet;

namespace PlotKitTest {

// A table of number fields; with `sortFirst` sorted ascending on the first field.
std::shared_ptr<RecordSet> MakeTable(const std::vector<std::string>& fields,
                                     const std::vector<std::vector<double>>& rows, bool sortFirst = false);
// A table whose first field holds texts (category labels) and the second numbers.
std::shared_ptr<RecordSet> MakeCategoryTable(const std::vector<std::string>& labels, const std::vector<double>& values);
// `days` daily records from day `firstDay` (a date field "Date") with the number
// fields "Precipitation", "Runoff" and "SoilWater", sorted on the date: a
// made-up weather year repeated, as a field model's graph file holds them.
std::shared_ptr<RecordSet> MakeDailyTable(int days, double firstDay);

}  // namespace PlotKitTest
