#pragma once
// From data values to device points: the scale mapping of an axis, and the fill
// polygon, bars and line pieces of a series, clipped to the plot area in Y (the
// walk has already clipped them in X). Values far outside the scale are held
// before they are rounded, so no coordinate overflows.

#include <QPoint>
#include <cstdint>
#include <vector>

#include "plotkit/PlotKitTypes.h"

namespace PlotKit {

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
  double F(double v) const;
  int32_t DeviceX(double v) const;
  int32_t DeviceY(double v) const;
};

namespace SeriesGeometry {

struct Plot {
  int32_t Left, Top, Right, Bottom;
};

// Runs of points on one pixel column reduced to their first, lowest, highest and
// last point: a polyline through them paints the same pixels.
std::vector<QPoint> CompressColumns(const std::vector<QPoint>& points);

std::vector<QPoint> FillPolygon(const std::vector<ValuePoint>& path, const std::vector<ValuePoint>& base,
                                const ScaleMapping& x, const ScaleMapping& y, const Plot& plot);

std::vector<std::vector<QPoint>> Bars(const std::vector<ValuePoint>& markers, const std::vector<ValuePoint>& base,
                                      bool stacked, double halfWidth, const ScaleMapping& x, const ScaleMapping& y,
                                      const Plot& plot);

// The line cut where it leaves the Y range and at the walk's breaks; pieces of
// two points or more, each compressed by pixel column.
std::vector<std::vector<QPoint>> LinePieces(const std::vector<ValuePoint>& path, const std::vector<int32_t>& breaks,
                                            const ScaleMapping& x, const ScaleMapping& y, const Plot& plot);

}  // namespace SeriesGeometry

}  // namespace PlotKit
