#pragma once
// Drawing services of the self-drawn controls: a colour value that may name a
// system colour resolved to RGB, a fill brush from FillStyleEnum, and a border in
// one of the BorderStyleEnum styles drawn with a PenLineStyleEnum pen.

#include <cstdint>

#include "platform/DeviceContext.h"
#include "platform/Types.h"

namespace Graphic {

// With the top bit clear, the colour's low 24 bits; with it set, the current
// colour of the system colour whose index is the low byte.
ColorValue GetColor(ColorValue color);

// Solid gives a solid brush of the colour; any other value is the hatch style of a
// hatched brush. The colour goes to the brush as it is (system colours are
// resolved when the brush is used).
platform::Brush CreateBrush(FillStyleEnum fillStyle, ColorValue color);

// Draws a border `width` pixels wide inside `rect`, whose Right and Bottom are the
// last pixel column and row of the border. Nothing is drawn and false returned
// when the width is below 1, the pen is Invisible or the style is None (or lower).
// The button face colour with a Solid pen gives the desktop's edge look for the
// widths that look has (Flat 1, Raised and Sunken 1 and 2, Etched and Bump 2);
// every other case is drawn line by line in shades of the colour. The device
// context's mapping mode is pixels while the border is drawn and is restored.
// `pressed`: the border of a pressed button on the palette's pressed face, whose
// desktop edges stand out from that face (platform::BorderPressed).
bool DrawBorder(platform::DeviceContext& dc, const RectangleType& rect, ColorValue color, BorderStyleEnum style,
                PenLineStyleEnum penStyle, int32_t width, bool pressed = false);

}  // namespace Graphic
