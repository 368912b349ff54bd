/*
 * Turns a text, a frame size and the kept view state into pixel positions for lines, panes, scroll
 * bars and the caret. ScanLines cuts the text into a line table whose widths are measured at once
 * or on first use. ComputeLayoutOver then runs rectangle, margin, movement, panes and caret in
 * that order, each step reading what the earlier ones left in the shared EntryGeometry and
 * EntryView. The movement step still reads pane sizes from the previous run, so a caller has to
 * pass the same geometry from call to call. PaneRectangle, LineOrigin, RowTop and ScrollBars read
 * the finished result, and HitScrollBar maps a point back to a scroll position.
 */
#include "inkwell/EntryBoxLayout.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "inkwell/InkWellTypes.h"
#include "platform/Screen.h"

namespace InkWell {

namespace {

// Centring needs bits 2 and 4 together, and such a value also passes RightAligned. Code that tells
// the two apart has to test Centred first, as AlignOffset does.
bool Centred(int32_t a) { return (a & 6) == 6; }
bool RightAligned(int32_t a) { return (a & 2) != 0; }

// Width of the first `count` characters of line `line`.
int32_t PrefixWidth(const QString& text, const EntryLine& line, int32_t count, const TextWidthFn& width) {
  // The count can be negative: for a caret between the CR and LF of one break, LineAt picks the
  // following line, whose start lies past the caret. The prefix is then empty and the caret falls
  // on that line's start.
  if (count <= 0) return 0;
  // The prefix is measured as one run from the line's start, not summed from pieces, because tabs
  // expand from where the measured text begins.
  return width(SharedPart(text, line.Start - 1, std::min(count, line.End - line.Start)));
}

// The width of a pane column's text inside its padding, split bar and margins:
// the left column (panes 1 and 3) or the right one (2 and 4).
int32_t PaneTextWidth(bool left, const EntryFrame& f, const EntryGeometry& g, const EntryView& v) {
  const int32_t column = left ? v.VerSplitPos - g.TextLeft : g.TextRight - v.VerSplitPos;
  return column - f.TextPadding - 2 - 2 * g.TextMargin;
}

// The active pane's width and text origin before alignment.
void PaneExtent(int32_t pane, const EntryFrame& f, const EntryMetrics& m, const EntryGeometry& g,
                const EntryView& v, int32_t& w, int32_t& x0) {
  // Scroll positions count from 1 in steps of the average character width, so position 4 with Avg
  // 7 moves the origin 21 pixels to the left. The widths are the scrollable ones from PaneColumns,
  // not just the visible part.
  if (pane == 1 || pane == 3) {
    w = g.LeftPaneWidth;
    x0 = g.TextLeft + g.TextMargin - (v.HorScrollPosLeft - 1) * m.Avg;
  } else {
    w = g.RightPaneWidth;
    x0 = v.VerSplitPos + 2 + f.TextPadding + g.TextMargin - (v.HorScrollPosRight - 1) * m.Avg;
  }
}

int32_t AlignOffset(int32_t alignment, int32_t w, int32_t lineWidth) {
  if (Centred(alignment)) return (w - lineWidth) / 2;
  if (RightAligned(alignment)) return w - lineWidth;
  return 0;
}

// One pane row: visible lines, scroll limit and offset from its height.
void PaneRows(int32_t height, const EntryLines& lines, const EntryMetrics& m, int32_t alignment, int32_t& paneLines,
              int32_t& scrollPos, int32_t& scrollMax, int32_t& offset) {
  paneLines = m.LineHeight > 0 ? height / m.LineHeight : 0;
  if (paneLines < 1) paneLines = 0;
  const int32_t textHeight = lines.Count() * m.LineHeight;
  // A text that fits is never scrolled, and its spare height goes above it as the alignment asks.
  // For a height of 40 and two lines of 13, bit 32 gives offset 8, bit 8 gives 15 and neither
  // gives 1.
  if (lines.Count() <= paneLines) {
    scrollPos = 1;
    scrollMax = 1;
    if (alignment & 32) offset = platform::RoundHalfEven((height - textHeight) / 2.0 + 1);
    else if (alignment & 8) offset = height - textHeight + 1;
    else offset = 1;
  } else {
    scrollMax = lines.Count() - paneLines + 1;
    if (scrollPos > scrollMax) scrollPos = scrollMax;
    offset = 1;
  }
}

// One pane column: scroll limit and scrollable width from its visible width.
void PaneColumns(int32_t visible, int32_t maxLineWidth, const EntryMetrics& m, int32_t& scrollPos,
                 int32_t& scrollMax, int32_t& paneWidth) {
  if (maxLineWidth > visible && m.Avg > 0) {
    // This rounds the hidden width up to whole steps, so that the last position brings the end of
    // the longest line into view. With 200 pixels of text, 100 visible and Avg 7 the limit is 99 /
    // 7 + 2 = 16, and the pane becomes 100 + 15 * 7 = 205 wide, enough for the 200.
    scrollMax = std::max(1, (maxLineWidth - visible - 1) / m.Avg + 2);
    scrollPos = std::clamp(scrollPos, 1, scrollMax);
    paneWidth = visible + (scrollMax - 1) * m.Avg;
  } else {
    scrollMax = 1;
    scrollPos = 1;
    paneWidth = visible;
  }
}

}  // namespace

namespace {

bool IsBreak(char16_t c) { return c == u'\r' || c == u'\n'; }

// The offset of the first CR or LF of c[0, n), or n: eight characters a step
// where the machine compares eight at once (lines are long, breaks rare).
size_t BreakOffset(const char16_t* c, int32_t n) {
  size_t i = 0;
  // A negative count has to become 0 before the conversion, or it would turn into a huge unsigned
  // size.
  const size_t size = static_cast<size_t>(std::max(n, 0));
#if defined(__SSE2__)
  const __m128i cr = _mm_set1_epi16(u'\r'), lf = _mm_set1_epi16(u'\n');
  for (; i + 8 <= size; i += 8) {
    // A line may start at any character, so the load must not assume alignment. The loop condition
    // keeps all eight characters inside the range; the plain loop below handles the rest.
    const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c + i));
    const int mask = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi16(units, cr), _mm_cmpeq_epi16(units, lf)));
    // The byte mask holds two bits for each 16-bit character, hence the halving: a break in
    // character 3 sets bits 6 and 7, and 6 / 2 gives 3.
    if (mask != 0) return i + static_cast<size_t>(std::countr_zero(static_cast<unsigned>(mask))) / 2;
  }
