// The scroll bar: painting of its parts, and the control's properties, mouse and
// persistence.

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "platform/Redraw.h"
#include "widgetpack/ScrollBar.h"
#include "widgetpack/ScrollBarPaint.h"
#include "widgetpack/tests/TestSupport.h"

using namespace WidgetPack;
using namespace WidgetPackTest;

namespace {
// Paints scroll bars from a plain state without a control and probes single pixels, then drives a
// real control with mouse events and checks its value, signals and repeat timer. For painting,
// PaintBar lays out the state and paints with that same geometry, so both must get the same width
// and height. The control tests start from Bar, whose default size of 16 by 200 fixes the
// coordinates they press. The repeat tests wait in real time, so their ranges and waits belong
// together.
QImage PaintBar(const ScrollBarState& s, int w, int h, ScrollBarPart pressed = PartIdle, double ratio = 1) {
  ScrollBarGeometry g = LayOutScrollBar(s, w, h);
  QImage image = PaintImage(w, h, ratio, [&](platform::DeviceContext& dc) { PaintScrollBar(dc, s, g, pressed, w, h); });
  // Remembered, so that its screenshot is drawn again in the other looks.
  platform::NoteRedraw(image, [=] { return PaintBar(s, w, h, pressed, ratio); });
  return image;
}
}  // namespace

TEST(ScrollBarPaint, BackgroundIsTheLightenedScrollBarColour) {
  // Each channel is raised by 34: 200 becomes 234. In the second case red would reach 264 and
  // stops at 255, while 100 and 20 become 134 and 54.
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
  // The track is 200 less two arrows of 15, or 170 pixels, for 99 steps of value plus a large
  // change of 10, about 1.56 pixels a unit. Value 50 puts the thumb's top at 15 + 49 * 1.56 = 91,
  // and its length of 10 units makes 16 pixels.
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
  // StepDown is the upper arrow, painted as pressed. Its grey tip still sits at (7, 5), so a glyph
  // that cannot move is not shifted by the press.
  image = PaintBar(s, 16, 200, StepDown);
  Save(image, "scrollbar-vertical-at-minimum");
  EXPECT_EQ(PixelAt(image, 7, 5), Sys(platform::ColorGrayText));
  // The highlight is the glyph drawn one pixel right and down, so the corner at (10, 8) shows at
  // (11, 9).
  EXPECT_EQ(PixelAt(image, 11, 9), Sys(platform::ColorButtonHighlight));

  s.Enabled = false;
  s.Value = 50;
  image = PaintBar(s, 16, 200);
  Save(image, "scrollbar-vertical-disabled");
  // The same pixel was the thumb's dark right edge while the bar was enabled.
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
  // Ratio 2 doubles the device pixels only; PixelAt below still takes columns of the 200 pixel
  // layout.
  EXPECT_EQ(sharp.width(), 400);
  // Right glyph tip at column floor((185 + 199) / 2) + 2 = 194, row 7.
  EXPECT_EQ(PixelAt(sharp, 194, 7), Sys(platform::ColorButtonText));
  ScrollBarState spin;
  spin.ReverseDirection = true;
  spin.MaxValue = 9;
  spin.Value = 4;
  spin.LargeChange = 1;
  // At 19 pixels there is no room for two arrows of 15, the case of a spin button.
  Save(PaintBar(spin, 16, 19), "scrollbar-spin");
}

// ---- The control ----------------------------------------------------------------

namespace {
class ScrollBarTest : public ControlTest {
 protected:
  ScrollBar& Bar(int width = 16, int height = 200) {
    ScrollBar& bar = Place<ScrollBar>(10, 10, width, height);
    Show();
    bar.repaint();
    return bar;
  }
};
}  // namespace

