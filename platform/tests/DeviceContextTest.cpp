// Pixel rules of the drawing layer, checked on a QImage and saved as PNG.
#include <gtest/gtest.h>

#include <QColor>
#include <QGuiApplication>
#include <QPalette>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/DeviceContext.h"
#include "platform/Screen.h"
#include "platform/SystemColors.h"
#include "platform/testing/GuiTesting.h"

using namespace platform;

namespace {

constexpr ColorValue Black = RGBColor(0, 0, 0);
constexpr ColorValue White = RGBColor(255, 255, 255);
constexpr ColorValue Red = RGBColor(255, 0, 0);

class DeviceContextTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(guitest::UseTestEnvironment()); }
  static QImage Surface(int width, int height) { return MakeSurface(QSize(width, height), 1); }
  static bool Ink(const QImage& image, int x, int y) { return image.pixel(x, y) != QColor(Qt::white).rgb(); }
  // The row `y` as '#' for ink and '.' for white.
  static std::string Row(const QImage& image, int y, int from, int to) {
    std::string row;
    for (int x = from; x < to; ++x) row += Ink(image, x, y) ? '#' : '.';
    return row;
  }
  static QRect InkBox(const QImage& image, QRgb ink) {
    QRect box;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (image.pixel(x, y) != QColor(Qt::white).rgb() && (ink == 0 || image.pixel(x, y) == ink))
          box = box.united(QRect(x, y, 1, 1));
    return box;
  }
  static QRect DarkBox(const QImage& image) {
    QRect box;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (qGray(image.pixel(x, y)) < 128) box = box.united(QRect(x, y, 1, 1));
    return box;
  }
};

TEST_F(DeviceContextTest, LinesLeaveOutTheirEndPoint) {
  struct Case {
    QPoint From, To;
    std::vector<QPoint> Set, Clear;
  } cases[] = {
      {{2, 2}, {7, 2}, {{2, 2}, {6, 2}}, {{7, 2}, {1, 2}}},
      {{10, 9}, {10, 4}, {{10, 9}, {10, 5}}, {{10, 4}, {10, 10}}},
      {{13, 2}, {18, 7}, {{13, 2}, {17, 6}}, {{18, 7}}},
      {{23, 7}, {19, 3}, {{23, 7}, {20, 4}}, {{19, 3}}},
      {{5, 12}, {5, 12}, {}, {{5, 12}}},  // no length: nothing drawn
  };
  QImage image = Surface(26, 14);
  {
    DeviceContext dc(image);
    dc.SelectPen({PenLineStyleEnum::Solid, 1, Black});
    for (const Case& c : cases) {
      dc.MoveTo(c.From.x(), c.From.y());
      dc.LineTo(c.To.x(), c.To.y());
      EXPECT_EQ(dc.CurrentPosition(), c.To);
    }
  }
  guitest::SaveTestScreenshot(image.scaled(image.size() * 8), "platform", "lines");
  for (const Case& c : cases) {
    for (QPoint p : c.Set) EXPECT_TRUE(Ink(image, p.x(), p.y())) << p.x() << "," << p.y();
    for (QPoint p : c.Clear) EXPECT_FALSE(Ink(image, p.x(), p.y())) << p.x() << "," << p.y();
  }
  EXPECT_EQ(Row(image, 2, 0, 9), "..#####..");
}