#endif
  while (i < size && !IsBreak(c[i])) ++i;
  return i;
}

// Appends the lines of text[from, to) (from 0; `from` starts a line, `to` is the
// start of a line or the text's length) with their widths through `width`, or
// unmeasured without one. The whole text gives at least one line, and a text
// ending with a break an empty last line.
void ScanLines(const QString& text, int32_t from, int32_t to, const TextWidthFn* width, std::vector<EntryLine>& out,
               int32_t& maxWidth) {
  const int32_t len = static_cast<int32_t>(text.size());
  const char16_t* c = reinterpret_cast<const char16_t*>(text.constData());
  int32_t start = from + 1;  // 1-based
  // The test against the length lets an empty text in: start is 1 and `to` is 0, so the second
  // test alone would yield no line at all.
  while (to == len || start <= to) {
    // Without a further break this is length + 1, the End that a last line has by convention.
    const int32_t pos = start + static_cast<int32_t>(BreakOffset(c + start - 1, len - start + 1));
    EntryLine line;
    line.Start = start;
    line.End = pos;
    // An empty line gets its width here even in an index, so it never reaches the measure
    // function.
    if (pos == start) line.Width = 0;
    else if (width) line.Width = (*width)(SharedPart(text, start - 1, pos - start));
    else line.Width = UnmeasuredWidth;
    maxWidth = std::max(maxWidth, line.Width);
    out.push_back(line);
    if (pos > len) return;
    int32_t q = pos;
    // CR LF is skipped as one break while End stays on the CR. The text "a", CR, LF gives the
    // lines (1, 2) and (4, 4).
    if (c[pos - 1] == u'\r' && pos < len && c[pos] == u'\n') q = pos + 1;
    start = q + 1;
    if (q >= len) {  // a text ending with a break has an empty last line
      out.push_back(EntryLine{len + 1, len + 1, 0});
      return;
    }
  }
}

// The 1-based line whose End is the first at or after `offset` + 1 (the last line otherwise).
int32_t LineAt(const std::vector<EntryLine>& lines, int32_t offset) {
  const auto it = std::lower_bound(lines.begin(), lines.end(), offset + 1,
                                   [](const EntryLine& l, int32_t value) { return l.End < value; });
  if (it == lines.end()) return static_cast<int32_t>(lines.size());
  return static_cast<int32_t>(it - lines.begin()) + 1;
}

}  // namespace

// Runs from the const operator() too, so merely reading a line can write its width and raise
// MaxLineWidth. The entries are changed in place, which keeps references to other lines valid.
void EntryLines::MeasureLine(EntryLine& line) const {
  line.Width =
      (line.End > line.Start && Text && Measure) ? Measure(SharedPart(*Text, line.Start - 1, line.End - line.Start)) : 0;
  MaxLineWidth = std::max(MaxLineWidth, line.Width);
}

void EntryLines::MeasureAll() {
  // The maximum restarts from 0 so that it can also shrink. Lines that already have a width are
  // not measured again, but still count towards it.
  MaxLineWidth = 0;
  for (EntryLine& line : Line) {
    if (line.Width == UnmeasuredWidth) MeasureLine(line);
    MaxLineWidth = std::max(MaxLineWidth, line.Width);
  }
  PartlyMeasured = false;
}

