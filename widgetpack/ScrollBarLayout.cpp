/*
 * Computes without shared data: a state and a size become rectangles and a scale, a press on these
 * becomes a part, and a part or a dragged pointer becomes a new value. The geometry handed to the
 * press, step and drag functions must come from the same state and size, or the pointer is
 * compared with a thumb that lies elsewhere. Differences of limits and steps are taken in 64 bits
 * or in double, so that values near the ends of int32_t do not overflow.
 */
#include "widgetpack/ScrollBarLayout.h"

#include <algorithm>
#include <cmath>

namespace WidgetPack {

void ScrollBarMinimumSize(OrientationEnum orientation, int32_t& minWidth, int32_t& minHeight) {
  minWidth = orientation == Horizontal ? 16 : 15;
  minHeight = orientation == Horizontal ? 15 : 16;
}

ScrollBarGeometry LayOutScrollBar(const ScrollBarState& s, double width, double height) {
  ScrollBarGeometry g;
  const bool horizontal = s.Orientation == Horizontal;
  const double length = horizontal ? width : height;

  g.ArrowLength = std::max<int32_t>(s.ArrowWidth, 8);
  // A bar too short for two full arrows gives each one half: a length of 20 with an ArrowWidth of
  // 15 makes both 10 and leaves no track.
  if (length / 2 < g.ArrowLength) g.ArrowLength = RoundEven(length / 2);

  const int32_t w = RoundEven(width);
  const int32_t h = RoundEven(height);
  // On a bar of odd length with no track (a spin button) half the length may
  // round up: the second arrow then starts after the first instead of drawing
  // over its last row, where the edge between the two buttons is.
  if (horizontal) {
    g.FirstArrow = {0, 0, g.ArrowLength - 1, h - 1};
    g.SecondArrow = {std::max(w - g.ArrowLength, g.ArrowLength), 0, w - 1, h - 1};
  } else {
    g.FirstArrow = {0, 0, w - 1, g.ArrowLength - 1};
    g.SecondArrow = {0, std::max(h - g.ArrowLength, g.ArrowLength), w - 1, h - 1};
  }

  // A range of zero or less (the limits crossed) lays the thumb out at one pixel
  // per unit instead of dividing by it.
  const int64_t range = int64_t{s.MaxValue} - s.MinValue + s.LargeChange;
  // LargeChange counts in the range because the thumb covers that many units itself. The defaults
  // on 120 pixels give 100 - 1 + 10 = 109 units on 120 - 30 = 90 pixels, about 0.826 each.
  g.PixelsPerUnit = range > 0 ? (length - 2.0 * g.ArrowLength) / static_cast<double>(range) : 1.0;
  const int64_t d = s.ReverseDirection ? int64_t{s.MaxValue} - s.Value : int64_t{s.Value} - s.MinValue;

  // On that vertical bar Value 100 gives lead 97 and trail 104, just before the second arrow at
  // 105. A horizontal bar counts from one pixel earlier, and at the start of the range the check
  // against ArrowLength below lifts lead back.
  int32_t lead = horizontal ? RoundEven(g.ArrowLength - 1 + d * g.PixelsPerUnit)
                            : RoundEven(g.ArrowLength + d * g.PixelsPerUnit);
  int32_t trail = RoundEven(lead + s.LargeChange * g.PixelsPerUnit - 1);
  // Widens a shorter thumb to 6 pixels; the shift by o then pulls it back if it reaches into the
  // second arrow.
  if (int64_t{trail} - lead + 1 < 6) trail = lead + 5;
  const int32_t o = RoundEven(length - 1 - g.ArrowLength - trail);
  if (o < 0) {
    lead += o;
    trail += o;
  }
  // The first arrow has the last word. Without a track this can leave lead beyond trail, 10 and 9
  // on the 20 pixel bar, and the painter leaves such a thumb out.
  if (g.ArrowLength > lead) lead = g.ArrowLength;
  if (horizontal)
    g.ThumbRect = {lead, 0, trail, RoundEven(height - 1)};
  else
    g.ThumbRect = {0, lead, RoundEven(width - 1), trail};
  return g;
}

bool FirstArrowIncreases(const ScrollBarState& s) { return s.ReverseDirection; }

bool ArrowCanMove(const ScrollBarState& s, bool increasing) {
  if (s.LoopValues) return true;
  return increasing ? s.Value < s.MaxValue : s.Value > s.MinValue;
}

ScrollBarPress PressScrollBar(const ScrollBarState& s, const ScrollBarGeometry& g, double width,
                              double height, double x, double y) {
  const bool horizontal = s.Orientation == Horizontal;
  const double p = horizontal ? x : y;
  const double length = horizontal ? width : height;
  const RectangleType& t = g.ThumbRect;
  const int32_t lead = horizontal ? t.Left : t.Top;
  ScrollBarPress press;
  if (x >= t.Left && x <= t.Right && y >= t.Top && y <= t.Bottom) {
    press.Part = Dragging;
    // The grip within the thumb; for the other parts PointerPos is measured from the bar's start.
    press.PointerPos = RoundEven(p - lead);
    return press;
  }
  press.PointerPos = RoundEven(p);
  if (p <= g.ArrowLength - 1)
    press.Part = StepDown;
  else if (p >= length - g.ArrowLength)
    press.Part = StepUp;
  else if (p < lead)
    press.Part = PageDown;
  else
    press.Part = PageUp;
  // Opposite parts have opposite signs, so negation swaps the directions: StepDown, -1, becomes
  // StepUp, 1. Dragging has returned above.
  if (s.ReverseDirection) press.Part = static_cast<ScrollBarPart>(-press.Part);
  return press;
}

ScrollBarStep StepScrollBar(const ScrollBarState& s, const ScrollBarGeometry& g, ScrollBarPart part,
                            int32_t pointerPos) {
  const bool horizontal = s.Orientation == Horizontal;
  const int32_t lead = horizontal ? g.ThumbRect.Left : g.ThumbRect.Top;
  const int32_t trail = horizontal ? g.ThumbRect.Right : g.ThumbRect.Bottom;
  ScrollBarStep step{s.Value, false};
  int64_t v = s.Value;
  switch (part) {
    case StepDown: v -= s.SmallChange; break;
    case StepUp: v += s.SmallChange; break;
    case PageDown:
      // Pages only until the thumb reaches the pointer. After that the value stays but, within the
      // limits, Stop remains false, so paging resumes if the pointer moves on.
      if (s.ReverseDirection ? trail < pointerPos : lead > pointerPos) v -= s.LargeChange;
      break;
    case PageUp:
      if (s.ReverseDirection ? lead > pointerPos : trail < pointerPos) v += s.LargeChange;
      break;
    default:
      step.Stop = true;
      return step;
  }
  if (s.LoopValues) {
    // Passing a limit jumps to the other end and drops the excess: with limits 1 and 100, 95 + 10
    // gives 1. Looping leaves Stop false.
    if (v > s.MaxValue) v = s.MinValue;
    if (v < s.MinValue) v = s.MaxValue;
  } else {
    // Reaching a limit exactly already ends the repeat. The lower limit is checked last and wins
    // when the limits are crossed.
    if (v >= s.MaxValue) {
      v = s.MaxValue;
      step.Stop = true;
    }
    if (v <= s.MinValue) {
      v = s.MinValue;
      step.Stop = true;
    }
  }
  step.Value = static_cast<int32_t>(v);
  return step;
}

int32_t ClampScrollValue(const ScrollBarState& s, int64_t value) {
  if (value > s.MaxValue) value = s.MaxValue;
  if (value < s.MinValue) value = s.MinValue;
  return static_cast<int32_t>(value);
}

int32_t DragScrollBar(const ScrollBarState& s, const ScrollBarGeometry& g, double p, int32_t pointerPos) {
  // A thumb laid out without room has no pixels per unit to divide by: it stays.
  if (!(g.PixelsPerUnit > 0) || !std::isfinite(g.PixelsPerUnit)) return s.Value;
  // Undoes the layout's scale: at 0.826 pixels per unit, p 60 with grip 3 gives (60 - 3 - 16) /
  // 0.826, about 49.6 units, and so the value 51 from a MinValue of 1.
  const double units = (p - pointerPos - ScrollBarDragOffset) / g.PixelsPerUnit;
  double v = s.ReverseDirection ? s.MaxValue - units : s.MinValue + units;
  // A very small scale can make the number of units exceed int32_t, so it is limited before it is
  // rounded to an integer.
  v = std::clamp(v, -2147483648.0, 2147483647.0);
  return ClampScrollValue(s, RoundEven(v));
}

}  // namespace WidgetPack