// Solid one-pixel lines along a row or column, the column runs of a polyline
// and batches of filled rectangles are filled as rectangles, or written
// straight into the image: they paint what the raster engine paints when it
// strokes and fills them one by one (here made to by the plain source mode,
// which gives the same colours for opaque ink on an opaque image), on the
// image's edges, under a clip, and on an image another copy shares.
TEST_F(DeviceContextTest, LinesAndFillsAsRectanglesPaintWhatTheEngineStrokes) {
  enum class Setting { Plain, Clipped, Shared };
  auto draw = [](Setting setting, bool byEngine) {
    QImage image = Surface(40, 30);
    QImage other;
    if (setting == Setting::Shared) other = image;
    {
      DeviceContext dc(image);
      if (byEngine) dc.Painter().setCompositionMode(QPainter::CompositionMode_Source);
      if (setting == Setting::Clipped) dc.SetClipRect({3, 2, 33, 25});
      dc.SelectPen({PenLineStyleEnum::Solid, 1, RGBColor(20, 40, 200)});
      const int lines[][4] = {{2, 2, 9, 2},  {9, 4, 2, 4},   {5, 6, 5, 14}, {7, 14, 7, 6},   {11, 3, 12, 3},
                              {13, 3, 13, 4}, {-5, 8, 50, 8}, {38, -4, 38, 40}, {20, 20, 20, 20}, {0, 29, 40, 29}};
      for (const auto& l : lines) {
        dc.MoveTo(l[0], l[1]);
        dc.LineTo(l[2], l[3]);
      }
      dc.Rectangle(14, 10, 22, 18);
      std::vector<QPoint> spiky;
      for (int i = 0; i < 60; ++i) spiky.emplace_back(15 + i / 4, 28 - (i * 7) % 13);
      dc.Polyline(spiky);
      dc.FillRects({{24, 12, 27, 26}, {25, 5, 26, 20}, {30, 1, 45, 4}, {26, 26, 29, 26}},
                   Brush{FillStyleEnum::Solid, RGBColor(200, 60, 0)});
    }
    return image;
  };
  for (Setting setting : {Setting::Plain, Setting::Clipped, Setting::Shared}) {
    const QImage fast = draw(setting, false), engine = draw(setting, true);
    EXPECT_EQ(fast, engine) << static_cast<int>(setting);
    if (setting == Setting::Plain) guitest::SaveTestScreenshot(fast.scaled(fast.size() * 8), "platform", "lines-as-rectangles");
  }
}

TEST_F(DeviceContextTest, PenStylesDrawTheirPatternAndWidePensAreSolid) {
  struct Case {
    PenLineStyleEnum Style;
    int32_t Width;
    std::string Row;  // the first 24 pixels of a line from x = 0
  } cases[] = {
      {PenLineStyleEnum::Solid, 1, "########################"},
      {PenLineStyleEnum::Dash, 1, "##################......"},
      {PenLineStyleEnum::Dot, 1, "###...###...###...###..."},
      {PenLineStyleEnum::DashDot, 1, "#########......###......"},
      {PenLineStyleEnum::DashDotDot, 1, "#########...###...###..."},
      {PenLineStyleEnum::Alternate, 1, "#.#.#.#.#.#.#.#.#.#.#.#."},
      {PenLineStyleEnum::Invisible, 1, "........................"},
      {PenLineStyleEnum::InsideSolid, 1, "########################"},
      {PenLineStyleEnum::Dot, 3, "########################"},
  };
  QImage image = Surface(40, 4 * static_cast<int>(std::size(cases)));
  {
    DeviceContext dc(image);
    dc.SetBkMode(BackgroundMode::Transparent);
    int y = 1;
    for (const Case& c : cases) {
      dc.SelectPen({c.Style, c.Width, Black});
      dc.MoveTo(0, y);
      dc.LineTo(30, y);
      y += 4;
    }
  }
  guitest::SaveTestScreenshot(image.scaled(image.size() * 8), "platform", "pen-styles");
  int y = 1;
  for (const Case& c : cases) {
    EXPECT_EQ(Row(image, y, 0, 24), c.Row) << "style " << static_cast<int>(c.Style) << " width " << c.Width;
    y += 4;
  }
}

