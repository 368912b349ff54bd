#pragma once
// The entry box's layout: the text rectangle, the line table, the caret moves,
// the panes of the split view with their scroll limits, and the caret's place.
// Pure functions of the state, the size and a text measure; the control calls
// them before each drawing and the tests call them directly.
//
// Positions: SelStart and SelLength count characters from 0; line starts and
// ends count from 1 (End is the line's break character, or length + 1).

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

namespace InkWell {

struct EntryMetrics {
  int32_t Avg = 7;         // average character width
  int32_t LineHeight = 13; // height of one line
};

// The width in pixels of a text that starts at a tab stop (tabs expanded).
using TextWidthFn = std::function<int32_t(const QString& text)>;

// Characters `from` (0-based) to `from + count` of `text` as a QString that
// shares them: a line is measured and drawn without being copied (a line of a
// large file may be hundreds of megabytes). `text` must stay unchanged while
// the result is used.
inline QString SharedPart(const QString& text, qsizetype from, qsizetype count) {
  return QString::fromRawData(text.constData() + from, count);
}

struct EntryLine {
  int32_t Start = 1;
  int32_t End = 1;
  int32_t Width = 0;  // UnmeasuredWidth until the line is first used (an indexed table)
};

inline constexpr int32_t UnmeasuredWidth = -1;

// The line table. BuildLines measures every line at once; an index (IndexLines,
// kept up to date by UpdateLines) measures a line when it is first used, so a
// large text costs only the lines that are shown or walked over.
struct EntryLines {
  mutable std::vector<EntryLine> Line{EntryLine{}};
  mutable int32_t MaxLineWidth = 0;
  // Of an index: the text and the measure its lines' widths come from.
  const QString* Text = nullptr;
  TextWidthFn Measure;
  // True while MaxLineWidth is not known to be the widest line's (an index not
  // measured through): it then holds what the caller set and grows as lines are measured.
  bool PartlyMeasured = false;
  int32_t Count() const { return static_cast<int32_t>(Line.size()); }
  // Measures every line and makes MaxLineWidth the widest line's.
  void MeasureAll();
  // Line i (from 1), measured.
  const EntryLine& operator()(int32_t i) const {
    EntryLine& line = Line[static_cast<size_t>(i - 1)];
    if (line.Width == UnmeasuredWidth) MeasureLine(line);
    return line;
  }

