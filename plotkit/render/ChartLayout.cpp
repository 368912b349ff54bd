// The geometry of a drawing: control title, footnotes, chart bands, legends,
// axis title boxes, label measuring (which fixes each axis's divisions) and plot areas.
#include "plotkit/render/ChartLayout.h"

#include <algorithm>
#include <cmath>

#include "common/Text.h"
#include "plotkit/model/Axis.h"
#include "plotkit/model/Chart.h"
#include "plotkit/render/RenderSupport.h"

namespace PlotKit {

namespace ChartRender {

using namespace RenderSupport;

// Rounds to the nearest whole number with halves going up, after rounding to five decimals, so
// 2.499999 counts as 2.5 and gives 3. The cast cuts towards zero, which is too high for negatives:
// -2.7 + 0.5 is -2.2, cast to -2, then lowered to -3.
int32_t DeviceRoundNearHalf(double v) {
  v = Text::RoundHalfEven(v, 5);
  const auto i = static_cast<int64_t>(v + 0.5);
  return static_cast<int32_t>(i > v + 0.5 ? i - 1 : i);
}

// NaN becomes 0 and the value is clamped first, since casting a double outside the 32-bit range is
// undefined. 2.5 gives 2 and 3.5 gives 4.
int32_t RoundEven(double v) {
  if (std::isnan(v)) return 0;
  return static_cast<int32_t>(std::nearbyint(std::clamp(v, -2147483648.0, 2147483647.0)));
}

int32_t MulDiv(int32_t a, int32_t b, int32_t c) {
  if (c == 0) return 0;
  // The product is formed in double, where two 32-bit factors cannot overflow; the quotient itself
  // must still fit 32 bits. The sign is handled apart so that -5 * 1 / 2 gives -3, as 5 * 1 / 2
  // gives 3.
  double r = static_cast<double>(a) * b / c;
  return static_cast<int32_t>(r < 0 ? -std::floor(-r + 0.5) : std::floor(r + 0.5));
}

LegendGrid LegendGridOf(int32_t n, bool side, int32_t band, int32_t width, int32_t cw, int32_t ch) {
  LegendGrid g;
  // The two references let one calculation serve both directions: `first` is the direction filled
  // first, `second` the other. Room for less than one cell, or a cell of size 0, leaves both at 0,
  // an empty grid.
  int32_t& first = side ? g.Rows : g.Columns;
  int32_t& second = side ? g.Columns : g.Rows;
  int32_t room = side ? band : width, cell = side ? ch : cw;
  if (cell != 0) first = std::max(0, room / cell);
  // Adding 0.49 before rounding rounds a fraction up. Seven labels in a side legend 100 pixels
  // high with cells of 20 start at 5 rows: 7 / 5 + 0.49 gives 2 columns, then 7 / 2 + 0.49 gives 4
  // rows, so the columns come out balanced.
  if (first != 0) second = DeviceRound(static_cast<double>(n) / first + 0.49);
  if (second != 0) first = DeviceRound(static_cast<double>(n) / second + 0.49);
  return g;
}

int32_t LegendUnit(int32_t spacing, double fontPoints) {
  // With a spacing of 4, a 12 point font gives 6, and the maximum keeps rounding from going below
  // the spacing.
  return fontPoints > 8 ? std::max(spacing, RoundEven(spacing * fontPoints / 8)) : spacing;
}

// `extent` must not be 0. An axis of 300 pixels with labels of 40 gives 7.5 - 0.75 = 6.75, so 6
// divisions. Rounding to five decimals before the floor keeps a quotient a hair below a whole
// number from losing a division.
int32_t LabelDivisions(int32_t length, int32_t extent) {
  return static_cast<int32_t>(std::floor(Text::RoundHalfEven(static_cast<double>(length) / extent - 0.75, 5)));
}

// 5 points at 96 pixels per inch are 7 pixels, so the half size is 3 and the marker is 7 across.
int32_t MarkerHalfSize(int32_t points, int32_t ppi) { return RoundEven((MulDiv(points, ppi, 72) - 1) / 2.0); }

PageArea PrintArea(int32_t marginX, int32_t marginY, int32_t offsetX, int32_t offsetY, int32_t paperWidth,
                   int32_t paperHeight) {
  // The offsets move the origin only; the size comes from the whole paper. A margin of 600 with an
  // offset of 100 starts at 500.
  return {marginX - offsetX, marginY - offsetY, paperWidth - 2 * marginX, paperHeight - 2 * marginY};
}

std::vector<double> MajorValues(const Axis& axis, int32_t limit) {
  std::vector<double> values;
  double max = axis.ScaleMaximum(), min = axis.ScaleMinimum(), step = axis.MajorDivision();
  // Written as negated comparisons so that NaN also ends here with no values. Callers must cope
  // with an empty list, which a category X axis returns too.
  if (!(step > 0) || !(max > min)) return values;
  if (axis.AxisType() == AxisTypeEnum::X && axis.Categories()) return values;
  if (axis.AxisType() == AxisTypeEnum::X && axis.DateGroup()) {
    const FormatInfoType& fmt = axis.ScaleFormatInfo();
    int32_t stride = DateStride(fmt, min, max, limit);
    // Dates advance by calendar periods rather than by a fixed step, starting at the minimum
    // itself; the stride keeps the count within the limit.
    for (double t = min; t <= max; t = AxisMath::AddDatePeriods(t, fmt, stride)) values.push_back(t);
    return values;
  }
  if (axis.AxisLog()) {
    // A logarithm needs a positive minimum. The loop below counts whole exponents of the log step,
    // so the values are exact powers and not multiples of the division.
    if (!(min > 0)) return values;
    double s = LogStep(step);
    ForSteps(DeviceRound(std::log(min) / std::log(s)), DeviceRound(std::log(max) / std::log(s)), limit,
             [&](int64_t j) { values.push_back(std::pow(s, static_cast<double>(j))); });
    return values;
  }
  // Values are counted from 0 when the scale contains it, otherwise from the end nearest 0. A
  // scale of -5 to 10 with step 4 gives -4, 0, 4, 8; one of 3 to 10 with step 2 gives 3, 5, 7, 9.
  double reference = (max >= 0 && min <= 0) ? 0 : (max < 0 ? max : min);
  ForSteps(Trunc((min - reference) / step), Trunc((max - reference) / step), limit,
           [&](int64_t j) { values.push_back(static_cast<double>(j) * step + reference); });
  return values;
}

void FindAxisLabelSize(platform::DeviceContext& dc, const ChartDisplayState& state, Axis& axis, int32_t length) {
  int32_t wMax = 0, hMax = 0;
  double max = 0, min = 0, step = 0;
  int32_t minor = 0;
  // Scaling starts from ten divisions each time, so an earlier, coarser result does not carry over
  // to a larger drawing. It has to precede MajorValues, which reads the division from the axis.
  axis.SetScale(max, min, step, minor, 10);
  if (step > 0 && max > min && axis.LabelMajorDivision()) {
    int32_t rot = axis.LabelTextRotation();
    FontScope font(dc, state.AxisLabelFont.Spec(rot * 10));
    double angle = rot * 2 * kPi / 360;
    if (length < 0) length = 0;
    // The first pass measures the labels and, if they do not fit, offers the axis fewer divisions;
    // the second measures the labels of the new scale, whose texts may differ in width. The value
    // limit allows about one label per pixel, which bounds the work for a very fine division.
    for (int pass = 0; pass < 2; ++pass) {
      wMax = hMax = 0;
      int32_t n = 0;
      for (double v : MajorValues(axis, std::max(length, 1) + 1)) {
        QSize e = state.LabelSizes.Of(dc, LabelText(v, axis.ScaleFormatInfo()));
        ++n;
        // The upright box around a turned label: one 40 wide and 10 high turned by 30 degrees
        // needs 8.66 + 20, so 29 pixels in height, and 5 + 34.64, so 40 in width.
        hMax = std::max(hMax, RoundEven(std::abs(std::cos(angle) * e.height()) + std::abs(std::sin(angle) * e.width())));
        wMax = std::max(wMax, RoundEven(std::abs(std::sin(angle) * e.height()) + std::abs(std::cos(angle) * e.width())));
      }
      if (length == 0) break;
      int32_t extent;
      if (axis.AxisType() == AxisTypeEnum::X) extent = wMax;
      else if (axis.AxisType() == AxisTypeEnum::Y) extent = hMax;
      else break;
      // The largest label times the count must stay below the length, in 64 bits to avoid
      // overflow. Ten labels of 30 do not fit 300 pixels and lead to 9 divisions. Getting past
      // this test with a positive length also means `extent` is above 0, as the division in
      // LabelDivisions needs.
      if (static_cast<int64_t>(extent) * n < length) break;
      axis.SetScale(max, min, step, minor, LabelDivisions(length, extent));
    }
  }
  // Stored even when nothing was measured, so that an axis without labels reports 0 and the layout
  // reserves no label room for it from an earlier run.
  axis.SetLabelsMaxWidth(wMax);
  axis.SetLabelsMaxHeight(hMax);
}

AxisTitleBlock MeasureAxisTitle(platform::DeviceContext& dc, const ChartDisplayState& state, Axis& axis,
                                int32_t width, int32_t height) {
  AxisTitleBlock block;
  int32_t r = axis.TitleTextRotation();
  block.Rotation = r;
  FontScope font(dc, state.AxisTitleFont.Spec(r * 10));
  double a = r * 2 * kPi / 360;
  double c = std::abs(std::cos(a)), s = std::abs(std::sin(a));
  // How long a line may run in the text direction before it leaves the width (`lc`) or the height
  // (`ls`); the smaller positive one is the limit. In a room of 200 by 100 at 30 degrees these are
  // 231 and 200, so 200 holds.
  double lc = c > 0 ? width / c : 0, ls = s > 0 ? height / s : 0;
  double limit = (lc > 0 && (ls <= 0 || ls >= lc)) ? lc : ls;
  auto textWidth = [&](const QString& t) { return dc.TextExtent(t).width(); };
  block.LineHeight = dc.TextExtent(QStringLiteral("Test")).height();
  if (axis.NumberUnits() >= 1) {
    QString units, sups;
    for (int32_t i = 0; i < axis.NumberUnits(); ++i) {
      units += QString::fromStdString(axis.Unit()[i]);
      sups += QString::fromStdString(axis.UnitSup()[i]);
    }
    block.UnitsWidth = textWidth(units);
    // The superscripts are measured in their smaller font inside this block, because the title's
    // words further down must be measured in the full-size font again.
    FontScope sup(dc, state.AxisTitleFont.Spec(r * 10, state.SuperscriptSize()));
    block.UnitsWidth += textWidth(sups);
  }
  const int32_t units = block.UnitsWidth;
  QString title = QString::fromStdString(axis.Title());
  std::vector<QString>& lines = block.Lines;
  double w = 0;
  if (r % 90 == 0) {
    double m0 = axis.TitleMinLength();
    // True when the text runs at right angles to its axis, such as a level title beside a Y axis.
    // The box is then narrow, so the limit is raised to the longest unbreakable piece and to the
    // units.
    bool across = (axis.AxisType() == AxisTypeEnum::X && (r == 90 || r == 270)) ||
                  (axis.AxisType() == AxisTypeEnum::Y && (r == 0 || r == 180));
    if (across) {
      QString pieces = title;
      if (axis.WrapTitle()) pieces.replace(QLatin1Char(' '), QLatin1Char('\r'));
      for (const QString& piece : pieces.split(QLatin1Char('\r'))) m0 = std::max<double>(m0, textWidth(piece));
      m0 = std::max<double>(m0, units);
    }
    // The order gives the minimum the last word: a maximum length of 80 lowers the limit, but a
    // longest word of 95 raises it again to 95.
    if (axis.TitleMaxLength() > 0 && axis.TitleMaxLength() < limit) limit = axis.TitleMaxLength();
    if (m0 > limit) limit = m0;
    const qsizetype len = title.size();
    qsizetype p = 0;
    // `p` is the start of the text not yet placed. A carriage return breaks a line in any case, a
    // space only when wrapping is on and there is a limit; whichever comes first decides.
    while (p < len) {
      qsizetype sp = (limit > 0 && axis.WrapTitle()) ? title.indexOf(QLatin1Char(' '), p) : -1;
      qsizetype cr = title.indexOf(QLatin1Char('\r'), p);
      if (sp < 0 && cr < 0) {
        lines.push_back(title.mid(p));
        w = std::max<double>(w, textWidth(lines.back()));
        break;
      }
      if (cr >= 0 && (sp < 0 || cr < sp)) {
        lines.push_back(title.mid(p, cr - p));
        w = std::max<double>(w, textWidth(lines.back()));
        p = cr + 1;
        continue;
      }
      qsizetype start = p;
      p = sp + 1;  // the first word always goes on the line
      // Adds words while the line still fits, leaving `p` one past the last separator taken. For
      // "Net sales total" with room for "Net sales", `p` goes from 4 to 10 and stops there; the
      // line is the 9 characters before that separator and "total" starts the next one.
      while (p < len) {
        qsizetype nsp = title.indexOf(QLatin1Char(' '), p);
        qsizetype ncr = title.indexOf(QLatin1Char('\r'), p);
        if (nsp < 0 && ncr < 0) {
          // One past the end stands in for a separator after the last word, so the same
          // subtraction below cuts the line correctly and the outer loop ends.
          if (textWidth(title.mid(start)) <= limit) p = len + 1;
          break;
        }
        if (ncr >= 0 && (nsp < 0 || ncr < nsp)) {
          // The line ends at the carriage return whether or not this word fits; if it does not,
          // the word is left for the next line.
          if (textWidth(title.mid(start, ncr - start)) <= limit) p = ncr + 1;
          break;
        }
        if (textWidth(title.mid(start, nsp - start)) > limit) break;
        p = nsp + 1;
      }
      lines.push_back(title.mid(start, p - start - 1));
      w = std::max<double>(w, textWidth(lines.back()));
    }
    if (units > 0) {
      if (lines.empty()) {
        lines.emplace_back();
        w = units;
      } else {
        int32_t lw = textWidth(lines.back()), sw = textWidth(QStringLiteral(" "));
        // The units follow the last line when they fit, else an empty line is added for them. With
        // a limit of 100, a last line of 70, a space of 4 and units of 30 make 104, so they get
        // their own line. The units' text is not put into the lines, only their width is counted.
        if (limit > 0 && lw + sw + units > limit) {
          w = std::max<double>(w, units);
          lines.emplace_back();
        } else {
          w = std::max<double>(w, lw + sw + units);
          lines.back() += QLatin1Char(' ');
        }
      }
    }
  } else {
    // At slanted angles the title is not wrapped: carriage returns turn into spaces and the whole
    // text stays on one line, whatever the limit.
    QString one = title;
    one.replace(QLatin1Char('\r'), QLatin1Char(' '));
    int32_t tw = textWidth(one);
    w = tw + units;
    if (w > 0) lines.push_back(tw > 0 && units > 0 ? one + QLatin1Char(' ') : one);
  }
  block.Length = w;
  // A quarter line is added to the stack: two lines of 16 pixels are 36 deep. It remains without
  // any lines, so an untitled axis can still report a small extent across its text.
  double depth = block.LineHeight * (static_cast<double>(lines.size()) + 0.25);
  block.Width = RoundEven(c * w + depth * s);
  block.Height = RoundEven(s * w + depth * c);
  axis.SetTitleWidth(block.Width);
  axis.SetTitleHeight(block.Height);
  return block;
}

namespace {

// Only the X and the alignment flags are set; callers supply the text and Y. For a left of 10 and
// a width of 100 the reference point is 60 for 6, 110 for 2 and 10 otherwise.
PlacedText FootnotePlacement(int32_t align, int32_t left, int32_t width) {
  if (align == 6) return {{}, RoundEven(left + width / 2.0), 0, 14};
  if (align == 2) return {{}, left + width, 0, 10};
  return {{}, left, 0, 8};
}

int32_t LineHeight(platform::DeviceContext& dc, const FontRecord& font) {
  FontScope scope(dc, font.Spec());
  return dc.TextExtent(QStringLiteral("Text")).height();
}

// Measuring again overwrites the title extents stored in the axis, so a caller that needs the
// earlier height must read it before this call.
TitleBox DrawBox(platform::DeviceContext& dc, const ChartDisplayState& state, Axis& axis, int32_t left,
                 int32_t top, int32_t width, int32_t height) {
  return {left, top, width, height, MeasureAxisTitle(dc, state, axis, width, height)};
}

}  // namespace

ChartLayout LayoutCharts(platform::DeviceContext& dc, ChartDisplayState& state, int32_t left, int32_t width,
                         int32_t top, int32_t height) {
  ChartLayout L;
  L.Left = left, L.Top = top, L.Width = width, L.Height = height;
  const int32_t sp = state.Spacing;
  L.Spacing = sp;
  const auto arr = state.ChartArrangement;
  const bool compact = arr == ChartArrangementEnum::Compact;
  const bool common = arr != ChartArrangementEnum::None;
  const bool globalX = arr == ChartArrangementEnum::SynchronizeX || compact;
  const auto pos = state.SeriesLabelPosition;
  const bool legendSide = pos == SeriesLabelEnum::LegendLeft || pos == SeriesLabelEnum::LegendRight;
  const bool legendEnd = pos == SeriesLabelEnum::LegendTop || pos == SeriesLabelEnum::LegendBottom;
  Axis& g = *state.GlobalXAxis;

  int64_t weights = 0;
  for (const auto& chart : state.Charts) weights += chart->RelativeWeight();
  // At least 1, because the shares below divide by it even when no chart has a weight.
  L.TotalWeight = static_cast<int32_t>(std::clamp<int64_t>(weights, 1, INT32_MAX));
  const double tw = L.TotalWeight;

  int32_t X = left + state.Margin, W = width - 2 * state.Margin, Y = top + state.Margin, H = height - 2 * state.Margin;

  if (!state.TitleLines.empty()) {
    int32_t h = LineHeight(dc, state.TitleFont);
    int32_t x = RoundEven(X + W / 2.0);
    for (const std::string& line : state.TitleLines) {
      L.Title.push_back({QString::fromStdString(line), x, Y, 6});
      Y += h, H -= h;
    }
    Y += sp, H -= sp;
  }

  if (compact) {
    int32_t h = LineHeight(dc, state.FootnoteFont);
    PlacedText at = FootnotePlacement(state.FootnoteHorizontalAlign, X, W);
    // Footnotes are stacked upwards from the bottom edge, hence charts and lines are walked
    // backwards; `Y + H` is the bottom of the room still free.
    for (auto it = state.Charts.rbegin(); it != state.Charts.rend(); ++it) {
      const auto& lines = (*it)->FootnoteLines();
      if (lines.empty()) continue;
      for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
        L.Footnotes.push_back({QString::fromStdString(*line), at.X, Y + H, at.Align});
        H -= h;
      }
      H = RoundEven(H - sp / 2.0);
    }
    H = RoundEven(H - sp / 2.0);
  }

