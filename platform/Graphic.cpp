/*
 * Resolves colours, makes brushes and draws the borders of controls, each through Errors::Trap
 * with the function's name and arguments. A border first tries the desktop's edge drawing, which
 * handles the button face colour with a solid pen at a few widths; otherwise it is built from
 * one-pixel lines in shades derived from the colour. The line path changes the device context's
 * mapping mode and pen, and puts both back when it is done.
 */
#include "platform/Graphic.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/Errors.h"
#include "common/LibraryContext.h"
#include "platform/SystemColors.h"

using Errors::Arg;

namespace Graphic {

namespace {

constexpr ColorValue ButtonFace = platform::ButtonFaceColor;

// A plain narrowing would wrap: 319 would become 63 instead of 255.
uint8_t Clamp(int value) { return static_cast<uint8_t>(std::clamp(value, 0, 255)); }

// The standard look through the desktop's edge drawing; false when the case has none.
bool StandardEdge(platform::DeviceContext& dc, const RectangleType& rect, BorderStyleEnum style, int32_t width,
                  bool pressed, bool& drawn) {
  uint32_t edge = 0, flags = platform::BorderRect | (pressed ? platform::BorderPressed : 0u);
  if (style == BorderStyleEnum::Flat && width == 1) {
    edge = platform::EdgeRaisedOuter;
    flags |= platform::BorderMono;
  } else if (style == BorderStyleEnum::Bump && width == 2) {
    edge = platform::EdgeBump;
  } else if (style == BorderStyleEnum::Etched && width == 2) {
    edge = platform::EdgeEtched;
  } else if ((style == BorderStyleEnum::Raised || style == BorderStyleEnum::Sunken) && (width == 1 || width == 2)) {
    bool raised = style == BorderStyleEnum::Raised;
    edge = raised ? platform::EdgeRaisedOuter : platform::EdgeSunkenOuter;
    // The second pixel of width comes from adding the inner edge to the outer one.
    if (width == 2) edge |= raised ? platform::EdgeRaisedInner : platform::EdgeSunkenInner;
  } else {
    return false;
  }
  // The rect names its last pixel column and row, while the edge drawing gets bounds one past
  // them: 0 to 9 is passed as 0 to 10.
  RectangleType edgeRect{rect.Left, rect.Top, rect.Right + 1, rect.Bottom + 1};
  // The outcome of the drawing goes out through `drawn`; the return value only says that this case
  // belongs to the desktop's edges. The caller therefore does not draw lines over an edge whose
  // drawing reported false.
  drawn = dc.DrawEdge(edgeRect, edge, flags);
  return true;
}

// The colours that light and shade a border's sides, with Base being the border colour resolved to
// RGB.
struct Shades {
  ColorValue DarkShadow, Shadow, Highlight, Base;
};

Shades ShadesOf(ColorValue color) {
  // The button face takes the desktop's own shades, so it must be compared before the colour is
  // resolved; afterwards it would be a plain RGB value.
  if (color == ButtonFace)
    return {platform::SysColor(platform::Color3DDarkShadow), platform::SysColor(platform::ColorButtonShadow),
            platform::SysColor(platform::ColorButtonHighlight), GetColor(color)};
  ColorValue base = GetColor(color);
  // Gives dark shadow, shadow and highlight for one channel. 200 yields 8, 104 and 255 (264
  // clamped); 100 yields 0, 4 and 164.
  auto channel = [](uint8_t c) {
    int shadow = std::max(c - 96, 0);
    return std::array<uint8_t, 3>{Clamp(shadow - 96), static_cast<uint8_t>(shadow), Clamp(c + 32 + 32)};
  };
  auto r = channel(RedPart(base)), g = channel(GreenPart(base)), b = channel(BluePart(base));
  return {RGBColor(r[0], g[0], b[0]), RGBColor(r[1], g[1], b[1]), RGBColor(r[2], g[2], b[2]), base};
}

}  // namespace

ColorValue GetColor(ColorValue color) {
  return Errors::Trap(
      CurrentLibrary(), "Graphic", "GetColor", {Arg(color)}, [&] { return platform::ResolveColor(color); },
      ColorValue{0});
}

platform::Brush CreateBrush(FillStyleEnum fillStyle, ColorValue color) {
  return Errors::Trap(
      CurrentLibrary(), "Graphic", "CreateBrush", {Arg::Type("FillStyleEnum"), Arg(color)},
      [&] { return platform::Brush{fillStyle, color}; }, platform::Brush{FillStyleEnum::Transparent, color});
}

bool DrawBorder(platform::DeviceContext& dc, const RectangleType& rect, ColorValue color, BorderStyleEnum style,
                PenLineStyleEnum penStyle, int32_t width, bool pressed) {
  // Passed as a callable, so the argument list is not built here on each draw.
  auto args = [&] {
    return std::vector<Arg>{Arg(reinterpret_cast<uintptr_t>(&dc)), Arg::Type("RectangleType"), Arg(color),
                            Arg::Type("BorderStyleEnum"), Arg::Type("PenLineStyleEnum"), Arg(width)};
  };
  return Errors::Trap(
      CurrentLibrary(), "Graphic", "DrawBorder", args,
      [&] {
        if (width < 1 || penStyle == PenLineStyleEnum::Invisible || static_cast<int32_t>(style) <= -1) return false;
        // Keeps the system colour bit and the low 24 bits, so stray bits between them cannot spoil
        // the comparison with the button face.
        ColorValue base = color & 0x80FFFFFFu;
        if (base == ButtonFace && penStyle == PenLineStyleEnum::Solid) {
          bool drawn = false;
          if (StandardEdge(dc, rect, style, width, pressed, drawn)) return drawn;
        }
        // The offsets below count single pixels, so the mode must be set before any line is drawn.
        MappingModeEnum previousMode = dc.SetMapMode(MappingModeEnum::Pixels);
        platform::Pen previousPen = dc.CurrentPen();
        const int32_t L = rect.Left, T = rect.Top, R = rect.Right, B = rect.Bottom;
        // The pen is always one pixel wide; thicker borders come from drawing several rings side
        // by side.
        auto withPen = [&](ColorValue penColor, auto&& draw) {
          dc.SelectPen({penStyle, 1, penColor});
          draw();
          dc.SelectPen(previousPen);
        };
        // Draws the left and top sides of ring k, where ring 1 is the outermost. For a rect from 0
        // to 9, ring 1 runs from (0, 9) up to (0, 0) and on to (10, 0), one past the last column.
        auto topLeft = [&](int32_t k) {
          dc.MoveTo(L + k - 1, B - k + 1);
          dc.LineTo(L + k - 1, T + k - 1);
          dc.LineTo(R - k + 2, T + k - 1);
        };
        // The matching right and bottom sides. Both shapes cover the ring's top right and bottom
        // left corners, so the one drawn later decides their colour; calling this after topLeft
        // matters.
        auto bottomRight = [&](int32_t k) {
          dc.MoveTo(R - k + 1, T + k - 1);
          dc.LineTo(R - k + 1, B - k + 1);
          dc.LineTo(L + k - 2, B - k + 1);
        };
        if (style == BorderStyleEnum::Flat) {
          withPen(GetColor(base), [&] {
            // All four sides share one colour, so the lines run the full length and may cross at
            // the corners.
            for (int32_t k = 1; k <= width; ++k) {
              dc.MoveTo(L, T + k - 1);
              dc.LineTo(R + 1, T + k - 1);
              dc.MoveTo(R - k + 1, T);
              dc.LineTo(R - k + 1, B + 1);
              dc.MoveTo(R, B - k + 1);
              dc.LineTo(L - 1, B - k + 1);
              dc.MoveTo(L + k - 1, B);
              dc.LineTo(L + k - 1, T - 1);
            }
          });
        } else if (static_cast<int32_t>(style) <= static_cast<int32_t>(BorderStyleEnum::Bump)) {
          Shades s = ShadesOf(base);
          // In order: inner rings' top left, inner rings' bottom right, outer rings' top left,
          // outer rings' bottom right.
          ColorValue pass[4];
          switch (style) {
            case BorderStyleEnum::Raised: pass[0] = s.Highlight, pass[1] = s.Shadow, pass[2] = s.Base, pass[3] = s.DarkShadow; break;
            case BorderStyleEnum::Sunken: pass[0] = s.DarkShadow, pass[1] = s.Base, pass[2] = s.Shadow, pass[3] = s.Highlight; break;
            case BorderStyleEnum::Etched: pass[0] = s.Highlight, pass[1] = s.Shadow, pass[2] = s.Shadow, pass[3] = s.Highlight; break;
            default: pass[0] = s.DarkShadow, pass[1] = s.Base, pass[2] = s.Base, pass[3] = s.DarkShadow; break;  // Bump
          }
          // An odd width gives the extra ring to the inner half: width 3 has ring 1 outside and
          // rings 2 and 3 inside. At width 1 the outer half is empty and only the first two passes
          // draw.
          const int32_t half = width / 2;
          withPen(pass[0], [&] { for (int32_t k = half + 1; k <= width; ++k) topLeft(k); });
          withPen(pass[1], [&] { for (int32_t k = half + 1; k <= width; ++k) bottomRight(k); });
          withPen(pass[2], [&] { for (int32_t k = 1; k <= half; ++k) topLeft(k); });
          withPen(pass[3], [&] { for (int32_t k = 1; k <= half; ++k) bottomRight(k); });
        }
        dc.SetMapMode(previousMode);
        return true;
      },
      false);
}

}  // namespace Graphic
