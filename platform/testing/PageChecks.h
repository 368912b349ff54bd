#pragma once
// Checks of a property page's children that the page tests of several modules share.

#include <QRect>
#include <functional>
#include <span>
#include <string>
#include <vector>

class QAbstractScrollArea;
class QFont;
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

// The faults of a window's arrangement, through every container in it (widgets
// with a layout, frames, group boxes, button boxes, scroll areas' contents; not
// the insides of Qt's compound widgets nor of self-drawn controls): a shown
// child that reaches out of its parent, two shown siblings that overlap (a group
// box, or a widget with the property "kovaBackdrop", stands behind the others; a
// size grip over the window's corner is no fault), a label whose text (each
// line, plain text without word wrap) is wider than the label, and a push
// button whose text is wider than the inside of its frame. One line each, naming the widgets by object name, else text, else class.
std::vector<std::string> LayoutFaults(const QWidget& window);

// The font sizes every dialog and form is laid out at in the tests, in points.
inline constexpr double LayoutTestPoints[] = {8, 10, 14};

// The font sizes the controls are drawn at in the tests: the classic size first.
inline constexpr double ControlTestPoints[] = {8.25, 10, 14};

// Runs `body` once at each of `points` with the application font at that size
// (same face), and puts the application font back afterwards.
void AtFontSizes(std::span<const double> points, const std::function<void(double points)>& body);
// The same at each of LayoutTestPoints.
void AtEveryTestFontSize(const std::function<void(double points)>& body);

// Fault lines as one text for a failure message, a line each.
std::string FaultLines(const std::vector<std::string>& faults);

// Lays out `make`'s window at each of LayoutTestPoints (the application font
// at that size, same face), shows it, and returns LayoutFaults prefixed by the
// size; `make` returns a new top-level window, deleted afterwards. The
// application font is restored. `seen`, when given, is called with each window
// as laid out and its size in points (for screenshots).
std::vector<std::string> LayoutFaultsAtEverySize(const std::function<QWidget*()>& make,
                                                 const std::function<void(QWidget&, double)>& seen = {});

// The texts `draw` draws through platform::DeviceContext (in `font`) that are
// not shown whole between the pixels `left` and `right` of what it draws on:
// drawn past them, or cut by the clip (a pixel of slack for a box rounded
// outwards). A text whose middle lies right of `right` (a button's caption
// beside the room) is passed over. One line each, starting with `name`.
std::vector<std::string> TextsNotWhole(const std::function<void()>& draw, const QFont& font, int left, int right,
                                       const std::string& name);

// What scrolling can bring into `area`'s view, in its viewport's coordinates
// (those of a document area's windows): a child inside it can be seen whole.
QRect ReachableByScrolling(const QAbstractScrollArea& area);

}  // namespace platform::guitest
