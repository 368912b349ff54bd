// The border, brush and colour routines, checked pixel by pixel on a QImage.
#include <gtest/gtest.h>

#include <QColor>
#include <QPainter>

#include "platform/Graphic.h"
#include "platform/Screen.h"
#include "platform/SystemColors.h"
#include "platform/testing/GuiTesting.h"

using namespace platform;

namespace {

class GraphicTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(guitest::UseTestEnvironment()); }
  QImage image = MakeSurface(QSize(16, 16), 1);
  ColorValue At(int x, int y) const { return FromQColor(QColor(image.pixel(x, y))); }
  // Whitens the image first, so a picture never carries over from an earlier call. The border
  // lands on columns and rows 2 to 12, both included, and the context is gone before the caller
  // reads any pixel.
  bool Draw(ColorValue color, BorderStyleEnum style, PenLineStyleEnum pen, int32_t width) {
    image.fill(Qt::white);
    DeviceContext dc(image);
    return Graphic::DrawBorder(dc, {2, 2, 12, 12}, color, style, pen, width);
  }
  void Save(const char* name) { guitest::SaveTestScreenshot(image.scaled(image.size() * 10), "platform", name); }
  static constexpr ColorValue White = RGBColor(255, 255, 255);
};

TEST_F(GraphicTest, NothingIsDrawnForNoWidthNoPenOrNoStyle) {
  QImage blank = MakeSurface(QSize(16, 16), 1);
  EXPECT_FALSE(Draw(0xFF, BorderStyleEnum::Flat, PenLineStyleEnum::Solid, 0));
  EXPECT_EQ(image, blank);
  EXPECT_FALSE(Draw(0xFF, BorderStyleEnum::Flat, PenLineStyleEnum::Invisible, 2));
  EXPECT_FALSE(Draw(0xFF, BorderStyleEnum::None, PenLineStyleEnum::Solid, 2));
  // Draw repaints the image each time, so this compares the picture left by the last call, the one
  // without a style.
  EXPECT_EQ(image, blank);
}

// For this colour a flat border one pixel wide takes the window frame colour, not the button face.
TEST_F(GraphicTest, ButtonFaceFlatIsAOnePixelMonochromeFrame) {
  EXPECT_TRUE(Draw(ButtonFaceColor, BorderStyleEnum::Flat, PenLineStyleEnum::Solid, 1));
  Save("border-face-flat-1");
  for (int i = 2; i <= 12; ++i) {
    EXPECT_EQ(At(i, 2), SysColor(ColorWindowFrame));
    EXPECT_EQ(At(i, 12), SysColor(ColorWindowFrame));
    EXPECT_EQ(At(2, i), SysColor(ColorWindowFrame));
    EXPECT_EQ(At(12, i), SysColor(ColorWindowFrame));
  }
  EXPECT_EQ(At(3, 3), White);
  EXPECT_EQ(At(13, 13), White);
}

TEST_F(GraphicTest, ButtonFaceRaisedThreeWideIsDrawnLineByLineInSystemShades) {
  EXPECT_TRUE(Draw(ButtonFaceColor, BorderStyleEnum::Raised, PenLineStyleEnum::Solid, 3));
  Save("border-face-raised-3");
  // Outer ring (k = 1): face top left, dark shadow bottom right; rings 2 and 3:
  // highlight top left, shadow bottom right.
  EXPECT_EQ(At(2, 5), SysColor(ColorButtonFace));
  EXPECT_EQ(At(5, 2), SysColor(ColorButtonFace));
  EXPECT_EQ(At(12, 5), SysColor(Color3DDarkShadow));
  EXPECT_EQ(At(5, 12), SysColor(Color3DDarkShadow));
  EXPECT_EQ(At(3, 5), SysColor(ColorButtonHighlight));
  EXPECT_EQ(At(4, 5), SysColor(ColorButtonHighlight));
  EXPECT_EQ(At(11, 5), SysColor(ColorButtonShadow));
  EXPECT_EQ(At(10, 5), SysColor(ColorButtonShadow));
  // With three rings the left side covers columns 2 to 4 and the right side 10 to 12; the inside
  // is not filled.
  EXPECT_EQ(At(6, 6), White);
  EXPECT_EQ(At(13, 13), White);
}

