// Database tables, templates, opening and writing whole files and single tables,
// and saving that never damages the file it replaces.

#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>
#include <vector>

#include "common/Errors.h"
#include "common/tests/NonRegularFiles.h"
#include "tabula/format/FileText.h"
#include "tabula/tests/TestSupport.h"

using namespace tabula_test;

namespace {
// Answers every error prompt with Ignore and counts the prompts.
struct PromptScope {
  Errors::RecordingPrompt prompt;
  PromptScope() { Errors::SetDefaultPrompt(&prompt); }
  ~PromptScope() { Errors::SetDefaultPrompt(nullptr); }
};
}  // namespace

TEST(DatabaseTables, AddGetSetDelete) {
  Database db;
  EXPECT_EQ(db.AddTable(""), nullptr);
  auto a = db.AddTable("A");
  EXPECT_EQ(db.AddTable("A"), a);
  auto lower = db.AddTable("a");
  EXPECT_NE(lower, a);
  db.AddTable("C");
  EXPECT_EQ(db.TableCount(), 3);
  EXPECT_EQ(db.GetTable("X", 1), nullptr);
  EXPECT_EQ(db.GetTable("", 0), nullptr);
  EXPECT_EQ(db.GetTable("", 2), lower);
  auto replacement = std::make_shared<RecordSet>();
  replacement->SetName("a");
  db.SetTable(replacement);
  EXPECT_EQ(db.TableCount(), 3);
  EXPECT_EQ(db.GetTable("", 2), replacement);
  db.DeleteTable("a");
  EXPECT_EQ(db.GetTable("", 1), a);
  EXPECT_EQ(db.GetTable("", 2)->Name(), "C");
  db.ClearTables();
  EXPECT_EQ(db.TableCount(), 0);
}

TEST(DatabaseTables, TableDelimiterAndGenericFields) {
  Database db;
  EXPECT_EQ(db.TableDelimiter(), "\r\n");
  db.SetTableDelimiter("\n");
  EXPECT_EQ(db.TableDelimiter(), "\r\n");
  db.SetTableDelimiter("-");
  EXPECT_EQ(db.TableDelimiter(), "-");
  auto a = db.AddTable("A"), b = db.AddTable("B");
  auto rules = std::make_shared<RecordSet>();
  db.SetGenericFields(rules);
  EXPECT_EQ(a->GenericFieldsRS(), rules);
  EXPECT_EQ(b->GenericFieldsRS(), rules);
  EXPECT_EQ(db.AddTable("C")->GenericFieldsRS(), nullptr);
}

namespace {
const char* kTemplate =
    "Database Properties\r\n"
    "File Type                \tText\r\n"
    "Table Delimiter          \t\r\n"
    "Include Table Names      \t-1\r\n"
    "Arrangement              \tColumns\r\n"
    "Data Delimiter           \t&#9;\r\n"
    "Include Defaults         \t0\r\n"
    "Include Units            \t-1\r\n"
    "\r\n"
    "Table Properties\r\n"
    "Table                    \tArrangement\tData Delimiter\tInclude Defaults\tInclude Units\tName Width\tUnits Width\tData Width\tSort                \r\n"
    "General                  \tRows       \t&#9;          \t                \t0            \t        12\t          0\t         0\t                    \r\n"
    "Layers                   \tColumns    \t&#9;          \t                \t-1           \t         0\t          0\t         0\t                    \r\n"
    "\r\n"
    "Field Properties\r\n"
    "Table                    \tField                    \tAlias Pattern            \tUnits     \tData Type \tData Format \tDefault Value \tWidth\r\n"
    "General                  \tTitle                    \t                         \t          \t          \t            \t              \t    0\r\n"
    "General                  \tArea                     \t                         \t          \tFloating  \t            \t              \t    0\r\n"
    "General                  \tIrrigated                \t                         \t          \tBoolean   \t            \t              \t    0\r\n"
    "Layers                   \tDepth                    \t                         \tin        \tFloating  \t            \t              \t    6\r\n"
    "Layers                   \tSand                     \t                         \t%         \tFloating  \t            \t              \t    5\r\n"
    "Layers                   \tName                     \t                         \t          \t          \t            \t              \t    0\r\n";
}  // namespace

TEST(Templates, TemplateIsWrittenByteForByte) {
  ScratchFolder folder;
  Database t;
  t.SetDataFileAsTemplate();
  auto db = t.GetTable("Database Properties");
  db->AddRecord(std::vector<VariantValue>{"File Type", "Table Delimiter", "Include Table Names", "Arrangement", "Data Delimiter",
                                          "Include Defaults", "Include Units"},
                std::vector<VariantValue>{"Text", "", true, "Columns", "\t", false, true});
  auto tp = t.GetTable("Table Properties");
  std::vector<VariantValue> keys{"Table", "Arrangement", "Data Delimiter", "Include Units", "Name Width", "Units Width",
                                 "Data Width", "Sort"};
  tp->AddRecord(keys, std::vector<VariantValue>{"General", "Rows", "\t", false, 12.0, 0.0, 0.0, ""});
  tp->AddRecord(keys, std::vector<VariantValue>{"Layers", "Columns", "\t", true, 0.0, 0.0, 0.0, ""});
  auto fp = t.GetTable("Field Properties");
  std::vector<VariantValue> fk{"Table", "Field", "Alias Pattern", "Units", "Data Type", "Data Format",
                               "Default Value", "Width"};
  auto row = [&](const char* table, const char* field, const char* units, const char* type, double width) {
    fp->AddRecord(fk, std::vector<VariantValue>{table, field, "", units, type, "", "", width});
  };
  row("General", "Title", "", "", 0);
  row("General", "Area", "", "Floating", 0);
  row("General", "Irrigated", "", "Boolean", 0);
  row("Layers", "Depth", "in", "Floating", 6);
  row("Layers", "Sand", "%", "Floating", 5);
  row("Layers", "Name", "", "", 0);
  t.SetDataFile(folder.File("example.ftmp"));
  ASSERT_TRUE(t.WriteDatabase());
  std::string bytes = ReadBytes(folder.File("example.ftmp"));
  EXPECT_EQ(bytes, kTemplate) << Visible(bytes);
}