TEST_F(DeviceContextTest, OpaqueBackgroundFillsTheGapsOfStyledPens) {
  QImage image = Surface(12, 1);
  {
    DeviceContext dc(image);
    dc.SetBkMode(BackgroundMode::Opaque);
    dc.SetBkColor(Red);
    dc.SelectPen({PenLineStyleEnum::Dot, 1, Black});
    dc.MoveTo(0, 0);
    dc.LineTo(12, 0);
  }
  EXPECT_EQ(image.pixel(0, 0), QColor(Qt::black).rgb());
  EXPECT_EQ(image.pixel(3, 0), QColor(Qt::red).rgb());
  EXPECT_EQ(image.pixel(11, 0), QColor(Qt::red).rgb());
}

TEST_F(DeviceContextTest, HatchesFollowTheirCellsAndLeaveGapsInTransparentMode) {
  const FillStyleEnum styles[] = {FillStyleEnum::HotizontalLine, FillStyleEnum::VerticalLine,
                                  FillStyleEnum::UpwardDiagonal, FillStyleEnum::DownwardDiagonal,
                                  FillStyleEnum::Cross,          FillStyleEnum::DiagonalCross};
  QImage image = Surface(6 * 20, 40);
  image.fill(QColor(0, 255, 0));
  {
    DeviceContext dc(image);
    for (int i = 0; i < 6; ++i) {
      dc.SetBkMode(BackgroundMode::Transparent);
      dc.FillRect({i * 20, 0, i * 20 + 16, 16}, {styles[i], Black});
      dc.SetBkMode(BackgroundMode::Opaque);
      dc.SetBkColor(White);
      dc.FillRect({i * 20, 20, i * 20 + 16, 36}, {styles[i], Black});
    }
  }
  guitest::SaveTestScreenshot(image.scaled(image.size() * 4), "platform", "hatches");
  for (int i = 0; i < 6; ++i) {
    for (int y = 0; y < 16; ++y)
      for (int x = i * 20; x < i * 20 + 16; ++x) {
        bool line = HatchCell(styles[i], x, y);
        EXPECT_EQ(image.pixel(x, y), line ? QColor(Qt::black).rgb() : QColor(0, 255, 0).rgb()) << i << " " << x << "," << y;
        bool lower = HatchCell(styles[i], x, y + 20);  // cells anchored at the image's origin
        EXPECT_EQ(image.pixel(x, y + 20), lower ? QColor(Qt::black).rgb() : QColor(Qt::white).rgb());
      }
    EXPECT_EQ(image.pixel(i * 20 + 16, 0), QColor(0, 255, 0).rgb()) << "right edge is outside";
  }
  // The meanings of the styles: 2 runs from top left to bottom right, 3 the other way.
  EXPECT_TRUE(HatchCell(FillStyleEnum::UpwardDiagonal, 1, 1) && HatchCell(FillStyleEnum::UpwardDiagonal, 2, 2));
  EXPECT_TRUE(HatchCell(FillStyleEnum::DownwardDiagonal, 1, 6) && HatchCell(FillStyleEnum::DownwardDiagonal, 2, 5));
  EXPECT_TRUE(HatchCell(FillStyleEnum::HotizontalLine, 5, 0) && !HatchCell(FillStyleEnum::HotizontalLine, 0, 5));
}

TEST_F(DeviceContextTest, RectangleOutlinesInsideItsBoxAndShrinksWithoutAPen) {
  QImage image = Surface(30, 12);
  {
    DeviceContext dc(image);
    dc.SelectPen({PenLineStyleEnum::Solid, 1, Black});
    dc.SelectBrush({FillStyleEnum::Solid, Red});
    dc.Rectangle(1, 1, 9, 9);
    dc.SelectPen({PenLineStyleEnum::Invisible, 1, Black});
    dc.Rectangle(12, 1, 20, 9);
  }
  guitest::SaveTestScreenshot(image.scaled(image.size() * 8), "platform", "rectangles");
  EXPECT_EQ(image.pixel(1, 1), QColor(Qt::black).rgb());
  EXPECT_EQ(image.pixel(8, 8), QColor(Qt::black).rgb());
  EXPECT_EQ(image.pixel(9, 8), QColor(Qt::white).rgb());
  EXPECT_EQ(image.pixel(4, 4), QColor(Qt::red).rgb());
  EXPECT_EQ(image.pixel(12, 1), QColor(Qt::red).rgb());
  EXPECT_EQ(image.pixel(18, 7), QColor(Qt::red).rgb());
  EXPECT_EQ(image.pixel(19, 7), QColor(Qt::white).rgb());
  EXPECT_EQ(image.pixel(18, 8), QColor(Qt::white).rgb());
}

