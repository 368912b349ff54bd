// The scroll bar: painting of its parts, and the control's properties, mouse and
// persistence.

#include <gtest/gtest.h>

#include "widgetpack/ScrollBarPaint.h"
#include "widgetpack/tests/TestSupport.h"

using namespace WidgetPack;
using namespace WidgetPackTest;

namespace {
QImage PaintBar(const ScrollBarState& s, int w, int h, ScrollBarPart pressed = PartIdle, double ratio = 1) {
  ScrollBarGeometry g = LayOutScrollBar(s, w, h);
  return PaintImage(w, h, ratio, [&](platform::DeviceContext& dc) { PaintScrollBar(dc, s, g, pressed, w, h); });
}
}  // namespace

TEST(ScrollBarPaint, BackgroundIsTheLightenedScrollBarColour) {
  EXPECT_EQ(ScrollBarBackground(RGBColor(200, 200, 200)), RGBColor(234, 234, 234));
  EXPECT_EQ(ScrollBarBackground(RGBColor(230, 100, 20)), RGBColor(255, 134, 54));
}

TEST(ScrollBarPaint, ArrowsGlyphsAndThumb) {
  UseTestScreen();
  ScrollBarState s;
  s.Value = 50;
  QImage image = PaintBar(s, 16, 200);
  Save(image, "scrollbar-vertical");
  const ColorValue back = ScrollBarBackground(Sys(platform::ColorScrollBar));
  EXPECT_EQ(PixelAt(image, 8, 60), back);
  EXPECT_EQ(PixelAt(image, 8, 90), back);                           // just above the thumb (91 to 106)
  EXPECT_EQ(PixelAt(image, 15, 98), Sys(platform::Color3DDarkShadow));  // its right edge
  EXPECT_EQ(PixelAt(image, 8, 106), Sys(platform::Color3DDarkShadow));  // its bottom edge
  // Up glyph: tip at (7, 5), four rows down to columns 4 to 10 at row 8.
  EXPECT_EQ(PixelAt(image, 7, 5), Sys(platform::ColorButtonText));
  EXPECT_EQ(PixelAt(image, 4, 8), Sys(platform::ColorButtonText));
  EXPECT_EQ(PixelAt(image, 10, 8), Sys(platform::ColorButtonText));
  EXPECT_NE(PixelAt(image, 3, 8), Sys(platform::ColorButtonText));

  // At the minimum the upper arrow cannot move: grey glyph with its highlight row.
  s.Value = 1;
  image = PaintBar(s, 16, 200, StepDown);
  Save(image, "scrollbar-vertical-at-minimum");
  EXPECT_EQ(PixelAt(image, 7, 5), Sys(platform::ColorGrayText));
  EXPECT_EQ(PixelAt(image, 11, 9), Sys(platform::ColorButtonHighlight));

  s.Enabled = false;
  s.Value = 50;
  image = PaintBar(s, 16, 200);
  Save(image, "scrollbar-vertical-disabled");
  EXPECT_EQ(PixelAt(image, 15, 98), back);  // no thumb
  EXPECT_EQ(PixelAt(image, 7, 193), Sys(platform::ColorGrayText));  // down glyph tip greyed
  EXPECT_EQ(PixelAt(image, 8, 194), Sys(platform::ColorButtonHighlight));
}

TEST(ScrollBarPaint, HorizontalPressedAndSharp) {
  UseTestScreen();
  ScrollBarState s;
  s.Orientation = Horizontal;
  s.Value = 30;
  Save(PaintBar(s, 200, 16, StepUp), "scrollbar-horizontal-pressed");
  Save(PaintBar(s, 200, 16, PartIdle, 2), "scrollbar-horizontal-ratio2");
  QImage sharp = PaintBar(s, 200, 16, PartIdle, 2);
  EXPECT_EQ(sharp.width(), 400);
  // Right glyph tip at column floor((185 + 199) / 2) + 2 = 194, row 7.
  EXPECT_EQ(PixelAt(sharp, 194, 7), Sys(platform::ColorButtonText));
  ScrollBarState spin;
  spin.ReverseDirection = true;
  spin.MaxValue = 9;
  spin.Value = 4;
  spin.LargeChange = 1;
  Save(PaintBar(spin, 16, 19), "scrollbar-spin");
}