  // Legend sizes.
  {
    FontScope font(dc, state.SeriesFont.Spec());
    for (const auto& chart : state.Charts) {
      // Cleared first, because charts that are skipped below would otherwise keep the legend size
      // of an earlier layout, which the later steps read.
      chart->LabelsPerCol = chart->LabelsPerRow = 0;
      chart->SeriesLabelsSize = {0, 0};
      int32_t n = chart->NumberSeries();
      if (!(legendSide || legendEnd) || n <= 0) continue;
      int32_t band = RoundEven(H * static_cast<double>(chart->RelativeWeight()) / tw - sp);
      int32_t cw = 0, ch = 0;
      for (int32_t i = 1; i <= n; ++i) {
        QSize e = dc.TextExtent(QString::fromStdString(chart->Series(i)->Label));
        cw = std::max(cw, e.width());
        ch = std::max(ch, e.height());
      }
      cw += 5 * LegendUnit(sp, state.SeriesFont.Spec().Size);
      LegendGrid grid = LegendGridOf(n, legendSide, band, W, cw, ch);
      chart->LabelsPerCol = grid.Rows, chart->LabelsPerRow = grid.Columns;
      chart->SeriesLabelsSize = {cw * grid.Columns, ch * grid.Rows};
      L.LegendMaxWidth = std::max(L.LegendMaxWidth, chart->SeriesLabelsSize.X);
      L.LegendMaxHeight = std::max(L.LegendMaxHeight, chart->SeriesLabelsSize.Y);
    }
  }
  const bool anyLegend = L.LegendMaxWidth > 0 && L.LegendMaxHeight > 0;

