// The soil water panel's layout: the triangle and the chart on the left, the
// unit options, the soil characteristics and the five slider groups stacked on
// the right. Computed in twips from measured children (LayPanel, pure) and applied
// to the children in pixels (LayoutControl).

#include "loamview/SoilWaterLayout.h"

#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <algorithm>
#include <climits>
#include <cmath>

#include "inkwell/EntryBox.h"
#include "loamview/SoilWaterControl.h"
#include "loamview/TextureTriangle.h"
#include "platform/IndicatorStyle.h"
#include "platform/Fonts.h"
#include "platform/Screen.h"
#include "plotkit/render/ChartDisplay.h"
#include "widgetpack/DisplayControl.h"
#include "widgetpack/Slider.h"
#include "widgetpack/SliderLayout.h"

using namespace PlotKit;

namespace LoamView {

PanelLayout LayPanel(const PanelMeasures& m) {
  PanelLayout out;
  const int32_t TriangleLeast = m.TriangleLeast, ChartLeast = m.ChartLeast;
  // The least height the chart is given: its share of the split, or what it needs to be read.
  const int32_t ChartNeed = std::max(ChartLeast, m.ChartReadable);
  // The left column holds the triangle and, under it, the chart: it is as wide
  // as the wider of the two needs.
  const int32_t ColumnLeast = std::max(TriangleLeast, m.ChartLeastWidth);
  const int32_t G = m.G, R = m.R, V = m.V, E = m.E, C = m.C, L = m.L, U1 = m.U1, U = m.U, N = m.N;
  int32_t P = std::max(3 * G + L + V + U1, m.S + N + U + 3 * G);
  // A control too narrow for the least left column beside the panel is widened
  // first, so that the columns are laid out at the width it will have.
  int32_t clientWidth = std::max(m.ClientWidth, 2 * m.Bx + ColumnLeast + P), clientHeight = m.ClientHeight;

  auto layColumn = [&] {
    // The triangle keeps its least and two thirds of the height beyond the two
    // leasts; the chart the rest. A chart that needs more to be read takes it
    // from the triangle, down to the triangle's least; the split stays.
    const int32_t columnHeight = clientHeight - 2 * m.By;
    int32_t T = columnHeight - ChartLeast;
    if (T < TriangleLeast)
      T = TriangleLeast;
    else
      T = static_cast<int32_t>(std::nearbyint(T - (T - TriangleLeast) / 3.0));
    T = std::max(TriangleLeast, std::min(T, columnHeight - ChartNeed));
    out.T = T;
    out.W = std::max(clientWidth - P - 2 * m.Bx, ColumnLeast);
    out.X = clientWidth - m.Bx - P;
    const int32_t room = clientWidth - 2 * m.Bx - P;
    out.Triangle = QRect(m.Bx, m.By, room > 0 ? room : ColumnLeast, T);
  };
  layColumn();
  const int32_t X = out.X;
  out.P = P;

  // Unit options.
  out.Units = QRect(X, m.By, P, m.OptionHeight + C + G);
  const int32_t optionHeight = std::max(C, static_cast<int32_t>(std::lround(15 * m.Py)));
  out.Option[0] = QRect(X + P / 4 - m.OptionWidth[0] / 2, m.By + C, m.OptionWidth[0], optionHeight);
  out.Option[1] = QRect(X + 3 * P / 4 - m.OptionWidth[1] / 2, m.By + C, m.OptionWidth[1], optionHeight);

  // Soil characteristics.
  const int32_t F = m.DisplayUnitSelection ? out.Units.bottom() + 1 : m.By;
  const int32_t py = static_cast<int32_t>(std::lround(m.Py));
  // The bulk density's units, with their raised exponent, may reach a pixel and
  // a half into the rows around; where a large font makes them taller still,
  // their row grows by the rest.
  const int32_t extra = std::max(0, m.Hb - R - 3 * py);
  out.Characteristics = QRect(X, F, P, 2 * G + C + E + 6 * R + extra);
  out.TextureClass = QRect(X + 2 * G + L, F + C + G - py, P - 3 * G - L, E);
  out.TextureClassLabel = QRect(X + G, out.TextureClass.top() + (E - C) / 2, L, C);
  for (int k = 0; k < 6; ++k) {
    const int32_t top = F + C + G + E + k * R + (k == 5 ? extra / 2 : 0);
    out.Value[k] = QRect(X + 2 * G + L, top, V, R);
    out.Label[k] = QRect(X + G, top + (R - C) / 2, L, C);
    out.UnitLabel[k] = QRect(X + 2 * G + L + V, top + (R - m.UnitLabelHeight[k]) / 2, U1, m.UnitLabelHeight[k]);
  }
  out.BulkDensityUnits = QRect(X + 2 * G + L + V, out.Value[5].top() + (R - m.Hb) / 2, U1, m.Hb);

  // Slider groups.
  int32_t top = out.Characteristics.bottom() + 1;
  const int32_t px = static_cast<int32_t>(std::lround(m.Px));
  for (int g = 0; g < 5; ++g) {
    out.Entry[g] = QRect(X + G + N - m.EntryWidth[g], top + C + G, m.EntryWidth[g], m.EntryHeight[g]);
    out.EntryUnits[g] = QRect(X + G + N, out.Entry[g].top() + (m.EntryHeight[g] - m.UnitsHeight[g]) / 2, U,
                              m.UnitsHeight[g]);
    out.Slider[g] = QRect(X + 2 * G + N + U, top + C, P - 3 * G - N - U, m.SliderHeight[g]);
    // The group holds its slider, and its entry box where a large font makes the box the taller.
    const int32_t content = std::max(m.SliderHeight[g], out.Entry[g].bottom() + 1 - (top + C));
    const int32_t height = g == 4 ? content + C + G + 3 * R : content + C + 2 * px;
    out.Frame[g] = QRect(X, top, P, height);
    top += height;
  }
  int32_t rowTop = std::max(out.Slider[4].bottom(), out.Entry[4].bottom()) + 1;
  for (int k = 0; k < 3; ++k) {
    out.MoistureValue[k] = QRect(X + 2 * G + L, rowTop, V, R);
    out.MoistureLabel[k] = QRect(X + G, rowTop + (R - C) / 2, L, C);
    out.MoistureUnits[k] = QRect(X + 2 * G + L + V, rowTop + (R - m.UnitLabelHeight[6 + k]) / 2, U1,
                                 m.UnitLabelHeight[6 + k]);
    rowTop += R;
  }

  // Least size, then the chart under the triangle.
  int32_t height = std::max(m.ClientHeight, 2 * m.By + out.T + ChartNeed);
  const int32_t width = std::max(m.ClientWidth, 2 * m.Bx + out.W + P);
  height = std::max(height, out.Frame[4].bottom() + 1 + m.By);
  out.ControlWidth = width;
  out.ControlHeight = height;
  out.Chart = QRect(m.Bx, m.By + out.T, width - 2 * m.Bx - P, height - 2 * m.By - out.T);
  return out;
}

namespace {

// What the water characteristic chart needs, in pixels, measured in its own
// fonts as they follow the desktop's (the panel never sets them); the units
// and numbers of both unit systems are measured, so that the panel's least
// size stays when the units change.
class ChartNeeds {
 public:
  explicit ChartNeeds(const ChartDisplay& display) : display_(display), chart_(display.Chart(1)) {
    if (!chart_) return;
    const double dpi = display.logicalDpiY();
    const ChartDisplayState& state = display.State();
    auto fontOf = [&](FontRecord record) {
      record.Scale = platform::DesktopFontScale();
      return record;
    };
    const FontRecord seriesFont = fontOf(state.SeriesFont);
    titles_ = QFontMetrics(platform::ToQFont(fontOf(state.AxisTitleFont).Spec(), dpi));
    const QFontMetrics numbers(platform::ToQFont(fontOf(state.AxisLabelFont).Spec(), dpi)),
        legend(platform::ToQFont(seriesFont.Spec(), dpi));
    auto widest = [](const QFontMetrics& metrics, std::initializer_list<QString> texts) {
      int width = 0;
      for (const QString& text : texts) width = std::max(width, metrics.horizontalAdvance(text));
      return width;
    };
    sp_ = state.Spacing;
    // The border, and the margin the chart keeps inside it.
    edge_ = display.BorderInset() + state.Margin;
    numbersWidth_ = widest(numbers, {"1500", "0.5"}) + widest(numbers, {"0.0001", "100"});
    numbersHeight_ = numbers.ascent() + numbers.descent();
    // Two digits in the chart's numbers or in the desktop's font, whichever is wider.
    digits_ = std::max(numbers.horizontalAdvance(QStringLiteral("00")),
                       display.fontMetrics().horizontalAdvance(QStringLiteral("00")));
    for (int32_t i = 1; i <= chart_->NumberSeries(); ++i)
      cell_ = std::max(cell_, legend.horizontalAdvance(QString::fromStdString(chart_->Series(i)->Label)));
    // A legend cell: a unit, a line sample two units long, a unit, the label and a unit.
    cell_ += 5 * ChartRender::LegendUnit(sp_, seriesFont.Spec().Size);
    legendLine_ = legend.ascent() + legend.descent();
    lineHeight_ = titles_.ascent() + titles_.descent();
    xTitle_ = static_cast<int>(std::lround(lineHeight_ * 1.25));
  }