TEST_F(DeviceContextTest, TextSitsAtTheReferencePointByItsAlignment) {
  struct Case {
    int32_t Align;
    const char* Name;
  } cases[] = {
      {TextAlignLeft | TextAlignTop, "left-top"},        {TextAlignRight | TextAlignTop, "right-top"},
      {TextAlignCenter | TextAlignTop, "center-top"},    {TextAlignLeft | TextAlignBottom, "left-bottom"},
      {TextAlignLeft | TextAlignBaseline, "left-baseline"},
  };
  const QPoint ref(60, 30);
  QImage sheet = Surface(120, 60 * static_cast<int>(std::size(cases)));
  int row = 0;
  for (const Case& c : cases) {
    QImage image = Surface(120, 60);
    QSize extent;
    TextMetric metric;
    {
      DeviceContext dc(image);
      dc.SelectFont({QString(), 12});
      dc.SetBkMode(BackgroundMode::Transparent);
      dc.SetTextAlign(c.Align);
      dc.TextOut(ref.x(), ref.y(), QStringLiteral("HHH"));
      extent = dc.TextExtent(QStringLiteral("HHH"));
      metric = dc.GetTextMetrics();
    }
    QRect ink = DarkBox(image);
    ASSERT_FALSE(ink.isEmpty()) << c.Name;
    switch (c.Align & TextAlignCenter) {
      case TextAlignLeft: EXPECT_NEAR(ink.left(), ref.x(), 3) << c.Name; break;
      case TextAlignRight: EXPECT_NEAR(ink.right(), ref.x(), 3) << c.Name; break;
      default: EXPECT_NEAR((ink.left() + ink.right()) / 2.0, ref.x(), 2) << c.Name;
    }
    EXPECT_LE(ink.width(), extent.width()) << c.Name;
    switch (c.Align & TextAlignBaseline) {
      case TextAlignTop:  // capitals start below the top by the internal leading
        EXPECT_GE(ink.top(), ref.y()) << c.Name;
        EXPECT_LE(ink.top(), ref.y() + metric.Ascent / 2) << c.Name;
        break;
      case TextAlignBottom: EXPECT_EQ(ink.bottom(), ref.y() - metric.Descent - 1) << c.Name; break;
      default: EXPECT_EQ(ink.bottom(), ref.y() - 1) << c.Name;  // capitals stand on the baseline
    }
    QPainter(&sheet).drawImage(0, 60 * row++, image);
  }
  guitest::SaveTestScreenshot(sheet, "platform", "text-alignment");
}

TEST_F(DeviceContextTest, RotatedTextTurnsAboutTheReferencePoint) {
  QImage image = Surface(60, 120);
  {
    DeviceContext dc(image);
    FontSpec font{QString(), 12};
    font.Escapement = 900;  // a quarter turn counter-clockwise: the text runs upwards
    dc.SelectFont(font);
    dc.SetBkMode(BackgroundMode::Transparent);
    dc.SetTextAlign(TextAlignLeft | TextAlignBaseline);
    dc.TextOut(30, 100, QStringLiteral("HHHH"));
  }
  guitest::SaveTestScreenshot(image, "platform", "text-rotated");
  QRect ink = DarkBox(image);
  EXPECT_LE(ink.bottom(), 100);
  EXPECT_GE(ink.bottom(), 97);
  EXPECT_GT(ink.height(), ink.width());
  EXPECT_EQ(ink.right(), 29);  // the capitals stand on the baseline at x = 30
}

