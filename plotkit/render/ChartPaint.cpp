// Drawing a laid-out ChartDisplay: background, titles, footnotes, legends, axis
// titles, axes with their scale mappings, and the series (statistic lines, fill,
// bars, line, markers). It reads the state and the layout and changes nothing.
#include <QPaintEngine>
#include <algorithm>
#include <cmath>
#include <functional>

#include "plotkit/model/Axis.h"
#include "plotkit/model/Chart.h"
#include "plotkit/model/Series.h"
#include "platform/SystemColors.h"
#include "plotkit/render/ChartData.h"
#include "plotkit/render/ChartLayout.h"
#include "plotkit/render/RenderSupport.h"
#include "plotkit/render/SeriesGeometry.h"

namespace PlotKit {

using namespace RenderSupport;
using platform::Brush;
using platform::DeviceContext;
using platform::Pen;
using SeriesGeometry::SeriesDrawing;

namespace ChartRender {

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;

// An axis or grid colour is drawn as chosen on a light page (one black stands
// out from), pale greys included: they were chosen for white. On a dark page a
// colour that would vanish into it (black axes) takes black or white instead.
// Contrast alone cannot tell the two apart: a light grey grid on white and
// black on dark grey are both below 1.5.
uint32_t OnPage(const ChartDisplayState& state, uint32_t color) {
  if (platform::ContrastRatio(state.PageColor, 0) >= 3) return color;
  return platform::ReadableOn(state.PageColor, color, 1.5);
}

// The colour of the chart's texts: the text colour while it reads on the page,
// else black or white.
uint32_t TextOnPage(const ChartDisplayState& state) { return platform::ReadableOn(state.PageColor, state.TextColor); }

// The colour of grid lines (and of the ticks drawn with their pens): as an axis
// colour, except that on a dark page a colour that would vanish into it takes a
// mid tone between the page and the texts' colour rather than the texts' colour
// itself, which a series nobody coloured takes: the grid stays quieter than such
// a series and still stands out from the page by 1.5.
uint32_t GridOnPage(const ChartDisplayState& state, uint32_t color) {
  if (platform::ContrastRatio(state.PageColor, 0) >= 3 || platform::ContrastRatio(state.PageColor, color) >= 1.5)
    return OnPage(state, color);
  const uint32_t page = platform::ResolveColor(state.PageColor), text = TextOnPage(state);
  constexpr int kSteps = 16;  // from halfway toward the text colour, the first that stands out
  for (int k = kSteps / 2; k < kSteps; ++k) {
    auto part = [&](uint8_t a, uint8_t b) { return static_cast<uint8_t>(std::lround(a + (b - a) * k / double(kSteps))); };
    const uint32_t mid = RGBColor(part(RedPart(page), RedPart(text)), part(GreenPart(page), GreenPart(text)),
                                  part(BluePart(page), BluePart(text)));
    if (platform::ContrastRatio(page, mid) >= 1.5) return mid;
  }
  return text;
}

// A series colour of 0, black, is the colour of a series nobody gave one (the
// stored form leaves 0 out, so a chosen black cannot be told from it): it stays
// black while black stands out from the page by 3:1, as a graphic must, and
// takes the texts' colour on a page too dark for it. Any other colour was
// chosen for the data and is drawn as given.
uint32_t SeriesInk(const ChartDisplayState& state, uint32_t color) {
  if (color != 0 || platform::ContrastRatio(state.PageColor, 0) >= 3) return color;
  return TextOnPage(state);
}

class PenScope {
 public:
  PenScope(DeviceContext& dc, const Pen& pen) : dc_(dc), previous_(dc.SelectPen(pen)) {}
  ~PenScope() { dc_.SelectPen(previous_); }
  PenScope(const PenScope&) = delete;
  PenScope& operator=(const PenScope&) = delete;

 private:
  DeviceContext& dc_;
  Pen previous_;
};

class BrushScope {
 public:
  BrushScope(DeviceContext& dc, const Brush& brush) : dc_(dc), previous_(dc.SelectBrush(brush)) {}
  ~BrushScope() { dc_.SelectBrush(previous_); }
  BrushScope(const BrushScope&) = delete;
  BrushScope& operator=(const BrushScope&) = delete;

