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

// The colour of the track the thumb slides in, on the desktop's palette: on a
// light one (dark button text) the lightened scroll-bar colour, as always; on a
// dark one, whose lightened colour comes out lighter than its face so that the
// thumb looks sunk, a recess: the face darkened until it stands out from the
// thumb's face by 1.5 (the lightened colour where that already does). RGB.
ColorValue ScrollBarTrack();

// Paints the whole bar of width x height pixels.
void PaintScrollBar(platform::DeviceContext& dc, const ScrollBarState& state, const ScrollBarGeometry& geometry,
                    ScrollBarPart pressed, double width, double height);

}  // namespace WidgetPack
