#pragma once
// From data values to device points: the scale mapping of an axis, and the fill
// polygon, bars and line pieces of a series, clipped to the plot area in Y (the
// walk has already clipped them in X). Values far outside the scale are held
// before they are rounded, so no coordinate overflows.

#include <QPoint>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/Types.h"
#include "plotkit/PlotKitTypes.h"

namespace PlotKit {

namespace ChartRender {

// Whole number nearest to v, halves up, for device coordinates; values far
// outside any device are held at +-2^24 first, so nothing overflows. Inline:
// every point drawn is rounded twice.
int32_t DeviceRoundNearHalf(double v);
inline int32_t DeviceRound(double v) {
  if (std::isnan(v)) return 0;
  constexpr double kLimit = 16777216.0;  // far outside any device, well inside 32 bits
  v = std::clamp(v, -kLimit, kLimit);
  // floor by truncation
  auto floorOf = [](double x) {
    auto i = static_cast<int64_t>(x);
    return static_cast<double>(i > x ? i - 1 : i);
  };
  const double f = v - floorOf(v);
  // Within five decimals of a half the value counts as the half (halves go up).
  if (f > 0.49999 && f < 0.50001) return DeviceRoundNearHalf(v);
  return static_cast<int32_t>(floorOf(v + 0.5));
}

}  // namespace ChartRender

struct ScaleMapping {
  static constexpr int32_t kNone = -1;  // device position of a value a logarithmic axis cannot show

  bool Valid = false;  // set up: a positive range (and positive ends on a logarithmic axis)
  bool IsLog = false;
  double Minimum = 0, Maximum = 0;
  int32_t Origin = 0;
  double Reference = 0;
  double PixelsPerUnit = 0;
  bool Horizontal = true;

  // The mapping of an axis from `start` over `length` pixels (left to right for
  // an X axis, the plot's top down for a Y axis).
  static ScaleMapping Linear(bool isLog, double minimum, double maximum, int32_t start, int32_t length, bool reverse,
                             bool horizontal);
  double F(double v) const { return IsLog ? std::log10(v) : v; }
  // Inline: every point drawn is mapped.
  int32_t DeviceX(double v) const {
    if (IsLog && (v <= 0 || Reference <= 0)) return kNone;
    return ChartRender::DeviceRound(Origin + (F(v) - F(Reference)) * PixelsPerUnit);
  }
  int32_t DeviceY(double v) const {
    if (IsLog && (v <= 0 || Reference <= 0)) return kNone;
    return ChartRender::DeviceRound(Origin - (F(v) - F(Reference)) * PixelsPerUnit);
  }
  friend bool operator==(const ScaleMapping&, const ScaleMapping&) = default;
};

namespace SeriesGeometry {

struct Plot {
  int32_t Left, Top, Right, Bottom;
  friend bool operator==(const Plot&, const Plot&) = default;
};

// Runs of points on one pixel column reduced to their first, lowest, highest and
// last point: a polyline through them paints the same pixels.
std::vector<QPoint> CompressColumns(const std::vector<QPoint>& points);

// The fill under a series (down to its base, or to the reference line), its
// runs on one pixel column compressed when `reduce`.
std::vector<QPoint> FillPolygon(const std::vector<ValuePoint>& path, const std::vector<ValuePoint>& base,
                                const ScaleMapping& x, const ScaleMapping& y, const Plot& plot, bool reduce = true);

std::vector<std::vector<QPoint>> Bars(const std::vector<ValuePoint>& markers, const std::vector<ValuePoint>& base,
                                      bool stacked, double halfWidth, const ScaleMapping& x, const ScaleMapping& y,
                                      const Plot& plot);

// The line cut where it leaves the Y range and at the walk's breaks; pieces of
// two points or more, each compressed by pixel column when `reduce`.
std::vector<std::vector<QPoint>> LinePieces(const std::vector<ValuePoint>& path, const std::vector<int32_t>& breaks,
                                            const ScaleMapping& x, const ScaleMapping& y, const Plot& plot,
                                            bool reduce = true);

// The bars of one series that paint pixels no other bar of it paints. All bars
// of a series are drawn in one colour, opaque and without antialiasing, so the
// picture is the union of what each bar paints, whatever their order: of bars
// with the same sides and base, the same bar twice paints nothing new, and with
// a solid fill and a solid or no outline a bar paints a subset of the longest
// one on its side of the base. (A dashed outline's pattern runs on from bar
// corner to corner, and a hatch leaves the tops of shorter bars showing, so
// there only repeated bars go.)
std::vector<std::vector<QPoint>> ReduceBars(std::vector<std::vector<QPoint>> bars, bool solidFill, bool solidOutline);

// ReduceBars(Bars(...)), without making the bars that go.
std::vector<std::vector<QPoint>> ReducedBars(const std::vector<ValuePoint>& markers,
                                             const std::vector<ValuePoint>& base, bool stacked, double halfWidth,
                                             const ScaleMapping& x, const ScaleMapping& y, const Plot& plot,
                                             bool solidFill, bool solidOutline);

// The pixels of rectangles (right and bottom outside) as rectangles that do
// not overlap: column by column the runs the rectangles cover, neighbouring
// columns with the same runs joined. Filled in one opaque colour they paint
// what the rectangles paint, each pixel once (the bars of a long daily series
// overlap their neighbours several times over).
std::vector<RectangleType> CoverOf(const std::vector<RectangleType>& rects);

// Marker positions without repeats: a marker drawn twice at one spot in one
// colour paints nothing new.
std::vector<QPoint> ReduceMarkers(const std::vector<QPoint>& points);

// What the drawing of one series needs, in device pixels, made for one plot area
// and one pair of scale mappings, and for the series' settings in `Made`.
struct SeriesDrawing {
  // The settings the geometry depends on; a series whose settings differ from
  // these when it is drawn is laid out again for that drawing.
  struct Settings {
    int32_t FillStyle = 0;
    double BarWidth = 0;
    int32_t BarFillStyle = 0;
    int32_t LineStyle = 0;
    double LineWidth = 0;
    int32_t MarkerStyle = 0;
    int32_t MarkerSize = 0;
    int32_t YAxis = 1;
    bool Stacked = false;
    friend bool operator==(const Settings&, const Settings&) = default;
  } Made;
  bool Walked = false;   // the series has data to draw (statistic lines included)
  bool Reduced = false;  // lines, bars and markers reduced to what paints pixels
  std::vector<QPoint> Fill;                 // empty: no fill
  std::vector<std::vector<QPoint>> Bars;
  std::vector<std::vector<QPoint>> Pieces;  // the line
  std::vector<QPoint> Markers;              // centres inside the plot area
};

}  // namespace SeriesGeometry

}  // namespace PlotKit