EntryLines BuildLines(const QString& text, const TextWidthFn& width) {
  EntryLines lines;
  // The default table already holds the single empty line that an empty text needs.
  if (text.isEmpty()) return lines;
  // A new table starts with one default line, which must go before the scan appends the real ones.
  lines.Line.clear();
  ScanLines(text, 0, static_cast<int32_t>(text.size()), &width, lines.Line, lines.MaxLineWidth);
  return lines;
}

EntryLines IndexLines(const QString& text, const TextWidthFn& width) {
  EntryLines lines;
  lines.Line.clear();
  lines.Line.reserve(static_cast<size_t>(text.size() / 64 + 1));
  int32_t ignored = 0;
  ScanLines(text, 0, static_cast<int32_t>(text.size()), nullptr, lines.Line, ignored);
  // Only the address is kept. The string object must stay where it is, and later measurements read
  // whatever it holds at that time.
  lines.Text = &text;
  lines.Measure = width;
  lines.PartlyMeasured = true;
  return lines;
}

// Expects a table from IndexLines, since it reads the text through lines.Text. That text must
// already contain the edit, while the table still describes the text before it; `at` and `removed`
// are therefore looked up in the old lines.
void UpdateLines(EntryLines& lines, int32_t at, int32_t removed, int32_t inserted) {
  std::vector<EntryLine>& L = lines.Line;
  const int32_t len = static_cast<int32_t>(lines.Text->size());
  const int32_t delta = inserted - removed;
  // One line of margin on either side: a break next to the edit may pair with
  // a new CR or LF, or lose its partner.
  const int32_t first = std::max(1, LineAt(L, at) - 1);
  const int32_t last = std::min(lines.Count(), LineAt(L, at + removed) + 1);
  const int32_t from = L[static_cast<size_t>(first - 1)].Start - 1;
  const int32_t to = last < lines.Count() ? L[static_cast<size_t>(last)].Start - 1 + delta : len;
  // This has to be settled before the old entries are erased. If one of them was as wide as the
  // maximum, the maximum may shrink and must be taken over the whole table again; otherwise the
  // new lines can only raise it.
  bool lostWidest = false;
  for (int32_t i = first; i <= last; ++i)
    lostWidest = lostWidest || L[static_cast<size_t>(i - 1)].Width >= lines.MaxLineWidth;
  std::vector<EntryLine> fresh;
  int32_t ignored = 0;
  ScanLines(*lines.Text, from, to, nullptr, fresh, ignored);
  const auto begin = L.begin() + (first - 1), end = L.begin() + last;
  const auto after = L.erase(begin, end);
  const size_t tail = static_cast<size_t>(after - L.begin());
  L.insert(L.begin() + static_cast<std::ptrdiff_t>(tail), fresh.begin(), fresh.end());
  // The characters of the later lines did not change, so their widths stay valid and only their
  // positions move.
  if (delta != 0)
    for (size_t i = tail + fresh.size(); i < L.size(); ++i) L[i].Start += delta, L[i].End += delta;
  if (!lines.PartlyMeasured) {
    if (lostWidest) {
      // Only lines without a width are measured here; the others just take part in the new
      // maximum.
      lines.MeasureAll();
    } else {
      // The call is made for its side effect: operator() measures the line and updates
      // MaxLineWidth.
      for (size_t i = tail; i < tail + fresh.size(); ++i) lines(static_cast<int32_t>(i) + 1);
    }
  }
}

LineJustification JustifyLine(int32_t alignment, const QString& line, int32_t paneWidth, int32_t lineWidth) {
  LineJustification j;
  if (!(alignment & JustifyBit) || Centred(alignment) || RightAligned(alignment) || paneWidth <= lineWidth) return j;
  // Without a tab lastIndexOf gives -1, so From becomes 0 and the whole line takes part.
  j.From = static_cast<int32_t>(line.lastIndexOf(u'\t')) + 1;
  j.Breaks = static_cast<int32_t>(QStringView(line).mid(j.From).count(u' '));
  j.Room = j.Breaks > 0 ? paneWidth - lineWidth : 0;
  return j;
}

int32_t LineJustification::Before(const QString& line, int32_t count) const {
  if (!Active() || count <= From) return 0;
  const int32_t k = static_cast<int32_t>(
      QStringView(line).mid(From, std::min<qsizetype>(count, line.size()) - From).count(u' '));
  // The first blanks take the remainder, one pixel each. With Room 10 and Breaks 4 the blanks grow
  // by 3, 3, 2 and 2; past the third blank this gives 3 * 2 + 2 = 8, and past the fourth exactly
  // 10.
  return k * (Room / Breaks) + std::min(k, Room % Breaks);
}

