#include "loamview/TextureTriangleLayout.h"

#include <algorithm>
#include <cmath>

#include "common/Math.h"

namespace LoamView {

int32_t Nearest(double value) { return static_cast<int32_t>(std::nearbyint(value)); }

TriangleGeometry LayTriangle(const TriangleMeasures& m, int32_t left, int32_t top, int32_t width,
                             int32_t height, bool onScreen) {
  TriangleGeometry g;
  g.Left = left;
  g.Top = top;
  g.Width = width;
  g.Height = height;
  g.LabelColumnWidth = std::max(m.SandTitleWidth, m.UnitsTitleWidth);
  g.LabelRowHeight = m.LabelHeight;
  // Room for the scale labels: right-aligned sand labels on the left, the clay
  // "100" overhanging the right edge by half its width, the sand "100" the top by
  // half its height, and the clay labels 6 pixels below the plot.
  g.PlotLeft = left + m.Width100 + 8;
  g.PlotWidth = Nearest(width - 1.5 * m.Width100 - 8);
  g.PlotTop = Nearest(top + m.LabelHeight / 2.0);
  g.PlotHeight = Nearest(height - 1.5 * m.LabelHeight - 6);
  constexpr int32_t scaleBand = 13;
  if (onScreen) {
    g.LabelColumnWidth = std::max(g.LabelColumnWidth, m.SandBoxWidth);
    g.LabelRowHeight = std::max(g.LabelRowHeight, m.SandBoxHeight);
    g.PlotLeft += scaleBand;
    g.PlotWidth -= scaleBand;
    g.PlotHeight -= scaleBand;
  }
  g.PlotHeight -= g.LabelRowHeight;
  g.PlotLeft += g.LabelColumnWidth;
  g.PlotWidth -= g.LabelColumnWidth;
  g.PlotWidth = g.PlotHeight = std::min(g.PlotWidth, g.PlotHeight);

  const int32_t dx = Nearest(width - ((g.PlotLeft - left) + g.PlotWidth + 0.5 * m.Width100 - 1)) / 2;
  if (dx > 0) {
    g.Left += dx;
    g.PlotLeft += dx;
  }
  int32_t dy = Nearest(height - ((g.PlotTop - top) + g.PlotHeight + 1.5 * m.LabelHeight + g.LabelRowHeight - 1));
  if (onScreen) dy -= 12;
  if (dy > 0) {
    g.Top += dy / 2;
    g.Height -= dy;
    g.PlotTop += dy / 2;
  }
  // The numbers stand 2 pixels apart at least: the sand numbers one above the
  // other, the clay numbers ("100" the widest) side by side.
  constexpr int32_t numberGap = 2;
  g.SandLabelStep = ScaleLabelStep((g.PlotHeight - 1) / 10.0, m.LabelHeight, numberGap);
  g.ClayLabelStep = ScaleLabelStep((g.PlotWidth - 1) / 10.0, m.Width100, numberGap);
  g.SandScaleX = g.Left + g.LabelColumnWidth;
  g.ClayScaleY = g.Top + g.Height - 1 - g.LabelRowHeight;
  return g;
}

int32_t ScaleLabelStep(double tickSpacing, int32_t extent, int32_t gap) {
  for (int32_t step : {10, 20, 50})
    if (tickSpacing * step / 10 >= extent + gap) return step;
  return 100;
}

double FittingScale(const std::vector<CentredLabel>& labels, int32_t gap) {
  double scale = 1;
  for (size_t i = 0; i < labels.size(); ++i)
    for (size_t j = i + 1; j < labels.size(); ++j) {
      const CentredLabel &a = labels[i], &b = labels[j];
      // Apart across when |dx| >= s (wa + wb) / 2 + gap, down when |dy| >= s (ha + hb) / 2 + gap.
      auto parting = [&](double distance, int32_t sizes) {
        return sizes > 0 ? (std::abs(distance) - gap) * 2 / sizes : 1.0;
      };
      const double apart = std::max(parting(a.X - b.X, a.Width + b.Width), parting(a.Y - b.Y, a.Height + b.Height));
      scale = std::min(scale, apart);
    }
  return std::max(scale, 0.0);
}

QPoint TexturePoint(const TriangleGeometry& g, double sand, double clay) {
  return QPoint(Math::RoundInt(g.PlotLeft + (g.PlotWidth - 1) * clay * 0.01),
                Math::RoundInt(g.PlotTop + g.PlotHeight - 1 - (g.PlotHeight - 1) * sand * 0.01));
}

}  // namespace LoamView