  // The least height: the legend under the plot (none with the legend
  // `beside` it), the X axis's title and numbers, the value axes' end numbers
  // standing out above and below the plot, a plot four number lines high and
  // the spacings between them; and room along the value axes for each title
  // on one line, so that a title wrapped to more lines does not take the
  // plot's width. Beside the plot, the legend's one column is as tall as its
  // lines.
  int Height(bool beside) const {
    if (!chart_) return 0;
    int legend = 0;
    if (!beside) {
      const int rows = ChartRender::LegendGridOf(chart_->NumberSeries(), false, 0,
                                                 std::max(Across(0, 0), LegendWidth()) - 2 * edge_, cell_, legendLine_)
                           .Rows;
      legend = std::max(1, rows) * legendLine_ + sp_;
    }
    const int plot = 2 * edge_ + 3 * sp_ + legend + xTitle_ + 6 * numbersHeight_;
    const int titles = std::max(TitleLength(chart_->YAxis()->Title(), {"(bar)", "(kPa)"}),
                                TitleLength(chart_->Y2Axis()->Title(), {"(in/hr)", "(mm/hr)"}));
    const int column = beside ? 2 * edge_ + sp_ + chart_->NumberSeries() * legendLine_ : 0;
    return std::max({plot, titles + 2 * edge_ + xTitle_ + legend + sp_ + 1, column});
  }