int32_t PanePrefixWidth(int32_t pane, const QString& text, const EntryLine& L, int32_t count, const EntryFrame& f,
                        const EntryGeometry& g, const TextWidthFn& width) {
  // The line's Width must already be measured, as it is when the line comes from operator(); the
  // marker -1 would be taken for a width and give the blanks a pixel too much.
  const int32_t plain = PrefixWidth(text, L, count, width);
  if (!(f.Alignment & JustifyBit) || count <= 0 || L.End <= L.Start) return plain;
  const int32_t paneWidth = (pane == 1 || pane == 3) ? g.LeftPaneWidth : g.RightPaneWidth;
  const QString line = SharedPart(text, L.Start - 1, L.End - L.Start);
  return plain + JustifyLine(f.Alignment, line, paneWidth, L.Width).Before(line, count);
}

int32_t LineOfOffset(const EntryLines& lines, int32_t offset) { return LineAt(lines.Line, offset); }

void TextRectangle(const EntryFrame& f, const EntryView& v, EntryGeometry& g) {
  g.TextLeft = f.BorderSize + f.TextPadding;
  g.TextTop = f.BorderSize + f.TextPadding;
  g.TextBottom = f.ClientHeight - f.BorderSize - 1 - f.TextPadding;
  // Right and bottom name the last pixel inside, unlike the edges of a PaneRect. A width of 100
  // with border 1 and padding 2 gives 3 to 96.
  g.TextRight = f.ClientWidth - (f.BorderSize + f.TextPadding + 1);
  g.ButtonLeft = !f.ButtonShown ? f.ClientWidth : f.ButtonOnly ? f.BorderSize : f.ClientWidth - f.BorderSize - f.ButtonPixelWidth;
  if (f.ButtonShown) g.TextRight -= f.ButtonPixelWidth;
  if (v.VerScroll) g.TextRight -= 15;
  if (v.HorScroll) g.TextBottom -= 15;
}

void FitTextMargin(const EntryFrame& f, const EntryLines& lines, EntryGeometry& g) {
  // The margin gives way to a text that fits the box only without it, as a
  // native edit's margins do in a small box; a text too long either way scrolls
  // inside the whole margin.
  const int32_t room = g.TextRight - g.TextLeft - lines.MaxLineWidth;
  // For an inner width of 100 and a wanted margin of 4, a longest line of 95 leaves room 5 and so
  // a margin of 2, and the line still fits. A longest line of 120 scrolls anyway and keeps the
  // full 4.
  g.TextMargin = room >= 0 ? std::min(f.TextMargin, room / 2) : f.TextMargin;
}

// Needs the text rectangle and the margin to be set already. It also corrects the view: split
// positions are limited to the rectangle and scroll positions to the new limits, so a shrunken box
// or text does not leave them out of range.
void LayoutPanes(const EntryFrame& f, const EntryLines& lines, const EntryMetrics& m, EntryGeometry& g,
                 EntryView& v) {
  const int32_t tp = f.TextPadding;
  if (v.HorSplit) {
    // The upper bound is raised to the lower one where the rectangle is too small, because
    // std::clamp requires its bounds to be in order.
    v.HorSplitPos = std::clamp(v.HorSplitPos, g.TextTop - tp + 1, std::max(g.TextTop - tp + 1, g.TextBottom + tp - 1));
    const int32_t hT = v.HorSplitPos - tp - g.TextTop - 1;
    PaneRows(hT, lines, m, f.Alignment, g.TopPaneLines, v.VerScrollPosTop, g.VerScrollMaxTop, g.TopPaneOffset);
  } else {
    g.TopPaneLines = 0;
    v.VerScrollPosTop = 1;
    g.VerScrollMaxTop = 1;
    // Puts the absent split bar just far enough above the text that the bottom pane's formulas,
    // which add the padding and 2, start exactly at TextTop. PaneRectangle and RowTop rely on this
    // as well; VerSplitPos gets the same treatment below.
    v.HorSplitPos = g.TextTop - 2 - tp;
  }
  const int32_t hB = g.TextBottom - v.HorSplitPos - tp - 1;
  PaneRows(hB, lines, m, f.Alignment, g.BottomPaneLines, v.VerScrollPosBottom, g.VerScrollMaxBottom,
           g.BottomPaneOffset);
  // A scroll position below 1 would address lines before the first.
  v.VerScrollPosTop = std::max(1, v.VerScrollPosTop);
  v.VerScrollPosBottom = std::max(1, v.VerScrollPosBottom);

  const int32_t avg = std::max(1, m.Avg);
  if (v.VerSplit) {
    v.VerSplitPos =
        std::clamp(v.VerSplitPos, g.TextLeft - tp + 1, std::max(g.TextLeft - tp + 1, g.TextRight + tp - 1));
    const int32_t vL = PaneTextWidth(true, f, g, v);
    PaneColumns(vL, lines.MaxLineWidth, m, v.HorScrollPosLeft, g.HorScrollMaxLeft, g.LeftPaneWidth);
    g.LeftPaneChars = vL / avg;
  } else {
    g.LeftPaneChars = 0;
    g.HorScrollMaxLeft = 1;
    v.HorScrollPosLeft = 1;
    v.VerSplitPos = g.TextLeft - 2 - tp;
    g.LeftPaneWidth = 0;
  }
  // Must follow the branch above, which settles VerSplitPos for both the split and the unsplit
  // case.
  const int32_t vR = PaneTextWidth(false, f, g, v);
  g.RightPaneChars = vR / avg;
  PaneColumns(vR, lines.MaxLineWidth, m, v.HorScrollPosRight, g.HorScrollMaxRight, g.RightPaneWidth);
  if (g.LeftPaneChars < 1) g.LeftPaneChars = 0;
  if (g.RightPaneChars < 1) g.RightPaneChars = 0;
}

