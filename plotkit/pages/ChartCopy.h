#pragma once
// The copies the property pages make: an axis's settings into another axis,
// a series' settings into another series, a chart into a stand-alone chart.

#include <memory>

namespace PlotKit {

class Axis;
class Chart;
class Series;

namespace ChartCopy {

// Copies the settings of `from` into `to` through `to`'s setters. The modes
// that change how the setters round a value (format, categories, date groups,
// logarithmic) are copied before the values, so a logarithmic scale end or
// division arrives as the power of ten it is. An automatic value is not
// copied: its switch is turned on and the value left as it was.
void CopyAxis(const Axis& from, Axis& to);

void CopySeries(const Series& from, Series& to);

// A new chart attached to no control, with `from`'s settings, axes and series
// (record sets are not copied).
std::shared_ptr<Chart> CopyChart(const Chart& from);

// Replaces `to`'s settings, axes and series with `from`'s.
void CopyChartInto(const Chart& from, Chart& to);

}  // namespace ChartCopy

}  // namespace PlotKit
