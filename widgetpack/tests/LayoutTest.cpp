// Layout rules of the controls, called directly with fixed text metrics
// (every character 7 pixels wide, lines 13 pixels high) so that the numbers do
// not depend on a font.

#include <gtest/gtest.h>

#include "widgetpack/DisplayControlLayout.h"
#include "widgetpack/ProgressDisplayLayout.h"
#include "widgetpack/ScrollBarLayout.h"
#include "widgetpack/SliderLayout.h"
#include "widgetpack/TabsLayout.h"

using namespace WidgetPack;

namespace {
// PlaceByPosition takes its position as a plain number, so the enum is cast here. That also lets a
// test pass a number such as 24 that selects no placement.
constexpr int32_t A(AlignmentEnum a) { return static_cast<int32_t>(a); }
// Counts QString's UTF-16 units, so "Normal" measures 42 and an empty text 0.
int32_t CharWidth(const QString& text) { return 7 * static_cast<int32_t>(text.size()); }
// The height stays 13 for an empty text too; only the width depends on the contents.
QSize CharSize(const QString& text) { return QSize(CharWidth(text), 13); }
}  // namespace

// ---- Scroll bar ---------------------------------------------------------------

TEST(ScrollBarLayout, ThumbSpansTheDocumentedPixels) {
  // lead and trail are the first and last pixel of the thumb along the bar, both inclusive: 15 to
  // 30 is a thumb of 16 pixels.
  struct Case {
    OrientationEnum orientation;
    int32_t value, lead, trail;
  } cases[] = {
      {Vertical, 1, 15, 30},    {Vertical, 50, 91, 106},    {Vertical, 100, 169, 184},
      {Horizontal, 1, 15, 29},  {Horizontal, 50, 90, 105},  {Horizontal, 100, 168, 183},
  };
  for (const Case& c : cases) {
    ScrollBarState s;
    s.Orientation = c.orientation;
    s.Value = c.value;
    const bool h = c.orientation == Horizontal;
    ScrollBarGeometry g = LayOutScrollBar(s, h ? 200 : 16, h ? 16 : 200);
    // The track is the 200 pixels less two arrows of 15, so 170. It is shared by the range plus
    // one page: 100 - 1 + 10 = 109 units. Value 50 in a vertical bar then starts at 15 + 49 x 170
    // / 109 = 91.4, pixel 91.
    EXPECT_DOUBLE_EQ(g.PixelsPerUnit, 170.0 / 109.0);
    EXPECT_EQ(h ? g.ThumbRect.Left : g.ThumbRect.Top, c.lead) << c.value;
    EXPECT_EQ(h ? g.ThumbRect.Right : g.ThumbRect.Bottom, c.trail) << c.value;
    // Across the bar the thumb reaches the last pixel of the 16-pixel thickness, whichever way the
    // bar lies.
    EXPECT_EQ(h ? g.ThumbRect.Bottom : g.ThumbRect.Right, 15);
  }
}

TEST(ScrollBarLayout, ShortThumbsAndShortBars) {
  // One unit in 10000 would get 170 / 10000 of a pixel, far too little to see or grip, so the
  // thumb has a least length of 6. The 1 is added below because both of its edges are inclusive.
  ScrollBarState s;
  s.MaxValue = 10000;
  s.LargeChange = 1;
  s.Value = 5000;
  ScrollBarGeometry g = LayOutScrollBar(s, 16, 200);
  EXPECT_EQ(g.ThumbRect.Bottom - g.ThumbRect.Top + 1, 6);

  ScrollBarState h;
  h.Orientation = Horizontal;
  // Two arrows of 15 do not fit in 20 pixels, so each takes half. In the long bar that follows, an
  // ArrowWidth of 3 is raised to 8, and the second arrow fills the last 8 columns, 192 to 199.
  EXPECT_EQ(LayOutScrollBar(h, 20, 16).ArrowLength, 10);
  h.ArrowWidth = 3;
  EXPECT_EQ(LayOutScrollBar(h, 200, 16).ArrowLength, 8);
  EXPECT_EQ(LayOutScrollBar(h, 200, 16).SecondArrow, (RectangleType{192, 0, 199, 15}));

  // A spin button of odd length: where the half rounds up, the second arrow
  // starts after the first, never on its last row.
  ScrollBarState spin;
  // 24 halves exactly, 19 and 21 do not. Half of 19 is 9.5; two arrows rounded up to 10 rows would
  // need 20 rows, so the second must give way while still ending on the last row.
  for (int32_t length : {19, 21, 24}) {
    ScrollBarGeometry g = LayOutScrollBar(spin, 16, length);
    EXPECT_GT(g.SecondArrow.Top, g.FirstArrow.Bottom) << length;
    EXPECT_EQ(g.SecondArrow.Bottom, length - 1) << length;
  }
}

// The divisor is maximum - minimum + LargeChange. With a minimum and page of 1, a maximum of 0
// makes it 0 and -5 makes it negative, while 1 leaves a single possible value. In all three cases
// dragging and stepping must hold the value at 1 and end the repeat.
TEST(ScrollBarLayout, CrossedOrEmptyRangesNeverDivideByZero) {
  // A spin button whose page has no items: maximum 0 below the minimum 1.
  for (int32_t max : {0, -5, 1}) {
    ScrollBarState s;
    s.MaxValue = max;
    s.LargeChange = 1;
    s.ReverseDirection = true;
    s.Value = 1;
    ScrollBarGeometry g;
    ASSERT_NO_THROW(g = LayOutScrollBar(s, 16, 19));
    EXPECT_EQ(DragScrollBar(s, g, 40, 0), 1);
    ScrollBarStep step = StepScrollBar(s, g, StepUp, 0);
    EXPECT_EQ(step.Value, 1);
    EXPECT_TRUE(step.Stop);
  }
  // The range spans 4000000000, more than a signed 32-bit integer holds, so the difference has to
  // be taken in a wider type.
  ScrollBarState s;
  s.MinValue = -2000000000;
  s.MaxValue = 2000000000;
  s.Value = 2000000000;
  EXPECT_NO_THROW(LayOutScrollBar(s, 16, 200));
}

