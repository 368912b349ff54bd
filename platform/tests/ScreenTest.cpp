#include <gtest/gtest.h>

#include "platform/Screen.h"
#include "platform/testing/GuiTesting.h"

using namespace platform;

TEST(ScreenTest, TwipsBecomePixelsRoundedHalfToEven) {
  guitest::EnsureApplication();
  struct Case {
    double Dpi, Twips;
    int32_t Pixels;
  } cases[] = {{96, 9630, 642}, {120, 9630, 802}, {120, 9642, 804}, {96, 7, 0}, {96, 8, 1}, {96, -15, -1}};
  for (const Case& c : cases) {
    ScreenMetrics metrics;
    metrics.LogicalDpiX = metrics.LogicalDpiY = c.Dpi;
    OverrideScreenMetrics(&metrics);
    EXPECT_EQ(TwipsToPixelsX(c.Twips), c.Pixels) << c.Dpi << " " << c.Twips;
    EXPECT_EQ(TwipsToPixelsY(c.Twips), c.Pixels);
  }
  OverrideScreenMetrics(nullptr);
  EXPECT_GT(PrimaryScreen().Width, 0);
  EXPECT_DOUBLE_EQ(PixelsToTwipsX(10) / TwipsPerPixelX(), 10);
}