// The caret is the moving end of the selection, at SelStart + SelLength. With shift, SelStart
// stays as the anchor and SelLength may become negative: from anchor 10 to offset 4 it is -6.
// Without shift the selection collapses onto the new place.
void ApplyMovement(int32_t movement, const QString& text, const EntryFrame& f, const EntryLines& lines,
                   const EntryMetrics& m, const TextWidthFn& width, const EntryGeometry& g, EntryView& v) {
  const int32_t len = static_cast<int32_t>(text.size());
  if (len == 0) {
    v.HorScrollPosLeft = v.HorScrollPosRight = v.VerScrollPosTop = v.VerScrollPosBottom = 1;
    return;
  }
  if (movement == MTNone) return;
  const bool shift = (movement & MTShift) != 0;
  int32_t w = 0, x0 = 0;
  PaneExtent(v.ActivePane, f, m, g, v, w, x0);
  const int32_t caretLine = std::clamp(v.CaretLine, 1, lines.Count());
  int32_t lineIndex = caretLine;
  if (movement & MTVertical) {
    const int32_t vis = (v.ActivePane <= 2) ? g.TopPaneLines : g.BottomPaneLines;
    int32_t line = caretLine;
    // A page moves one line less than the pane shows, so a pane of 5 lines moves by 4 and keeps
    // one line in common.
    if (movement & MTDown) line += 1;
    else if (movement & MTUp) line -= 1;
    else if (movement & MTPageUp) line += 1 - vis;
    else if (movement & MTPageDown) line += vis - 1;
    line = std::clamp(line, 1, lines.Count());
    v.CaretLine = line;
    lineIndex = line;
    const EntryLine& L = lines(line);
    const int32_t s = L.Start, n = L.End - L.Start;
    int32_t p;
    if (w <= 0) {
      p = 1;
    } else if (n <= 0) {
      p = s;
    } else {
      // A justified line is as wide as its pane.
      const int32_t W = PanePrefixWidth(v.ActivePane, text, L, n, f, g, width);
      x0 += AlignOffset(f.Alignment, w, L.Width);
      // The target is where the caret was last placed, not a remembered column, so passing through
      // a short line makes the next move continue from that line's end.
      const int32_t target = v.CaretX;
      if (target > x0 + W) {
        p = L.End;
      } else if (target <= x0) {
        p = s;
      } else {
        // Tries the boundary before each character and the one after the last, keeping the
        // nearest; on a tie the earlier wins. Boundaries do not move left as the prefix grows, so
        // the search can stop at the first one past the target.
        int32_t best = 1, bestDistance = INT32_MAX;
        for (int32_t k = 1; k <= n + 1; ++k) {
          const int32_t bx = x0 + PanePrefixWidth(v.ActivePane, text, L, k - 1, f, g, width);
          const int32_t d = std::abs(bx - target);
          if (d < bestDistance) best = k, bestDistance = d;
          if (bx > target) break;
        }
        p = s + best - 1;
      }
    }
    if (shift) v.SelLength = p - 1 - v.SelStart;
    else v.SelStart = p - 1, v.SelLength = 0;
  } else {
    // The line comes from the selection here, not from CaretLine, which may be out of date. A
    // movement without a vertical, Home or End bit changes no selection and only scrolls the caret
    // into view.
    lineIndex = LineOfOffset(lines, v.SelStart + v.SelLength);
    const EntryLine& L = lines(lineIndex);
    if (movement & (MTHome | MTEnd)) {
      const int32_t target = (movement & MTHome) ? L.Start - 1 : L.End - 1;
      if (shift) v.SelLength = target - v.SelStart;
      else v.SelStart = target, v.SelLength = 0;
    }
    v.CaretLine = lineIndex;
  }
  // Keep the caret in view: lines.
  const int32_t i = lineIndex;
  if (v.ActivePane <= 2) {
    if (i < v.VerScrollPosTop) v.VerScrollPosTop = i;
    else if (i > v.VerScrollPosTop + g.TopPaneLines - 1) v.VerScrollPosTop = i - g.TopPaneLines + 1;
  } else {
    if (i < v.VerScrollPosBottom) v.VerScrollPosBottom = i;
    else if (i > v.VerScrollPosBottom + g.BottomPaneLines - 1) v.VerScrollPosBottom = i - g.BottomPaneLines + 1;
  }
  // Columns.
  const EntryLine& L = lines(i);
  const int32_t c = v.SelStart + v.SelLength;
  const int32_t avg = std::max(1, m.Avg);
  // False for a caret between CR and LF, which lies before the start of the line found for it, and
  // for a negative offset. The column position is then left alone.
  if (c >= L.Start - 1) {
    const int32_t px = PanePrefixWidth(v.ActivePane, text, L, c - L.Start + 1, f, g, width);
    const bool left = v.ActivePane == 1 || v.ActivePane == 3;
    const int32_t paneW = left ? g.LeftPaneWidth : g.RightPaneWidth;
    const int32_t off = AlignOffset(f.Alignment, paneW, L.Width);
    const int32_t vis = PaneTextWidth(left, f, g, v);
    int32_t& pos = left ? v.HorScrollPosLeft : v.HorScrollPosRight;
    if (px + off > vis + (pos - 1) * avg) pos = (px + off - vis) / avg + 1;
    else if (px + off < (pos - 1) * avg) pos = (px + off) / avg + 1;
    pos = std::max(1, pos);
  }
  // Marks the caret as not placed; PlaceCaret sets the value again once the panes are laid out, if
  // the caret is in view.
  v.CaretX = 0;
}

