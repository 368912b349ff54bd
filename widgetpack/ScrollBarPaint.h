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

// The colour of the track the thumb slides in, on the desktop's palette: the
// lightened scroll-bar colour where it lies beyond the button face, away from
// the button text (so the grey thumb stands on a paler track, as in the classic
// scheme); else (a dark palette, whose lightened colour is lighter than its
// face) a recess: the face deepened away from the text until the thumb's face
// stands out from it by 1.5. RGB.
ColorValue ScrollBarTrack();

// Paints the whole bar of width x height pixels.
void PaintScrollBar(platform::DeviceContext& dc, const ScrollBarState& state, const ScrollBarGeometry& geometry,
                    ScrollBarPart pressed, double width, double height);

}  // namespace WidgetPack
