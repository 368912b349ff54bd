#pragma once
// Painting of the tab strip and the page border through the drawing layer.

#include <string>
#include <vector>

#include "platform/Fonts.h"
#include "widgetpack/TabsLayout.h"

namespace platform {
class DeviceContext;
}

namespace WidgetPack {

struct TabsPaintInput {
  std::vector<TabPlace> Tabs;
  std::vector<bool> Display;
  std::vector<QString> Captions;
  int32_t NumberRows = 1;
  int32_t CurrentTab = 1;
  int32_t PageTop = 0;
  int32_t RowHeight = 19;  // TabHeight in pixels
  int32_t TabTaper = 4;
  int32_t TabAlignment = 6;
  ColorValue BackColor = ButtonFaceColor;
  ColorValue BackColorBehind = ButtonFaceColor;
  int32_t BehindFunction = ActualColor;
  platform::FontSpec Font, FontSelected;
  ColorValue ForeColor = ButtonTextColor;
  ColorValue ForeColorSelected = ButtonTextColor;
  bool HasFocus = false;
  bool Enabled = true;  // false: every caption in the palette's disabled text colour
  int32_t Width = 0;
  int32_t Height = 0;
};

// Paints the strip with its rows where `plan` puts them (PlanTabDrawing of the same input).
void PaintTabs(platform::DeviceContext& dc, const TabsPaintInput& input, const TabDrawOrder& plan);

}  // namespace WidgetPack
