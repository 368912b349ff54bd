#pragma once
// Small pieces the layout and the painting share: font selection for a block,
// label texts, and loops over divisions whose count is bounded by the room.

#include <QString>
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "common/FormatInfo.h"
#include "common/Text.h"
#include "platform/DeviceContext.h"
#include "plotkit/model/Axis.h"

namespace PlotKit {

namespace RenderSupport {

inline constexpr double kPi = 3.14159265358979;

// Selects a font for one block and the previous one back at its end.
class FontScope {
 public:
  FontScope(platform::DeviceContext& dc, const platform::FontSpec& font) : dc_(dc), previous_(dc.SelectFont(font)) {}
  ~FontScope() { dc_.SelectFont(previous_); }
  FontScope(const FontScope&) = delete;
  FontScope& operator=(const FontScope&) = delete;

 private:
  platform::DeviceContext& dc_;
  platform::FontSpec previous_;
};

inline QString LabelText(double value, const FormatInfoType& format) {
  return QString::fromStdString(Text::FormatValue(value, format, 10));
}

// A division index of a double, held within what a 64-bit count can step through.
inline int64_t Trunc(double v) {
  if (std::isnan(v)) return 0;
  return static_cast<int64_t>(std::clamp(v, -1e15, 1e15));
}

// Calls body(j) for j from `first` to `last`, at most about `limit` times: when
// more divisions would be needed than that, every k-th is taken (k whole), so
// the marks stay on the axis's grid. `limit` is the room in pixels.
template <class F>
void ForSteps(int64_t first, int64_t last, int64_t limit, F&& body) {
  if (last < first) return;
  limit = std::max<int64_t>(limit, 1);
  int64_t count = last - first + 1;
  int64_t stride = count > limit ? (count + limit - 1) / limit : 1;
  for (int64_t j = first; j <= last; j += stride) body(j);
}

// The step of a logarithmic axis's major divisions: a factor of at least 10
// (a stored division of 1 or less would divide by ln 1 = 0).
inline double LogStep(double division) { return division > 1 ? division : 10; }

// Calendar periods per date step, so that a date axis makes at most about `limit` marks.
inline int32_t DateStride(const FormatInfoType& format, double min, double max, int32_t limit) {
  double unitDays = format.DayOrder > 0 ? 1 : (format.MonthOrder <= 0 && format.YearOrder > 0 ? 365.25 : 30.44);
  double periods = (max - min) / unitDays;
  if (!(periods > limit)) return 1;
  return static_cast<int32_t>(std::min(std::ceil(periods / std::max(limit, 1)), 1e6));
}

// Every how many periods a date axis is labelled so that its labels, each about
// `labelWidth` pixels wide, do not run into each other on `length` pixels.
inline int64_t DateLabelStride(const FormatInfoType& format, double min, double max, int32_t stride,
                               int32_t labelWidth, int32_t length) {
  double unitDays = format.DayOrder > 0 ? 1 : (format.MonthOrder <= 0 && format.YearOrder > 0 ? 365.25 : 30.44);
  double periods = (max - min) / (unitDays * std::max(stride, 1));
  if (!(periods > 0) || length <= 0) return 1;
  double fit = std::floor(static_cast<double>(length) / std::max(labelWidth, 1));
  if (fit < 1) fit = 1;
  return static_cast<int64_t>(std::max(1.0, std::ceil(periods / fit)));
}

}  // namespace RenderSupport

}  // namespace PlotKit
