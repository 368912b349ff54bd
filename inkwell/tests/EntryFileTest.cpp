// Text files (Windows-1252, saved through a temporary file), search, and the
// stored properties.

#include <QFile>
#include <QTest>
#include <QDir>
#include <QFileInfo>
#include <sys/stat.h>

#include "TestSupport.h"
#include "common/Codepage.h"
#include "common/ErrorNumber.h"
#include "common/ReplaceFile.h"
#include "inkwell/TextFiles.h"
#include "platform/PropertyBag.h"

namespace InkWell {
namespace {

using InkWellTest::BoxTest;

class EntryFile : public BoxTest {
 protected:
  QString Path(const char* name) const { return folder.filePath(QString::fromLatin1(name)); }
  static QByteArray Bytes(const QString& path) {
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
  }
  static void Write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(bytes);
  }
  static ino_t Inode(const QString& path) {
    struct stat st {};
    ::stat(path.toLocal8Bit().constData(), &st);
    return st.st_ino;
  }
};

TEST_F(EntryFile, OpensAndSavesWindows1252TextThroughATemporaryFile) {
  const QString path = Path("notes.txt");
  Write(path, QByteArray("Caf\xE9 \x80\r\nsecond line, much longer than the new text"));
  EntryBox& box = Place(Text, 10, 10, 200, 60);
  box.SetMultiLine(true);
  box.SetValue(VariantValue("before"));
  box.OpenFile(path);
  EXPECT_EQ(box.EditText(), QString::fromUtf8("Café €\r\nsecond line, much longer than the new text"));
  box.Undo();
  EXPECT_EQ(box.EditText(), "before");
  box.SetValue(VariantValue(std::string("na\xC3\xAFve\r\n")));
  const ino_t before = Inode(path);
  box.SaveFile();
  EXPECT_EQ(Bytes(path), QByteArray("na\xEFve\r\n"));
  EXPECT_NE(Inode(path), before);  // a new file renamed over the old one
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"notes.txt"});
  box.SetValue(VariantValue("x"));
  box.OpenFile();
  EXPECT_EQ(box.EditText(), QString::fromUtf8("naïve\r\n"));
  box.OpenFile(Path("missing.txt"));
  EXPECT_EQ(box.EditText(), "");
}

TEST_F(EntryFile, AFileTakesTheValueItsTextTakesWhenSet) {
  // The number and null state beside a text read from a file's bytes are those
  // of the same text set as a value, in text, check and numeric boxes.
  const QByteArray files[] = {"12/14/2026", " 42.5 \r\n", "yes", "Off", "Caf\xE9", "\x80 5", "1 2 3 4",
                              "Dec 14, 2026\r\n", "", "&H1F", "3e5x", "14-Sept-26 21:47"};
  const int32_t types[] = {Text, Check, FloatingPoint, DateTime};
  const QString path = Path("value.txt");
  for (int32_t type : types) {
    for (const QByteArray& bytes : files) {
      Write(path, bytes);
      EntryBox& opened = Place(type);
      opened.OpenFile(path);
      EntryBox& set = Place(type);
      set.SetValue(VariantValue(Codepage::ToUtf8(std::string(bytes.constData(), static_cast<size_t>(bytes.size())))));
      EXPECT_EQ(opened.EditText(), set.EditText()) << type << " " << bytes.constData();
      EXPECT_EQ(opened.ValueNumber(), set.ValueNumber()) << type << " " << bytes.constData();
      EXPECT_EQ(opened.ValueNull(), set.ValueNull()) << type << " " << bytes.constData();
      EXPECT_EQ(opened.CheckValue(), set.CheckValue()) << type << " " << bytes.constData();
    }
  }
}

