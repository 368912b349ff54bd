/*
 * Works out a slider's geometry from its SliderState and the control's size; the functions keep no
 * state of their own. LayOutSlider measures the labels and gives the size the control needs, and
 * PlaceSlider takes those label extents and settles where the track, ticks and labels stand. The
 * position, pointer, hit-test and focus functions then read that placement, so it must be made
 * anew when the state or size changes. Both steps reserve the same room at the track's ends, and a
 * change to one has to be made in the other. Distances of the drawn marks pass through SliderMark,
 * which enlarges them together.
 */
#include "widgetpack/SliderLayout.h"

#include <algorithm>
#include <cmath>

#include "common/DateTime.h"
#include "common/Math.h"
#include "common/Text.h"

namespace WidgetPack {

namespace {
constexpr double Pi = 3.14159265358979;

// The share of the range that value v stands at; a range of zero puts every
// value at the minimum end instead of dividing by it.
double Fraction(const SliderState& s, double v) {
  const double range = s.MaxValue - s.MinValue;
  // The difference of two huge limits of opposite sign overflows to infinity; that too counts as
  // the minimum end.
  if (range == 0 || !std::isfinite(range)) return 0;
  return (v - s.MinValue) / range;
}

// Turns a share f of the range into a pixel along the track. The last pixel is the length less one
// away: with the origin at 10 and a length of 101, a share of 0.25 gives 35 running forward and 85
// running backward.
int32_t AlongPosition(const SliderState& s, const SliderPlacement& p, double f, bool thumbRounding) {
  const double origin = s.Orientation == Horizontal ? p.TrackLeft : p.TrackTop;
  const double span = p.SliderLength - 1.0;
  const double a = SliderRunsForward(s) ? origin + f * span : origin + span - f * span;
  // Keeps a far-off share within what a 32-bit integer can hold before it is rounded.
  const double limited = std::clamp(a, -1.0e9, 1.0e9);
  return thumbRounding ? Math::RoundInt(limited) : RoundEven(limited);
}
}  // namespace

// A new state starts with the number format "0", already parsed, so SliderLabelText can pass
// LabelFormat on as it is.
SliderState::SliderState() {
  LabelFormat.FormatText.assign(1, '0');
  DateTime::ParseFormat(LabelFormat);
}

int32_t SliderTickCount(const SliderState& s) {
  // Written as a negated comparison so that a resolution that is not a number is refused along
  // with zero and negative ones.
  if (!(s.TickResolution > 0) || s.TickPosition == TickNone) return 0;
  const double steps = (s.MaxValue - s.MinValue) / s.TickResolution;
  if (!std::isfinite(steps) || steps < -1 || steps >= MaxSliderTicks) return 0;
  // Both ends count, so 0 to 100 by 10 gives 11 ticks. Rounding instead of cutting off keeps the
  // last tick when the division falls just short: 0.3 / 0.1 is slightly below 3 and still gives 4.
  // A step count of -1 gives none.
  return std::max(0, Math::RoundInt(steps) + 1);
}

// Tests the settings only, not whether there is a tick to label; callers that need one check the
// tick count as well.
bool SliderShowsLabels(const SliderState& s) {
  return s.TickResolution > 0 && s.TickPosition != TickNone && s.Label != LabelNone;
}

// Ticks count from 0, while the slider's own CustomLabels counts from 1. A tick beyond the custom
// labels gets an empty text; a numeric one is computed from the minimum, so with minimum 10 and
// resolution 5 tick 2 reads as 20.
std::string SliderLabelText(const SliderState& s, int32_t tick) {
  if (s.Label == Custom)
    return tick >= 0 && tick < static_cast<int32_t>(s.CustomLabels.size()) ? s.CustomLabels[tick] : std::string();
  if (s.Label == Numbers) return Text::FormatValue(s.MinValue + tick * s.TickResolution, s.LabelFormat, 10);
  return {};
}

// Marks are enlarged but not shrunk: at a scale of 1.5, 4 becomes 6 and 13 becomes 20, while a
// scale of 1 or less leaves them as they are.
int32_t SliderMark(const SliderState& s, int32_t classic) {
  return s.MarkScale > 1 ? static_cast<int32_t>(std::lround(classic * s.MarkScale)) : classic;
}

int32_t SliderLabelGap(int32_t textHeight) { return std::max(2, RoundEven(textHeight / 4.0)); }

// Only the part of the gap beyond that of a 13-pixel line is added, so a horizontal slider in the
// classic font keeps its rows: 13 gives 0, 26 gives 6 - 3 = 3.
int32_t SliderHorizontalLabelGap(int32_t textHeight) {
  constexpr int32_t classicLine = 13;  // the height of "Text" in the 8-point label font
  return std::max(0, SliderLabelGap(textHeight) - SliderLabelGap(classicLine));
}

// Finds the least control size that holds the track and labels; the given extent along the track
// is kept if larger, while the extent across it is computed anew.
SliderSize LayOutSlider(const SliderState& s, int32_t width, int32_t height, const MeasureText& measure) {
  SliderSize out;
  const int32_t ticks = SliderTickCount(s);
  if (SliderShowsLabels(s)) {
    const double theta = static_cast<double>(s.LabelRotation) * 2 * Pi / 360;
    std::vector<std::string> texts;
    if (s.Label == Numbers)
      for (int32_t i = 0; i < ticks; ++i) texts.push_back(SliderLabelText(s, i));
    else
      texts = s.CustomLabels;
    double widest = 0, tallest = 0;
    for (const std::string& text : texts) {
      const QSize e = measure(QString::fromStdString(text));
      // The box around the turned text: a label of 40 by 13 at 90 degrees is 13 wide and 40 high.
      // The largest extents are compared unrounded and rounded when stored.
      const double across = std::abs(e.width() * std::cos(theta)) + std::abs(e.height() * std::sin(theta));
      const double up = std::abs(e.height() * std::cos(theta)) + std::abs(e.width() * std::sin(theta));
      if (across > widest) widest = across, out.MaxLabelWidth = RoundEven(across);
      if (up > tallest) tallest = up, out.MaxLabelHeight = RoundEven(up);
    }
  }
  const bool horizontal = s.Orientation == Horizontal;
  out.EndLabelWidth = out.MaxLabelWidth;
  // Only level labels are centred on their ticks, so only then do the first and last texts decide
  // the room at the ends; otherwise the widest label does.
  if (horizontal && s.LabelRotation % 180 == 0 && SliderShowsLabels(s) && ticks >= 1)
    out.EndLabelWidth = std::max(measure(QString::fromStdString(SliderLabelText(s, 0))).width(),
                                 measure(QString::fromStdString(SliderLabelText(s, ticks - 1))).width());
  const int32_t labelAlong = horizontal ? out.MaxLabelWidth : out.MaxLabelHeight;
  const int32_t labelAcross = horizontal ? out.MaxLabelHeight : out.MaxLabelWidth;
  int32_t along = horizontal ? width : height;
  // Labels keep a gap (PlaceSlider) from the ticks; a vertical slider's also
  // from the edge beyond them, a horizontal slider's end labels from the
  // control's ends.
  const int32_t textHeight = SliderShowsLabels(s) ? measure(QStringLiteral("Text")).height() : 0;
  const int32_t gap = SliderShowsLabels(s) ? SliderLabelGap(textHeight) : 0;
  // Level labels centred on the end ticks reach half their width past them:
  // the ends are as long as the wider end label needs, the track centred.
  const int32_t ends = (horizontal ? out.EndLabelWidth : labelAlong) + 2 * SliderMark(s, 2) + (horizontal ? 2 * gap : 0);
  const int32_t fixedLength = SliderFixedLengthOf(s);
  // Without a fixed length this is first the least length, one label extent per tick interval. It
  // is used to grow the control and is then replaced by whatever the ends leave free.
  out.SliderLength = fixedLength > 0 ? fixedLength : CheckedInt(int64_t{ticks - 1} * labelAlong);
  // With 11 ticks, labels 20 wide and ends of 30, a width of 200 grows to 230 and the track is 200
  // long; a width of 300 stays and the track gets 270. The sums are made in 64 bits so that they
  // cannot wrap before CheckedInt sees them.
  if (int64_t{out.SliderLength} + ends > along) along = CheckedInt(int64_t{out.SliderLength} + ends);
  if (fixedLength <= 0) out.SliderLength = along - ends;
  // Ticks without labels stand in the rows (columns) 13 to 15, and labels below
  // (right of) the track start at row (column) 15: the control is made 16, or
  // the label extent plus 15, across so that both show whole.
  int32_t across = SliderMark(s, 12);
  if (s.TickPosition != TickNone && ticks >= 1) {
    across = !SliderShowsLabels(s) ? SliderMark(s, 16)
                                   : labelAcross + SliderMark(s, s.TickPosition == BottomRight ? 15 : 14);
    // These additions mirror LabelLine and TickStart in PlaceSlider. For a vertical slider with
    // labels at the right, 30 wide with a gap of 3, the width is 30 + 15 + 6 + 1 = 52: labels
    // start at 19, end at 49 and keep 3 to the edge.
    if (horizontal) across += SliderHorizontalLabelGap(textHeight);
    else if (gap > 0) across += 2 * gap + (s.TickPosition == BottomRight ? 1 : 0);
  }
  out.Width = horizontal ? along : across;
  out.Height = horizontal ? across : along;
  return out;
}

// Gives the track length at which neighbouring labels stand a gap apart, or 0 where the question
// does not arise: a vertical slider, fewer than two ticks or no labels.
int32_t SliderSpacedLabelsLength(const SliderState& s, const MeasureText& measure) {
  const int32_t ticks = SliderTickCount(s);
  if (s.Orientation != Horizontal || s.TickPosition == TickNone || ticks < 2 || !SliderShowsLabels(s)) return 0;
  const int32_t gap = SliderLabelGap(measure(QStringLiteral("Text")).height());
  if (s.LabelRotation % 180 != 0) {
    // Only the label width is taken from this call, so the control size passed in does not matter.
    const int32_t widest = LayOutSlider(s, 0, 0, measure).MaxLabelWidth;
    return CheckedInt(int64_t{ticks - 1} * (widest + gap));
  }
  // Level labels are centred on their ticks: two neighbours need half of each
  // one's width between their ticks, so that a short word beside a long one
  // does not space every tick as if all were the longest.
  int64_t step = 0, previous = -1;
  for (int32_t i = 0; i < ticks; ++i) {
    const int64_t width = measure(QString::fromStdString(SliderLabelText(s, i))).width();
    // Half of both widths, rounded up: widths 10, 40 and 12 need 25 and 26, so the step is 26.
    // With a gap of 3 the result is 2 * (26 + 3 + 1) = 60.
    if (previous >= 0) step = std::max(step, (previous + width + 1) / 2);
    previous = width;
  }
  // A pixel more for each pair: a label centred on its tick is placed to
  // whole pixels, and the ticks divide the track's length less one.
  return CheckedInt(int64_t{ticks - 1} * (step + gap + 1));
}

// Places the parts inside a control of the given size, with label extents as LayOutSlider measured
// them. Along the track the origin is centred first and may be shifted at the end for turned
// labels; across it the origin depends on the tick side.
SliderPlacement PlaceSlider(const SliderState& s, int32_t width, int32_t height, int32_t maxLabelWidth,
                            int32_t maxLabelHeight, int32_t textHeight, int32_t endLabelWidth) {
  SliderPlacement p;
  const bool horizontal = s.Orientation == Horizontal;
  p.TickCount = SliderTickCount(s);
  p.Ticks = p.TickCount >= 1 && s.TickPosition != TickNone;
  p.Labels = p.Ticks && SliderShowsLabels(s);
  p.Rotation = p.Labels ? s.LabelRotation : 0;
  if (horizontal) {
    // A negative endLabelWidth means the caller has none, and the widest label is used.
    const int32_t endLabels = endLabelWidth < 0 ? maxLabelWidth : endLabelWidth;
    // Has to equal the ends in LayOutSlider: a width of 230 with ends of 30 gives back the length
    // of 200, and the track starts at 15.
    const int32_t ends = endLabels + 2 * SliderMark(s, 2) + (p.Labels ? 2 * SliderLabelGap(textHeight) : 0);
    p.SliderLength = SliderFixedLengthOf(s) > 0 ? SliderFixedLengthOf(s) : width - ends;
    p.TrackLeft = RoundEven((static_cast<double>(width) - p.SliderLength) / 2.0);
  } else {
    p.SliderLength = SliderFixedLengthOf(s) > 0 ? SliderFixedLengthOf(s) : height - maxLabelHeight - 2 * SliderMark(s, 2);
    p.TrackTop = RoundEven((static_cast<double>(height) - p.SliderLength) / 2.0);
  }

  const int32_t labelAcross = horizontal ? maxLabelHeight : maxLabelWidth;
  int32_t cross = SliderMark(s, 4);
  if (!p.Ticks) {
    cross = SliderMark(s, 4);
  } else if (s.TickPosition == TopLeft) {
    // The labels end a gap before the ticks; a vertical slider's start a gap
    // from the edge too.
    const int32_t gap = !p.Labels ? 0 : horizontal ? SliderHorizontalLabelGap(textHeight) : SliderLabelGap(textHeight);
    const int32_t edge = horizontal ? 0 : gap;
    // In a vertical slider with labels 30 wide and a gap of 3 the ticks start at 30 + 1 + 3 + 3 =
    // 37, and the labels' line is at 30 - 1 + 3 = 32.
    p.TickStart = p.Labels ? labelAcross + 1 + gap + edge : 1;
    cross = p.TickStart + SliderMark(s, p.Labels ? 6 : 7);
    p.LabelLine = horizontal ? maxLabelHeight : maxLabelWidth - 1 + edge;
  } else {
    cross = SliderMark(s, 4);
    p.TickStart = SliderMark(s, 13);
    // Below (beside) the ticks (13 to 15) the labels start a gap after them.
    p.LabelLine = !p.Labels ? SliderMark(s, 15)
                  : horizontal ? SliderMark(s, 15) + SliderHorizontalLabelGap(textHeight)
                               : SliderMark(s, 16) + SliderLabelGap(textHeight);
  }
  (horizontal ? p.TrackTop : p.TrackLeft) = cross;

  if (!p.Labels) return p;
  // The cases below expect an angle from 0 to 359, as Slider::SetLabelRotation reduces it.
  const int32_t r = p.Rotation;
  const double theta = static_cast<double>(r) * 2 * Pi / 360;
  const double h = textHeight;
  const double sinHalf = std::sin(theta) * h / 2, cosHalf = std::cos(theta) * h / 2;
  double shift = 0;
  bool shifted = true;
  // For labels that hang from a corner and so lie to one side of their tick. The track is moved
  // the other way by half the largest label extent, corrected by the offset, so that track and
  // labels together stay centred.
  auto row = [&](int32_t align, int32_t offset, double halfSign) {
    p.LabelAlign = align;
    p.LabelOffset = offset;
    shift = halfSign * (horizontal ? maxLabelWidth : maxLabelHeight) / 2.0 + offset;
  };
  // For labels that leave the track where it was centred.
  auto fixed = [&](int32_t align, int32_t offset) {
    p.LabelAlign = align;
    p.LabelOffset = offset;
    shifted = false;
  };
  // One case for each quarter turn. At 45 degrees with text 12 high and labels 37 wide the offset
  // is 4 and the shift -18.5 + 4 = -14.5: the texts reach to the right, so the track moves left.
  if (horizontal && s.TickPosition == TopLeft) {
    if (r == 0) fixed(TextCenter | TextBottom, 0);
    else if (r == 180) fixed(TextCenter | TextTop, 0);
    else if (r <= 90) row(TextLeft | TextBottom, Math::RoundInt(sinHalf), -1);
    else if (r < 180) row(TextLeft | TextTop, Math::RoundInt(-sinHalf), +1);
    else if (r <= 270) row(TextRight | TextTop, Math::RoundInt(-sinHalf), -1);
    else row(TextRight | TextBottom, Math::RoundInt(sinHalf), +1);
  } else if (horizontal) {
    if (r == 0) fixed(TextCenter | TextTop, 0);
    else if (r == 180) fixed(TextCenter | TextBottom, 0);
    else if (r <= 90) row(TextRight | TextTop, Math::RoundInt(-sinHalf), +1);
    else if (r < 180) row(TextRight | TextBottom, Math::RoundInt(sinHalf), -1);
    else if (r <= 270) row(TextLeft | TextBottom, Math::RoundInt(sinHalf), +1);
    else row(TextLeft | TextTop, Math::RoundInt(-sinHalf), -1);
  } else {
    // On a vertical track the angles change roles: 90 and 270 are the centred cases, and the
    // cosine takes the place of the sine. Level labels get half the label height as offset and do
    // not move the track.
    const int32_t halfHeight = RoundEven(maxLabelHeight / 2.0);
    if (s.TickPosition == TopLeft) {
      if (r == 0) fixed(TextRight | TextBottom, halfHeight);
      else if (r == 90) fixed(TextCenter | TextBottom, 0);
      else if (r == 180) fixed(TextLeft | TextTop, halfHeight);
      else if (r == 270) fixed(TextCenter | TextTop, 0);
      else if (r < 90) row(TextRight | TextBottom, Math::RoundInt(cosHalf), -1);
      else if (r < 180) row(TextLeft | TextBottom, Math::RoundInt(cosHalf), +1);
      else if (r < 270) row(TextLeft | TextTop, Math::RoundInt(-cosHalf), -1);
      else row(TextRight | TextTop, Math::RoundInt(-cosHalf), +1);
    } else {
      if (r == 0) fixed(TextLeft | TextBottom, halfHeight);
      else if (r == 90) fixed(TextCenter | TextTop, 0);
      else if (r == 180) fixed(TextRight | TextTop, halfHeight);
      else if (r == 270) fixed(TextCenter | TextBottom, 0);
      else if (r < 90) row(TextLeft | TextTop, Math::RoundInt(-cosHalf), +1);
      else if (r < 180) row(TextRight | TextTop, Math::RoundInt(-cosHalf), -1);
      else if (r < 270) row(TextRight | TextBottom, Math::RoundInt(cosHalf), +1);
      else row(TextLeft | TextBottom, Math::RoundInt(cosHalf), -1);
    }
  }
  if (shifted) {
    int32_t& origin = horizontal ? p.TrackLeft : p.TrackTop;
    origin = RoundEven(origin + shift);
  }
  return p;
}

// Forward means that values grow with the pixel coordinate. Vertical coordinates grow downward, so
// a vertical slider has its minimum at the bottom unless the order is reversed.
bool SliderRunsForward(const SliderState& s) {
  return s.Orientation == Horizontal ? !s.ReverseOrder : s.ReverseOrder;
}

int32_t SliderThumbPosition(const SliderState& s, const SliderPlacement& p, double value) {
  return AlongPosition(s, p, Fraction(s, value), true);
}

int32_t SliderTickPosition(const SliderState& s, const SliderPlacement& p, int32_t tick) {
  const double range = s.MaxValue - s.MinValue;
  // Measured from the minimum, so MinValue itself drops out: tick 2 at a resolution of 25 in a
  // range of 100 stands at share 0.5, where the thumb for that value stands too, apart from
  // rounding.
  const double f = range == 0 ? 0 : tick * s.TickResolution / range;
  return AlongPosition(s, p, f, false);
}

double SliderPointerValue(const SliderState& s, const SliderPlacement& p, double a) {
  // A track of no length maps every pointer to the minimum.
  if (p.SliderLength <= 0) return s.MinValue;
  const double origin = s.Orientation == Horizontal ? p.TrackLeft : p.TrackTop;
  // The result is not limited to the range: with the track at 10, a length of 100 and values 0 to
  // 200, pointer 60 gives 100 and pointer 5 gives -10. ClampSliderValue does the limiting.
  const double share = (a - origin) / p.SliderLength * (s.MaxValue - s.MinValue);
  return SliderRunsForward(s) ? s.MinValue + share : s.MaxValue - share;
}

// The minimum is tested last and so wins if the limits are crossed: with minimum 10 and maximum 0
// the result for 5 is 10.
double ClampSliderValue(const SliderState& s, double value) {
  if (value > s.MaxValue) value = s.MaxValue;
  if (value < s.MinValue) value = s.MinValue;
  return value;
}

// The band is uneven about the track's line, 4 before it and 7 after it at normal scale, with both
// limits included.
bool SliderInTrackBand(const SliderState& s, const SliderPlacement& p, double x, double y) {
  const bool horizontal = s.Orientation == Horizontal;
  const double along = horizontal ? x : y, across = horizontal ? y : x;
  const double start = horizontal ? p.TrackLeft : p.TrackTop;
  const double c = horizontal ? p.TrackTop : p.TrackLeft;
  return across >= c - SliderMark(s, 4) && across <= c + SliderMark(s, 7) && along >= start &&
         along <= start + p.SliderLength;
}

bool SliderOnThumb(const SliderState& s, const SliderPlacement& p, double x, double y) {
  // The band also cuts the thumb off at the track's start: with the thumb at the first pixel, the
  // 2 pixels before it do not count as thumb.
  if (!SliderInTrackBand(s, p, x, y)) return false;
  const double along = s.Orientation == Horizontal ? x : y;
  const int32_t t = SliderThumbPosition(s, p, s.Value);
  return along >= t - SliderMark(s, 2) && along <= t + SliderMark(s, 2);
}

RectangleType SliderFocusRect(const SliderState& s, const SliderPlacement& p) {
  // Leaves equal room at both ends: a track from 15 with a length of 200 has its last pixel at
  // 214, and the rectangle runs from 11 to 218, 4 beyond each.
  const int32_t m4 = SliderMark(s, 4), m9 = SliderMark(s, 9), end = 2 * SliderMark(s, 2) - 1;
  if (s.Orientation == Horizontal)
    return {p.TrackLeft - m4, p.TrackTop - m4, CheckedInt(int64_t{p.TrackLeft} + p.SliderLength + end), p.TrackTop + m9};
  return {p.TrackLeft - m4, p.TrackTop - m4, p.TrackLeft + m9, CheckedInt(int64_t{p.TrackTop} + p.SliderLength + end)};
}

// Gives the value a key asks for, without limiting it to the range; for other keys it returns
// false and leaves v untouched.
bool SliderKeyValue(const SliderState& s, int32_t key, double& v) {
  const bool vertical = s.Orientation == Vertical;
  switch (key) {
    // Up raises the value except on a reversed vertical slider, whose minimum is at the top, so
    // there too the thumb moves up. On a horizontal slider the order does not matter for Up and
    // Down.
    case 38: v = vertical && s.ReverseOrder ? s.Value - s.SmallChange : s.Value + s.SmallChange; return true;
    case 40: v = vertical && s.ReverseOrder ? s.Value + s.SmallChange : s.Value - s.SmallChange; return true;
    // Left and Right follow the thumb on a horizontal slider, where reversing swaps them. On a
    // vertical one Left raises and Right lowers in either order.
    case 37: v = vertical || s.ReverseOrder ? s.Value + s.SmallChange : s.Value - s.SmallChange; return true;
    case 39: v = vertical || s.ReverseOrder ? s.Value - s.SmallChange : s.Value + s.SmallChange; return true;
    // The page keys swap with the order in both orientations, whereas Home and End go to the
    // minimum and maximum regardless of it.
    case 33: v = s.ReverseOrder ? s.Value - s.LargeChange : s.Value + s.LargeChange; return true;
    case 34: v = s.ReverseOrder ? s.Value + s.LargeChange : s.Value - s.LargeChange; return true;
    case 36: v = s.MinValue; return true;
    case 35: v = s.MaxValue; return true;
    default: return false;
  }
}

}  // namespace WidgetPack
