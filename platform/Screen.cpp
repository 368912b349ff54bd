/*
 * Answers screen measures from an override when one is set, else from Qt afresh on each call. The
 * twip conversions work from 1440 over that DPI, so they follow an override at once. Surfaces take
 * only the pixel ratio from it.
 */
#include "platform/Screen.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>
#include <optional>

namespace platform {

namespace {
std::optional<ScreenMetrics> overridden;
}

ScreenMetrics PrimaryScreen() {
  if (overridden) return *overridden;
  ScreenMetrics metrics;
  QScreen* screen = QGuiApplication::instance() ? QGuiApplication::primaryScreen() : nullptr;
  if (!screen) return metrics;
  metrics.LogicalDpiX = screen->logicalDotsPerInchX();
  metrics.LogicalDpiY = screen->logicalDotsPerInchY();
  metrics.DevicePixelRatio = screen->devicePixelRatio();
  metrics.Width = screen->size().width();
  metrics.Height = screen->size().height();
  return metrics;
}

void OverrideScreenMetrics(const ScreenMetrics* metrics) {
  if (metrics)
    overridden = *metrics;
  else
    overridden.reset();
}

double TwipsPerPixelX() { return 1440.0 / PrimaryScreen().LogicalDpiX; }
double TwipsPerPixelY() { return 1440.0 / PrimaryScreen().LogicalDpiY; }

// nearbyint follows the current rounding mode, by default to nearest with halves to even.
int32_t RoundHalfEven(double value) { return static_cast<int32_t>(std::nearbyint(value)); }

// At 96 DPI a pixel is 15 twips, so 100 twips are 6.67 and give 7.
int32_t TwipsToPixelsX(double twips) { return RoundHalfEven(twips / TwipsPerPixelX()); }
int32_t TwipsToPixelsY(double twips) { return RoundHalfEven(twips / TwipsPerPixelY()); }
double PixelsToTwipsX(double pixels) { return pixels * TwipsPerPixelX(); }
double PixelsToTwipsY(double pixels) { return pixels * TwipsPerPixelY(); }

QImage MakeSurface(QSize logicalSize, double devicePixelRatio) {
  double ratio = devicePixelRatio > 0 ? devicePixelRatio : PrimaryScreen().DevicePixelRatio;
  if (ratio <= 0) ratio = 1;
  QSize size(std::max(0, logicalSize.width()), std::max(0, logicalSize.height()));
  // Rounded up so a fractional ratio cuts off no edge: 101 wide at 1.25 is 126.25, hence 127
  // device pixels.
  QImage image(QSize(static_cast<int>(std::ceil(size.width() * ratio)), static_cast<int>(std::ceil(size.height() * ratio))),
               QImage::Format_RGB32);
  image.setDevicePixelRatio(ratio);
  image.fill(Qt::white);
  return image;
}

}  // namespace platform