  // Measuring pre-passes on copies of the rectangle.
  int32_t Xp = X, Wp = W, Hp = H;
  if (common && anyLegend && legendSide) {
    Wp -= L.LegendMaxWidth + sp;
    if (pos == SeriesLabelEnum::LegendLeft) Xp += L.LegendMaxWidth + sp;
  }
  if (globalX) {
    MeasureAxisTitle(dc, state, g, Wp - sp, Hp - sp);
    Hp -= g.TitleHeight();
  }
  auto available = [&](const Chart& chart) {
    bool own = pos == SeriesLabelEnum::LegendLeft || (pos == SeriesLabelEnum::LegendRight && !common);
    return Wp - (own ? chart.SeriesLabelsSize.X : 0);
  };
  for (const auto& chart : state.Charts) {
    int32_t a = available(*chart);
    int32_t b;
    if (!globalX) {
      // The X title comes before the Y titles, since its height shortens the room they are wrapped
      // in.
      MeasureAxisTitle(dc, state, *chart->XAxis(), a - sp, Hp - sp);
      b = RoundEven(Hp * static_cast<double>(chart->RelativeWeight()) / tw - chart->XAxis()->TitleHeight());
    } else {
      b = RoundEven(Hp * static_cast<double>(chart->RelativeWeight()) / tw);
    }
    if (legendEnd) b -= chart->SeriesLabelsSize.Y;
    MeasureAxisTitle(dc, state, *chart->YAxis(), a - sp, b - sp);
    L.YTitleMaxWidth = std::max(L.YTitleMaxWidth, chart->YAxis()->TitleWidth());
    MeasureAxisTitle(dc, state, *chart->Y2Axis(), a - sp, b - sp);
    L.Y2TitleMaxWidth = std::max(L.Y2TitleMaxWidth, chart->Y2Axis()->TitleWidth());
  }
  if (common) {
    // With a common plot area the widest title on each side is taken off for all charts, which
    // keeps their plots aligned.
    if (L.YTitleMaxWidth > 0) Xp += L.YTitleMaxWidth + sp, Wp -= L.YTitleMaxWidth + sp;
    if (L.Y2TitleMaxWidth > 0) Wp -= L.Y2TitleMaxWidth + sp;
  }
  if (globalX) {
    FindAxisLabelSize(dc, state, g, Wp - sp);
    Hp -= g.LabelsMaxHeight();
    L.XLabelsMaxWidth = g.LabelsMaxWidth();
  }
  for (const auto& chart : state.Charts) {
    int32_t b;
    if (!globalX) {
      // As with the titles, X labels go first: their height reduces the length for which the Y
      // labels are fitted.
      FindAxisLabelSize(dc, state, *chart->XAxis(), available(*chart) - sp);
      L.XLabelsMaxWidth = std::max(L.XLabelsMaxWidth, chart->XAxis()->LabelsMaxWidth());
      b = RoundEven(Hp * static_cast<double>(chart->RelativeWeight()) / tw - chart->XAxis()->LabelsMaxHeight());
    } else {
      b = RoundEven(Hp * static_cast<double>(chart->RelativeWeight()) / tw);
    }
    if (legendEnd) b -= chart->SeriesLabelsSize.Y;
    Axis& y = *chart->YAxis();
    Axis& y2 = *chart->Y2Axis();
    FindAxisLabelSize(dc, state, y, b - sp);
    L.YLabelsMaxHeight = std::max(L.YLabelsMaxHeight, y.LabelsMaxHeight());
    L.YLabelsMaxWidth = std::max(L.YLabelsMaxWidth, y.LabelsMaxWidth());
    FindAxisLabelSize(dc, state, y2, b - sp);
    L.Y2LabelsMaxHeight = std::max(L.Y2LabelsMaxHeight, y2.LabelsMaxHeight());
    L.Y2LabelsMaxWidth = std::max(L.Y2LabelsMaxWidth, y2.LabelsMaxWidth());
  }

