// The layout functions with a fixed measure (every character 7 pixels wide,
// lines 13 pixels high): lines, caret moves, panes, scroll limits and the caret.

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "inkwell/EntryBoxLayout.h"
#include "inkwell/InkWellTypes.h"

namespace InkWell {
namespace {

using InkWellTest::Fixed;

EntryFrame Frame(int w = 200, int h = 100) {
  EntryFrame f;
  f.ClientWidth = w;
  f.ClientHeight = h;
  f.BorderSize = 2;
  return f;
}

TEST(EntryLayout, LinesEndAtCrLfOrEitherAlone) {
  struct Case {
    const char* Text;
    std::vector<std::pair<int, int>> Lines;  // start, end
  } cases[] = {{"", {{1, 1}}},
               {"ab\r\ncd", {{1, 3}, {5, 7}}},
               {"ab\n\rcd", {{1, 3}, {4, 4}, {5, 7}}},
               {"ab\n", {{1, 3}, {4, 4}}},
               {"abc", {{1, 4}}}};
  for (const Case& c : cases) {
    const EntryLines lines = BuildLines(QString::fromLatin1(c.Text), Fixed);
    ASSERT_EQ(lines.Count(), static_cast<int>(c.Lines.size())) << c.Text;
    for (int i = 0; i < lines.Count(); ++i) {
      EXPECT_EQ(lines(i + 1).Start, c.Lines[static_cast<size_t>(i)].first) << c.Text;
      EXPECT_EQ(lines(i + 1).End, c.Lines[static_cast<size_t>(i)].second) << c.Text;
    }
  }
}

struct MoveCase {
  int32_t Movement;
  int32_t SelStart, SelLength, CaretLine;
  int32_t ExpectStart, ExpectLength, ExpectLine;
};

TEST(EntryLayout, MovementsMoveTheCaretAndSelection) {
  const QString text = QStringLiteral("first line\r\nab\r\nthird line\r\nfourth");
  const MoveCase cases[] = {
      {MTEnd, 0, 0, 1, 10, 0, 1},
      {MTHome | MTShift, 4, 0, 1, 4, -4, 1},
      {MTDown, 9, 0, 1, 14, 0, 2},             // onto a shorter line: its end
      {MTDown, 34, 0, 4, 34, 0, 4},            // stays on the last line
      {MTUp, 1, 0, 1, 1, 0, 1},                // stays on the first line (caret x not placed: start)
      {MTEnd, 30, 0, 4, 34, 0, 4},             // the end of the text
      {MTPageDown, 0, 0, 1, 28, 0, 4},
  };
  for (const MoveCase& c : cases) {
    EntryLines lines;
    EntryGeometry g;
    EntryView v;
    v.SelStart = c.SelStart;
    v.SelLength = c.SelLength;
    v.CaretLine = c.CaretLine;
    EntryMetrics m;
    ComputeLayout(MTNone, text, Frame(), m, Fixed, lines, g, v);  // the panes of the last drawing
    v.SelStart = c.SelStart;
    v.SelLength = c.SelLength;
    v.CaretLine = c.CaretLine;
    ComputeLayout(c.Movement, text, Frame(), m, Fixed, lines, g, v);
    SCOPED_TRACE(c.Movement);
    EXPECT_EQ(v.SelStart, c.ExpectStart);
    EXPECT_EQ(v.SelLength, c.ExpectLength);
    EXPECT_EQ(v.CaretLine, c.ExpectLine);
  }
}

TEST(EntryLayout, PanesAndScrollLimits) {
  // Ten lines in a pane that shows five: a page moves by four.
  QString text;
  for (int i = 0; i < 10; ++i) text += QStringLiteral("line\r\n");
  text += QStringLiteral("x");
  EntryLines lines;
  EntryGeometry g;
  EntryView v;
  EntryMetrics m;
  const EntryFrame f = Frame(200, 2 + 65 + 2 + 1 + 2);
  ComputeLayout(MTNone, text, f, m, Fixed, lines, g, v);
  EXPECT_EQ(g.BottomPaneLines, 5);
  EXPECT_EQ(g.VerScrollMaxBottom, 7);
  ComputeLayout(MTPageDown, text, f, m, Fixed, lines, g, v);
  EXPECT_EQ(v.CaretLine, 5);
  EXPECT_EQ(v.VerScrollPosBottom, 1);
  ComputeLayout(MTPageDown, text, f, m, Fixed, lines, g, v);
  EXPECT_EQ(v.CaretLine, 9);
  EXPECT_EQ(v.VerScrollPosBottom, 5);
  // The widest line 10 characters wider than the pane: 11 positions.
  const QString wide(QString(27 + 10, u'w'));
  EntryFrame narrow = Frame(2 + 189 + 1 + 2, 40);
  ComputeLayout(MTNone, wide, narrow, m, Fixed, lines, g, v);
  EXPECT_EQ(g.HorScrollMaxRight, 11);
  // Three lines with middle alignment in a pane of 65 pixels: offset rounded((65 - 39) / 2 + 1).
  EntryFrame middle = Frame(200, 2 + 65 + 1 + 2);
  middle.Alignment = 32;
  EntryView mv;
  ComputeLayout(MTNone, QStringLiteral("a\nb\nc"), middle, m, Fixed, lines, g, mv);
  EXPECT_EQ(g.BottomPaneOffset, 14);
  // A horizontal split above the text rectangle comes back to its top.
  EntryView split;
  split.HorSplit = true;
  split.HorSplitPos = -20;
  ComputeLayout(MTNone, text, Frame(), m, Fixed, lines, g, split);
  EXPECT_EQ(split.HorSplitPos, g.TextTop + 1);
}

TEST(EntryLayout, TheCaretShowsOnEmptyLinesAndInAnEmptyText) {
  struct Case {
    const char* Text;
    int32_t Caret;
    int32_t X, Y;
  } cases[] = {{"", 0, 2, 3},          // empty text: at the text's left and first row
               {"abc", 3, 22, 3},      // after three characters: left + 21 - 1
               {"ab\n", 3, 2, 16},     // the empty last line after a break
               {"a\n\nb", 2, 2, 16}};  // an empty line in the middle
  for (const Case& c : cases) {
    EntryLines lines;
    EntryGeometry g;
    EntryView v;
    v.SelStart = c.Caret;
    ComputeLayout(MTUnknown, QString::fromLatin1(c.Text), Frame(), EntryMetrics{}, Fixed, lines, g, v);
    EXPECT_TRUE(g.CaretShown) << c.Text;
    EXPECT_EQ(g.CaretX, c.X) << c.Text;
    EXPECT_EQ(g.CaretY, c.Y) << c.Text;
  }
}

// The text keeps the frame's margin unless it fits only without it; a text too
// long either way scrolls inside the whole margin. Box 40 wide: text 2 to 37.
TEST(EntryLayout, TheMarginGivesWayToATextThatFitsOnlyWithoutIt) {
  struct Case {
    const char* Text;
    int32_t Margin, Origin, ScrollMax;
  } cases[] = {{"abc", 2, 4, 1},      // 21 of 35 pixels
               {"abcd", 2, 4, 1},     // 28: 7 to spare
               {"abcd ", 0, 2, 1},    // 35: fits only without the margin
               {"abcdef", 2, 4, 3}};  // 42: scrolls
  for (const Case& c : cases) {
    EntryFrame f = Frame(40, 21);
    f.TextMargin = 2;
    EntryView v;
    EntryGeometry g;
    EntryLines lines;
    ComputeLayout(MTNone, QString::fromLatin1(c.Text), f, EntryMetrics{}, Fixed, lines, g, v);
    EXPECT_EQ(g.TextMargin, c.Margin) << c.Text;
    EXPECT_EQ(LineOrigin(4, lines(1).Width, f, EntryMetrics{}, g, v), c.Origin) << c.Text;
    EXPECT_EQ(g.HorScrollMaxRight, c.ScrollMax) << c.Text;
  }
}

TEST(EntryLayout, ScrollBarsAndTheirParts) {
  EntryView v;
  v.VerScroll = true;
  EntryGeometry g;
  EntryLines lines;
  QString text;
  for (int i = 0; i < 30; ++i) text += QStringLiteral("row\n");
  ComputeLayout(MTNone, text, Frame(200, 100), EntryMetrics{}, Fixed, lines, g, v);
  const auto bars = ScrollBars(Frame(200, 100), g, v);
  ASSERT_EQ(bars.size(), 1u);
  const ScrollBarBox& bar = bars[0];
  EXPECT_EQ(bar.Rect.Right, 200 - 2);
  EXPECT_EQ(HitScrollBar(bars, bar.Rect.Left + 5, bar.Rect.Top + 3).Part, 1);
  EXPECT_EQ(HitScrollBar(bars, bar.Rect.Left + 5, bar.Rect.Bottom - 3).Part, 2);
  EXPECT_EQ(HitScrollBar(bars, bar.Rect.Left + 5, bar.Rect.Bottom - 20).Part, 4);
  EXPECT_EQ(HitScrollBar(bars, 10, 10).Part, 0);
}

// Bars as needed: a bar only where the text is taller or wider than its pane.
// Frame 200 x 100: 7 lines of 27 characters fit; a horizontal bar leaves 6
// lines, a vertical one 25 characters, so one bar can call for the other.
TEST(EntryLayout, ScrollBarsShowOnlyWhereTheTextDoesNotFit) {
  struct Case {
    const char* name;
    int lines, width;
    bool split;
    bool hor, ver;
  } cases[] = {
      {"fits exactly", 7, 27, false, false, false},
      {"one line too many", 8, 5, false, false, true},
      {"one character too wide", 1, 28, false, true, false},
      {"a wide line takes the last row", 7, 28, false, true, true},
      {"the vertical bar takes the last columns", 8, 26, false, true, true},
      {"the vertical bar leaves room", 8, 25, false, false, true},
      {"split, fits every pane", 2, 5, true, false, false},
      {"split, too tall for a pane", 7, 5, true, false, true},
  };
  for (const Case& c : cases) {
    QStringList rows;
    for (int i = 0; i < c.lines; ++i) rows << QString(c.width, u'w');
    const QString text = rows.join(u'\n');
    EntryLines lines = BuildLines(text, Fixed);
    EntryView v;
    v.HorScroll = v.VerScroll = true;  // bars that are not needed go
    if (c.split) {
      v.HorSplit = v.VerSplit = true;
      v.HorSplitPos = 50;
      v.VerSplitPos = 100;
    }
    FitScrollBars(Frame(200, 100), lines, EntryMetrics{}, v);
    EXPECT_EQ(v.HorScroll, c.hor) << c.name;
    EXPECT_EQ(v.VerScroll, c.ver) << c.name;
    // The layout with those bars scrolls exactly where a bar shows.
    EntryGeometry g;
    ComputeLayout(MTNone, text, Frame(200, 100), EntryMetrics{}, Fixed, lines, g, v);
    EXPECT_EQ(g.VerScrollMaxBottom > 1 || g.VerScrollMaxTop > 1, c.ver) << c.name;
    EXPECT_EQ(g.HorScrollMaxRight > 1 || g.HorScrollMaxLeft > 1, c.hor) << c.name;
  }
}

// Short bars: under 16 pixels only the strip (no buttons, no parts); up to 32
// two half-length buttons (an odd bar's half rounded down); a thumb only with
// full buttons and 4 pixels of track, never reaching over a button; none when
// there is nothing to scroll.
TEST(EntryLayout, ShortScrollBarsKeepTheirThumbBetweenTheArrows) {
  struct Case {
    int32_t Length, Max, Arrow;
    bool Thumb;
  } cases[] = {{15, 5, 0, false}, {16, 5, 8, false}, {20, 5, 10, false}, {23, 5, 11, false}, {32, 5, 15, false},
               {33, 5, 15, false}, {34, 5, 15, true}, {100, 5, 15, true}, {100, 1, 15, false}};
  for (const Case& c : cases) {
    ScrollBarBox b;
    b.Vertical = true;
    b.Rect = PaneRect{0, 0, 15, c.Length};
    b.Max = c.Max;
    b.Pos = c.Max;  // the thumb at its far end
    EXPECT_EQ(b.ArrowLength(), c.Arrow) << c.Length;
    const PaneRect t = b.Thumb();
    EXPECT_EQ(!t.Empty(), c.Thumb) << c.Length;
    if (!t.Empty()) {
      EXPECT_GE(t.Top, c.Arrow) << c.Length;
      EXPECT_LE(t.Bottom, c.Length - c.Arrow) << c.Length;
    }
    const ScrollHit hit = HitScrollBar({b}, 7, 1);
    EXPECT_EQ(hit.Part, c.Arrow == 0 ? 0 : 1) << c.Length;
  }
}

// Justified lines reach the pane's right edge through their blanks after the
// last tab; a line without such a blank, or one as wide as the pane, stays left.
// Frame 200 wide: the pane's text runs from 2 for 195 pixels.
TEST(EntryLayout, JustifiedLinesSpreadTheirRoomOverTheirBlanks) {
  const LineJustification j = JustifyLine(64, QStringLiteral("a b c d"), 56, 49);
  ASSERT_TRUE(j.Active());
  EXPECT_EQ(j.Before(QStringLiteral("a b c d"), 1), 0);
  EXPECT_EQ(j.Before(QStringLiteral("a b c d"), 2), 3);  // 7 over 3 blanks: 3, 2, 2
  EXPECT_EQ(j.Before(QStringLiteral("a b c d"), 4), 5);
  EXPECT_EQ(j.Before(QStringLiteral("a b c d"), 7), 7);
  EXPECT_FALSE(JustifyLine(32, QStringLiteral("a b"), 56, 21).Active());  // left aligned
  EXPECT_FALSE(JustifyLine(64, QStringLiteral("ab"), 56, 14).Active());   // no blank
  EXPECT_FALSE(JustifyLine(64, QStringLiteral("a b"), 21, 21).Active());  // no room
  EXPECT_FALSE(JustifyLine(64, QStringLiteral("a b\tc"), 56, 35).Active());  // the blank stands before the tab

  const QString text = QStringLiteral("ab cd e\r\nlast\r\nx\tab cd");
  struct Case {
    int32_t Caret, X;
  } cases[] = {{2, 2 + 14 - 1},        // before the first blank: as left aligned
               {3, 2 + 21 + 73 - 1},   // 146 pixels over two blanks
               {7, 2 + 195 - 1},       // the line's end at the pane's right edge
               {13, 2 + 28 - 1},       // "last" has no blank: left aligned
               {17, 2 + 14 - 1},       // after the tab
               {22, 2 + 195 - 1}};     // the blank after the tab takes the room
  for (const Case& c : cases) {
    EntryFrame f = Frame();
    f.Alignment = 64;
    EntryLines lines;
    EntryGeometry g;
    EntryView v;
    v.SelStart = c.Caret;
    ComputeLayout(MTUnknown, text, f, EntryMetrics{}, Fixed, lines, g, v);
    ASSERT_TRUE(g.CaretShown) << c.Caret;
    EXPECT_EQ(g.CaretX, c.X) << c.Caret;
  }
}

}  // namespace
}  // namespace InkWell