// A long text (a file's) is first looked at for characters that rule out a
// number and a date, so that it is not copied to be tested: what it decides
// is what the whole test of the text would, in the text and check boxes (a
// numeric box reads the text itself).
TEST_F(EntryFile, ALongFileTakesTheValueItsTextTakesWhenSet) {
  const std::string pad(5000, ' ');
  std::string weekdays, table;
  for (int i = 0; i < 1500; ++i) weekdays += "Mon ";
  for (int i = 0; i < 400; ++i) table += "1\t2.5\t12/14/2026\r\n";
  const std::string files[] = {" 42.5" + pad,
                               pad + "Dec 14, 2026\r\n" + pad,
                               std::string(5000, 'a'),
                               std::string(5000, '9'),
                               "1,000" + pad + "x",
                               weekdays + "12/14/2026",
                               table,
                               "&H" + std::string(5000, 'F'),
                               pad + "21:47" + pad,
                               pad + "12/14/2026 \xE9"};
  const QString path = Path("long.txt");
  for (int32_t type : {Text, Check}) {
    for (const std::string& bytes : files) {
      SCOPED_TRACE(bytes.substr(0, 40));
      Write(path, QByteArray::fromStdString(bytes));
      EntryBox& opened = Place(type);
      opened.OpenFile(path);
      EntryBox& set = Place(type);
      set.SetValue(VariantValue(Codepage::ToUtf8(bytes)));
      EXPECT_EQ(opened.EditText(), set.EditText()) << type;
      EXPECT_EQ(opened.ValueNumber(), set.ValueNumber()) << type;
      EXPECT_EQ(opened.ValueNull(), set.ValueNull()) << type;
      EXPECT_EQ(opened.CheckValue(), set.CheckValue()) << type;
    }
  }
}

// The file functions a host runs on its worker: every byte comes back as it
// was, a stop leaves nothing read or the file as it was, and a failed write
// keeps the old file.
TEST_F(EntryFile, TextFilesKeepEveryByteAndAStopOrAFailureKeepsTheFile) {
  std::string bytes;
  for (int round = 0; round < 9000; ++round)
    for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
  bytes += "\r\nlone\rCR\nlone LF\r\n";
  const QString path = Path("all-bytes.txt");
  Write(path, QByteArray::fromStdString(bytes));
  int64_t steps = 0, last = 0;
  std::optional<QString> text = ReadTextFile(path.toStdString(), [&](int64_t done, int64_t total) {
    ++steps;
    last = done;
    EXPECT_EQ(total, static_cast<int64_t>(bytes.size()));
    return true;
  });
  ASSERT_TRUE(text.has_value());
  EXPECT_EQ(steps, 3);  // blocks of a megabyte
  EXPECT_EQ(last, static_cast<int64_t>(bytes.size()));
  EXPECT_EQ(text->toStdString(), Codepage::ToUtf8(bytes));
  EXPECT_FALSE(ReadTextFile(path.toStdString(), [](int64_t, int64_t) { return false; }).has_value());
  // Written back unchanged, then with characters Windows-1252 lacks: one "?"
  // each, a pair of UTF-16 units and a lone one alike.
  const QString saved = Path("saved.txt");
  EXPECT_TRUE(WriteTextFile(saved.toStdString(), *text));
  EXPECT_EQ(Bytes(saved).toStdString(), bytes);
  const QString odd = QString::fromUtf16(u"\u20AC\u0080\U0001F600 \xD800x\u0101");
  EXPECT_TRUE(WriteTextFile(saved.toStdString(), odd));
  EXPECT_EQ(Bytes(saved), QByteArray("\x80?? ?x?"));
  // Stopped after its first block, or failed: the file is as it was, with
  // nothing left beside it.
  EXPECT_FALSE(WriteTextFile(saved.toStdString(), *text, [](int64_t, int64_t) { return false; }));
  EXPECT_EQ(Bytes(saved), QByteArray("\x80?? ?x?"));
  FileUtilities::FailReplaceStepForTests(FileUtilities::ReplaceStep::Write, ENOSPC);
  EXPECT_THROW(WriteTextFile(saved.toStdString(), *text), NumberedError);
  FileUtilities::FailReplaceStepForTests(FileUtilities::ReplaceStep::None, 0);
  EXPECT_EQ(Bytes(saved), QByteArray("\x80?? ?x?"));
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"all-bytes.txt", "saved.txt"}));
  EXPECT_THROW(ReadTextFile(Path("missing.txt").toStdString()), NumberedError);
}

