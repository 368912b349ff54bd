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

}  // namespace platform::guitest