TEST(Templates, TemplateDefinesTheTables) {
  ScratchFolder folder;
  WriteBytes(folder.File("example.ftmp"), kTemplate);
  Database db;
  db.SetTemplateFile(folder.File("example.ftmp"));
  ASSERT_EQ(db.TableCount(), 2);
  auto general = db.GetTable("General");
  EXPECT_EQ(general->Arrangement(), DataArrangement::Rows);
  EXPECT_EQ(general->NameWidth(), 12);
  EXPECT_FALSE(general->IncludeUnits());
  EXPECT_EQ(general->DataDelimiter(), "\t");
  EXPECT_EQ(general->GetField("Area")->DataType(), DTDouble);
  EXPECT_EQ(general->GetField("Irrigated")->DataType(), DTBoolean);
  auto layers = db.GetTable("Layers");
  EXPECT_EQ(layers->Arrangement(), DataArrangement::Columns);
  EXPECT_TRUE(layers->IncludeUnits());
  EXPECT_EQ(layers->GetField("Depth")->Units(), "in");
  EXPECT_EQ(layers->GetField("Sand")->Width(), 5);
  EXPECT_FALSE(db.IncludeDefaults());
  EXPECT_TRUE(db.IncludeUnits());
  // The worked data file reads through this template and writes back the same bytes.
  WriteBytes(folder.File("example.dat"), kExampleFile);
  db.SetDataFile(folder.File("example.dat"));
  ASSERT_TRUE(db.OpenDatabase());
  EXPECT_EQ(layers->RecordValue(2, "Name").StringValue(), "A&B");
  ASSERT_TRUE(db.WriteDatabase());
  EXPECT_EQ(ReadBytes(folder.File("example.dat")), kExampleFile);
}

TEST(Templates, EmptyAndMissingTemplates) {
  ScratchFolder folder;
  Database db;
  db.AddTable("Keep");
  db.SetTemplateFile("");
  EXPECT_EQ(db.TableCount(), 1);
  EXPECT_EQ(db.Arrangement(), DataArrangement::Columns);
  EXPECT_TRUE(db.IncludeUnits());
  db.SetTemplateFile(folder.File("nothing.ftmp"));
  EXPECT_EQ(db.TableCount(), 0);
  EXPECT_EQ(db.TemplateFile(), folder.File("nothing.ftmp"));
}

TEST(OpenAndWrite, OpenRecordsetCommandForms) {
  ScratchFolder folder;
  WriteBytes(folder.File("example.dat"), kExampleFile);
  for (const char* command : {"SELECT * FROM General", "select * from General", " General "}) {
    Database db;
    DefineExample(db);
    db.SetDataFile(folder.File("example.dat"));
    auto t = db.OpenRecordset(command);
    ASSERT_NE(t, nullptr) << command;
    EXPECT_EQ(t->Name(), "General");
    EXPECT_EQ(t->Value("Title").StringValue(), "North field");
  }
  Database db;
  db.AddTable("Layers")->SetTable(DataArrangement::Columns, "\t", true);
  db.SetDataFile(folder.File("example.dat"));
  auto layers = db.OpenRecordset("Layers");
  ASSERT_NE(layers, nullptr);
  EXPECT_EQ(layers->FieldCount(), 3);  // extra fields made from the header
  EXPECT_FALSE(layers->GetField("Depth")->Core());
}

TEST(OpenAndWrite, KeepExtraInfoKeepsUnknownTables) {
  ScratchFolder folder;
  std::string path = folder.File("keep.dat");
  WriteBytes(path, std::string("Preamble line\r\n\r\n") + kExampleFile + "\r\nNotes\r\nnote one\r\nnote two\r\n");
  Database db;
  DefineExample(db);
  db.SetDataFile(path);
  ASSERT_TRUE(db.OpenDatabase());
  db.GetTable("General")->SetValue("South field", "Title");
  ASSERT_TRUE(db.WriteDatabase(true));
  std::string expected = std::string("Preamble line\r\n\r\n") + kExampleFile + "\r\nNotes\r\nnote one\r\nnote two\r\n";
  expected.replace(expected.find("North"), 5, "South");
  EXPECT_EQ(ReadBytes(path), expected) << Visible(ReadBytes(path));
  // Written again and again, the file does not grow.
  ASSERT_TRUE(db.WriteDatabase(true));
  EXPECT_EQ(ReadBytes(path), expected);
  ASSERT_TRUE(db.WriteDatabase(false));
  std::string fresh = kExampleFile;
  fresh.replace(fresh.find("North"), 5, "South");
  EXPECT_EQ(ReadBytes(path), fresh);
}

