#pragma once
// The geometry of a ChartDisplay drawing: the control title, the control-level
// footnotes, one band per chart with its titles, footnotes, legend, axis title
// boxes and plot area, and the global X axis strip of the Compact arrangement.
// LayoutCharts computes all of it from the state and the drawing rectangle (it
// measures texts on the device context and re-scales the axes to the divisions
// their labels allow); PaintCharts draws a layout and changes nothing.

#include <QString>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/DeviceContext.h"
#include "plotkit/render/ChartDisplayState.h"
#include "plotkit/render/SeriesGeometry.h"

namespace PlotKit {

class Axis;
class Chart;
namespace ChartData {
class ValueCache;
}

// A line of text placed at a reference point with text alignment flags.
struct PlacedText {
  QString Text;
  int32_t X = 0, Y = 0;
  int32_t Align = 0;
};

// An axis title laid out in lines (measure step of the axis title layout).
struct AxisTitleBlock {
  std::vector<QString> Lines;
  int32_t Rotation = 0;   // degrees used (0 when the font cannot turn)
  double Length = 0;      // the longest line along the text direction, units included
  int32_t LineHeight = 0;
  int32_t UnitsWidth = 0;
  int32_t Width = 0, Height = 0;  // the block's extents, stored in the axis too
};

// A box an axis title is drawn into.
struct TitleBox {
  int32_t Left = 0, Top = 0, Width = 0, Height = 0;
  AxisTitleBlock Block;  // laid out for this box; nothing is drawn without lines
};

struct ChartBox {
  std::shared_ptr<Chart> Model;  // the chart laid out
  std::shared_ptr<Axis> XAxis;  // its own X axis, or the global one (SynchronizeX, Compact)
  int32_t BandLeft = 0, BandTop = 0, BandWidth = 0, BandHeight = 0;
  std::vector<PlacedText> TitleLines, FootnoteLines;
  bool Legend = false;
  int32_t LegendX = 0, LegendY = 0;
  int32_t LegendRows = 0, LegendColumns = 0;  // the legend grid
  int32_t LegendWidth = 0, LegendHeight = 0;  // its extent
  TitleBox XTitle, YTitle, Y2Title;
  int32_t PlotLeft = 0, PlotTop = 0, PlotWidth = 0, PlotHeight = 0;
  int32_t XLabelLine = 0;
  // The series in device pixels for this plot area and these scale mappings, in
  // drawing order (the last series first), when the layout step made them
  // (PrepareSeries); the drawing makes them itself otherwise.
  bool SeriesPrepared = false;
  ScaleMapping PreparedX, PreparedY, PreparedY2;
  std::vector<SeriesGeometry::SeriesDrawing> Series;
};

struct ChartLayout {
  int32_t Left = 0, Top = 0, Width = 0, Height = 0;  // the drawing rectangle
  int32_t Spacing = 0;
  int32_t TotalWeight = 1;
  int32_t LegendMaxWidth = 0, LegendMaxHeight = 0;
  int32_t YTitleMaxWidth = 0, Y2TitleMaxWidth = 0;
  int32_t YLabelsMaxWidth = 0, Y2LabelsMaxWidth = 0, YLabelsMaxHeight = 0, Y2LabelsMaxHeight = 0;
  int32_t XLabelsMaxWidth = 0;
  int32_t CommonPlotLeft = 0, CommonPlotWidth = 0;
  std::vector<PlacedText> Title;
  std::vector<PlacedText> Footnotes;  // the Compact arrangement's gathered footnotes
  std::vector<ChartBox> Charts;       // charts with a weight above 0, top to bottom
  // The global X axis of the Compact arrangement: its title box and label line.
  bool GlobalAxis = false;
  TitleBox GlobalTitle;
  int32_t GlobalLabelLine = 0;
  // Series lines, bars and markers are drawn reduced to what paints pixels (the
  // same picture with far fewer segments); false draws every point, for comparing.
  bool ReduceSeries = true;
};

namespace ChartRender {

ChartLayout LayoutCharts(platform::DeviceContext& dc, ChartDisplayState& state, int32_t left, int32_t width,
                         int32_t top, int32_t height);
void PaintCharts(platform::DeviceContext& dc, const ChartDisplayState& state, const ChartLayout& layout);

// Turns the series of every chart of a layout into device geometry for its plot
// areas and scales, from the values kept in `values`: the drawing then reads no
// record set. Part of the layout step; run after LayoutCharts.
void PrepareSeries(const ChartDisplayState& state, ChartLayout& layout, ChartData::ValueCache& values);

// The scale mapping of a chart's X axis (its own or the global one) and of a Y
// axis over a plot area, as the axes are drawn with them.
ScaleMapping XMappingOf(const Axis& axis, int32_t left, int32_t width);
ScaleMapping YMappingOf(const Axis& axis, int32_t top, int32_t height);

// Measures an axis's labels for an axis `length` pixels long, re-scales it with
// fewer divisions when they do not fit, and stores the label extents in the axis.
void FindAxisLabelSize(platform::DeviceContext& dc, const ChartDisplayState& state, Axis& axis, int32_t length);

// Lays out an axis title in the room given and stores its extents in the axis.
AxisTitleBlock MeasureAxisTitle(platform::DeviceContext& dc, const ChartDisplayState& state, Axis& axis,
                                int32_t width, int32_t height);
void DrawAxisTitle(platform::DeviceContext& dc, const ChartDisplayState& state, const Axis& axis,
                   const AxisTitleBlock& block, const TitleBox& box);

// The major label values of an axis in the order drawn, at most `limit` of them
// (a division too fine for the room is stepped over by whole multiples).
std::vector<double> MajorValues(const Axis& axis, int32_t limit);

// The legend grid of `count` labels in cells of cw by ch pixels: rows and columns.
// A side legend fills `bandHeight` downwards first, a top or bottom one `width` across.
struct LegendGrid {
  int32_t Rows = 0, Columns = 0;
};
LegendGrid LegendGridOf(int32_t count, bool side, int32_t bandHeight, int32_t width, int32_t cw, int32_t ch);

// The unit of a legend cell, which holds one unit, a line sample two units long,
// one unit, the label and one unit: the spacing with the legend font at 8 points
// or less, and as much larger as a larger font's text is taller, so that the
// sample stays a mark beside its label at any font size.
int32_t LegendUnit(int32_t spacing, double fontPoints);

// The division count offered to the scaling when labels of `extent` pixels do
// not fit an axis `length` pixels long: the labels that fit, less 0.75.
int32_t LabelDivisions(int32_t length, int32_t extent);

// Half the size of a marker of `points` at `ppi`: a marker is 2h + 1 pixels across.
int32_t MarkerHalfSize(int32_t points, int32_t ppi);

// The rectangle of a printed page: the paper less one inch on every side, in
// the coordinates of the printable area (which starts `offsetX`, `offsetY` in).
struct PageArea {
  int32_t Left = 0, Top = 0, Width = 0, Height = 0;
  friend bool operator==(const PageArea&, const PageArea&) = default;
};
// The paper less a margin of `marginX` and `marginY` device units on every side
// (one inch: the pixels per inch), in the printable area's coordinates.
PageArea PrintArea(int32_t marginX, int32_t marginY, int32_t offsetX, int32_t offsetY, int32_t paperWidth,
                   int32_t paperHeight);

// DeviceRound: in SeriesGeometry.h, inline where every point is mapped.
// Rounded to the nearest whole number, halves to even.
int32_t RoundEven(double v);
// a * b / c rounded to the nearest, halves away from zero (0 when c is 0).
int32_t MulDiv(int32_t a, int32_t b, int32_t c);

}  // namespace ChartRender

}  // namespace PlotKit