TEST(ScrollBarLayout, PressesSteppingAndLooping) {
  ScrollBarState s;  // vertical 16 x 200, value 1
  ScrollBarGeometry g = LayOutScrollBar(s, 16, 200);
  // The vertical bar's values grow downward: row 5 lies in the first arrow (0 to 14), row 190 in
  // the second (185 to 199), and row 100 is past the thumb, which ends at 30, so it pages up.
  EXPECT_EQ(PressScrollBar(s, g, 16, 200, 8, 5).Part, StepDown);
  EXPECT_EQ(PressScrollBar(s, g, 16, 200, 8, 190).Part, StepUp);
  EXPECT_EQ(PressScrollBar(s, g, 16, 200, 8, 100).Part, PageUp);
  ScrollBarPress onThumb = PressScrollBar(s, g, 16, 200, 8, 20);
  EXPECT_EQ(onThumb.Part, Dragging);
  // PointerPos is where the thumb was gripped, counted from its leading edge: 20 - 15 = 5.
  // DragScrollBar takes this offset back off so that the thumb does not jump under the pointer.
  EXPECT_EQ(onThumb.PointerPos, 5);

  // The first arrow at the minimum: no step, the repeat stops.
  ScrollBarStep step = StepScrollBar(s, g, StepDown, 0);
  EXPECT_EQ(step.Value, 1);
  EXPECT_TRUE(step.Stop);
  EXPECT_FALSE(ArrowCanMove(s, false));

  // Pages toward the pointer until the thumb covers it, then waits.
  step = StepScrollBar(s, g, PageUp, 100);
  EXPECT_EQ(step.Value, 11);
  EXPECT_FALSE(step.Stop);
  s.Value = 60;
  // The geometry belongs to one value and must be worked out again after Value changes, since the
  // paging below compares the pointer with ThumbRect. At 60 the thumb starts at 15 + 59 x 170 /
  // 109 = 107.
  g = LayOutScrollBar(s, 16, 200);
  EXPECT_EQ(g.ThumbRect.Top, 107);
  // Row 110 lies on the thumb, so neither direction moves the value. Row 100 is before its start
  // at 107, so paging down still takes off 10.
  EXPECT_EQ(StepScrollBar(s, g, PageUp, 110).Value, 60);
  EXPECT_EQ(StepScrollBar(s, g, PageDown, 110).Value, 60);
  EXPECT_EQ(StepScrollBar(s, g, PageDown, 100).Value, 50);

  // With LoopValues a step past either end comes out at the other, and Stop stays false because
  // there is no end for a held arrow to reach.
  ScrollBarState day;
  day.LoopValues = true;
  day.MaxValue = 366;
  day.Value = 366;
  step = StepScrollBar(day, LayOutScrollBar(day, 16, 40), StepUp, 0);
  EXPECT_EQ(step.Value, 1);
  EXPECT_FALSE(step.Stop);
  day.Value = 1;
  EXPECT_EQ(StepScrollBar(day, LayOutScrollBar(day, 16, 40), StepDown, 0).Value, 366);

  // A spin button: the upper arrow increases.
  ScrollBarState spin;
  // ReverseDirection swaps what the arrows mean: a press in the first arrow gives StepUp here,
  // where the ordinary bar above gave StepDown.
  spin.ReverseDirection = true;
  spin.MinValue = 0;
  spin.MaxValue = 9999;
  spin.Value = 5;
  ScrollBarGeometry sg = LayOutScrollBar(spin, 16, 19);
  EXPECT_EQ(PressScrollBar(spin, sg, 16, 19, 8, 2).Part, StepUp);
  EXPECT_EQ(StepScrollBar(spin, sg, StepUp, 0).Value, 6);
}

TEST(ScrollBarLayout, DragKeepsTheFixedOffsetOfSixteen) {
  ScrollBarState s;
  ScrollBarGeometry g;
  // Only the scale is needed for a drag. The value is the minimum plus (pointer - grip offset -
  // 16) / PixelsPerUnit: (26 - 0 - 16) / 2 + 1 = 6, and 36 with a grip of 10 gives the same. The
  // result is held at the maximum of 100.
  g.PixelsPerUnit = 2;
  EXPECT_EQ(DragScrollBar(s, g, 26, 0), 6);
  EXPECT_EQ(DragScrollBar(s, g, 36, 10), 6);
  EXPECT_EQ(DragScrollBar(s, g, 5000, 0), 100);
  s.ReverseDirection = true;
  // Reversed, the same 5 units are counted back from the maximum: 100 - 5 = 95.
  EXPECT_EQ(DragScrollBar(s, g, 26, 0), 95);
}

// ---- Slider -------------------------------------------------------------------

TEST(SliderLayout, TickCountsAndLabels) {
  SliderState s;
  // The range 0 to 100 in steps of 10 has ten gaps and so eleven ticks. Labels are numbered from
  // 0, so number 3 reads 0 + 3 x 10.
  EXPECT_EQ(SliderTickCount(s), 11);
  EXPECT_EQ(SliderLabelText(s, 3), "30");
  s.MaxValue = 10;
  s.TickResolution = 4;
  // A range the step does not divide evenly counts its last part as a whole gap: 10 / 4 = 2.5
  // becomes 3 gaps, hence 4 ticks.
  EXPECT_EQ(SliderTickCount(s), 4);
  // A resolution of 0 would be a division by zero; it means no ticks instead.
  s.TickResolution = 0;
  EXPECT_EQ(SliderTickCount(s), 0);
  s.TickResolution = 1e-9;  // billions of ticks: none are drawn
  EXPECT_EQ(SliderTickCount(s), 0);
  s.TickResolution = 1;
  s.TickPosition = TickNone;
  EXPECT_EQ(SliderTickCount(s), 0);
}

TEST(SliderLayout, ControlSizeFollowsTheLabels) {
  SliderState s;  // labels "0" .. "100": widest 21, 13 high, 11 ticks
  // 200 is too narrow: ten gaps of the widest label need a track of 210. Around it go half an end
  // label on each side (21 together), 4 pixels of track margin and the two gaps of 3, so 210 + 31
  // = 241.
  SliderSize size = LayOutSlider(s, 200, 50, CharSize);
  EXPECT_EQ(size.MaxLabelWidth, 21);
  EXPECT_EQ(size.MaxLabelHeight, 13);
  EXPECT_EQ(size.Width, 241);  // grown so that the labels do not overlap, a gap of 3 at each end
  EXPECT_EQ(size.SliderLength, 210);
  EXPECT_EQ(size.Height, 28);  // labels from row 15, 13 high

  size = LayOutSlider(s, 400, 50, CharSize);
  EXPECT_EQ(size.Width, 400);  // never shortened along the track
  // The same 31 pixels come off a width that is already large enough: 400 - 31.
  EXPECT_EQ(size.SliderLength, 369);

  // A fixed length sets the track itself, and the control's width follows from it, whatever width
  // was passed in: 300 + 31.
  s.SliderFixedLength = 300;
  size = LayOutSlider(s, 100, 50, CharSize);
  EXPECT_EQ(size.Width, 331);
  EXPECT_EQ(size.SliderLength, 300);

  // Without ticks there are no labels, so only the 4 pixels of margin remain around the track: 100
  // - 4 = 96, starting at column 2.
  SliderState bare;
  bare.TickResolution = 0;
  size = LayOutSlider(bare, 100, 50, CharSize);
  EXPECT_EQ(size.MaxLabelWidth, 0);
  EXPECT_EQ(size.Height, 12);
  EXPECT_EQ(size.SliderLength, 96);
  SliderPlacement p = PlaceSlider(bare, 100, 12, 0, 0, 13);
  EXPECT_EQ(p.TrackLeft, 2);
  EXPECT_EQ(p.TrackTop, 4);

  SliderState marks;
  marks.Label = LabelNone;
  EXPECT_EQ(LayOutSlider(marks, 100, 50, CharSize).Height, 16);  // ticks 13 to 15 show whole

  SliderState vertical;
  vertical.Orientation = Vertical;
  size = LayOutSlider(vertical, 50, 100, CharSize);
  EXPECT_EQ(size.Width, 43);  // labels from column 16 after a gap of 3, and 3 to the edge
  EXPECT_EQ(size.Height, 147);  // 10 x 13 + 13 + 4

  // 0.1, 0.9 and 1.3 have no exact binary form, so the range divided by the step need not come out
  // as exactly 4. The count must still be 5, one for each custom label.
  SliderState custom;  // 0.9 to 1.3 by 0.1 with five custom labels
  custom.MinValue = 0.9;
  custom.MaxValue = 1.3;
  custom.TickResolution = 0.1;
  custom.Label = Custom;
  custom.CustomLabels = {"a", "b", "c", "d", "e"};
  EXPECT_EQ(SliderTickCount(custom), 5);
  size = LayOutSlider(custom, 169, 20, CharSize);
  EXPECT_EQ(size.Width, 169);
  EXPECT_EQ(size.SliderLength, 169 - 7 - 4 - 2 * 3);
  EXPECT_EQ(size.Height, 13 + 15);
}

