#pragma once
// One data series of a chart: which fields give its X and Y values, which Y axis
// it is plotted against, how it is drawn, and the statistics of its data at the
// last processing. The drawing settings are plain fields (no notice is raised);
// a new record source notifies the owning chart through the relay.

#include <cstdint>
#include <memory>
#include <string>

#include "plotkit/PlotKitTypes.h"

class RecordSet;

namespace PlotKit {

class ChartEventPassing;

class Series {
 public:
  Series() = default;
  Series(const Series&) = delete;
  Series& operator=(const Series&) = delete;

  // Colours are colour values (system colours allowed); widths and sizes in points;
  // styles are pen line styles and fill styles.
  uint32_t FillColor = 0;
  int32_t FillStyle = PlotStyle::FillTransparent;
  uint32_t LineColor = 0;
  double LineWidth = 1.0;
  int32_t LineStyle = PlotStyle::PenSolid;
  std::string Label;
  uint32_t XAvgColor = 0, XMaxColor = 0, XMinColor = 0;
  int32_t XAvgStyle = PlotStyle::PenInvisible, XMaxStyle = PlotStyle::PenInvisible, XMinStyle = PlotStyle::PenInvisible;
  double XAvgWidth = 1.0, XMaxWidth = 1.0, XMinWidth = 1.0;
  uint32_t YAvgColor = 0, YMaxColor = 0, YMinColor = 0;
  int32_t YAvgStyle = PlotStyle::PenInvisible, YMaxStyle = PlotStyle::PenInvisible, YMinStyle = PlotStyle::PenInvisible;
  double YAvgWidth = 1.0, YMaxWidth = 1.0, YMinWidth = 1.0;
  int32_t YAxis = 1;  // AxisEnum: 1 the primary axis, any other value the secondary
  bool Stepped = false;  // stored, not drawn: the line always joins points straight
  uint32_t MarkerColor = 0;
  int32_t MarkerStyle = 0;  // DataPointMarkerEnum
  int32_t MarkerSize = 10;
  uint32_t BarColor = 0;
  double BarWidth = 0.0;
  int32_t BarFillStyle = 0;  // HotizontalLine
  std::string XDataField;
  std::string YDataField;
  std::shared_ptr<ChartEventPassing> SeriesEvents;

  void SetMarker(uint32_t color, int32_t style, int32_t size);
  void SetFill(uint32_t color, int32_t style);
  void SetBar(uint32_t color, int32_t fillStyle, int32_t width);
  void SetLine(uint32_t color, int32_t style, int32_t width);

  const std::shared_ptr<RecordSet>& DataRecordSource() const { return dataRecordSource_; }
  void SetDataRecordSource(std::shared_ptr<RecordSet> value);

  double XAverage() const { return xAverage_; }
  double XMaximum() const { return xMaximum_; }
  double XMinimum() const { return xMinimum_; }
  double YAverage() const { return yAverage_; }
  double YMaximum() const { return yMaximum_; }
  double YMinimum() const { return yMinimum_; }

  // Internal to the library: written by the data processing only.
  void SetXStatistics(double maximum, double minimum, double average) {
    xMaximum_ = maximum, xMinimum_ = minimum, xAverage_ = average;
  }
  void SetYStatistics(double maximum, double minimum, double average) {
    yMaximum_ = maximum, yMinimum_ = minimum, yAverage_ = average;
  }

 private:
  std::shared_ptr<RecordSet> dataRecordSource_;
  double xAverage_ = 0, xMaximum_ = 0, xMinimum_ = 0, yAverage_ = 0, yMaximum_ = 0, yMinimum_ = 0;
};

}  // namespace PlotKit
