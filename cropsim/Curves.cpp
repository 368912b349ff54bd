/*
 * Supplies the soil and crop curves the field model starts from, and the lookups that read them.
 * SetDefaults fills a fresh state: ten built-in soils, the stress table and two susceptibility
 * curves. The soils come from one fully tabulated curve pair, stretched between the few end points
 * that each other soil defines. XYInterpolate is the single lookup here, and the wilting point
 * search calls it repeatedly on a soil's tension curve. FillDaily works apart from these, turning
 * dated points into one value per day. Apart from XYInterpolate's per-thread scratch tables,
 * nothing is kept between calls.
 */
#include "cropsim/Curves.h"

#include <algorithm>
#include <cmath>

#include "common/Errors.h"
#include "common/Math.h"

namespace CropSimCurves {

double XYInterpolate(double X, std::span<const double> Xs, std::span<const double> Ys,
                     int32_t Count) {
  // The common lookup numbers its points from 1; the model's lists from 0.
  thread_local std::vector<double> xs, ys;
  // Slot 0 is padding, so that Xs[0] lands at index 1 where the common lookup expects its first
  // point. The buffers are reset on each call but keep their capacity, and being per thread they
  // are not shared by models running in parallel.
  xs.assign(1, 0.0);
  ys.assign(1, 0.0);
  xs.insert(xs.end(), Xs.begin(), Xs.end());
  ys.insert(ys.end(), Ys.begin(), Ys.end());
  if (Count < 1 || Xs.empty() || Ys.empty()) return 0;
  return Math::XYInterpolateDouble(X, xs, ys, Count);
}

namespace {

// Soil 1 in full: the shape the other built-in soils follow between the points
// that define them.
constexpr double kSoil1Tension[24][2] = {
    {0, 15160},       {0.0312, 15160}, {0.0361, 11840}, {0.042, 9415},   {0.0459, 7813},
    {0.0498, 6324},   {0.0566, 4957},  {0.0634, 3529},  {0.0683, 2774},  {0.0741, 2213},
    {0.08, 1673},     {0.0849, 1163},  {0.0917, 560},   {0.095, 446.8},  {0.0974, 361.1},
    {0.1003, 277.4},  {0.1024, 191.8}, {0.1108, 115.3}, {0.1515, 58.96}, {0.2371, 35.6},
    {0.3132, 19.89},  {0.3359, 12.75}, {0.3485, 6.324}, {0.3551, 2.142}};
// Points 2 and 3 share the moisture 0.06527, so the curve steps upward there. The scaled soils
// inherit the step, because a moisture equal to the start of the span maps exactly onto
// ConductivityMoisture2.
constexpr double kSoil1Conductivity[24][2] = {
    {0, 0},                {0.06527, 0.00001197}, {0.06527, 0.00002649}, {0.06628, 0.00005309},
    {0.06829, 0.0001308},  {0.07531, 0.0005683},  {0.08636, 0.00249},    {0.1004, 0.007801},
    {0.1085, 0.01488},     {0.119, 0.02917},      {0.1295, 0.05299},     {0.1426, 0.1153},
    {0.1637, 0.287},       {0.1868, 0.6707},      {0.1988, 1.125},       {0.219, 1.612},
    {0.2249, 2.255},       {0.2355, 2.926},       {0.2551, 4.194},       {0.2726, 5.791},
    {0.2952, 8.301},       {0.3203, 12.25},       {0.3439, 16.97},       {0.363, 20.96}};

// The suffix 2 means the second of 24 points (index 1) and Last the 24th (index 23). Conductivity
// has no value for point 2, since BuiltInIndexedSoils derives it.
struct SoilDefinition {
  double WiltingPoint, FieldCapacity, Saturation;
  double TensionMoisture2, Tension2, TensionMoistureLast, TensionLast;  // volume fraction, mbar
  double ConductivityMoisture2, ConductivityMoistureLast, ConductivityLast;  // volume fraction, cm/hr
};

// Row s holds soil s + 1. Of the first row only the three water contents are used, because soil 1
// copies its curves from the full tables.
constexpr SoilDefinition kSoils[10] = {
    {0.032, 0.098, 0.356, 0.0312, 15160, 0.3551, 2.142, 0.06527, 0.363, 20.96},
    {0.074, 0.126, 0.367, 0.0584, 15210, 0.3653, 2.958, 0.1002, 0.3815, 6.111},
    {0.094, 0.194, 0.411, 0.0962, 15110, 0.4098, 2.142, 0.1471, 0.4212, 2.589},
    {0.147, 0.266, 0.48, 0.1467, 15200, 0.4783, 3.366, 0.2584, 0.4836, 0.4299},
    {0.16, 0.279, 0.485, 0.1593, 15220, 0.4849, 2.958, 0.1987, 0.4709, 1.322},
    {0.17, 0.289, 0.493, 0.1703, 15200, 0.4915, 2.958, 0.2245, 0.4772, 0.6832},
    {0.187, 0.313, 0.5, 0.1899, 15180, 0.4985, 2.958, 0.2942, 0.4997, 0.2331},
    {0.219, 0.345, 0.513, 0.2237, 15110, 0.5117, 1.734, 0.3086, 0.512, 0.1449},
    {0.238, 0.364, 0.531, 0.2406, 15110, 0.5286, 2.958, 0.3181, 0.5365, 0.08696},
    {0.311, 0.415, 0.56, 0.3127, 15160, 0.5592, 3.366, 0.3352, 0.5487, 0.05594},
};

// Point k (2..24) of soil 1's curve mapped onto the span a soil defines: the
// moisture linearly, the value on a logarithmic scale, so that tension falls and
// conductivity rises with moisture exactly as in soil 1.
double Scale(double x, double from0, double from1, double to0, double to1) {
  // The two ends of the source span must differ, or this divides by zero. A falling span works
  // too, as the signs cancel.
  return to0 + (x - from0) / (from1 - from0) * (to1 - to0);
}

}  // namespace

// Builds each soil with 24 points per curve. Index 0 is the dry end at zero moisture, indexes 1
// and 23 are taken from the definition as they stand, and those between are scaled from soil 1.
std::vector<IndexedSoilProperties> BuiltInIndexedSoils() {
  std::vector<IndexedSoilProperties> soils(10);
  for (int s = 0; s < 10; ++s) {
    const SoilDefinition& d = kSoils[s];
    IndexedSoilProperties& soil = soils[s];
    soil.WiltingPoint = d.WiltingPoint;
    soil.FieldCapacity = d.FieldCapacity;
    soil.Saturation = d.Saturation;
    soil.TensionCount = 24;
    soil.ConductivityCount = 24;
    soil.TensionMoisture.resize(24);
    soil.TensionValue.resize(24);
    soil.ConductivityMoisture.resize(24);
    soil.ConductivityValue.resize(24);
    // Keeps soil 1's ratio between points 2 and 24, so the logarithmic scaling below amounts to
    // multiplying soil 1's conductivities by one factor. For soil 2: 0.00001197 / 20.96 * 6.111 =
    // about 0.00000349 cm/hr.
    const double k2 = kSoil1Conductivity[1][1] / kSoil1Conductivity[23][1] * d.ConductivityLast;
    for (int k = 0; k < 24; ++k) {
      if (s == 0) {
        soil.TensionMoisture[k] = kSoil1Tension[k][0];
        soil.TensionValue[k] = kSoil1Tension[k][1];
        soil.ConductivityMoisture[k] = kSoil1Conductivity[k][0];
        soil.ConductivityValue[k] = kSoil1Conductivity[k][1];
        continue;
      }
      // Point 1 has to be set apart: its conductivity is 0, which has no logarithm. Its tension
      // repeats that of point 2, so the curve is flat at the dry end.
      if (k == 0) {
        soil.TensionMoisture[k] = 0;
        soil.TensionValue[k] = d.Tension2;
        soil.ConductivityMoisture[k] = 0;
        soil.ConductivityValue[k] = 0;
      } else if (k == 1 || k == 23) {
        soil.TensionMoisture[k] = k == 1 ? d.TensionMoisture2 : d.TensionMoistureLast;
        soil.TensionValue[k] = k == 1 ? d.Tension2 : d.TensionLast;
        soil.ConductivityMoisture[k] = k == 1 ? d.ConductivityMoisture2 : d.ConductivityMoistureLast;
        soil.ConductivityValue[k] = k == 1 ? k2 : d.ConductivityLast;
      } else {
        // For soil 2 at k = 12, moisture 0.0917 lies 0.187 of the way from 0.0312 to 0.3551, which
        // gives 0.0584 + 0.187 * 0.3069 = about 0.116.
        soil.TensionMoisture[k] = Scale(kSoil1Tension[k][0], kSoil1Tension[1][0], kSoil1Tension[23][0],
                                        d.TensionMoisture2, d.TensionMoistureLast);
        // The same point's tension of 560 becomes about 633 mbar between soil 2's ends of 15210
        // and 2.958.
        soil.TensionValue[k] = std::exp(Scale(std::log(kSoil1Tension[k][1]), std::log(kSoil1Tension[1][1]),
                                              std::log(kSoil1Tension[23][1]), std::log(d.Tension2),
                                              std::log(d.TensionLast)));
        soil.ConductivityMoisture[k] =
            Scale(kSoil1Conductivity[k][0], kSoil1Conductivity[1][0], kSoil1Conductivity[23][0],
                  d.ConductivityMoisture2, d.ConductivityMoistureLast);
        soil.ConductivityValue[k] = std::exp(
            Scale(std::log(kSoil1Conductivity[k][1]), std::log(kSoil1Conductivity[1][1]),
                  std::log(kSoil1Conductivity[23][1]), std::log(k2), std::log(d.ConductivityLast)));
      }
    }
  }
  return soils;
}

// The counts are tested first because a negative one would turn into a huge number in the casts
// that follow. Tables longer than their count are accepted.
bool IndexedSoilFilled(const IndexedSoilProperties& Soil) {
  return Soil.TensionCount >= 1 && Soil.ConductivityCount >= 1 && Soil.Saturation > 0 &&
         static_cast<std::size_t>(Soil.TensionCount) <= Soil.TensionMoisture.size() &&
         static_cast<std::size_t>(Soil.TensionCount) <= Soil.TensionValue.size() &&
         static_cast<std::size_t>(Soil.ConductivityCount) <= Soil.ConductivityMoisture.size() &&
         static_cast<std::size_t>(Soil.ConductivityCount) <= Soil.ConductivityValue.size();
}

double IndexedSalineWiltingPoint(double EC, double Saturation, const IndexedSoilProperties& Soil) {
  constexpr double kWiltingTension = 1500;  // mbar as the curves hold it
  // Uses no more points than both tables hold. A negative count is raised to 0 before the cast and
  // so ends in the error below.
  const std::size_t n = std::min<std::size_t>(
      static_cast<std::size_t>(std::max(Soil.TensionCount, 0)),
      std::min(Soil.TensionMoisture.size(), Soil.TensionValue.size()));
  if (n == 0) throw Errors::RuntimeError(Errors::SubscriptOutOfRange);
  // Lower: where the curve crosses the wilting tension. A curve that never
  // reaches it starts the search from its dry end, one that never falls below it
  // from its wet end.
  double lower = Soil.TensionValue[0] < kWiltingTension ? Soil.TensionMoisture[0]
                                                        : Soil.TensionMoisture[n - 1];
  for (std::size_t k = 0; k + 1 < n; ++k) {
    double t0 = Soil.TensionValue[k], t1 = Soil.TensionValue[k + 1];
    if ((t0 >= kWiltingTension && t1 <= kWiltingTension) ||
        (t0 <= kWiltingTension && t1 >= kWiltingTension)) {
      // Both points lie exactly on the wilting tension here, and the interpolation would divide by
      // zero.
      if (t0 == t1) {
        lower = Soil.TensionMoisture[k];
      } else {
        // For soil 1 the crossing lies between 1673 at 0.08 and 1163 at 0.0849: 0.08 + 173 / 510 *
        // 0.0049 = about 0.0817. Only the first crossing from the dry end counts.
        lower = Soil.TensionMoisture[k] + (t0 - kWiltingTension) / (t0 - t1) *
                                              (Soil.TensionMoisture[k + 1] - Soil.TensionMoisture[k]);
      }
      break;
    }
  }
  if (EC <= 0) return lower;
  if (EC * 36 * Saturation > 1499) return 1.0;
  double upper = 1.0;
  double middle = lower;
  // Halving ends within a few dozen steps on any curve that crosses the wilting
  // tension; the bound ends it on curves that do not.
  for (int step = 0; step < 200; ++step) {
    middle = (lower + upper) * 0.5;
    double t = XYInterpolate(middle, Soil.TensionMoisture, Soil.TensionValue, Soil.TensionCount);
    if (t > kWiltingTension)
      lower = middle;
    else if (t < kWiltingTension)
      upper = middle;
    else
      break;
    if (t < 1501 && t > 1499) break;
  }
  return middle;
}

// Draws straight lines between the points, storing day n at index n - 1. Points (10, 1.0) and (15,
// 2.0) give 1.0 up to day 10, then 1.2, 1.4, 1.6, 1.8 and 2.0 on day 15, and 2.0 from there to day
// 366.
void FillDaily(DailySeries& Daily, const std::vector<DayValue>& Points) {
  if (Points.empty()) return;
  // Days outside 1 to 366 are never written; a point beyond day 366 only bends
  // the line towards it, and later points cannot extend a line from there.
  int32_t d = 1;
  Daily[0] = Points.front().Value;
  for (const DayValue& point : Points) {
    // Skips a point that does not lie after the last day filled, such as a repeated day, which
    // also keeps the slope's divisor above zero.
    if (d >= point.Day) continue;
    if (d > 366) continue;
    double slope = (point.Value - Daily[d - 1]) / static_cast<double>(point.Day - d);
    for (++d; d <= point.Day - 1 && d <= 366; ++d) Daily[d - 1] = Daily[d - 2] + slope;
    // Reached when the point lies beyond the year. With 1.0 on day 360 and 2.0 on day 370, days
    // 361 to 366 get 1.1 to 1.6, and d = 367 leaves nothing for the closing loop.
    if (d > 366) {
      d = 367;
    } else {
      d = point.Day;
      Daily[d - 1] = point.Value;
    }
  }
  for (int32_t day = d + 1; day <= 366; ++day) Daily[day - 1] = Points.back().Value;
}

// The points must stay in this order, as the lookup's bisection goes by position and sorting them
// could change its results.
void DefaultCanopySus(CropSimState& State) {
  State.CanopySusceptibilityCount = 4;
  State.CanopySusceptibilityX = {0, 0.9, 0.5, 1.0};
  State.CanopySusceptibilityY = {1.1, 1.0, 1.0, 0.5};
}

void DefaultGreennessSus(CropSimState& State) {
  State.GreennessSusceptibilityCount = 4;
  State.GreennessSusceptibilityX = {0, 0.9, 0.5, 1.0};
  State.GreennessSusceptibilityY = {-0.001, 0, 0.001, 0.001};
}

void DefaultStressTable(CropSimState& State) {
  State.StressWaterAxis = {0,    0.05, 0.11, 0.16, 0.2,  0.23, 0.27, 0.3,  0.35, 0.4,
                           0.45, 0.5,  0.52, 0.55, 0.6,  0.65, 0.7,  0.75, 0.8,  0.99};
  State.StressEvaporationAxis = {0.05, 0.1, 0.25, 0.4, 0.7};
  // Columns PET 0.1, 0.25 and 0.4 by row; the first column is 0.99 from row 2 on
  // and the last column 0 in every row.
  constexpr double kMiddle[20][3] = {
      {0, 0, 0},          {0.15, 0.04, 0.02}, {0.61, 0.13, 0.06}, {0.8, 0.25, 0.12},
      {0.88, 0.4, 0.19},  {0.92, 0.47, 0.23}, {0.94, 0.56, 0.33}, {0.96, 0.66, 0.4},
      {0.97, 0.77, 0.5},  {0.98, 0.83, 0.58}, {0.98, 0.9, 0.67},  {0.99, 0.95, 0.72},
      {0.99, 0.96, 0.77}, {0.99, 0.97, 0.8},  {0.99, 0.98, 0.86}, {0.99, 0.98, 0.91},
      {0.99, 0.99, 0.95}, {0.99, 0.99, 0.97}, {0.99, 0.99, 0.98}, {0.99, 0.99, 0.99}};
  // Rows follow the water axis and columns the evaporation axis. Row 5 (water 0.23) becomes 0.99,
  // 0.92, 0.47, 0.23, 0, so evaporation 0.25 reads 0.47 there.
  for (int r = 0; r < 20; ++r) {
    State.StressTable[r] = {r == 0 ? 0.0 : 0.99, kMiddle[r][0], kMiddle[r][1], kMiddle[r][2], 0.0};
  }
}

// Overwrites whatever soils, curves and observed runoff the state holds, so it belongs before any
// input is read into it. IndexedSoilCount must match the length of the list BuiltInIndexedSoils
// returns.
void SetDefaults(CropSimState& State) {
  State.IndexedSoilCount = 10;
  State.IndexedSoils = BuiltInIndexedSoils();
  State.ObservedRunoff.fill(MissingValue);
  DefaultStressTable(State);
  DefaultCanopySus(State);
  DefaultGreennessSus(State);
}

}  // namespace CropSimCurves