// The expected shades are the base moved by one amount on every channel and cut to 0..255:
// highlight +64, shadow -96, dark shadow -192. Red 200 gives 264, cut to 255, then 104 and 8; blue
// 30 gives 94, then 0 and 0.
TEST_F(GraphicTest, CustomColoursAreShadedPerChannel) {
  const ColorValue color = RGBColor(200, 100, 30);
  EXPECT_TRUE(Draw(color, BorderStyleEnum::Raised, PenLineStyleEnum::Solid, 2));
  Save("border-custom-raised-2");
  EXPECT_EQ(At(2, 6), color);                    // outer top left: base
  EXPECT_EQ(At(12, 6), RGBColor(8, 0, 0));       // outer bottom right: dark shadow
  EXPECT_EQ(At(3, 6), RGBColor(255, 164, 94));   // inner top left: highlight
  EXPECT_EQ(At(11, 6), RGBColor(104, 4, 0));     // inner bottom right: shadow
}

// The inner ring spans only 3 to 11, but its rows and columns meet the outer ring at 2 and 12 in
// the same colour, so one loop range serves both.
TEST_F(GraphicTest, FlatTwoWideDrawsTwoClosedNestedRectangles) {
  const ColorValue color = RGBColor(0, 0, 255);
  EXPECT_TRUE(Draw(color, BorderStyleEnum::Flat, PenLineStyleEnum::Solid, 2));
  Save("border-flat-2");
  for (int i = 2; i <= 12; ++i)
    for (int k = 0; k < 2; ++k) {
      EXPECT_EQ(At(i, 2 + k), color);
      EXPECT_EQ(At(i, 12 - k), color);
      EXPECT_EQ(At(2 + k, i), color);
      EXPECT_EQ(At(12 - k, i), color);
    }
  EXPECT_EQ(At(4, 4), White);
  EXPECT_EQ(At(1, 1), White);
  EXPECT_EQ(At(13, 13), White);
}

// Asserts nothing about the pixels: the sheet is for looking at. Columns are styles; rows
// alternate the two colours, the upper two with a solid pen 2 wide, the lower two dotted and 4
// wide. Row 3, for example, takes colors[1], pens[1] and width 4. A box covers 32 of a cell's 40
// pixels, which leaves a margin of 4 on each side.
TEST_F(GraphicTest, EveryStyleAndPenOnOneSheet) {
  QImage sheet = MakeSurface(QSize(5 * 40, 4 * 40), 1);
  {
    DeviceContext dc(sheet);
    const ColorValue colors[] = {ButtonFaceColor, RGBColor(60, 120, 200)};
    const PenLineStyleEnum pens[] = {PenLineStyleEnum::Solid, PenLineStyleEnum::Dot};
    for (int style = 0; style <= 4; ++style)
      for (int row = 0; row < 4; ++row) {
        int x = style * 40 + 4, y = row * 40 + 4;
        Graphic::DrawBorder(dc, {x, y, x + 31, y + 31}, colors[row % 2], static_cast<BorderStyleEnum>(style),
                            pens[row / 2], row < 2 ? 2 : 4);
      }
  }
  guitest::SaveTestScreenshot(sheet.scaled(sheet.size() * 2), "platform", "borders");
}

TEST_F(GraphicTest, ColoursAndBrushes) {
  EXPECT_EQ(Graphic::GetColor(ButtonFaceColor), SysColor(ColorButtonFace));
  EXPECT_EQ(Graphic::GetColor(0x00123456), 0x00123456u);
  // The top byte is dropped from an ordinary colour, whereas ButtonFaceColor is looked up as a
  // system colour.
  EXPECT_EQ(Graphic::GetColor(0x7F123456), 0x00123456u);
  EXPECT_EQ(Graphic::CreateBrush(FillStyleEnum::Solid, 0xFF), (Brush{FillStyleEnum::Solid, 0xFF}));
  // The brush keeps ButtonFaceColor as given; it is not resolved to the system colour here, unlike
  // in GetColor.
  EXPECT_EQ(Graphic::CreateBrush(FillStyleEnum::Cross, ButtonFaceColor), (Brush{FillStyleEnum::Cross, ButtonFaceColor}));
}

}  // namespace
