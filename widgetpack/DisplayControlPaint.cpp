#include "widgetpack/DisplayControlPaint.h"

#include <algorithm>

#include "platform/DeviceContext.h"
#include "platform/SystemColors.h"

namespace WidgetPack {

using platform::DeviceContext;
using platform::SystemColor;

platform::FontSpec DisplayTextFont(const DisplayControlState& s) {
  platform::FontSpec font = s.Font;
  font.Size = s.FontPoints();
  font.Escapement = 0;
  return font;
}

platform::FontSpec DisplayExponentFont(const DisplayControlState& s) {
  platform::FontSpec font = DisplayTextFont(s);
  font.Size = s.ExponentSize();
  font.Underline = false;
  font.Strikethrough = false;
  return font;
}

std::shared_ptr<QImage> DisplayPictureShown(const DisplayControlState& s) {
  if (s.PressedLook && s.PicturePressed)
    return s.PictureDisabled && !s.Enabled ? s.PictureDisabled : s.PicturePressed;
  return s.PictureDisabled && !s.Enabled ? s.PictureDisabled : s.Picture;
}

void DrawBorder(DeviceContext& dc, const RectangleType& r, ColorValue color, BorderStyleEnum style,
                PenLineStyleEnum penStyle, int32_t width) {
  if (width < 1 || penStyle == PenLineStyleEnum::Invisible || static_cast<int32_t>(style) < 0) return;
  color &= 0x80FFFFFFu;
  RectangleType edge{r.Left, r.Top, r.Right + 1, r.Bottom + 1};
  const bool standard = color == ButtonFaceColor && penStyle == PenLineStyleEnum::Solid;
  if (standard) {
    uint32_t kind = 0, flags = platform::BorderRect;
    if (style == BorderStyleEnum::Flat && width == 1) kind = platform::EdgeRaisedOuter, flags |= platform::BorderMono;
    if (style == BorderStyleEnum::Bump && width == 2) kind = platform::EdgeBump;
    if (style == BorderStyleEnum::Etched && width == 2) kind = platform::EdgeEtched;
    if ((style == BorderStyleEnum::Raised || style == BorderStyleEnum::Sunken) && width <= 2) {
      const bool raised = style == BorderStyleEnum::Raised;
      kind = raised ? platform::EdgeRaisedOuter : platform::EdgeSunkenOuter;
      if (width == 2) kind |= raised ? platform::EdgeRaisedInner : platform::EdgeSunkenInner;
    }
    if (kind != 0) {
      dc.DrawEdge(edge, kind, flags);
      return;
    }
  }
  const platform::Pen oldPen = dc.CurrentPen();
  auto line = [&](ColorValue c, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    dc.SelectPen({penStyle, 1, c});
    dc.MoveTo(x1, y1);
    dc.LineTo(x2, y2);
  };
  const int32_t L = r.Left, T = r.Top, R = r.Right, B = r.Bottom;
  if (style == BorderStyleEnum::Flat) {
    const ColorValue c = platform::ResolveColor(color);
    for (int32_t k = 1; k <= width; ++k) {
      line(c, L, T + k - 1, R + 1, T + k - 1);
      line(c, R - k + 1, T, R - k + 1, B + 1);
      line(c, R, B - k + 1, L - 1, B - k + 1);
      line(c, L + k - 1, B, L + k - 1, T - 1);
    }
    dc.SelectPen(oldPen);
    return;
  }
  ColorValue dark, shadow, highlight, base;
  if (color == ButtonFaceColor) {
    dark = SystemColor(platform::Color3DDarkShadow);
    shadow = SystemColor(platform::ColorButtonShadow);
    highlight = SystemColor(platform::ColorButtonHighlight);
    base = platform::ResolveColor(color);
  } else {
    base = platform::ResolveColor(color);
    auto make = [&](int delta, int second) {
      auto c = [&](int shift) {
        int v = std::clamp(static_cast<int>((base >> shift) & 0xFF) + delta, 0, 255);
        return static_cast<uint8_t>(std::clamp(v + second, 0, 255));
      };
      return RGBColor(c(0), c(8), c(16));
    };
    shadow = make(-96, 0);
    dark = make(-96, -96);
    highlight = make(32, 32);
  }
  const int32_t half = width / 2;
  auto topLeft = [&](ColorValue c, int32_t k) {
    line(c, L + k - 1, B - k + 1, L + k - 1, T + k - 1);
    dc.LineTo(R - k + 2, T + k - 1);
  };
  auto bottomRight = [&](ColorValue c, int32_t k) {
    line(c, R - k + 1, T + k - 1, R - k + 1, B - k + 1);
    dc.LineTo(L + k - 2, B - k + 1);
  };
  struct Pass {
    bool topLeftLines;
    int32_t from, to;
    ColorValue raised, sunken, etched, bump;
  } passes[] = {
      {true, half + 1, width, highlight, dark, highlight, dark},
      {false, half + 1, width, shadow, base, shadow, base},
      {true, 1, half, base, shadow, shadow, base},
      {false, 1, half, dark, highlight, highlight, dark},
  };
  for (const Pass& pass : passes) {
    const ColorValue c = style == BorderStyleEnum::Raised   ? pass.raised
                         : style == BorderStyleEnum::Sunken ? pass.sunken
                         : style == BorderStyleEnum::Etched ? pass.etched
                                                            : pass.bump;
    for (int32_t k = pass.from; k <= pass.to; ++k) {
      if (pass.topLeftLines)
        topLeft(c, k);
      else
        bottomRight(c, k);
    }
  }
  dc.SelectPen(oldPen);
}

void PaintDisplay(DeviceContext& dc, const DisplayControlState& s, const DisplayLayout& l, bool hasFocus,
                  int32_t width, int32_t height) {
  const int32_t right = width - 1, bottom = height - 1;
  const int32_t edge = s.BorderStyle == BorderStyleEnum::None ? 0 : s.BorderWidth;
  const bool pressed = s.PressedLook;
  const ColorValue back = pressed ? s.BackColorPressed : s.BackColor;
  const ColorValue text = s.Enabled ? (pressed ? s.ForeColorPressed : s.ForeColor) : s.ForeColorDisabled;

  const platform::Pen oldPen = dc.SelectPen({PenLineStyleEnum::Solid, 1, back});
  const platform::Brush oldBrush = dc.SelectBrush({FillStyleEnum::Solid, back});
  dc.Polygon({{0, 0}, {width, 0}, {width, height}, {0, height}});
  dc.SelectPen(oldPen);
  dc.SelectBrush(oldBrush);
  dc.SetTextColor(text);
  dc.SetBkMode(platform::BackgroundMode::Transparent);

  if (s.DisplayImage) {
    if (std::shared_ptr<QImage> picture = DisplayPictureShown(s); picture && !picture->isNull()) {
      if (s.StretchImage)
        dc.DrawImage(edge, edge, *picture, right - 2 * edge + 1, bottom - 2 * edge + 1);
      else
        dc.DrawImage(RoundEven((width - picture->width()) / 2.0), RoundEven((height - picture->height()) / 2.0),
                     *picture);
    }
  }

  if (!l.Lines.empty() || !s.UnitParts.empty()) {
    const platform::FontSpec oldFont = dc.SelectFont(DisplayTextFont(s));
    constexpr int32_t AlignLeft = static_cast<int32_t>(HorizontalAlignEnum::AlignLeft);
    constexpr int32_t AlignRight = static_cast<int32_t>(HorizontalAlignEnum::AlignRight);
    constexpr int32_t AlignCenter = static_cast<int32_t>(HorizontalAlignEnum::AlignCenter);
    const int32_t align = s.Alignment == AlignRight || s.Alignment == AlignCenter ? s.Alignment : AlignLeft;
    dc.SetTextAlign(align);
    const int32_t x = align == AlignCenter ? RoundEven(right / 2.0) : align == AlignRight ? right - edge - 1 : edge + 1;
    for (size_t i = 0; i < l.Lines.size(); ++i)
      dc.TextOut(x, static_cast<int32_t>(i) * l.LineHeight + edge, l.Lines[i]);
    if (!s.UnitParts.empty()) {
      int32_t ux = align == AlignCenter  ? RoundEven((right - l.UnitsWidth) / 2.0)
                   : align == AlignRight ? right - l.UnitsWidth - edge - 1
                                         : edge + 1;
      dc.SetTextAlign(AlignLeft);
      const platform::FontSpec textFont = DisplayTextFont(s), exponentFont = DisplayExponentFont(s);
      for (size_t i = 0; i < s.UnitParts.size(); ++i) {
        dc.TextOut(ux, bottom - edge - l.LineHeight, s.UnitParts[i]);
        ux += dc.TextExtent(s.UnitParts[i]).width();
        dc.SelectFont(exponentFont);
        dc.TextOut(ux, RoundEven(bottom - edge - 1.25 * l.LineHeight), s.UnitExponents[i]);
        ux += s.UnitExponents[i].isEmpty() ? 0 : dc.TextExtent(s.UnitExponents[i]).width();
        dc.SelectFont(textFont);
      }
    }
    dc.SelectFont(oldFont);
  }

  const RectangleType frame{0, 0, right, bottom};
  if (pressed)
    DrawBorder(dc, frame, s.BorderColorPressed, s.BorderStylePressed, PenLineStyleEnum::Solid, s.BorderWidth);
  else if (s.BorderStyle != BorderStyleEnum::None)
    DrawBorder(dc, frame, s.BorderColor, s.BorderStyle, PenLineStyleEnum::Solid, s.BorderWidth);
  if (hasFocus && s.ShowFocus)
    dc.DrawFocusRect({s.BorderWidth + 1, s.BorderWidth + 1, right - s.BorderWidth, bottom - s.BorderWidth});
}

}  // namespace WidgetPack
