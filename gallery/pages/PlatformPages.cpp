// The drawing layer itself: pens, hatches, edges, focus rectangles and text.
#include "gallery/Gallery.h"
#include "platform/SystemColors.h"

namespace gallery {

namespace {

using namespace platform;

// Draws the whole sheet at fixed coordinates. The context keeps its pen, font, alignment and
// background mode from one call to the next, so each block sets what it depends on, and moving a
// block can change how the later ones look.
void DrawLayerSheet(DeviceContext& dc) {
  dc.FillRect({0, 0, 560, 330}, {FillStyleEnum::Solid, SystemColor(ColorWindow)});
  dc.SetBkMode(BackgroundMode::Transparent);
  dc.SelectFont({QString(), 8.25});
  dc.SetTextColor(SystemColor(ColorWindowText));
  // Pen styles, one line each; the last is three pixels wide.
  const char* penNames[] = {"Solid", "Dash", "Dot", "DashDot", "DashDotDot", "Invisible", "InsideSolid", "UserStyle", "Alternate"};
  for (int style = 0; style <= 8; ++style) {
    // Lines are 14 pixels apart, from y 14 for style 0 to y 126 for style 8. The name starts 6
    // pixels higher, so that it stands beside its line.
    int y = 14 + style * 14;
    dc.TextOut(8, y - 6, QString::fromLatin1(penNames[style]));
    dc.SelectPen({static_cast<PenLineStyleEnum>(style), 1, RGBColor(0, 0, 128)});
    dc.MoveTo(90, y);
    dc.LineTo(250, y);
  }
  dc.SelectPen({PenLineStyleEnum::Dash, 3, RGBColor(128, 0, 0)});
  dc.MoveTo(90, 142);
  dc.LineTo(250, 142);
  // Hatches: transparent over yellow, then opaque over white.
  for (int style = 0; style <= 5; ++style) {
    int x = 280 + style * 44;
    dc.FillRect({x, 8, x + 36, 44}, {FillStyleEnum::Solid, RGBColor(255, 255, 160)});
    // The pass before left the mode opaque, so it is set back here; otherwise the second and later
    // hatches would cover the yellow.
    dc.SetBkMode(BackgroundMode::Transparent);
    dc.FillRect({x, 8, x + 36, 44}, {static_cast<FillStyleEnum>(style), RGBColor(0, 96, 0)});
    dc.SetBkMode(BackgroundMode::Opaque);
    dc.SetBkColor(RGBColor(255, 255, 255));
    dc.FillRect({x, 52, x + 36, 88}, {static_cast<FillStyleEnum>(style), RGBColor(0, 96, 0)});
  }
  dc.SetBkMode(BackgroundMode::Transparent);
  // Edges on the button face, and a focus rectangle.
  const uint32_t edges[] = {EdgeRaised, EdgeSunken, EdgeEtched, EdgeBump, EdgeRaisedOuter, EdgeSunkenOuter};
  for (int i = 0; i < 6; ++i) {
    RectangleType r{280 + i * 44, 100, 280 + i * 44 + 36, 136};
    dc.DrawEdge(r, edges[i], BorderRect | BorderMiddle);
  }
  // This lies 2 pixels inside the first edge square, which spans 280 to 316 and 100 to 136.
  dc.DrawFocusRect({282, 102, 314, 134});
  // Text at reference points (red crosses) in each alignment, and turned.
  struct Mark {
    int32_t Align;
    const char* Text;
  } marks[] = {{TextAlignLeft | TextAlignTop, "left top"},
               {TextAlignCenter | TextAlignBaseline, "center baseline"},
               {TextAlignRight | TextAlignBottom, "right bottom"}};
  for (int i = 0; i < 3; ++i) {
    int x = 110 + i * 150, y = 180;
    dc.SetTextAlign(marks[i].Align);
    dc.TextOut(x, y, QString::fromLatin1(marks[i].Text));
    dc.SetPixel(x, y, RGBColor(255, 0, 0));
    // The arms start at distance 2, so the pixel on the reference point stands apart from them.
    // They are drawn after the text and stay visible over it.
    for (int d = 2; d <= 4; ++d) {
      dc.SetPixel(x - d, y, RGBColor(255, 0, 0));
      dc.SetPixel(x + d, y, RGBColor(255, 0, 0));
      dc.SetPixel(x, y - d, RGBColor(255, 0, 0));
      dc.SetPixel(x, y + d, RGBColor(255, 0, 0));
    }
  }
  FontSpec turned{QString(), 10};
  for (int angle = 0; angle < 360; angle += 45) {
    // Escapement counts tenths of a degree, so 45 degrees is 450. The eight texts turn about the
    // same point, and their two leading blanks keep the words clear of each other in the middle.
    turned.Escapement = angle * 10;
    dc.SelectFont(turned);
    // The marks above left the alignment at right and bottom; without this the texts would not
    // start at the shared point.
    dc.SetTextAlign(TextAlignLeft | TextAlignBaseline);
    dc.TextOut(120, 270, QStringLiteral("  turned"));
  }
  dc.SelectFont({QString(), 8.25});
  dc.SelectPen({PenLineStyleEnum::Solid, 1, RGBColor(0, 0, 0)});
  dc.SelectBrush({FillStyleEnum::DiagonalCross, RGBColor(0, 0, 160)});
  dc.Rectangle(260, 220, 340, 300);
  dc.SelectBrush({FillStyleEnum::Solid, RGBColor(255, 200, 120)});
  dc.Ellipse(360, 220, 440, 300);
  // The polygon takes the brush selected for the ellipse and, like the other two shapes, the black
  // pen.
  dc.Polygon({{460, 300}, {500, 220}, {540, 300}});
}

}  // namespace

void RegisterPlatformPages(Gallery& gallery) {
  // The canvas size matches the background that DrawLayerSheet fills first; change both together,
  // or part of the sheet is cut off or left unpainted.
  gallery.Add(QStringLiteral("platform"), QStringLiteral("DrawingLayer"),
              [] { return new Canvas(QSize(560, 330), DrawLayerSheet); });
}

}  // namespace gallery
