#include "widgetpack/SliderPaint.h"

#include <initializer_list>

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
      dc.LineTo(at, p.TickStart + 3);
    } else {
      dc.MoveTo(p.TickStart, at);
      dc.LineTo(p.TickStart + 3, at);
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
  if (s.Orientation == Horizontal) {
    chain(TL - 1, TT + 2, {{TL - 1, TT + 1, DS}, {TL + L, TT + 1, DS}, {TL + L, TT + 2, LT}, {TL - 1, TT + 2, LT}});
    chain(TL - 2, TT + 3, {{TL - 2, TT, SH}, {TL + L + 1, TT, SH}, {TL + L + 1, TT + 3, HL}, {TL - 2, TT + 3, HL}});
    switch (s.TickPosition) {
      case TopLeft:
        chain(P, TT - 4, {{P + 2, TT - 2, DS}, {P + 2, TT + 6, DS}, {P - 2, TT + 6, DS}, {P - 2, TT - 2, HL},
                              {P, TT - 4, HL}});
        chain(P, TT - 3, {{P + 1, TT - 2, SH}, {P + 1, TT + 5, SH}, {P - 1, TT + 5, SH}, {P - 1, TT - 2, LT},
                              {P, TT - 2, LT}, {P, TT + 5, LT}});
        break;
      case BottomRight:
        chain(P, TT + 6, {{P, TT - 3, LT}});
        chain(P, TT + 7, {{P + 2, TT + 5, DS}, {P + 2, TT - 3, DS}, {P - 2, TT - 3, HL}, {P - 2, TT + 5, HL},
                              {P, TT + 7, HL}});
        chain(P, TT + 6, {{P - 1, TT + 4, LT}, {P - 1, TT - 2, LT}, {P + 1, TT - 2, LT}, {P + 1, TT + 5, SH},
                              {P, TT + 7, SH}});
        break;
      default:
        chain(P, TT + 6, {{P, TT - 3, LT}});
        chain(P - 2, TT + 6, {{P - 2, TT - 3, HL}, {P + 2, TT - 3, HL}, {P + 2, TT + 6, DS}, {P - 2, TT + 6, DS}});
        chain(P - 1, TT + 5, {{P - 1, TT - 2, LT}, {P + 1, TT - 2, LT}, {P + 1, TT + 5, SH}, {P - 1, TT + 5, SH}});
    }
  } else {
    chain(TL + 1, TT + L, {{TL + 1, TT - 1, DS}, {TL + 2, TT - 1, DS}, {TL + 2, TT + L, LT}, {TL + 1, TT + L, LT}});
    chain(TL, TT + L + 1, {{TL, TT - 2, SH}, {TL + 3, TT - 2, SH}, {TL + 3, TT + L + 1, HL}, {TL, TT + L + 1, HL}});
    switch (s.TickPosition) {
      case TopLeft:
        chain(TL - 4, P, {{TL - 2, P + 2, DS}, {TL + 6, P + 2, DS}, {TL + 6, P - 2, DS}, {TL - 2, P - 2, HL},
                              {TL - 4, P, HL}});
        chain(TL - 3, P, {{TL - 2, P + 1, SH}, {TL + 5, P + 1, SH}, {TL + 5, P - 1, SH}, {TL - 1, P - 1, LT},
                              {TL - 2, P, LT}, {TL + 5, P, LT}});
        break;
      case BottomRight:
        chain(TL + 7, P, {{TL + 5, P + 2, DS}, {TL - 3, P + 2, DS}, {TL - 3, P - 2, HL}, {TL + 5, P - 2, HL},
                              {TL + 7, P, HL}});
        chain(TL + 6, P, {{TL + 5, P + 1, SH}, {TL - 2, P + 1, SH}, {TL - 2, P - 1, LT}, {TL + 5, P - 1, LT},
                              {TL + 5, P, LT}, {TL - 2, P, LT}});
        break;
      default:
        chain(TL + 6, P, {{TL - 3, P, LT}});
        chain(TL + 6, P - 2, {{TL - 3, P - 2, HL}, {TL - 3, P + 2, HL}, {TL + 6, P + 2, DS}, {TL + 6, P - 2, DS}});
        chain(TL + 5, P - 1, {{TL - 2, P - 1, LT}, {TL - 2, P + 1, LT}, {TL + 5, P + 1, SH}, {TL + 5, P - 1, SH}});
    }
  }
  dc.SelectPen(oldPen);
}

}  // namespace WidgetPack
