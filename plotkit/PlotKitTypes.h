#pragma once
// The enumerations and records the chart library publishes, and the library's
// own context (event log settings, error prompt). Values are those of stored
// forms and hosts' code, so they never change.

#include <cstdint>

#include "common/LibraryContext.h"

namespace PlotKit {

enum class ChartArrangementEnum : int32_t { None = 0, Align = 1, SynchronizeX = 2, Compact = 3 };

enum class SeriesLabelEnum : int32_t {
  None = 0,
  LegendTop = 1,
  LegendBottom = 2,
  LegendLeft = 3,
  LegendRight = 4,
  LabelSeries = 5
};

enum class AxisTypeEnum : int32_t { X = 1, Y = 2, Z = 3 };
enum class AxisEnum : int32_t { Primary = 1, Secondary = 2 };

// `AstericMarker` keeps the published spelling.
enum class DataPointMarkerEnum : int32_t {
  NoMarker = 0,
  CircleMarker = 1,
  SquareMarker = 2,
  PlusMarker = 3,
  MinusMarker = 4,
  AstericMarker = 5
};

enum class TickPositionEnum : int32_t { None = 0, Outside = 1, Inside = 2, Both = 3 };

// Published for hosts; no member of the library uses it.
enum class ChartTypeEnum : int32_t { BarGraph = 1, LineGraph = 2, PieGraph = 3 };

// A legend size or a device point.
struct PointL {
  int32_t X = 0;
  int32_t Y = 0;
  friend bool operator==(const PointL&, const PointL&) = default;
};

// A point in data units (a date as its day number with the time as fraction).
struct ValuePoint {
  double X = 0;
  double Y = 0;
  friend bool operator==(const ValuePoint&, const ValuePoint&) = default;
};

// Pen styles and fill styles as the series and axes store them (the values of
// PenLineStyleEnum and FillStyleEnum of the platform layer).
namespace PlotStyle {
inline constexpr int32_t PenSolid = 0;
inline constexpr int32_t PenInvisible = 5;
inline constexpr int32_t FillTransparent = -1;
inline constexpr int32_t FillSolid = 8;
}  // namespace PlotStyle

// The PlotKit library's context: every class and control of the library shares it.
LibraryContext& PlotKitContext();

}  // namespace PlotKit
