#pragma once
// The shared enumerations and records that every control library publishes under
// the same names and values. Values are those of the stored files and of the
// hosts' code, so they never change.

#include <cstdint>

#include "common/SharedEnums.h"

enum class OrientationEnum : int32_t { Horizontal = 0, Vertical = 1 };

// HorizontalAlignEnum and TriStateEnum are the data libraries' own (common/SharedEnums.h).

enum class VerticalAlignEnum : int32_t {
  AlignTop = 0,
  AlignMiddle = 32,
  AlignBottom = 8,
  AlignBaseline = 24,
  Stretch = 128
};

enum class AlignEnum : int32_t { LeftTop = 0, Center = 6, RightBottom = 8, JustifyStretch = 192 };

// One horizontal value plus one vertical value (Top, Middle, Bottom, Stretch).
enum class AlignmentEnum : int32_t {
  LeftTop = 0,
  CenterTop = 6,
  RightTop = 2,
  JustifyTop = 64,
  LeftMiddle = 32,
  CenterMiddle = 38,
  RightMiddle = 34,
  JustifyMiddle = 96,
  LeftBottom = 8,
  CenterBottom = 14,
  RightBottom = 10,
  JustifyBottom = 72,
  LeftStretch = 128,
  CenterStretch = 134,
  RightStretch = 130,
  JustifyStretch = 192
};

// The sum of the two parts, and the parts of a sum. The horizontal part is the
// value's bits 1, 2 and 6 (2, 4, 64); the vertical part is the rest.
constexpr AlignmentEnum Alignment(HorizontalAlignEnum horizontal, VerticalAlignEnum vertical) {
  return static_cast<AlignmentEnum>(static_cast<int32_t>(horizontal) + static_cast<int32_t>(vertical));
}
constexpr HorizontalAlignEnum HorizontalPart(AlignmentEnum alignment) {
  return static_cast<HorizontalAlignEnum>(static_cast<int32_t>(alignment) & (2 | 4 | 64));
}
constexpr VerticalAlignEnum VerticalPart(AlignmentEnum alignment) {
  return static_cast<VerticalAlignEnum>(static_cast<int32_t>(alignment) & ~(2 | 4 | 64));
}

// The device context's mapping modes; Characters and Points are the hosts' scale
// modes that have no device-context counterpart.
enum class MappingModeEnum : int32_t {
  Pixels = 1,       // one unit a pixel, y down
  LoMetric = 2,     // 0.1 mm, y up
  HIMetric = 3,     // 0.01 mm, y up
  LoEnglish = 4,    // 0.01 in, y up
  HiEnglish = 5,    // 0.001 in, y up
  TWIPS = 6,        // 1/1440 in, y up
  Isotropic = 7,    // window and viewport extents, equal scale on both axes
  Anisotropic = 8,  // window and viewport extents
  Characters = 14,  // a host scale: 120 twips across, 240 down
  Points = 15       // a host scale: 1/72 in
};

enum class BorderStyleEnum : int32_t { None = -1, Flat = 0, Raised = 1, Sunken = 2, Etched = 3, Bump = 4 };

enum class PenLineStyleEnum : int32_t {
  Solid = 0,
  Dash = 1,
  Dot = 2,
  DashDot = 3,
  DashDotDot = 4,
  Invisible = 5,    // the null pen: draws nothing
  InsideSolid = 6,  // solid, kept inside the figure it outlines
  UserStyle = 7,    // solid here: no user pattern is ever given
  Alternate = 8     // every other pixel
};

// `HotizontalLine` keeps the published spelling.
enum class FillStyleEnum : int32_t {
  Transparent = -1,
  HotizontalLine = 0,
  VerticalLine = 1,
  UpwardDiagonal = 2,    // lines from top left to bottom right, as the hatch style of that number
  DownwardDiagonal = 3,  // lines from bottom left to top right
  Cross = 4,
  DiagonalCross = 5,
  Solid = 8
};

// Left, Top, Right, Bottom in device units. Whether Right and Bottom are inside
// is stated by each routine that takes one.
struct RectangleType {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;
  friend bool operator==(const RectangleType&, const RectangleType&) = default;
};

// Colours are 32-bit values: red in the low byte, then green, then blue; with the
// top bit set, a system colour whose low byte is its index.
using ColorValue = uint32_t;

constexpr ColorValue RGBColor(uint8_t red, uint8_t green, uint8_t blue) {
  return static_cast<ColorValue>(red) | (static_cast<ColorValue>(green) << 8) |
         (static_cast<ColorValue>(blue) << 16);
}
constexpr uint8_t RedPart(ColorValue color) { return static_cast<uint8_t>(color & 0xFF); }
constexpr uint8_t GreenPart(ColorValue color) { return static_cast<uint8_t>((color >> 8) & 0xFF); }
constexpr uint8_t BluePart(ColorValue color) { return static_cast<uint8_t>((color >> 16) & 0xFF); }
constexpr bool IsSystemColor(ColorValue color) { return (color & 0x80000000u) != 0; }