TEST_F(ScrollBarTest, SettersLimitAndRaiseChange) {
  ScrollBar& b = Bar();
  EXPECT_EQ(b.Orientation(), Vertical);
  EXPECT_EQ(b.MinValue(), 1);
  EXPECT_EQ(b.Value(), 1);
  QSignalSpy changes(&b, &ScrollBar::Change), reports(&b, &ScrollBar::PropertyChanged);
  // Out of range values are limited, not refused: 150 gives 100 and -5 gives 1, with one Change
  // each. Setting the value it already has raises none.
  b.SetValue(150);
  EXPECT_EQ(b.Value(), 100);
  b.SetValue(-5);
  EXPECT_EQ(b.Value(), 1);
  EXPECT_EQ(changes.count(), 2);
  b.SetValue(1);
  EXPECT_EQ(changes.count(), 2);

  b.SetValue(80);
  changes.clear();
  // Narrowing the range pulls the value along and raises Change once; widening it leaves the value
  // alone.
  b.SetMaxValue(50);
  EXPECT_EQ(b.Value(), 50);
  EXPECT_EQ(changes.count(), 1);
  b.SetMaxValue(120);
  EXPECT_EQ(changes.count(), 1);
  b.SetValue(5);
  changes.clear();
  b.SetMinValue(20);
  EXPECT_EQ(b.Value(), 20);
  EXPECT_EQ(changes.count(), 1);
  // When the limits cross, the minimum wins: 200 stands above the maximum of 120, and later 7
  // becomes 10 although the maximum is 5.
  b.SetMinValue(200);
  EXPECT_EQ(b.Value(), 200);
  b.SetMinValue(10);
  b.SetMaxValue(5);
  b.SetValue(7);
  EXPECT_EQ(b.Value(), 10);

  b.SetArrowWidth(3);
  EXPECT_EQ(b.ArrowWidth(), 8);
  b.SetLargeChange(0);
  EXPECT_EQ(b.LargeChange(), 1);
  b.SetSmallChange(-4);
  EXPECT_EQ(b.SmallChange(), 1);
  // Neither the small change nor looping alters the picture, so setting them must not draw.
  const int draws = b.DrawCount();
  b.SetSmallChange(5);
  b.SetLoopValues(true);
  EXPECT_EQ(b.DrawCount(), draws);
  reports.clear();
  b.SetLoopValues(true);  // applied and reported even when unchanged
  EXPECT_EQ(reports.count(), 1);
}

TEST_F(ScrollBarTest, OrientationSwapsTheSizeAndMinimumSizes) {
  ScrollBar& b = Bar(16, 200);
  b.SetOrientation(Horizontal);
  QApplication::processEvents();
  EXPECT_EQ(b.size(), QSize(200, 16));
  b.resize(200, 10);
  QApplication::processEvents();
  b.repaint();
  // The least thickness is 15, while the least length checked below is 16.
  EXPECT_EQ(b.height(), 15);
  b.SetOrientation(Vertical);
  b.resize(15, 10);
  QApplication::processEvents();
  b.repaint();
  EXPECT_EQ(b.height(), 16);
}

TEST_F(ScrollBarTest, HeldArrowRepeatsUntilTheEnd) {
  ScrollBar& b = Bar();
  // A short range lets the repeat reach its end within the wait: 2 at the press, then 3 and 4,
  // three changes in all.
  b.SetMaxValue(4);
  QSignalSpy changes(&b, &ScrollBar::Change);
  QTest::mousePress(&b, Qt::LeftButton, {}, QPoint(8, 195));
  EXPECT_EQ(b.Value(), 2);  // the first step at the press
  EXPECT_EQ(b.PressedPart(), StepUp);
  QTest::qWait(350);
  EXPECT_EQ(b.Value(), 4);
  EXPECT_FALSE(b.Repeating());  // stopped at the end
  QTest::mouseRelease(&b, Qt::LeftButton, {}, QPoint(8, 195));
  EXPECT_EQ(b.PressedPart(), PartIdle);
  EXPECT_EQ(changes.count(), 3);

  // The value stands at the old maximum, where a press could not repeat, so the range is widened
  // first.
  b.SetMaxValue(100);
  QTest::mousePress(&b, Qt::LeftButton, {}, QPoint(8, 195));
  EXPECT_TRUE(b.Repeating());
  b.SetEnabled(false);  // stops at once
  EXPECT_FALSE(b.Repeating());
  const int32_t held = b.Value();
  // Long enough for a timer still running to step again.
  QTest::qWait(150);
  EXPECT_EQ(b.Value(), held);
  Save(b.RenderImage(1), "scrollbar-control-disabled");
  b.SetEnabled(true);
}

