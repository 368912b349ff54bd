/*
 * Draws a display control in layers, each over the last: face, picture, caption and units, border,
 * focus rectangle. PaintDisplay takes colours and texts from the state but line breaks, line
 * height and units width from the layout, so the layout must have been made from the same state
 * and fonts. The font functions give the fonts those measurements have to match, and
 * DisplayPictureShown picks the image.
 */
#include "widgetpack/DisplayControlPaint.h"

#include <algorithm>

#include "platform/DeviceContext.h"
#include "platform/Graphic.h"
#include "platform/SystemColors.h"

namespace WidgetPack {

using platform::DeviceContext;
using platform::SystemColor;

platform::FontSpec DisplayTextFont(const DisplayControlState& s) {
  platform::FontSpec font = s.Look.Font;
  font.Size = s.FontPoints();
  font.Escapement = 0;
  return font;
}

// The size is three quarters of the font size before rounding: 8.25 points give text at 8 and
// exponents at 6.1875, rounded to 6. Underline and strikethrough are dropped because they would
// run at another height than those of the base text.
platform::FontSpec DisplayExponentFont(const DisplayControlState& s) {
  platform::FontSpec font = DisplayTextFont(s);
  font.Size = s.ExponentSize();
  font.Underline = false;
  font.Strikethrough = false;
  return font;
}

// The disabled picture wins over the pressed one when the control is disabled. Without a picture
// for its state, the control falls back: pressed to the normal picture, disabled to the one it
// would show when enabled.
std::shared_ptr<QImage> DisplayPictureShown(const DisplayControlState& s) {
  if (s.PressedLook && s.PicturePressed)
    return s.PictureDisabled && !s.Enabled ? s.PictureDisabled : s.PicturePressed;
  return s.PictureDisabled && !s.Enabled ? s.PictureDisabled : s.Picture;
}

void PaintDisplay(DeviceContext& dc, const DisplayControlState& s, const DisplayLayout& l, bool hasFocus,
                  int32_t width, int32_t height) {
  const int32_t right = width - 1, bottom = height - 1;
  // Taken from the unpressed style even while pressed, as in LayOutDisplay, so the contents do not
  // shift when the button goes down.
  const int32_t edge = s.Look.BorderStyle == BorderStyleEnum::None ? 0 : s.Look.BorderWidth;
  const bool pressed = s.PressedLook;
  // Pressed in the desktop's face, the button sinks onto the palette's pressed
  // face as the other pressed buttons do; a face the host chose stays as given.
  const bool pressedFace = pressed && s.BackColorPressed == ButtonFaceColor;
  const ColorValue back = !pressed ? s.Look.BackColor : pressedFace ? platform::PressedFace() : s.BackColorPressed;
  // The caption stays readable on the face it is drawn on: a pressed face the
  // host lightened keeps its caption dark even where the palette's text is light.
  const ColorValue text =
      s.Enabled ? platform::ReadableOn(back, pressed ? s.ForeColorPressed : s.Look.ForeColor) : s.ForeColorDisabled;

  const platform::Pen oldPen = dc.SelectPen({PenLineStyleEnum::Solid, 1, back});
  const platform::Brush oldBrush = dc.SelectBrush({FillStyleEnum::Solid, back});
  dc.Polygon({{0, 0}, {width, 0}, {width, height}, {0, height}});
  dc.SelectPen(oldPen);
  dc.SelectBrush(oldBrush);
  dc.SetTextColor(text);
  dc.SetBkMode(platform::BackgroundMode::Transparent);

  if (s.DisplayImage) {
    if (std::shared_ptr<QImage> picture = DisplayPictureShown(s); picture && !picture->isNull()) {
      // Stretched, the picture fills the area inside the border: at width 100 and edge 2 it is 99
      // - 4 + 1 = 96 wide. Otherwise it is centred on the whole control, and a larger one hangs
      // over on opposite sides.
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
    // An alignment other than right or centre is drawn as left.
    const int32_t align = s.Alignment == AlignRight || s.Alignment == AlignCenter ? s.Alignment : AlignLeft;
    dc.SetTextAlign(align);
    // The anchor depends on the alignment: at width 100 and edge 2, left text starts at 3 and
    // right text is anchored at 96. The extra pixel on each side is the 2 that LayOutDisplay adds
    // to the content width.
    const int32_t x = align == AlignCenter ? RoundEven(right / 2.0) : align == AlignRight ? right - edge - 1 : edge + 1;
    for (size_t i = 0; i < l.Lines.size(); ++i)
      dc.TextOut(x, static_cast<int32_t>(i) * l.LineHeight + edge, l.Lines[i]);
    if (!s.UnitParts.empty()) {
      int32_t ux = align == AlignCenter  ? RoundEven((right - l.UnitsWidth) / 2.0)
                   : align == AlignRight ? right - l.UnitsWidth - edge - 1
                                         : edge + 1;
      // The pieces are placed one after another from the left, so the alignment is already worked
      // into ux through UnitsWidth.
      dc.SetTextAlign(AlignLeft);
      const platform::FontSpec textFont = DisplayTextFont(s), exponentFont = DisplayExponentFont(s);
      for (size_t i = 0; i < s.UnitParts.size(); ++i) {
        dc.TextOut(ux, bottom - edge - l.LineHeight, s.UnitParts[i]);
        // Measured before the font changes, since the extent depends on the selected font; for the
        // same reason the text font is selected again at the end of each round.
        ux += dc.TextExtent(s.UnitParts[i]).width();
        dc.SelectFont(exponentFont);
        // At height 40, edge 2 and line height 16 the base text starts at 21 and the exponent at
        // 17, a quarter line higher.
        dc.TextOut(ux, DisplayExponentTop(height, edge, l.LineHeight), s.UnitExponents[i]);
        ux += s.UnitExponents[i].isEmpty() ? 0 : dc.TextExtent(s.UnitExponents[i]).width();
        dc.SelectFont(textFont);
      }
    }
    dc.SelectFont(oldFont);
  }

  const RectangleType frame{0, 0, right, bottom};
  // A pressed control gets its pressed border even when the unpressed style is None.
  if (pressed)
    Graphic::DrawBorder(dc, frame, s.BorderColorPressed, s.BorderStylePressed, PenLineStyleEnum::Solid, s.Look.BorderWidth,
                        pressedFace);
  else if (s.Look.BorderStyle != BorderStyleEnum::None)
    Graphic::DrawBorder(dc, frame, s.BorderColor, s.Look.BorderStyle, PenLineStyleEnum::Solid, s.Look.BorderWidth);
  if (hasFocus && s.ShowFocus)
    dc.DrawFocusRect({s.Look.BorderWidth + 1, s.Look.BorderWidth + 1, right - s.Look.BorderWidth, bottom - s.Look.BorderWidth});
}

}  // namespace WidgetPack