// A track long enough for its labels to stand apart spaces the ticks by the
// widest pair of neighbours (half of each, the gap of 3 and a pixel), not by
// the widest label; its ends reach half the wider end label past the end ticks.
TEST(SliderLayout, SpacedLabelsFollowTheirNeighbours) {
  // length is the track, gaps times spacing. endLabel is the room of the wider end label, and
  // width adds that, the margin of 4 and two gaps of 3. For "words", "Loose" beside "Normal" needs
  // (35 + 42) / 2 = 38.5, rounded up to 39; with the gap and a pixel that is 43, and four gaps
  // make 172.
  struct Case {
    const char* name;
    std::vector<std::string> custom;  // empty: the numbers 0 to 100
    int32_t rotation;
    int32_t length, endLabel, width;
  } cases[] = {
      // Widths 35, 42, 35, 28, 35: the widest pairs need 39 between ticks.
      {"words", {"Loose", "Normal", "Dense", "Hard", "Sever"}, 0, 4 * (39 + 3 + 1), 35, 172 + 35 + 4 + 6},
      // "90" and "100" need 18; the ends "0" and "100" reach 21.
      {"numbers", {}, 0, 10 * (18 + 3 + 1), 21, 220 + 21 + 4 + 6},
      // Turned labels keep the widest label's room.
      {"turned", {}, 90, 10 * (13 + 3), 13, 160 + 13 + 4 + 6},
  };
  for (const Case& c : cases) {
    SliderState s;
    // An empty list keeps the default range of 0 to 100 with numeric labels. Otherwise the range
    // is chosen to give five ticks for the five words.
    if (!c.custom.empty()) {
      s.MinValue = 0.9, s.MaxValue = 1.3, s.TickResolution = 0.1;
      s.Label = Custom;
      s.CustomLabels = c.custom;
    }
    s.LabelRotation = c.rotation;
    // Reversing mirrors the labels but keeps the same neighbours and the same two ends, so every
    // expected number must hold both ways.
    for (bool reversed : {false, true}) {
      s.ReverseOrder = reversed;
      EXPECT_EQ(SliderSpacedLabelsLength(s, CharSize), c.length) << c.name;
      SliderState least = s;
      // The length just measured is fed back as the fixed length, with a width of 0, so that the
      // layout reports the smallest control that holds it.
      least.SliderFixedLength = c.length;
      const SliderSize size = LayOutSlider(least, 0, 30, CharSize);
      EXPECT_EQ(size.EndLabelWidth, c.endLabel) << c.name;
      EXPECT_EQ(size.Width, c.width) << c.name;
      // The track is centred between the ends the layout gave it.
      const SliderPlacement p =
          PlaceSlider(least, size.Width, size.Height, size.MaxLabelWidth, size.MaxLabelHeight, 13, size.EndLabelWidth);
      // The space left beside the track is odd in each case (45, 31 and 23 pixels), so the exact
      // centre falls on a half pixel and either neighbour is accepted.
      EXPECT_NEAR(p.TrackLeft, (size.Width - c.length) / 2.0, 0.5) << c.name;
    }
  }
}

// Every label, the end ones included, lies inside the control the layout sizes.
TEST(SliderLayout, LabelsStayInsideTheControl) {
  struct Case {
    OrientationEnum orientation;
    TickPositionEnum side;
  } cases[] = {{Horizontal, BottomRight}, {Horizontal, TopLeft}, {Vertical, BottomRight}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.orientation) << " " << c.side);
    SliderState s;
    s.Orientation = c.orientation;
    s.TickPosition = c.side;
    // 60 by 60 is too small for eleven labels in either orientation, so the layout has to grow the
    // control; the placement must then use the returned size, not the one asked for.
    const SliderSize size = LayOutSlider(s, 60, 60, CharSize);
    const SliderPlacement p = PlaceSlider(s, size.Width, size.Height, size.MaxLabelWidth, size.MaxLabelHeight, 13);
    const bool horizontal = c.orientation == Horizontal;
    // From here on everything is expressed along and across the track, so that one set of checks
    // serves both orientations.
    const int32_t along = horizontal ? size.Width : size.Height, across = horizontal ? size.Height : size.Width;
    const int32_t labelAlong = horizontal ? size.MaxLabelWidth : size.MaxLabelHeight;
    const int32_t labelAcross = horizontal ? size.MaxLabelHeight : size.MaxLabelWidth;
    // Across: below (right of) the track from the label line on, above it up to the line.
    const int32_t first = c.side == BottomRight ? p.LabelLine : p.LabelLine - labelAcross;
    EXPECT_GE(first, 0);
    EXPECT_LE(first + labelAcross, across);
    // Along: the end labels are centred on the first and last ticks.
    for (int32_t tick : {0, p.TickCount - 1}) {
      // A horizontal label is centred on its position, so half its width lies before it. A
      // vertical one stands with its bottom on the position, and LabelOffset has already moved
      // that down by about half a label, so the whole height is taken off.
      const int32_t start = SliderTickPosition(s, p, tick) + p.LabelOffset - (horizontal ? labelAlong / 2 : labelAlong);
      EXPECT_GE(start, 0) << tick;
      EXPECT_LE(start + labelAlong, along) << tick;
    }
  }
}