TEST_F(ScrollBarTest, PagesAndDrags) {
  ScrollBar& b = Bar();
  QTest::mousePress(&b, Qt::LeftButton, {}, QPoint(8, 100));
  EXPECT_EQ(b.Value(), 11);
  QTest::qWait(550);
  QTest::mouseRelease(&b, Qt::LeftButton, {}, QPoint(8, 100));
  const RectangleType thumb = b.Geometry().ThumbRect;
  EXPECT_LE(thumb.Top, 100);  // stepped until the thumb covers the pointer, then waited
  // One page is about 15.6 pixels. From 11 the value pages to 51, where the thumb spans about 93
  // to 108 and covers the pointer at 100.
  EXPECT_GE(thumb.Bottom + LayOutScrollBar(b.State(), 16, 200).PixelsPerUnit * 10, 100);

  b.SetValue(1);
  const int32_t top = b.Geometry().ThumbRect.Top;  // 15
  QTest::mousePress(&b, Qt::LeftButton, {}, QPoint(8, top + 3));
  EXPECT_EQ(b.PressedPart(), Dragging);
  EXPECT_EQ(b.Value(), 1);  // a press on the thumb changes nothing
  // The 3 is where the thumb was gripped below its top, and is kept through the drag. The
  // remaining 31.2 pixels make 20 units.
  QMouseEvent drag(QEvent::MouseMove, QPointF(8, 3 + 16 + 31.2), b.mapToGlobal(QPointF(8, 50)), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&b, &drag);
  EXPECT_EQ(b.Value(), 21);  // 1 + 31.2 / (170 / 109), the pointer 16 pixels behind
  QTest::mouseRelease(&b, Qt::LeftButton, {}, QPoint(8, 50));
}

TEST_F(ScrollBarTest, SpinButtonAndStoredProperties) {
  ScrollBar& spin = Bar(16, 24);
  spin.SetReverseDirection(true);
  spin.SetMinValue(0);
  spin.SetMaxValue(9999);
  spin.SetLargeChange(1);
  spin.SetValue(5);
  // With the direction reversed, the arrow at the top steps up. The value is set after the limits,
  // which would otherwise hold it to the old range.
  QTest::mouseClick(&spin, Qt::LeftButton, {}, QPoint(8, 3));
  EXPECT_EQ(spin.Value(), 6);  // the upper arrow increases
  Save(spin.RenderImage(2), "scrollbar-spin-ratio2");

  platform::PropertyBag bag;
  spin.SetArrowWidth(12);
  spin.SetLoopValues(true);
  spin.SetOrientation(Horizontal);
  spin.WriteProperties(bag);
  ScrollBar copy(&container);
  copy.ReadProperties(bag);
  platform::PropertyBag again;
  copy.WriteProperties(again);
  EXPECT_EQ(again, bag);

  platform::PropertyBag stored;
  // 500 lies beyond the default maximum of 100, where SetValue would have stopped.
  stored.WriteLong("Value", 500, 1);
  ScrollBar loaded(&container);
  QSignalSpy changes(&loaded, &ScrollBar::Change);
  loaded.ReadProperties(stored);
  EXPECT_EQ(loaded.Value(), 500);  // stored values are taken as they are
  EXPECT_EQ(changes.count(), 0);
}
