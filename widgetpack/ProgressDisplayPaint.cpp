#include "widgetpack/ProgressDisplayPaint.h"

#include <algorithm>

#include "platform/DeviceContext.h"
#include "platform/SystemColors.h"

namespace WidgetPack {

using platform::DeviceContext;
using platform::SystemColor;

platform::FontSpec ProgressFont(const platform::FontSpec& font) {
  platform::FontSpec drawn = font;
  drawn.Size = RoundEven(font.Size);
  return drawn;
}

namespace {
void Text(DeviceContext& dc, const PlacedText& t) {
  dc.SetTextAlign(t.Align);
  dc.TextOut(t.X, t.Y, t.Text);
}
}  // namespace

void PaintProgress(DeviceContext& dc, const ProgressLayout& l, const platform::FontSpec& font, bool buttonPressed,
                   bool hasFocus, bool enabled) {
  const platform::FontSpec oldFont = dc.SelectFont(ProgressFont(font));
  dc.SetBkMode(platform::BackgroundMode::Transparent);
  const ColorValue face = SystemColor(platform::ColorButtonFace);
  const platform::Pen oldPen = dc.SelectPen({PenLineStyleEnum::Solid, 1, face});
  const platform::Brush oldBrush = dc.SelectBrush({FillStyleEnum::Solid, face});
  dc.Rectangle(l.Outer.Left, l.Outer.Top, l.Outer.Right, l.Outer.Bottom);

  if (l.Frame) {
    RectangleType outer = l.Outer;
    dc.DrawEdge(outer, platform::EdgeRaised, platform::BorderRect);
    RectangleType inner = l.FrameInner;
    dc.DrawEdge(inner, platform::EdgeSunken, platform::BorderRect);
  }
  // Caption, labels and values in the text colour the desktop pairs with the
  // button face they stand on (black in the classic scheme), greyed when disabled.
  const ColorValue text = SystemColor(enabled ? platform::ColorButtonText : platform::ColorGrayText);
  dc.SetTextColor(text);
  for (const PlacedText& t : l.Texts) Text(dc, t);

  if (l.Bar) {
    RectangleType bar = l.BarRect;
    dc.DrawEdge(bar, platform::EdgeSunken, platform::BorderRect);
    // The filled part shows the bar in the highlight colour with the digits in
    // the highlighted-text colour; the empty trough is a field (the palette's
    // base) with the digits in the highlight colour where that reads on it, else
    // in the field's text colour. Each part is drawn with its own colours and
    // clipped to its columns, so digits cut by the fill's edge read on both
    // sides. Disabled, the bar is the greyed text colour on the face, the reverse
    // over the trough.
    const ColorValue fill = SystemColor(enabled ? platform::ColorHighlight : platform::ColorGrayText);
    const ColorValue trough = enabled ? SystemColor(platform::ColorWindow) : face;
    const ColorValue onFill =
        enabled ? platform::ReadableOn(fill, SystemColor(platform::ColorHighlightText)) : face;
    const ColorValue onTrough =
        enabled ? platform::OutlineOn(trough, fill, SystemColor(platform::ColorWindowText), 4.5) : fill;
    const RectangleType& in = l.BarInner;
    const int32_t fillEnd = std::min(l.FillEnd, in.Right);
    dc.FillRect(in, {FillStyleEnum::Solid, trough});
    dc.SetClipRect({fillEnd, in.Top, in.Right, in.Bottom});
    dc.SetTextColor(onTrough);
    Text(dc, l.Percentage);
    if (fillEnd > in.Left) {
      dc.SetClipRect({in.Left, in.Top, fillEnd, in.Bottom});
      dc.FillRect({in.Left, in.Top, fillEnd, in.Bottom}, {FillStyleEnum::Solid, fill});
      dc.SetTextColor(onFill);
      Text(dc, l.Percentage);
    }
    dc.ResetClip();
    dc.SetTextColor(text);
  }
  if (l.Button) {
    RectangleType button = l.ButtonRect;
    // Pressed, the button sinks onto the palette's pressed face.
    if (buttonPressed)
      dc.DrawEdge(button, platform::EdgeSunken,
                  platform::BorderRect | platform::BorderMiddle | platform::BorderPressed);
    else
      dc.DrawEdge(button, platform::EdgeRaised, platform::BorderRect);
    if (hasFocus) dc.DrawFocusRect(l.FocusRect);
    Text(dc, l.ButtonLabel);
  }
  dc.SelectPen(oldPen);
  dc.SelectBrush(oldBrush);
  dc.SelectFont(oldFont);
}

}  // namespace WidgetPack
