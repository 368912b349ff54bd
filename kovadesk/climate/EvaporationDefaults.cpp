/*
 * Moves the evaporation defaults between three document tables and one struct, and keeps the
 * annual value, monthly shares, totals and daily means in step. Load starts from New, lays the
 * stored values over it, empties non-finite ones and then derives the months. Edits run in two
 * directions: Derive goes from the annual value down to the days, SetMonthly and SetDaily go from
 * a month back up to the annual value and the shares. Monthly and Daily are not stored, since Load
 * can work them out again.
 */
#include "kovadesk/climate/EvaporationDefaults.h"

#include <cmath>
#include <memory>
#include <utility>

#include "common/DateTime.h"
#include "kovadesk/shell/DisplayUnits.h"
#include "kovadesk/shell/NonFiniteValues.h"
#include "tabula/Database.h"
#include "tabula/Field.h"
#include "tabula/GeneralTable.h"
#include "tabula/RecordSet.h"
#include "units/UnitConversion.h"

namespace Climate {

const char* MethodName(EstimationMethod method) { return method == PenmanLake ? "Penman (Lake)" : "Pan"; }

EstimationMethod MethodOf(const std::string& name) { return name == "Penman (Lake)" ? PenmanLake : Pan; }

int DaysInMonth(int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // A month outside 1 to 12 gives 30, so the result can be used as a divisor.
  return month >= 1 && month <= 12 ? kDays[month - 1] : 30;
}

const std::array<double, 12>& DefaultDistribution() {
  // The shares add up to 100, so the derived months add up to the annual value.
  static const std::array<double, 12> shares = {2.1, 2.8, 4.5, 7.5, 10.0, 13.1, 16.1, 15.8, 12.5, 8.5, 4.6, 2.5};
  return shares;
}

const std::array<double, 12>& MethodCoefficients(EstimationMethod method) {
  static const std::array<double, 12> pan = {0.55, 0.7, 0.78, 0.84, 0.88, 0.88, 0.88, 0.86, 0.8, 0.7, 0.58, 0.53};
  // With coefficients of 1 the potential evaporation equals the estimated one.
  static const std::array<double, 12> lake = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  return method == PenmanLake ? lake : pan;
}

EvaporationDefaults EvaporationDefaults::New() {
  EvaporationDefaults d;
  d.Method = Pan;
  d.Distribution = DefaultDistribution();
  d.Coefficient = MethodCoefficients(Pan);
  d.Derive();
  return d;
}

EvaporationDefaults EvaporationDefaults::Load(Database& data, UnitConversion& units, const std::string& shownDepth) {
  using RecordSetPtr = std::shared_ptr<RecordSet>;
  RecordSetPtr general = data.AddTable("General");
  RecordSetPtr distribution = data.AddTable("Monthly Distribution");
  RecordSetPtr coefficients = data.AddTable("PET Coefficient");
  for (const RecordSetPtr& table : {general, distribution, coefficients}) GeneralTable::DropLeadingRecord(*table);

  // Starting from a new document means that a table without records leaves its defaults in place.
  EvaporationDefaults d = New();
  d.AnnualUnits = shownDepth;
  if (general->RecordCount() > 0) {
    general->MoveFirst();
    d.Description = general->ValueString("Description");
    d.Method = MethodOf(general->ValueString("Estimation Method"));
    d.PrecipitationCoefficient =
        general->ValueIsNull("Precipitation Coefficient") ? 1 : general->ValueNumber("Precipitation Coefficient");
    d.Annual = general->ValueIsNull("Annual Evaporation") ? 0 : general->ValueNumber("Annual Evaporation");
    const std::string stored = general->FieldUnits("Annual Evaporation");
    // When the stored unit is no depth, the value goes on under its own unit, and AnnualUnits must
    // say so because Store writes it back.
    if (!Shell::ConvertShown(units, d.Annual, stored, d.AnnualUnits).Converts()) {
      d.AnnualUnits = stored;
      d.AnnualAsStored = true;
    }
  }
  // The method is set before the coefficients are read: loading keeps the stored ones.
  d.Coefficient = MethodCoefficients(d.Method);
  // A table without a record leaves the values as they were set above. In an existing record an
  // empty month reads as 0, not as the default for that month.
  auto readMonths = [&](RecordSet& table, std::array<double, 12>& values, const std::string& unit) {
    if (table.RecordCount() < 1) return;
    for (int m = 1; m <= 12; ++m) Shell::ConvertShownColumn(units, table, std::to_string(m), unit);
    table.MoveFirst();
    for (int m = 1; m <= 12; ++m) {
      const std::string field = std::to_string(m);
      values[m - 1] = table.ValueIsNull(field) ? 0 : table.ValueNumber(field);
    }
  };
  readMonths(*distribution, d.Distribution, "%");
  readMonths(*coefficients, d.Coefficient, "");
  // Must come before Derive, which would otherwise carry an infinite annual value or share into
  // the months and days.
  d.EmptyNonFinite();
  d.Derive();
  return d;
}

void EvaporationDefaults::Store(Database& data) const {
  std::shared_ptr<RecordSet> general = data.AddTable("General");
  if (general->RecordCount() < 1) general->AddRecord();
  general->MoveFirst();
  general->SetValueString(Description, "Description");
  general->SetValueString(MethodName(Method), "Estimation Method");
  general->SetValueNumber(Annual, "Annual Evaporation");
  general->SetValueNumber(PrecipitationCoefficient, "Precipitation Coefficient");
  general->UpdateRecord();
  // The number was written in AnnualUnits, so the field has to name that unit: the next Load
  // converts from it.
  if (auto field = general->GetField("Annual Evaporation")) field->SetUnits(AnnualUnits);
  auto writeMonths = [](RecordSet& table, const std::array<double, 12>& values, const std::string& unit) {
    if (table.RecordCount() < 1) table.AddRecord();
    table.MoveFirst();
    for (int m = 1; m <= 12; ++m) table.SetValueNumber(values[m - 1], std::to_string(m));
    table.UpdateRecord();
    for (int m = 1; m <= 12; ++m)
      if (auto field = table.GetField(std::to_string(m))) field->SetUnits(unit);
  };
  writeMonths(*data.AddTable("Monthly Distribution"), Distribution, "%");
  writeMonths(*data.AddTable("PET Coefficient"), Coefficient, "");
}

void EvaporationDefaults::EmptyNonFinite() {
  if (!std::isfinite(Annual)) {
    Annual = 0;
    Shell::NonFiniteAction::Note("General", "Annual Evaporation");
  }
  for (auto [values, table] : {std::pair{&Distribution, "Monthly Distribution"},
                               std::pair{&Coefficient, "PET Coefficient"}})
    for (int m = 1; m <= 12; ++m)
      if (!std::isfinite((*values)[m - 1])) {
        (*values)[m - 1] = 0;
        Shell::NonFiniteAction::Note(table, std::to_string(m));
      }
}

// With 40 in a year and 13.1 % in June, June gets 40 x 13.1 x 0.01 = 5.24 in, or about 0.175 in a
// day over 30 days. Shares that do not total 100 give months that do not add up to the annual
// value.
void EvaporationDefaults::Derive() {
  for (int m = 1; m <= 12; ++m) {
    Monthly[m - 1] = Annual * Distribution[m - 1] * 0.01;
    Daily[m - 1] = Monthly[m - 1] / DaysInMonth(m);
  }
}

// With the default shares of 40 in, raising June from 5.24 to 10.24 makes the annual value 45.
// June's share becomes 10.24 / 45 = 22.76 %, and January's 0.84 in falls from 2.1 to 1.87 %. A
// month outside 1 to 12 changes nothing.
void EvaporationDefaults::SetMonthly(int m, double value) {
  if (m < 1 || m > 12) return;
  Monthly[m - 1] = value;
  Daily[m - 1] = value / DaysInMonth(m);
  const double total = MonthlyTotal();
  Annual = total;
  // The new shares times the new annual value give the same months again, so a later Derive does
  // not undo the edit.
  for (int k = 0; k < 12; ++k) Distribution[k] = total > 0 ? Monthly[k] / total * 100 : 0;
}

void EvaporationDefaults::SetDaily(int m, double value) {
  if (m < 1 || m > 12) return;
  // Goes through the monthly total so that the annual value and the shares follow too: 0.2 a day
  // in June becomes 6 for the month.
  SetMonthly(m, value * DaysInMonth(m));
}

// No Derive is needed, because the monthly and daily values do not depend on the coefficients.
void EvaporationDefaults::SetMethod(EstimationMethod method) {
  Method = method;
  Coefficient = MethodCoefficients(method);
}

double EvaporationDefaults::DistributionTotal() const {
  double sum = 0;
  for (double d : Distribution) sum += d;
  return sum;
}

double EvaporationDefaults::MonthlyTotal() const {
  double sum = 0;
  for (double v : Monthly) sum += v;
  return sum;
}

// Works from the shares, not from Monthly. July at 16.1 % of 40 in with a coefficient of 0.88 adds
// 0.161 x 40 x 0.88 = 5.67 in.
double EvaporationDefaults::AnnualPET() const {
  double sum = 0;
  for (int k = 0; k < 12; ++k) sum += Distribution[k] / 100 * Annual * Coefficient[k];
  return sum;
}

// Two points with equal values per month draw a level step, which makes the 24 points reserved.
std::vector<EvaporationDefaults::ChartPoint> EvaporationDefaults::Chart() const {
  std::vector<ChartPoint> points;
  points.reserve(24);
  for (int m = 1; m <= 12; ++m) {
    const double estimated = Daily[m - 1], potential = Daily[m - 1] * Coefficient[m - 1];
    points.push_back({DateTime::DateSerial(2000, m, 1), estimated, potential});
    points.push_back({DateTime::DateSerial(2000, m, DaysInMonth(m)), estimated, potential});
  }
  return points;
}

}  // namespace Climate