PaneRect PaneRectangle(int32_t pane, const EntryFrame& f, const EntryGeometry& g, const EntryView& v) {
  const int32_t tp = f.TextPadding;
  PaneRect r;
  const bool left = pane == 1 || pane == 3, top = pane <= 2;
  if (left) {
    if (!v.VerSplit) return r;
    r.Left = g.TextLeft;
    r.Right = v.VerSplitPos - tp - 2;
  } else {
    r.Left = v.VerSplitPos + tp + 2;
    r.Right = g.TextRight + 1;
  }
  if (top) {
    if (!v.HorSplit) return PaneRect{};
    r.Top = g.TextTop;
    r.Bottom = v.HorSplitPos - tp - 1;
  } else {
    r.Top = v.HorSplitPos + tp + 2;
    r.Bottom = g.TextBottom + 1;
  }
  return r;
}

int32_t LineOrigin(int32_t pane, int32_t lineWidth, const EntryFrame& f, const EntryMetrics& m,
                   const EntryGeometry& g, const EntryView& v) {
  int32_t w = 0, x0 = 0;
  PaneExtent(pane, f, m, g, v, w, x0);
  return x0 + AlignOffset(f.Alignment, w, lineWidth);
}

int32_t RowTop(int32_t pane, int32_t i, const EntryFrame& f, const EntryMetrics& m, const EntryGeometry& g,
               const EntryView& v) {
  // The bottom row counts as at least one line high, so a box lower than a line still shows its
  // text and caret. The top row has no such minimum.
  if (pane >= 3) {
    if (i < v.VerScrollPosBottom || i >= v.VerScrollPosBottom + std::max(1, g.BottomPaneLines)) return INT32_MIN;
    return v.HorSplitPos + f.TextPadding + 2 + g.BottomPaneOffset + (i - v.VerScrollPosBottom) * m.LineHeight;
  }
  if (!v.HorSplit || i < v.VerScrollPosTop || i >= v.VerScrollPosTop + g.TopPaneLines) return INT32_MIN;
  return g.TextTop + g.TopPaneOffset + (i - v.VerScrollPosTop) * m.LineHeight;
}

void PlaceCaret(const QString& text, const EntryFrame& f, const EntryLines& lines, const EntryMetrics& m,
                const TextWidthFn& width, EntryGeometry& g, EntryView& v) {
  // Cleared first, so that each early return below leaves the caret hidden.
  g.CaretShown = false;
  const int32_t len = static_cast<int32_t>(text.size());
  if (len == 0 || g.TextRectEmpty()) {
    v.SelStart = 0;
    v.SelLength = 0;
  } else {
    // Both ends are limited separately, which keeps a backward selection valid: in a text of 5,
    // start 8 with length -2 becomes start 5, end 3 and length -2 again.
    v.SelStart = std::clamp(v.SelStart, 0, len);
    const int32_t end = std::clamp(v.SelStart + v.SelLength, 0, len);
    v.SelLength = end - v.SelStart;
  }
  if (g.TextRectEmpty()) return;
  const int32_t c = v.SelStart + v.SelLength;
  const int32_t i = LineOfOffset(lines, c);
  const EntryLine& L = lines(i);
  const int32_t pane = v.ActivePane;
  const int32_t top = RowTop(pane, i, f, m, g, v);
  if (top == INT32_MIN) return;
  const PaneRect r = PaneRectangle(pane, f, g, v);
  if (r.Empty()) return;
  const int32_t x0 = LineOrigin(pane, L.Width, f, m, g, v);
  int32_t x = x0 + PanePrefixWidth(pane, text, L, c - L.Start + 1, f, g, width) - 1;
  // A caret at the start of a line stands on the pane's edge rather than just outside it.
  if (x < r.Left && x >= r.Left - 1) x = r.Left;
  if (x < r.Left || x >= r.Right) return;
  g.CaretShown = true;
  g.CaretX = x;
  g.CaretY = top;
  v.CaretX = x;
  v.CaretLine = i;
}

