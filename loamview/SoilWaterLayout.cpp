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
  // The left column holds the triangle and, under it, the chart: it is as wide
  // as the wider of the two needs.
  const int32_t ColumnLeast = std::max(TriangleLeast, m.ChartLeastWidth);
  const int32_t G = m.G, R = m.R, V = m.V, E = m.E, C = m.C, L = m.L, U = m.U, N = m.N;
  int32_t P = std::max(3 * G + L + V + m.U1, m.S + N + U + 3 * G);
  // A control too narrow for the least left column beside the panel is widened
  // first, so that the columns are laid out at the width it will have.
  int32_t clientWidth = std::max(m.ClientWidth, 2 * m.Bx + ColumnLeast + P), clientHeight = m.ClientHeight;

  auto layColumn = [&] {
    // The triangle keeps 2880 and two thirds of the height beyond; the chart the rest.
    int32_t T = clientHeight - 2 * m.By - ChartLeast;
    if (T < TriangleLeast)
      T = TriangleLeast;
    else
      T = static_cast<int32_t>(T - (static_cast<double>(ChartLeast) / 4320) * (T - TriangleLeast));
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
    out.UnitLabel[k] = QRect(X + 2 * G + L + V, top + (R - m.UnitLabelHeight[k]) / 2, U, m.UnitLabelHeight[k]);
  }
  out.BulkDensityUnits = QRect(X + 2 * G + L + V, out.Value[5].top() + (R - m.Hb) / 2, U, m.Hb);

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
    out.MoistureUnits[k] = QRect(X + 2 * G + L + V, rowTop + (R - m.UnitLabelHeight[6 + k]) / 2, U,
                                 m.UnitLabelHeight[6 + k]);
    rowTop += R;
  }

  // Least size, then the chart under the triangle.
  int32_t height = std::max(m.ClientHeight, 2 * m.By + out.T + ChartLeast);
  const int32_t width = std::max(m.ClientWidth, 2 * m.Bx + out.W + P);
  height = std::max(height, out.Frame[4].bottom() + 1 + m.By);
  out.ControlWidth = width;
  out.ControlHeight = height;
  out.Chart = QRect(m.Bx, m.By + out.T, width - 2 * m.Bx - P, height - 2 * m.By - out.T);
  return out;
}

namespace {

// The least width of the water characteristic chart, in pixels: the titles
// (turned along their axes, `leastHeight` the chart's least height) and
// numbers of both its axes, its legend and a plot ten two-digit numbers wide,
// measured in its own fonts as they follow the desktop's (the panel never sets
// them). The units and numbers of both unit systems are measured, so that the
// panel's least size stays when the units change.
int ChartLeastWidth(const ChartDisplay& display, int leastHeight) {
  std::shared_ptr<Chart> chart = display.Chart(1);
  if (!chart) return 0;
  const double dpi = display.logicalDpiY();
  auto metricsOf = [&](FontRecord record) {
    record.Scale = platform::DesktopFontScale();
    return QFontMetrics(platform::ToQFont(record.Spec(), dpi));
  };
  const ChartDisplayState& state = display.State();
  const QFontMetrics titles = metricsOf(state.AxisTitleFont), numbers = metricsOf(state.AxisLabelFont),
                     legend = metricsOf(state.SeriesFont);
  auto widest = [](const QFontMetrics& metrics, std::initializer_list<QString> texts) {
    int width = 0;
    for (const QString& text : texts) width = std::max(width, metrics.horizontalAdvance(text));
    return width;
  };
  const int sp = static_cast<int>(std::lround(3 * dpi / 72));  // the chart's spacing
  // A title runs along its axis: one line high, or two where its text with
  // its units is longer than the chart's least height (it then wraps).
  const QString y = QString::fromStdString(chart->YAxis()->Title());
  const QString y2 = QString::fromStdString(chart->Y2Axis()->Title());
  auto across = [&](int along) { return titles.height() * (along > leastHeight ? 2 : 1); };
  const int yTitle = across(widest(titles, {y + " (bar)", y + " (kPa)"}));
  const int y2Title = across(widest(titles, {y2 + " (in/hr)", y2 + " (mm/hr)"}));
  const int yNumbers = widest(numbers, {"1500", "0.5"});
  const int y2Numbers = widest(numbers, {"0.0001", "100"});
  int labels = 0;
  for (int32_t i = 1; i <= chart->NumberSeries(); ++i)
    labels = std::max(labels, legend.horizontalAdvance(QString::fromStdString(chart->Series(i)->Label)));
  const int plot = 10 * numbers.horizontalAdvance(QStringLiteral("00"));
  // Between the parts, around the legend's line samples and inside the border.
  return yTitle + yNumbers + plot + y2Numbers + y2Title + labels + 12 * sp;
}

}  // namespace

void SoilWaterControl::LayoutControl() {
  const double px = platform::TwipsPerPixelX(), py = platform::TwipsPerPixelY();
  auto tw = [&](int pixels) { return static_cast<int32_t>(std::lround(pixels * px)); };
  auto th = [&](int pixels) { return static_cast<int32_t>(std::lround(pixels * py)); };
  // The boxes as tall as their font needs (the design's 20 pixels at the classic font).
  const QFontMetrics boxMetrics(rowLabel_[0]->font());
  const int boxHeight = std::max(20, boxMetrics.height() + 7);
  ebTextureClass_->resize(ebTextureClass_->width(), boxHeight);
  for (InkWell::EntryBox* box : ebInput_)
    box->resize(std::max(44, boxMetrics.horizontalAdvance(QStringLiteral("0000")) + 12), boxHeight);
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

  m.U = m.U1;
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
  m.ChartLeast = static_cast<int32_t>(std::lround(m.ChartLeast * scale));
  m.ChartLeastWidth = tw(ChartLeastWidth(*chart_, static_cast<int>(m.ChartLeast / py)));
  const PanelLayout layout = LayPanel(m);
  {
    PanelMeasures bare = m;
    bare.ClientWidth = bare.ClientHeight = 0;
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