TEST_F(DeviceContextTest, EdgesUseTheThreeDimensionalColoursAndAdjustTheRectangle) {
  QImage image = Surface(50, 14);
  RectangleType raised{1, 1, 13, 13}, sunken{18, 1, 30, 13}, mono{35, 1, 47, 13};
  {
    DeviceContext dc(image);
    EXPECT_TRUE(dc.DrawEdge(raised, EdgeRaised, BorderRect | BorderAdjust | BorderMiddle));
    EXPECT_TRUE(dc.DrawEdge(sunken, EdgeSunken, BorderRect));
    EXPECT_TRUE(dc.DrawEdge(mono, EdgeRaisedOuter, BorderRect | BorderMono));
  }
  guitest::SaveTestScreenshot(image.scaled(image.size() * 8), "platform", "edges");
  auto at = [&](int x, int y) { return FromQColor(QColor(image.pixel(x, y))); };
  EXPECT_EQ(raised, (RectangleType{3, 3, 11, 11}));
  EXPECT_EQ(at(1, 1), SysColor(Color3DLight));
  EXPECT_EQ(at(12, 1), SysColor(Color3DDarkShadow));  // the far corners take the bottom-right colour
  EXPECT_EQ(at(1, 12), SysColor(Color3DDarkShadow));
  EXPECT_EQ(at(2, 2), SysColor(ColorButtonHighlight));
  EXPECT_EQ(at(11, 11), SysColor(ColorButtonShadow));
  EXPECT_EQ(at(6, 6), SysColor(ColorButtonFace));
  EXPECT_EQ(at(13, 13), White);
  EXPECT_EQ(at(18, 1), SysColor(ColorButtonShadow));
  EXPECT_EQ(at(19, 2), SysColor(Color3DDarkShadow));
  EXPECT_EQ(at(29, 12), SysColor(ColorButtonHighlight));
  EXPECT_EQ(at(35, 1), SysColor(ColorWindowFrame));
  EXPECT_EQ(at(46, 12), SysColor(ColorWindowFrame));
}

// A 14 x 14 picture of `edge` drawn around a face from (1, 1) to (13, 13) on white.
QImage DrawnEdge(uint32_t edge) {
  QImage image = MakeSurface(QSize(14, 14), 1);
  image.fill(Qt::white);
  DeviceContext dc(image);
  RectangleType rect{1, 1, 13, 13};
  dc.DrawEdge(rect, edge, BorderRect | BorderMiddle);
  return image;
}
ColorValue OnRow6(const QImage& image, int x) { return FromQColor(QColor(image.pixel(x, 6))); }

// Every edge of a bevel stands out from the face it borders as plainly as the
// same edge does in the classic scheme (a ratio of 1.5 where that is more), also
// on a dark palette whose 3-D roles barely differ from its face; a lone edge too.
TEST_F(DeviceContextTest, BevelEdgesStandOutFromTheFaceOnEveryPalette) {
  struct Case {
    const char* name;
    uint32_t edge;
    std::vector<int> columns;  // the edge's columns on row 6: outer left, inner left, inner right, outer right
  } cases[] = {
      {"raised", EdgeRaised, {1, 2, 11, 12}},
      {"sunken", EdgeSunken, {1, 2, 11, 12}},
      {"raised-thin", EdgeRaisedOuter, {1, 12}},
      {"sunken-thin", EdgeSunkenOuter, {1, 12}},
  };
  for (const Case& c : cases) {
    const QImage classic = DrawnEdge(c.edge);
    std::vector<double> wanted;
    for (int x : c.columns) wanted.push_back(std::min(1.5, ContrastRatio(OnRow6(classic, x), OnRow6(classic, 6))));
    guitest::LookScope dark(guitest::Look::Dark);
    const QImage image = DrawnEdge(c.edge);
    const ColorValue face = OnRow6(image, 6);
    EXPECT_EQ(face, SysColor(ColorButtonFace)) << c.name;
    for (size_t i = 0; i < c.columns.size(); ++i)
      EXPECT_GE(ContrastRatio(OnRow6(image, c.columns[i]), face), wanted[i] - 0.005)
          << c.name << ", column " << c.columns[i];
    guitest::SaveScreenshot(image.scaled(image.size() * 8), QStringLiteral(KOVA_SCREENSHOT_DIR "/dark"), "platform",
                            QString("bevel-") + c.name);
  }
}

