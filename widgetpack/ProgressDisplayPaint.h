#pragma once
// Painting of the progress panel through the drawing layer.

#include "platform/Fonts.h"
#include "widgetpack/ProgressDisplayLayout.h"

namespace platform {
class DeviceContext;
}

namespace WidgetPack {

// The panel's font as it draws: the size at whole points.
platform::FontSpec ProgressFont(const platform::FontSpec& font);

// A disabled panel (`enabled` false) draws from the palette's Disabled group:
// greyed texts, and a bar filled in the greyed text colour on the button face.
void PaintProgress(platform::DeviceContext& dc, const ProgressLayout& layout, const platform::FontSpec& font,
                   bool buttonPressed, bool hasFocus, bool enabled = true);

}  // namespace WidgetPack
