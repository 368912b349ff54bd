// The text-table file: the worked examples byte for byte, escapes, line ends,
// table ends and what a reader tolerates.

#include "tabula/tests/TestSupport.h"

#include "common/DateTime.h"
#include "tabula/format/CellNumberWords.h"
#include "tabula/format/Cells.h"
#include "tabula/format/FileText.h"
#include "tabula/format/ValueText.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

using namespace tabula_test;

TEST(FileFormat, WorkedExampleIsWrittenByteForByte) {
  ScratchFolder folder;
  Database db;
  DefineExample(db);
  FillExample(db);
  db.SetDataFile(folder.File("example.dat"));
  ASSERT_TRUE(db.WriteDatabase());
  std::string bytes = ReadBytes(folder.File("example.dat"));
  EXPECT_EQ(bytes, kExampleFile) << Visible(bytes);
}

TEST(FileFormat, WorkedExampleReadsBack) {
  ScratchFolder folder;
  WriteBytes(folder.File("example.dat"), kExampleFile);
  Database db;
  DefineExample(db);
  db.SetDataFile(folder.File("example.dat"));
  ASSERT_TRUE(db.OpenDatabase());
  auto general = db.GetTable("General");
  ASSERT_EQ(general->RecordCount(), 1);
  EXPECT_EQ(general->Value("Title").StringValue(), "North field");
  EXPECT_EQ(general->Value("Area").DoubleValue(), 12.5);
  EXPECT_TRUE(general->Value("Irrigated").BooleanValue());
  auto layers = db.GetTable("Layers");
  ASSERT_EQ(layers->RecordCount(), 2);
  EXPECT_EQ(layers->RecordValue(1, "Depth").DoubleValue(), 6);
  EXPECT_EQ(layers->RecordValue(2, "Sand").DoubleValue(), 35);
  EXPECT_EQ(layers->RecordValue(2, "Name").StringValue(), "A&B");
  EXPECT_EQ(layers->FieldUnits("Depth"), "in");
  // Written again, the same bytes come out.
  ASSERT_TRUE(db.WriteDatabase());
  EXPECT_EQ(ReadBytes(folder.File("example.dat")), kExampleFile);
}

TEST(FileFormat, EscapesRoundTrip) {
  struct Case {
    std::string text, encoded;
  } cases[] = {
      {"a\tb", "a&#9;b"},
      {" x ", "&#32;x&#32;"},
      {"x  y", "x  y"},
      {"A&B", "A&amp;B"},
      {"&#9;", "&amp;#9;"},
      {"line\r\nnext", "line&#13;&#10;next"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TabulaFormat::Encode(c.text, "\t"), c.encoded) << c.text;
    std::string decoded = c.encoded;
    TabulaFormat::Decode(decoded);
    EXPECT_EQ(decoded, c.text) << c.encoded;
  }
}

TEST(FileFormat, DecodeRules) {
  struct Case {
    std::string cell, text;
  } cases[] = {
      {"a&#9;b", "a\tb"},
      {"&#65;&amp;#66;", "A&#66;"},
      {"&#0;", "&#0;"},
      {"&#x41;", "&#x41;"},
      {"&#300;", "\xC4\xAC"},       // U+012C
      {"&#128;", "\xE2\x82\xAC"},   // byte 128 of the code page: the euro sign
      {"&#65", "&#65"},
      {"&#99999999999;", "&#99999999999;"},
      // A UTF-16 pair is the one character beyond U+FFFF; a lone or reversed
      // half, or a pair split by other text, is left as it stands.
      {"&#55357;&#56832;", "\xF0\x9F\x98\x80"},  // U+1F600
      {"&#128512;", "\xF0\x9F\x98\x80"},
      {"&#55357;", "&#55357;"},
      {"&#56832;&#55357;", "&#56832;&#55357;"},
      {"&#55357;x&#56832;", "&#55357;x&#56832;"},
      {"&#55357;&#55357;&#56832;", "&#55357;\xF0\x9F\x98\x80"},
  };
  for (const auto& c : cases) {
    std::string decoded = c.cell;
    TabulaFormat::Decode(decoded);
    EXPECT_EQ(decoded, c.text) << c.cell;
  }
}

TEST(FileFormat, CharactersOutsideTheCodePageAreEscapedNotReplaced) {
  // "°F" is one byte 0xB0 then F; the euro sign is 0x80; a Greek omega has no byte.
  EXPECT_EQ(TabulaFormat::ToFileBytes(std::string("\xC2\xB0" "F")), "\xB0" "F");
  EXPECT_EQ(TabulaFormat::ToFileBytes(std::string("\xE2\x82\xAC")), "\x80");
  EXPECT_EQ(TabulaFormat::ToFileBytes(std::string("\xCF\x89")), "&#969;");
  // Beyond U+FFFF: the two escapes of the UTF-16 pair, also for a delimiter.
  EXPECT_EQ(TabulaFormat::ToFileBytes(std::string("a\xF0\x9F\x98\x80")), "a&#55357;&#56832;");
  EXPECT_EQ(TabulaFormat::Encode("x\xF0\x9F\x98\x80y", "\xF0\x9F\x98\x80"), "x&#55357;&#56832;y");
  ScratchFolder folder;
  Database db;
  auto t = db.AddTable("T");
  t->SetTable(DataArrangement::Columns);
  t->AddField("Name");
  t->AddRecord("Name", "\xCF\x89 and \xC2\xB0" "F and &#969; and \xF0\x9F\x98\x80");
  db.SetDataFile(folder.File("t.dat"));
  ASSERT_TRUE(db.WriteDatabase());
  Database back;
  back.AddTable("T")->SetTable(DataArrangement::Columns);
  back.GetTable("T")->AddField("Name");
  back.SetDataFile(folder.File("t.dat"));
  ASSERT_TRUE(back.OpenDatabase());
  EXPECT_EQ(back.GetTable("T")->RecordValue(1, "Name").StringValue(),
            "\xCF\x89 and \xC2\xB0" "F and &#969; and \xF0\x9F\x98\x80");
  EXPECT_NE(ReadBytes(folder.File("t.dat")).find("&#55357;&#56832;"), std::string::npos);
}

TEST(FileFormat, LineEndsReadAlike) {
  for (const char* eol : {"\n", "\r", "\r\n"}) {
    std::string text = std::string("A") + eol + "x" + eol + "1" + eol + "2" + eol;
    TabulaFormat::LineReader reader(text);
    std::vector<std::string> lines;
    while (!reader.Exhausted()) lines.emplace_back(reader.Next());
    EXPECT_EQ(lines, (std::vector<std::string>{"A", "x", "1", "2", ""})) << Visible(eol);
  }
  TabulaFormat::LineReader reader(std::string("a\n\rb"));
  std::vector<std::string> lines;
  while (!reader.Exhausted()) lines.emplace_back(reader.Next());
  EXPECT_EQ(lines, (std::vector<std::string>{"a", "", "b"}));
  EXPECT_TRUE(TabulaFormat::LineReader(std::string()).Exhausted());
}

TEST(FileFormat, CrLfAcrossLargeBlocksIsOneLineEnd) {
  std::string text(4999, 'x');
  text += "\r\nnext";
  TabulaFormat::LineReader reader(text);
  EXPECT_EQ(reader.Next().size(), 4999u);
  EXPECT_EQ(reader.Next(), "next");
  EXPECT_TRUE(reader.Exhausted());
}

TEST(FileFormat, AFileReadBlockByBlockGivesTheLinesOfItsWholeText) {
  // Every block size cuts these texts somewhere: inside a line, between the CR
  // and the LF of a line end, right after a line end, inside the code page's
  // bytes. The lines, the final empty line and the end are those of the whole
  // text as ReadFileText gives it.
  ScratchFolder folder;
  std::string path = folder.File("blocks.dat");
  const std::string texts[] = {"", "a", "a\r\n", "\r\n", "\n\n", "x\r", "a\n\rb", "ab\r\ncd\r\n\r\nef",
                               "one\rtwo\nthree\r\n", "40\xB0" "F\t\xE9t\xE9\r\n\x80\r\n", std::string(300, 'z') + "\r\n"};
  for (const std::string& text : texts) {
    WriteBytes(path, text);
    // The line before the final empty line is still readable where it was
    // handed out (a reader of the last record keeps only a view of it).
    auto lines = [&text](TabulaFormat::LineReader& reader) {
      std::vector<std::pair<std::string, bool>> out;
      std::string_view previous;
      while (!reader.Exhausted()) {
        std::string_view view = reader.Next();
        if (reader.AtFinalEmptyLine() && !out.empty()) {
          EXPECT_EQ(previous, out.back().first) << Visible(text) << ": the line before the final empty line";
        }
        out.emplace_back(std::string(view), reader.AtFinalEmptyLine());
        previous = view;
      }
      return out;
    };
    TabulaFormat::LineReader whole(TabulaFormat::ReadFileText(path));
    const auto expected = lines(whole);
    for (size_t block : {1, 2, 3, 5, 7, 64, 1 << 17}) {
      TabulaFormat::LineReader reader(TabulaFormat::FileSource{path, block});
      EXPECT_EQ(lines(reader), expected) << Visible(text) << " in blocks of " << block;
      EXPECT_EQ(reader.LineNumber(), whole.LineNumber());
    }
  }
  EXPECT_THROW(TabulaFormat::LineReader(TabulaFormat::FileSource{folder.File("missing.dat")}), std::exception);
}

