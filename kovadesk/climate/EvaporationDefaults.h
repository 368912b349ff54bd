#pragma once
// What the evaporation defaults editor edits, and its calculation: the annual
// evaporation spread over the months by the distribution, each month's total and
// mean daily value, the annual PET and the chart's steps, with its load and store
// apart from the widget. The window holds one EvaporationDefaults and shows it;
// every rule here is tested without a window.

#include <array>
#include <string>
#include <utility>
#include <vector>

class Database;
class UnitConversion;

namespace Climate {

// The methods in the order of the window's list.
enum EstimationMethod : int { PenmanLake = 0, Pan = 1 };
const char* MethodName(EstimationMethod method);  // "Penman (Lake)", "Pan"
// "Penman (Lake)" exactly gives PenmanLake; anything else Pan.
EstimationMethod MethodOf(const std::string& name);

// Days of each month in a year that is not a leap year.
int DaysInMonth(int month);  // month 1 to 12

// The default distribution and the coefficients of each method.
const std::array<double, 12>& DefaultDistribution();  // % of the annual value
const std::array<double, 12>& MethodCoefficients(EstimationMethod method);

struct EvaporationDefaults {
  std::string Description;
  EstimationMethod Method = Pan;
  double Annual = 0;                        // in the depth unit shown ("in" or "cm")
  std::array<double, 12> Distribution{};    // %
  std::array<double, 12> Coefficient{};     // no unit
  // Derived from the above, in the depth unit shown; editable through the
  // changes below.
  std::array<double, 12> Monthly{};
  std::array<double, 12> Daily{};
  // Kept as the file holds it (1 when it holds none); not edited here.
  double PrecipitationCoefficient = 1;
  // The unit of the annual, monthly and daily values: the depth unit shown, or
  // the stored unit when that is no depth (AnnualAsStored).
  std::string AnnualUnits = "in";
  bool AnnualAsStored = false;

  // A new document: "Pan", the default distribution and the Pan coefficients.
  static EvaporationDefaults New();

  // From the document's tables, the annual value in `shownDepth` (or as stored,
  // AnnualAsStored, when its stored unit is no depth); the coefficients of the
  // stored method where the file holds none. Values past a number become 0 and
  // are noted with the action under way (EmptyNonFinite).
  static EvaporationDefaults Load(Database& data, UnitConversion& units, const std::string& shownDepth);
  // Into the document's tables, the records made where there are none, with
  // the annual value's unit.
  void Store(Database& data) const;
  // The values a conversion carried past a number become 0, as an empty value
  // reads here, and are noted with the action under way.
  void EmptyNonFinite();

  // The annual value or the distribution changed: every month from them.
  void Derive();
  // Month m's (1-12) monthly total was typed: its daily value follows, the annual
  // value becomes the sum of the months and the distribution their shares (all 0
  // when the sum is 0). The other months' daily values stay as they are.
  void SetMonthly(int m, double value);
  // Month m's mean daily value was typed: its monthly total is that times its days.
  void SetDaily(int m, double value);
  // A method chosen in the list: its coefficients replace the twelve.
  void SetMethod(EstimationMethod method);

  double DistributionTotal() const;
  double MonthlyTotal() const;
  // Sum over the months of d / 100 x annual x coefficient.
  double AnnualPET() const;

  // The chart's two series over the year 2000: the first and the last day of
  // each month (February ends on the 28th), each with the month's daily
  // evaporation (Estimated) and that times its coefficient (Potential).
  struct ChartPoint {
    double Date;       // day number
    double Estimated;  // daily evaporation
    double Potential;  // daily evaporation x PET coefficient
  };
  std::vector<ChartPoint> Chart() const;
};

}  // namespace Climate
