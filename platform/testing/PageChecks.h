#pragma once
// Checks of a property page's children that the page tests of several modules share.

#include <string>
#include <vector>

class QWidget;

namespace platform::guitest {

// The check boxes among the page's direct children whose square the desktop's
// style cannot show whole: one line per fault, naming the box and saying whether
// its square runs out of the box or which control covers it. Frames (group
// boxes) are passed over: they stand behind the fields they surround.
std::vector<std::string> HiddenCheckBoxSquares(const QWidget& page);

// Where a caption's text ends, in pixels from its left: by its size hint, or by
// the last column it draws in when it has room to spare (which sees the text as
// the style draws it, disabled text too).
enum class CaptionEnd { Hinted, Drawn };

// The captions (frameless labels and check boxes) among the page's direct
// children that the page does not show whole and clear, and the children it does
// not hold: one line per fault, naming a caption that is cut (its text ends past
// its width), a caption whose text line (through its middle, `gap` pixels past
// its text's end) runs under another control, or a child that reaches out of the
// page. Frames (group boxes) are passed over: they stand behind their fields.
std::vector<std::string> CoveredCaptions(const QWidget& page, int gap = 0, CaptionEnd end = CaptionEnd::Hinted);

}  // namespace platform::guitest