  // Plot left and width: common to all charts, or per chart (arrangement None).
  auto sideRoom = [&](int32_t& plotLeft, int32_t& plotWidth, int32_t yWidth, int32_t y2Width, int32_t xWidth) {
    // An X label centred on the end of the plot sticks out by half its width, so each side gets
    // the larger of that and its Y labels plus spacing. Y labels of 20 with spacing 4 against X
    // labels of 60 reserve 30 pixels, not 24.
    if (yWidth + sp > xWidth / 2.0) {
      plotLeft += yWidth + sp;
      plotWidth -= yWidth + sp;
    } else {
      plotLeft = RoundEven(plotLeft + xWidth / 2.0);
      plotWidth = RoundEven(plotWidth - xWidth / 2.0);
    }
    if (y2Width + sp > xWidth / 2.0)
      plotWidth -= y2Width + sp;
    else
      plotWidth = RoundEven(plotWidth - xWidth / 2.0);
  };
  if (common) {
    L.CommonPlotLeft = Xp, L.CommonPlotWidth = Wp;
    sideRoom(L.CommonPlotLeft, L.CommonPlotWidth, L.YLabelsMaxWidth, L.Y2LabelsMaxWidth, L.XLabelsMaxWidth);
  }

  if (compact) {
    L.GlobalAxis = true;
    if (!g.Title().empty() || g.NumberUnits() > 0) {
      // The block keeps the height the pre-pass measured; it is laid out again for its box.
      int32_t th = g.TitleHeight();
      L.GlobalTitle = DrawBox(dc, state, g, L.CommonPlotLeft, Y + H - th, L.CommonPlotWidth, th);
      H -= th + sp;
    }
    // The title strip is taken off the bottom first, then the labels, so the label line lies
    // directly under what is left for the bands.
    H -= g.LabelsMaxHeight();
    L.GlobalLabelLine = Y + H;
  }