TEST(SliderLayout, PlacementAndValueMapping) {
  SliderState s;
  // 101 pixels put exactly 100 steps between the first and last pixel, so a tick falls every 10
  // pixels. The track is centred: (131 - 101) / 2 = 15.
  s.SliderFixedLength = 101;
  SliderPlacement p = PlaceSlider(s, 131, 27, 21, 13, 13);
  EXPECT_EQ(p.TrackLeft, 15);
  EXPECT_EQ(p.TrackTop, 4);
  EXPECT_EQ(p.TickStart, 13);
  EXPECT_EQ(p.LabelLine, 15);
  EXPECT_EQ(p.LabelAlign, TextCenter | TextTop);
  for (int32_t i = 0; i < 11; ++i) EXPECT_EQ(SliderTickPosition(s, p, i), 15 + 10 * i);
  EXPECT_EQ(SliderThumbPosition(s, p, 100), 115);
  // The thumb spreads the range over the 100 steps between pixels, but the pointer is divided by
  // the full 101. At offset 100 it therefore reads about 99, and the maximum is reached one pixel
  // after the track's last.
  EXPECT_LT(SliderPointerValue(s, p, 15 + 100), 100);
  EXPECT_DOUBLE_EQ(SliderPointerValue(s, p, 15 + 101), 100);
  s.ReverseOrder = true;
  for (int32_t i = 0; i < 11; ++i) EXPECT_EQ(SliderTickPosition(s, p, i), 115 - 10 * i);

  SliderState v;
  v.Orientation = Vertical;
  // The track gets what the height leaves after one label and the margin: 147 - 13 - 4 = 130.
  // Values grow upward, so row 5 of the track reads about 96.
  SliderPlacement vp = PlaceSlider(v, 35, 147, 21, 13, 13);
  EXPECT_EQ(vp.SliderLength, 130);
  EXPECT_EQ(SliderThumbPosition(v, vp, 0), vp.TrackTop + 129);  // minimum at the bottom
  EXPECT_GT(SliderPointerValue(v, vp, vp.TrackTop + 5), 90);

  SliderState flat;  // a range of zero
  // Minimum and maximum are both 0, so a position as a share of the range would be 0 / 0. Thumb
  // and first tick go to the start of the track instead.
  flat.MaxValue = 0;
  SliderPlacement fp = PlaceSlider(flat, 100, 27, 7, 13, 13);
  EXPECT_EQ(SliderThumbPosition(flat, fp, 0), fp.TrackLeft);
  EXPECT_EQ(SliderTickPosition(flat, fp, 0), fp.TrackLeft);
}

TEST(SliderLayout, LabelAlignmentByRotation) {
  // align holds the text flags that keep the turned label beside its tick. A horizontal slider
  // centres the text at 0 and 180 degrees, a vertical one at 90 and 270; angles in between pick
  // the corner of the text nearest the ticks.
  struct Case {
    OrientationEnum orientation;
    TickPositionEnum side;
    int32_t rotation;
    int32_t align;
  } cases[] = {
      {Horizontal, TopLeft, 0, TextCenter | TextBottom},   {Horizontal, TopLeft, 90, TextLeft | TextBottom},
      {Horizontal, TopLeft, 135, TextLeft | TextTop},      {Horizontal, TopLeft, 270, TextRight | TextTop},
      {Horizontal, TopLeft, 300, TextRight | TextBottom},  {Horizontal, BottomRight, 180, TextCenter | TextBottom},
      {Horizontal, BottomRight, 45, TextRight | TextTop},  {Horizontal, BottomRight, 200, TextLeft | TextBottom},
      {Vertical, TopLeft, 0, TextRight | TextBottom},      {Vertical, TopLeft, 90, TextCenter | TextBottom},
      {Vertical, TopLeft, 200, TextLeft | TextTop},        {Vertical, BottomRight, 0, TextLeft | TextBottom},
      {Vertical, BottomRight, 270, TextCenter | TextBottom}, {Vertical, BottomRight, 45, TextLeft | TextTop},
  };
  for (const Case& c : cases) {
    SliderState s;
    s.Orientation = c.orientation;
    s.TickPosition = c.side;
    s.LabelRotation = c.rotation;
    SliderPlacement p = PlaceSlider(s, 200, 200, 21, 13, 13);
    EXPECT_EQ(p.LabelAlign, c.align) << static_cast<int>(c.orientation) << " " << c.side << " " << c.rotation;
  }
  SliderState top;
  top.TickPosition = TopLeft;
  SliderPlacement p = PlaceSlider(top, 200, 40, 21, 13, 13);
  EXPECT_EQ(p.TrackTop, 20);
  EXPECT_EQ(p.TickStart, 14);
  EXPECT_EQ(p.LabelLine, 13);
  // A taller line (22 pixels) keeps what its quarter-line gap (6) has more
  // than the classic line's (3) between labels and ticks.
  p = PlaceSlider(top, 200, 60, 21, 22, 22);
  EXPECT_EQ(p.TickStart, 22 + 1 + 3);
  EXPECT_EQ(p.LabelLine, 22);
  top.Orientation = Vertical;
  p = PlaceSlider(top, 40, 200, 21, 13, 13);
  // A gap of a quarter line (3) left of the labels and another before the ticks.
  EXPECT_EQ(p.TrackLeft, 34);
  EXPECT_EQ(p.LabelLine, 23);
  EXPECT_EQ(p.TickStart, 28);
  EXPECT_EQ(p.LabelOffset, 6);  // half the label height, halves to even
}

TEST(SliderLayout, HitAreasAndKeys) {
  SliderState s;
  s.SliderFixedLength = 101;
  s.Value = 50;
  SliderPlacement p = PlaceSlider(s, 131, 27, 21, 13, 13);
  // The thumb for 50 sits at 15 + 50 = 65. The band reaches from 4 rows above TrackTop to 7 below
  // it, and the thumb takes the pointer up to 2 columns to its right.
  const int32_t T = p.TrackTop, thumb = SliderThumbPosition(s, p, 50);
  EXPECT_FALSE(SliderInTrackBand(s, p, 40, T - 5));
  EXPECT_TRUE(SliderInTrackBand(s, p, 40, T - 4));
  EXPECT_TRUE(SliderInTrackBand(s, p, 40, T + 7));
  EXPECT_FALSE(SliderInTrackBand(s, p, 40, T + 8));
  EXPECT_TRUE(SliderOnThumb(s, p, thumb + 2, T));
  EXPECT_FALSE(SliderOnThumb(s, p, thumb + 3, T));

  double v = 0;
  s.ReverseOrder = true;
  // The result is worked out from s.Value, which stays 50, and only written to v: the calls below
  // do not build on each other. With the order reversed, 37 adds a step and 39 takes one off.
  ASSERT_TRUE(SliderKeyValue(s, 37, v));
  EXPECT_EQ(v, 51);
  SliderKeyValue(s, 39, v);
  EXPECT_EQ(v, 49);
  SliderKeyValue(s, 33, v);
  EXPECT_EQ(v, 40);
  SliderKeyValue(s, 36, v);
  EXPECT_EQ(v, 0);
  // A key the slider does not handle returns false, so the caller can tell it from one that gave a
  // value.
  EXPECT_FALSE(SliderKeyValue(s, 65, v));
  EXPECT_EQ(ClampSliderValue(s, 150), 100);
  // The minimum is now above the maximum of 100; for 50 the minimum wins.
  s.MinValue = 120;
  EXPECT_EQ(ClampSliderValue(s, 50), 120);
}

// ---- Progress display ---------------------------------------------------------

