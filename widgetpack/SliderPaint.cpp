#include "widgetpack/SliderPaint.h"

#include <initializer_list>
#include <vector>

#include "platform/DeviceContext.h"
#include "platform/SystemColors.h"

namespace WidgetPack {

namespace {
using platform::DeviceContext;
using platform::SystemColor;

constexpr int32_t DS = platform::Color3DDarkShadow, HL = platform::ColorButtonHighlight, LT = platform::Color3DLight,
                  SH = platform::ColorButtonShadow;

struct Segment {
  int32_t x, y, color;
};

// The colour of a 3D role of the track and thumb. The darkest edge marks their
// shape: where the palette's shadow is as dark as the face (a dark palette) it
// takes the button text colour instead, and a disabled slider draws it in the
// palette's disabled text colour, greyed as the labels are.
ColorValue TrackColor(const SliderState& s, int32_t role) {
  if (role != DS) return SystemColor(role);
  if (!s.Enabled) return SystemColor(platform::ColorGrayText);
  return platform::OutlineOn(SystemColor(platform::ColorButtonFace), SystemColor(DS),
                             SystemColor(platform::ColorButtonText));
}

// A chain of one-pixel segments from `x, y`; each segment has its own colour and
// leaves out its end point, which the next segment starts from.
void Chain(DeviceContext& dc, const SliderState& state, int32_t x, int32_t y, std::initializer_list<Segment> segments) {
  dc.MoveTo(x, y);
  for (const Segment& s : segments) {
    dc.SelectPen({PenLineStyleEnum::Solid, 1, TrackColor(state, s.color)});
    dc.LineTo(s.x, s.y);
  }
}
}  // namespace

platform::FontSpec SliderLabelFont(const platform::FontSpec& font, int32_t rotation) {
  platform::FontSpec label = font;
  label.Size = RoundEven(font.Size);
  label.Escapement = rotation * 10;
  return label;
}

void PaintSliderFace(DeviceContext& dc, const SliderState& s, const SliderPlacement& p, const platform::FontSpec& font,
                     bool hasFocus, int32_t width, int32_t height) {
  const ColorValue face = SystemColor(platform::ColorButtonFace);
  const platform::Pen oldPen = dc.SelectPen({PenLineStyleEnum::Solid, 1, face});
  const platform::Brush oldBrush = dc.SelectBrush({FillStyleEnum::Solid, face});
  dc.Polygon({{0, 0}, {width, 0}, {width, height}, {0, height}});
  dc.SelectBrush(oldBrush);

  const platform::FontSpec oldFont = dc.SelectFont(SliderLabelFont(font, p.Rotation));
  dc.SetTextAlign(p.LabelAlign);
  // Labels and ticks in the palette's disabled text colour while disabled.
  const ColorValue text = SystemColor(s.Enabled ? platform::ColorButtonText : platform::ColorGrayText);
  dc.SetTextColor(text);
  dc.SetBkMode(platform::BackgroundMode::Transparent);
  dc.SelectPen({PenLineStyleEnum::Solid, 1, text});
  const bool horizontal = s.Orientation == Horizontal;
  for (int32_t i = 0; p.Ticks && i < p.TickCount; ++i) {
    const int32_t at = SliderTickPosition(s, p, i);
    if (p.Labels) {
      const QString text = QString::fromStdString(SliderLabelText(s, i));
      if (horizontal)
        dc.TextOut(at + p.LabelOffset, p.LabelLine, text);
      else
        dc.TextOut(p.LabelLine, at + p.LabelOffset, text);
    }
    if (horizontal) {
      dc.MoveTo(at, p.TickStart);
      dc.LineTo(at, p.TickStart + SliderMark(s, 3));
    } else {
      dc.MoveTo(p.TickStart, at);
      dc.LineTo(p.TickStart + SliderMark(s, 3), at);
    }
  }
  dc.SelectPen(oldPen);
  dc.SelectFont(oldFont);
  if (hasFocus) dc.DrawFocusRect(SliderFocusRect(s, p));
}

void PaintSliderTrack(DeviceContext& dc, const SliderState& s, const SliderPlacement& p, double value) {
  const platform::Pen oldPen = dc.CurrentPen();
  const int32_t L = p.SliderLength, TL = p.TrackLeft, TT = p.TrackTop;
  const int32_t P = SliderThumbPosition(s, p, value);
  auto chain = [&](int32_t x, int32_t y, std::initializer_list<Segment> segments) { Chain(dc, s, x, y, segments); };
  // The thumb's half width and its reach from the track, scaled with the font
  // (2, 3 and 5 or 6 pixels at the classic size); a pointing thumb's tip is as
  // long as its half width.
  const int32_t a = SliderMark(s, 2), up = SliderMark(s, 3), down = SliderMark(s, 5), below = SliderMark(s, 6);
  const int32_t tipUp = SliderMark(s, 2);  // a thumb pointing to the ticks above (left of) the track
  const bool horizontal = s.Orientation == Horizontal;
  // A thumb wider than the classic one is filled inside its outline first: the
  // classic one's lines cover it whole.
  auto fill = [&](std::initializer_list<QPoint> outline) {
    if (a <= 2) return;
    const ColorValue light = TrackColor(s, LT);
    dc.SelectPen({PenLineStyleEnum::Solid, 1, light});
    const platform::Brush oldBrush = dc.SelectBrush({FillStyleEnum::Solid, light});
    std::vector<QPoint> points;
    for (const QPoint& q : outline) points.push_back(horizontal ? q : QPoint(q.y(), q.x()));
    dc.Polygon(points);
    dc.SelectBrush(oldBrush);
  };
  if (horizontal) {
    chain(TL - 1, TT + 2, {{TL - 1, TT + 1, DS}, {TL + L, TT + 1, DS}, {TL + L, TT + 2, LT}, {TL - 1, TT + 2, LT}});
    chain(TL - 2, TT + 3, {{TL - 2, TT, SH}, {TL + L + 1, TT, SH}, {TL + L + 1, TT + 3, HL}, {TL - 2, TT + 3, HL}});
    switch (s.TickPosition) {
      case TopLeft:
        fill({{P, TT - tipUp - a}, {P + a, TT - tipUp}, {P + a, TT + below}, {P - a, TT + below}, {P - a, TT - tipUp}});
        chain(P, TT - tipUp - a, {{P + a, TT - tipUp, DS}, {P + a, TT + below, DS}, {P - a, TT + below, DS},
                                  {P - a, TT - tipUp, HL}, {P, TT - tipUp - a, HL}});
        chain(P, TT - tipUp - a + 1, {{P + a - 1, TT - tipUp, SH}, {P + a - 1, TT + below - 1, SH},
                                      {P - a + 1, TT + below - 1, SH}, {P - a + 1, TT - tipUp, LT}, {P, TT - tipUp, LT},
                                      {P, TT + below - 1, LT}});
        break;
      case BottomRight:
        fill({{P, TT + down + a}, {P + a, TT + down}, {P + a, TT - up}, {P - a, TT - up}, {P - a, TT + down}});
        chain(P, TT + down + 1, {{P, TT - up, LT}});
        chain(P, TT + down + a, {{P + a, TT + down, DS}, {P + a, TT - up, DS}, {P - a, TT - up, HL},
                                 {P - a, TT + down, HL}, {P, TT + down + a, HL}});
        chain(P, TT + down + a - 1, {{P - a + 1, TT + down - 1, LT}, {P - a + 1, TT - up + 1, LT},
                                     {P + a - 1, TT - up + 1, LT}, {P + a - 1, TT + down, SH}, {P, TT + down + a, SH}});
        break;
      default:
        fill({{P - a, TT - up}, {P + a, TT - up}, {P + a, TT + below}, {P - a, TT + below}});
        chain(P, TT + below, {{P, TT - up, LT}});
        chain(P - a, TT + below, {{P - a, TT - up, HL}, {P + a, TT - up, HL}, {P + a, TT + below, DS},
                                  {P - a, TT + below, DS}});
        chain(P - a + 1, TT + below - 1, {{P - a + 1, TT - up + 1, LT}, {P + a - 1, TT - up + 1, LT},
                                          {P + a - 1, TT + below - 1, SH}, {P - a + 1, TT + below - 1, SH}});
    }
  } else {
    chain(TL + 1, TT + L, {{TL + 1, TT - 1, DS}, {TL + 2, TT - 1, DS}, {TL + 2, TT + L, LT}, {TL + 1, TT + L, LT}});
    chain(TL, TT + L + 1, {{TL, TT - 2, SH}, {TL + 3, TT - 2, SH}, {TL + 3, TT + L + 1, HL}, {TL, TT + L + 1, HL}});
    // The fill's outline is given along, across, as for a horizontal thumb.
    switch (s.TickPosition) {
      case TopLeft:
        fill({{P, TL - tipUp - a}, {P + a, TL - tipUp}, {P + a, TL + below}, {P - a, TL + below}, {P - a, TL - tipUp}});
        chain(TL - tipUp - a, P, {{TL - tipUp, P + a, DS}, {TL + below, P + a, DS}, {TL + below, P - a, DS},
                                  {TL - tipUp, P - a, HL}, {TL - tipUp - a, P, HL}});
        chain(TL - tipUp - a + 1, P, {{TL - tipUp, P + a - 1, SH}, {TL + below - 1, P + a - 1, SH},
                                      {TL + below - 1, P - a + 1, SH}, {TL - tipUp + 1, P - a + 1, LT},
                                      {TL - tipUp, P, LT}, {TL + below - 1, P, LT}});
        break;
      case BottomRight:
        fill({{P, TL + down + a}, {P + a, TL + down}, {P + a, TL - up}, {P - a, TL - up}, {P - a, TL + down}});
        chain(TL + down + a, P, {{TL + down, P + a, DS}, {TL - up, P + a, DS}, {TL - up, P - a, HL},
                                 {TL + down, P - a, HL}, {TL + down + a, P, HL}});
        chain(TL + down + a - 1, P, {{TL + down, P + a - 1, SH}, {TL - up + 1, P + a - 1, SH},
                                     {TL - up + 1, P - a + 1, LT}, {TL + down, P - a + 1, LT}, {TL + down, P, LT},
                                     {TL - up + 1, P, LT}});
        break;
      default:
        fill({{P - a, TL - up}, {P + a, TL - up}, {P + a, TL + below}, {P - a, TL + below}});
        chain(TL + below, P, {{TL - up, P, LT}});
        chain(TL + below, P - a, {{TL - up, P - a, HL}, {TL - up, P + a, HL}, {TL + below, P + a, DS},
                                  {TL + below, P - a, DS}});
        chain(TL + below - 1, P - a + 1, {{TL - up + 1, P - a + 1, LT}, {TL - up + 1, P + a - 1, LT},
                                          {TL + below - 1, P + a - 1, SH}, {TL + below - 1, P - a + 1, SH}});
    }
  }
  dc.SelectPen(oldPen);
}

}  // namespace WidgetPack