  // Bands.
  Y = RoundEven(Y - sp / 2.0);
  H -= sp;
  int32_t cursor = Y;
  for (const auto& chart : state.Charts) {
    // Such charts get no box, so positions in the layout's list need not match those in the
    // state's.
    if (chart->RelativeWeight() <= 0) continue;
    ChartBox box;
    box.Model = chart;
    box.XAxis = globalX ? state.GlobalXAxis : chart->XAxis();
    Axis& xa = *box.XAxis;
    Axis& y = *chart->YAxis();
    Axis& y2 = *chart->Y2Axis();
    box.BandLeft = X, box.BandWidth = W;
    box.BandTop = cursor + sp;
    box.BandHeight = RoundEven(chart->RelativeWeight() / tw * H - sp);
    cursor = box.BandTop + box.BandHeight;
    // The room left in the band. Each step below cuts its part off this rectangle, so their order
    // decides what lies outermost.
    int32_t l = X, t = box.BandTop, wc = W, hc = box.BandHeight;
    if (!compact && chart->NumberTitleLines() > 0) {
      int32_t h = LineHeight(dc, state.TitleFont);
      int32_t x = RoundEven(l + wc / 2.0);
      for (const std::string& line : chart->TitleLines()) {
        box.TitleLines.push_back({QString::fromStdString(line), x, t, 6});
        t += h, hc -= h;
      }
      t += sp, hc -= sp;
    }
    if (!compact && chart->NumberFootnoteLines() > 0) {
      int32_t h = LineHeight(dc, state.FootnoteFont);
      PlacedText at = FootnotePlacement(state.FootnoteHorizontalAlign, l, wc);
      const auto& lines = chart->FootnoteLines();
      for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
        box.FootnoteLines.push_back({QString::fromStdString(*line), at.X, t + hc, at.Align});
        hc -= h;
      }
      hc -= sp;
    }
    if (anyLegend) {
      int32_t sx = chart->SeriesLabelsSize.X, sy = chart->SeriesLabelsSize.Y;
      // With a common plot area each chart gives up room for the largest legend, even if its own
      // is smaller or absent; otherwise the plots would not line up.
      int32_t lw = common ? L.LegendMaxWidth : sx, lh = common ? L.LegendMaxHeight : sy;
      int32_t align = state.SeriesLabelAlign;
      // In a room of 200 starting at 100, a legend of 50 goes to 100 for 0, to 250 for 8 and to
      // 175 for other values.
      auto along = [&](int32_t start, int32_t room, int32_t size) {
        if (align == 0) return start;
        if (align == 8) return start + room - size;
        return RoundEven(start + (room - size) / 2.0);
      };
      switch (pos) {
        case SeriesLabelEnum::LegendRight: box.LegendX = l + wc - lw, box.LegendY = along(t, hc, sy); break;
        case SeriesLabelEnum::LegendLeft: box.LegendX = l, box.LegendY = along(t, hc, sy); break;
        case SeriesLabelEnum::LegendTop: box.LegendX = along(l, wc, sx), box.LegendY = t; break;
        case SeriesLabelEnum::LegendBottom: box.LegendX = along(l, wc, sx), box.LegendY = t + hc - sy; break;
        default: break;
      }
      box.Legend = chart->LabelsPerCol > 0 && chart->LabelsPerRow > 0 && chart->NumberSeries() > 0;
      box.LegendRows = chart->LabelsPerCol, box.LegendColumns = chart->LabelsPerRow;
      box.LegendWidth = sx, box.LegendHeight = sy;
      // Runs after the legend is placed, because the positions above are taken from the uncut
      // room.
      switch (pos) {
        case SeriesLabelEnum::LegendLeft: l += lw + sp, wc -= lw + sp; break;
        case SeriesLabelEnum::LegendRight: wc -= lw + sp; break;
        case SeriesLabelEnum::LegendTop: t += lh + sp, hc -= lh + sp; break;
        case SeriesLabelEnum::LegendBottom: hc -= lh + sp; break;
        default: break;
      }
    }
    int32_t pl, pw, pt = t, ph = hc;
    if (!common) {
      pl = l, pw = wc;
      if (y.TitleWidth() > 0) pl += y.TitleWidth() + sp, pw -= y.TitleWidth() + sp;
      if (y2.TitleWidth() > 0) pw -= y2.TitleWidth() + sp;
    } else {
      pl = L.CommonPlotLeft, pw = L.CommonPlotWidth;
    }
    if (!compact) {
      int32_t th = xa.TitleHeight();
      box.XTitle = DrawBox(dc, state, xa, pl, t + hc - th, pw, th);
      // The height is read again because DrawBox has just measured the title for its final box.
      // The Y titles follow, as they use the height left here.
      if (xa.TitleHeight() > 0) ph -= xa.TitleHeight() + sp;
    }
    {
      int32_t yw = common ? L.YTitleMaxWidth : y.TitleWidth();
      int32_t y2w = common ? L.Y2TitleMaxWidth : y2.TitleWidth();
      box.YTitle = DrawBox(dc, state, y, l, pt, yw, ph);
      box.Y2Title = DrawBox(dc, state, y2, l + wc - y2w, pt, y2w, ph);
    }
    int32_t h = y.LabelsMaxHeight() > y2.LabelsMaxHeight() ? y.LabelsMaxHeight() : y2.LabelsMaxHeight();
    // The topmost and lowest Y labels reach half their height beyond the plot: a height of 14
    // moves the top down by 7 and shortens the plot by 14.
    pt = RoundEven(pt + h / 2.0);
    ph -= h;
    if (!compact) {
      // The common plot area already had its side room taken off before the loop; doing it again
      // here would narrow it twice.
      if (!common) sideRoom(pl, pw, y.LabelsMaxWidth(), y2.LabelsMaxWidth(), xa.LabelsMaxWidth());
      ph -= xa.LabelsMaxHeight();
    }
    box.PlotLeft = pl, box.PlotTop = pt, box.PlotWidth = pw, box.PlotHeight = ph;
    box.XLabelLine = pt + ph + sp;
    L.Charts.push_back(std::move(box));
  }
  return L;
}

}  // namespace ChartRender

}  // namespace PlotKit
