#pragma once
// The screen measures the controls size themselves by: logical DPI (for twips,
// a twip being 1/1440 inch), the device pixel ratio of high-DPI screens (the
// off-screen images are made at it so that controls stay sharp), and the
// primary screen's size in pixels.

#include <QImage>
#include <QSize>
#include <cstdint>

namespace platform {

struct ScreenMetrics {
  double LogicalDpiX = 96;
  double LogicalDpiY = 96;
  double DevicePixelRatio = 1;
  int32_t Width = 1024;   // pixels
  int32_t Height = 768;   // pixels
};

// The primary screen's measures (the defaults above without a screen), or the
// ones set by OverrideScreenMetrics.
ScreenMetrics PrimaryScreen();
// Tests fix the measures with this; null returns to the real screen.
void OverrideScreenMetrics(const ScreenMetrics* metrics);

double TwipsPerPixelX();
double TwipsPerPixelY();

// Twips to whole pixels, rounded to the nearest, halves to even.
int32_t TwipsToPixelsX(double twips);
int32_t TwipsToPixelsY(double twips);
double PixelsToTwipsX(double pixels);
double PixelsToTwipsY(double pixels);

// Rounds to the nearest whole number, halves to even (802.5 gives 802, 803.5 gives 804).
int32_t RoundHalfEven(double value);

// An off-screen image of `logicalSize` pixels at the screen's device pixel ratio
// (or `devicePixelRatio` when above 0), filled with white.
QImage MakeSurface(QSize logicalSize, double devicePixelRatio = 0);

}  // namespace platform