  // The least width at a height of `height` pixels with the legend under the
  // plot: the two value axes' titles (turned along their axes, wrapped to the
  // lines that height gives them) and numbers, a plot eight two-digit numbers
  // wide and the spacings between them; and the legend's two columns. The
  // legend takes as many rows as its cells need at the width, and the titles
  // the height left.
  int Below(int height) const {
    if (!chart_) return 0;
    int width = std::max(Across(height, legendLine_), LegendWidth());
    for (int pass = 0; pass < 3; ++pass) {
      const ChartRender::LegendGrid grid =
          ChartRender::LegendGridOf(chart_->NumberSeries(), false, 0, width - 2 * edge_, cell_, legendLine_);
      width = std::max(width, Across(height, grid.Rows * legendLine_));
    }
    return width;
  }

  // The least width with the legend beside the plot.
  int Right(int height) const { return chart_ ? Across(height, 0) + cell_ + sp_ : 0; }

 private:
  // A turned title wraps at its spaces to lines no longer than the room along
  // its axis, its units on the last line where they fit; the chart gives it a
  // quarter line more than its lines.
  int TitleDepth(const std::string& title, std::initializer_list<QString> units, int room) const {
    int lines = 0;
    for (const QString& unit : units) {
      int count = 0, line = -1;
      for (const QString& word : QString::fromStdString(title).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const int longer =
            line < 0 ? titles_.horizontalAdvance(word) : line + titles_.horizontalAdvance(QLatin1Char(' ') + word);
        if (line >= 0 && longer <= room) {
          line = longer;
        } else {
          ++count;
          line = titles_.horizontalAdvance(word);
        }
      }
      if (line < 0 || line + titles_.horizontalAdvance(QLatin1Char(' ') + unit) > room) ++count;
      lines = std::max(lines, count);
    }
    return static_cast<int>(std::lround(lineHeight_ * (lines + 0.25)));
  }
  // Under the plot the legend stands in two columns at least (in fewer rows,
  // so that the chart keeps its height for the plot).
  int LegendWidth() const { return 2 * edge_ + std::min(2, chart_->NumberSeries()) * cell_; }
  // A title on one line with the longer of its units.
  int TitleLength(const std::string& title, std::initializer_list<QString> units) const {
    int length = 0;
    for (const QString& unit : units)
      length = std::max(length, titles_.horizontalAdvance(QString::fromStdString(title) + QLatin1Char(' ') + unit));
    return length;
  }
  // Across at a height (0: titles on one line), the legend under the plot taking `legendHeight`: the
  // border and margins, each title and its spacing, each axis's numbers and
  // their spacing, and the plot, with a pixel for the rounding of each title
  // and each axis's numbers.
  int Across(int height, int legendHeight) const {
    const int room = height > 0 ? height - 2 * edge_ - xTitle_ - legendHeight - 2 * sp_ : INT_MAX / 2;
    const int y = TitleDepth(chart_->YAxis()->Title(), {"(bar)", "(kPa)"}, room);
    const int y2 = TitleDepth(chart_->Y2Axis()->Title(), {"(in/hr)", "(mm/hr)"}, room);
    return 2 * edge_ + y + y2 + numbersWidth_ + 8 * digits_ + 4 * sp_ + 3;
  }