TEST(ProgressLayout, NewControlMeasures) {
  // The first call uses a size that is too small, to read what the control needs. The height terms
  // add up to 125, which is the height passed to the second call.
  ProgressDisplayState s;
  ProgressMetrics m{CharWidth, 13};
  ProgressLayout l = LayOutProgress(s, m, 100, 50);
  EXPECT_EQ(l.NeededHeight, 19 + 13 + 19 + 27 + 29 + 12 + 6);
  EXPECT_EQ(l.NeededWidth, 2 * 35 + 49 + 12 + 12 + 12);
  l = LayOutProgress(s, m, 200, 125);
  // An assertion, since the lines below index the list. The values come after the captions, in the
  // order start, end, current; the percentage is kept apart from Texts.
  ASSERT_EQ(l.Texts.size(), 7u);
  EXPECT_EQ(l.Texts[0].Text, "Progress");
  EXPECT_EQ(l.Texts[0].X, 100);
  EXPECT_EQ(l.Texts[0].Y, 5 + 3 + 3);
  EXPECT_EQ(l.Texts[4].Text, "0");
  EXPECT_EQ(l.Texts[5].Text, "100");
  EXPECT_EQ(l.Texts[6].Text, "50");
  EXPECT_EQ(l.Percentage.Text, "50%");
  // The bar keeps 11 pixels from each side (11 and 200 - 11). The terms of its top are the rows
  // stacked above it. At 50% the fill ends halfway across BarInner.
  EXPECT_EQ(l.BarRect, (RectangleType{11, 8 + 19 + 13 + 19 + 3, 189, 8 + 19 + 13 + 19 + 24}));
  EXPECT_EQ(l.FillEnd, (l.BarInner.Left + l.BarInner.Right) / 2);
  EXPECT_EQ(l.ButtonRect.Bottom, 125 - 5 - 3 - 3);
  EXPECT_EQ(l.ButtonRect.Right - l.ButtonRect.Left, 42 + 16);
}

TEST(ProgressLayout, FractionAndRows) {
  // A range that is empty or runs backward shows 0% and no fill, so nothing is divided by zero.
  // Above the end both text and fill stop at 100%, but below the start the text still shows -50%
  // while the bar stays empty. Half a percent is rounded up to 1%.
  struct Case {
    double start, current, end;
    const char* percent;
    bool filled;
  } cases[] = {
      {0, 50, 0, "0%", false},    {10, 20, 5, "0%", false},  {0, 50, 100, "50%", true},
      {0, 250, 100, "100%", true}, {0, -50, 100, "-50%", false}, {0, 0.5, 100, "1%", true},
  };
  ProgressMetrics m{CharWidth, 13};
  for (const Case& c : cases) {
    ProgressDisplayState s;
    s.StartValue = c.start;
    s.CurrentValue = c.current;
    s.EndValue = c.end;
    ProgressLayout l = LayOutProgress(s, m, 200, 125);
    EXPECT_EQ(l.Percentage.Text, c.percent) << c.current;
    EXPECT_EQ(l.FillEnd > l.BarInner.Left, c.filled) << c.current;
    EXPECT_LE(l.FillEnd, l.BarInner.Right);
  }
  ProgressDisplayState s;
  // Without a border the contents move 5 pixels outward: the bar's left edge goes from 11 to 6 and
  // the caption's row likewise.
  s.Border = false;
  s.DisplayValues = false;
  s.StartText = s.CurrentText = s.EndText = "";
  ProgressLayout l = LayOutProgress(s, m, 200, 80);
  EXPECT_EQ(l.Texts[0].X, 100);
  EXPECT_EQ(l.Texts[0].Y, 3 + 3);
  EXPECT_EQ(l.BarRect.Left, 6);
  EXPECT_EQ(l.BarRect.Top, 3 + 19 + 3);  // the bar follows the caption
  EXPECT_EQ(l.NeededHeight, 19 + 27 + 29 + 6);
  // A single text is enough to bring its whole row back, which adds 19 to the height.
  s.StartText = "a";
  EXPECT_EQ(LayOutProgress(s, m, 200, 80).NeededHeight, 19 + 19 + 27 + 29 + 6);
}

// ---- Display control ----------------------------------------------------------

TEST(DisplayLayout, LineBreaking) {
  // available is in pixels: 7 x 7 just holds "one two". A word wider than that stays whole on its
  // own line. A leading or doubled carriage return gives an empty line, a trailing one does not,
  // and without wrapping the width is ignored.
  struct Case {
    QString text;
    bool wrap;
    int32_t available;
    std::vector<QString> lines;
  } cases[] = {
      {"one two three", true, 7 * 7, {"one two", "three"}},
      {"one two three", false, 7 * 7, {"one two three"}},
      {"a\rb", false, 100, {"a", "b"}},
      {"\ra", false, 100, {"", "a"}},
      {"a\r\rb", false, 100, {"a", "", "b"}},
      {"a\r", false, 100, {"a"}},
      {"enormousword x", true, 10, {"enormousword", "x"}},
      {"a  b", true, 100, {"a  b"}},
      {"one two\rthree four", true, 100, {"one two", "three four"}},
  };
  for (const Case& c : cases) EXPECT_EQ(BreakLines(c.text, c.wrap, c.available, CharWidth), c.lines) << c.text.toStdString();
}

