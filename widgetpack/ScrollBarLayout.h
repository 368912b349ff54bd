#pragma once
// The scroll bar's value logic and geometry, apart from its widget so that tests
// call them directly: where the arrows and the thumb lie for a state and a size,
// what a press means, one auto-repeat step and the value under a dragged thumb.

#include <cstdint>

#include "widgetpack/Constants.h"

namespace WidgetPack {

// The published properties of a scroll bar (defaults of a new control).
struct ScrollBarState {
  bool LoopValues = false;
  int32_t ArrowWidth = 15;  // pixels along the bar, at least 8
  bool Enabled = true;
  int32_t LargeChange = 10;  // page step and thumb length in value units
  int32_t SmallChange = 1;   // arrow step
  int32_t MaxValue = 100;
  int32_t MinValue = 1;
  OrientationEnum Orientation = Vertical;
  bool ReverseDirection = false;  // True: the maximum at the left or top end
  int32_t Value = 1;
};

// What the held left button does.
enum ScrollBarPart : int32_t {
  PartIdle = 0,
  StepDown = -1,
  StepUp = 1,
  PageDown = -2,
  PageUp = 2,
  Dragging = 10,
};

// The dragged thumb's pointer offset is this fixed number of pixels, not the
// arrow length: hosts are used to how far a drag lags behind the pointer.
inline constexpr int32_t ScrollBarDragOffset = 16;

struct ScrollBarGeometry {
  int32_t ArrowLength = 0;     // drawn length of each arrow button
  RectangleType FirstArrow;    // left or upper arrow, inclusive edges
  RectangleType SecondArrow;   // right or lower arrow
  double PixelsPerUnit = 1;    // pixels of track per value unit
  RectangleType ThumbRect;     // inclusive edges
};

// The geometry of a bar of `width` x `height` pixels (its scale origin at 0, 0).
ScrollBarGeometry LayOutScrollBar(const ScrollBarState& state, double width, double height);

// The smallest size the bar keeps: 16 along it and 15 across.
void ScrollBarMinimumSize(OrientationEnum orientation, int32_t& minWidth, int32_t& minHeight);

// Whether the first (left or upper) arrow is the one that increases the value.
bool FirstArrowIncreases(const ScrollBarState& state);
// Whether an arrow can still move the value (looping, or not yet at its end).
bool ArrowCanMove(const ScrollBarState& state, bool increasing);

// A left press at (x, y): the part pressed and the pointer position to keep.
struct ScrollBarPress {
  ScrollBarPart Part = PartIdle;
  int32_t PointerPos = 0;
};
ScrollBarPress PressScrollBar(const ScrollBarState& state, const ScrollBarGeometry& geometry,
                              double width, double height, double x, double y);

// One auto-repeat step for the held part. Value is the new value (unchanged
// when the step does not apply); Stop says the repeat ends.
struct ScrollBarStep {
  int32_t Value = 0;
  bool Stop = false;
};
ScrollBarStep StepScrollBar(const ScrollBarState& state, const ScrollBarGeometry& geometry,
                            ScrollBarPart part, int32_t pointerPos);

// The value under a thumb dragged to along-bar coordinate p, limited to the range.
int32_t DragScrollBar(const ScrollBarState& state, const ScrollBarGeometry& geometry, double p,
                      int32_t pointerPos);

// A value limited to MaxValue first, then to MinValue (MinValue wins when crossed).
int32_t ClampScrollValue(const ScrollBarState& state, int64_t value);

}  // namespace WidgetPack
