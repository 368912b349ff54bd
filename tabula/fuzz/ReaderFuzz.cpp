// The text-table reader on any bytes: a database of a few tables in both
// arrangements reads the file, the tables are sorted, filtered and searched,
// written back and read again. Nothing may crash, hang or leak.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "tabula/Database.h"
#include "tabula/format/FileText.h"
#include "tabula/fuzz/QuietTabula.h"

namespace {

std::string ScratchPath() {
  const char* tmp = std::getenv("TMPDIR");
  return std::string(tmp && *tmp ? tmp : "/tmp") + "/fuzz-tabula-reader-" + std::to_string(::getpid()) + ".dat";
}

void Define(Database& db, uint8_t settings) {
  db.SetIncludeTableNames((settings & 1) == 0);
  db.SetTableDelimiter((settings & 2) ? "-" : "");
  auto a = db.AddTable("General");
  a->SetTable(DataArrangement::Rows, "\t", (settings & 4) != 0);
  a->AddField("Title");
  a->AddField("Area", DTDouble);
  a->AddField("Irrigated", DTBoolean);
  auto b = db.AddTable("Layers");
  b->SetTable(DataArrangement::Columns, (settings & 8) ? "," : "\t", (settings & 16) != 0);
  b->AddField("Depth", DTDouble, "", "", "", 6);
  b->AddField("Count", DTLong, "C*");
  b->AddField("Date", DTDate, "", "MMM dd, yyyy");
  b->AddField("Day", DTDate);  // no format: a date text in any spelling
  b->AddField("Name");
  if (settings & 32) b->SetSort("[Depth] DESC, Name");
  if (settings & 64) b->AddFilter("Depth", CompareEnum::GreaterOrEqual, 0.0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QuietTabula();
  if (size == 0) return 0;
  uint8_t settings = data[0];
  std::string path = ScratchPath();
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data + 1, 1, size - 1, f);
    std::fclose(f);
  }
  Database db;
  Define(db, settings);
  db.SetDataFile(path);
  db.OpenDatabase(Custom, (settings & 128) != 0);
  // The merge writer keeps what it does not know and replaces the known tables.
  db.WriteDatabase(true);
  db.OpenDatabase(Custom, false);
  for (int32_t i = 1; i <= db.TableCount(); ++i) {
    auto t = db.GetTable("", i);
    t->MoveLast();
    t->MovePrevious();
    // A handler or a failed lookup may leave no field behind the index: never dereference blindly.
    auto firstField = t->FieldCount() > 0 ? t->GetField("", 1, AccessKey::ByIndex) : nullptr;
    if (firstField) {
      std::string first = firstField->Name();
      t->AddSort(first, Descending);
      t->Find(first, CompareEnum::LessOrEqual, VariantValue(5.0), SearchDirectionEnum::Auto, false);
      t->AddFilter(first, CompareEnum::LikePattern | CompareEnum::Text, "*a*");
      double max = 0, min = 0, average = 0;
      t->GetStatsDbl(first, TSEDefault, &max, &min, &average);
      t->RemoveFilter();
    }
    TabulaFormat::TextOut out;
    t->WriteData(out, db.StoredTableDelimiter(), AllFields);
    TabulaFormat::LineReader reader{std::string(out.Text())};
    t->Initialize();
    t->ReadData(reader, db.StoredTableDelimiter(), false, Custom, true);
  }
  std::remove(path.c_str());
  return 0;
}