// A flat border (one colour) stands out 3:1 from the face around it and from
// the window inside it on a dark palette, where the window frame is as dark as
// both; on the classic scheme it stays the window frame.
TEST_F(DeviceContextTest, AFlatBorderStandsOutOnADarkPalette) {
  for (bool dark : {false, true}) {
    std::unique_ptr<guitest::LookScope> look = dark ? std::make_unique<guitest::LookScope>(guitest::Look::Dark) : nullptr;
    QImage image = Surface(14, 14);
    RectangleType mono{1, 1, 13, 13};
    {
      DeviceContext dc(image);
      EXPECT_TRUE(dc.DrawEdge(mono, EdgeRaisedOuter, BorderRect | BorderMono));
    }
    const char* name = dark ? "dark" : "classic";
    for (const QPoint at : {QPoint(1, 1), QPoint(12, 6), QPoint(6, 12)}) {
      const ColorValue line = FromQColor(QColor(image.pixel(at)));
      if (!dark) {
        EXPECT_EQ(line, SysColor(ColorWindowFrame)) << name;
        continue;
      }
      EXPECT_GE(ContrastRatio(line, SysColor(ColorButtonFace)), 3.0) << name << " at " << at.x() << "," << at.y();
      EXPECT_GE(ContrastRatio(line, SysColor(ColorWindow)), 3.0) << name << " at " << at.x() << "," << at.y();
    }
  }
}

// The four double edges of a frame (raised, sunken, etched, bump) tell apart on
// a dark palette as in the classic scheme. There the shadows all end near
// black; what tells the styles apart is where the light lines lie and which
// of them is the bright highlight: each light line stands out from the face at
// least as plainly as the same line of the classic frame does from its face,
// and the 3-D light and the highlight differ as plainly as in that frame.
TEST_F(DeviceContextTest, TheFourDoubleEdgesTellApartOnADarkPalette) {
  const uint32_t edges[] = {EdgeRaised, EdgeSunken, EdgeEtched, EdgeBump};
  const char* names[] = {"raised", "sunken", "etched", "bump"};
  const int columns[] = {1, 2, 11, 12};  // outer left, inner left, inner right, outer right on row 6
  QImage sheet = MakeSurface(QSize(4 * 16, 16), 1);
  sheet.fill(guitest::DarkPalette().color(QPalette::Button));
  for (int i = 0; i < 4; ++i) {
    const QImage classic = DrawnEdge(edges[i]);
    const ColorValue classicFace = OnRow6(classic, 6);
    guitest::LookScope dark(guitest::Look::Dark);
    const QImage image = DrawnEdge(edges[i]);
    const ColorValue face = OnRow6(image, 6);
    auto light = [&](int x) { return RelativeLuminance(OnRow6(classic, x)) > RelativeLuminance(classicFace); };
    for (int x : columns) {
      if (!light(x)) continue;  // a shadow
      EXPECT_GT(RelativeLuminance(OnRow6(image, x)), RelativeLuminance(face)) << names[i] << ", column " << x;
      EXPECT_GE(ContrastRatio(OnRow6(image, x), face), ContrastRatio(OnRow6(classic, x), classicFace) - 0.005)
          << names[i] << ", column " << x;
      // The 3-D light and the highlight of the classic frame show as two tones.
      for (int y : columns)
        if (light(y) && OnRow6(classic, y) != OnRow6(classic, x)) {
          EXPECT_GE(ContrastRatio(OnRow6(image, x), OnRow6(image, y)), 1.3) << names[i] << ", columns " << x << ", " << y;
        }
    }
    QPainter(&sheet).drawImage(16 * i + 1, 1, image.copy(1, 1, 12, 12));
  }
  guitest::SaveScreenshot(sheet.scaled(sheet.size() * 8), QStringLiteral(KOVA_SCREENSHOT_DIR "/dark"), "platform",
                          "frame-edges");
}

