// The text-table file: the worked examples byte for byte, escapes, line ends,
// table ends and what a reader tolerates.

#include "tabula/tests/TestSupport.h"

#include "tabula/format/Cells.h"
#include "tabula/format/FileText.h"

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