TEST_F(EntryFile, FindSelectsTheNextMatchAndWraps) {
  EntryBox& box = Place(Text);
  box.SetValue(VariantValue("aaaa"));
  box.SetSelStart(0);
  box.SetSelLength(0);
  EXPECT_EQ(box.Find("aa", false, false), 1);
  EXPECT_EQ(box.Find("aa", false, false), 2);
  EXPECT_EQ(box.Find("aa", false, false), 3);
  EXPECT_EQ(box.Find("aa", false, false), 1);
  EXPECT_EQ(box.SelLength(), 2);
  box.SetValue(VariantValue("Hello"));
  box.SetSelStart(0);
  box.SetSelLength(0);
  EXPECT_EQ(box.Find("hello", false, false), 1);
  EXPECT_EQ(box.Find("hello", true, false), 0);
  EXPECT_EQ(box.Find("", false, false), 0);
}

TEST_F(EntryFile, FindWholeWordOnlySkipsMatchesInsideWords) {
  EntryBox& box = Place(Text);
  box.SetValue(VariantValue("Rainfall rain_gauge Rain, rain2 rain"));
  box.SetSelStart(0);
  box.SetSelLength(0);
  EXPECT_EQ(box.Find("rain", false, true), 21);  // "Rain," (not Rainfall, rain_gauge)
  EXPECT_EQ(box.Find("rain", false, true), 33);  // not rain2
  EXPECT_EQ(box.Find("rain", false, true), 21);  // wraps to the start once
  EXPECT_EQ(box.Find("rain", true, true), 33);
  EXPECT_EQ(box.Find("fall", false, true), 0);
  EXPECT_EQ(box.Find("fall", false, false), 5);
}

TEST_F(EntryFile, SaveFileSaysWhetherTheFileWasWritten) {
  EntryBox& box = Place(Text);
  box.SetMultiLine(true);
  box.SetValue(VariantValue("text\r\n"));
  EXPECT_FALSE(box.SaveFile());  // no file name
  const QString path = Path("saved.txt");
  EXPECT_TRUE(box.SaveFile(path));
  EXPECT_EQ(Bytes(path), QByteArray("text\r\n"));
  // A failed write (reported through the trap) gives false too: the text
  // viewer's tests save into a folder that is gone.
}

TEST_F(EntryFile, PropertiesRoundTripAndADisabledBoxLoadsDisabled) {
  EntryBox& box = Place(WholeNumberAndButton);
  box.SetBase(16);
  box.SetMin(true);
  box.SetMax(true);
  box.Range(0, 255);
  box.SetDisplayFormat("");
  box.SetAlignment(32);
  box.SetBackColor(0x00FFEE);
  box.SetFieldName("Area");
  box.SetLocked(true);
  box.SetEnabled(false);
  box.SetTabAction(KACharacter);
  box.SetHorSplit(true);
  box.SetValue(VariantValue(171.0));
  platform::PropertyBag bag;
  box.WriteProperties(bag);
  EXPECT_EQ(bag.ReadLong("Base", 10), 16);
  EXPECT_FALSE(bag.Contains("BorderWidth"));  // defaults are not stored

  auto* loaded = new EntryBox(&container);
  loaded->ReadProperties(platform::PropertyBag::FromText(bag.ToText()));
  EXPECT_EQ(loaded->EntryType(), WholeNumberAndButton);
  EXPECT_EQ(loaded->Base(), 16);
  EXPECT_EQ(loaded->MaxValue(), 255);
  EXPECT_EQ(loaded->EffectiveMaxLength(), 2);
  EXPECT_EQ(loaded->BackColor(), 0x00FFEEu);
  EXPECT_EQ(loaded->FieldName(), "Area");
  EXPECT_TRUE(loaded->Locked());
  EXPECT_EQ(loaded->TabAction(), KACharacter);
  EXPECT_TRUE(loaded->HorSplit());
  EXPECT_EQ(loaded->ValueNumber(), 171);
  EXPECT_EQ(loaded->EditText(), "AB");
  EXPECT_FALSE(loaded->Enabled());
  EXPECT_FALSE(loaded->isEnabled());

  auto* fresh = new EntryBox(&container);
  fresh->InitProperties();
  platform::PropertyBag empty;
  fresh->WriteProperties(empty);
  EXPECT_TRUE(empty.IsEmpty());
  EXPECT_TRUE(fresh->AllowNull());
  EXPECT_EQ(fresh->DefaultDateSelectValue(), NoDate);
}

