#pragma once
// Where the soil water panel puts its children: a pure function of the measured
// children and the panel's size, in twips, tested as a table.

#include <QRect>
#include <array>
#include <cstdint>

namespace LoamView {

// Measured sizes, in twips.
struct PanelMeasures {
  double Px = 15, Py = 15;            // twips per pixel across and down
  int32_t G = 45;                     // spacing: three pixels
  int32_t R = 0, V = 0;               // row height, value column width ("0.00E+01")
  int32_t E = 0;                      // height of the texture class box
  int32_t C = 0;                      // caption line height
  int32_t L = 0;                      // label column width
  int32_t U1 = 0, U = 0;              // units column widths (characteristics and moisture rows; slider groups)
  int32_t Hb = 0;                     // bulk density units height
  int32_t N = 0;                      // entry column width
  int32_t S = 0;                      // least width of the compaction slider
  int32_t OptionHeight = 240;         // height the "English" option needs
  std::array<int32_t, 2> OptionWidth{};  // each option's caption and two spaces, plus 15 pixels
  std::array<int32_t, 5> SliderHeight{}, EntryWidth{}, EntryHeight{}, UnitsHeight{};
  std::array<int32_t, 9> UnitLabelHeight{};  // units label of each result row
  int32_t ClientWidth = 0, ClientHeight = 0;
  int32_t Bx = 0, By = 0;             // border band
  bool DisplayUnitSelection = true;
  // The least triangle and chart heights (and triangle width), in twips: two
  // inches and one at the classic font, more for a larger desktop font. They
  // split the height: the triangle takes two thirds of what the two leave.
  int32_t TriangleLeast = 2880, ChartLeast = 1440;
  // The height the chart needs to be read (its legend, axes and a plot), in
  // twips, when that is more than its share of the split (0: no more).
  int32_t ChartReadable = 0;
  // The chart's least width, in twips: its axes' titles and numbers, its legend
  // and a plot that still shows its curves (0: no more than the triangle's).
  int32_t ChartLeastWidth = 0;
};

struct PanelLayout {
  int32_t P = 0;       // panel width
  int32_t X = 0;       // panel left edge
  int32_t T = 0;       // triangle height
  int32_t W = 0;       // least width of the left column
  QRect Triangle, Units, Option[2], Characteristics, TextureClass, TextureClassLabel;
  std::array<QRect, 6> Value{}, Label{}, UnitLabel{};  // the six characteristics rows
  QRect BulkDensityUnits;
  std::array<QRect, 5> Frame{}, Entry{}, EntryUnits{}, Slider{};
  std::array<QRect, 3> MoistureValue{}, MoistureLabel{}, MoistureUnits{};
  QRect Chart;
  int32_t ControlWidth = 0, ControlHeight = 0;  // the size the panel needs (at least its own)
};

PanelLayout LayPanel(const PanelMeasures& m);

}  // namespace LoamView
