/*
 * Funnels changes into two requests: axis notices and edits of texts, border or weight go to
 * RequestRedraw, while new series, record sets and series notices go to RequestDataRefresh. Both
 * look at allowRedraw_ and either raise an event on chartEvents_ or only set a pending flag, which
 * SetAllowRedraw consults when drawing is allowed again. The chart registers itself with its axes
 * and series relay by raw pointer, so registration and removal must stay paired.
 */
#include "plotkit/model/Chart.h"

#include <algorithm>

#include "common/Errors.h"
#include "common/Text.h"

namespace PlotKit {

using Errors::Arg;

namespace {
constexpr const char* kChartClass = "Chart";
}

// Works on text whose breaks are already single carriage returns, so "a", CR LF, LF, "b" gives
// "a", an empty line and "b". A break at the very end adds a last empty line.
std::vector<std::string> ChartText::SplitLines(const std::string& text) {
  if (text.empty()) return {};
  std::string s = AxisMath::NormalizeBreaks(text);
  std::vector<std::string> lines;
  size_t start = 0;
  for (;;) {
    size_t cr = s.find('\r', start);
    lines.push_back(s.substr(start, cr == std::string::npos ? std::string::npos : cr - start));
    if (cr == std::string::npos) break;
    start = cr + 1;
  }
  return lines;
}

Chart::Chart() {
  seriesRelay_.owner = this;
  for (int i = 0; i < 3; ++i) {
    axes_[i] = std::make_shared<Axis>();
    // Listening begins before the axis types are set below. A notice raised then finds
    // chartEvents_ still empty and goes no further.
    axes_[i]->AddListener(this);
  }
  axes_[0]->SetAxisType(AxisTypeEnum::X);
  axes_[1]->SetAxisType(AxisTypeEnum::Y);
  axes_[2]->SetAxisType(AxisTypeEnum::Y);
  seriesEvents_ = std::make_shared<ChartEventPassing>();
  seriesEvents_->AddListener(&seriesRelay_);
}

Chart::~Chart() {
  // Axes and relay are shared and can outlive the chart, so its pointers must be taken out of them
  // here.
  for (auto& axis : axes_)
    if (axis) axis->RemoveListener(this);
  seriesEvents_->RemoveListener(&seriesRelay_);
}

// The old axis is released first, so a later change to it no longer redraws this chart. A null
// axis is accepted and leaves the slot empty; index must be 0 to 2.
void Chart::ReplaceAxis(int index, std::shared_ptr<Axis> axis) {
  if (axes_[index]) axes_[index]->RemoveListener(this);
  axes_[index] = std::move(axis);
  if (axes_[index]) axes_[index]->AddListener(this);
}

void Chart::RequestRedraw() {
  if (!allowRedraw_) {
    redrawPending_ = true;
    return;
  }
  redrawPending_ = false;
  // Without a relay the request is dropped, not kept as owed, since the flag is already cleared.
  if (chartEvents_) chartEvents_->RefreshChart();
}

void Chart::RequestDataRefresh() {
  if (!allowRedraw_) {
    refreshDataPending_ = true;
    return;
  }
  refreshDataPending_ = false;
  if (chartEvents_) chartEvents_->RefreshData(*this);
}

void Chart::RefreshChart() {
  Errors::Trap(PlotKitContext(), kChartClass, "XAxis_RefreshChart", {}, [&] { RequestRedraw(); });
}

void Chart::SeriesRelay::RefreshChart() {
  // A series raises RefreshChart when its record source changes, so the notice becomes a data
  // request and not a mere redraw.
  Errors::Trap(PlotKitContext(), kChartClass, "SeriesEvents_RefreshChart", {}, [&] { owner->RequestDataRefresh(); });
}

void Chart::SetTitle(const std::string& value) {
  Errors::Trap(PlotKitContext(), kChartClass, "Title", {Arg(value)}, [&] {
    if (value == title_) return;
    title_ = value;
    titleLines_ = ChartText::SplitLines(value);
    RequestRedraw();
  });
}

void Chart::SetFootnote(const std::string& value) {
  Errors::Trap(PlotKitContext(), kChartClass, "Footnote", {Arg(value)}, [&] {
    footnote_ = value;
    footnoteLines_ = ChartText::SplitLines(value);
    RequestRedraw();
  });
}

void Chart::SetPlotBorderColor(uint32_t value) {
  Errors::Trap(PlotKitContext(), kChartClass, "PlotBorderColor", {Arg::Type("OLE_COLOR")}, [&] {
    if (value == plotBorderColor_) return;
    plotBorderColor_ = value;
    RequestRedraw();
  });
}

void Chart::SetPlotBorderWidth(double value) {
  Errors::Trap(PlotKitContext(), kChartClass, "PlotBorderWidth", {Arg(value)}, [&] {
    if (value == plotBorderWidth_) return;
    plotBorderWidth_ = value;
    RequestRedraw();
  });
}

void Chart::SetRelativeWeight(int32_t value) {
  Errors::Trap(PlotKitContext(), kChartClass, "RelativeWeight", {Arg(value)}, [&] {
    if (value == relativeWeight_) return;
    // Out-of-range weights are stored as the nearest bound: 5000 becomes 1000 and -3 becomes 0.
    relativeWeight_ = std::clamp(value, 0, MaxRelativeWeight);
    RequestRedraw();
  });
}

void Chart::SetDataRecordSource(std::shared_ptr<RecordSet> value) {
  Errors::Trap(PlotKitContext(), kChartClass, "DataRecordSource", {Arg::Type("Tabula.Recordset")}, [&] {
    // There is no comparison, so assigning the same record set again still requests the data.
    dataRecordSource_ = std::move(value);
    RequestDataRefresh();
  });
}

std::shared_ptr<Series> Chart::Series(int32_t index) const {
  if (index < 1 || index > NumberSeries()) return nullptr;
  return series_[static_cast<size_t>(index - 1)];
}

std::shared_ptr<Series> Chart::AddSeries(const std::string& xDataField, const std::string& yDataField) {
  return Errors::Trap(PlotKitContext(), kChartClass, "AddSeries", {Arg(xDataField), Arg(yDataField)}, [&] {
    auto series = std::make_shared<PlotKit::Series>();
    series->XDataField = xDataField;
    series->YDataField = yDataField;
    // The shared relay lets a later change of this series' record source reach the chart.
    series->SeriesEvents = seriesEvents_;
    series_.push_back(series);
    RequestDataRefresh();
    return series;
  }, std::shared_ptr<PlotKit::Series>());
}

std::shared_ptr<Series> Chart::InsertSeries(int32_t beforeIndex, int32_t xDataField, int32_t yDataField) {
  return Errors::Trap(PlotKitContext(), kChartClass, "InsertSeries", {Arg(beforeIndex), Arg(xDataField), Arg(yDataField)}, [&] {
    int32_t count = NumberSeries() + 1;
    // count is the size after insertion, so position count means append. With three series, a
    // beforeIndex of 9 becomes 4 and inserts at the end, and 0 becomes 1.
    int32_t p = beforeIndex < 1 ? 1 : (beforeIndex > count ? count : beforeIndex);
    auto series = std::make_shared<PlotKit::Series>();
    series->XDataField = std::to_string(xDataField);
    series->YDataField = std::to_string(yDataField);
    series_.insert(series_.begin() + (p - 1), series);
    RequestDataRefresh();
    return series;
  }, std::shared_ptr<PlotKit::Series>());
}

void Chart::DeleteSeries(int32_t index) {
  if (index < 1 || index > NumberSeries()) return;
  // Later series move down one position. A caller still holding the removed series keeps it alive.
  series_.erase(series_.begin() + (index - 1));
}

void Chart::ClearSeries() { series_.clear(); }

void Chart::SetAllowRedraw(bool value) {
  Errors::Trap(PlotKitContext(), kChartClass, "AllowRedraw", {Arg(value)}, [&] {
    if (value == allowRedraw_) return;
    // The axes are switched before the chart's own flag. When drawing resumes, an axis notice
    // raised here still meets a held chart and only sets redrawPending_, so several axes cannot
    // each cause a redraw.
    for (auto& axis : axes_)
      if (axis) axis->SetAllowRedraw(value);
    allowRedraw_ = value;
    if (!value) return;
    if (refreshDataPending_) {
      if (chartEvents_) chartEvents_->RefreshData(*this);
      return;
    }
    if (redrawPending_ && chartEvents_) chartEvents_->RefreshChart();
  });
}

}  // namespace PlotKit
