/*
 * Builds small in-memory record sets by declaring the fields first, adding records under those
 * field names and then moving to the first record. The daily weather comes from a fixed seed, so
 * each run gets the same numbers.
 */
#include "plotkit/tests/DataFixtures.h"

#include <cmath>

#include "tabula/RecordSet.h"

namespace PlotKitTest {

std::shared_ptr<RecordSet> MakeTable(const std::vector<std::string>& fields,
                                     const std::vector<std::vector<double>>& rows, bool sortFirst) {
  auto table = std::make_shared<RecordSet>();
  for (const std::string& f : fields) table->AddField(f, DTDouble);
  // Names and numbers are passed as parallel lists, so a row holds its values in the order of
  // `fields`.
  std::vector<VariantValue> keys(fields.begin(), fields.end());
  for (const auto& row : rows) {
    std::vector<VariantValue> values;
    for (double v : row) values.emplace_back(v);
    table->AddRecord(keys, values);
  }
  // Sorting needs at least one field, as front() of an empty list is undefined.
  if (sortFirst) table->AddSort(fields.front(), Ascending);
  table->MoveFirst();
  return table;
}

std::shared_ptr<RecordSet> MakeCategoryTable(const std::vector<std::string>& labels, const std::vector<double>& values) {
  auto table = std::make_shared<RecordSet>();
  table->AddField("Crop", DTString);
  table->AddField("Yield", DTDouble);
  // The labels set the record count, so `values` must be at least as long.
  for (size_t i = 0; i < labels.size(); ++i)
    table->AddRecord(std::vector<VariantValue>{"Crop", "Yield"},
                     std::vector<VariantValue>{VariantValue(labels[i]), VariantValue(values[i])});
  table->MoveFirst();
  return table;
}

std::shared_ptr<RecordSet> MakeDailyTable(int days, double firstDay) {
  auto table = std::make_shared<RecordSet>();
  table->AddField("Date", DTDate);
  table->AddField("Precipitation", DTDouble);
  table->AddField("Runoff", DTDouble);
  table->AddField("SoilWater", DTDouble);
  std::vector<VariantValue> keys{"Date", "Precipitation", "Runoff", "SoilWater"};
  double soil = 4.0;  // in
  unsigned seed = 12345;
  for (int d = 0; d < days; ++d) {
    // Unsigned arithmetic wraps on overflow, which keeps the sequence well defined.
    seed = seed * 1103515245u + 12345u;
    double season = std::sin(2 * 3.14159265358979 * (d % 365) / 365.0);
    double rain = ((seed >> 16) % 100) < 25 ? ((seed >> 8) % 120) / 100.0 : 0;  // in
    // Only rain above 0.6 runs off, by half the excess: 1.0 gives 0.2.
    double runoff = rain > 0.6 ? (rain - 0.6) * 0.5 : 0;                        // in
    // The daily loss swings between 0.04 and 0.20 with the season.
    soil = std::clamp(soil + rain - runoff - 0.12 - 0.08 * season, 1.0, 8.0);   // in
    table->AddRecord(keys, std::vector<VariantValue>{VariantValue(DateValue{firstDay + d}), VariantValue(rain),
                                                      VariantValue(runoff), VariantValue(soil)});
  }
  table->AddSort("Date", Ascending);
  table->MoveFirst();
  return table;
}

}  // namespace PlotKitTest