 private:
  DeviceContext& dc_;
  Brush previous_;
};

Pen MakePen(int32_t style, int32_t width, uint32_t color) {
  return Pen{static_cast<PenLineStyleEnum>(std::clamp(style, 0, 8)), width, color};
}

void Line(DeviceContext& dc, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  dc.MoveTo(x1, y1);
  dc.LineTo(x2, y2);
}

void DrawTexts(DeviceContext& dc, const std::vector<PlacedText>& lines) {
  for (const PlacedText& t : lines) {
    dc.SetTextAlign(t.Align);
    dc.TextOut(t.X, t.Y, t.Text);
  }
}

// Text alignment and offsets of turned labels.
struct LabelPlacement {
  int32_t Align = 6;
  int32_t D = 0;  // dx of X labels, dy of Y labels
  double C = 0;   // cosine factor of date labels
};

LabelPlacement XNumberPlacement(int32_t r, double a, int32_t h) {
  if (r == 0 || r == 360) return {6, 0};
  if (r == 180) return {14, 0};
  if (r <= 90) return {2, DeviceRound(-std::sin(a) * h / 2)};
  if (r <= 180) return {10, DeviceRound(std::sin(a) * h / 2)};
  if (r <= 270) return {8, DeviceRound(std::sin(a) * h / 2)};
  return {0, DeviceRound(-std::sin(a) * h / 2)};
}

LabelPlacement XDatePlacement(int32_t r, double a, int32_t h) {
  if (r <= 90) return {2, DeviceRound(-std::sin(a) * h), std::cos(a)};
  if (r <= 180) return {10, DeviceRound(std::sin(a) * h), std::cos(a)};
  if (r <= 270) return {8, DeviceRound(std::sin(a) * h), -std::cos(a)};
  return {0, DeviceRound(-std::sin(a) * h), -std::cos(a)};
}

LabelPlacement YPlacement(int32_t r, double a, int32_t h, bool secondary) {
  if (!secondary) {
    if (r == 90) return {14, 0};
    if (r == 270) return {6, 0};
    if (r <= 90) return {10, DeviceRound(std::cos(a) * h / 2)};
    if (r <= 180) return {8, DeviceRound(std::cos(a) * h / 2)};
    if (r <= 270) return {0, DeviceRound(-std::cos(a) * h)};
    return {2, DeviceRound(-std::cos(a) * h)};
  }
  if (r == 90) return {6, 0};
  if (r == 270) return {14, 0};
  if (r <= 90) return {0, DeviceRound(-std::cos(a) * h / 2)};
  if (r <= 180) return {2, DeviceRound(-std::cos(a) * h / 2)};
  if (r <= 270) return {10, DeviceRound(std::cos(a) * h / 2)};
  return {8, DeviceRound(std::cos(a) * h / 2)};
}

struct AxisPens {
  int32_t MajorPoints = 0, MinorPoints = 0;
  Pen Major, Minor;
};

AxisPens PensOf(const ChartDisplayState& state, const Axis& axis, int32_t ppi) {
  AxisPens p;
  p.MajorPoints = RoundEven(axis.MajorWidth());
  p.MinorPoints = RoundEven(axis.MinorWidth());
  p.Major = MakePen(0, MulDiv(p.MajorPoints, ppi, 72), GridOnPage(state, axis.MajorColor()));
  p.Minor = MakePen(0, MulDiv(p.MinorPoints, ppi, 72), GridOnPage(state, axis.MinorColor()));
  return p;
}

bool HasInside(TickPositionEnum t) { return t == TickPositionEnum::Inside || t == TickPositionEnum::Both; }
bool HasOutside(TickPositionEnum t) { return t == TickPositionEnum::Outside || t == TickPositionEnum::Both; }

// The mark positions of an axis as values: minor (linear steps or 2..9 per decade) and major.
template <class F>
void ForMinor(const ScaleMapping& m, const Axis& axis, int64_t limit, F&& body) {
  if (m.IsLog) {
    if (!(m.Minimum > 0 && m.Maximum > 0)) return;
    ForSteps(DeviceRound(std::log10(m.Minimum)), DeviceRound(std::log10(m.Maximum) - 1), std::max<int64_t>(limit / 8, 1),
             [&](int64_t p) {
               for (int k = 2; k <= 9; ++k) body(k * std::pow(10.0, static_cast<double>(p)));
             });
    return;
  }
  double step = axis.MajorDivision() / axis.MinorDivisions();
  if (!(step > 0)) return;
  ForSteps(Trunc(DeviceRound((m.Minimum - m.Reference) / step)), Trunc(DeviceRound((m.Maximum - m.Reference) / step)),
           limit, [&](int64_t i) { body(m.Reference + static_cast<double>(i) * step); });
}

template <class F>
void ForMajor(const ScaleMapping& m, const Axis& axis, int64_t limit, F&& body) {
  double step = axis.MajorDivision();
  if (m.IsLog) {
    if (!(m.Minimum > 0 && m.Maximum > 0 && step > 0)) return;
    double s = LogStep(step);
    ForSteps(DeviceRound(std::log(m.Minimum) / std::log(s)), DeviceRound(std::log(m.Maximum) / std::log(s)), limit,
             [&](int64_t p) { body(std::pow(s, static_cast<double>(p))); });
    return;
  }
  if (!(step > 0)) return;
  ForSteps(Trunc(DeviceRound((m.Minimum - m.Reference) / step)), Trunc(DeviceRound((m.Maximum - m.Reference) / step)),
           limit, [&](int64_t i) { body(m.Reference + static_cast<double>(i) * step); });
}

struct PlotRect {
  int32_t L, T, W, H, R, B;
};

// The periods of a date axis from the start of the one holding `min`: each
// period's label in its middle on `labelLine` (when `labels`; thinned to every
// n-th period when labels would run into each other), and `tick` at each period
// start inside the scale. The label font is selected and `place` is the
// labels' placement for it.
template <class F>
void DrawDatePeriods(DeviceContext& dc, const ChartDisplayState& state, const Axis& axis, double min, double max,
                     const PlotRect& p, int32_t labelLine, bool labels, const LabelPlacement& place, F&& tick) {
  const FormatInfoType& fmt = axis.ScaleFormatInfo();
  const double s = AxisMath::DateGroupStart(min, fmt);
  const double tol = fmt.DayOrder > 0 ? 0.01 : (fmt.MonthOrder <= 0 && fmt.YearOrder > 0 ? 3.5 : 0.3);
  const int32_t limit = std::max(p.W, 1) + 2;
  const int32_t stride = DateStride(fmt, min, max, limit);
  dc.SetTextAlign(place.Align);
  const double k = p.W / (max - min);
  const int32_t sample = state.LabelSizes.Of(dc, LabelText(min, fmt)).width() + state.Spacing;
  const int64_t every = DateLabelStride(fmt, min, max, stride, sample, p.W);
  int64_t period = 0;
  for (double d = s; d <= max + tol; ++period) {
    const double e = AxisMath::AddDatePeriods(d, fmt, stride);
    if (labels && period % every == 0 && d >= min - 10 * tol && e <= max + 10 * tol) {
      const int32_t x1 = DeviceRound(p.L + (d - min) * k), x2 = DeviceRound(p.L + (e - min) * k);
      const QString text = LabelText(d, fmt);
      const int32_t w = state.LabelSizes.Of(dc, text).width();
      dc.TextOut(DeviceRound((x1 + x2 + w * place.C + place.D) / 2), labelLine, text);
    }
    if (d >= min - tol && d <= max + tol) tick(d < min ? p.L : (d > max ? p.R : DeviceRound(p.L + (d - min) * k)));
    if (!(e > d)) break;
    d = e;
  }
}

// The X axis of a chart (its own or the global one): mapping, ticks, labels, line.
ScaleMapping DrawXAxis(DeviceContext& dc, const ChartDisplayState& state, const Axis& xa, const PlotRect& p,
                       int32_t labelLine, bool labels) {
  ScaleMapping m = XMappingOf(xa, p.L, p.W);
  const int32_t ppi = state.PixelsPerInchY;
  if (m.Maximum > m.Minimum && !xa.Categories()) {
    int32_t r = xa.LabelTextRotation();
    double a = r * 2 * kPi / 360;
    FontScope font(dc, state.AxisLabelFont.Spec(r * 10));
    int32_t h = dc.TextExtent(QStringLiteral("Test")).height();
    AxisPens pens = PensOf(state, xa, ppi);
    int32_t minorTick = RoundEven(h / 4.0), majorTick = RoundEven(h / 3.0);
    auto ticks = [&](int32_t x, TickPositionEnum where, int32_t length, bool grid) {
      if (grid) Line(dc, x, p.T, x, p.B);
      if (HasInside(where)) Line(dc, x, p.B - length, x, p.B);
      if (HasOutside(where)) Line(dc, x, p.B + length, x, p.B);
    };
    const int64_t limit = std::max(p.W, 1) + 2;
    if (xa.DateGroup()) {
      // Mapped linearly from the minimum; one label in the middle of each period.
      PenScope pen(dc, pens.Major);
      DrawDatePeriods(dc, state, xa, m.Minimum, m.Maximum, p, labelLine, labels && xa.LabelMajorDivision(),
                      XDatePlacement(r, a, h),
                      [&](int32_t x) { ticks(x, xa.MajorTickPosition(), majorTick, pens.MajorPoints > 0); });
    } else {
      if (m.Valid) {
        {
          PenScope pen(dc, pens.Minor);
          ForMinor(m, xa, limit, [&](double v) {
            ticks(m.DeviceX(v), xa.MinorTickPosition(), minorTick, pens.MinorPoints > 0);
          });
        }
        PenScope pen(dc, pens.Major);
        LabelPlacement place = XNumberPlacement(r, a, h);
        dc.SetTextAlign(place.Align);
        ForMajor(m, xa, limit, [&](double v) {
          int32_t x = m.DeviceX(v);
          ticks(x, xa.MajorTickPosition(), majorTick, pens.MajorPoints > 0);
          if (labels && xa.LabelMajorDivision()) dc.TextOut(x + place.D, labelLine, LabelText(v, xa.ScaleFormatInfo()));
        });
      }
    }
  }
  if (xa.AxisWidth() > 0) {
    PenScope pen(dc, MakePen(0, MulDiv(xa.AxisWidth(), ppi, 72), OnPage(state, xa.AxisColor())));
    Line(dc, p.L, p.B, p.R + 1, p.B);
  }
  return m;
}

ScaleMapping DrawYAxis(DeviceContext& dc, const ChartDisplayState& state, const Axis& ya, const PlotRect& p,
                       bool secondary) {
  const ScaleMapping m = YMappingOf(ya, p.T, p.H);
  const int32_t ppi = state.PixelsPerInchY;
  const int32_t e = secondary ? p.R : p.L;
  if (m.Maximum > m.Minimum) {
    int32_t r = ya.LabelTextRotation();
    double a = r * 2 * kPi / 360;
    FontScope font(dc, state.AxisLabelFont.Spec(r * 10));
    int32_t h = dc.TextExtent(QStringLiteral("Test")).height();
    AxisPens pens = PensOf(state, ya, ppi);
    int32_t minorTick = RoundEven(h / 4.0), majorTick = RoundEven(h / 3.0);
    int32_t inward = secondary ? -1 : 1;
    auto ticks = [&](int32_t y, TickPositionEnum where, int32_t length, bool grid) {
      if (grid) {
        if (secondary) Line(dc, p.L, y, p.R, y);
        else Line(dc, p.R, y, p.L, y);
      }
      if (HasInside(where)) Line(dc, e + inward * length, y, e, y);
      if (HasOutside(where)) Line(dc, e - inward * length, y, e, y);
    };
    const int64_t limit = std::max(p.H, 1) + 2;
    if (m.Valid) {
      {
        PenScope pen(dc, pens.Minor);
        ForMinor(m, ya, limit, [&](double v) { ticks(m.DeviceY(v), ya.MinorTickPosition(), minorTick, pens.MinorPoints > 0); });
      }
      PenScope pen(dc, pens.Major);
      LabelPlacement place = YPlacement(r, a, h, secondary);
      dc.SetTextAlign(place.Align);
      int32_t labelX = secondary ? p.R + state.Spacing : p.L - state.Spacing;
      ForMajor(m, ya, limit, [&](double v) {
        int32_t y = m.DeviceY(v);
        ticks(y, ya.MajorTickPosition(), majorTick, pens.MajorPoints > 0);
        if (ya.LabelMajorDivision()) dc.TextOut(labelX, y + place.D, LabelText(v, ya.ScaleFormatInfo()));
      });
    }
  }
  if (ya.AxisWidth() > 0) {
    PenScope pen(dc, MakePen(0, MulDiv(ya.AxisWidth(), ppi, 72), OnPage(state, ya.AxisColor())));
    Line(dc, e, p.T, e, p.B + 1);
  }
  return m;
}

void DrawLegend(DeviceContext& dc, const ChartDisplayState& state, const ChartBox& box) {
  const Chart& chart = *box.Model;
  FontScope font(dc, state.SeriesFont.Spec());
  dc.SetTextAlign(8);
  const int32_t sp = LegendUnit(state.Spacing, state.SeriesFont.Spec().Size);
  double rowHeight = static_cast<double>(box.LegendHeight) / box.LegendRows;
  double colWidth = static_cast<double>(box.LegendWidth) / box.LegendColumns;
  for (int32_t row = 1; row <= box.LegendRows; ++row) {
    double yr = box.LegendY + rowHeight * row;
    for (int32_t col = 1; col <= box.LegendColumns; ++col) {
      int32_t i = (row - 1) * box.LegendColumns + col;
      if (i > chart.NumberSeries()) break;
      const Series& s = *chart.Series(i);
      double xc = box.LegendX + colWidth * (col - 1);
      if (s.LineWidth > 0 && s.LineStyle != PlotStyle::PenInvisible) {
        PenScope pen(dc, MakePen(s.LineStyle, MulDiv(RoundEven(s.LineWidth), state.PixelsPerInchY, 72),
                                 SeriesInk(state, s.LineColor)));
        int32_t y = RoundEven(yr - rowHeight / 2);
        Line(dc, RoundEven(xc + sp), y, RoundEven(xc + 3 * sp + 1), y);
      } else if (s.BarWidth > 0) {
        // A series of bars without an outline: a block of its colour, as high as a third of the row.
        const int32_t y = RoundEven(yr - rowHeight / 2), half = std::max(2, RoundEven(rowHeight / 6));
        dc.FillRect({RoundEven(xc + sp), y - half, RoundEven(xc + 3 * sp + 1), y + half + 1},
                    Brush{FillStyleEnum::Solid, SeriesInk(state, s.BarColor)});
      } else if (s.MarkerStyle != 0 && s.MarkerSize > 0) {
        // Markers alone: one marker, in the middle of where the line would be.
        const uint32_t ink = SeriesInk(state, s.MarkerColor);
        PenScope pen(dc, MakePen(0, MulDiv(1, state.PixelsPerInchY, 72), ink));
        BrushScope brush(dc, Brush{FillStyleEnum::Solid, ink});
        const int32_t x = RoundEven(xc + 2 * sp), y = RoundEven(yr - rowHeight / 2);
        const int32_t h = MarkerHalfSize(s.MarkerSize, state.PixelsPerInchY);
        if (s.MarkerStyle == 1) dc.Ellipse(x - h, y - h, x + h + 1, y + h + 1);
        else dc.Rectangle(x - h, y - h, x + h + 1, y + h + 1);
      }
      dc.TextOut(RoundEven(xc + 4 * sp), RoundEven(yr), QString::fromStdString(s.Label));
    }
  }
}

void DrawStatisticLines(DeviceContext& dc, const ChartDisplayState& state, const Series& s, const ScaleMapping& xm,
                        const ScaleMapping& ym, const PlotRect& p) {
  struct Stat {
    double value;
    uint32_t color;
    int32_t style;
    double width;
    bool isY;
  };
  const Stat stats[] = {{s.YAverage(), s.YAvgColor, s.YAvgStyle, s.YAvgWidth, true},
                        {s.YMaximum(), s.YMaxColor, s.YMaxStyle, s.YMaxWidth, true},
                        {s.YMinimum(), s.YMinColor, s.YMinStyle, s.YMinWidth, true},
                        {s.XAverage(), s.XAvgColor, s.XAvgStyle, s.XAvgWidth, false},
                        {s.XMaximum(), s.XMaxColor, s.XMaxStyle, s.XMaxWidth, false},
                        {s.XMinimum(), s.XMinColor, s.XMinStyle, s.XMinWidth, false}};
  for (const Stat& st : stats) {
    if (st.style == PlotStyle::PenInvisible || !(st.width > 0)) continue;
    PenScope pen(dc, MakePen(st.style, MulDiv(RoundEven(st.width), state.PixelsPerInchY, 72),
                             SeriesInk(state, st.color)));
    if (st.isY) {
      if (!ym.Valid) continue;
      int32_t y = ym.DeviceY(st.value);
      if (y == ScaleMapping::kNone || y < p.T || y > p.B) continue;
      Line(dc, p.L, y, p.R + 1, y);
    } else {
      int32_t x = xm.DeviceX(st.value);
      if (x == ScaleMapping::kNone || x < p.L || x > p.R) continue;
      Line(dc, x, p.B, x, p.T - 1);
    }
  }
}

SeriesDrawing::Settings SettingsOf(const Series& s, bool stacked) {
  return {s.FillStyle, s.BarWidth,  s.BarFillStyle, s.LineStyle, s.LineWidth,
          s.MarkerStyle, s.MarkerSize, s.YAxis,       stacked};
}

bool StackedOn(const Chart& chart, const Series& s) {
  return (s.YAxis == 1 ? *chart.YAxis() : *chart.Y2Axis()).StackData();
}

// Walks one series in X over [min, max], stacked on `base` when asked, with
// the record points inside when `markers` (bars and markers are drawn at them).
using WalkFn = std::function<ChartData::SeriesWalk(const std::shared_ptr<Series>& series,
                                                   const std::shared_ptr<RecordSet>& source, double min, double max,
                                                   bool stacked, const std::vector<ValuePoint>& base, bool markers)>;

// The device geometry of a chart's series, in drawing order: the last series
// first, so that series 1 covers the others, each stacked on the one walked
// before it against the same axis.
std::vector<SeriesDrawing> MakeSeriesDrawings(const ChartDisplayState& state, const ChartBox& box,
                                              const ScaleMapping& xm, const ScaleMapping& ym, const ScaleMapping& y2m,
                                              const WalkFn& walkSeries, bool reduce) {
  const Chart& chart = *box.Model;
  std::vector<SeriesDrawing> drawings;
  const SeriesGeometry::Plot plot{box.PlotLeft, box.PlotTop, box.PlotLeft + box.PlotWidth,
                                  box.PlotTop + box.PlotHeight};
  const int32_t ppi = state.PixelsPerInchY;
  std::vector<ValuePoint> base[2];
  for (int32_t i = chart.NumberSeries(); i >= 1; --i) {
    const std::shared_ptr<Series> series = chart.Series(i);
    const Series& s = *series;
    const bool stacked = StackedOn(chart, s);
    SeriesDrawing& d = drawings.emplace_back();
    d.Made = SettingsOf(s, stacked);
    auto source = ChartData::SourceOf(s, chart, state.DataRecordSource);
    if (!source) continue;
    const int side = s.YAxis == 1 ? 0 : 1;
    const ScaleMapping& m = side == 0 ? ym : y2m;
    // An axis without a usable scale shows nothing of its series.
    if (!m.Valid) continue;
    // A series whose record set lacks its fields shows nothing at all.
    const bool markers = s.BarWidth > 0 || (s.MarkerStyle != 0 && s.MarkerSize > 0);
    ChartData::SeriesWalk walk = walkSeries(series, source, xm.Minimum, xm.Maximum, stacked, base[side], markers);
    if (!walk.Walked) continue;
    d.Walked = true;
    d.Reduced = reduce;
    if (s.FillStyle != PlotStyle::FillTransparent && !walk.Path.empty()) {
      d.Fill = SeriesGeometry::FillPolygon(walk.Path, stacked ? base[side] : std::vector<ValuePoint>{}, xm, m, plot,
                                           reduce);
      if (d.Fill.size() <= 1) d.Fill.clear();
    }
    if (s.BarWidth > 0) {
      const double half = ppi * s.BarWidth / 72 / 2;
      static const std::vector<ValuePoint> none;
      const std::vector<ValuePoint>& under = stacked ? base[side] : none;
      d.Bars = reduce ? SeriesGeometry::ReducedBars(walk.Markers, under, stacked, half, xm, m, plot,
                                                    s.BarFillStyle == PlotStyle::FillSolid,
                                                    s.LineStyle == PlotStyle::PenSolid ||
                                                        s.LineStyle == PlotStyle::PenInvisible)
                      : SeriesGeometry::Bars(walk.Markers, under, stacked, half, xm, m, plot);
    }
    if (s.LineStyle != PlotStyle::PenInvisible && s.LineWidth > 0 && !walk.Path.empty()) {
      // A styled one-pixel pen runs its pattern on along the whole line, so
      // only a solid line is reduced (a wider pen of any style is solid).
      const bool solid = s.LineStyle == PlotStyle::PenSolid || MulDiv(RoundEven(s.LineWidth), ppi, 72) > 1;
      d.Pieces = SeriesGeometry::LinePieces(walk.Path, walk.Breaks, xm, m, plot, reduce && solid);
    }
    if (s.MarkerStyle != 0 && s.MarkerSize > 0) {
      for (const ValuePoint& v : walk.Markers) {
        int32_t x = xm.DeviceX(v.X), y = m.DeviceY(v.Y);
        if (x == ScaleMapping::kNone || y == ScaleMapping::kNone) continue;
        if (y < plot.Top || y > plot.Bottom || x < plot.Left || x > plot.Right) continue;
        d.Markers.emplace_back(x, y);
      }
      if (reduce) d.Markers = SeriesGeometry::ReduceMarkers(d.Markers);
    }
    base[side] = std::move(walk.Path);
  }
  return drawings;
}

// Whether drawings made earlier still fit the chart's series as they are now.
bool DrawingsFit(const Chart& chart, const std::vector<SeriesDrawing>& drawings) {
  if (drawings.size() != static_cast<size_t>(std::max(chart.NumberSeries(), 0))) return false;
  size_t k = 0;
  for (int32_t i = chart.NumberSeries(); i >= 1; --i, ++k) {
    const Series& s = *chart.Series(i);
    if (!(drawings[k].Made == SettingsOf(s, StackedOn(chart, s)))) return false;
  }
  return true;
}

void DrawSeries(DeviceContext& dc, const ChartDisplayState& state, const ChartBox& box,
                const std::vector<SeriesDrawing>& drawings, const ScaleMapping& xm, const ScaleMapping& ym,
                const ScaleMapping& y2m) {
  const Chart& chart = *box.Model;
  PlotRect p{box.PlotLeft, box.PlotTop, box.PlotWidth, box.PlotHeight, box.PlotLeft + box.PlotWidth,
             box.PlotTop + box.PlotHeight};
  const int32_t ppi = state.PixelsPerInchY;
  size_t k = 0;
  for (int32_t i = chart.NumberSeries(); i >= 1; --i, ++k) {
    const Series& s = *chart.Series(i);
    const SeriesDrawing& d = drawings[k];
    if (!d.Walked) continue;
    DrawStatisticLines(dc, state, s, xm, s.YAxis == 1 ? ym : y2m, p);
    const uint32_t fillColor = SeriesInk(state, s.FillColor), barColor = SeriesInk(state, s.BarColor),
                   lineColor = SeriesInk(state, s.LineColor), markerColor = SeriesInk(state, s.MarkerColor);
    if (!d.Fill.empty()) {
      PenScope pen(dc, MakePen(PlotStyle::PenInvisible, 1, kWhite));
      BrushScope brush(dc, Brush{static_cast<FillStyleEnum>(s.FillStyle), fillColor});
      dc.Polygon(d.Fill);
    }
    if (!d.Bars.empty()) {
      const bool outlined = s.LineStyle == PlotStyle::PenSolid;
      if (d.Reduced && s.BarFillStyle == PlotStyle::FillSolid && (outlined || s.LineStyle == PlotStyle::PenInvisible)) {
        // A solid bar in the colour of its outline is a rectangle of that
        // colour: with the outline it covers its corners' pixels, without it
        // the pixels inside its edges (the right and bottom edge left out).
        const int32_t grow = outlined ? 1 : 0;
        std::vector<RectangleType> rects;
        rects.reserve(d.Bars.size());
        for (const auto& bar : d.Bars) {
          const int32_t xl = bar[0].x(), xr = bar[2].x();
          const int32_t top = std::min(bar[0].y(), bar[1].y()), bottom = std::max(bar[0].y(), bar[1].y());
          rects.push_back({xl, top, xr + grow, bottom + grow});
        }
        // On an image each pixel is set once; a drawing kept as figures (a
        // saved drawing, a printer's page) keeps its bars.
        const QPaintEngine* engine = dc.Painter().paintEngine();
        const bool image = engine && engine->type() == QPaintEngine::Raster;
        dc.FillRects(image ? SeriesGeometry::CoverOf(rects) : rects, Brush{FillStyleEnum::Solid, barColor});
      } else {
        PenScope pen(dc, MakePen(s.LineStyle, 0, barColor));
        BrushScope brush(dc, Brush{static_cast<FillStyleEnum>(s.BarFillStyle), barColor});
        for (const auto& bar : d.Bars) dc.Polygon(bar);
      }
    }
    if (!d.Pieces.empty()) {
      int32_t width = MulDiv(RoundEven(s.LineWidth), ppi, 72);
      PenScope pen(dc, MakePen(s.LineStyle, width, lineColor));
      for (const auto& piece : d.Pieces) {
        dc.Polyline(piece);
        dc.SetPixel(piece.back().x(), piece.back().y(), lineColor);
      }
    }
    if (!d.Markers.empty()) {
      PenScope pen(dc, MakePen(0, MulDiv(1, ppi, 72), markerColor));
      BrushScope brush(dc, Brush{FillStyleEnum::Solid, markerColor});
      int32_t h = MarkerHalfSize(s.MarkerSize, ppi);
      const double a = kPi / 3;
      const double dx = h * std::cos(a), dy = h * std::sin(a);
      for (const QPoint& c : d.Markers) {
        const int32_t x = c.x(), y = c.y();
        switch (s.MarkerStyle) {
          case 1: dc.Ellipse(x - h, y - h, x + h + 1, y + h + 1); break;
          case 2: dc.Rectangle(x - h, y - h, x + h + 1, y + h + 1); break;
          case 3:
            Line(dc, x - h, y, x + h + 1, y);
            Line(dc, x, y - h, x, y + h + 1);
            break;
          case 4: Line(dc, x - h, y, x + h + 1, y); break;
          case 5:
            Line(dc, x - h, y, x + h + 1, y);
            Line(dc, RoundEven(x - dx), RoundEven(y - dy), RoundEven(x + dx), RoundEven(y + dy));
            dc.SetPixel(RoundEven(x + dx), RoundEven(y + dy), markerColor);
            Line(dc, RoundEven(x + dx), RoundEven(y - dy), RoundEven(x - dx), RoundEven(y + dy));
            dc.SetPixel(RoundEven(x - dx), RoundEven(y + dy), markerColor);
            break;
          default: break;
        }
      }
    }
  }
}

// The global X axis labels of the Compact arrangement, below the lowest chart.
void DrawGlobalLabels(DeviceContext& dc, const ChartDisplayState& state, const ChartLayout& layout) {
  const Axis& g = *state.GlobalXAxis;
  double min = g.ScaleMinimum(), max = g.ScaleMaximum();
  if (!g.LabelMajorDivision() || !(max > min) || g.Categories()) return;
  PlotRect p{layout.CommonPlotLeft, 0, layout.CommonPlotWidth, 0, layout.CommonPlotLeft + layout.CommonPlotWidth, 0};
  int32_t r = g.LabelTextRotation();
  double a = r * 2 * kPi / 360;
  FontScope font(dc, state.AxisLabelFont.Spec(r * 10));
  int32_t hs = dc.TextExtent(QStringLiteral("Test")).height();
  const int32_t ya = layout.GlobalLabelLine;
  const int64_t limit = std::max(p.W, 1) + 2;
  if (g.DateGroup()) {
    DrawDatePeriods(dc, state, g, min, max, p, ya, true, XDatePlacement(r, a, hs), [](int32_t) {});
    return;
  }
  ScaleMapping m = ScaleMapping::Linear(g.AxisLog(), min, max, p.L, p.W, g.ReverseOrder(), true);
  if (!m.Valid) return;
  LabelPlacement place = XNumberPlacement(r, a, hs);
  dc.SetTextAlign(place.Align);
  ForMajor(m, g, limit, [&](double v) { dc.TextOut(m.DeviceX(v) + place.D, ya, LabelText(v, g.ScaleFormatInfo())); });
}

}  // namespace

void PaintCharts(DeviceContext& dc, const ChartDisplayState& state, const ChartLayout& layout) {
  const int32_t savedAlign = dc.TextAlign();
  dc.SetTextColor(TextOnPage(state));
  dc.FillRect({layout.Left, layout.Top, layout.Left + layout.Width, layout.Top + layout.Height},
              Brush{FillStyleEnum::Solid, state.PageColor});
  const bool compact = state.ChartArrangement == ChartArrangementEnum::Compact;
  {
    FontScope font(dc, state.TitleFont.Spec());
    DrawTexts(dc, layout.Title);
  }
  if (compact) {
    {
      FontScope font(dc, state.FootnoteFont.Spec());
      DrawTexts(dc, layout.Footnotes);
    }
    if (!layout.GlobalTitle.Block.Lines.empty())
      DrawAxisTitle(dc, state, *state.GlobalXAxis, layout.GlobalTitle.Block, layout.GlobalTitle);
    DrawGlobalLabels(dc, state, layout);
  }
  for (const ChartBox& box : layout.Charts) {
    const Chart& chart = *box.Model;
    {
      FontScope font(dc, state.TitleFont.Spec());
      DrawTexts(dc, box.TitleLines);
    }
    {
      FontScope font(dc, state.FootnoteFont.Spec());
      DrawTexts(dc, box.FootnoteLines);
    }
    if (box.Legend) DrawLegend(dc, state, box);
    if (!compact) DrawAxisTitle(dc, state, *box.XAxis, box.XTitle.Block, box.XTitle);
    DrawAxisTitle(dc, state, *chart.YAxis(), box.YTitle.Block, box.YTitle);
    DrawAxisTitle(dc, state, *chart.Y2Axis(), box.Y2Title.Block, box.Y2Title);
    PlotRect p{box.PlotLeft, box.PlotTop, box.PlotWidth, box.PlotHeight, box.PlotLeft + box.PlotWidth,
               box.PlotTop + box.PlotHeight};
    ScaleMapping xm = DrawXAxis(dc, state, *box.XAxis, p, box.XLabelLine, !compact);
    ScaleMapping ym = DrawYAxis(dc, state, *chart.YAxis(), p, false);
    ScaleMapping y2m = DrawYAxis(dc, state, *chart.Y2Axis(), p, true);
    if (chart.PlotBorderWidth() > 0) {
      PenScope pen(dc, MakePen(0, MulDiv(RoundEven(chart.PlotBorderWidth()), state.PixelsPerInchY, 72),
                               OnPage(state, chart.PlotBorderColor())));
      dc.MoveTo(p.L, p.T);
      dc.LineTo(p.R, p.T);
      dc.LineTo(p.R, p.B);
      dc.LineTo(p.L, p.B);
      dc.LineTo(p.L, p.T);
    }
    if (xm.Valid && box.XAxis->ScaleMaximum() > box.XAxis->ScaleMinimum() && !box.XAxis->Categories()) {
      // The series as the layout step made them, while they fit what is drawn;
      // else made now from the record sets. An antialiasing painter blends each
      // segment on its own, so overlapping segments darken their pixels: only
      // the full line gives its picture, and it is drawn unreduced. So is a
      // hatch whose gaps an opaque background fills, where the order of the
      // bars shows.
      const bool antialiased = dc.Painter().testRenderHint(QPainter::Antialiasing);
      const platform::BackgroundMode mode = dc.SetBkMode(platform::BackgroundMode::Transparent);
      dc.SetBkMode(mode);
      const bool reducible = !antialiased && mode == platform::BackgroundMode::Transparent;
      if (box.SeriesPrepared && reducible && box.PreparedX == xm && box.PreparedY == ym && box.PreparedY2 == y2m &&
          DrawingsFit(chart, box.Series)) {
        DrawSeries(dc, state, box, box.Series, xm, ym, y2m);
      } else {
        WalkFn walk = [&](const std::shared_ptr<Series>& series, const std::shared_ptr<RecordSet>& source, double min,
                          double max, bool stacked, const std::vector<ValuePoint>& base, bool markers) {
          return ChartData::WalkSeries(source, *series, min, max, stacked, base, markers);
        };
        DrawSeries(dc, state, box,
                   MakeSeriesDrawings(state, box, xm, ym, y2m, walk, layout.ReduceSeries && reducible), xm, ym, y2m);
      }
    }
  }
  dc.SetTextAlign(savedAlign);
}

ScaleMapping XMappingOf(const Axis& xa, int32_t left, int32_t width) {
  ScaleMapping m;
  m.IsLog = xa.AxisLog();
  m.Minimum = xa.ScaleMinimum();
  m.Maximum = xa.ScaleMaximum();
  if (!(m.Maximum > m.Minimum) || xa.Categories()) return m;
  if (xa.DateGroup()) {
    // A date axis is mapped linearly from its minimum.
    m = ScaleMapping::Linear(false, m.Minimum, m.Maximum, left, width, false, true);
    m.Reference = m.Minimum, m.Origin = left;
    return m;
  }
  return ScaleMapping::Linear(m.IsLog, m.Minimum, m.Maximum, left, width, xa.ReverseOrder(), true);
}

ScaleMapping YMappingOf(const Axis& ya, int32_t top, int32_t height) {
  ScaleMapping m;
  m.IsLog = ya.AxisLog();
  m.Minimum = ya.ScaleMinimum();
  m.Maximum = ya.ScaleMaximum();
  if (!(m.Maximum > m.Minimum)) return m;
  return ScaleMapping::Linear(m.IsLog, m.Minimum, m.Maximum, top, height, ya.ReverseOrder(), false);
}

void PrepareSeries(const ChartDisplayState& state, ChartLayout& layout, ChartData::ValueCache& values) {
  WalkFn walk = [&](const std::shared_ptr<Series>& series, const std::shared_ptr<RecordSet>& source, double min,
                    double max, bool stacked, const std::vector<ValuePoint>& base, bool markers) {
    return ChartData::WalkValues(values.Values(series, source), min, max, stacked, base, markers);
  };
  for (ChartBox& box : layout.Charts) {
    const Chart& chart = *box.Model;
    box.PreparedX = XMappingOf(*box.XAxis, box.PlotLeft, box.PlotWidth);
    box.PreparedY = YMappingOf(*chart.YAxis(), box.PlotTop, box.PlotHeight);
    box.PreparedY2 = YMappingOf(*chart.Y2Axis(), box.PlotTop, box.PlotHeight);
    box.Series.clear();
    box.SeriesPrepared = true;
    const ScaleMapping& xm = box.PreparedX;
    if (xm.Valid && box.XAxis->ScaleMaximum() > box.XAxis->ScaleMinimum() && !box.XAxis->Categories())
      box.Series = MakeSeriesDrawings(state, box, xm, box.PreparedY, box.PreparedY2, walk, layout.ReduceSeries);
  }
}

void DrawAxisTitle(DeviceContext& dc, const ChartDisplayState& state, const Axis& axis, const AxisTitleBlock& block,
                   const TitleBox& box) {
  const auto& lines = block.Lines;
  if (lines.empty()) return;
  int32_t x0 = box.Left, y0 = box.Top;
  const int32_t tw = block.Width, th = block.Height, al = axis.TitleAlignment();
  if (al & 32) y0 = RoundEven(y0 + (box.Height - th) / 2.0);
  else if (al & 8) y0 = y0 + box.Height - th;
  int32_t horizontal = al & (2 | 4 | 64);
  if (horizontal == 6) x0 = RoundEven(x0 + (box.Width - tw) / 2.0);
  else if (horizontal == 2) x0 = x0 + box.Width - tw;
  const int32_t r = block.Rotation;
  const double a = r * 2 * kPi / 360, c = std::cos(a), s = std::sin(a);
  const double w = block.Length;
  const int32_t h = block.LineHeight;
  int32_t m = (r <= 45 || (r > 135 && r <= 225) || r >= 315) ? (al & 3) : (al & 12);
  enum { Start, Centre, End } anchor;
  if (m & 38) anchor = Centre;
  else if (r <= 90) anchor = Start;
  else if (r <= 180) anchor = (m & 8) ? Start : End;
  else if (r <= 270) anchor = (m & 8) ? End : Start;
  else anchor = End;
  double px, py;
  if (r <= 90) px = x0, py = y0 + w * s;
  else if (r <= 180) px = x0 - w * c, py = y0 + th;
  else if (r <= 270) px = x0 + tw, py = y0 + th + w * s;
  else px = x0 + tw - w * c, py = y0;
  double fx = anchor == Centre ? px + w / 2 * c : (anchor == End ? px + w * c : px);
  double fy = anchor == Centre ? py - w / 2 * s : (anchor == End ? py - w * s : py);
  int32_t x = RoundEven(fx), y = RoundEven(fy);
  FontScope font(dc, state.AxisTitleFont.Spec(r * 10));
  const int32_t saved = dc.TextAlign();
  dc.SetTextAlign(anchor == Centre ? 6 : (anchor == End ? 2 : 0));
  for (size_t i = 0; i + 1 < lines.size(); ++i) {
    dc.TextOut(x, y, lines[i]);
    x = RoundEven(x + h * s);
    y = RoundEven(y + h * c);
  }
  x = RoundEven(x + h * s * 0.25);
  y = RoundEven(y + h * c * 0.25);
  int32_t lw = dc.TextExtent(lines.back()).width();
  double t = lw + block.UnitsWidth;
  if (anchor == End) x = RoundEven(x - c * t), y = RoundEven(y + s * t);
  else if (anchor == Centre) x = RoundEven(x - c * t / 2), y = RoundEven(y + s * t / 2);
  dc.SetTextAlign(0);
  dc.TextOut(x, y, lines.back());
  x = RoundEven(x + lw * c), y = RoundEven(y - lw * s);
  for (int32_t i = 0; i < axis.NumberUnits(); ++i) {
    QString unit = QString::fromStdString(axis.Unit()[i]);
    dc.TextOut(x, y, unit);
    int32_t uw = dc.TextExtent(unit).width();
    x = RoundEven(x + uw * c), y = RoundEven(y - uw * s);
    FontScope sup(dc, state.AxisTitleFont.Spec(r * 10, state.SuperscriptSize()));
    QString text = QString::fromStdString(axis.UnitSup()[i]);
    dc.TextOut(x, y, text);
    int32_t sw = dc.TextExtent(text).width();
    x = RoundEven(x + sw * c), y = RoundEven(y - sw * s);
  }
  dc.SetTextAlign(saved);
}

}  // namespace ChartRender

}  // namespace PlotKit
