#pragma once
// What the control tests share: the fixed test environment (font, classic
// colours, screen measures), painting a control into an image, and saving it.

#include <functional>

#include <QImage>
#include <QString>

#include "platform/DeviceContext.h"
#include "platform/Screen.h"
#include "platform/SystemColors.h"
#include "platform/testing/GuiTesting.h"

namespace WidgetPackTest {

// The application, DejaVu Sans, classic colours and a 96 DPI screen (15 twips a pixel).
inline void UseTestScreen() {
  platform::guitest::EnsureApplication();
  platform::guitest::UseTestEnvironment();
  static platform::ScreenMetrics metrics;
  platform::OverrideScreenMetrics(&metrics);
}

// An image of width x height logical pixels at `ratio`, painted by `paint`.
inline QImage PaintImage(int width, int height, double ratio,
                         const std::function<void(platform::DeviceContext&)>& paint) {
  QImage image = platform::MakeSurface(QSize(width, height), ratio);
  {
    platform::DeviceContext dc(image);
    paint(dc);
  }
  return image;
}

// The colour of logical pixel (x, y) as a colour value.
inline ColorValue PixelAt(const QImage& image, int x, int y) {
  const double ratio = image.devicePixelRatio();
  return platform::FromQColor(image.pixelColor(static_cast<int>(x * ratio), static_cast<int>(y * ratio)));
}

inline ColorValue Sys(int32_t index) { return platform::SysColor(index); }

inline void Save(const QImage& image, const QString& name) {
  platform::guitest::SaveTestScreenshot(image, QStringLiteral("widgetpack"), name);
}

}  // namespace WidgetPackTest