TEST(OpenAndWrite, WriteRecordsetReplacesOrAppendsOrCreates) {
  ScratchFolder folder;
  std::string path = folder.File("one.dat");
  Database db;
  DefineExample(db);
  FillExample(db);
  db.SetDataFile(path);
  // A file that does not exist yet is created with the table.
  ASSERT_TRUE(db.WriteRecordset(db.GetTable("Layers")));
  std::string layersOnly = std::string(kExampleFile).substr(std::string(kExampleFile).find("Layers"));
  EXPECT_EQ(ReadBytes(path), layersOnly);
  // A table absent from the file is appended after an empty line.
  ASSERT_TRUE(db.WriteRecordset(db.GetTable("General")));
  std::string general = std::string(kExampleFile).substr(0, std::string(kExampleFile).find("\r\n\r\n") + 2);
  EXPECT_EQ(ReadBytes(path), layersOnly + "\r\n" + general);
  // A table present is replaced in place.
  db.GetTable("Layers")->MoveFirst();
  db.GetTable("Layers")->SetValue("Top soil", "Name");
  ASSERT_TRUE(db.WriteRecordset(db.GetTable("Layers")));
  std::string changed = layersOnly;
  changed.replace(changed.find("Top"), 3, "Top soil");
  EXPECT_EQ(ReadBytes(path), changed + "\r\n" + general);
}

TEST(OpenAndWrite, FailuresAreReportedAndLeaveTheFileAlone) {
  PromptScope prompts;
  ScratchFolder folder;
  Database db;
  DefineExample(db);
  FillExample(db);
  EXPECT_FALSE(db.WriteDatabase());  // no data file
  EXPECT_FALSE(db.WriteRecordset(db.GetTable("General")));
  std::string path = folder.File("ro.dat");
  WriteBytes(path, "old content\r\n");
  ::chmod(path.c_str(), 0444);
  db.SetDataFile(path);
  EXPECT_FALSE(db.WriteDatabase());
  EXPECT_FALSE(db.WriteRecordset(db.GetTable("General")));
  EXPECT_FALSE(db.WriteRecordset(nullptr));
  EXPECT_EQ(ReadBytes(path), "old content\r\n");
  EXPECT_EQ(prompts.prompt.Calls.size(), 5u);
  // A folder that cannot be written: the original stays whole.
  if (::geteuid() != 0) {
    std::string lockedFolder = folder.File("locked");
    ::mkdir(lockedFolder.c_str(), 0755);
    std::string inside = lockedFolder + "/data.dat";
    WriteBytes(inside, "precious\r\n");
    ::chmod(lockedFolder.c_str(), 0555);
    db.SetDataFile(inside);
    EXPECT_FALSE(db.WriteDatabase());
    EXPECT_EQ(ReadBytes(inside), "precious\r\n");
    ::chmod(lockedFolder.c_str(), 0755);
  }
}

TEST(OpenAndWrite, NewPathCreatesFoldersAndSeparatesTables) {
  ScratchFolder folder;
  Database db;
  DefineExample(db);
  FillExample(db);
  db.SetDataFile(folder.File("a/b/c.dat"));
  ASSERT_TRUE(db.WriteDatabase());
  EXPECT_EQ(ReadBytes(folder.File("a/b/c.dat")), kExampleFile);
  Database missing;
  DefineExample(missing);
  missing.SetDataFile(folder.File("none.dat"));
  EXPECT_TRUE(missing.OpenDatabase());
  EXPECT_EQ(missing.GetTable("General")->RecordCount(), 0);
}

TEST(OpenAndWrite, FirstLineNotATableName) {
  ScratchFolder folder;
  WriteBytes(folder.File("skip.dat"), std::string("junk\r\nGeneral\r\nTitle\tno\r\n\r\n") + kExampleFile);
  Database db;
  DefineExample(db);
  db.SetDataFile(folder.File("skip.dat"));
  ASSERT_TRUE(db.OpenDatabase());
  EXPECT_EQ(db.GetTable("General")->Value("Title").StringValue(), "North field");
}

TEST(OpenAndWrite, MergeRecognisesTablesAsTheReaderDoes) {
  ScratchFolder folder;
  std::string path = folder.File("merge.dat");
  // A blank-padded name line, and a line of delimiters only inside a column
  // table: the reader takes it as a record, not as the table's end.
  WriteBytes(path, "Intro\r\n\r\n  Layers\t\r\nDepth\tName\r\n1\ta\r\n\t\r\n2\tb\r\n\r\nNotes\r\nx\r\n");
  Database db;
  auto layers = db.AddTable("Layers");
  layers->SetTable(DataArrangement::Columns);
  layers->AddField("Depth", DTDouble);
  layers->AddField("Name");
  db.SetDataFile(path);
  ASSERT_TRUE(db.OpenDatabase());
  EXPECT_EQ(layers->RecordCount(), 3);
  layers->MoveFirst();
  layers->DeleteRecord();
  ASSERT_TRUE(db.WriteDatabase(true));
  EXPECT_EQ(ReadBytes(path), "Intro\r\n\r\n  Layers\t\r\nDepth\tName\r\n2\tb\r\n\r\nNotes\r\nx\r\n")
      << Visible(ReadBytes(path));
}