// MouseIcon: the picture the box shows as its pointer while MousePointer is 99
// (custom), stored with the box and read back.
TEST_F(EntryFile, MouseIconIsStoredReadBackAndShown) {
  auto icon = std::make_shared<QImage>(16, 16, QImage::Format_ARGB32);
  icon->fill(QColor(200, 30, 30));
  icon->setPixelColor(3, 4, QColor(0, 0, 255));
  EntryBox& box = Place(Text);
  box.SetMouseIcon(icon);
  EXPECT_EQ(box.cursor().shape(), Qt::IBeamCursor);  // kept; the default pointer is the text beam
  box.SetMousePointer(99);
  EXPECT_EQ(platform::guitest::PointerPicture(box), *icon);
  platform::PropertyBag bag;
  box.WriteProperties(bag);
  const QStringList keys = bag.Keys();
  ASSERT_TRUE(keys.contains("MouseIcon"));
  EXPECT_EQ(keys.indexOf("MouseIcon") + 1, keys.indexOf("MousePointer"));

  auto* loaded = new EntryBox(&container);
  loaded->ReadProperties(platform::PropertyBag::FromText(bag.ToText()));
  ASSERT_TRUE(loaded->MouseIcon());
  EXPECT_EQ(loaded->MouseIcon()->convertToFormat(QImage::Format_ARGB32), *icon);
  EXPECT_EQ(loaded->MousePointer(), 99);
  loaded->setGeometry(10, 40, 120, 21);
  Show();
  QTest::mouseMove(loaded, QPoint(20, 10));  // the mouse over the text keeps the picture
  EXPECT_EQ(platform::guitest::PointerPicture(*loaded), *icon);
  loaded->SetMousePointer(0);
  EXPECT_EQ(loaded->cursor().shape(), Qt::IBeamCursor);
  loaded->SetMousePointer(99);
  loaded->SetMouseIcon(nullptr);
  EXPECT_TRUE(platform::guitest::PointerPicture(*loaded).isNull());

  // A picture whose stored text is longer than a stored caption may be comes back whole.
  auto large = std::make_shared<QImage>(200, 200, QImage::Format_ARGB32);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 200; ++x) large->setPixel(x, y, 0xFF000000u | ((x * 2654435761u) ^ (y * 40503u)));
  box.SetMouseIcon(large);
  platform::PropertyBag big;
  box.WriteProperties(big);
  ASSERT_GT(big.ReadData("MouseIcon", {}).size(), platform::PropertyBag::MaxTextLength);
  auto* reloaded = new EntryBox(&container);
  reloaded->ReadProperties(platform::PropertyBag::FromText(big.ToText()));
  ASSERT_TRUE(reloaded->MouseIcon());
  EXPECT_EQ(reloaded->MouseIcon()->convertToFormat(QImage::Format_ARGB32), *large);
}

}  // namespace
}  // namespace InkWell
