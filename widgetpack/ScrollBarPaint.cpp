// Painting of the scroll bar: background, the two arrow buttons with their
// glyphs, and the thumb. It reads the state and the geometry and changes nothing.

#include <algorithm>
#include <cmath>

#include "platform/DeviceContext.h"
#include "platform/Fonts.h"
#include "platform/SystemColors.h"
#include "widgetpack/ScrollBarPaint.h"

namespace WidgetPack {

namespace {
using platform::DeviceContext;

enum class Glyph { Left, Right, Up, Down };

void Line(DeviceContext& dc, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  dc.MoveTo(x1, y1);
  dc.LineTo(x2, y2);
}

// The arrows' half width: the classic 3 pixels (2 on short buttons), growing
// with the desktop's font as far as both buttons hold it with room around, so
// that the two arrows stay alike.
int32_t GlyphSize(bool horizontal, const RectangleType& first, const RectangleType& second, int32_t arrowLength) {
  const int32_t classic = arrowLength >= 14 ? 3 : 2;
  // Measures the room in one button, wide being across the bar and deep along it, both from
  // inclusive edges. A button of 15 by 15 gives min((15 - 6) / 2, 15 - 7) = 4.
  auto fits = [horizontal](const RectangleType& r) {
    const int32_t wide = (horizontal ? r.Bottom - r.Top : r.Right - r.Left) + 1;
    const int32_t deep = (horizontal ? r.Right - r.Left : r.Bottom - r.Top) + 1;
    return std::min((wide - 6) / 2, deep - 7);
  };
  const int32_t room = std::min(fits(first), fits(second));
  // The room holds back only the growth: the classic size remains the floor even where fits gives
  // less, or a negative number on a tiny button.
  return std::max(classic, std::min(platform::GrowWithFont(classic, platform::ApplicationFontPoints()), room));
}

// Puts the tip near the button's centre and draws line after line from there to the base. The
// centre falls on a half pixel when the sum of two edges is odd, and the rounding for each
// direction decides which neighbouring pixel is taken.
void DrawGlyph(DeviceContext& dc, Glyph glyph, const RectangleType& r, int32_t s, bool enabled) {
  const double cx = (r.Left + r.Right) / 2.0, cy = (r.Top + r.Bottom) / 2.0;
  // The tip stands this far from the centre, so that a larger arrow stays centred.
  const int32_t tip = std::max(2, (s + 1) / 2);
  int32_t x0 = 0, y0 = 0;
  switch (glyph) {
    case Glyph::Left: x0 = static_cast<int32_t>(std::floor(cx + 0.5)) - tip, y0 = static_cast<int32_t>(std::floor(cy)); break;
    case Glyph::Right: x0 = static_cast<int32_t>(std::floor(cx)) + tip, y0 = static_cast<int32_t>(std::floor(cy)); break;
    case Glyph::Up: x0 = static_cast<int32_t>(std::floor(cx)), y0 = static_cast<int32_t>(std::floor(cy + 0.5)) - tip; break;
    // The 0.05 moves a whole centre down by one before the tip is added. With cy 7 and s 3 the tip
    // lies at 6 + 2 = 8 and the rows run from 8 to 5, the same rows that the upward arrow fills
    // from 5 to 8.
    case Glyph::Down: x0 = static_cast<int32_t>(std::floor(cx)), y0 = static_cast<int32_t>(std::floor(cy - 0.05)) + tip; break;
  }
  // This is the caller's pen, put back at the end. What the second SelectPen below returns is
  // ignored, since that is only the pen selected here.
  const platform::Pen previous =
      dc.SelectPen({PenLineStyleEnum::Solid, 1, platform::SystemColor(enabled ? platform::ColorButtonText
                                                                              : platform::ColorGrayText)});
  // With s = 3 this draws four lines from tip to base, each reaching one pixel further to both
  // sides than the one before.
  for (int32_t i = 0; i <= s; ++i) {
    switch (glyph) {
      case Glyph::Left: Line(dc, x0 + i, y0 - i, x0 + i, y0 + i + 1); break;
      case Glyph::Right: Line(dc, x0 - i, y0 - i, x0 - i, y0 + i + 1); break;
      case Glyph::Up: Line(dc, x0 - i, y0 + i, x0 + i + 1, y0 + i); break;
      case Glyph::Down: Line(dc, x0 - i, y0 - i, x0 + i + 1, y0 - i); break;
    }
  }
  // Adds highlight strokes along a right or lower side of the glyph, one pixel off, for the
  // engraved look of greyed controls.
  if (!enabled) {
    dc.SelectPen({PenLineStyleEnum::Solid, 1, platform::SystemColor(platform::ColorButtonHighlight)});
    switch (glyph) {
      case Glyph::Left: Line(dc, x0 + s + 1, y0 - s + 1, x0 + s + 1, y0 + s + 2); break;
      case Glyph::Right:
        Line(dc, x0, y0 + 1, x0 - s, y0 + s + 1);
        Line(dc, x0 + 1, y0 + 1, x0 - s, y0 + s + 2);
        break;
      case Glyph::Up: Line(dc, x0 - s + 1, y0 + s + 1, x0 + s + 2, y0 + s + 1); break;
      case Glyph::Down:
        Line(dc, x0 + 1, y0, x0 + s + 1, y0 - s);
        Line(dc, x0 + 1, y0 + 1, x0 + s + 2, y0 - s);
        break;
    }
  }
  dc.SelectPen(previous);
}

// Turns the layout's inclusive edges into the exclusive right and bottom used for drawing edges: 0
// to 14 becomes 0 to 15.
RectangleType EdgeRect(const RectangleType& r) { return {r.Left, r.Top, r.Right + 1, r.Bottom + 1}; }
}  // namespace

ColorValue ScrollBarBackground(ColorValue scrollBarColor) {
  // The test comes before the sum is narrowed: 200 becomes 234, but 222 + 34 = 256 would wrap to 0
  // in a uint8_t.
  auto lift = [](uint8_t c) { return static_cast<uint8_t>(c > 221 ? 255 : c + 34); };
  return RGBColor(lift(RedPart(scrollBarColor)), lift(GreenPart(scrollBarColor)), lift(BluePart(scrollBarColor)));
}

ColorValue ScrollBarTrack() {
  using namespace platform;
  const ColorValue face = SysColor(ColorButtonFace), text = SysColor(ColorButtonText);
  const ColorValue lightened = ScrollBarBackground(SysColor(ColorScrollBar));
  const double faceLuminance = RelativeLuminance(face);
  // A dark desktop is recognised by button text that is more luminous than the face.
  const bool darkFace = RelativeLuminance(text) > faceLuminance;
  // On a dark face both tests are needed: a contrast ratio tells how far two colours lie apart,
  // not which is the darker, and a track lighter than the face would not look like a recess.
  if (!darkFace || (RelativeLuminance(lightened) < faceLuminance && ContrastRatio(lightened, face) >= 1.5))
    return lightened;
  return StandingOutToward(face, face, RGBColor(0, 0, 0), 1.5);
}

void PaintScrollBar(DeviceContext& dc, const ScrollBarState& s, const ScrollBarGeometry& g, ScrollBarPart pressed,
                    double width, double height) {
  const ColorValue back = ScrollBarTrack();
  // Pen and brush share the colour, so the rectangle that covers the whole bar shows no outline.
  // The buttons and the thumb are drawn over it.
  const platform::Pen oldPen = dc.SelectPen({PenLineStyleEnum::Solid, 1, back});
  const platform::Brush oldBrush = dc.SelectBrush({FillStyleEnum::Solid, back});
  dc.Rectangle(0, 0, RoundEven(width), RoundEven(height));
  dc.SelectPen(oldPen);
  dc.SelectBrush(oldBrush);

  const bool horizontal = s.Orientation == Horizontal;
  const bool firstIncreases = FirstArrowIncreases(s);
  // The glyph follows from the arrow's place alone, while ReverseDirection decides which arrow
  // increases the value. The references stay valid because the geometry outlives this array.
  struct Arrow {
    const RectangleType& rect;
    bool increasing;
    Glyph glyph;
  } arrows[] = {
      {g.FirstArrow, firstIncreases, horizontal ? Glyph::Left : Glyph::Up},
      {g.SecondArrow, !firstIncreases, horizontal ? Glyph::Right : Glyph::Down},
  };
  const int32_t glyph = GlyphSize(horizontal, g.FirstArrow, g.SecondArrow, g.ArrowLength);
  for (const Arrow& arrow : arrows) {
    const bool canMove = ArrowCanMove(s, arrow.increasing);
    // An arrow that can no longer move the value is drawn raised even while it is held, so it
    // springs back at the limit.
    const bool isPressed = s.Enabled && pressed == (arrow.increasing ? StepUp : StepDown) && canMove;
    RectangleType edge = EdgeRect(arrow.rect);
    const uint32_t held = isPressed ? platform::BorderFlat | platform::BorderPressed : 0u;
    dc.DrawEdge(edge, platform::EdgeRaised, platform::BorderRect | platform::BorderMiddle | held);
    // An arrow at its end of the range is greyed although the bar itself is enabled.
    DrawGlyph(dc, arrow.glyph, arrow.rect, glyph, s.Enabled && canMove);
  }
  const RectangleType& t = g.ThumbRect;
  // A disabled bar shows no thumb, and neither does one whose arrows take up the whole length,
  // where the layout leaves the rectangle inverted.
  if (s.Enabled && t.Left >= 0 && t.Right > t.Left && t.Top >= 0 && t.Bottom > t.Top) {
    RectangleType edge = EdgeRect(t);
    dc.DrawEdge(edge, platform::EdgeRaised, platform::BorderRect | platform::BorderMiddle);
  }
}

}  // namespace WidgetPack