// On a light palette whose 3-D light is darker than its face (as Qt's Fusion
// has it) and whose highlight cannot stand out as the classic one does, the
// highlight goes as far as it can, to white: the step above the 3-D light,
// which would be darker than that, does not pull it back.
TEST_F(DeviceContextTest, ALightPalettesHighlightStaysWhite) {
  QPalette light = QGuiApplication::palette();
  light.setColor(QPalette::Button, QColor(0xEF, 0xEF, 0xEF));
  light.setColor(QPalette::Light, Qt::white);
  light.setColor(QPalette::Midlight, QColor(0xCA, 0xCA, 0xCA));
  const QPalette saved = QGuiApplication::palette();
  const bool classic = ClassicSystemColorsInUse();
  QGuiApplication::setPalette(light);
  UseClassicSystemColors(false);
  EXPECT_EQ(BevelOn(SysColor(ColorButtonFace), ColorButtonHighlight), RGBColor(255, 255, 255));
  UseClassicSystemColors(classic);
  QGuiApplication::setPalette(saved);
}

TEST_F(DeviceContextTest, FocusRectangleInvertsEveryOtherPixelAndUndoesItself) {
  QImage image = Surface(12, 8);
  image.fill(QColor(200, 100, 50));
  QImage before = image.copy();
  {
    DeviceContext dc(image);
    dc.DrawFocusRect({1, 1, 11, 7});
  }
  EXPECT_EQ(image.pixel(1, 1), qRgb(55, 155, 205));
  EXPECT_EQ(image.pixel(2, 1), before.pixel(2, 1));
  EXPECT_EQ(image.pixel(9, 6), before.pixel(9, 6));
  EXPECT_EQ(image.pixel(10, 6), qRgb(55, 155, 205));
  EXPECT_EQ(image.pixel(4, 4), before.pixel(4, 4));    // inside untouched
  {
    DeviceContext dc(image);
    dc.DrawFocusRect({1, 1, 11, 7});
  }
  EXPECT_EQ(image, before);
}

// A focus rectangle far larger than the device (a control laid out huge) is
// dotted only where it shows: the same pixels as a rectangle cut to the device.
TEST_F(DeviceContextTest, AHugeFocusRectangleIsDrawnOnlyWhereItShows) {
  QImage huge = Surface(40, 30), cut = Surface(40, 30);
  {
    DeviceContext dc(huge);
    dc.DrawFocusRect({2, 2, 2147483000, 2147483000});
  }
  {
    DeviceContext dc(cut);
    dc.DrawFocusRect({2, 2, 44, 34});
  }
  EXPECT_EQ(huge, cut);
}

TEST_F(DeviceContextTest, MappingModesScaleByTheLogicalDpi) {
  QImage image = Surface(200, 200);
  DeviceContext dc(image);
  dc.SetLogicalDpi(96, 96);
  EXPECT_EQ(dc.SetMapMode(MappingModeEnum::TWIPS), MappingModeEnum::Pixels);
  EXPECT_EQ(dc.LogicalToDevice(1440, -1440), QPoint(96, 96));
  dc.SetMapMode(MappingModeEnum::HIMetric);
  EXPECT_EQ(dc.LogicalToDevice(2540, -1270), QPoint(96, 48));
  dc.SetMapMode(MappingModeEnum::Anisotropic);
  dc.SetWindowExt(100, 100);
  dc.SetViewportExt(200, -50);
  dc.SetViewportOrg(10, 150);
  EXPECT_EQ(dc.LogicalToDevice(50, 100), QPoint(110, 100));
  dc.SetMapMode(MappingModeEnum::Isotropic);
  EXPECT_EQ(dc.LogicalToDevice(100, 100), QPoint(60, 100));
  EXPECT_EQ(dc.DeviceToLogical(60, 100), QPoint(100, 100));
}

