#pragma once
// Arranging the children of a multiple-document frame by the classic codes, for
// every program's Window menu: 0 cascade, 1 tile horizontally (the windows one
// above the other, each the frame's full width), 2 tile vertically (side by side,
// each the full height), 3 line up the minimised windows along the bottom edge.
// A tiled window keeps its least size (its minimum size or size hint); the
// windows after it move on, so that none covers another and an area with scroll
// bars reaches them all.

class QMdiArea;
class QMdiSubWindow;

namespace CommonGui {

void ArrangeSubWindows(QMdiArea& area, int code);

// Keeps the area's background on the palette's application workspace colour
// (its dark shade), also after the palette changes: Qt gives the area a brush
// of its own once, which would stay light on a desktop that turns dark.
void FollowPaletteBackground(QMdiArea& area);

// A window just added to the area that does not fit in it: Qt's placement puts
// such a window with its left or top edge outside the area, where the scroll
// bars never reach. It goes to the cascade's next place instead (one title bar
// down and right for each window shown before it), and the area scrolls to the
// rest. A window that fits keeps the place Qt found for it.
void PlaceInView(QMdiArea& area, QMdiSubWindow& window);

}  // namespace CommonGui