namespace {
// A database whose file at `path` holds one columns table "T", without table
// names, of the fields given by name and type.
std::shared_ptr<RecordSet> ColumnsTableIn(Database& db, const std::string& path,
                                          const std::vector<std::pair<std::string, DataTypeEnum>>& fields,
                                          const std::string& tableDelimiter = {}) {
  db.SetIncludeTableNames(false);
  db.SetTableDelimiter(tableDelimiter);
  auto t = db.AddTable("T");
  t->SetTable(DataArrangement::Columns);
  for (const auto& [name, type] : fields) t->AddField(name, type);
  db.SetDataFile(path);
  return t;
}

std::shared_ptr<RecordSet> ReadColumnsTable(const std::string& content, const std::vector<std::string>& fieldNames,
                                            const std::string& tableDelimiter = {}) {
  static int n = 0;
  ScratchFolder folder;
  std::string path = folder.File("f" + std::to_string(n++) + ".dat");
  WriteBytes(path, content);
  Database db;
  std::vector<std::pair<std::string, DataTypeEnum>> fields;
  for (const auto& name : fieldNames) fields.emplace_back(name, DTDouble);
  auto t = ColumnsTableIn(db, path, fields, tableDelimiter);
  db.OpenDatabase(Custom, false);
  return t;
}
}  // namespace

TEST(FileFormat, ColumnsAreMatchedByLabel) {
  auto t = ReadColumnsTable("B\tA\tX\r\n2\t1\t9\r\n", {"A", "B"});
  EXPECT_EQ(t->GetField("A")->FilePosition(), 2);
  EXPECT_EQ(t->GetField("B")->FilePosition(), 1);
  EXPECT_EQ(t->RecordValue(1, "A").DoubleValue(), 1);
  EXPECT_EQ(t->RecordValue(1, "B").DoubleValue(), 2);
  EXPECT_EQ(t->FieldCount(), 2);
}

TEST(FileFormat, ShortAndEmptyCellsAreMissing) {
  auto t = ReadColumnsTable("a\tb\tc\r\n1\t\t3\r\n4\r\n", {"a", "b", "c"});
  ASSERT_EQ(t->RecordCount(), 2);
  EXPECT_TRUE(t->RecordValue(1, "b").IsNull());
  EXPECT_EQ(t->RecordValue(1, "c").DoubleValue(), 3);
  EXPECT_TRUE(t->RecordValue(2, "b").IsNull());
  EXPECT_TRUE(t->RecordValue(2, "c").IsNull());
}

TEST(FileFormat, DashTableDelimiterEndsTables) {
  ScratchFolder folder;
  WriteBytes(folder.File("d.dat"), "A\r\nx\r\n1\r\n-\r\nB\r\ny\r\n2\r\n-5\t\r\n");
  Database db;
  db.SetTableDelimiter("-");
  for (const char* name : {"A", "B"}) {
    auto t = db.AddTable(name);
    t->SetTable(DataArrangement::Columns);
  }
  db.GetTable("A")->AddField("x", DTDouble);
  db.GetTable("B")->AddField("y", DTDouble);
  db.SetDataFile(folder.File("d.dat"));
  ASSERT_TRUE(db.OpenDatabase());
  EXPECT_EQ(db.GetTable("A")->RecordCount(), 1);
  EXPECT_EQ(db.GetTable("A")->RecordValue(1, "x").DoubleValue(), 1);
  // "-5" followed by a TAB is a data line, not a table end.
  ASSERT_EQ(db.GetTable("B")->RecordCount(), 2);
  EXPECT_EQ(db.GetTable("B")->RecordValue(2, "y").DoubleValue(), -5);
}

TEST(FileFormat, RecordOfMissingValuesIsLeftOutOnlyWhenItsLineWouldBeEmpty) {
  for (int width : {0, 3}) {
    ScratchFolder folder;
    Database db;
    auto t = db.AddTable("T");
    t->SetTable(DataArrangement::Columns);
    t->AddField("a", DTDouble, "", "", "", width);
    t->AddField("b", DTString, "", "", "", width);
    t->AddRecord();
    db.SetDataFile(folder.File("m.dat"));
    ASSERT_TRUE(db.WriteDatabase());
    std::string expected = width == 0 ? "T\r\na\tb\r\n" : "T\r\na  \tb  \r\n   \t   \r\n";
    EXPECT_EQ(ReadBytes(folder.File("m.dat")), expected);
    t->ClearValues();
    ASSERT_TRUE(db.OpenDatabase());
    EXPECT_EQ(t->RecordCount(), width == 0 ? 0 : 1);
  }
}

TEST(FileFormat, RowsLineWithAnEmptyCellSkipsThatRecord) {
  ScratchFolder folder;
  WriteBytes(folder.File("r.dat"), "Area\t\t12\r\n");
  Database db;
  db.SetIncludeTableNames(false);
  auto t = db.AddTable("T");
  t->AddField("Area", DTDouble);
  db.SetDataFile(folder.File("r.dat"));
  ASSERT_TRUE(db.OpenDatabase());
  ASSERT_EQ(t->RecordCount(), 2);
  EXPECT_TRUE(t->RecordValue(1, "Area").IsEmpty());
  EXPECT_EQ(t->RecordValue(2, "Area").DoubleValue(), 12);
}

TEST(FileFormat, ReadingLineEventsAndCancel) {
  struct Listener : RecordSetEvents {
    std::vector<int32_t> lines;
    int32_t cancelAt = 0;
    void ReadingLine(int32_t line, bool& cancel) override {
      lines.push_back(line);
      if (line == cancelAt) cancel = true;
    }
  };
  std::string content = "a\r\n";
  for (int i = 1; i <= 25; ++i) content += std::to_string(i) + "\r\n";
  for (int cancelAt : {0, 20}) {
    ScratchFolder folder;
    WriteBytes(folder.File("e.dat"), content);
    Database db;
    db.SetIncludeTableNames(false);
    auto t = db.AddTable("T");
    t->SetTable(DataArrangement::Columns);
    t->AddField("a", DTDouble);
    Listener listener;
    listener.cancelAt = cancelAt;
    t->AddListener(&listener);
    db.SetDataFile(folder.File("e.dat"));
    // A cancelled read keeps its records but is not the whole file.
    EXPECT_EQ(db.OpenDatabase(), cancelAt == 0);
    EXPECT_EQ(t->ReadWhole(), cancelAt == 0);
    EXPECT_EQ(listener.lines, (std::vector<int32_t>{10, 20}));
    EXPECT_EQ(t->RecordCount(), cancelAt ? 19 : 25);
  }
}

// A table of very many columns: every label becomes its field (looked up by
// name, not by walking the fields read so far), the reader may cancel inside
// the header line, and a table wider than the record set's bound is refused
// whole, its width told.
TEST(FileFormat, WideTablesReadTheirColumnsCancelInTheHeaderAndAreBounded) {
  struct Listener : RecordSetEvents {
    std::vector<int32_t> lines;
    bool cancel = false;
    void ReadingLine(int32_t line, bool& stop) override {
      lines.push_back(line);
      stop = cancel;
    }
  };
  constexpr int kColumns = 200000;
  std::string header = "Date", values = "1";
  for (int c = 1; c < kColumns; ++c) {
    header += "\tC" + std::to_string(c);
    values += "\t" + std::to_string(c);
  }
  ScratchFolder folder;
  WriteBytes(folder.File("wide.dat"), header + "\r\n" + values + "\r\n");
  struct Case {
    bool Cancel;
    int32_t MaxColumns;
    int32_t Fields, Records;
    int64_t Refused;
  } cases[] = {{false, 0, kColumns, 1, 0}, {true, 0, 4095, 0, 0}, {false, kColumns - 1, 1, 0, kColumns}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.Cancel) + " " + std::to_string(c.MaxColumns));
    Database db;
    db.SetIncludeTableNames(false);
    auto t = db.AddTable("T");
    t->SetTable(DataArrangement::Columns);
    t->AddField("Date", DTDouble);
    t->SetMaxColumns(c.MaxColumns);
    Listener listener;
    listener.cancel = c.Cancel;
    t->AddListener(&listener);
    db.SetDataFile(folder.File("wide.dat"));
    // Cancelled or refused, what the table holds is not the file.
    EXPECT_EQ(db.OpenDatabase(Data, true), !c.Cancel && c.Refused == 0);
    EXPECT_EQ(t->FieldCount(), c.Fields);
    EXPECT_EQ(t->RecordCount(), c.Records);
    EXPECT_EQ(t->RefusedColumns(), c.Refused);
    if (c.Records == 1) {
      t->MoveFirst();
      EXPECT_EQ(t->ValueString("C199999"), "199999");
      EXPECT_EQ(t->FieldIndex("C12345"), 12346);
    }
    if (c.Cancel) {
      EXPECT_EQ(listener.lines, (std::vector<int32_t>{1}));
    }
  }
}

