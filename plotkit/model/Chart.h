#pragma once
// One chart of a ChartDisplay: title and footnote, plot border, its share of the
// control's height, an own record set, three axes and an ordered list of series.
// It draws and computes nothing about its data; it turns every change into a
// redraw request (RefreshChart) or a data request (RefreshData) on the relay it
// was given (ChartEvents), or marks the request as owed while AllowRedraw is False.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "plotkit/PlotKitTypes.h"
#include "plotkit/model/Axis.h"
#include "plotkit/model/ChartEventPassing.h"
#include "plotkit/model/Series.h"

class RecordSet;

namespace PlotKit {

class Chart : private AxisListener {
 public:
  Chart();
  ~Chart() override;
  Chart(const Chart&) = delete;
  Chart& operator=(const Chart&) = delete;

  bool XDataSort = false;  // read by nothing in the library

  const std::shared_ptr<ChartEventPassing>& ChartEvents() const { return chartEvents_; }
  void SetChartEvents(std::shared_ptr<ChartEventPassing> value) { chartEvents_ = std::move(value); }

  const std::shared_ptr<Axis>& XAxis() const { return axes_[0]; }
  const std::shared_ptr<Axis>& YAxis() const { return axes_[1]; }
  const std::shared_ptr<Axis>& Y2Axis() const { return axes_[2]; }
  void SetXAxis(std::shared_ptr<Axis> axis) { ReplaceAxis(0, std::move(axis)); }
  void SetYAxis(std::shared_ptr<Axis> axis) { ReplaceAxis(1, std::move(axis)); }
  void SetY2Axis(std::shared_ptr<Axis> axis) { ReplaceAxis(2, std::move(axis)); }

  const std::shared_ptr<RecordSet>& DataRecordSource() const { return dataRecordSource_; }
  void SetDataRecordSource(std::shared_ptr<RecordSet> value);

  const std::string& Footnote() const { return footnote_; }
  void SetFootnote(const std::string& value);
  int32_t NumberSeries() const { return static_cast<int32_t>(series_.size()); }
  uint32_t PlotBorderColor() const { return plotBorderColor_; }
  void SetPlotBorderColor(uint32_t value);
  double PlotBorderWidth() const { return plotBorderWidth_; }
  void SetPlotBorderWidth(double value);
  // The chart's share of the height against the others', from 0 (hidden) to
  // MaxRelativeWeight; a stored weight beyond is taken as the bound.
  static constexpr int32_t MaxRelativeWeight = 1000;
  int32_t RelativeWeight() const { return relativeWeight_; }
  void SetRelativeWeight(int32_t value);
  // Positions 1 to NumberSeries; any other index gives none.
  std::shared_ptr<PlotKit::Series> Series(int32_t index) const;
  const std::string& Title() const { return title_; }
  void SetTitle(const std::string& value);

  std::shared_ptr<PlotKit::Series> AddSeries(const std::string& xDataField = {}, const std::string& yDataField = {});
  void ClearSeries();
  void DeleteSeries(int32_t index);
  std::shared_ptr<PlotKit::Series> InsertSeries(int32_t beforeIndex, int32_t xDataField = 0, int32_t yDataField = 0);

  bool AllowRedraw() const { return allowRedraw_; }
  void SetAllowRedraw(bool value);

  // --- Internal to the library: layout values of the renderer ---
  const std::vector<std::string>& TitleLines() const { return titleLines_; }    // first line first
  const std::vector<std::string>& FootnoteLines() const { return footnoteLines_; }
  int32_t NumberTitleLines() const { return static_cast<int32_t>(titleLines_.size()); }
  int32_t NumberFootnoteLines() const { return static_cast<int32_t>(footnoteLines_.size()); }
  int32_t LabelsPerCol = 0;
  int32_t LabelsPerRow = 0;
  PointL SeriesLabelsSize;
  bool RefreshDataPending() const { return refreshDataPending_; }
  bool RedrawPending() const { return redrawPending_; }

 private:
  void RefreshChart() override;  // an axis changed: redraw
  void RequestRedraw();
  void RequestDataRefresh();
  void ReplaceAxis(int index, std::shared_ptr<Axis> axis);

  // Listens to its series' relay through this small adapter.
  struct SeriesRelay : ChartEventListener {
    PlotKit::Chart* owner = nullptr;
    void RefreshChart() override;
  } seriesRelay_;

  std::shared_ptr<ChartEventPassing> chartEvents_;
  std::shared_ptr<Axis> axes_[3];
  std::shared_ptr<RecordSet> dataRecordSource_;
  std::shared_ptr<ChartEventPassing> seriesEvents_;
  std::vector<std::shared_ptr<PlotKit::Series>> series_;
  std::string title_, footnote_;
  std::vector<std::string> titleLines_, footnoteLines_;
  uint32_t plotBorderColor_ = 0;
  double plotBorderWidth_ = 1.0;
  int32_t relativeWeight_ = 1;
  bool allowRedraw_ = true;
  bool refreshDataPending_ = false;
  bool redrawPending_ = false;
};

namespace ChartText {
// A title or footnote split into lines at CR LF, CR and LF; empty pieces stay;
// an empty text gives no line.
std::vector<std::string> SplitLines(const std::string& text);
}  // namespace ChartText

}  // namespace PlotKit
