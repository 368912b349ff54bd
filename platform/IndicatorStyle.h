#pragma once
// Check boxes and option buttons whose box or circle stands out on any palette.
//
// The desktop's style outlines an unchecked box or circle a shade darker than
// the page. On a dark palette that shade is as dark as the page, and an
// unchecked check box or option button all but vanishes. A proxy over the
// application's style draws that outline again on a dark palette, halfway
// between the page and its text (the palette's Disabled text while disabled),
// so that it stands out as the text does; on a light palette it changes nothing.
// The check boxes of list, tree and table items get the same against the view's
// base and text colours. Above the classic desktop font the box and the
// circle grow in proportion to the font of the text beside them.

class QWidget;

namespace platform {

// Puts the proxy over the application's style; a later call does nothing.
// Call it once the QApplication exists.
void UseOutlinedIndicators();

// How many pixels wider the proxy draws `button`'s box (or, when `option`,
// circle) than the style beneath it would at its font: the room a layout that
// allowed for the style's own size adds. 0 without the proxy.
int IndicatorGrowth(const QWidget& button, bool option);

}  // namespace platform