// Not the scroll bar control's own rule (LayOutScrollBar): that one draws arrows
// on a bar under 16 pixels and rounds an odd bar's half to even, so a 23-pixel
// bar would get 12-pixel arrows where the box's bar has 11.
int32_t ScrollBarBox::ArrowLength() const {
  const int32_t half = (Vertical ? Rect.Bottom - Rect.Top : Rect.Right - Rect.Left) / 2;
  return half < 8 ? 0 : std::min(15, half);
}

PaneRect ScrollBarBox::Thumb() const {
  const int32_t length = Vertical ? Rect.Bottom - Rect.Top : Rect.Right - Rect.Left;
  const int32_t arrow = ArrowLength();
  // A thumb needs full arrows and at least 4 pixels of track beside them.
  const int32_t track = length - 2 * arrow;
  if (arrow < 15 || track < 4 || Max <= 1) return PaneRect{};
  // For a vertical bar over a longer text, Max - 1 + Visible is the number of lines, so the thumb
  // takes the visible share of the track. With a track of 100, 10 of 50 lines visible and Max 41,
  // it is 20 long; at Pos 21 it starts at 15 + 80 * 20 / 40 = 55. The products use 64 bits because
  // a long text could overflow 32.
  const int32_t share = static_cast<int32_t>(static_cast<int64_t>(track) * Visible / (Max - 1 + Visible));
  const int32_t size = std::clamp(share, std::min(8, track), track);
  const int32_t room = track - size;
  const int32_t at = arrow + static_cast<int32_t>(static_cast<int64_t>(room) * (Pos - 1) / (Max - 1));
  if (Vertical) return PaneRect{Rect.Left, Rect.Top + at, Rect.Right, Rect.Top + at + size};
  return PaneRect{Rect.Left + at, Rect.Top, Rect.Left + at + size, Rect.Bottom};
}

PaneRect ScrollCorner(const EntryFrame& f, const EntryGeometry& g, const EntryView& v) {
  if (!v.HorScroll || !v.VerScroll) return PaneRect{};
  const int32_t left = g.TextRight + f.TextPadding + 1, top = g.TextBottom + f.TextPadding + 1;
  return PaneRect{left, top, left + 15, top + 15};
}

std::vector<ScrollBarBox> ScrollBars(const EntryFrame& f, const EntryGeometry& g, const EntryView& v) {
  std::vector<ScrollBarBox> bars;
  const int32_t tp = f.TextPadding;
  if (v.VerScroll) {
    const int32_t left = g.TextRight + tp + 1;
    const int32_t bottom = g.TextBottom + tp + 1;
    // Both panes of a row share their scroll position, so one bar serves them: pane 2 stands for
    // the top row and 4 for the bottom one. Horizontal bars use 3 for the left column and 4 for
    // the right.
    auto add = [&](int32_t pane, int32_t top, int32_t bot) {
      ScrollBarBox b;
      b.Vertical = true;
      b.Pane = pane;
      b.Rect = PaneRect{left, top, left + 15, bot};
      const bool upper = pane <= 2;
      b.Pos = upper ? v.VerScrollPosTop : v.VerScrollPosBottom;
      b.Max = upper ? g.VerScrollMaxTop : g.VerScrollMaxBottom;
      b.Visible = std::max(1, upper ? g.TopPaneLines : g.BottomPaneLines);
      bars.push_back(b);
    };
    if (v.HorSplit) {
      // The upper bar ends before HorSplitPos - 1 and the lower begins at HorSplitPos + 2, which
      // leaves three pixels for the split bar.
      add(2, g.TextTop - tp, v.HorSplitPos - 1);
      add(4, v.HorSplitPos + 2, bottom);
    } else {
      add(4, g.TextTop - tp, bottom);
    }
  }
  if (v.HorScroll) {
    const int32_t top = g.TextBottom + tp + 1;
    const int32_t right = g.TextRight + tp + 1;
    auto add = [&](int32_t pane, int32_t left, int32_t rgt) {
      ScrollBarBox b;
      b.Vertical = false;
      b.Pane = pane;
      b.Rect = PaneRect{left, top, rgt, top + 15};
      const bool leftPane = pane == 3;
      b.Pos = leftPane ? v.HorScrollPosLeft : v.HorScrollPosRight;
      b.Max = leftPane ? g.HorScrollMaxLeft : g.HorScrollMaxRight;
      b.Visible = std::max(1, leftPane ? g.LeftPaneChars : g.RightPaneChars);
      bars.push_back(b);
    };
    if (v.VerSplit) {
      add(3, g.TextLeft - tp, v.VerSplitPos - 1);
      add(4, v.VerSplitPos + 2, right);
    } else {
      add(4, g.TextLeft - tp, right);
    }
  }
  return bars;
}

