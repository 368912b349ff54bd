// The looks of the entry box and the date form, saved as PNGs, with the pixels
// that the drawing rules fix.

#include <QTest>
#include <cstring>

#include "TestSupport.h"
#include "inkwell/FormDate.h"
#include "platform/SystemColors.h"
#include "widgetpack/DisplayControl.h"
#include "widgetpack/ScrollBarPaint.h"

namespace InkWell {
namespace {

using InkWellTest::BoxTest;
using InkWellTest::Save;

class EntryPaint : public BoxTest {
 protected:
  static ColorValue Pixel(const QImage& image, int x, int y) { return platform::FromQColor(image.pixelColor(x, y)); }
  static bool HasColor(const QImage& image, const QRect& area, ColorValue color) {
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x)
        if (Pixel(image, x, y) == color) return true;
    return false;
  }
};

TEST_F(EntryPaint, MainStates) {
  EntryBox& number = Place(FloatingPoint, 10, 10, 120, 21);
  number.SetValue(VariantValue(1234.5));
  EntryBox& date = Place(DateTimeAndButton, 10, 40, 120, 21);
  date.SetDisplayFormat("MMM dd, yyyy");
  date.SetValue(VariantValue("Dec 14, 2026"));
  auto list = std::make_shared<EntryList>();
  list->AddItem("L", "", "Loam");
  EntryBox& listBox = Place(ListAndButton, 10, 70, 120, 21);
  listBox.SetListItems(list);
  listBox.SetValue(VariantValue("L"));
  EntryBox& check = Place(Check, 10, 100, 17, 17);
  check.SetValue(VariantValue(true));
  EntryBox& disabled = Place(Text, 10, 130, 120, 21);
  disabled.SetValue(VariantValue("disabled"));
  disabled.SetEnabled(false);
  EntryBox& button = Place(Button, 10, 160, 120, 21);
  button.SetButtonDisplay(Caption);
  button.SetButtonCaption("Browse");
  EntryBox& text = Place(TextAndButton, 10, 190, 120, 21);
  text.SetAlignment(32);
  text.SetValue(VariantValue("left text"));
  Show();
  Save(number.Snapshot(), "EntryBox_Number");
  Save(date.Snapshot(), "EntryBox_DateWithButton");
  Save(listBox.Snapshot(), "EntryBox_ListWithButton");
  Save(check.Snapshot(), "EntryBox_CheckChecked");
  Save(disabled.Snapshot(), "EntryBox_Disabled");
  Save(button.Snapshot(), "EntryBox_CaptionButton");
  Save(text.Snapshot(), "EntryBox_TextAndButton");
  Save(platform::guitest::Grab(container), "EntryBox_All");
  const QImage checked = check.Snapshot();
  EXPECT_TRUE(HasColor(checked, QRect(5, 5, 8, 8), platform::SysColor(platform::ColorWindowText)));
  const QImage dimmed = disabled.Snapshot();
  // Disabled text is grey: no pixel of the text is as dark as window text.
  EXPECT_FALSE(HasColor(dimmed, QRect(3, 3, 110, 14), platform::SysColor(platform::ColorWindowText)));
  EXPECT_TRUE(HasColor(number.Snapshot(), QRect(3, 3, 110, 14), platform::SysColor(platform::ColorHighlight)));
}

// The text keeps 2 pixels (less any padding the host set) between itself and the
// frame, the button and the pane's far edge, whatever its alignment; the caret
// stands where the drawing ends the text.
TEST_F(EntryPaint, TextStandsInsideItsFrame) {
  struct Case {
    int32_t type, alignment, padding;
    const char* text;
    const char* name;
  } cases[] = {
      {Text, 32, 0, "left text", "EntryBox_MarginLeft"},
      {Text, 34, 0, "1234.5", "EntryBox_MarginRight"},
      {ListAndButton, 34, 0, "Loam", "EntryBox_MarginButton"},
      {TextAndButton, 32, 0, "left text", "EntryBox_MarginLeftButton"},
      {Text, 32, 3, "padded", "EntryBox_MarginPadded"},
  };
  int y = 10;
  for (const Case& c : cases) {
    EntryBox& box = Place(c.type, 10, y, 120, 23);
    y += 30;
    box.SetAlignment(c.alignment);
    box.SetTextPadding(c.padding);
    if (c.type & List) {
      auto list = std::make_shared<EntryList>();
      list->AddItem("L", "", c.text);
      box.SetListItems(list);
      box.SetValue(VariantValue("L"));
    } else {
      box.SetValue(VariantValue(c.text));
    }
    Show();
    const QImage image = box.Snapshot();
    Save(image, c.name);
    const EntryGeometry& g = box.Geometry();
    const ColorValue back = platform::SysColor(platform::ColorWindow);
    int first = image.width(), last = -1;
    for (int x = g.TextLeft; x <= g.TextRight; ++x)
      for (int row = g.TextTop; row <= g.TextBottom; ++row)
        if (Pixel(image, x, row) != back) first = std::min(first, x), last = std::max(last, x);
    ASSERT_LE(first, last) << c.name;
    const int inside = g.TextLeft - c.padding, insideRight = g.TextRight + c.padding;  // the frame's inner edges
    EXPECT_GE(first, inside + std::max(2, c.padding)) << c.name;
    EXPECT_LE(last, insideRight - std::max(2, c.padding)) << c.name;
    // The caret at the text's end stands just after its last column.
    Focus(box);
    box.SetSelStart(static_cast<int32_t>(std::strlen(c.text)));
    box.SetSelLength(0);
    ASSERT_TRUE(box.Geometry().CaretShown) << c.name;
    EXPECT_GE(box.Geometry().CaretX, last) << c.name;
    EXPECT_LE(box.Geometry().CaretX, last + 2) << c.name;
  }
  // A box just wide enough for its text gives up the margin rather than scroll it.
  EntryBox& narrow = Place(Text, 200, 10, 4, 23);
  narrow.SetValue(VariantValue("40"));
  narrow.resize(narrow.Lines()(1).Width + 5, 23);
  Show();
  Save(narrow.Snapshot(), "EntryBox_MarginNarrow");
  EXPECT_EQ(narrow.Geometry().HorScrollMaxRight, 1);
  EXPECT_EQ(narrow.Geometry().TextMargin, 0);
}

TEST_F(EntryPaint, FocusSelectionAndCaret) {
  EntryBox& selected = Place(Text, 10, 10, 140, 21);
  selected.SetAlignment(32);
  selected.SetValue(VariantValue("selected text"));
  EntryBox& empty = Place(Text, 10, 40, 140, 21);
  empty.SetAlignment(32);
  Focus(selected);
  selected.SetSelStart(0);
  selected.SetSelLength(8);
  const QImage withSelection = selected.Snapshot();
  Save(withSelection, "EntryBox_FocusSelection");
  EXPECT_TRUE(HasColor(withSelection, QRect(3, 3, 40, 14), platform::SysColor(platform::ColorHighlight)));
  Focus(empty);
  // Without the focus the selection goes, unless the host keeps it shown.
  EXPECT_FALSE(HasColor(selected.Snapshot(), QRect(3, 3, 40, 14), platform::SysColor(platform::ColorHighlight)));
  selected.SetHideSelection(false);
  EXPECT_TRUE(HasColor(selected.Snapshot(), QRect(3, 3, 40, 14), platform::SysColor(platform::ColorHighlight)));
  const QImage caret = empty.Snapshot();
  Save(caret, "EntryBox_EmptyCaret");
  // The caret of an empty box: a window-text column at the text's left.
  const EntryGeometry& g = empty.Geometry();
  ASSERT_TRUE(g.CaretShown);
  EXPECT_EQ(Pixel(caret, g.CaretX, g.CaretY + 2), platform::SysColor(platform::ColorWindowText));
  empty.SetLocked(true);
  EXPECT_NE(Pixel(empty.Snapshot(), g.CaretX, g.CaretY + 2), platform::SysColor(platform::ColorWindowText));
}

// Justified: a line with blanks ends at the pane's right edge, measured on the
// drawn pixels; a line without a blank stays where left alignment puts it.
TEST_F(EntryPaint, JustifiedLinesReachTheRightEdge) {
  const QString text = QStringLiteral("Wide open fields\r\nlast");
  EntryBox& justified = Place(Text, 10, 10, 240, 44);
  EntryBox& left = Place(Text, 10, 60, 240, 44);
  for (EntryBox* box : {&justified, &left}) {
    box->SetMultiLine(true);
    box->SetValueString(text);
  }
  justified.SetAlignment(static_cast<int32_t>(AlignmentEnum::JustifyTop));
  left.SetAlignment(static_cast<int32_t>(AlignmentEnum::LeftTop));
  Show();
  // The last inked column of a line's rows, and the first.
  auto ink = [&](const QImage& image, const EntryGeometry& g, int top, int height, bool last) {
    const ColorValue back = platform::SysColor(platform::ColorWindow);
    int found = -1;
    for (int x = g.TextLeft; x <= g.TextRight; ++x)
      for (int row = top; row < top + height; ++row)
        if (Pixel(image, x, row) != back) {
          if (!last && found < 0) return x;
          found = x;
        }
    return found;
  };
  struct Ends {
    int Edge, Top1, Top2, Height;
  };
  auto ends = [&](EntryBox& box) {
    box.SetSelLength(0);
    box.SetSelStart(16);  // the end of line 1
    Ends e{box.Geometry().CaretX, box.Geometry().CaretY - 1, 0, 0};
    box.SetSelStart(static_cast<int32_t>(text.size()));
    e.Top2 = box.Geometry().CaretY - 1;
    e.Height = e.Top2 - e.Top1;
    return e;
  };
  const Ends j = ends(justified), l = ends(left);
  const QImage image = justified.Snapshot(), plain = left.Snapshot();
  Save(image, "EntryBox_Justified");
  Save(plain, "EntryBox_JustifiedLeftForComparison");
  const EntryGeometry& g = justified.Geometry();
  // The caret at line 1's end stands at the pane's right edge.
  EXPECT_EQ(j.Edge, g.TextRight - g.TextMargin - 1);
  const int lastInk = ink(image, g, j.Top1, j.Height, true);
  EXPECT_GE(lastInk, j.Edge - 3);
  EXPECT_LE(lastInk, j.Edge);
  EXPECT_LT(ink(plain, left.Geometry(), l.Top1, l.Height, true), lastInk - 40);
  // Line 2 has no blank: drawn as the left-aligned box draws it.
  EXPECT_EQ(ink(image, g, j.Top2, j.Height, false), ink(plain, left.Geometry(), l.Top2, l.Height, false));
  EXPECT_EQ(ink(image, g, j.Top2, j.Height, true), ink(plain, left.Geometry(), l.Top2, l.Height, true));
  // A selection of the last word is highlighted where the word is drawn.
  Focus(justified);
  justified.SetSelStart(10);
  justified.SetSelLength(6);
  const QImage selected = justified.Snapshot();
  Save(selected, "EntryBox_JustifiedSelection");
  const ColorValue highlight = platform::SysColor(platform::ColorHighlight);
  EXPECT_TRUE(HasColor(selected, QRect(j.Edge - 6, j.Top1, 6, j.Height), highlight));
  EXPECT_FALSE(HasColor(selected, QRect(g.TextLeft, j.Top1, 30, j.Height), highlight));
}

TEST_F(EntryPaint, MultiLineWithSplitsAndScrollBars) {
  EntryBox& box = Place(Text, 10, 10, 300, 160);
  box.SetMultiLine(true);
  box.SetAlignment(0);
  QString text;
  for (int i = 1; i <= 30; ++i)
    text += QStringLiteral("Line %1\tcolumn\tof a long table row that runs past the edge\r\n").arg(i);
  box.SetValue(VariantValue(text.toStdString()));
  box.SetVerScroll(true);
  box.SetHorScroll(true);
  Focus(box);
  box.SetSelStart(20);
  box.SetSelLength(25);
  Save(box.Snapshot(), "EntryBox_MultiLineScroll");
  box.SetHorSplit(true);
  box.SetVerSplit(true);
  box.SetVerScrollPosBottom(10);
  Save(box.Snapshot(), "EntryBox_SplitPanes");
  EXPECT_EQ(box.View().VerScrollPosBottom, 10);
  EXPECT_GT(box.Geometry().TopPaneLines, 0);
}

// The pane scroll bars look like the system's scroll bar control: a lightened
// track, a raised thumb wherever there is something to scroll, grey arrows and
// no thumb where there is not, and the corner between two bars in button face.
TEST_F(EntryPaint, PaneScrollBarsShowTheirThumbsAndCorner) {
  QString longText, shortText = QStringLiteral("short");
  for (int i = 1; i <= 30; ++i) longText += QStringLiteral("Line %1 of a row that runs past the edge of the pane\r\n").arg(i);
  const ColorValue track = WidgetPack::ScrollBarBackground(platform::SysColor(platform::ColorScrollBar));
  const ColorValue face = platform::SysColor(platform::ColorButtonFace);
  const ColorValue live = platform::SysColor(platform::ColorButtonText);
  struct Case {
    const QString& text;
    bool scrolls;
    const char* name;
  } cases[] = {{longText, true, "EntryBox_SplitBarsScrolling"}, {shortText, false, "EntryBox_SplitBarsIdle"}};
  int y = 10;
  for (const Case& c : cases) {
    EntryBox& box = Place(Text, 10, y, 300, 160);
    y += 170;
    box.SetMultiLine(true);
    box.SetAlignment(0);
    box.SetValue(VariantValue(c.text.toStdString()));
    box.SetVerScroll(true);
    box.SetHorScroll(true);
    box.SetHorSplit(true);
    box.SetVerSplit(true);
    Show();
    const QImage image = box.Snapshot();
    Save(image, c.name);
    const PaneRect corner = ScrollCorner(box.Frame(), box.Geometry(), box.View());
    ASSERT_FALSE(corner.Empty());
    for (int cy = corner.Top; cy < corner.Bottom; ++cy)
      for (int cx = corner.Left; cx < corner.Right; ++cx) ASSERT_EQ(Pixel(image, cx, cy), face) << cx << "," << cy;
    const auto bars = ScrollBars(box.Frame(), box.Geometry(), box.View());
    ASSERT_EQ(bars.size(), 4u);
    for (const ScrollBarBox& b : bars) {
      const PaneRect t = b.Thumb();
      const QRect whole(b.Rect.Left, b.Rect.Top, b.Rect.Right - b.Rect.Left, b.Rect.Bottom - b.Rect.Top);
      const int a = b.ArrowLength();
      // The arrow buttons inside their 2-pixel edges, where the glyphs are.
      const QRect arrows[] = {(b.Vertical ? QRect(whole.left(), whole.top(), whole.width(), a)
                                          : QRect(whole.left(), whole.top(), a, whole.height()))
                                  .adjusted(2, 2, -2, -2),
                              (b.Vertical ? QRect(whole.left(), whole.bottom() - a + 1, whole.width(), a)
                                          : QRect(whole.right() - a + 1, whole.top(), a, whole.height()))
                                  .adjusted(2, 2, -2, -2)};
      // The track just before the second arrow: never covered by a thumb at position 1.
      const QPoint inTrack = b.Vertical ? QPoint(whole.center().x(), whole.bottom() - a - 1)
                                        : QPoint(whole.right() - a - 1, whole.center().y());
      EXPECT_EQ(Pixel(image, inTrack.x(), inTrack.y()), track) << c.name;
      if (c.scrolls) {
        ASSERT_FALSE(t.Empty()) << c.name << " pane " << b.Pane;
        EXPECT_EQ(Pixel(image, (t.Left + t.Right) / 2, (t.Top + t.Bottom) / 2), face) << c.name;
        EXPECT_TRUE(HasColor(image, arrows[1], live)) << c.name << " pane " << b.Pane;
      } else {
        EXPECT_TRUE(t.Empty()) << c.name << " pane " << b.Pane;
        EXPECT_FALSE(HasColor(image, arrows[1], live)) << c.name << " pane " << b.Pane;
      }
      // At position 1 the first arrow cannot move: grey.
      EXPECT_FALSE(HasColor(image, arrows[0], live)) << c.name << " pane " << b.Pane;
    }
    if (!c.scrolls) continue;
    // An arrow held down by the mouse looks pressed (flat) until it is let go.
    const ScrollBarBox& down = bars.back();
    const QPoint arrow = down.Vertical ? QPoint(down.Rect.Left + 7, down.Rect.Bottom - 3)
                                       : QPoint(down.Rect.Right - 3, down.Rect.Top + 7);
    const QPoint shadow(down.Rect.Right - 1, down.Rect.Bottom - 1);  // the edge's outer shadow
    const ColorValue raised = Pixel(box.Snapshot(), shadow.x(), shadow.y());
    QTest::mousePress(&box, Qt::LeftButton, {}, arrow);
    const QImage pressed = box.Snapshot();
    Save(pressed, "EntryBox_SplitBarsArrowPressed");  // held, so that the other looks show it pressed too
    QTest::mouseRelease(&box, Qt::LeftButton, {}, arrow);
    EXPECT_EQ(raised, platform::SysColor(platform::Color3DDarkShadow));
    EXPECT_EQ(Pixel(pressed, shadow.x(), shadow.y()), platform::SysColor(platform::ColorButtonShadow));
    EXPECT_EQ(Pixel(box.Snapshot(), shadow.x(), shadow.y()), raised);
    // On a dark palette the held arrow's edge stands out from its face as the
    // classic shadow does (a ratio of 2), where the palette's own shadow would not.
    platform::guitest::LookScope dark(platform::guitest::Look::Dark);
    QTest::mousePress(&box, Qt::LeftButton, {}, arrow);
    const QImage held = box.Snapshot();
    QTest::mouseRelease(&box, Qt::LeftButton, {}, arrow);
    EXPECT_GE(platform::ContrastRatio(Pixel(held, shadow.x(), shadow.y()), Pixel(held, shadow.x() - 2, shadow.y() - 2)),
              2.0);
  }
}

TEST_F(EntryPaint, DateForm) {
  FormDate form;
  form.SetDateValue(46370);  // Dec 14, 2026
  form.show();
  QApplication::processEvents();
  Save(platform::guitest::Grab(form), "FormDate");
  EXPECT_EQ(form.SelectedDay(), 14);
  EXPECT_TRUE(form.DayButton(14 + form.FirstWeekday() - 1)->Pressed());
}

}  // namespace
}  // namespace InkWell
