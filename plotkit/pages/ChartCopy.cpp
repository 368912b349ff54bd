/*
 * Copies charts setting by setting, without sharing any object between source and target. An axis
 * is copied through its setters, a series by assigning its public fields, and a chart by doing
 * both and rebuilding its list of series. CopyChart is CopyChartInto applied to a fresh chart. A
 * setting that is added to the model has to be added here as well, or copies lose it silently.
 */
#include "plotkit/pages/ChartCopy.h"

#include "plotkit/model/Chart.h"

namespace PlotKit {

namespace ChartCopy {

void CopyAxis(const Axis& from, Axis& to) {
  to.SetTitle(from.Title());
  to.SetUnits(from.Units());
  to.SetTitleAlignment(from.TitleAlignment());
  to.SetTitleTextRotation(from.TitleTextRotation());
  to.SetLabelTextRotation(from.LabelTextRotation());
  to.SetLabelMajorDivision(from.LabelMajorDivision());
  to.SetWrapTitle(from.WrapTitle());
  to.SetAxisColor(from.AxisColor());
  to.SetAxisWidth(from.AxisWidth());
  to.SetScaleFormat(from.ScaleFormat());
  to.SetCategories(from.Categories());
  to.SetDateGroup(from.DateGroup());
  to.SetAxisLog(from.AxisLog());
  to.SetReverseOrder(from.ReverseOrder());
  to.SetStackData(from.StackData());
  // Sets the switch first and writes the value only for a manual setting. If the source has an
  // automatic maximum and the target holds 100, the target becomes automatic and still holds 100,
  // whatever number the source has.
  auto pair = [](bool automatic, auto setAuto, auto setValue) {
    setAuto(automatic);
    if (!automatic) setValue();
  };
  pair(from.AutoScaleMax(), [&](bool v) { to.SetAutoScaleMax(v); }, [&] { to.SetScaleMaximum(from.ScaleMaximum()); });
  pair(from.AutoScaleMin(), [&](bool v) { to.SetAutoScaleMin(v); }, [&] { to.SetScaleMinimum(from.ScaleMinimum()); });
  pair(from.AutoMajorDivision(), [&](bool v) { to.SetAutoMajorDivision(v); },
       [&] { to.SetMajorDivision(from.MajorDivision()); });
  to.SetMajorWidth(from.MajorWidth());
  to.SetMajorColor(from.MajorColor());
  to.SetMajorTickPosition(from.MajorTickPosition());
  pair(from.AutoMinorDivisions(), [&](bool v) { to.SetAutoMinorDivisions(v); },
       [&] { to.SetMinorDivisions(from.MinorDivisions()); });
  to.SetMinorWidth(from.MinorWidth());
  to.SetMinorColor(from.MinorColor());
  to.SetMinorTickPosition(from.MinorTickPosition());
}

// Covers the data fields as well as the looks, so the target also plots what the source plots.
void CopySeries(const Series& f, Series& t) {
  t.FillColor = f.FillColor, t.FillStyle = f.FillStyle;
  t.LineColor = f.LineColor, t.LineWidth = f.LineWidth, t.LineStyle = f.LineStyle;
  t.Label = f.Label;
  t.XAvgColor = f.XAvgColor, t.XMaxColor = f.XMaxColor, t.XMinColor = f.XMinColor;
  t.XAvgStyle = f.XAvgStyle, t.XMaxStyle = f.XMaxStyle, t.XMinStyle = f.XMinStyle;
  t.XAvgWidth = f.XAvgWidth, t.XMaxWidth = f.XMaxWidth, t.XMinWidth = f.XMinWidth;
  t.YAvgColor = f.YAvgColor, t.YMaxColor = f.YMaxColor, t.YMinColor = f.YMinColor;
  t.YAvgStyle = f.YAvgStyle, t.YMaxStyle = f.YMaxStyle, t.YMinStyle = f.YMinStyle;
  t.YAvgWidth = f.YAvgWidth, t.YMaxWidth = f.YMaxWidth, t.YMinWidth = f.YMinWidth;
  t.YAxis = f.YAxis, t.Stepped = f.Stepped;
  t.MarkerColor = f.MarkerColor, t.MarkerStyle = f.MarkerStyle, t.MarkerSize = f.MarkerSize;
  t.BarColor = f.BarColor, t.BarWidth = f.BarWidth, t.BarFillStyle = f.BarFillStyle;
  t.XDataField = f.XDataField, t.YDataField = f.YDataField;
}

// All three axes must exist on both charts, since they are dereferenced unchecked. The two must be
// different charts: the target's series are cleared before the source's are read, so copying a
// chart into itself would lose them.
void CopyChartInto(const Chart& from, Chart& to) {
  to.SetTitle(from.Title());
  to.SetFootnote(from.Footnote());
  to.SetRelativeWeight(from.RelativeWeight());
  to.SetPlotBorderColor(from.PlotBorderColor());
  to.SetPlotBorderWidth(from.PlotBorderWidth());
  CopyAxis(*from.XAxis(), *to.XAxis());
  CopyAxis(*from.YAxis(), *to.YAxis());
  CopyAxis(*from.Y2Axis(), *to.Y2Axis());
  to.ClearSeries();
  // Series are numbered from 1 up to and including NumberSeries().
  for (int32_t i = 1; i <= from.NumberSeries(); ++i) {
    const Series& s = *from.Series(i);
    CopySeries(s, *to.AddSeries(s.XDataField, s.YDataField));
  }
}

std::shared_ptr<Chart> CopyChart(const Chart& from) {
  auto chart = std::make_shared<Chart>();
  CopyChartInto(from, *chart);
  return chart;
}

}  // namespace ChartCopy

}  // namespace PlotKit
