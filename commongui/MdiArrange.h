#pragma once
// Arranging the children of a multiple-document frame by the classic codes, for
// every program's Window menu: 0 cascade, 1 tile horizontally (the windows one
// above the other, each the frame's full width), 2 tile vertically (side by side,
// each the full height), 3 line up the minimised windows along the bottom edge.
// A tiled window keeps its least size (its minimum size or size hint); the
// windows after it move on, so that none covers another and an area with scroll
// bars reaches them all.

class QMdiArea;

namespace CommonGui {

void ArrangeSubWindows(QMdiArea& area, int code);

}  // namespace CommonGui
