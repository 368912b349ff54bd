#pragma once
// Painting of the slider through the drawing layer: the face (background, ticks,
// labels, focus rectangle), and the track groove with the thumb drawn over it.

#include "platform/Fonts.h"
#include "widgetpack/SliderLayout.h"

namespace platform {
class DeviceContext;
}

namespace WidgetPack {

// The label font: the control's font at whole points, turned by the rotation in effect.
platform::FontSpec SliderLabelFont(const platform::FontSpec& font, int32_t rotation);

// The face of a control width x height pixels.
void PaintSliderFace(platform::DeviceContext& dc, const SliderState& state, const SliderPlacement& placement,
                     const platform::FontSpec& font, bool hasFocus, int32_t width, int32_t height);

// The groove and the thumb at `value`.
void PaintSliderTrack(platform::DeviceContext& dc, const SliderState& state, const SliderPlacement& placement,
                      double value);

}  // namespace WidgetPack
