// Large texts: the line index follows edits as a fresh line table would, and a
// 10 MB Windows-1252 file is edited, undone and saved byte for byte.

#include <QFile>

#include "TestSupport.h"
#include "inkwell/EntryBoxLayout.h"

namespace InkWell {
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
