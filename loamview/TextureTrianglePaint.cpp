// Drawing of the texture triangle: the plot with its twelve class outlines and
// allowed-range patches, the legend and class abbreviations, the two scales and
// titles, and on screen the sunken frame, the focus marks, the scale grooves, the
// pointers and the cross of the current texture.

#include <QPaintEngine>
#include <QPainter>
#include <QPolygonF>
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

#include "common/Math.h"
#include "inkwell/EntryBox.h"
#include "loamview/TextureTriangle.h"
#include "platform/Graphic.h"
#include "platform/Screen.h"
#include "platform/SystemColors.h"

namespace LoamView {
using platform::DeviceContext;

namespace {

struct Vertex {
  double Clay, Sand;  // %
};

struct ClassOutline {
  const char* Name;
  std::vector<Vertex> Vertices;
};

// The class outlines, in drawing order; they also draw the triangle's own edges.
const std::vector<ClassOutline>& Outlines() {
  static const std::vector<ClassOutline> outlines = {
      {"Clay Loam", {{27, 20}, {27, 45}, {40, 45}, {40, 20}}},
      {"Silty Clay Loam", {{27, 0}, {27, 20}, {40, 20}, {40, 0}}},
      {"Sandy Clay Loam", {{35, 45}, {27, 45}, {20, 52}, {20, 80}, {35, 65}}},
      {"Loam", {{7, 52}, {20, 52}, {27, 45}, {27, 23}, {7, 43}}},
      {"Sandy Loam", {{0, 50}, {0, 70}, {15, 85}, {20, 80}, {20, 52}, {7, 52}, {7, 43}}},
      {"Silty Loam", {{12, 0}, {12, 8}, {0, 20}, {0, 50}, {27, 23}, {27, 0}}},
      {"Clay", {{60, 0}, {40, 20}, {40, 45}, {55, 45}, {100, 0}}},
      {"Silt", {{12, 0}, {0, 0}, {0, 20}, {12, 8}}},
      {"Loamy Sand", {{0, 70}, {0, 85}, {10, 90}, {15, 85}}},
      {"Sand", {{0, 85}, {0, 100}, {10, 90}}},
      {"Sandy Clay", {{35, 45}, {35, 65}, {55, 45}}},
      {"Silty Clay", {{40, 0}, {40, 20}, {60, 0}}},
  };
  return outlines;
}

struct Patch {
  ColorValue Color;
  std::vector<Vertex> Vertices;
};

// The allowed-range patches: the outlines cut to the accepted texture range
// (clay from its minimum to 60, sand from its minimum, sand plus clay at most 98).
std::vector<Patch> Patches(double cmin, double smin) {
  return {
      {RGBColor(128, 0, 128), {{27, 20}, {27, 45}, {40, 45}, {40, 20}}},
      {RGBColor(128, 128, 0), {{27, smin}, {27, 20}, {40, 20}, {40, smin}}},
      {RGBColor(0, 255, 0), {{35, 45}, {27, 45}, {20, 52}, {20, 78}, {35, 63}}},
      {RGBColor(255, 0, 255), {{7, 52}, {20, 52}, {27, 45}, {27, 23}, {7, 43}}},
      {RGBColor(0, 128, 128),
       {{cmin, 50 - cmin}, {cmin, 70 + cmin}, {14, 84}, {20, 78}, {20, 52}, {7, 52}, {7, 43}}},
      {RGBColor(255, 0, 0), {{12, smin}, {12, 8}, {cmin, 20 - cmin}, {cmin, 50 - cmin}, {27, 23}, {27, smin}}},
      {RGBColor(0, 0, 255), {{60, smin}, {60 - smin, smin}, {40, 20}, {40, 45}, {53, 45}, {60, 38}}},
      {RGBColor(128, 0, 0), {{cmin, smin}, {cmin, 20 - cmin}, {12, 8}, {12, smin}}},
      {RGBColor(0, 255, 255), {{cmin, 70 + cmin}, {cmin, 85 + cmin / 2}, {8.5, 89.5}, {14, 84}}},
      {RGBColor(128, 128, 128), {{cmin, 85 + cmin / 2}, {cmin, 98 - cmin}, {8.5, 89.5}}},
      {RGBColor(0, 128, 0), {{35, 45}, {35, 63}, {53, 45}}},
      {RGBColor(0, 0, 128), {{40, smin}, {40, 20}, {60 - smin, smin}}},
  };
}

struct Abbreviation {
  const char* Text;
  double Clay, Sand;  // centre, %
};
constexpr std::array<Abbreviation, 12> Abbreviations = {{
    {"Sa", 5, 91}, {"LSa", 6.5, 82.5}, {"SaL", 10, 65}, {"SaCL", 28, 60},
    {"SaC", 41, 50}, {"L", 17, 44}, {"CL", 34, 32.5}, {"C", 50, 24},
    {"SiL", 16, 20}, {"SiCL", 34, 10}, {"SiC", 46, 7}, {"Si", 6, 7.5},
}};

ColorValue Sys(int index) { return platform::SystemColor(index); }

// The colour the plot shows at a texture: the last patch drawn over it, else the
// plot's white.
ColorValue PlotColorAt(const std::vector<Patch>& patches, double clay, double sand) {
  ColorValue color = RGBColor(255, 255, 255);
  for (const Patch& patch : patches) {
    QPolygonF outline;
    for (const Vertex& v : patch.Vertices) outline << QPointF(v.Clay, v.Sand);
    if (outline.containsPoint(QPointF(clay, sand), Qt::OddEvenFill)) color = patch.Color;
  }
  return color;
}

void Solid(DeviceContext& dc, ColorValue color) {
  dc.SelectPen(platform::Pen{PenLineStyleEnum::Solid, 1, color});
}

// A polyline through `points`, each stretch in its own colour.
void Stretches(DeviceContext& dc, QPoint from, const std::vector<std::pair<QPoint, ColorValue>>& through) {
  dc.MoveTo(from.x(), from.y());
  for (const auto& [point, color] : through) {
    Solid(dc, color);
    dc.LineTo(point.x(), point.y());
  }
}

}  // namespace

TriangleMeasures TextureTriangle::Measure(DeviceContext& dc, bool onScreen) const {
  TriangleMeasures m;
  const QSize hundred = dc.TextExtent(QStringLiteral("100"));
  m.Width100 = hundred.width();
  m.LabelHeight = hundred.height();
  m.SandTitleWidth = dc.TextExtent(QStringLiteral("Sand")).width();
  m.UnitsTitleWidth = dc.TextExtent(QStringLiteral("% Wt")).width();
  if (onScreen) {
    m.SandBoxWidth = ebSand_->width();
    m.SandBoxHeight = ebSand_->height();
  }
  return m;
}

TriangleGeometry TextureTriangle::DrawTextureTriangle(DeviceContext& dc, int32_t left, int32_t top, int32_t width,
                                                      int32_t height, bool onScreen) const {
  TriangleGeometry g;
  Errors::Trap(Library(), ClassName(), "DrawTextureTriangle",
               {Errors::Arg(left), Errors::Arg(top), Errors::Arg(width), Errors::Arg(height), Errors::Arg(onScreen)},
               [&] {
    dc.SetBkMode(platform::BackgroundMode::Transparent);
    platform::FontSpec font = look_.Font;
    font.Size = fontSize_;
    font.Escapement = 0;
    const platform::FontSpec oldFont = dc.SelectFont(font);
    const int32_t oldAlign = dc.TextAlign();
    const TriangleMeasures m = Measure(dc, onScreen);
    g = LayTriangle(m, left, top, width, height, onScreen);

    const ColorValue surround = onScreen ? Sys(platform::ColorButtonFace) : RGBColor(255, 255, 255);
    dc.FillRect(RectangleType{left, top, left + width, top + height}, platform::Brush{FillStyleEnum::Solid, surround});
    const ColorValue white = RGBColor(255, 255, 255);
    if (onScreen)
      dc.FillRect(RectangleType{g.PlotLeft, g.PlotTop, g.PlotLeft + g.PlotWidth, g.PlotTop + g.PlotHeight},
                  platform::Brush{FillStyleEnum::Solid, white});
    else
      dc.FillRect(RectangleType{g.Left, g.Top, g.Left + g.Width, g.Top + g.Height},
                  platform::Brush{FillStyleEnum::Solid, white});

    auto polygon = [&](const std::vector<Vertex>& vertices) {
      std::vector<QPoint> points;
      for (const Vertex& v : vertices) points.push_back(TexturePoint(g, v.Sand, v.Clay));
      return points;
    };
    // Class outlines in light grey, interiors white.
    Solid(dc, RGBColor(192, 192, 192));
    for (const ClassOutline& outline : Outlines()) {
      std::vector<QPoint> points = polygon(outline.Vertices);
      points.push_back(points.front());
      dc.Polyline(points);
      dc.SetPixel(points.back().x(), points.back().y(), RGBColor(192, 192, 192));
    }
    // The accepted range in the class colours.
    const std::vector<Patch> patches = Patches(limits_.ClayMinimum, limits_.SandMinimum);
    for (const Patch& patch : patches) {
      Solid(dc, patch.Color);
      dc.SelectBrush(Graphic::CreateBrush(FillStyleEnum::Solid, patch.Color));
      dc.Polygon(polygon(patch.Vertices));
    }
    dc.SelectBrush(platform::Brush{FillStyleEnum::Transparent, 0});

    // The legend stands on the plot's white; every other text outside the plot
    // on the surround, in the text colour the desktop pairs with it.
    const ColorValue black = RGBColor(0, 0, 0);
    const ColorValue surroundText =
        onScreen ? platform::ReadableOn(platform::ResolveColor(surround), Sys(platform::ColorButtonText)) : black;
    dc.SetTextColor(black);
    const int32_t bottom = g.PlotTop + g.PlotHeight - 1;  // row of 0 % sand
    // Legend in the empty upper right half.
    const int32_t legendX = g.PlotLeft + g.PlotWidth - 1 - dc.TextExtent(QStringLiteral("Sa - Sand")).width();
    dc.SetTextAlign(platform::TextAlignLeft | platform::TextAlignTop);
    const char* legend[] = {"C - Clay", "L  - Loam", "Sa - Sand", "Si - Silt"};
    for (int k = 0; k < 4; ++k)
      dc.TextOut(legendX, g.PlotTop + k * m.LabelHeight, QString::fromLatin1(legend[k]));
    // Class abbreviations centred on their points, light on a dark class, in a
    // smaller font where the plot is too small for them to stand apart.
    std::vector<CentredLabel> labels;
    for (const Abbreviation& a : Abbreviations)
      labels.push_back({g.PlotLeft + (g.PlotWidth - 1) * a.Clay / 100, g.PlotTop + (g.PlotHeight - 1) * (1 - a.Sand / 100),
                        dc.TextExtent(QString::fromLatin1(a.Text)).width(), m.LabelHeight});
    const double classScale = FittingScale(labels, 1);
    std::optional<platform::FontSpec> unfitted;
    int32_t classHeight = m.LabelHeight;
    if (classScale < 1) {
      platform::FontSpec small = font;
      small.Size = std::max(1.0, std::floor(font.Size * classScale * 4) / 4);
      unfitted = dc.SelectFont(small);
      classHeight = dc.TextExtent(QStringLiteral("100")).height();
    }
    dc.SetTextAlign(platform::TextAlignCenter | platform::TextAlignTop);
    for (size_t k = 0; k < Abbreviations.size(); ++k) {
      const Abbreviation& a = Abbreviations[k];
      dc.SetTextColor(platform::ReadableOn(PlotColorAt(patches, a.Clay, a.Sand), black));
      dc.TextOut(Nearest(labels[k].X), Nearest(labels[k].Y - classHeight / 2.0), QString::fromLatin1(a.Text));
    }
    if (unfitted) dc.SelectFont(*unfitted);
    // Sand scale: labels right-aligned 6 pixels left of the plot, ticks 4 long.
    dc.SetTextColor(surroundText);
    Solid(dc, surroundText);
    for (int k = 0; k <= 10; ++k) {
      const double row = g.PlotTop + (g.PlotHeight - 1) * (1 - k / 10.0);
      dc.SetTextAlign(platform::TextAlignRight | platform::TextAlignTop);
      if (10 * k % g.SandLabelStep == 0)
        dc.TextOut(g.PlotLeft - 6, Nearest(row - m.LabelHeight / 2.0), QString::number(10 * k));
      dc.MoveTo(g.PlotLeft - 4, Nearest(row));
      dc.LineTo(g.PlotLeft, Nearest(row));
    }
    // Clay scale: labels centred 6 pixels below the plot.
    for (int k = 0; k <= 10; ++k) {
      const int32_t column = Nearest(g.PlotLeft + (g.PlotWidth - 1) * k / 10.0);
      dc.SetTextAlign(platform::TextAlignCenter | platform::TextAlignTop);
      if (10 * k % g.ClayLabelStep == 0) dc.TextOut(column, bottom + 6, QString::number(10 * k));
      dc.MoveTo(column, bottom + 5);
      dc.LineTo(column, bottom);
    }
    // Clay title: on screen the clay box stands between "Clay" and "% Wt".
    int32_t d = dc.TextExtent(QStringLiteral("Clay  % Wt")).width();
    if (onScreen) d += ebClay_->width();
    const int32_t titleBottom = g.Top + g.Height;
    dc.SetTextAlign(platform::TextAlignLeft | platform::TextAlignBottom);
    dc.TextOut(Nearest(g.PlotLeft + (g.PlotWidth - d) / 2.0), titleBottom, QStringLiteral("Clay"));
    dc.SetTextAlign(platform::TextAlignRight | platform::TextAlignBottom);
    dc.TextOut(Nearest(g.PlotLeft + (g.PlotWidth + d) / 2.0), titleBottom, QStringLiteral("% Wt"));
    // Sand title: "Sand" above and "% Wt" below the sand box, in the title column.
    d = 2 * m.LabelHeight + (onScreen ? ebSand_->height() : 0);
    const int32_t xc = Nearest((g.Left + g.SandScaleX) / 2.0);
    dc.SetTextAlign(platform::TextAlignCenter | platform::TextAlignTop);
    dc.TextOut(xc, Nearest(g.PlotTop + (g.PlotHeight - d) / 2.0), QStringLiteral("Sand"));
    dc.SetTextAlign(platform::TextAlignCenter | platform::TextAlignBottom);
    dc.TextOut(xc, Nearest(g.PlotTop + (g.PlotHeight + d) / 2.0) + 1, QStringLiteral("% Wt"));
    dc.SelectFont(oldFont);

    if (onScreen) {
      const int32_t l = g.PlotLeft, t = g.PlotTop, r = g.PlotLeft + g.PlotWidth - 1, b = bottom;
      Stretches(dc, {l - 1, b + 1}, {{{l - 1, t - 1}, Sys(platform::Color3DDarkShadow)},
                                     {{r + 1, t - 1}, Sys(platform::Color3DDarkShadow)},
                                     {{r + 1, b + 1}, Sys(platform::Color3DLight)},
                                     {{l - 2, b + 1}, Sys(platform::Color3DLight)}});
      Stretches(dc, {l - 2, b + 2}, {{{l - 2, t - 2}, Sys(platform::ColorButtonShadow)},
                                     {{r + 2, t - 2}, Sys(platform::ColorButtonShadow)},
                                     {{r + 2, b + 2}, Sys(platform::ColorButtonHighlight)},
                                     {{l - 3, b + 2}, Sys(platform::ColorButtonHighlight)}});
      if (focusElement_ == 2) {
        dc.DrawFocusRect(RectangleType{g.SandScaleX + 2, g.PlotTop - 5, g.SandScaleX + 15, g.PlotTop + g.PlotHeight + 5});
        dc.DrawFocusRect(RectangleType{g.PlotLeft - 5, g.ClayScaleY - 12, g.PlotLeft + g.PlotWidth + 5, g.ClayScaleY + 1});
      }
    }
    dc.SetTextAlign(oldAlign);
  });
  return g;
}

void TextureTriangle::DrawMarks(DeviceContext& dc) const {
  const TriangleGeometry& g = geometry_;
  if (g.PlotWidth <= 0 || g.PlotHeight <= 0) return;
  const int32_t P = g.PlotTop, H = g.PlotHeight, L = g.PlotLeft, W = g.PlotWidth, sx = g.SandScaleX,
                cy = g.ClayScaleY;
  const ColorValue dark = Sys(platform::Color3DDarkShadow), light = Sys(platform::Color3DLight),
                   shadow = Sys(platform::ColorButtonShadow), high = Sys(platform::ColorButtonHighlight);
  // The grooves of the two scales.
  Stretches(dc, {sx + 6, P + H}, {{{sx + 6, P - 1}, dark}, {{sx + 7, P - 1}, dark}, {{sx + 7, P + H}, light}, {{sx + 5, P + H}, light}});
  Stretches(dc, {sx + 5, P + H + 1}, {{{sx + 5, P - 2}, shadow}, {{sx + 8, P - 2}, shadow}, {{sx + 8, P + H + 1}, high}, {{sx + 4, P + H + 1}, high}});
  Stretches(dc, {L - 1, cy - 4}, {{{L - 1, cy - 5}, dark}, {{L + W, cy - 5}, dark}, {{L + W, cy - 4}, light}, {{L - 2, cy - 4}, light}});
  Stretches(dc, {L - 2, cy - 3}, {{{L - 2, cy - 6}, shadow}, {{L + W + 1, cy - 6}, shadow}, {{L + W + 1, cy - 3}, high}, {{L - 2, cy - 3}, high}});
  const QPoint at = TexturePoint(g, percentSand_, percentClay_);
  const int32_t x1 = at.x(), y1 = at.y(), b = cy - 1, a = sx + 3;
  // The clay pointer, a key pointing up, and the sand pointer, a key pointing right.
  Stretches(dc, {x1, b - 10}, {{{x1 + 2, b - 8}, dark}, {{x1 + 2, b}, dark}, {{x1 - 2, b}, dark}, {{x1 - 2, b - 8}, high}, {{x1, b - 10}, high}});
  Stretches(dc, {x1, b - 9}, {{{x1 + 1, b - 8}, shadow}, {{x1 + 1, b - 1}, shadow}, {{x1 - 1, b - 1}, shadow}, {{x1 - 1, b - 8}, light}, {{x1, b - 8}, light}, {{x1, b - 1}, light}});
  Stretches(dc, {a + 10, y1}, {{{a + 8, y1 + 2}, dark}, {{a, y1 + 2}, dark}, {{a, y1 - 2}, high}, {{a + 8, y1 - 2}, high}, {{a + 10, y1}, high}});
  Stretches(dc, {a + 9, y1}, {{{a + 8, y1 + 1}, shadow}, {{a + 1, y1 + 1}, shadow}, {{a + 1, y1 - 1}, light}, {{a + 8, y1 - 1}, light}, {{a + 8, y1}, light}, {{a + 1, y1}, light}});
  DrawCross(dc, at, 1);
}

void TextureTriangle::DrawCross(DeviceContext& dc, QPoint at, int scale) {
  // The cross, every pixel inverted; a drawing without pixels (SVG) takes it in black.
  QPainter& painter = dc.Painter();
  painter.save();
  const bool pixels = painter.paintEngine() && painter.paintEngine()->type() == QPaintEngine::Raster;
  if (pixels) painter.setCompositionMode(QPainter::CompositionMode_Difference);
  painter.setPen(QPen(pixels ? Qt::white : Qt::black, scale));
  // Four arms of 7 pixels from the centre (at the scale of the drawing): the
  // centre is inverted four times, so it keeps its colour.
  const int x1 = at.x(), y1 = at.y(), arm = 6 * scale, gap = scale;
  painter.drawLine(x1, y1 - arm, x1, y1 - gap);
  painter.drawLine(x1, y1 + gap, x1, y1 + arm);
  painter.drawLine(x1 - arm, y1, x1 - gap, y1);
  painter.drawLine(x1 + gap, y1, x1 + arm, y1);
  painter.restore();
}

void TextureTriangle::PaintControl(DeviceContext& dc) const {
  DrawTextureTriangle(dc, 0, 0, width(), height(), true);
  DrawMarks(dc);
}

void TextureTriangle::LayoutControl() {
  QImage scratch = platform::MakeSurface(QSize(1, 1), 1.0);
  DeviceContext dc(scratch);
  platform::FontSpec font = look_.Font;
  font.Size = fontSize_;
  dc.SelectFont(font);
  const TriangleMeasures m = Measure(dc, true);
  geometry_ = LayTriangle(m, 0, 0, width(), height(), true);
  const TriangleGeometry& g = geometry_;
  // The clay box between "Clay" and "% Wt", flush with the bottom; the sand box
  // centred in the title column on the plot's middle row.
  const int32_t d = dc.TextExtent(QStringLiteral("Clay  % Wt")).width() + ebClay_->width();
  ebClay_->move(static_cast<int>(g.PlotLeft + (g.PlotWidth + d) / 2.0 - dc.TextExtent(QStringLiteral(" % Wt")).width() -
                                 ebClay_->width()),
                g.Top + g.Height - ebClay_->height());
  ebSand_->move((g.Left + g.SandScaleX - ebSand_->width()) / 2, g.PlotTop + (g.PlotHeight - ebSand_->height()) / 2);
}

}  // namespace LoamView