TEST(DisplayLayout, LineEndingsAutoSizeAndUnits) {
  // Exponents are narrower, 5 pixels a character. The last member, the ink measure, is left empty,
  // and then no extra room is made above an exponent.
  DisplayMetrics m{CharWidth, [](const QString& t) { return 5 * static_cast<int32_t>(t.size()); }, 13, {}};
  for (QString caption : {"a\r\nb", "a\rb", "a\nb"}) {
    DisplayLayoutInput in;
    in.Caption = caption;
    in.Width = 100;
    EXPECT_EQ(LayOutDisplay(in, m).Lines, (std::vector<QString>{"a", "b"}));
  }
  // Auto-size replaces the width of 10: 12 characters of 7 are 84, plus 2 beside the text and 4
  // for the border.
  DisplayLayoutInput in;
  in.Caption = "enormousword";
  in.AutoSize = true;
  in.Width = 10;
  DisplayLayout l = LayOutDisplay(in, m);
  EXPECT_EQ(l.Width, 84 + 2 + 4);
  EXPECT_EQ(l.Height, 13 + 4);

  DisplayLayoutInput empty;
  empty.AutoSize = true;
  empty.Width = 50;
  empty.Height = 20;
  // With nothing to show, only the border's 4 pixels are left, and without a border nothing at
  // all.
  l = LayOutDisplay(empty, m);
  EXPECT_EQ(l.Width, 4);
  EXPECT_EQ(l.Height, 4);
  empty.BorderStyle = BorderStyleEnum::None;
  l = LayOutDisplay(empty, m);
  EXPECT_EQ(l.Width, 0);
  EXPECT_TRUE(l.Resize);

  DisplayLayoutInput units;
  units.AutoSize = true;
  units.BorderStyle = BorderStyleEnum::None;
  ParseDisplayUnits("g*cm^-3", units.UnitParts, units.UnitExponents);
  ASSERT_EQ(units.UnitParts.size(), 1u);
  // The asterisk becomes a middle dot, C2 B7 in UTF-8. The literal is split because c is a
  // hexadecimal digit and would otherwise be read as part of the escape before it.
  EXPECT_EQ(units.UnitParts[0], QString::fromUtf8("g\xC2\xB7" "cm"));
  EXPECT_EQ(units.UnitExponents[0], "-3");
  l = LayOutDisplay(units, m);
  EXPECT_EQ(l.UnitsWidth, 4 * 7 + 2 * 5);
  EXPECT_EQ(l.Height, 16);  // 1.25 x 13 rounded
  EXPECT_EQ(l.Width, l.UnitsWidth + 2);
  // The auto-size grows until the exponents' ink starts one row inside the border.
  const struct {
    // Without a border the height is the larger of 16 and 18 - inkTop, so ink 2 or more rows down
    // needs no extra. A raised border adds 4 to either.
    BorderStyleEnum border;
    int32_t inkTop;  // rows from the exponent cell's top to its ink
    int32_t height;
  } rooms[] = {{BorderStyleEnum::None, 0, 18}, {BorderStyleEnum::None, 1, 17}, {BorderStyleEnum::None, 2, 16},
               {BorderStyleEnum::None, 9, 16}, {BorderStyleEnum::Raised, 0, 22}, {BorderStyleEnum::Raised, 3, 20}};
  for (const auto& r : rooms) {
    DisplayMetrics inked = m;
    // Any text but the exponent answers 99, which asks for no room; measuring the wrong text would
    // fail the rows with ink at 0 or 1.
    inked.ExponentInkTop = [&](const QString& t) { return t == "-3" ? r.inkTop : 99; };
    DisplayLayoutInput room = units;
    room.BorderStyle = r.border;
    EXPECT_EQ(LayOutDisplay(room, inked).Height, r.height) << r.inkTop;
    room.UnitExponents = {""};  // no exponent, no room
    EXPECT_EQ(LayOutDisplay(room, inked).Height, 16 + (r.border == BorderStyleEnum::None ? 0 : 4)) << r.inkTop;
  }

  std::vector<QString> parts, exponents;
  // A slash opens a new part and stays at its front. A part without an exponent gets an empty one,
  // so both lists keep the same length and can be read by one index.
  ParseDisplayUnits("m^3/s", parts, exponents);
  EXPECT_EQ(parts, (std::vector<QString>{"m", "/s"}));
  EXPECT_EQ(exponents, (std::vector<QString>{"3", ""}));

  // A control narrower than its units line wraps at the units' width.
  DisplayLayoutInput narrow;
  narrow.Caption = "ab cd ef";
  narrow.WrapText = true;
  narrow.Width = 3;
  narrow.UnitParts = {"abcde"};
  narrow.UnitExponents = {""};
  // The units line is 5 x 7 = 35 pixels, exactly the width of "ab cd"; the control's own 3 pixels
  // would have put each word on its own line.
  EXPECT_EQ(LayOutDisplay(narrow, m).Lines, (std::vector<QString>{"ab cd", "ef"}));

  DisplayLayoutInput stretched;
  stretched.AutoSize = true;
  stretched.DisplayImage = true;
  stretched.PictureSizes = {QSize(32, 30)};
  EXPECT_EQ(LayOutDisplay(stretched, m).Width, 36);
  // A stretched image takes the control's size, so it no longer counts in the auto-size: 32 + 4
  // becomes the border's 4.
  stretched.StretchImage = true;
  EXPECT_EQ(LayOutDisplay(stretched, m).Width, 4);
}

// ---- Tabs ---------------------------------------------------------------------

namespace {
std::vector<int32_t> Rows(const TabRows& rows) {
  std::vector<int32_t> out;
  for (const TabPlace& p : rows.Tabs) out.push_back(p.Row);
  return out;
}
}  // namespace

TEST(TabsLayout, RowsBalancingAndJustification) {
  std::vector<TabMeasure> four(4);
  for (TabMeasure& t : four) t.WidthTwips = 270;  // 18 pixels + taper 4 = 30
  TabRowOptions o;
  o.ControlWidth = 100;
  o.JustifyTabMargin = true;
  // Three tabs of 30 would fit in 100, but justified rows are balanced two and two, then widened
  // to fill columns 2 to 97, 48 for each tab. The page begins under both rows of 19.
  TabRows rows = LayOutTabRows(four, o);
  EXPECT_EQ(Rows(rows), (std::vector<int32_t>{1, 1, 2, 2}));
  EXPECT_EQ(rows.Tabs[0].Left, 2);
  EXPECT_EQ(rows.Tabs[0].Right, 49);
  EXPECT_EQ(rows.Tabs[1].Left, 50);
  EXPECT_EQ(rows.Tabs[1].Right, 97);
  EXPECT_EQ(rows.Tabs[3].Right, 97);
  EXPECT_EQ(rows.PageTop, 2 * 19 + 4);

  o.JustifyTabMargin = false;
  rows = LayOutTabRows(four, o);
  EXPECT_EQ(Rows(rows), (std::vector<int32_t>{1, 1, 1, 2}));
  // Without justification the tabs keep their 30 pixels and fill each row in turn: the third ends
  // at 2 + 3 x 30 - 1.
  EXPECT_EQ(rows.Tabs[2].Right, 91);
  o.MultipleRows = false;
  EXPECT_EQ(Rows(LayOutTabRows(four, o)), (std::vector<int32_t>{1, 1, 1, 1}));

  std::vector<TabMeasure> ten(10);
  TabRowOptions three;
  three.TabsPerRow = 3;
  three.ControlWidth = 2000;
  EXPECT_EQ(Rows(LayOutTabRows(ten, three)), (std::vector<int32_t>{1, 1, 1, 2, 2, 2, 3, 3, 3, 4}));
  ten[3].Display = false;
  EXPECT_EQ(Rows(LayOutTabRows(ten, three)), (std::vector<int32_t>{1, 1, 1, 1, 1, 1, 2, 2, 2, 3}));
}

TEST(TabsLayout, WidthsAndEmptyRows) {
  std::vector<TabMeasure> one(1);
  one[0].WidthTwips = 720;
  TabRowOptions o;
  o.ControlWidth = 300;
  // 720 twips at 15 to the pixel are 48, and a taper of 4 adds 12. A selected picture of 16 takes
  // one more pixel for its gap, so 17.
  EXPECT_EQ(LayOutTabRows(one, o).Tabs[0].MinWidth, 60);
  o.SelectedPictureWidth = 16;
  EXPECT_EQ(LayOutTabRows(one, o).Tabs[0].MinWidth, 77);

  std::vector<TabMeasure> hidden(3);
  for (TabMeasure& t : hidden) t.Display = false;
  TabRowOptions j;
  j.ControlWidth = 300;
  j.JustifyTabMargin = true;
  // With every tab hidden there is still one row, and the page starts below it at 19 + 4.
  // Justifying must cope with a row that has nothing to widen.
  TabRows rows = LayOutTabRows(hidden, j);
  EXPECT_EQ(rows.NumberRows, 1);
  EXPECT_EQ(rows.PageTop, 23);
  EXPECT_EQ(rows.Tabs[1].Row, 1);

  // Tabs of no width (no taper, no width) make a row of no length.
  std::vector<TabMeasure> flat(3);
  TabRowOptions z;
  z.ControlWidth = 300;
  z.JustifyTabMargin = true;
  // A taper of -2 cancels the room a tab gets besides its width, so the row's length is 0 and
  // cannot serve as the divisor when justifying. The last tab still ends 3 pixels before the
  // control's edge, as in the first test.
  z.TabTaper = -2;
  EXPECT_NO_THROW(rows = LayOutTabRows(flat, z));
  EXPECT_EQ(rows.Tabs[2].Right, 297);
  z.TwipsPerPixelX = 0;  // a degenerate screen still lays out
  EXPECT_NO_THROW(LayOutTabRows(flat, z));

  std::vector<TabMeasure> autosize(2);
  autosize[0].CaptionWidth = 40;
  autosize[0].CaptionWidthSelected = 44;
  autosize[0].PictureWidth = 16;
  autosize[1].CaptionWidth = 50;
  autosize[1].CaptionWidthSelected = 30;
  TabRowOptions a;
  a.TabsAutoSize = true;
  a.ControlWidth = 500;
  rows = LayOutTabRows(autosize, a);
  // The wider of the plain and selected captions counts, so that selecting a tab does not change
  // its width. With TabsSameSize both tabs take the widest contents, 44 + 17 = 61.
  EXPECT_EQ(rows.Tabs[0].MinWidth, 44 + 17 + 12);
  EXPECT_EQ(rows.Tabs[1].MinWidth, 50 + 12);
  a.TabsSameSize = true;
  EXPECT_EQ(LayOutTabRows(autosize, a).Tabs[1].MinWidth, 61 + 12);
}

