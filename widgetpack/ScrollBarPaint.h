#pragma once
// Painting of the scroll bar through the drawing layer.

#include "platform/Types.h"
#include "widgetpack/ScrollBarLayout.h"

namespace platform {
class DeviceContext;
}

namespace WidgetPack {

// The bar's background: the system scroll-bar colour lightened (each channel
// above 221 becomes 255, every other is raised by 34).
ColorValue ScrollBarBackground(ColorValue scrollBarColor);

// Paints the whole bar of width x height pixels.
void PaintScrollBar(platform::DeviceContext& dc, const ScrollBarState& state, const ScrollBarGeometry& geometry,
                    ScrollBarPart pressed, double width, double height);

}  // namespace WidgetPack
