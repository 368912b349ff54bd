// Today's water table depth and the first layer lying in the water table.

#include "common/DateTime.h"
#include "cropsim/process/ProcessParts.h"
#include "cropsim/process/Processes.h"

namespace CropSimProcess {

// Interpolates today's depth linearly between dated readings, treating the year as a circle, then
// finds the shallowest layer in the water table. It also clears the flows of every layer, so it
// must run before the day's water movement is recorded. The readings must stand in calendar order.
void WaterTable(CropSimState& State) {
  CropSimState& s = State;
  const int32_t n = s.WaterTableCount;
  if (n >= 1) {
    if (s.WaterTableMonth.size() < static_cast<std::size_t>(n) || s.WaterTableDay.size() < static_cast<std::size_t>(n) ||
        s.WaterTableDepths.size() < static_cast<std::size_t>(n))
      Fail(9);
    auto doy = [&](int32_t i, int32_t year) {
      return static_cast<double>(DateTime::DayOfYear(s.WaterTableDay[i - 1], s.WaterTableMonth[i - 1], year));
    };
    auto yearLength = [](int32_t year) { return static_cast<double>(DateTime::DayOfYear(31, 12, year)); };
    auto depth = [&](int32_t i) { return s.WaterTableDepths[i - 1]; };
    // k becomes the first reading dated after today, or n + 1 if none is. On a reading's own date
    // k is the following one, and the interpolation returns that day's reading exactly.
    int32_t k = n + 1;
    for (int32_t i = 1; i <= n; ++i) {
      if (s.Month < s.WaterTableMonth[i - 1] || (s.Month == s.WaterTableMonth[i - 1] && s.Day < s.WaterTableDay[i - 1])) {
        k = i;
        break;
      }
    }
    const double today = s.DayNumber;
    if (k == 1) {
      // Before the first reading, the line starts at last year's final one. With readings of 40 on
      // day 60 and 90 on day 300, day 30 after a common year gives 40 + 50 * 30 / 125 = 52.
      s.WaterTableDepth = depth(1) - (depth(1) - depth(n)) *
                                         Divide(doy(1, s.Year) - today,
                                                doy(1, s.Year) + yearLength(s.Year - 1) - doy(n, s.Year - 1));
    } else if (k == n + 1) {
      // After the last reading, the line runs to next year's first one. A single reading makes the
      // depth difference zero, so its depth holds all year.
      s.WaterTableDepth = depth(n) + (depth(1) - depth(n)) *
                                         Divide(today - doy(n, s.Year),
                                                doy(1, s.Year + 1) + yearLength(s.Year) - doy(n, s.Year));
    } else {
      s.WaterTableDepth = depth(k) + (depth(k - 1) - depth(k)) *
                                         Divide(doy(k, s.Year) - today, doy(k, s.Year) - doy(k - 1, s.Year));
    }
  } else {
    const SoilLayer& image = Layer(s, s.LayerCount);
    s.WaterTableDepth = image.Depth + image.Thickness;
  }
  // LayerCount + 1 means that no layer lies in the water table. Going upwards, the last match
  // wins, which is the shallowest layer whose midpoint is at or below the table.
  s.WaterTableLayer = s.LayerCount + 1;
  for (int32_t i = s.LayerCount; i >= 1; --i) {
    SoilLayer& layer = Layer(s, i);
    if (layer.Depth - layer.Thickness / 2 >= s.WaterTableDepth && s.WaterTableDepth > 0) s.WaterTableLayer = i;
    layer.Outflow = 0;
    layer.Inflow = 0;
  }
}

}  // namespace CropSimProcess