TEST(TabsLayout, RowsRotateToTheSelectedOne) {
  std::vector<TabPlace> tabs(6);
  for (int i = 0; i < 6; ++i) tabs[i].Row = i / 2 + 1;  // rows of two
  std::vector<bool> display(6, true);
  // current counts tabs from 1. The selected tab's row goes to the lowest place, next to the page,
  // and the rows after it stack upward in a circle. For tab 3, in row 2, row 2 is at 40, row 3 at
  // 21 and row 1 at 2.
  struct Case {
    int32_t current;
    std::vector<int32_t> tops;  // of rows 1, 2, 3
  } cases[] = {{3, {2, 40, 21}}, {1, {40, 21, 2}}, {5, {21, 2, 40}}, {4, {2, 40, 21}}};
  for (const Case& c : cases) {
    TabDrawOrder order = PlanTabDrawing(tabs, display, 3, c.current, 4, 19);
    EXPECT_EQ(order.RowTop, c.tops) << c.current;
    // The selected tab is drawn last so that it covers the edges of its neighbours. Each row is 21
    // high but 19 apart, so rows overlap by 2.
    EXPECT_EQ(order.Order.back(), c.current);
    EXPECT_EQ(order.RowBottom[0] - order.RowTop[0], 21);
  }
  // Tab 9 does not exist; all six tabs are still drawn.
  TabDrawOrder none = PlanTabDrawing(tabs, display, 3, 9, 4, 19);
  EXPECT_EQ(none.Order.size(), 6u);
  EXPECT_TRUE(PlanTabDrawing({}, {}, 1, 1, 4, 19).Order.empty());
}

TEST(TabsLayout, ColourBehind) {
  const uint32_t grey128 = 0x808080, grey192 = 0xC0C0C0, grey64 = 0x404040;
  // Each colour byte is worked out by itself and held between 0 and FF: 80 + 80 gives FF and no
  // carry into the next byte. Likewise 000100 less 000001 stays 000100, as the low byte stops at 0
  // instead of borrowing.
  EXPECT_EQ(ColorBehind(grey128, grey128, Addition), 0xFFFFFFu);
  EXPECT_EQ(ColorBehind(0x80, 0xA0, Addition), 0xFFu);
  EXPECT_EQ(ColorBehind(grey128, grey192, Subtraction), 0u);
  EXPECT_EQ(ColorBehind(grey192, grey64, Subtraction), grey128);
  EXPECT_EQ(ColorBehind(0x000100, 0x000001, Subtraction), 0x000100u);
  EXPECT_EQ(ColorBehind(grey128, grey64, ActualColor), grey64);
  EXPECT_EQ(ColorBehind(0xF0F0F0, 0x0F0FFF, AndMask), 0x0000F0u);
  // An operation outside the known ones leaves the first colour as it is.
  EXPECT_EQ(ColorBehind(grey128, grey64, 7), grey128);
  // The first argument chooses the alignment. 64 centres the caption: 10 + (50 - 10 - 20) / 2 =
  // 20. 2 sets it to the right, inside the taper and a gap of 3: 50 - 4 - 3 - 20 = 23.
  EXPECT_DOUBLE_EQ(TabCaptionLeft(64, 10, 50, 4, 20), 20);
  EXPECT_DOUBLE_EQ(TabCaptionLeft(2, 10, 50, 4, 20), 23);
}

TEST(TabsLayout, PlacementOfContainedControls) {
  // In order: left, top, the distances kept from the container's right and bottom edges, then
  // width and height. In a container of 6000 by 4200 this leaves 6000 - 120 - 3480 = 2400 across
  // and 4200 - 600 - 2685 = 915 down.
  const ControlBounds r{120, 600, 3480, 2685, 1200, 315};
  struct Case {
    int32_t position;
    double x, y;
    // Left empty when the position only moves the control; a value means the size is set as well.
    std::optional<double> width, height;
  } cases[] = {
      {A(AlignmentEnum::LeftTop), 120, 600, {}, {}},
      {A(AlignmentEnum::RightBottom), 1320, 1200, {}, {}},
      {A(AlignmentEnum::CenterMiddle), 720, 900, {}, {}},
      {A(AlignmentEnum::JustifyStretch), 120, 600, 2400, 915},
      {A(AlignmentEnum::RightStretch), 1320, 600, 1200, 915},
      {A(AlignmentEnum::JustifyTop), 120, 600, 2400, {}},
  };
  for (const Case& c : cases) {
    auto m = PlaceByPosition(r, c.position, 6000, 4200, 1200, 315);
    ASSERT_TRUE(m) << c.position;
    EXPECT_DOUBLE_EQ(m->X, c.x) << c.position;
    EXPECT_DOUBLE_EQ(m->Y, c.y) << c.position;
    EXPECT_EQ(m->Width, c.width) << c.position;
    EXPECT_EQ(m->Height, c.height) << c.position;
  }
  // The container is now smaller than the two margins (3000 - 120 - 3480 = -600), so the size
  // stops at 0 instead of going negative.
  auto small = PlaceByPosition(r, A(AlignmentEnum::JustifyStretch), 3000, 3000, 1200, 315);
  EXPECT_EQ(small->Width, 0.0);
  EXPECT_EQ(small->Height, 0.0);
  EXPECT_FALSE(PlaceByPosition(r, 24, 6000, 4200, 1200, 315));
  // RightMiddle works with the stored width, 6000 - 3480 - 1200 = 1320, while RightTop uses the
  // current one, 6000 - 3480 - 900 = 1620.
  EXPECT_DOUBLE_EQ(PlaceByPosition(r, A(AlignmentEnum::RightMiddle), 6000, 4200, 900, 315)->X, 1320);
  EXPECT_DOUBLE_EQ(PlaceByPosition(r, A(AlignmentEnum::RightTop), 6000, 4200, 900, 315)->X, 1620);
  // A combo box is centred like the others, 120 + (2400 - 1000) / 2 = 820, but gets no height even
  // for a stretching position.
  auto combo = PlaceByPosition(r, A(AlignmentEnum::CenterStretch), 6000, 4200, 1000, 315, ContainedKind::ComboBox);
  EXPECT_DOUBLE_EQ(combo->X, 820);
  EXPECT_FALSE(combo->Height);

  const ControlBounds line{2000, 100, 1000, 0, -1000, 0};  // drawn right to left, inner 4800 wide
  auto ends = PlaceLineByPosition(line, A(AlignmentEnum::JustifyTop), 6000, 4200);
  // The width is negative, so it keeps its sign in both sums: X1 is 6000 - 1000 - (-1000), and X2
  // is 2000 + (-1000). The line stays drawn from right to left.
  EXPECT_DOUBLE_EQ(ends->X1, 6000 - 1000 + 1000);
  EXPECT_DOUBLE_EQ(ends->X2, 1000);
}

