#pragma once
// Where the texture triangle's plot, scales and titles go in an area: a pure
// function of the measured texts and entry boxes, tested as a table.

#include <QPoint>
#include <cstdint>
#include <vector>

namespace LoamView {

// Text and entry box sizes in pixels of the target.
struct TriangleMeasures {
  int32_t Width100 = 0;         // width of "100"
  int32_t LabelHeight = 0;      // height of "100"
  int32_t SandTitleWidth = 0;   // width of "Sand"
  int32_t UnitsTitleWidth = 0;  // width of "% Wt"
  int32_t SandBoxWidth = 0, SandBoxHeight = 0;  // the sand entry box (screen only)
};

struct TriangleGeometry {
  int32_t Left = 0, Top = 0, Width = 0, Height = 0;  // the area after centring
  int32_t PlotLeft = 0, PlotTop = 0, PlotWidth = 0, PlotHeight = 0;  // the square plot
  int32_t SandScaleX = 0;  // first column right of the sand title column
  int32_t ClayScaleY = 0;  // row just above the clay title row
  int32_t LabelColumnWidth = 0, LabelRowHeight = 0;
  // Every how many percent a scale is numbered (ticks stay every 10 %): 10, or
  // 20, 50 or 100 where a larger font would make the numbers run together.
  int32_t SandLabelStep = 10, ClayLabelStep = 10;
};

// The numbering step of a scale whose 10 % ticks are `tickSpacing` pixels
// apart, for numbers `extent` pixels long along the scale: the first of 10, 20,
// 50 and 100 that leaves at least `gap` pixels between neighbouring numbers.
int32_t ScaleLabelStep(double tickSpacing, int32_t extent, int32_t gap);

// A label centred at a point, with its size at the drawing font.
struct CentredLabel {
  double X = 0, Y = 0;
  int32_t Width = 0, Height = 0;
};

// How much the labels' font must shrink (1 when it need not) so that no two of
// them, each centred where it is, come closer than `gap` pixels: for each pair,
// the larger of the scales that part them across or down; the least of those.
double FittingScale(const std::vector<CentredLabel>& labels, int32_t gap);

// The plot in the area (left, top, width, height); `onScreen` leaves room for the
// entry boxes and the 13-pixel scale bands.
TriangleGeometry LayTriangle(const TriangleMeasures& m, int32_t left, int32_t top, int32_t width,
                             int32_t height, bool onScreen);

// The pixel of sand s % and clay c % in a plot (halves upward).
QPoint TexturePoint(const TriangleGeometry& g, double sand, double clay);

// The nearest whole number, halves to the even one.
int32_t Nearest(double value);

}  // namespace LoamView
