#pragma once
// System colours: the desktop's colours by their classic index, read from the
// application's Qt palette at run time, or from a fixed classic table (tests
// switch to it so that pixels are the same on every machine).

#include <QColor>
#include <array>
#include <optional>

class QWidget;

#include "platform/Types.h"

namespace platform {

// Indexes of the system colours (the low byte of a system colour value).
enum SystemColorIndex : int32_t {
  ColorScrollBar = 0,
  ColorBackground = 1,
  ColorActiveCaption = 2,
  ColorInactiveCaption = 3,
  ColorMenu = 4,
  ColorWindow = 5,
  ColorWindowFrame = 6,
  ColorMenuText = 7,
  ColorWindowText = 8,
  ColorCaptionText = 9,
  ColorActiveBorder = 10,
  ColorInactiveBorder = 11,
  ColorAppWorkspace = 12,
  ColorHighlight = 13,
  ColorHighlightText = 14,
  ColorButtonFace = 15,
  ColorButtonShadow = 16,
  ColorGrayText = 17,
  ColorButtonText = 18,
  ColorInactiveCaptionText = 19,
  ColorButtonHighlight = 20,
  Color3DDarkShadow = 21,
  Color3DLight = 22,
  ColorInfoText = 23,
  ColorInfoBackground = 24,
  ColorHotLight = 26,
  ColorGradientActiveCaption = 27,
  ColorGradientInactiveCaption = 28,
  ColorMenuHighlight = 29,
  ColorMenuBar = 30
};

// The colour value naming a system colour: 0x80000000 plus the index.
constexpr ColorValue SystemColor(int32_t index) { return 0x80000000u | static_cast<ColorValue>(index & 0xFF); }
inline constexpr ColorValue ButtonFaceColor = 0x8000000Fu;

// The RGB value of system colour `index` (0 for an unknown index).
ColorValue SysColor(int32_t index);

// When on, SysColor answers from the fixed classic table instead of the palette.
void UseClassicSystemColors(bool on);
bool ClassicSystemColorsInUse();

// A colour value resolved to RGB: system colours through SysColor, others their low 24 bits.
ColorValue ResolveColor(ColorValue color);

// The relative luminance (0 black to 1 white) of a colour, system colours resolved,
// and the contrast ratio of two colours (1 to 21), both by the WCAG 2 formulas.
double RelativeLuminance(ColorValue color);
double ContrastRatio(ColorValue a, ColorValue b);

// The colour to draw text in on `back`: `preferred` when the two contrast by at
// least `minimum`, else black or white, whichever contrasts more with `back`.
// The result is RGB (system colours resolved). Text that a control would draw in
// a fixed or configured colour goes through this so that it stays readable on
// whatever the desktop's palette puts behind it.
ColorValue ReadableOn(ColorValue back, ColorValue preferred, double minimum = 4.5);

// The colour to grey a disabled text with on `back`: the palette's disabled text
// colour when it stands out from `back` by a ratio of 3 (on the button face
// itself, as well as the palette chose it to stand out from the face), else
// `ink` (the text's enabled colour, made readable on `back`) faded toward
// `back` only so far that it still stands out that much. On a box's page, where
// a light palette's grey all but vanishes, and on a fill a host made darker or
// lighter than the face, the text stays greyed and legible. RGB.
ColorValue GreyedOn(ColorValue back, ColorValue ink);

// The colour of a line that marks a control's shape on `back` (a check box's
// box, a slider's groove and thumb, a tab's edge): `preferred` (a 3D edge colour
// of the palette) when it contrasts with `back` by at least `minimum` (3, as
// for graphics), else `fallback` (a text colour of the palette) when that does,
// else black or white. On a dark palette the 3D shadows are as dark as the page;
// the line then takes the text colour the palette pairs with that page. RGB.
ColorValue OutlineOn(ColorValue back, ColorValue preferred, ColorValue fallback, double minimum = 3.0);

// The first of 64 even steps from `from` toward `to` that contrasts with `back`
// by at least `wanted`; `to` when none does. RGB in, RGB out.
ColorValue StandingOutToward(ColorValue back, ColorValue from, ColorValue to, double wanted);

// The face of a pressed button: the palette's Mid (read as the scroll bar
// colour), a shade darker than the button face, as Qt's own buttons darken
// when pressed; in the classic scheme the two are one grey.
ColorValue PressedFace();

// The colour of the 3-D edge `index` (ColorButtonHighlight, Color3DLight,
// ColorButtonShadow or Color3DDarkShadow) where it borders `face`: the palette's
// own where it stands out from `face` as plainly as the classic scheme's edge
// does from its face (for the shadows a ratio of at most 1.5 asked), else that
// colour moved toward white (the light edges) or black (the shadows) until it
// does, or as far as it goes; a highlight so moved stands a step (1.5) above
// the 3-D light as well. A dark palette's 3-D roles barely differ from its
// face; a bevel drawn in them would all but vanish, and its shadows all end
// near black, so that only the two light tones tell the frame styles apart. RGB.
ColorValue BevelOn(ColorValue face, int32_t index);

// Between RGB colour values (system colours resolved) and QColor.
QColor ToQColor(ColorValue color);
ColorValue FromQColor(const QColor& color);

// The colour dialog (object name "ChooseColor"), modal on `owner`, opened on
// `initial` (a system colour is shown resolved). Its custom colours are taken
// from `custom` and given back to it whether the user confirms or cancels, so a
// page that keeps them offers its custom colours again the next time. Returns
// the confirmed colour, or nothing when cancelled.
using CustomColors = std::array<ColorValue, 16>;
std::optional<ColorValue> ChooseColor(QWidget* owner, ColorValue initial, CustomColors& custom);

}  // namespace platform