// A record whose values are made as its cells are read (every field in the
// file, each once, a second column of the same name passed over) and one
// with a field missing, taken back part way by a filter or an error: the
// records kept hold their values, the texts of those taken back are freed
// once (the sanitizer build checks it).
TEST(FileFormat, RecordsTakenBackPartWay) {
  struct Case {
    const char* name;
    const char* header;
    const char* lines;
    bool filter;
    int32_t records;
    const char* lastNote;
  } cases[] = {
      // Texts short enough to be held in the value and long enough for the heap.
      {"filtered", "Name\tA\tNote\tDate",
       "x\t5\tkept one\t02/01/2000\r\ny\t3\tdropped, longer than a short text\t03/01/2000\r\n"
       "z\t5\tkept two, longer than a short text\t04/01/2000",
       true, 2, "kept two, longer than a short text"},
      {"an error", "Name\tA\tNote\tDate",
       "x\t5\tkept\t02/01/2000\r\ny\t5\tlost, longer than a short text\t1/1/99999\r\nz\t5\tnever\t04/01/2000", false, 1,
       "kept"},
      {"a field missing", "Name\tA\tDate", "x\t5\t02/01/2000\r\ny\t3\t03/01/2000", true, 1, ""},
      {"a field named twice", "Name\tA\tNote\tNote\tDate", "x\t5\tfirst\tsecond\t02/01/2000\r\ny\t3\ta\tb\t03/01/2000", true, 1,
       "first"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder folder;
    WriteBytes(folder.File("t.dat"), std::string("T\r\n") + c.header + "\r\n" + c.lines + "\r\n");
    Database db;
    auto t = db.AddTable("T");
    t->SetTable(DataArrangement::Columns, "\t");
    t->AddField("Name", DTString);
    t->AddField("A", DTDouble);
    t->AddField("Note", DTString);
    t->AddField("Date", DTDate, "", "dd/MM/yyyy");
    if (c.filter) t->AddFilter("A", CompareEnum::Equal, 5.0);
    db.SetDataFile(folder.File("t.dat"));
    // An error in a cell ends the read, reported by the table itself: the
    // records read before it stay.
    db.OpenDatabase(Data, false);
    ASSERT_EQ(t->StoredRecordCount(), c.records);
    t->MoveLast();
    EXPECT_EQ(t->Value("A").ToDouble(), 5.0);
    EXPECT_EQ(t->Value("Note").IsString() ? t->Value("Note").StringValue() : std::string(), c.lastNote);
  }
}

TEST(FileFormat, FilterWhileReadingAndWritingWithFilter) {
  ScratchFolder folder;
  WriteBytes(folder.File("f.dat"), "T\r\nA\r\n5\r\n\r\n");
  Database db;
  auto t = db.AddTable("T");
  t->SetTable(DataArrangement::Columns);
  t->AddField("A", DTDouble);
  t->AddFilter("A", CompareEnum::Equal, 5.0);
  WriteBytes(folder.File("f.dat"), "T\r\nA\r\n5\r\n3\r\n\r\n5\r\n");
  db.SetDataFile(folder.File("f.dat"));
  ASSERT_TRUE(db.OpenDatabase());
  EXPECT_EQ(t->StoredRecordCount(), 1);
  // Writing with a filter writes hidden records too and keeps them hidden.
  t->RemoveFilter();
  t->AddRecord("A", 3.0);
  t->AddFilter("A", CompareEnum::Equal, 5.0);
  EXPECT_EQ(t->RecordCount(), 1);
  ASSERT_TRUE(db.WriteDatabase(false));
  EXPECT_EQ(ReadBytes(folder.File("f.dat")), "T\r\nA\r\n5\r\n3\r\n");
  EXPECT_EQ(t->RecordCount(), 1);
}

namespace {
// Table "T" of `db` (written without table names): one number field "A"
// holding `values` in storage order, sorted by it.
std::shared_ptr<RecordSet> SortedNumbers(Database& db, std::initializer_list<double> values) {
  db.SetIncludeTableNames(false);
  auto t = db.AddTable("T");
  t->SetTable(DataArrangement::Columns);
  t->AddField("A", DTDouble);
  for (double v : values) t->AddRecord("A", v);
  t->AddSort("A");
  return t;
}
}  // namespace

TEST(FileFormat, SortedTableIsWrittenInSortOrderAfterValuesWrittenOneByOne) {
  ScratchFolder folder;
  Database db;
  auto t = SortedNumbers(db, {1.0, 2.0, 3.0});
  // A value written by RecordValue leaves the order as it was; the writer rebuilds it.
  t->SetRecordValue(1, 9.0, "A");
  db.SetDataFile(folder.File("s.dat"));
  ASSERT_TRUE(db.WriteDatabase(false));
  EXPECT_EQ(ReadBytes(folder.File("s.dat")), "A\r\n2\r\n3\r\n9\r\n");
}

// A sorted table written twice, with one change between the writes: the
// second file must show the order after the change, whether the change
// resorted the table itself or left the order for the writer to rebuild.
TEST(FileFormat, SortedTableWrittenAgainAfterEachKindOfChange) {
  struct Case {
    const char* change;
    std::function<void(Database&, RecordSet&, const std::string& file)> apply;
    const char* written;
  };
  const std::vector<Case> cases = {
      {"nothing", [](Database&, RecordSet&, const std::string&) {}, "A\r\n1\r\n2\r\n3\r\n"},
      {"RecordValue", [](Database&, RecordSet& t, const std::string&) { t.SetRecordValue(1, 9.0, "A"); },
       "A\r\n2\r\n3\r\n9\r\n"},
      {"RecordValueNumber", [](Database&, RecordSet& t, const std::string&) { t.SetRecordValueNumber(1, 9, "A"); },
       "A\r\n2\r\n3\r\n9\r\n"},
      {"RecordValueString", [](Database&, RecordSet& t, const std::string&) { t.SetRecordValueString(1, "9", "A"); },
       "A\r\n2\r\n3\r\n9\r\n"},
      {"edit stored without resort",
       [](Database&, RecordSet& t, const std::string&) {
         t.SetAutoResort(false);
         t.SetAbsolutePosition(1);
         t.SetValue(9.0, "A");
         t.UpdateRecord();
       },
       "A\r\n2\r\n3\r\n9\r\n"},
      {"edit pending at the write",
       [](Database&, RecordSet& t, const std::string&) {
         t.SetAutoResort(false);
         t.SetAbsolutePosition(3);
         t.SetValue(0.0, "A");
       },
       "A\r\n0\r\n1\r\n2\r\n"},
      {"AddRecord", [](Database&, RecordSet& t, const std::string&) { t.AddRecord("A", 1.5); },
       "A\r\n1\r\n1.5\r\n2\r\n3\r\n"},
      {"DeleteRecord",
       [](Database&, RecordSet& t, const std::string&) {
         t.SetAbsolutePosition(2);
         t.DeleteRecord();
       },
       "A\r\n1\r\n3\r\n"},
      {"FieldChange", [](Database&, RecordSet& t, const std::string&) { t.FieldChange(0, -1, 0, "A"); },
       "A\r\n-3\r\n-2\r\n-1\r\n"},
      {"SetSort", [](Database&, RecordSet& t, const std::string&) { t.SetSort("[A] DESC"); }, "A\r\n3\r\n2\r\n1\r\n"},
      {"RemoveSort", [](Database&, RecordSet& t, const std::string&) { t.RemoveSort(); }, "A\r\n3\r\n1\r\n2\r\n"},
      // Hidden records are written too, in their place in the sort order.
      {"AddFilter", [](Database&, RecordSet& t, const std::string&) { t.AddFilter("A", CompareEnum::GreaterThen, 1.5); },
       "A\r\n1\r\n2\r\n3\r\n"},
      {"a write with a filter that hides a record",
       [](Database& db, RecordSet& t, const std::string&) {
         t.AddFilter("A", CompareEnum::GreaterThen, 1.5);
         ASSERT_TRUE(db.WriteDatabase(false));
         t.SetRecordValue(1, 0.0, "A");
       },
       "A\r\n0\r\n1\r\n3\r\n"},
      {"AddField", [](Database&, RecordSet& t, const std::string&) { t.AddField("B"); },
       "A\tB\r\n1\t\r\n2\t\r\n3\t\r\n"},
      {"read",
       [](Database& db, RecordSet&, const std::string& file) {
         WriteBytes(file, "A\r\n5\r\n4\r\n6\r\n");
         ASSERT_TRUE(db.OpenDatabase());
       },
       "A\r\n4\r\n5\r\n6\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    ScratchFolder folder;
    Database db;
    auto t = SortedNumbers(db, {3.0, 1.0, 2.0});
    const std::string file = folder.File("s.dat");
    db.SetDataFile(file);
    ASSERT_TRUE(db.WriteDatabase(false));
    ASSERT_EQ(ReadBytes(file), "A\r\n1\r\n2\r\n3\r\n");
    c.apply(db, *t, file);
    ASSERT_TRUE(db.WriteDatabase(false));
    EXPECT_EQ(ReadBytes(file), c.written) << Visible(ReadBytes(file));
  }
}

// A sorted table of more records than the writer makes lines for at once:
// every line in its place, each with its own record's values, and the line of
// a record of missing values (which would end the table) left out.
TEST(FileFormat, LargeSortedTableIsWrittenInSortOrder) {
  // A table made in one pass and one made in two windows of positions.
  for (int recordCount : {70000, 140000}) {
    SCOPED_TRACE(recordCount);
    std::vector<std::pair<int, std::string>> rows;
    std::string content = "A\tB\r\n";
    for (int r = 0; r < recordCount; ++r) {
      int a = static_cast<int>((static_cast<int64_t>(r) * 7919) % recordCount);
      rows.emplace_back(a, "r" + std::to_string(r));
      content += std::to_string(a) + "\t" + rows.back().second + "\r\n";
    }
    ScratchFolder folder;
    WriteBytes(folder.File("l.dat"), content);
    Database db;
    auto t = ColumnsTableIn(db, folder.File("l.dat"), {{"A", DTDouble}, {"B", DTString}});
    ASSERT_TRUE(db.OpenDatabase(Data, false));
    ASSERT_EQ(t->RecordCount(), recordCount);
    t->AddRecord();
    t->SetSort("[A] DESC");
    ASSERT_TRUE(db.WriteDatabase(false));
    std::sort(rows.begin(), rows.end(), [](const auto& x, const auto& y) { return x.first > y.first; });
    std::string expected = "A\tB\r\n";
    for (const auto& [a, b] : rows) expected += std::to_string(a) + "\t" + b + "\r\n";
    EXPECT_TRUE(ReadBytes(folder.File("l.dat")) == expected);
  }
}

// A sorted table between two others, its text in several of the pieces the
// file is written in: the file is the one a table holding the same records in
// that order writes straight, byte for byte (texts the code page lacks, and a
// record of missing values, whose line is left out, among them).
TEST(FileFormat, SortedTableBetweenOthersIsWrittenAsTheSameRecordsInThatOrder) {
  // A table made in one pass and one made in two windows of positions.
  for (int recordCount : {30000, 140000}) {
    SCOPED_TRACE(recordCount);
    struct Row {
      double A;
      std::string B;
      double C;
    };
    std::vector<Row> rows;
    for (int r = 0; r < recordCount; ++r) {
      const int a = static_cast<int>((static_cast<int64_t>(r) * 7919) % recordCount);
      rows.push_back({a / 4.0, r % 7 == 0 ? "\xCF\x89-" + std::to_string(r) : "n" + std::to_string(r), r / 8.0});
    }
    ScratchFolder folder;
    auto write = [&](const std::vector<Row>& stored, bool sorted, const std::string& file) {
      Database db;
      db.SetDataFile(folder.File(file));
      auto head = db.AddTable("Head");
      head->SetTable(DataArrangement::Columns);
      head->AddField("Title", DTString);
      head->AddRecord("Title", "before");
      auto t = db.AddTable("Sorted");
      t->SetTable(DataArrangement::Columns);
      t->AddField("A", DTDouble);
      t->AddField("B", DTString);
      t->AddField("C", DTDouble);
      for (const Row& row : stored)
        t->AddRecord(std::vector<VariantValue>{"A", "B", "C"}, std::vector<VariantValue>{row.A, row.B, row.C});
      if (sorted) {
        t->AddRecord();
        t->SetSort("[A] DESC");
      }
      auto tail = db.AddTable("Tail");
      tail->SetTable(DataArrangement::Columns);
      tail->AddField("Note", DTString);
      tail->AddRecord("Note", "after");
      EXPECT_TRUE(db.WriteDatabase(false));
      return ReadBytes(folder.File(file));
    };
    const std::string written = write(rows, true, "sorted.dat");
    std::stable_sort(rows.begin(), rows.end(), [](const Row& x, const Row& y) { return x.A > y.A; });
    const std::string straight = write(rows, false, "straight.dat");
    EXPECT_GT(straight.size(), 2 * TabulaFormat::TextOut::kChunk);
    EXPECT_TRUE(written == straight);
    EXPECT_TRUE(straight.starts_with("Head\r\nTitle\r\nbefore\r\n\r\nSorted\r\n"));
    EXPECT_TRUE(straight.ends_with("\r\nTail\r\nNote\r\nafter\r\n"));
  }
}

TEST(FileFormat, RowsTableWithoutTableNamesAndMixedLineEnds) {
  // The reader fuzz input that once reached a null field in its harness.
  ScratchFolder folder;
  WriteBytes(folder.File("g.dat"), "Title\ta\tb\nArea\t1,5\t\t3\rIrrigated\tyes\tOff\n");
  Database db;
  db.SetIncludeTableNames(false);
  auto t = db.AddTable("General");
  t->SetTable(DataArrangement::Rows, "\t", false);
  t->AddField("Title");
  t->AddField("Area", DTDouble);
  t->AddField("Irrigated", DTBoolean);
  db.SetDataFile(folder.File("g.dat"));
  ASSERT_TRUE(db.OpenDatabase());
  ASSERT_EQ(t->StoredRecordCount(), 3);
  EXPECT_EQ(t->RecordValue(1, "Area").DoubleValue(), 15);
  EXPECT_TRUE(t->RecordValue(2, "Area").IsMissing());
  EXPECT_EQ(t->RecordValue(3, "Area").DoubleValue(), 3);
  EXPECT_TRUE(t->RecordValue(1, "Irrigated").BooleanValue());
  EXPECT_FALSE(t->RecordValue(2, "Irrigated").BooleanValue());
  EXPECT_TRUE(t->RecordValue(3, "Title").IsMissing());
  ASSERT_NE(t->GetField("", 1, AccessKey::ByIndex), nullptr);
  EXPECT_EQ(t->GetField("", 1), nullptr);  // by name, an empty key names no field
  ASSERT_TRUE(db.WriteDatabase(true));
  EXPECT_EQ(ReadBytes(folder.File("g.dat")), "Title\ta\tb\t\r\nArea\t15\t\t3\r\nIrrigated\t-1\t0\t\r\n");
}

TEST(FileFormat, WriteUsedFieldsLeavesEmptyFieldsOut) {
  ScratchFolder folder;
  Database db;
  auto t = db.AddTable("T");
  t->SetTable(DataArrangement::Columns);
  t->AddField("a");
  t->AddField("unused");
  t->AddField("c");
  t->AddRecord(std::vector<VariantValue>{"a", "c"}, std::vector<VariantValue>{"1", "3"});
  db.SetDataFile(folder.File("u.dat"));
  ASSERT_TRUE(db.WriteDatabase(false, UsedFields));
  EXPECT_EQ(ReadBytes(folder.File("u.dat")), "T\r\na\tc\r\n1\t3\r\n");
  EXPECT_EQ(t->GetField("unused")->FilePosition(), 0);
  EXPECT_EQ(t->GetField("c")->FilePosition(), 2);
}

TEST(FileFormat, AllFieldsNeverShareAColumn) {
  ScratchFolder folder;
  WriteBytes(folder.File("p.dat"), "T\r\nb\r\n1\r\n");
  Database db;
  auto t = db.AddTable("T");
  t->SetTable(DataArrangement::Columns);
  t->AddField("a");
  t->AddField("b");
  db.SetDataFile(folder.File("p.dat"));
  ASSERT_TRUE(db.OpenDatabase(Custom, false));
  EXPECT_EQ(t->GetField("b")->FilePosition(), 1);
  ASSERT_TRUE(db.WriteDatabase(false));
  EXPECT_EQ(t->GetField("a")->FilePosition(), 2);
  EXPECT_EQ(ReadBytes(folder.File("p.dat")), "T\r\nb\ta\r\n1\t\r\n");
}

// Number columns in runs, each cell written by the shortest way its value
// allows, the other ways in the middle of a run: a missing value, numbers
// too large, too small or with too many decimals for the common way, fills
// wider than a block, columns that are no numbers between runs, and a
// delimiter of two characters.
TEST(FileFormat, RunsOfNumberColumnsAreWrittenCellByCellAsEveryValueNeeds) {
  struct Case {
    const char* delimiter;
    const char* bytes;
  };
  const Case cases[] = {
      {"\t",
       "T\r\n"
       "Day\tA         \tB\tC                                       \tL     \tS   \tE  \r\n"
       "Jan 01, 2000\t    123.45\t-0.5\t                                       0\t 49999\tx   \t  7\r\n"
       "Jan 02, 2000\t          \t100000000000000000000\t                             0.123456789\t123456790\t"
       "yy  \t  0\r\n"
       "\t 0.0000001\t10995.11627776\t                       67108863.99999999\t    -1\t    \t1234.5678\r\n"
       "Jan 03, 2000\t-67108863.5\t0.3\t                                      -0\t      \tz   \t1000000000000000\r\n"},
      {"; ",
       "T\r\n"
       "Day; A         ; B; C                                       ; L     ; S   ; E  \r\n"
       "Jan&#32;01,&#32;2000;     123.45; -0.5;                                        0;  49999; x   ;   7\r\n"
       "Jan&#32;02,&#32;2000;           ; 100000000000000000000;                              0.123456789; 123456790; "
       "yy  ;   0\r\n"
       ";  0.0000001; 10995.11627776;                        67108863.99999999;     -1;     ; 1234.5678\r\n"
       "Jan&#32;03,&#32;2000; -67108863.5; 0.3;                                       -0;       ; z   ; "
       "1000000000000000\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.delimiter);
    ScratchFolder folder;
    Database db;
    auto t = db.AddTable("T");
    t->SetTable(DataArrangement::Columns, c.delimiter, false);
    t->AddField("Day", DTDate);
    t->AddField("A", DTDouble, "", "", "", 10);
    t->AddField("B", DTDouble);
    t->AddField("C", DTDouble, "", "", "", 40);
    t->AddField("L", DTLong, "", "", "", 6);
    t->AddField("S", DTString, "", "", "", 4);
    t->AddField("E", DTDouble, "", "", "", 3);
    const std::vector<VariantValue> names{"Day", "A", "B", "C", "L", "S", "E"};
    using V = VariantValue;
    t->AddRecord(names, std::vector<V>{V::Date(36526), 123.45, -0.5, 0.0, 49999.0, "x", 7.0});
    t->AddRecord(names, std::vector<V>{V::Date(36527), V::Null(), 1e20, 0.123456789, 123456789.5, "yy", -0.0});
    t->AddRecord(names,
                 std::vector<V>{V::Null(), 1e-7, 10995.11627776, 67108863.99999999, -1.0, V::Null(), 1234.5678});
    t->AddRecord(names, std::vector<V>{V::Date(36528), -67108863.5, 0.1 + 0.2, -1e-300, V::Null(), "z", 1e15});
    db.SetDataFile(folder.File("n.dat"));
    ASSERT_TRUE(db.WriteDatabase());
    std::string bytes = ReadBytes(folder.File("n.dat"));
    EXPECT_EQ(bytes, c.bytes) << Visible(bytes);
  }
}

// Dates, texts and missing values of every kind of column are written as the
// general way (the formatter's text, escaped and filled) writes them: dates
// day after day across month, year and leap-day ends, repeated, with a time,
// before the year 1000 and at the ends of the range, in the common picture
// and in others; texts needing escapes, of characters of several bytes, at
// and past the length placed straight, in columns narrower and far wider
// than the text; numbers shorter than, as long as and longer than columns
// of one character, of the widths up to which a number cell is filled with
// one store of blanks and one past them, of the widths just under and at
// the one where every number below 1000 of three decimals fits; numbers in
// stretches of narrow number columns, the line's first column one of them,
// of the common form or not (NaN, an infinity, halves, the ends of the
// common form and just past them), a missing value among them;
// with delimiters that share bytes with dates or texts.
TEST(FileFormat, CellsOfEveryKindAreWrittenAsTheGeneralWayWritesThem) {
  struct Column {
    const char* name;
    DataTypeEnum type;
    const char* format;
    int32_t width;
  };
  const Column columns[] = {
      {"Lead", DTDouble, "", 9},
      {"Day", DTDate, "", 12},           {"Graph", DTDate, "MMM dd, yyyy", 14}, {"Slash", DTDate, "dd/MM/yyyy", 0},
      {"Number", DTDate, "0.0", 6},      {"Note", DTString, "", 8},            {"Wide", DTString, "", 40},
      {"Bare", DTString, "", 0},         {"Picture", DTString, ">@@@@", 5},    {"Value", DTDouble, "", 7},
      {"Count", DTLong, "", 3},          {"Tight", DTDouble, "", 1},          {"Block", DTDouble, "", 32},
      {"Past", DTDouble, "", 33},        {"Fit", DTDouble, "", 6},            {"Sixteen", DTDouble, "", 16},
      {"Seventeen", DTDouble, "", 17},   {"Ten", DTDouble, "", 10},           {"Four", DTDouble, "", 4},
      {"Eight", DTLong, "", 8},          {"Two", DTDouble, "", 2},            {"Twelve", DTDouble, "", 12},
      {"Seven", DTDouble, "", 7},
  };
  // Numbers shorter than, as long as and longer than the number columns'
  // widths, of both signs, of the common form and of others.
  const double numbers[] = {0.0, -0.0, 123.45, -523.07, 999999.999, 1e6 + 0.01, 0.5, -49999.0, 12345.6, -1234.5,
                            12345678.12345678, -0.001, 1e20, 1e-7, 1.0 / 3, 9.0, -9.0, 0.1 + 0.2,
                            -12345678901234567890.0, 33554431.99999999, 12345.0, -12.5, 1234567.5,
                            -12345678.12345678, 1234567.12345678, std::nan(""),
                            -std::numeric_limits<double>::infinity(), 1e6, -999999.999, 999.999, -0.0005, 0.001,
                            999.9995, -1000.001, 4503599627370496.5, std::numeric_limits<double>::denorm_min(),
                            -100.25, 7.125, -999.999};
  using V = VariantValue;
  std::vector<std::vector<V>> rows;
  const char* texts[] = {"n12",
                         "",
                         "a&b",
                         " lead",
                         "trail ",
                         "in side",
                         "tab\there",
                         "line\r\nend",
                         "semi;colon",
                         "bar|bar",
                         "colon:",
                         "Jan 01, 2000",
                         "\xC3\xA9t\xC3\xA9",
                         "12345678901234567890123456789012",
                         "123456789012345678901234567890123",
                         "n 7"};
  const double days[] = {36551, 36552, 36553, 36554, 36555, 36556, 36556, 36557, 36584, 36585, 36586, 36646, 36647, 36891,
                         36892, 36893, 36950, 36951, 36526.5, 36527, 1, 0, -0.0, -1, -400000, -400000, -399999,
                         DateTime::FirstDay, DateTime::LastDay - 1, DateTime::LastDay, 2, 3};
  size_t k = 0;
  for (double day : days) {
    const char* text = texts[k % std::size(texts)];
    const bool gap = k % 5 == 3;
    rows.push_back({numbers[(k + 19) % std::size(numbers)], V::Date(day), V::Date(days[(k + 1) % std::size(days)]),
                    V::Date(day), V::Date(day), text, texts[(k + 3) % std::size(texts)],
                    gap ? V::Null() : V(text), text, gap ? V::Null() : V(day / 7), 49999.0,
                    numbers[k % std::size(numbers)], numbers[(k + 1) % std::size(numbers)],
                    gap ? V::Null() : V(numbers[(k + 2) % std::size(numbers)]), numbers[(k + 3) % std::size(numbers)],
                    numbers[(k + 4) % std::size(numbers)], numbers[(k + 5) % std::size(numbers)],
                    numbers[(k + 7) % std::size(numbers)], numbers[(k + 11) % std::size(numbers)],
                    k % 7 == 2 ? V::Null() : V(numbers[(k + 13) % std::size(numbers)]),
                    numbers[(k + 17) % std::size(numbers)], numbers[(3 * k) % std::size(numbers)],
                    numbers[(k + 23) % std::size(numbers)]});
    ++k;
  }
  for (const char* delimiter : {"\t", "; ", "|", "::", ",", " ", "a", "0", "\xC2\xA7"}) {
    SCOPED_TRACE(Visible(delimiter));
    Database db;
    auto t = db.AddTable("T");
    t->SetTable(DataArrangement::Columns, delimiter, false);
    std::vector<V> names;
    for (const Column& c : columns) {
      t->AddField(c.name, c.type, "", c.format, "", c.width);
      names.emplace_back(c.name);
    }
    for (const auto& row : rows) t->AddRecord(names, row);
    TabulaFormat::TextOut body;
    t->WriteData(body, "", AllFields);
    std::string expected;
    for (int32_t r = 1; r <= t->RecordCount(); ++r) {
      TabulaFormat::TextOut line;
      for (const Column& c : columns) {
        if (&c != columns) line.Append(delimiter);
        const Field& field = *t->GetField(c.name);
        TabulaFormat::CellFormatter formatter(field.FormatInfo());
        TabulaFormat::AppendEncodedCell(line, formatter.Text(t->RecordValue(r, c.name)), delimiter, c.width,
                                        c.type == DTDouble || c.type == DTLong);
      }
      expected += std::string(line.Text()) + "\r\n";
    }
    const std::string written(body.Text().substr(body.Text().find("\r\n") + 2));
    EXPECT_EQ(written, expected) << Visible(written);
  }
}

TEST(FileFormat, DatesAndBooleansRoundTrip) {
  ScratchFolder folder;
  Database db;
  auto t = db.AddTable("T");
  t->SetTable(DataArrangement::Columns);
  t->AddField("Date", DTDate);
  t->AddField("Flag", DTBoolean);
  t->AddRecord(std::vector<VariantValue>{"Date", "Flag"}, std::vector<VariantValue>{VariantValue::Date(36530), false});
  db.SetDataFile(folder.File("d.dat"));
  ASSERT_TRUE(db.WriteDatabase());
  EXPECT_EQ(ReadBytes(folder.File("d.dat")), "T\r\nDate\tFlag\r\nJan 05, 2000\t0\r\n");
  WriteBytes(folder.File("d.dat"), "T\r\nDate\tFlag\r\nJan 05, 2000\tTrue\r\n");
  ASSERT_TRUE(db.OpenDatabase());
  EXPECT_EQ(t->Value("Date").DateDay(), 36530);
  EXPECT_TRUE(t->Value("Flag").BooleanValue());
}

// A column with a new date on every line, in the spellings files hold, with
// and without the graph files' date format; a repeated text, a text that is no
// date and one that rolls over read as before.
TEST(FileFormat, ANewDateOnEveryLineInAnySpelling) {
  ScratchFolder folder;
  WriteBytes(folder.File("d.dat"),
             "T\r\nPlain\tGraph\r\n"
             "Jan 01, 2000\tJan 01, 2000\r\n"
             "1/2/2000\t1/2/2000\r\n"
             "2000-01-03\t2000-01-03\r\n"
             "04 Jan 2000\t04 Jan 2000\r\n"
             "January 5, 2000\tJanuary 5, 2000\r\n"
             "jan 6 2000\tjan 6 2000\r\n"
             "jan 6 2000\tjan 6 2000\r\n"
             "Jan 31 2000 noon\tFeb 30, 2000\r\n");
  Database db;
  auto t = db.AddTable("T");
  t->SetTable(DataArrangement::Columns);
  t->AddField("Plain", DTDate);
  t->AddField("Graph", DTDate, "", "MMM dd, yyyy");
  db.SetDataFile(folder.File("d.dat"));
  ASSERT_TRUE(db.OpenDatabase(Data, false));
  ASSERT_EQ(t->RecordCount(), 8);
  const double jan1 = 36526;
  for (int32_t r = 1; r <= 7; ++r) {
    SCOPED_TRACE(r);
    const double day = jan1 + (r == 7 ? 5 : r - 1);
    EXPECT_EQ(t->RecordValue(r, "Plain").DateDay(), day);
    EXPECT_EQ(t->RecordValue(r, "Graph").DateDay(), day);
  }
  EXPECT_TRUE(t->RecordValue(8, "Plain").IsNull());
  EXPECT_EQ(t->RecordValue(8, "Graph").DateDay(), jan1 + 31 + 29);  // Feb 30 rolls to Mar 1
}

TEST(FileFormat, ExtremesModeStoresNothing) {
  ScratchFolder folder;
  WriteBytes(folder.File("x.dat"), "T\r\nA\tB\r\n5\tx\r\n-2\ty\r\n9\tz\r\n3\tw\r\n");
  for (bool sortedOnly : {false, true}) {
    Database db;
    auto t = db.AddTable("T");
    t->SetTable(DataArrangement::Columns);
    t->AddField("A", DTDouble);
    if (sortedOnly) t->AddSort("A");
    else t->AddField("B");
    db.SetDataFile(folder.File("x.dat"));
    ASSERT_TRUE(db.OpenDatabase(Extremes, false));
    EXPECT_EQ(t->StoredRecordCount(), 0);
    auto a = t->GetField("A");
    // Sorted by its only included field, only the first and the last line count.
    EXPECT_EQ(a->FileMin().DoubleValue(), sortedOnly ? 3 : -2);
    EXPECT_EQ(a->FileMax().DoubleValue(), sortedOnly ? 5 : 9);
    if (!sortedOnly) {
      EXPECT_EQ(t->GetField("B")->FileMax(), VariantValue("z"));
    }
  }
}

TEST(FileFormat, TableWithoutFieldsReadsItsRowsLikeDataAndExtremes) {
  // A table the template does not define: its fields come from the labels.
  ScratchFolder folder;
  WriteBytes(folder.File("t.dat"), "Extra\r\nA\tB\r\n1\tx\r\n3\ty\r\n");
  Database db;
  auto t = db.AddTable("Extra");
  t->SetTable(DataArrangement::Columns);
  db.SetDataFile(folder.File("t.dat"));
  ASSERT_TRUE(db.OpenDatabase());
  ASSERT_EQ(t->FieldCount(), 2);
  ASSERT_EQ(t->RecordCount(), 2);
  EXPECT_EQ(t->RecordValueString(2, "A"), "3");
  EXPECT_EQ(t->RecordValueString(1, "B"), "x");
  EXPECT_EQ(t->ReadMode(), DataAndExtremes);
  EXPECT_EQ(t->GetField("A")->FileMax().StringValue(), "3");
  EXPECT_EQ(t->GetField("A")->FileMin().StringValue(), "1");
  // In rows as well.
  WriteBytes(folder.File("r.dat"), "Extra\r\nA\t1\t3\r\n");
  Database rows;
  rows.AddTable("Extra")->SetTable(DataArrangement::Rows);
  rows.SetDataFile(folder.File("r.dat"));
  ASSERT_TRUE(rows.OpenDatabase());
  EXPECT_EQ(rows.GetTable("Extra")->RecordCount(), 2);
  EXPECT_EQ(rows.GetTable("Extra")->RecordValueString(2, "A"), "3");
}

namespace {

// A small pseudo-random sequence (xorshift) for tables of test values.
struct XorShift {
  uint64_t seed;
  uint64_t operator()() {
    seed ^= seed << 13;
    seed ^= seed >> 7;
    seed ^= seed << 17;
    return seed;
  }
};

}  // namespace

TEST(FileFormat, TheLargestNumbersWrittenReadBackTheSame) {
  // The writer spells a number out in full, 309 digits for 1e308: the reader
  // must take them back, not read a value written by the library as none.
  ScratchFolder folder;
  const double values[] = {1e308, -1.7976931348623157e308, 123456789012345678901234567890.0, 1e127, 1e128};
  Database db;
  db.SetIncludeTableNames(false);
  auto t = db.AddTable("T");
  t->SetTable(DataArrangement::Columns);
  t->AddField("X", DTDouble);
  for (double v : values) t->AddRecord(std::vector<VariantValue>{"X"}, std::vector<VariantValue>{VariantValue(v)});
  db.SetDataFile(folder.File("big.dat"));
  ASSERT_TRUE(db.WriteDatabase(false));
  Database again;
  again.SetIncludeTableNames(false);
  auto back = again.AddTable("T");
  back->SetTable(DataArrangement::Columns);
  back->AddField("X", DTDouble);
  again.SetDataFile(folder.File("big.dat"));
  ASSERT_TRUE(again.OpenDatabase(Data, false));
  ASSERT_EQ(back->RecordCount(), static_cast<int32_t>(std::size(values)));
  for (int32_t r = 1; r <= back->RecordCount(); ++r) {
    SCOPED_TRACE(r);
    ASSERT_FALSE(back->RecordValue(r, "X").IsMissing());
    EXPECT_EQ(back->RecordValue(r, "X").DoubleValue(), values[r - 1]);
  }
}

TEST(FileFormat, NumberTextsReadAndWrittenAsTheFullRoutinesDo) {
  // The short paths for the common cells against the full reading (from_chars)
  // and the shortest round-trip text (to_chars): the same value, the same text.
  XorShift next{88172645463325252ULL};
  char buffer[64];
  auto check = [&](double v) {
    size_t length = TabulaFormat::ShortNumberChars(v, buffer);
    char expected[400];  // a double in fixed form has up to 309 whole digits
    auto [end, ec] = std::to_chars(expected, expected + sizeof expected, v, std::chars_format::fixed);
    ASSERT_EQ(ec, std::errc());
    std::string want(expected, end);
    if (want == "-0") want = "0";
    bool shortForm = std::fabs(v) < 1e15 && (want.find('.') == std::string::npos || want.size() - want.find('.') - 1 <= 15);
    if (!shortForm) {
      EXPECT_EQ(length, 0u) << want;
      return;
    }
    ASSERT_EQ(std::string(buffer, length), want);
    double back = 0;
    ASSERT_TRUE(TabulaFormat::ReadNumber(want, back)) << want;
    double full = 0;
    std::from_chars(want.data() + (want[0] == '-'), want.data() + want.size(), full);
    EXPECT_EQ(back, want[0] == '-' ? -full : full) << want;
  };
  for (double v : {0.0, -0.0, 1.0, -1.0, 0.1, 0.3, 0.1 + 0.2, 1e-7, 123.45, -523.07, 1e14 + 0.5, 999999999999999.9,
                   4503599627370495.5, 9007199254740991.0, 0.000123, 5e-324}) {
    check(v);
  }
  for (int i = 0; i < 30000; ++i) {
    uint64_t r = next();
    int decimals = static_cast<int>(r % 10);
    double whole = static_cast<double>((r >> 8) % 100000000000ULL);
    double v = whole / TabulaFormat::kExactPowers[decimals] * ((r >> 60) & 1 ? -1 : 1);
    check(v);
    double bits;
    uint64_t any = next();
    std::memcpy(&bits, &any, sizeof bits);
    if (std::isfinite(bits)) check(bits);
  }
}

namespace {

// The number text as the writer made it before its digits came two at a time
// and most products were turned away without a division: one division for
// every number of decimals tried, the digits one by one. The writer's routine
// must give the same text for every double.
size_t ReferenceShortNumberChars(double value, char* buffer) {
  if (!(std::fabs(value) < 1e15)) return 0;
  double magnitude = std::fabs(value);
  for (int d = 0; d <= 8; ++d) {
    double power = TabulaFormat::kExactPowers[d];
    double scaled = magnitude * power;
    if (!(scaled < 1099511627776.0)) break;
    auto whole = static_cast<uint64_t>(scaled + 0.5);
    if (static_cast<double>(whole) / power != magnitude) continue;
    char digits[24];
    size_t count = 0;
    do {
      digits[count++] = static_cast<char>('0' + whole % 10);
      whole /= 10;
    } while (whole != 0 || count < static_cast<size_t>(d) + 1);
    size_t length = 0;
    if (value < 0 && (count > 1 || digits[0] != '0')) buffer[length++] = '-';
    while (count > static_cast<size_t>(d)) buffer[length++] = digits[--count];
    if (d > 0) {
      buffer[length++] = '.';
      while (count > 0) buffer[length++] = digits[--count];
    }
    return length;
  }
  auto [end, ec] = std::to_chars(buffer, buffer + 63, value, std::chars_format::fixed);
  if (ec != std::errc()) return 0;
  std::string_view digits(buffer, static_cast<size_t>(end - buffer));
  size_t point = digits.find('.');
  if (point != std::string_view::npos && digits.size() - point - 1 > 15) return 0;
  if (digits == "-0") {
    buffer[0] = '0';
    return 1;
  }
  return digits.size();
}

}  // namespace

TEST(FileFormat, NumberTextIsTheSameAsTheOneByOneRoutineGives) {
  char got[64], want[64];
  size_t checked = 0;
  auto check = [&](double v) {
    size_t a = TabulaFormat::ShortNumberChars(v, got);
    size_t b = ReferenceShortNumberChars(v, want);
    ++checked;
    ASSERT_EQ(std::string_view(got, a), std::string_view(want, b)) << std::hexfloat << v;
  };
  const double specials[] = {0.0, -0.0, 0.1 + 0.2, -(0.1 + 0.2), 1e15, -1e15, 999999999999999.9, 1e15 - 0.125,
                             1099511627776.0, 1099511627775.5, 109951162777.6, 0.12345678, 0.123456789, 1e-8,
                             -1.5e-8, 5e-324, -5e-324, 2.2250738585072014e-308, 1e300, 9007199254740993.0,
                             std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity()};
  for (double v : specials) check(v);
  XorShift next{0x9E3779B97F4A7C15ULL};
  for (int i = 0; i < 200000; ++i) {
    uint64_t r = next();
    // Decimal numbers of every size with 0 to 12 decimals, the neighbouring
    // doubles (a product just off a whole number), and any bit pattern.
    int decimals = static_cast<int>(r % 13);
    uint64_t digits = (r >> 8) % (uint64_t{1} << (1 + (r >> 4) % 50));
    double v = static_cast<double>(digits) / TabulaFormat::kExactPowers[decimals] * ((r >> 63) ? -1 : 1);
    check(v);
    check(std::nextafter(v, 1e300));
    check(std::nextafter(v, -1e300));
    double bits;
    uint64_t any = next();
    std::memcpy(&bits, &any, sizeof bits);
    check(bits);
    // Near the largest product the short path takes, for each number of decimals.
    double edge = 1099511627776.0 / TabulaFormat::kExactPowers[r % 9];
    check(std::nextafter(edge, 0.0) - static_cast<double>(r % 3) * edge * 0x1p-52);
  }
  EXPECT_EQ(checked, std::size(specials) + 200000u * 5);
}

TEST(FileFormat, NumberTextAtTheEdgesOfTheExactTestIsTheSameAsTheDivisionGives) {
  // The common number is tested for a whole number of thousandths below 10^6,
  // for an exact whole number of 10^-8 by its whole part and the rest, and
  // above 2^25 without a division: every power of two (whose lower
  // neighbour is nearer than its upper one), the bounds of all three tests,
  // rests that round up to a whole 10^8 decimals, each with
  // its neighbours a few steps either way, and both signs, against the
  // division of the routine before it.
  char got[64], want[64];
  auto check = [&](double v) {
    size_t a = TabulaFormat::ShortNumberChars(v, got);
    size_t b = ReferenceShortNumberChars(v, want);
    ASSERT_EQ(std::string_view(got, a), std::string_view(want, b)) << std::hexfloat << v;
  };
  std::vector<double> edges = {0.0, 1e-300, 1e-8, 5e-9, 0x1p-19, 0x1p26, 1099511627776.0 / 1e8, 10995.11627776,
                               10995.1162777, 67108863.99999999, 67108863.5, 0.125, 123.45, 0.1 + 0.2, 1e15,
                               33554431.99999999, 33554431.999999999, 0x1p50 / 1e8, 2.999999995, 0.999999999,
                               49999.999999999, 0.01, 0.05, 0.5, 0.995, 999.99, 1000, 1000.01, 999999.99,
                               999999.995, 1e6, 1e6 + 0.01, 12345.6, 0.001, 0.0005, 0.125, 999999.999,
                               999999.9995};
  for (int k = -70; k <= 60; ++k) edges.push_back(std::ldexp(1.0, k));
  for (double edge : edges) {
    for (double sign : {1.0, -1.0}) {
      double up = sign * edge, down = sign * edge;
      check(up);
      for (int step = 0; step < 3; ++step) {
        check(up = std::nextafter(up, 1e300));
        check(down = std::nextafter(down, -1e300));
      }
    }
  }
}

TEST(FileFormat, NumberTextAtTheBoundOfTheExactTestIsTheSameAsTheDivisionGives) {
  // Doubles made to lie right at the bound of the exact test: M x 2^-(s + 8)
  // whose product by 10^8 lies 195312 / 2^s (inside the bound) or 195313 / 2^s
  // (outside) above or below a whole number r. The division decides which
  // read back; the text must be the one it gives, in every binade that has
  // room for such an M (s up to 51).
  char got[64], want[64];
  constexpr int64_t kModulus = 390625;  // 10^8 / 2^8, odd
  int checked = 0;
  int64_t inverseOfPower = 1;  // 1 / 2^s modulo 390625
  for (int s = 1; s <= 51; ++s) {
    inverseOfPower = inverseOfPower * ((kModulus + 1) / 2) % kModulus;
    if (s < 19) continue;
    for (int64_t delta : {195312, -195312, 195313, -195313}) {
      // r x 2^s = M x 390625 + delta: r is delta / 2^s modulo 390625, taken
      // just above 2^52 x 390625 / 2^s (a multiple of 390625), so that M lies
      // in [2^52, 2^53).
      const int64_t residue = (delta + kModulus) % kModulus * inverseOfPower % kModulus;
      const unsigned __int128 r = (static_cast<unsigned __int128>(kModulus) << (52 - s)) + kModulus +
                                  static_cast<unsigned __int128>(residue);
      const unsigned __int128 product = (r << s) - static_cast<unsigned __int128>(delta);
      ASSERT_EQ(product % kModulus, 0u);
      const auto m = static_cast<uint64_t>(product / kModulus);
      ASSERT_TRUE(m >= uint64_t{1} << 52 && m < uint64_t{1} << 53) << s;
      for (double sign : {1.0, -1.0}) {
        const double v = sign * std::ldexp(static_cast<double>(m), -(s + 8));
        size_t a = TabulaFormat::ShortNumberChars(v, got);
        size_t b = ReferenceShortNumberChars(v, want);
        ASSERT_EQ(std::string_view(got, a), std::string_view(want, b)) << std::hexfloat << v;
        ++checked;
      }
    }
  }
  EXPECT_EQ(checked, 33 * 4 * 2);
}

TEST(FileFormat, PlainDecimalInAWordIsTheNearestDouble) {
  // Eight-byte cells of seven or eight digits, the point anywhere or nowhere,
  // so that every power of ten the word reading divides by (1 to 10^8) meets
  // numbers of all eight digits: one by one and in pairs, each reads to the
  // double nearest its decimal value, as an independent correctly rounded
  // reading (std::from_chars) has it.
  XorShift next{0x2545F4914F6CDD1DULL};
  for (int i = 0; i < 20000; ++i) {
    char bytes[16] = {};
    const uint64_t digits = next();
    const int point = static_cast<int>(next() % 9);  // 8: no point
    for (int k = 0, d = 0; k < 8; ++k) bytes[k] = k == point ? '.' : static_cast<char>('0' + (digits >> (4 * d++)) % 10);
    const std::string_view text(bytes, 8);
    double want = 0;
    ASSERT_EQ(std::from_chars(text.data(), text.data() + text.size(), want).ec, std::errc()) << text;
    uint64_t word = 0;
    std::memcpy(&word, bytes, 8);
    double one = -7, first = -7, second = -7;
    ASSERT_TRUE(TabulaFormat::ReadPlainDecimalWord(word, 8, one)) << text;
    EXPECT_EQ(std::bit_cast<uint64_t>(one), std::bit_cast<uint64_t>(want)) << text;
    if (point != 0) {  // a pair leaves a cell that starts with "." to the reading one by one
      ASSERT_EQ(TabulaFormat::ReadPlainDecimalWordPair(word, 8, word, 8, first, second), 3u) << text;
      EXPECT_EQ(std::bit_cast<uint64_t>(first), std::bit_cast<uint64_t>(want)) << text;
      EXPECT_EQ(std::bit_cast<uint64_t>(second), std::bit_cast<uint64_t>(want)) << text;
    }
  }
}

TEST(FileFormat, PlainDecimalInAWordReadsAsTheByteScan) {
  // Texts of up to ten bytes from an alphabet rich in the bytes that matter,
  // with other bytes after the text in the word: the word reading takes the
  // texts of up to eight bytes that the byte scan takes, to the same bits.
  // Read in pairs (each text with the one before it), the same texts are read
  // to the same bits, except that a pair with an empty or long text, or one
  // whose first byte is "." or below, is left whole to be read one by one.
  const char alphabet[] = "0123456789.-+ e,&/x\t:?\x1e\x9e\xae\xb5\xfe";
  XorShift next{2463534242ULL};
  struct Read {
    uint64_t Word = 0;
    size_t Length = 0;
    bool Taken = false;
    double Value = 0;
  } last;
  for (int i = 0; i < 300000; ++i) {
    char bytes[16];
    for (char& b : bytes) b = alphabet[next() % (sizeof alphabet - 1)];
    // Mostly digits with a point or a sign here and there, as cells are.
    size_t length = next() % 11;
    for (size_t k = 0; k < length; ++k) {
      if (next() % 4 != 0) bytes[k] = static_cast<char>('0' + next() % 10);
    }
    std::string_view text(bytes, length);
    double scanned = -7, worded = -7;
    bool byScan = TabulaFormat::ReadPlainDecimal(text, scanned);
    uint64_t word = 0;
    std::memcpy(&word, bytes, 8);
    bool byWord = TabulaFormat::ReadPlainDecimalWord(word, length, worded);
    ASSERT_EQ(byWord, byScan && length <= 8) << text;
    if (byWord) {
      ASSERT_EQ(std::memcmp(&scanned, &worded, sizeof scanned), 0) << text;
    }
    double first = -7, second = -7;
    unsigned pair = TabulaFormat::ReadPlainDecimalWordPair(last.Word, last.Length, word, length, first, second);
    auto whole = [](uint64_t w, size_t n) { return n >= 1 && n <= 8 && (w & 0xFF) > '.'; };
    unsigned want = whole(last.Word, last.Length) && whole(word, length) ? (last.Taken ? 1u : 0u) | (byWord ? 2u : 0u) : 0u;
    ASSERT_EQ(pair, want) << text;
    if (pair & 1) {
      ASSERT_EQ(std::memcmp(&first, &last.Value, sizeof first), 0) << text;
    }
    if (pair & 2) {
      ASSERT_EQ(std::memcmp(&second, &worded, sizeof second), 0) << text;
    }
    last = {word, length, byWord, worded};
  }
}

TEST(FileFormat, NumberCellsReadAsTheGeneralRuleReadsThem) {
  // Each text in a Double, a Long and a String column amid a line and in a
  // Double column at its end, and dates in a Date column: the value read is
  // the one the general rule gives for the cell (blanks dropped, escapes
  // decoded, then ReadNumber and Long rounding, the text itself, or the date;
  // none for an empty cell), bit for bit.
  const std::vector<std::string> texts = {
      "-0.5", "+1.25", "1,5", " 12 ", "1e3", "0000123.4500", "123456789012345", "1234567890123456",
      "12345678.1234567", ".", "-", "5.", ".5", "-0", "&#49;", "&#49;.5", " 7.25", "7.25 ", "2.5", "3.5",
      "-2.5", "0.5", "-0.5", "12345678", "1234567.8", "99999999", "-9999999", "1.2.3", "1/2", "--1", "+-1",
      "", "abc", "0", "00000000", "-.5", "+.", "1.", "9.999999", "0.000001", "4.35", "123.45", "a&amp;b", "  ",
      "x y", " x", "x "};
  const std::vector<std::string> dates = {"Jan 01, 2000", " Jan 02, 2000 ", "2000-01-03", "Jan&#32;04, 2000", "",
                                          "&#74;an 05, 2000", "Jan 06, 2000 ", "Jan 01, 2000"};
  auto date = [&](size_t r) { return dates[r % dates.size()]; };
  std::string content = "D\tL\tZ\tE\tY\r\n";
  for (size_t r = 0; r < texts.size(); ++r) {
    const std::string& text = texts[r];
    content += text + "\t" + text + "\t" + text + "\t" + text + "\t" + date(r) + "\r\n";
  }
  ScratchFolder folder;
  WriteBytes(folder.File("n.dat"), content);
  Database db;
  auto t = ColumnsTableIn(db, folder.File("n.dat"),
                          {{"D", DTDouble}, {"L", DTLong}, {"E", DTDouble}, {"Z", DTString}, {"Y", DTDate}});
  ASSERT_TRUE(db.OpenDatabase(Data, false));
  ASSERT_EQ(t->RecordCount(), static_cast<int32_t>(texts.size()));
  auto same = [](const VariantValue& a, const VariantValue& b) {
    if (a.Kind() != b.Kind()) return false;
    if (a.Kind() != VariantKind::Double) return a == b;
    double x = a.DoubleValue(), y = b.DoubleValue();
    return std::memcmp(&x, &y, sizeof x) == 0;
  };
  for (size_t r = 0; r < texts.size(); ++r) {
    std::string cell = TabulaFormat::CellValue(texts[r]);
    double d = 0;
    bool number = !cell.empty() && TabulaFormat::ReadNumber(cell, d);
    VariantValue wantDouble = number ? VariantValue(d) : VariantValue::Null();
    VariantValue wantLong = number ? VariantValue(TabulaFormat::RoundLong(d)) : VariantValue::Null();
    auto record = static_cast<int32_t>(r + 1);
    EXPECT_TRUE(same(t->RecordValue(record, "D"), wantDouble)) << "\"" << texts[r] << "\"";
    EXPECT_TRUE(same(t->RecordValue(record, "L"), wantLong)) << "\"" << texts[r] << "\"";
    EXPECT_TRUE(same(t->RecordValue(record, "E"), wantDouble)) << "\"" << texts[r] << "\" at the line's end";
    EXPECT_TRUE(same(t->RecordValue(record, "Z"), cell.empty() ? VariantValue::Null() : VariantValue(cell)))
        << "\"" << texts[r] << "\" as a text";
    std::string day = TabulaFormat::CellValue(date(r));
    EXPECT_TRUE(same(t->RecordValue(record, "Y"), day.empty() ? VariantValue::Null() : t->GetField("Y")->ConvertText(day)))
        << "\"" << date(r) << "\" as a date";
  }
  // A few values spelled out, so that the rule itself is pinned too.
  EXPECT_EQ(t->RecordValue(1, "Y").Kind(), VariantKind::Date);
  EXPECT_EQ(t->RecordValue(2, "Y").ToDouble() - t->RecordValue(1, "Y").ToDouble(), 1);
  EXPECT_EQ(t->RecordValue(4, "Y").ToDouble() - t->RecordValue(1, "Y").ToDouble(), 3);
  EXPECT_EQ(t->RecordValue(2, "D").DoubleValue(), 1.25);
  EXPECT_EQ(t->RecordValue(3, "D").DoubleValue(), 15);
  EXPECT_EQ(t->RecordValue(4, "D").DoubleValue(), 12);
  EXPECT_EQ(t->RecordValue(15, "D").DoubleValue(), 1);
  EXPECT_TRUE(std::signbit(t->RecordValue(14, "D").DoubleValue()));
  EXPECT_EQ(t->RecordValue(19, "L").DoubleValue(), 3);   // 2.5
  EXPECT_EQ(t->RecordValue(20, "L").DoubleValue(), 4);   // 3.5
  EXPECT_EQ(t->RecordValue(21, "L").DoubleValue(), -2);  // -2.5
  EXPECT_TRUE(t->RecordValue(10, "D").IsNull());         // "."
  EXPECT_TRUE(t->RecordValue(32, "D").IsNull());         // ""
}

TEST(FileFormat, ADateColumnsFirstTextMayBeAsLongAsTheMarkForNoneKept) {
  // The shortcut for repeated dates keeps up to 24 characters and marks "none
  // kept" with the length 255: a first text of that length is read in full,
  // not compared with the short store.
  Field field;
  field.SetDataType(DTDate);
  EXPECT_TRUE(field.ConvertText(std::string(255, 'x')).IsNull());
  EXPECT_EQ(field.ConvertText("Jan 01, 2000").Kind(), VariantKind::Date);
}

TEST(FileFormat, LongRoundingOfWholeNumbersKeepsTheRule) {
  // The shortcut for whole numbers gives the bits of the rule itself.
  const double values[] = {0.0,  -0.0, 1.0,   -1.0,   14880.0, -2147483648.0, 4503599627370495.0, 4503599627370496.0,
                           -4503599627370496.0, 9007199254740993.0, 1e300, -1e300, 0.5,     2.5,           -2.5,
                           1.499999,            -0.4, 123.000001};
  for (double v : values) {
    double want = std::floor(TabulaFormat::RoundHalfEven(v, 5) + 0.5);
    double got = TabulaFormat::RoundLong(v);
    EXPECT_EQ(std::memcmp(&want, &got, sizeof want), 0) << v;
  }
}
