// Large texts: the line index follows edits as a fresh line table would, and a
// 10 MB Windows-1252 file is edited, undone and saved byte for byte.

#include <QFile>
#include <functional>
#include <optional>

#include "TestSupport.h"
#include "inkwell/EntryBoxLayout.h"
#include "inkwell/LineIndex.h"

namespace InkWell {

// The widest line of a large text as the box estimates it, and as a plain walk
// line by line, character by character, finds it.
class EntryBoxTestAccess {
 public:
  static int32_t Estimated(EntryBox& box) { return box.EstimatedMaxLineWidth(box.lines_); }
  // The long line's kept sum: whether there is one, and a change of it.
  static bool KeepsLongLineSum(EntryBox& box) { return box.longLineSum_.Start >= 0; }
  static void AddToLongLineSum(EntryBox& box, double pixels) { box.longLineSum_.Sum += pixels; }
  static int32_t WalkedLineByLine(EntryBox& box) {
    const EntryBox::FontMeasure& measure = box.Measure();
    const double stop = box.tabSpacing_ * measure.TabWidth;
    double widest = -1;
    int32_t widestLine = 1;
    for (int32_t i = 1; i <= box.lines_.Count(); ++i) {
      const EntryLine& line = box.lines_.Line[static_cast<size_t>(i - 1)];
      double x = 0;
      for (int32_t k = line.Start - 1; k < line.End - 1; ++k) {
        const char16_t ch = box.editText_[k].unicode();
        if (ch == u'\t') x = EntryBox::NextTabStop(x, stop);
        else x += measure.Metrics.horizontalAdvance(QChar(ch));
      }
      if (x > widest) widest = x, widestLine = i;
    }
    return box.lines_(widestLine).Width;
  }
};

namespace {

using InkWellTest::BoxTest;

using InkWellTest::Fixed;

// The starts and ends of `lines` equal those of a table built afresh for `text`.
::testing::AssertionResult SameLines(const EntryLines& lines, const QString& text) {
  const EntryLines fresh = BuildLines(text, Fixed);
  if (lines.Count() != fresh.Count())
    return ::testing::AssertionFailure() << lines.Count() << " lines, not " << fresh.Count();
  for (size_t i = 0; i < fresh.Line.size(); ++i)
    if (lines.Line[i].Start != fresh.Line[i].Start || lines.Line[i].End != fresh.Line[i].End)
      return ::testing::AssertionFailure() << "line " << i + 1 << " is " << lines.Line[i].Start << ".."
                                           << lines.Line[i].End << ", not " << fresh.Line[i].Start << ".."
                                           << fresh.Line[i].End;
  return ::testing::AssertionSuccess();
}

TEST(EntryLineIndex, FollowsEditsThatMakeAndBreakLineBreaks) {
  struct Case {
    const char* Text;
    int At, Removed;
    const char* Inserted;
  } cases[] = {
      {"ab\rcd\r\nef", 3, 0, "\n"},       // CR then LF: the two become one break
      {"ab\r\ncd\r\nef", 3, 1, ""},       // the LF of a CR LF goes: CR alone
      {"ab\r\ncd", 2, 1, ""},             // the CR goes: LF alone
      {"ab\ncd", 2, 0, "\r"},             // a CR before an LF
      {"ab\r\ncd\r\nef\r\ngh", 1, 9, "x"},  // lines merge
      {"abcdef", 3, 0, "1\r\n2\n3\r4"},    // lines appear
      {"ab\r\n", 4, 0, "z"},              // at the end, after a break
      {"ab\r\ncd", 0, 6, ""},             // everything goes
      {"", 0, 0, "\r\n\r\n"},             // into nothing
      {"a\r\nb\r\nc\r\nd\r\ne", 6, 1, "B\r\nb2"},
      {"ab\r\ncd", 3, 0, "x"},          // a letter between CR and LF: two breaks
      {"ab\rX\ncd", 3, 1, ""},          // the letter between them goes: one break
      {"ab\r\ncd\r\nef", 5, 0, "xyz"},  // inside a line: only its length changes
      {"ab\r\ncdef\ngh", 4, 3, "Q"},     // a part of a line replaced
      {"ab\r\ncd", 4, 2, ""},            // a last line emptied
  };
  for (const Case& c : cases) {
    QString text = QString::fromLatin1(c.Text);
    EntryLines lines = IndexLines(text, Fixed);
    lines.MeasureAll();
    const QString inserted = QString::fromLatin1(c.Inserted);
    text.replace(c.At, c.Removed, inserted);
    UpdateLines(lines, c.At, c.Removed, static_cast<int32_t>(inserted.size()));
    EXPECT_TRUE(SameLines(lines, text)) << c.Text << " at " << c.At;
    EXPECT_EQ(lines.MaxLineWidth, BuildLines(text, Fixed).MaxLineWidth) << c.Text << " at " << c.At;
  }
}

class EntryLargeText : public BoxTest {};

TEST_F(EntryLargeText, ATenMegabyteFileIsEditedUndoneAndSavedByteForByte) {
  QByteArray bytes;
  bytes.reserve(10'100'000);
  for (int day = 1; bytes.size() < 10'000'000; ++day)
    bytes += QByteArray::number(day) + "\t0.25\t12.5\t\xB0" "F\t\x80 " + QByteArray::number(day % 97) + "\r\n";
  const QString path = folder.filePath(QStringLiteral("big.txt"));
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  EntryBox& box = Place(Text, 10, 10, 300, 200);
  box.SetMultiLine(true);
  box.SetVerScroll(true);
  box.SetEnterAction(KACharacter);  // Enter breaks the line
  box.OpenFile(path);
  box.OpenFile();  // opened again: the undo snapshot is the file's own text
  Focus(box);
  const QString original = box.EditText();
  ASSERT_EQ(original.size(), bytes.size());
  EXPECT_TRUE(SameLines(box.Lines(), original));

  // Typing in the middle: a character, a line break, and a Backspace that takes the break again.
  const int32_t middle = static_cast<int32_t>(bytes.indexOf("\r\n", 5'000'000)) + 2;
  box.SetSelStart(middle);
  box.SetSelLength(0);  // the focus selected everything
  box.CharacterPress('X');
  box.CharacterPress(13);
  box.CharacterPress('Y');
  box.CharacterPress(8);
  box.CharacterPress(8);
  EXPECT_EQ(box.EditText().mid(middle - 2, 4), QStringLiteral("\r\nX"  ) + original.at(middle));
  EXPECT_TRUE(SameLines(box.Lines(), box.EditText()));
  box.Undo();
  EXPECT_EQ(box.EditText(), original);
  EXPECT_TRUE(SameLines(box.Lines(), original));

  // Replacing a selection across a line break, a Delete and lines typed at the very end.
  QByteArray expected = bytes;
  const int32_t at = static_cast<int32_t>(bytes.indexOf("\t", 7'000'000));
  box.SetSelStart(at);
  box.SetSelLength(40);
  box.CharacterPress(0xE9);  // é, 0xE9 in Windows-1252
  expected.replace(at, 40, "\xE9");
  box.SetSelStart(0);
  box.SetSelLength(0);
  box.NavigationKey(46);  // Delete
  expected.remove(0, 1);
  box.SetSelStart(static_cast<int32_t>(box.EditText().size()));
  for (char c : std::string("last\rline")) box.CharacterPress(c);
  expected += "last\r\nline";
  EXPECT_TRUE(SameLines(box.Lines(), box.EditText()));
  box.SaveFile();
  QFile saved(path);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  const QByteArray written = saved.readAll();
  EXPECT_EQ(written.size(), expected.size());
  qsizetype differ = 0;
  while (differ < std::min(written.size(), expected.size()) && written[differ] == expected[differ]) ++differ;
  EXPECT_EQ(differ, expected.size()) << "first difference: \"" << written.mid(differ, 20).toStdString() << "\" for \""
                                     << expected.mid(differ, 20).toStdString() << "\"";
}

}  // namespace
}  // namespace InkWell