  const ChartDisplay& display_;
  std::shared_ptr<Chart> chart_;
  QFontMetrics titles_{QFont()};
  int sp_ = 0, edge_ = 0, numbersWidth_ = 0, numbersHeight_ = 0, digits_ = 0, cell_ = 0, legendLine_ = 0,
      lineHeight_ = 0, xTitle_ = 0;
};

}  // namespace

void SoilWaterControl::LayoutControl() {
  const double px = platform::TwipsPerPixelX(), py = platform::TwipsPerPixelY();
  auto tw = [&](int pixels) { return static_cast<int32_t>(std::lround(pixels * px)); };
  auto th = [&](int pixels) { return static_cast<int32_t>(std::lround(pixels * py)); };
  // The boxes as tall as their font needs (the design's 20 pixels at the classic font).
  const QFontMetrics boxMetrics(rowLabel_[0]->font());
  const int boxHeight = std::max(20, boxMetrics.height() + 7);
  ebTextureClass_->resize(ebTextureClass_->width(), boxHeight);
  // Each slider group's box as wide as the widest value it takes shows.
  for (int g = 0; g < 5; ++g) ebInput_[g]->resize(EntryWidth(g), boxHeight);
  PanelMeasures m;
  m.Px = px;
  m.Py = py;
  m.G = static_cast<int32_t>(std::nearbyint(3 * px));
  WidgetPack::DisplayControl& wp = Display(DWP);
  const QString caption = wp.Caption();
  wp.SetAutoSize(true);
  wp.SetCaption(QStringLiteral("0.00E+01"));
  m.R = th(wp.height());
  // A row is as tall as its caption and units too, with a pixel to spare above
  // and below (the bulk density's raised exponent reaches into that room).
  for (QLabel* label : rowLabel_) m.R = std::max(m.R, th(label->sizeHint().height() + 2));
  for (QLabel* label : unitLabel_)
    if (label) m.R = std::max(m.R, th(label->sizeHint().height() + 2));
  m.V = tw(wp.width());
  wp.SetAutoSize(false);
  wp.SetCaption(caption);
  m.E = th(ebTextureClass_->height());
  m.C = th(rowLabel_[0]->sizeHint().height() - 2);
  for (QLabel* label : rowLabel_) m.L = std::max(m.L, tw(label->sizeHint().width()));
  const QFontMetrics metrics(rowLabel_[0]->font());
  auto textWidth = [&](const char* text) { return tw(metrics.horizontalAdvance(QString::fromLatin1(text))); };
  for (const char* text : {"% Vol", "in/ft", "cm/cm", "in/hr", "mm/hr", "bar", "kPa"})
    m.U1 = std::max(m.U1, textWidth(text));
  const QString bdUnits = dcBulkDensityUnits_->Units();
  dcBulkDensityUnits_->SetAutoSize(true);
  for (const char* text : {"lb/ft^3", "g/cm^3"}) {
    dcBulkDensityUnits_->SetUnits(QString::fromLatin1(text));
    m.U1 = std::max(m.U1, tw(dcBulkDensityUnits_->width()));
    m.Hb = std::max(m.Hb, th(dcBulkDensityUnits_->height()));
  }
  dcBulkDensityUnits_->SetUnits(bdUnits);
  dcBulkDensityUnits_->SetAutoSize(false);

  // The slider groups' units column holds their own units only: the rows'
  // units (the bulk density's the widest) have a column of their own.
  for (const char* text : {"% Wt", "% Vol", "dS/m"}) m.U = std::max(m.U, textWidth(text));
  for (InkWell::EntryBox* box : ebInput_) m.N = std::max(m.N, tw(box->width()));
  {
    // Each slider measured in its own label font, as it lays itself out: a
    // least width taken from another font left the slider to widen itself past
    // the panel's edge.
    const WidgetPack::SliderSize least = slider_[3]->LeastSize();
    m.S = tw(least.Width);
    for (int g = 0; g < 5; ++g)
      if (g != 3) slider_[g]->SetSliderFixedLength(least.SliderLength);
    // A slider whose end labels are wider than the compaction slider's needs
    // more room for the same track; the column is as wide as the widest needs.
    for (int g = 0; g < 5; ++g)
      if (g != 3) m.S = std::max(m.S, tw(slider_[g]->LeastSize().Width));
  }
  // The height the option needs, not the one the last layout gave it: a layout
  // that read back its own result came out different the second time (the
  // unit band shrank and every row under it moved up after a font change).
  m.OptionHeight = th(obUnits_[0]->sizeHint().height());
  for (int i = 0; i < 2; ++i)
    m.OptionWidth[i] =
        tw(metrics.horizontalAdvance(obUnits_[i]->text() + "  ") + 15 + platform::IndicatorGrowth(*obUnits_[i], true));
  for (int g = 0; g < 5; ++g) {
    m.SliderHeight[g] = th(slider_[g]->height());
    m.EntryWidth[g] = tw(ebInput_[g]->width());
    m.EntryHeight[g] = th(ebInput_[g]->height());
    m.UnitsHeight[g] = groupUnits_[g] ? th(groupUnits_[g]->sizeHint().height()) : 0;
  }
  for (int i = 0; i < DisplayCount; ++i)
    m.UnitLabelHeight[i] = unitLabel_[i] ? th(unitLabel_[i]->sizeHint().height()) : m.Hb;
  m.ClientWidth = tw(width());
  m.ClientHeight = th(height());
  if (look_.BorderStyle != BorderStyleEnum::None && look_.BorderWidth > 0) {
    m.Bx = static_cast<int32_t>(std::lround(look_.BorderWidth * px));
    m.By = static_cast<int32_t>(std::lround(look_.BorderWidth * py));
  }
  m.DisplayUnitSelection = displayUnitSelection_;
  const double scale = std::max(1.0, platform::DesktopFontScale());
  m.TriangleLeast = static_cast<int32_t>(std::lround(m.TriangleLeast * scale));
  // The chart is at least as tall as its legend, axes and a readable plot need.
  const ChartNeeds chartNeeds(*chart_);
  m.ChartLeast = static_cast<int32_t>(std::lround(m.ChartLeast * scale));
  m.ChartReadable = th(chartNeeds.Height(false));
  // The chart's least width is what it needs, its legend under the plot, at the
  // height it has when the panel is at its least size (that height does not
  // depend on the width).
  PanelMeasures bare = m;
  bare.ClientWidth = bare.ClientHeight = 0;
  m.ChartLeastWidth = bare.ChartLeastWidth =
      tw(chartNeeds.Below(static_cast<int>(LayPanel(bare).Chart.height() / py)));
  // Where the chart is wide enough for its legend beside the plot, it needs
  // only the height of its plot and axes, and the triangle keeps its share;
  // narrower, the legend stands under the plot and the chart needs that
  // height too.
  const auto chartPixels = [&](const PanelLayout& laid) {
    return QSize(static_cast<int>(std::lround(laid.Chart.width() / px)),
                 static_cast<int>(std::lround(laid.Chart.height() / py)));
  };
  const auto legendBeside = [&](const PanelLayout& laid) {
    const QSize chart = chartPixels(laid);
    return chart.width() >= chartNeeds.Right(chart.height());
  };
  PanelMeasures beside = m;
  beside.ChartReadable = th(chartNeeds.Height(true));
  PanelLayout layout = LayPanel(beside);
  if (!legendBeside(layout)) layout = LayPanel(m);
  {
    const PanelLayout least = LayPanel(bare);
    const QSize size(static_cast<int>(std::ceil(least.ControlWidth / px)),
                     static_cast<int>(std::ceil(least.ControlHeight / py)));
    if (size != least_) {
      least_ = size;
      updateGeometry();
    }
  }

  auto place = [&](QWidget* widget, const QRect& twips) {
    if (!widget) return;
    widget->setGeometry(QRect(static_cast<int>(std::lround(twips.left() / px)),
                              static_cast<int>(std::lround(twips.top() / py)),
                              std::max(1, static_cast<int>(std::lround(twips.width() / px))),
                              std::max(1, static_cast<int>(std::lround(twips.height() / py)))));
  };
  place(tt_, layout.Triangle);
  place(frame_[0], layout.Units);
  place(obUnits_[0], layout.Option[0]);
  place(obUnits_[1], layout.Option[1]);
  place(frame_[1], layout.Characteristics);
  place(ebTextureClass_, layout.TextureClass);
  place(rowLabel_[DisplayCount], layout.TextureClassLabel);
  for (int k = 0; k < 6; ++k) {
    place(display_[k], layout.Value[k]);
    place(rowLabel_[k], layout.Label[k]);
    place(unitLabel_[k], layout.UnitLabel[k]);
  }
  place(dcBulkDensityUnits_, layout.BulkDensityUnits);
  for (int g = 0; g < 5; ++g) {
    place(frame_[2 + g], layout.Frame[g]);
    place(ebInput_[g], layout.Entry[g]);
    place(groupUnits_[g], layout.EntryUnits[g]);
    place(slider_[g], layout.Slider[g]);
  }
  for (int k = 0; k < 3; ++k) {
    place(display_[6 + k], layout.MoistureValue[k]);
    place(rowLabel_[6 + k], layout.MoistureLabel[k]);
    place(unitLabel_[6 + k], layout.MoistureUnits[k]);
  }
  {
    // The legend stands beside the plot where the chart has the room for it,
    // under the plot where it is narrower (the panel at its least size).
    const SeriesLabelEnum legend = legendBeside(layout) ? SeriesLabelEnum::LegendRight : SeriesLabelEnum::LegendBottom;
    if (chart_->SeriesLabelPosition() != legend) chart_->SetSeriesLabelPosition(legend);
  }
  place(chart_, layout.Chart);
  const QSize needed(static_cast<int>(std::ceil(layout.ControlWidth / px)),
                     static_cast<int>(std::ceil(layout.ControlHeight / py)));
  if (needed.width() > width() || needed.height() > height())
    resize(std::max(width(), needed.width()), std::max(height(), needed.height()));
}

QRect SoilWaterControl::ChildGeometryTwips(const QWidget& child) const {
  const double px = platform::TwipsPerPixelX(), py = platform::TwipsPerPixelY();
  const QRect g = child.geometry();
  return QRect(static_cast<int>(std::lround(g.left() * px)), static_cast<int>(std::lround(g.top() * py)),
               static_cast<int>(std::lround(g.width() * px)), static_cast<int>(std::lround(g.height() * py)));
}

}  // namespace LoamView