TEST(OpenAndWrite, SavingThroughALinkReplacesTheLinkedFile) {
  ScratchFolder folder;
  std::string real = folder.File("real.dat");
  std::string link = folder.File("link.dat");
  WriteBytes(real, "old\r\n");
  ASSERT_EQ(::symlink(real.c_str(), link.c_str()), 0);
  Database db;
  DefineExample(db);
  FillExample(db);
  db.SetDataFile(link);
  ASSERT_TRUE(db.WriteDatabase(false));
  struct stat info {};
  ASSERT_EQ(::lstat(link.c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
  EXPECT_EQ(ReadBytes(real), kExampleFile);
}

TEST(OpenAndWrite, SavingRemovesTheTemporaryFilesOfAnInterruptedSave) {
  PromptScope prompts;
  ScratchFolder folder;
  std::string path = folder.File("data.dat");
  // Left by interrupted saves of this file, and look-alikes that are not ours.
  std::vector<std::string> left = {".data.dat.saving-a1B2c3", ".data.dat.saving-ZZZZZZ"};
  std::vector<std::string> kept = {".data.dat.saving-abc", ".data.dat.backup", ".other.dat.saving-a1B2c3",
                                   "data.dat.saving-a1B2c3", ".data.dat.saving-a1B2c3d"};
  for (const auto& name : left) WriteBytes(folder.File(name), "partial");
  for (const auto& name : kept) WriteBytes(folder.File(name), "mine");
  std::filesystem::create_directory(folder.File(".data.dat.saving-Dir123"));
  Database db;
  DefineExample(db);
  FillExample(db);
  db.SetDataFile(path);
  ASSERT_TRUE(db.WriteDatabase(false));
  EXPECT_EQ(ReadBytes(path), kExampleFile);
  for (const auto& name : left) EXPECT_FALSE(std::filesystem::exists(folder.File(name))) << name;
  for (const auto& name : kept) EXPECT_EQ(ReadBytes(folder.File(name)), "mine") << name;
  EXPECT_TRUE(std::filesystem::is_directory(folder.File(".data.dat.saving-Dir123")));
  // A failed save removes nothing but its own temporary file.
  WriteBytes(folder.File(left[0]), "partial");
  if (::geteuid() != 0) {
    ::chmod(folder.Path().c_str(), 0500);
    EXPECT_FALSE(db.WriteDatabase(false));
    ::chmod(folder.Path().c_str(), 0700);
    EXPECT_TRUE(std::filesystem::exists(folder.File(left[0])));
  }
}

TEST(OpenAndWrite, ErrorsAreLoggedWithTheMemberAndTheLibraryNumber) {
  PromptScope prompts;
  ScratchFolder folder;
  std::string log = folder.File("tabula.log");
  LibraryContext& context = TabulaContext();
  std::string previous = context.EventLog.EventLogFile;
  context.EventLog.EventLogFile = log;
  Database db;
  EXPECT_FALSE(db.WriteDatabase(true, AllFields));
  db.SetDataFile(folder.File("x.dat"));
  EXPECT_FALSE(db.WriteRecordset(nullptr));
  context.EventLog.EventLogFile = previous;
  std::string text = ReadBytes(log);
  EXPECT_NE(text.find("Database.WriteDatabase(True, 'FileWriteEnum')"), std::string::npos) << text;
  EXPECT_NE(text.find("Data File Not Specified"), std::string::npos);
  EXPECT_NE(text.find("Database.WriteRecordset('Tabula.RecordSet', 'FileWriteEnum')"), std::string::npos);
  EXPECT_NE(text.find("Table Not Specified"), std::string::npos);
}

TEST(OpenAndWrite, LargeTablesStreamIntoTheFileAsOneTextWouldBeConverted) {
  // Tables many times the writer's buffer, with characters the code page has
  // ("°") and lacks ("ω", escaped) all through, and one rows line longer than
  // the buffer: the file holds exactly the bytes of the whole text converted at once.
  ScratchFolder folder;
  Database db;
  auto big = db.AddTable("Big");
  big->SetTable(DataArrangement::Columns, "\t", true);
  big->AddField("Depth", DTDouble, "", "", "", 8)->SetUnits("\xC2\xB0" "F");
  big->AddField("Name", DTString, "", "", "", 6);
  auto wide = db.AddTable("Wide");
  wide->SetTable(DataArrangement::Rows, "\t", false);
  wide->AddField("Value", DTDouble);
  for (int r = 0; r < 40000; ++r) {
    std::string name = r % 7 == 0 ? "\xCF\x89" "-" + std::to_string(r) : r % 5 == 0 ? "40\xC2\xB0" : "n" + std::to_string(r);
    big->AddRecord(std::vector<VariantValue>{"Depth", "Name"}, std::vector<VariantValue>{r * 0.25 - 100, name});
    wide->AddRecord("Value", r / 8.0);
  }
  db.SetDataFile(folder.File("big.dat"));
  ASSERT_TRUE(db.WriteDatabase(false));

  std::string text = "Big\r\n";
  TabulaFormat::TextOut bigBody, wideBody;
  big->WriteData(bigBody, db.StoredTableDelimiter(), AllFields);
  wide->WriteData(wideBody, db.StoredTableDelimiter(), AllFields);
  text += std::string(bigBody.Text()) + "\r\nWide\r\n" + std::string(wideBody.Text());
  ASSERT_GT(text.size(), 1000000u);
  std::string bytes = ReadBytes(folder.File("big.dat"));
  EXPECT_TRUE(bytes == TabulaFormat::ToFileBytes(std::move(text)));
  EXPECT_NE(bytes.find("\t&#969;-7   \r\n"), std::string::npos);
  EXPECT_NE(bytes.find("\t40\xB0   \r\n"), std::string::npos);
}

TEST(OpenAndWrite, AnUnfinishedSaveLeavesTheOriginalAndNoTemporaryFile) {
  ScratchFolder folder;
  std::string path = folder.File("keep.dat");
  WriteBytes(path, "old\r\n");
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  auto names = [&] {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
      found.push_back(entry.path().filename().string());
    return found;
  };
  // An exception while the content is being made, after part of it was written.
  try {
    TabulaFormat::SafeFileWriter file(path);
    file.Write(std::string(300000, 'x'));
    EXPECT_EQ(names().size(), 2u);
    throw std::runtime_error("a row could not be made");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(ReadBytes(path), "old\r\n");
  EXPECT_EQ(names(), std::vector<std::string>{"keep.dat"});
  // Committed, the pieces make the new content and the permissions stay.
  {
    TabulaFormat::SafeFileWriter file(path);
    file.Write("new ");
    file.Write("content\r\n");
    file.Commit();
  }
  EXPECT_EQ(ReadBytes(path), "new content\r\n");
  EXPECT_EQ(names(), std::vector<std::string>{"keep.dat"});
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
}

TEST(OpenAndWrite, AValueThatCannotBeMadeLeavesTheRecordsBeforeItWhole) {
  // A date cell whose day number overflows raises an error in the middle of a
  // record: the error is reported, the half-read record is dropped, and the
  // records read before it can be used.
  PromptScope prompts;
  ScratchFolder folder;
  WriteBytes(folder.File("d.dat"), "X\tDate\r\n1.5\tJan 01, 2001\r\n2.5\t123456789123\r\n3.5\tJan 02, 2001\r\n");
  Database db;
  db.SetIncludeTableNames(false);
  auto t = db.AddTable("T");
  t->SetTable(DataArrangement::Columns);
  t->AddField("X", DTDouble);
  t->AddField("Date", DTDate, "", "MMM dd, yyyy");
  db.SetDataFile(folder.File("d.dat"));
  // The caller learns that what it holds is not the whole file.
  EXPECT_FALSE(db.OpenDatabase(Data, false));
  EXPECT_FALSE(db.ReadWhole());
  EXPECT_FALSE(t->ReadWhole());
  EXPECT_EQ(prompts.prompt.Calls.size(), 1u);
  ASSERT_EQ(t->RecordCount(), 1);
  EXPECT_EQ(t->RecordValue(1, "X").DoubleValue(), 1.5);
  EXPECT_EQ(t->RecordValueString(1, "X"), "1.5");
  t->MoveLast();
  EXPECT_EQ(t->Value("X").DoubleValue(), 1.5);
}

TEST(OpenAndWrite, AReadStoppedBeforeTheEndIsNeverTakenForTheWholeFile) {
  // A cell the reader cannot take (a date of year 99999, a date of 1e308)
  // stops the read of its table. Whoever holds the tables must be able to tell,
  // or the next save writes the file without the rest. The file's other tables
  // are read all the same, and a file that holds none of the tables says so.
  struct Case {
    const char* name;
    std::string body;
    bool whole;
    int32_t found;
    int32_t firstRecords;
  };
  const std::string second = "\r\nB\r\nY\r\n7\r\n";
  static const char kForeign[] = "\x7f" "ELF\x02\x01\x01\r\n\0\0garbage\r\n";
  const Case cases[] = {
      {"whole", "A\r\nX\tDate\r\n1\tJan 01, 2001\r\n2\tJan 02, 2001\r\n" + second, true, 2, 2},
      {"year 99999 spelled out", "A\r\nX\tDate\r\n1\tJan 01, 2001\r\n2\tJan 01, 99999\r\n3\tJan 03, 2001\r\n" + second, false, 2, 1},
      {"year 99999 in digits", "A\r\nX\tDate\r\n1\t01/01/2001\r\n2\t01/01/99999\r\n" + second, false, 2, 1},
      {"1e308 as a date", "A\r\nX\tDate\r\n1\tJan 01, 2001\r\n2\t1e308\r\n" + second, false, 2, 1},
      {"only the second table", "B\r\nY\r\n7\r\n", true, 1, 0},
      {"empty", "", true, 0, 0},
      {"foreign bytes", std::string(kForeign, sizeof kForeign - 1), true, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PromptScope prompts;
    ScratchFolder folder;
    WriteBytes(folder.File("d.dat"), c.body);
    Database db;
    auto a = db.AddTable("A");
    a->SetTable(DataArrangement::Columns);
    a->AddField("X", DTDouble);
    a->AddField("Date", DTDate, "", "MMM dd, yyyy");
    auto b = db.AddTable("B");
    b->SetTable(DataArrangement::Columns);
    b->AddField("Y", DTDouble);
    db.SetDataFile(folder.File("d.dat"));
    EXPECT_EQ(db.OpenDatabase(Data, false), c.whole);
    EXPECT_EQ(db.ReadWhole(), c.whole);
    EXPECT_EQ(a->ReadWhole(), c.whole);
    EXPECT_EQ(db.TablesFound(), c.found);
    EXPECT_EQ(a->RecordCount(), c.firstRecords);
    EXPECT_EQ(prompts.prompt.Calls.size(), c.whole ? 0u : 1u);
    // The table after the spoiled one is still read.
    if (c.found == 2) {
      EXPECT_EQ(b->RecordCount(), 1);
    }

    // One table alone: the table comes back with what it holds, and says so.
    Database one;
    one.SetDataFile(folder.File("d.dat"));
    auto onlyA = one.AddTable("A");
    onlyA->SetTable(DataArrangement::Columns);
    onlyA->AddField("X", DTDouble);
    onlyA->AddField("Date", DTDate, "", "MMM dd, yyyy");
    auto got = one.OpenRecordset("A", Data, false);
    EXPECT_EQ(got != nullptr, c.firstRecords > 0);
    EXPECT_EQ(one.ReadWhole(), c.whole);
    if (got) {
      EXPECT_EQ(got->ReadWhole(), c.whole);
    }
  }
}

TEST(OpenAndWrite, RepeatedMergesOfATableWithoutColumnsKeepTheFile) {
  // A columns table that has no column to write (none read, or none left by
  // the write mode) must not leave an empty header or units line behind: the
  // reader takes an empty line for the table's end, so each merge would keep
  // the old lines after it as foreign content and the file would grow.
  struct Case {
    const char* body;
    FileWriteEnum mode;
  };
  const Case cases[] = {
      {"Layers\r\nDepth\tName\r\nin\t\r\n1\ta\r\n", CoreFields},  // extra fields only, none core
      {"Layers\r\n", AllFields},                                 // no fields at all
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    ScratchFolder folder;
    std::string path = folder.File("grow.dat");
    WriteBytes(path, std::string(c.body) + "\r\nNotes\r\nnote\r\n");
    std::string previous;
    for (int pass = 0; pass < 4; ++pass) {
      Database db;
      db.AddTable("Layers")->SetTable(DataArrangement::Columns, "\t", true);
      db.SetDataFile(path);
      ASSERT_TRUE(db.OpenDatabase());
      ASSERT_TRUE(db.WriteDatabase(true, c.mode));
      std::string now = ReadBytes(path);
      if (pass >= 2) {
        EXPECT_EQ(now, previous) << "pass " << pass << "\n" << Visible(now);
      }
      previous = now;
    }
    EXPECT_EQ(previous.substr(previous.find("Notes")), "Notes\r\nnote\r\n");
  }
}

TEST(OpenAndWrite, ATableNamedTwiceIsReadAndReplacedOnceOnly) {
  // The merge replaces the first body of a name and keeps a later one; the
  // reader takes the first body alone, so a read and save does not add the
  // later body's records to the table again with every pass.
  ScratchFolder folder;
  std::string path = folder.File("twice.dat");
  const std::string original =
      "Layers\r\nDepth\tName\r\n1\ta\r\n2\tb\r\n\r\nNotes\r\nx\r\n\r\nLayers\r\nDepth\tName\r\n3\tc\r\n";
  WriteBytes(path, original);
  for (int pass = 0; pass < 3; ++pass) {
    Database db;
    db.AddTable("Layers")->SetTable(DataArrangement::Columns, "\t", false);
    db.AddTable("Notes")->SetTable(DataArrangement::Columns, "\t", false);
    db.SetDataFile(path);
    ASSERT_TRUE(db.OpenDatabase());
    EXPECT_EQ(db.GetTable("Layers")->RecordCount(), 2);
    ASSERT_TRUE(db.WriteDatabase(true));
    EXPECT_EQ(ReadBytes(path), original) << "pass " << pass << "\n" << Visible(ReadBytes(path));
  }
}

namespace {
// Answers Ignore and keeps the description of every error reported.
struct DescribingPrompt : Errors::ErrorPrompt {
  std::vector<std::string> Descriptions;
  DescribingPrompt() { Errors::SetDefaultPrompt(this); }
  ~DescribingPrompt() override { Errors::SetDefaultPrompt(nullptr); }
  Errors::ErrorAnswer Prompt(const std::string&, const std::string&, const std::string&, bool, bool) override {
    const NumberedError* error = Errors::CurrentError();
    Descriptions.push_back(error ? error->Description : std::string());
    return Errors::ErrorAnswer::Ignore;
  }
};
}  // namespace

// A data file that is a pipe (here with no writer: a read that opened it would
// wait for ever) or a device (/dev/zero would never end) is a read error,
// reported through the trap at once, and never read.
TEST(OpenAndWrite, APipeOrADeviceIsNeverReadAsADataFile) {
  DescribingPrompt prompts;
  ScratchFolder folder;
  const std::string pipe = folder.File("pipe.dat");
  ASSERT_TRUE(KovaTest::MakePipe(pipe));
  const std::string device = folder.File("device.dat");
  ASSERT_EQ(::symlink(KovaTest::NullDevice(folder.File("null")).c_str(), device.c_str()), 0);
  for (const std::string& path : {pipe, device}) {
    prompts.Descriptions.clear();
    Database db;
    DefineExample(db);
    db.SetDataFile(path);
    bool opened = true;
    Database::RecordSetPtr table;
    EXPECT_TRUE(KovaTest::EndsPromptly(pipe, [&] {
      opened = db.OpenDatabase();
      table = db.OpenRecordset("General");
    })) << path;
    EXPECT_FALSE(opened) << path;
    EXPECT_EQ(table, nullptr) << path;
    EXPECT_EQ(prompts.Descriptions,
              std::vector<std::string>(2, "Path/File access error: " + path + " is not a regular file"))
        << path;
  }
  // A link to a regular file is read as the file.
  const std::string real = folder.File("real.dat"), link = folder.File("link.dat");
  WriteBytes(real, kExampleFile);
  ASSERT_EQ(::symlink(real.c_str(), link.c_str()), 0);
  prompts.Descriptions.clear();
  Database db;
  DefineExample(db);
  db.SetDataFile(link);
  EXPECT_TRUE(db.OpenDatabase());
  EXPECT_EQ(db.GetTable("General")->Value("Title").StringValue(), "North field");
  EXPECT_TRUE(prompts.Descriptions.empty());
}

// A save through a link to a device is refused, naming the device, which stays;
// the old content is not even looked for in it.
TEST(OpenAndWrite, ASaveNeverReplacesADevice) {
  DescribingPrompt prompts;
  ScratchFolder folder;
  const std::string device = KovaTest::NullDevice(folder.File("null"));
  const std::string link = folder.File("link.dat");
  ASSERT_EQ(::symlink(device.c_str(), link.c_str()), 0);
  Database db;
  DefineExample(db);
  FillExample(db);
  db.SetDataFile(link);
  EXPECT_FALSE(db.WriteDatabase(true));
  EXPECT_FALSE(db.WriteDatabase(false));
  EXPECT_FALSE(db.WriteRecordset(db.GetTable("General")));
  EXPECT_EQ(prompts.Descriptions,
            std::vector<std::string>(3, "Path/File access error: " + device + " is not a regular file"));
  struct stat info {};
  ASSERT_EQ(::lstat(device.c_str(), &info), 0);
  EXPECT_TRUE(S_ISCHR(info.st_mode));
  ASSERT_EQ(::lstat(link.c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
}

// A reader given bounds refuses a file larger than its size bound before it
// reads a byte (a sparse file of 2 GiB here), and anything but a regular file
// (which has no size that holds), and reads no further than a line
// longer than its line bound: the read is not whole, the refusal names the
// bound, and nothing is reported through the trap. A line's length is its
// characters (bytes of the file), not the bytes of its text in memory.
TEST(OpenAndWrite, AFileOrALinePastTheReadBoundsIsRefused) {
  DescribingPrompt prompts;
  ScratchFolder folder;
  constexpr uint64_t kBytes = uint64_t{64} << 20;
  constexpr size_t kLine = size_t{64} << 10;
  const std::string sparse = folder.File("sparse.dat"), zeros = folder.File("zeros.dat");
  WriteBytes(sparse, "General\r\nTitle\tx\r\n");
  std::filesystem::resize_file(sparse, uint64_t{2} << 30);
  WriteBytes(zeros, "");
  std::filesystem::resize_file(zeros, kBytes);
  const std::string accented(kLine - 6, '\xE9');  // two bytes each in memory
  const std::string tooLarge = "it is larger than 64 MiB (67,108,864 bytes), the most a data file may hold";
  auto tooLong = [](int line) {
    return "its line " + std::to_string(line) + " is longer than 64 KiB (65,536 characters), the most a line may hold";
  };
  const std::string pipe = folder.File("pipe.dat"), device = folder.File("device.dat");
  ASSERT_TRUE(KovaTest::MakePipe(pipe));
  ASSERT_EQ(::symlink(KovaTest::NullDevice(folder.File("null")).c_str(), device.c_str()), 0);
  const std::string notAFile = "it is not a regular file";
  struct Case {
    const char* Name;
    std::string Bytes;  // empty: the file is `Path`
    std::string Path;
    std::string Refusal;
    bool Unread;  // refused before a byte is read
  } cases[] = {
      {"two gigabytes", "", sparse, tooLarge, true},
      {"a pipe", "", pipe, notAFile, true},
      {"a device", "", device, notAFile, true},
      {"one line of the bound in size", "", zeros, tooLong(1), false},
      {"a long title", std::string("General\r\nTitle\t") + std::string(kLine, 'x') + "\r\n", "", tooLong(2), false},
      {"a title of the bound", std::string("General\r\nTitle\t") + accented + "\r\n", "", "", false},
      {"one more character", std::string("General\r\nTitle\t") + accented + "\xE9\r\n", "", tooLong(2), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    std::string path = c.Path;
    if (path.empty()) {
      path = folder.File("file.dat");
      WriteBytes(path, c.Bytes);
    }
    Database db;
    DefineExample(db);
    db.SetReadBounds(kBytes, kLine);
    db.SetDataFile(path);
    const bool refused = !c.Refusal.empty();
    EXPECT_EQ(db.OpenDatabase(), !refused);
    EXPECT_EQ(db.ReadRefusal(), c.Refusal);
    EXPECT_EQ(db.GetTable("General")->RecordCount() == 1, !refused);
    db.OpenRecordset("General");
    EXPECT_EQ(db.ReadWhole(), !refused);
    EXPECT_EQ(db.ReadRefusal(), c.Refusal);
    EXPECT_EQ(Database::SizeRefusal(path, kBytes), c.Unread ? c.Refusal : "");
  }
  EXPECT_TRUE(prompts.Descriptions.empty());
  // Without bounds (the default) a long line is read.
  Database db;
  DefineExample(db);
  db.SetDataFile(folder.File("file.dat"));
  EXPECT_TRUE(db.OpenDatabase());
  EXPECT_EQ(db.ReadRefusal(), "");
}

// The line reader stops at the first line past its bound, whatever the size
// of the blocks it reads, and holds no more of it than the bound and a block.
TEST(OpenAndWrite, TheLineReaderStopsAtALinePastItsBound) {
  ScratchFolder folder;
  const std::string path = folder.File("lines.dat");
  WriteBytes(path, "short\r\n" + std::string(100, 'a') + "\r\n" + std::string(101, 'b') + "\r\nnever\r\n");
  for (size_t block : {size_t{7}, size_t{64}, size_t{4096}}) {
    SCOPED_TRACE(block);
    TabulaFormat::LineReader reader(TabulaFormat::FileSource{path, block});
    reader.SetLineLimit(100);
    EXPECT_EQ(reader.Next(), "short");
    EXPECT_EQ(reader.Next(), std::string(100, 'a'));
    EXPECT_EQ(reader.RefusedLine(), 0);
    EXPECT_EQ(reader.Next(), "");
    EXPECT_TRUE(reader.Exhausted());
    EXPECT_EQ(reader.RefusedLine(), 3);
    EXPECT_EQ(reader.Next(), "");
  }
}

TEST(OpenAndWrite, AReadThatPassesContentOverSaysWhatItPassedOver) {
  // A read that comes to the file's end may still leave content out of its
  // tables: the rows after an empty line inside a table, a table under a
  // misspelt name, a column whose label is no field. The read stays as it is;
  // it tells what it passed over, the first of it with its line, so that
  // nobody takes the tables for the file. A table this database does not know
  // is no fault while every table of its own is there, nor is a table of its
  // own that the file lacks with nothing unknown beside it.
  using Kind = PassedOverContent::Kind;
  struct Case {
    const char* name;
    std::string body;
    Kind what;
    int64_t line;
    const char* table;
    const char* label;
    Kind oneTable;  // what OpenRecordset("A") says
  };
  const std::string a = "A\r\nX\tY\r\n1\t2\r\n3\t4\r\n";
  const std::string b = "\r\nB\r\nZ\t7\r\n";
  const Case cases[] = {
      {"whole", a + b, Kind::Nothing, 0, "", "", Kind::Nothing},
      {"a row emptied", "A\r\nX\tY\r\n1\t2\r\n\r\n3\t4\r\n5\t6\r\n" + b, Kind::Line, 5, "", "", Kind::Line},
      // The row after the empty line has one value: no table is named by a number or a date.
      {"a row emptied, the next with one number", "A\r\nX\tY\r\n1\t2\r\n\r\n3\t\r\n5\t6\r\n" + b, Kind::Line, 5, "", "",
       Kind::Line},
      {"a row emptied, the next with one date", "A\r\nX\tY\r\n1\t2\r\n\r\nJul 23, 2000\r\n" + b, Kind::Line, 5, "", "",
       Kind::Line},
      {"the header emptied", "A\r\n\r\nX\tY\r\n1\t2\r\n" + b, Kind::Line, 3, "", "", Kind::Line},
      {"a row of the last table emptied", a + "\r\nB\r\nZ\t7\r\n\r\nZ\t8\r\n", Kind::Line, 9, "", "", Kind::Nothing},
      {"a table name misspelt", a + "\r\nBee\r\nZ\t7\r\n", Kind::MissingTable, 6, "B", "Bee", Kind::Nothing},
      {"an unknown table beside both", a + "\r\nNotes\r\nany\tthing\r\n" + b, Kind::Nothing, 0, "", "", Kind::Nothing},
      // Its units line is only delimiters: no end of a table in columns.
      {"an unknown table with units", a + "\r\nNotes\r\nP\tQ\r\n\t\r\n1\t2\r\n" + b, Kind::Nothing, 0, "", "", Kind::Nothing},
      {"a table the file lacks", a, Kind::Nothing, 0, "", "", Kind::Nothing},
      {"a column label misspelt", "A\r\nX\tWhy\r\n1\t2\r\n" + b, Kind::Column, 2, "A", "Why", Kind::Column},
      {"a row label misspelt", a + "\r\nB\r\nZed\t7\r\n", Kind::Column, 7, "B", "Zed", Kind::Nothing},
      {"an empty label", "A\r\nX\t\tY\r\n1\t\t2\r\n" + b, Kind::Nothing, 0, "", "", Kind::Nothing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder folder;
    WriteBytes(folder.File("d.dat"), c.body);
    Database db;
    auto ta = db.AddTable("A");
    ta->SetTable(DataArrangement::Columns);
    ta->AddField("X", DTDouble);
    ta->AddField("Y", DTDouble);
    auto tb = db.AddTable("B");
    tb->SetTable(DataArrangement::Rows);
    tb->AddField("Z", DTDouble);
    db.SetDataFile(folder.File("d.dat"));
    EXPECT_TRUE(db.OpenDatabase(Data, false));
    const PassedOverContent got = LastPassedOver(db);
    EXPECT_EQ(got.What, c.what);
    EXPECT_EQ(got.Line, c.line);
    EXPECT_EQ(got.Table, c.table);
    EXPECT_EQ(got.Label, c.label);
    EXPECT_EQ(LastReadFault(db), c.what == Kind::Nothing ? ReadFault::None : ReadFault::PassedOver);
    EXPECT_EQ(PassedOverText(got).empty(), c.what == Kind::Nothing);
    // Labels left out count only where asked; a read that makes them fields drops none.
    if (c.what == Kind::Column) {
      EXPECT_EQ(LastReadFault(db, false), ReadFault::None);
      EXPECT_TRUE(db.OpenDatabase(Data, true));
      EXPECT_EQ(LastReadFault(db), ReadFault::None);
    }

    Database one;
    one.SetDataFile(folder.File("d.dat"));
    auto onlyA = one.AddTable("A");
    onlyA->SetTable(DataArrangement::Columns);
    onlyA->AddField("X", DTDouble);
    onlyA->AddField("Y", DTDouble);
    ASSERT_NE(one.OpenRecordset("A", Data, false), nullptr);
    EXPECT_EQ(LastPassedOver(one).What, c.oneTable);
  }
  EXPECT_EQ(PassedOverText({Kind::Line, 5, "", ""}), "line 5, which belongs to none of its tables");
  EXPECT_EQ(PassedOverText({Kind::Column, 2, "Layers", "Snad"}),
            "the column \"Snad\" of the table \"Layers\" (line 2), which is no field of that table");
}