namespace InkWell {
namespace {

TEST_F(EntryLargeText, TheWidestLineIsTheOneAWalkLineByLineFinds) {
  // Texts past the measured-line limit: lines of tabs and letters of many
  // widths, characters beyond the advance table, lines that end on tab stops,
  // equal lines, and the widest line first, last or lone among empty lines.
  struct Case {
    const char* name;
    std::function<QString(int line)> make;
  };
  const QString wide = QString::fromUtf8("\u20ac\u2019\u0152");
  const Case cases[] = {
      {"tabbed table",
       [](int i) { return QStringLiteral("%1\t%2.%3\tWm\til").arg(i).arg(i % 13).arg(i * 7 % 100); }},
      {"beyond the table",
       [&](int i) { return (i % 5 == 0 ? wide : QString()) + QStringLiteral("\t") + QString(i % 17, u'W'); }},
      {"on tab stops", [](int i) { return QString(i % 9, u'\t') + QString(i % 4, u'i'); }},
      {"equal lines", [](int i) { return i % 3 == 0 ? QStringLiteral("MMM\tx") : QStringLiteral("MM\tMx"); }},
      {"widest last", [](int i) { return i == 2999 ? QStringLiteral("W\tW\tW\tW") : QStringLiteral("a\tb"); }},
      {"widest alone", [](int i) { return i == 1500 ? QStringLiteral("wide line") : QString(); }},
  };
  for (const Case& c : cases) {
    QString text;
    for (int i = 0; i < 3000; ++i) text += c.make(i) + (i % 7 == 0 ? QStringLiteral("\n") : QStringLiteral("\r\n"));
    EntryBox& box = Place(Text, 10, 10, 300, 200);
    box.SetMultiLine(true);
    box.SetValue(VariantValue(text.toStdString()));
    ASSERT_GT(box.Lines().Count(), 2000) << c.name;
    EXPECT_EQ(EntryBoxTestAccess::Estimated(box), EntryBoxTestAccess::WalkedLineByLine(box)) << c.name;
  }
}

// Two line tables alike: the same lines, the same widths where measured, the
// same widest width.
::testing::AssertionResult SameIndex(const EntryLines& taken, const EntryLines& own) {
  if (taken.Count() != own.Count())
    return ::testing::AssertionFailure() << taken.Count() << " lines, not " << own.Count();
  for (size_t i = 0; i < own.Line.size(); ++i) {
    const EntryLine &a = taken.Line[i], &b = own.Line[i];
    if (a.Start != b.Start || a.End != b.End || a.Width != b.Width)
      return ::testing::AssertionFailure() << "line " << i + 1 << " is " << a.Start << ".." << a.End << " of width "
                                           << a.Width << ", not " << b.Start << ".." << b.End << " of " << b.Width;
  }
  if (taken.MaxLineWidth != own.MaxLineWidth || taken.PartlyMeasured != own.PartlyMeasured)
    return ::testing::AssertionFailure() << "widest " << taken.MaxLineWidth << ", not " << own.MaxLineWidth;
  return ::testing::AssertionSuccess();
}

TEST_F(EntryLargeText, AnIndexMadeBesideTheReadIsTheOneTheBoxMakesItself) {
  // A line of a lot of tabs and letters, longer than a line is shaped.
  QString longLine;
  for (int i = 0; i < 900; ++i) longLine += QStringLiteral("W\til ");
  auto rows = [](int count, const QString& middle) {
    QString text;
    for (int i = 0; i < count; ++i)
      text += (i == count / 2 ? middle : QStringLiteral("%1\t%2.5\tx").arg(i).arg(i % 13)) + QStringLiteral("\r\n");
    return text;
  };
  const struct Case {
    const char* Name;
    QString Text;
    bool Taken;  // false: the box already shows these lines, and takes nothing
  } cases[] = {
      {"CR LF", QStringLiteral("ab\tc\r\nWWW\r\n\r\nx"), true},
      {"lone CR", QStringLiteral("ab\rc\r\rdef\r"), true},
      {"lone LF", QStringLiteral("\nab\ncdef\n"), true},
      {"mixed breaks", QStringLiteral("a\r\n\rb\n\r\nc\n\r"), true},
      {"no final break", QStringLiteral("one\r\ntwo\tthree"), true},
      {"empty", QString(), false},
      {"Windows-1252 above 255", QString::fromUtf8("\u20ac 5\t\u2019x\u2019\r\n\u0152uvre"), true},
      {"a line over 4,096 characters", QStringLiteral("short\r\n") + longLine + QStringLiteral("\r\nend"), true},
      {"a long line alone", longLine, true},
      {"many lines", rows(3000, QStringLiteral("Wide\tWide\tWide")), true},
      {"many lines, the widest over 4,096", rows(3000, longLine), true},
  };
  for (const Case& c : cases) {
    EntryBox& own = Place(Text, 10, 10, 300, 200);
    own.SetMultiLine(true);
    own.TakeFileText(c.Text);
    EntryBox& taker = Place(Text, 10, 10, 300, 200);
    taker.SetMultiLine(true);
    std::optional<LineIndex> index = IndexText(c.Text, taker.LineMeasure());
    ASSERT_TRUE(index) << c.Name;
    // The index is taken over, not made again: a width marked in it is kept.
    const int32_t marked = index->Widest > 0 ? index->Widest : 1;
    EntryBox& marker = Place(Text, 10, 10, 300, 200);
    marker.SetMultiLine(true);
    std::optional<LineIndex> markedIndex = index;
    markedIndex->Line[static_cast<size_t>(marked - 1)].Width = 99999;
    taker.TakeFileText(c.Text, std::move(index));
    marker.TakeFileText(c.Text, std::move(markedIndex));
    EXPECT_TRUE(SameIndex(taker.Lines(), own.Lines())) << c.Name;
    EXPECT_TRUE(SameLines(taker.Lines(), c.Text)) << c.Name;
    if (c.Taken) {
      EXPECT_EQ(marker.Lines()(marked).Width, 99999) << c.Name;
    }
  }
}

TEST_F(EntryLargeText, AnIndexForAnotherTextOrFontIsMadeAgain) {
  const QString text = QStringLiteral("one\ttwo\r\nthree\r\n");
  EntryBox& own = Place(Text, 10, 10, 300, 200);
  own.SetMultiLine(true);
  own.TakeFileText(text);
  auto marked = [&](const QString& of, const LineIndexMeasure& measure) {
    std::optional<LineIndex> index = IndexText(of, measure);
    index->Line[0].Width = 99999;
    return index;
  };
  const QString copy(text.constData(), text.size());  // the same characters elsewhere
  LineIndexMeasure otherFont = own.LineMeasure();
  otherFont.Font.Size += 2;
  LineIndexMeasure otherTabs = own.LineMeasure();
  otherTabs.TabSpacing += 1;
  const std::optional<LineIndex> indexes[] = {marked(copy, own.LineMeasure()), marked(text, otherFont),
                                              marked(text, otherTabs)};
  for (const std::optional<LineIndex>& index : indexes) {
    EntryBox& taker = Place(Text, 10, 10, 300, 200);
    taker.SetMultiLine(true);
    taker.TakeFileText(text, index);
    EXPECT_TRUE(SameIndex(taker.Lines(), own.Lines()));
  }
  // A character no Windows-1252 file holds, in a line summed here, leaves the
  // indexing to the box.
  EXPECT_FALSE(IndexText(QString(5000, u'a') + QChar(0x101), own.LineMeasure()));
}

TEST_F(EntryLargeText, AnEditInsideALongLineGivesTheWidthAFreshMeasureGives) {
  QString line;
  for (int i = 0; i < 2000; ++i) line += QStringLiteral("Wil 1.5 ");
  const QString text = QStringLiteral("first\r\n") + line + QStringLiteral("\r\nlast");
  const int32_t from = 7, to = from + static_cast<int32_t>(line.size());
  const struct Edit {
    const char* Name;
    int32_t At, Length;
    QString Inserted;  // through SelText, unless Key
    int32_t Key;       // 8 Backspace, 46 Delete
  } edits[] = {
      {"a letter in the middle", from + 8000, 0, QStringLiteral("M"), 0},
      {"at the line's start", from, 0, QStringLiteral("WW"), 0},
      {"at its end", to, 0, QStringLiteral("xy"), 0},
      {"Backspace", from + 500, 0, {}, 8},
      {"Delete", from + 500, 0, {}, 46},
      {"a selection replaced", from + 100, 300, QStringLiteral("Z"), 0},
      {"a tab", from + 100, 0, QStringLiteral("\t"), 0},
      {"a line break", from + 100, 0, QStringLiteral("\r\n"), 0},
      {"the break before it taken", from, 0, {}, 8},
      {"the break after it taken", to, 0, {}, 46},
      {"a character beyond the table", from + 100, 0, QString(QChar(0x20AC)), 0},
      {"the line's text replaced", from, to - from, QStringLiteral("short"), 0},
      {"before the line", 2, 1, QStringLiteral("ABC"), 0},
  };
  for (const Edit& e : edits) {
    EntryBox& box = Place(Text, 10, 10, 300, 200);
    box.SetMultiLine(true);
    box.SetEnterAction(KACharacter);
    box.TakeFileText(text);
    Focus(box);
    box.SetSelStart(e.At);
    box.SetSelLength(e.Length);
    if (e.Key == 8) box.CharacterPress(8);
    else if (e.Key == 46) box.NavigationKey(46);
    else box.SetSelText(e.Inserted);
    box.SetSelStart(0);  // the next edit of a kept sum starts from what this one left
    box.SetSelLength(0);
    box.SetSelText(QStringLiteral("a"));
    EntryBox& fresh = Place(Text, 10, 10, 300, 200);
    fresh.SetMultiLine(true);
    fresh.TakeFileText(QString(box.EditText().constData(), box.EditText().size()));
    EXPECT_TRUE(SameIndex(box.Lines(), fresh.Lines())) << e.Name;
  }
  // The sum is corrected, not walked again: what was kept carries through the edit.
  EntryBox& box = Place(Text, 10, 10, 300, 200);
  box.SetMultiLine(true);
  box.TakeFileText(text);
  ASSERT_TRUE(EntryBoxTestAccess::KeepsLongLineSum(box));
  const int32_t before = box.Lines()(2).Width;
  EntryBoxTestAccess::AddToLongLineSum(box, 1000);
  Focus(box);
  box.SetSelStart(from + 10);
  box.SetSelLength(1);
  box.SetSelText(QString(box.EditText()[from + 10]));  // the same character again
  EXPECT_EQ(box.Lines()(2).Width, before + 1000);
}

}  // namespace
}  // namespace InkWell
