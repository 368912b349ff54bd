#include "kovadesk/climate/EvaporationDefaults.h"

#include "common/DateTime.h"

namespace Climate {

const char* MethodName(EstimationMethod method) { return method == PenmanLake ? "Penman (Lake)" : "Pan"; }

EstimationMethod MethodOf(const std::string& name) { return name == "Penman (Lake)" ? PenmanLake : Pan; }

int DaysInMonth(int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month >= 1 && month <= 12 ? kDays[month - 1] : 30;
}

const std::array<double, 12>& DefaultDistribution() {
  static const std::array<double, 12> shares = {2.1, 2.8, 4.5, 7.5, 10.0, 13.1, 16.1, 15.8, 12.5, 8.5, 4.6, 2.5};
  return shares;
}

const std::array<double, 12>& MethodCoefficients(EstimationMethod method) {
  static const std::array<double, 12> pan = {0.55, 0.7, 0.78, 0.84, 0.88, 0.88, 0.88, 0.86, 0.8, 0.7, 0.58, 0.53};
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

void EvaporationDefaults::Derive() {
  for (int m = 1; m <= 12; ++m) {
    Monthly[m - 1] = Annual * Distribution[m - 1] * 0.01;
    Daily[m - 1] = Monthly[m - 1] / DaysInMonth(m);
  }
}

void EvaporationDefaults::SetMonthly(int m, double value) {
  if (m < 1 || m > 12) return;
  Monthly[m - 1] = value;
  Daily[m - 1] = value / DaysInMonth(m);
  const double total = MonthlyTotal();
  Annual = total;
  for (int k = 0; k < 12; ++k) Distribution[k] = total > 0 ? Monthly[k] / total * 100 : 0;
}

void EvaporationDefaults::SetDaily(int m, double value) {
  if (m < 1 || m > 12) return;
  SetMonthly(m, value * DaysInMonth(m));
}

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

double EvaporationDefaults::AnnualPET() const {
  double sum = 0;
  for (int k = 0; k < 12; ++k) sum += Distribution[k] / 100 * Annual * Coefficient[k];
  return sum;
}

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