TEST_F(DeviceContextTest, HighDpiSurfaceDrawsEachLogicalPixelAsABlock) {
  QImage image = MakeSurface(QSize(10, 4), 2);
  ASSERT_EQ(image.size(), QSize(20, 8));
  {
    DeviceContext dc(image);
    dc.SelectPen({PenLineStyleEnum::Solid, 1, Black});
    dc.MoveTo(1, 1);
    dc.LineTo(6, 1);
  }
  guitest::SaveTestScreenshot(image.scaled(image.size() * 8), "platform", "line-dpr2");
  EXPECT_EQ(Row(image, 1, 0, 14), "..............");
  EXPECT_EQ(Row(image, 2, 0, 14), "..##########..");
  EXPECT_EQ(Row(image, 3, 0, 14), "..##########..");
  EXPECT_EQ(Row(image, 4, 0, 14), "..............");
}

}  // namespace

namespace {

TEST_F(DeviceContextTest, DrawTextPlacesMeasuresAndBreaksText) {
  QImage image = Surface(200, 120);
  RectangleType measured{0, 0, 0, 0}, wrapped{10, 40, 90, 40};
  int32_t oneLine = 0, height = 0;
  {
    DeviceContext dc(image);
    dc.SelectFont({QString(), 9});
    dc.SetBkMode(BackgroundMode::Transparent);
    oneLine = dc.DrawText("Word", measured, DrawTextSingleLine | DrawTextCalcRect);
    EXPECT_EQ(measured.Right, dc.TextExtent("Word").width());
    EXPECT_EQ(measured.Bottom, oneLine);
    height = dc.DrawText("several words that do not fit", wrapped, DrawTextWordBreak | DrawTextCalcRect);
    EXPECT_EQ(wrapped.Right, 90);  // the width stays
    EXPECT_GE(height, 3 * oneLine);
    RectangleType right{100, 0, 190, 30};
    dc.FillRect(right, {FillStyleEnum::Solid, RGBColor(230, 230, 255)});
    dc.DrawText("Right", right, DrawTextRight | DrawTextVCenter | DrawTextSingleLine);
    RectangleType clipped{10, 80, 60, 100};
    dc.DrawText("A line much too long", clipped, DrawTextSingleLine | DrawTextEndEllipsis);
    EXPECT_EQ(dc.TabbedTextWidth("a\tb", 40), 40 + dc.TextExtent("b").width());
    EXPECT_EQ(dc.TabbedTextWidth("", 40), 0);
    dc.SelectBrush({FillStyleEnum::Solid, RGBColor(255, 160, 0)});
    dc.SelectPen({PenLineStyleEnum::Solid, 1, RGBColor(0, 0, 0)});
    dc.Pie(120, 50, 180, 110, 180, 80, 150, 50);  // from three o'clock to twelve: the top right quarter
  }
  guitest::SaveTestScreenshot(image.scaled(image.size() * 2), "platform", "draw-text");
  QRect right = DarkBox(image.copy(100, 0, 90, 30));
  EXPECT_NEAR(right.right(), 89, 2);
  EXPECT_NEAR((right.top() + right.bottom()) / 2.0, 15, 3);
  EXPECT_LE(DarkBox(image.copy(0, 80, 100, 30)).right(), 60);  // ellipsis keeps the text inside
  EXPECT_EQ(image.pixel(165, 65), QColor(255, 160, 0).rgb());   // in the wedge
  EXPECT_EQ(image.pixel(135, 95), QColor(Qt::white).rgb());     // outside it
}

}  // namespace
