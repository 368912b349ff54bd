#pragma once
// The tab strip's geometry apart from its widget: the tab rows (columns and row
// numbers of every tab, the strip's height), the vertical place of each row
// when the strip is drawn, the colour of the tabs behind, and where a contained
// control goes when the strip changes size.

#include <cstdint>
#include <optional>
#include <vector>

#include "widgetpack/Constants.h"

namespace WidgetPack {

// One tab as the row layout sees it.
struct TabMeasure {
  bool Display = true;
  int32_t WidthTwips = 0;           // the width asked for (without auto size)
  int32_t CaptionWidth = 0;         // caption in Font, pixels (auto size)
  int32_t CaptionWidthSelected = 0; // caption in FontSelected, pixels (auto size)
  int32_t PictureWidth = 0;         // the tab's picture, pixels; 0 without
};

struct TabRowOptions {
  bool TabsAutoSize = false;
  bool TabsSameSize = false;
  bool MultipleRows = true;
  bool JustifyTabMargin = false;
  int32_t TabsPerRow = 0;   // below 1: as many as fit
  int32_t TabTaper = 4;     // pixels
  int32_t TabHeight = 285;  // twips
  int32_t SelectedPictureWidth = 0;  // pixels; 0 without
  int32_t ControlWidth = 0;          // pixels
  int32_t TwipsPerPixelX = 15;
  int32_t TwipsPerPixelY = 15;
};

// Where the row layout puts a tab (pixels; Right inclusive; rows from 1).
struct TabPlace {
  int32_t MinWidth = 0;
  int32_t Left = 0;
  int32_t Right = 0;
  int32_t Row = 0;
};

struct TabRows {
  std::vector<TabPlace> Tabs;  // index 0 is tab 1
  int32_t NumberRows = 1;
  int32_t PageTop = 0;  // height of the strip in pixels
};

TabRows LayOutTabRows(const std::vector<TabMeasure>& tabs, const TabRowOptions& options);

// The order in which the strip draws its tabs (tab numbers from 1) and the place
// each row gets: the selected tab's row next to the page, the others above.
struct TabDrawOrder {
  std::vector<int32_t> Order;    // every tab number once, the selected one last
  std::vector<int32_t> RowTop;   // index 0 is row 1; 0 for a row without a drawn tab
  std::vector<int32_t> RowBottom;
};
// rowHeight is TabHeight in whole pixels (h); taper the TabTaper.
TabDrawOrder PlanTabDrawing(const std::vector<TabPlace>& tabs, const std::vector<bool>& display,
                            int32_t numberRows, int32_t currentTab, int32_t taper, int32_t rowHeight);

// The fill colour of the tabs behind (RGB values in, RGB out).
uint32_t ColorBehind(uint32_t backColor, uint32_t behindColor, int32_t function);

// The left of a caption `textWidth` wide on a tab from left to right.
double TabCaptionLeft(int32_t alignment, int32_t left, int32_t right, int32_t taper, int32_t textWidth);

// --- Placement of a contained control ---

// A record's bounds in twips, measured from the edges of the inner area.
struct ControlBounds {
  int32_t Left = 0, Top = 0, Right = 0, Bottom = 0, Width = 0, Height = 0;
};

// What PositionControls hands a control other than a line: one Move call.
struct ControlMove {
  double X = 0;
  double Y = 0;
  std::optional<double> Width;
  std::optional<double> Height;
};

enum class ContainedKind { Other, ComboBox, Line };

// The Move of a control by its Position in an inner area of innerWidth x
// innerHeight twips; presentWidth and presentHeight are its size now. No value
// for a Position that is not one of the sixteen alignments.
std::optional<ControlMove> PlaceByPosition(const ControlBounds& record, int32_t position, double innerWidth,
                                           double innerHeight, double presentWidth, double presentHeight,
                                           ContainedKind kind = ContainedKind::Other);

// A line's end points by its Position.
struct LineEnds {
  double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
};
std::optional<LineEnds> PlaceLineByPosition(const ControlBounds& record, int32_t position, double innerWidth,
                                            double innerHeight);

}  // namespace WidgetPack