 private:
  void MeasureLine(EntryLine& line) const;
};

// What the control keeps between drawings: splits, scroll positions, selection,
// active pane and the caret line.
struct EntryView {
  bool HorSplit = false, VerSplit = false, HorScroll = false, VerScroll = false;
  int32_t HorSplitPos = 3, VerSplitPos = 3;
  int32_t HorScrollPosLeft = 1, HorScrollPosRight = 1, VerScrollPosTop = 1, VerScrollPosBottom = 1;
  int32_t SelStart = 0, SelLength = 0;
  int32_t ActivePane = 4;
  int32_t CaretLine = 1;
  int32_t CaretX = 0;  // the caret's x as last placed; 0 = not placed
};

// The size and frame the layout starts from.
struct EntryFrame {
  int32_t ClientWidth = 0, ClientHeight = 0;
  int32_t BorderSize = 0;
  int32_t TextPadding = 0;
  // The room wanted between a pane's edges and its text, left and right, so that
  // the text does not run against the frame, the split bar or the button.
  int32_t TextMargin = 0;
  int32_t ButtonPixelWidth = 0;  // taken off the text area when ButtonShown
  bool ButtonShown = false;
  bool ButtonOnly = false;  // a plain button: the whole control is the button
  int32_t Alignment = 0;
};

// What the layout computes.
struct EntryGeometry {
  int32_t TextLeft = 0, TextRight = 0, TextTop = 0, TextBottom = 0;
  int32_t ButtonLeft = 0;
  int32_t LeftPaneWidth = 0, RightPaneWidth = 0, LeftPaneChars = 0, RightPaneChars = 0;
  int32_t TopPaneLines = 0, BottomPaneLines = 0;
  int32_t HorScrollMaxLeft = 1, HorScrollMaxRight = 1, VerScrollMaxTop = 1, VerScrollMaxBottom = 1;
  int32_t TopPaneOffset = 1, BottomPaneOffset = 1;
  // The margin the panes keep (the frame's, less what a text needs to fit unscrolled).
  int32_t TextMargin = 0;
  // The caret: shown when CaretShown, at (CaretX, CaretY) with the line's height.
  bool CaretShown = false;
  int32_t CaretX = 0, CaretY = 0;
  bool TextRectEmpty() const { return TextLeft >= TextRight || TextTop >= TextBottom; }
};

// Lines end at CR, LF or CR LF (one break of two characters); no wrapping.
EntryLines BuildLines(const QString& text, const TextWidthFn& width);

// The same lines as an index over `text` (which must outlive it), none measured
// yet: widths are measured through `width` on first use (PartlyMeasured, with
// MaxLineWidth 0 until the caller sets it or calls MeasureAll).
EntryLines IndexLines(const QString& text, const TextWidthFn& width);

// Brings an index up to date after `removed` characters at offset `at` (from 0)
// gave way to `inserted` characters in its text: only the lines around the edit
// are scanned again; the lines after it move. A fully measured index stays so
// (MaxLineWidth exact); a partly measured one measures nothing here.
void UpdateLines(EntryLines& lines, int32_t at, int32_t removed, int32_t inserted);

// The text rectangle and the button's left edge.
void TextRectangle(const EntryFrame& frame, const EntryView& view, EntryGeometry& g);

// The margin the panes keep (TextMargin of the geometry): the frame's, unless the
// longest line fits the text rectangle only with less.
void FitTextMargin(const EntryFrame& frame, const EntryLines& lines, EntryGeometry& g);

// The panes (inside the geometry's TextMargin): visible lines and characters, scroll limits (written back into the
// view), vertical alignment offsets; the split positions limited to the text rectangle.
void LayoutPanes(const EntryFrame& frame, const EntryLines& lines, const EntryMetrics& m, EntryGeometry& g,
                 EntryView& view);

// Carries out a movement (MovementTypeEnum) on the selection and caret line and
// scrolls the active pane to show the caret; uses the panes of the last layout.
void ApplyMovement(int32_t movement, const QString& text, const EntryFrame& frame, const EntryLines& lines,
                   const EntryMetrics& m, const TextWidthFn& width, const EntryGeometry& g, EntryView& view);

// Justified text (Alignment with the Justify bit, 64): a line narrower than its
// pane gives the room left over to its blanks after its last tab (the columns
// before it stay on their tab stops), so that the line ends at the pane's right
// edge; each such blank gets Room / Breaks pixels more, the first Room % Breaks
// one pixel more again. A line without such a blank keeps the left alignment.
struct LineJustification {
  int32_t From = 0;    // index in the line of the first character after its last tab
  int32_t Breaks = 0;  // blanks from there on
  int32_t Room = 0;    // pixels to spread over them
  bool Active() const { return Breaks > 0 && Room > 0; }
  // The extra pixels in front of character `count` (0-based) of the line.
  int32_t Before(const QString& line, int32_t count) const;
};
inline constexpr int32_t JustifyBit = 64;
LineJustification JustifyLine(int32_t alignment, const QString& line, int32_t paneWidth, int32_t lineWidth);
// The width of the first `count` characters of line L in a pane (1 to 4), with
// the room a justified line adds to its blanks.
int32_t PanePrefixWidth(int32_t pane, const QString& text, const EntryLine& L, int32_t count, const EntryFrame& frame,
                        const EntryGeometry& g, const TextWidthFn& width);

// The x origin of line `i` in a pane (1 to 4), after scrolling and alignment.
int32_t LineOrigin(int32_t pane, int32_t lineWidth, const EntryFrame& frame, const EntryMetrics& m,
                   const EntryGeometry& g, const EntryView& view);
// The top of line i's row in a pane (text from top - 1), or INT32_MIN when the line is not in the pane.
int32_t RowTop(int32_t pane, int32_t i, const EntryFrame& frame, const EntryMetrics& m, const EntryGeometry& g,
               const EntryView& view);
// The pane's rectangle (left, top, right, bottom; right and bottom outside); empty when the pane is absent.
struct PaneRect {
  int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
  bool Empty() const { return Left >= Right || Top >= Bottom; }
};
PaneRect PaneRectangle(int32_t pane, const EntryFrame& frame, const EntryGeometry& g, const EntryView& view);

// Places the caret in the active pane (also on an empty line and in an empty text).
void PlaceCaret(const QString& text, const EntryFrame& frame, const EntryLines& lines, const EntryMetrics& m,
                const TextWidthFn& width, EntryGeometry& g, EntryView& view);

// The scroll bars (15 pixels thick) of the panes: one vertical bar per pane row
// at the right of the text, one horizontal bar per pane column below it.
struct ScrollBarBox {
  bool Vertical = true;
  int32_t Pane = 4;  // the pane whose row (vertical) or column (horizontal) it scrolls
  PaneRect Rect;
  int32_t Pos = 1, Max = 1, Visible = 1;
  // The length of each arrow button: 15, or half the bar when that is shorter;
  // 0 for a bar under 16 pixels, which shows only its strip.
  int32_t ArrowLength() const;
  // The thumb's rectangle inside the track; empty when there is nothing to
  // scroll (the bar then looks disabled, as a native one does) or no room.
  PaneRect Thumb() const;
};
std::vector<ScrollBarBox> ScrollBars(const EntryFrame& frame, const EntryGeometry& g, const EntryView& view);
// The square where a horizontal and a vertical bar meet (empty unless both are on).
PaneRect ScrollCorner(const EntryFrame& frame, const EntryGeometry& g, const EntryView& view);

// A point on a scroll bar: Part 0 none; 1 to 4 on a vertical bar, 5 to 8 on a
// horizontal one (back arrow, forward arrow, page back, page forward, in that
// order); Target the scroll position under the point.
struct ScrollHit {
  int Part = 0;
  int32_t Pane = 4;
  int32_t Target = 1;
};
ScrollHit HitScrollBar(const std::vector<ScrollBarBox>& bars, int32_t x, int32_t y);

// Switches the view's scroll bars on only where the text needs them: the
// vertical bar when some pane row shows fewer lines than the text has, the
// horizontal bar when some pane column is narrower than its longest line. A bar
// that comes takes room from the other direction, which may then need its bar too.
void FitScrollBars(const EntryFrame& frame, const EntryLines& lines, const EntryMetrics& m, EntryView& view);

// The whole layout in drawing order: text rectangle, lines and margin, movement, panes, caret.
void ComputeLayout(int32_t movement, const QString& text, const EntryFrame& frame, const EntryMetrics& m,
                   const TextWidthFn& width, EntryLines& lines, EntryGeometry& g, EntryView& view);
// The same over a line table the caller keeps for `text` (the control's index).
void ComputeLayoutOver(int32_t movement, const QString& text, const EntryFrame& frame, const EntryMetrics& m,
                       const TextWidthFn& width, const EntryLines& lines, EntryGeometry& g, EntryView& view);

// The 0-based line index holding character offset `offset`.
int32_t LineOfOffset(const EntryLines& lines, int32_t offset);

}  // namespace InkWell
