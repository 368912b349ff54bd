#pragma once
// Tab in a window's reading order. Qt moves the focus along the order in which
// the widgets were made; a window whose controls are made out of their visual
// order (its own buttons first, an editor's fields after them, rows a grid adds
// when it grows) then sends Tab to and fro. Here the order is read from how the
// window is laid out, at the moment Tab is pressed:
//  - a layout in its order: a grid layout row by row, each row from left to
//    right; a form layout row by row, label before field; a box layout in its
//    direction; a stacked layout page by page;
//  - a widget without a layout (or the children its layout does not place):
//    its children from top to bottom, then from left to right; a tab widget
//    its tab bar, then its pages;
//  - a widget that takes the focus by Tab is one stop with all it holds (a
//    combo box, an entry box), except a scroll area, which is a stop of its own
//    when it takes the focus and is followed by the widget it scrolls.

#include <vector>

class QWidget;

namespace CommonGui {

// The widgets inside `root` that Tab stops at, in reading order, whether or not
// they can take the focus now (hidden or disabled ones are skipped when Tab
// moves).
std::vector<QWidget*> TabStops(QWidget& root);

// Moves the focus from the stop that holds it to the next one (`forward`) or
// the previous one that can take it now, round from the last to the first; a
// stop inside a scroll area is scrolled into view. False, and nothing moved,
// when the focus is on none of the stops of `root`.
bool MoveFocusAlongTabStops(QWidget& root, bool forward);

// Gives the focus to the first stop of `root` that can take it now; false when
// none can.
bool FocusFirstTabStop(QWidget& root);

}  // namespace CommonGui
