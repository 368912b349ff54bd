#pragma once
// Painting of the display control through the drawing layer.

#include <memory>
#include <string>
#include <vector>

#include <QImage>

#include "platform/Fonts.h"
#include "widgetpack/ControlFrame.h"
#include "widgetpack/DisplayControlLayout.h"

namespace platform {
class DeviceContext;
}

namespace WidgetPack {

// The published properties and the button state of a display control.
struct DisplayControlState {
  int32_t Alignment = 6;  // HorizontalAlignEnum: AlignCenter
  bool AutoSize = false;
  // Font, back and fore colours, border and mouse pointer: a raised border two pixels wide.
  Appearance Look{platform::FontSpec{}, ButtonTextColor, ButtonFaceColor, BorderStyleEnum::Raised, 2, 0, nullptr};
  ColorValue BackColorPressed = ButtonFaceColor;
  ColorValue BorderColor = ButtonFaceColor;
  ColorValue BorderColorPressed = ButtonFaceColor;
  BorderStyleEnum BorderStylePressed = BorderStyleEnum::Raised;
  bool Button = false;
  bool ButtonSticks = false;
  std::string Caption;
  bool DisplayImage = false;
  bool Enabled = true;
  ColorValue ForeColorPressed = ButtonTextColor;
  ColorValue ForeColorDisabled = GrayTextColor;
  std::shared_ptr<QImage> Picture, PictureDisabled, PicturePressed;
  bool StretchImage = false;
  std::string Units;
  bool WrapText = false;
  bool ForwardFocus = true;
  bool ShowFocus = false;
  // Button state: the lasting (or held) state, and whether it is drawn pressed.
  bool PressedState = false;
  bool PressedLook = false;
  // The parsed units.
  std::vector<QString> UnitParts, UnitExponents;
  int32_t FontPoints() const { return RoundEven(Look.Font.Size); }
  int32_t ExponentSize() const { return RoundEven(0.75 * Look.Font.Size); }
};

// The caption font and the exponent font as the control draws them.
platform::FontSpec DisplayTextFont(const DisplayControlState& state);
platform::FontSpec DisplayExponentFont(const DisplayControlState& state);

// The top of the exponents' text cell in a control `height` pixels high with a
// border `edge` pixels wide: a quarter line above the units line, which stands on
// the bottom edge.
inline int32_t DisplayExponentTop(int32_t height, int32_t edge, int32_t lineHeight) {
  return RoundEven(height - 1 - edge - 1.25 * lineHeight);
}

// The picture a state shows (null when none).
std::shared_ptr<QImage> DisplayPictureShown(const DisplayControlState& state);

void PaintDisplay(platform::DeviceContext& dc, const DisplayControlState& state, const DisplayLayout& layout,
                  bool hasFocus, int32_t width, int32_t height);

}  // namespace WidgetPack
