#pragma once
// Arranging the children of a multiple-document frame by the classic codes, for
// every program's Window menu: 0 cascade (one title bar a step), 1 tile
// horizontally (the windows one above the other, each the frame's full width),
// 2 tile vertically (side by side, each the full height), 3 line up the
// minimised windows along the bottom edge. Tiled windows fit the area: where
// their least sizes (minimum size or size hint) leave no room in one line, they
// take as many lines as they need (one above the other in columns, side by side
// in rows); where no arrangement fits, each keeps its least size in one line and
// the area scrolls to the rest, none covering another.

#include <QRect>
#include <QSize>
#include <vector>

class QMdiArea;
class QMdiSubWindow;

namespace CommonGui {

void ArrangeSubWindows(QMdiArea& area, int code);

// The places of tiled windows (in order) in an area of `room`, one above the
// other or `sideBySide`, for windows whose least sizes are `least` (one each):
// each line as thick as its thickest window needs and each window at least as
// long as its own, the room left over shared evenly; `scrollBar` is the width a
// scroll bar takes when they do not fit.
std::vector<QRect> TilePlaces(const std::vector<QSize>& least, bool sideBySide, QSize room, int scrollBar);

// Keeps the area's background on the palette's application workspace colour
// (its dark shade), also after the palette changes: Qt gives the area a brush
// of its own once, which would stay light on a desktop that turns dark.
void FollowPaletteBackground(QMdiArea& area);

// Where a new window of the size `qtPlace` has goes in an area of `room`, the
// windows shown before it having the title bars `titleBars`, `step` the
// cascade's step: where Qt put it (`qtPlace`), else the cascade's next place
// (one title bar down and right for each window shown before it), else the
// area's top-left corner, else the cascade's place moved left and up as far as
// it needs to lie whole in the area: the first of these where it lies whole in
// the area and covers no title bar, at its size. Where moving up covers a
// title bar, it stands at the cascade's height, shorter, down to its `least`
// size; where that does not fit either, at the cascade's place, no larger than
// the room from there (nor smaller than its least size: the area scrolls).
QRect NewWindowPlace(QSize room, const std::vector<QRect>& titleBars, QRect qtPlace, QSize least, int step);

// A document window shown in the area for the first time, its document loaded:
// it takes its own size, what its contents ask for now, no larger than the
// area, so that its content lays out smaller (a window whose least size is
// larger keeps that, and the area scrolls to the rest), and goes where
// NewWindowPlace says. A place that leaves little room never makes it smaller
// than its own size: it moves left or up before it is cut.
void FitNewWindow(QMdiArea& area, QMdiSubWindow& window);

// Makes the window as large as its contents ask for (their size hint, and the
// height a content that trades height for width needs at the window's width,
// and a scroll bar's height more when the window is narrower than they ask)
// where the area has room, and short of the title bars of the other windows that
// it leaves readable; it never shrinks a window.
void FitToContents(QMdiArea& area, QMdiSubWindow& window);

// Makes a window that reaches past the area's edges smaller, to lie inside the
// area again from where it stands (the area's scroll bars counted as room, as
// they go once it fits), but no smaller than `floor` nor than its least size.
// For a window grown by FitToContents when the area then shrinks (the menu and
// tool bars taking the larger font after it).
void ShrinkIntoArea(QMdiArea& area, QMdiSubWindow& window, QSize floor);

// The cascade's step: the height of the window's title bar (its frame above
// the contents), so that each window leaves the title bar before it readable.
int CascadeStep(const QMdiSubWindow& window);

}  // namespace CommonGui
