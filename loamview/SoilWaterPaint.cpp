// The soil water panel draws one thing itself: the border around its client
// area (the children draw themselves on top of the button-face background).

#include "loamview/SoilWaterControl.h"
#include "platform/Graphic.h"
#include "platform/SystemColors.h"

namespace LoamView {

void SoilWaterControl::PaintControl(platform::DeviceContext& dc) const {
  dc.FillRect(RectangleType{0, 0, width(), height()},
              platform::Brush{FillStyleEnum::Solid, platform::ButtonFaceColor});
  if (look_.BorderStyle == BorderStyleEnum::None || look_.BorderWidth <= 0) return;
  Graphic::DrawBorder(dc, RectangleType{0, 0, width() - 1, height() - 1}, borderColor_, look_.BorderStyle,
                      PenLineStyleEnum::Solid, look_.BorderWidth);
}

}  // namespace LoamView