ScrollHit HitScrollBar(const std::vector<ScrollBarBox>& bars, int32_t x, int32_t y) {
  for (const ScrollBarBox& b : bars) {
    if (x < b.Rect.Left || x >= b.Rect.Right || y < b.Rect.Top || y >= b.Rect.Bottom) continue;
    const int32_t at = b.Vertical ? y - b.Rect.Top : x - b.Rect.Left;
    const int32_t length = b.Vertical ? b.Rect.Bottom - b.Rect.Top : b.Rect.Right - b.Rect.Left;
    const int32_t arrow = b.ArrowLength();
    const int base = b.Vertical ? 1 : 5;
    ScrollHit hit;
    hit.Pane = b.Pane;
    if (arrow == 0) return hit;  // a strip too short for buttons does nothing
    if (at < arrow) {
      hit.Part = base;
      return hit;
    }
    if (at >= length - arrow) {
      hit.Part = base + 1;
      return hit;
    }
    const PaneRect t = b.Thumb();
    const int32_t thumbStart = b.Vertical ? t.Top - b.Rect.Top : t.Left - b.Rect.Left;
    const int32_t track = std::max(1, length - 2 * arrow);
    // Maps the track evenly onto positions 1 to Max: 50 pixels into a track of 100 with Max 41
    // gives 1 + 20 = 21.
    hit.Target = std::clamp(1 + static_cast<int32_t>(static_cast<int64_t>(at - arrow) * b.Max / track), 1, b.Max);
    // A point on the thumb itself also counts as page forward; a caller that wants to drag has to
    // compare with Thumb.
    hit.Part = at < thumbStart ? base + 2 : base + 3;
    return hit;
  }
  return ScrollHit{};
}

void ComputeLayout(int32_t movement, const QString& text, const EntryFrame& frame, const EntryMetrics& m,
                   const TextWidthFn& width, EntryLines& lines, EntryGeometry& g, EntryView& view) {
  lines = BuildLines(text, width);
  ComputeLayoutOver(movement, text, frame, m, width, lines, g, view);
}

void FitScrollBars(const EntryFrame& frame, const EntryLines& lines, const EntryMetrics& m, EntryView& view) {
  view.HorScroll = view.VerScroll = false;
  // Bars only come, never go, between the passes: two passes settle it, the
  // third confirms.
  for (int pass = 0; pass < 3; ++pass) {
    EntryGeometry g;
    // Laying out a copy keeps the corrections LayoutPanes makes to splits and scroll positions out
    // of the caller's view, where only the two bar flags change.
    EntryView trial = view;
    TextRectangle(frame, trial, g);
    FitTextMargin(frame, lines, g);
    LayoutPanes(frame, lines, m, g, trial);
    // A bar found necessary stays on in later passes. Ten lines of 13 just fit a height of 130;
    // once a horizontal bar takes 15 of it only 8 fit, and the next pass adds the vertical bar.
    const bool ver = view.VerScroll || g.VerScrollMaxTop > 1 || g.VerScrollMaxBottom > 1;
    const bool hor = view.HorScroll || g.HorScrollMaxLeft > 1 || g.HorScrollMaxRight > 1;
    if (ver == view.VerScroll && hor == view.HorScroll) return;
    view.VerScroll = ver;
    view.HorScroll = hor;
  }
}

// Movement comes before the panes so that the scroll positions it sets are limited to the new
// ranges, and the caret comes last because it needs both. With a partly measured table, a line
// first measured while placing the caret affects the scroll limits only at the next layout.
void ComputeLayoutOver(int32_t movement, const QString& text, const EntryFrame& frame, const EntryMetrics& m,
                       const TextWidthFn& width, const EntryLines& lines, EntryGeometry& g, EntryView& view) {
  TextRectangle(frame, view, g);
  FitTextMargin(frame, lines, g);
  if (view.CaretLine < 1 || view.CaretLine > lines.Count()) view.CaretLine = std::clamp(view.CaretLine, 1, lines.Count());
  ApplyMovement(movement, text, frame, lines, m, width, g, view);
  LayoutPanes(frame, lines, m, g, view);
  PlaceCaret(text, frame, lines, m, width, g, view);
}

}  // namespace InkWell