// ---- Extreme stored values ----------------------------------------------------

namespace {
// 0 when the layout is worked out, else the run-time error number it raised.
template <class F>
int32_t LayoutOutcome(F&& layOut) {
  // Only a NumberedError becomes a result. Any other exception goes on to the test framework and
  // fails the test.
  try {
    layOut();
    return 0;
  } catch (const NumberedError& e) {
    return e.Number;
  }
}
}  // namespace

// A damaged form may store any 32-bit value in a size the layouts add and
// multiply. Each layout either works the value out or raises the run-time
// overflow error; it never runs into undefined behaviour (the sanitizer build
// halts on that) nor wraps round to a plausible size.
TEST(ExtremeLayoutValues, OverflowIsTheRunTimeErrorNeverAWrap) {
  const auto measure = [](const QString& text) { return CharSize(text); };
  DisplayMetrics dm;
  dm.TextWidth = CharWidth;
  dm.ExponentWidth = CharWidth;
  dm.LineHeight = 13;
  auto display = [&](int32_t borderWidth) {
    DisplayLayoutInput in;
    in.Caption = QStringLiteral("two words");
    in.WrapText = in.AutoSize = true;
    in.BorderWidth = borderWidth;
    in.Width = 100;
    in.Height = 20;
    return LayOutDisplay(in, dm);
  };
  auto slider = [&](int32_t rotation, int32_t fixedLength, OrientationEnum orientation) {
    SliderState s;
    s.Orientation = orientation;
    s.LabelRotation = rotation;
    s.SliderFixedLength = fixedLength;
    const SliderSize z = LayOutSlider(s, 100, 100, measure);
    const SliderPlacement p = PlaceSlider(s, z.Width, z.Height, z.MaxLabelWidth, z.MaxLabelHeight, 13);
    // The result is dropped; the call is there so that its arithmetic also runs on the extreme
    // sizes.
    SliderFocusRect(s, p);
    return z;
  };
  // The member pointer lets one function try any 32-bit option of the tab rows.
  auto tabs = [&](int32_t TabRowOptions::*field, int32_t value, bool justify) {
    // Twenty tabs, one a row.
    std::vector<TabMeasure> twenty(20);
    TabRowOptions o;
    o.ControlWidth = 300;
    o.TabsPerRow = 1;
    o.JustifyTabMargin = justify;
    // Set last, so that the tried value also replaces the ControlWidth and TabsPerRow given just
    // above.
    o.*field = value;
    const TabRows rows = LayOutTabRows(twenty, o);
    // The drawing plan adds up row positions of its own, so it is run on the same values. The
    // height is divided by 15 because TabHeight is in twips.
    PlanTabDrawing(rows.Tabs, std::vector<bool>(20, true), rows.NumberRows, 2, o.TabTaper, o.TabHeight / 15);
    return rows;
  };

  // LayOut hides which layout is run, so one table covers all three. Value is kept apart so that
  // the trace can name it when a row fails.
  struct Case {
    const char* What;
    std::function<void(int32_t)> LayOut;
    int32_t Value;
    int32_t Expected;  // 0: laid out; else the error number
  } cases[] = {
      {"display BorderWidth", [&](int32_t v) { display(v); }, INT32_MIN, Errors::Overflow},
      {"display BorderWidth", [&](int32_t v) { display(v); }, INT32_MAX, Errors::Overflow},
      {"display BorderWidth", [&](int32_t v) { display(v); }, -1000000, 0},
      {"slider LabelRotation", [&](int32_t v) { slider(v, 0, Horizontal); }, INT32_MIN, 0},
      {"slider LabelRotation", [&](int32_t v) { slider(v, 0, Vertical); }, INT32_MAX, 0},
      // A huge fixed length is laid out at its bound, within any window.
      {"slider SliderFixedLength", [&](int32_t v) { slider(0, v, Horizontal); }, INT32_MAX, 0},
      {"slider SliderFixedLength", [&](int32_t v) { slider(0, v, Vertical); }, INT32_MAX - 1, 0},
      {"slider SliderFixedLength", [&](int32_t v) { slider(0, v, Horizontal); }, INT32_MIN, 0},
      {"tabs TabTaper", [&](int32_t v) { tabs(&TabRowOptions::TabTaper, v, false); }, INT32_MIN, Errors::Overflow},
      {"tabs TabTaper", [&](int32_t v) { tabs(&TabRowOptions::TabTaper, v, true); }, INT32_MAX, Errors::Overflow},
      {"tabs TabHeight", [&](int32_t v) { tabs(&TabRowOptions::TabHeight, v, false); }, INT32_MAX, Errors::Overflow},
      {"tabs TabHeight", [&](int32_t v) { tabs(&TabRowOptions::TabHeight, v, true); }, INT32_MIN, Errors::Overflow},
      {"tabs TabsPerRow", [&](int32_t v) { tabs(&TabRowOptions::TabsPerRow, v, true); }, INT32_MIN, 0},
      {"tabs SelectedPictureWidth", [&](int32_t v) { tabs(&TabRowOptions::SelectedPictureWidth, v, false); },
       INT32_MAX, Errors::Overflow},
      {"tabs ControlWidth", [&](int32_t v) { tabs(&TabRowOptions::ControlWidth, v, true); }, INT32_MIN,
       Errors::Overflow},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.What) + " " + std::to_string(c.Value));
    EXPECT_EQ(LayoutOutcome([&] { c.LayOut(c.Value); }), c.Expected);
  }

  // What is laid out stays sensible: labels turned by any whole angle are still
  // measured, and a caption's left edge beside any taper is worked out exactly.
  EXPECT_GT(slider(INT32_MIN, 0, Horizontal).MaxLabelWidth, 0);
  // The sums are done in double, which holds every 32-bit integer exactly. The expected 2147483660
  // is already beyond the 32-bit range, and exact equality still holds.
  EXPECT_EQ(TabCaptionLeft(0, 10, 90, INT32_MAX, 20), 10.0 + INT32_MAX + 3);
  EXPECT_EQ(TabCaptionLeft(2, 10, 90, INT32_MAX, 20), 90.0 - INT32_MAX - 3 - 20);
}
