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

void PaintProgress(platform::DeviceContext& dc, const ProgressLayout& layout, const platform::FontSpec& font,
                   bool buttonPressed, bool hasFocus);

}  // namespace WidgetPack
