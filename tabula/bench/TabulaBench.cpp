// Reads, sorts, filters and writes a 100,000-record, 20-field text-table file
// and prints records per second for each step, beside the time to merely read
// the same file's bytes and split its lines (the I/O floor of the reader).

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tabula/Database.h"
#include "tabula/format/FileText.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

constexpr int kRecords = 100000;
constexpr int kFields = 20;

void Define(Database& db) {
  auto t = db.AddTable("Daily");
  t->SetTable(DataArrangement::Columns, "\t", true);
  t->AddField("Date", DTDate, "", "", "", 12)->SetUnits("");
  for (int f = 2; f <= kFields - 2; ++f) t->AddField("Value " + std::to_string(f), DTDouble, "", "", "", 10)->SetUnits("in");
  t->AddField("Count", DTLong, "", "", "", 6);
  t->AddField("Note", DTString, "", "", "", 8);
}

void Report(const char* step, double seconds, double floor) {
  std::printf("%-28s %8.3f s  %12.0f records/s  %6.1f x floor\n", step, seconds, kRecords / seconds,
              floor > 0 ? seconds / floor : 0.0);
}

}  // namespace

int main() {
  auto folder = std::filesystem::temp_directory_path() / "tabula-bench";
  std::filesystem::create_directories(folder);
  std::string source = (folder / "daily.dat").string();
  std::string target = (folder / "daily-out.dat").string();

  // Make the file: a pseudo-random walk so that sorting has work to do.
  {
    Database db;
    Define(db);
    auto t = db.GetTable("Daily");
    t->SetRaiseEvents(false);
    uint32_t seed = 12345;
    auto next = [&] {
      seed = seed * 1103515245u + 12345u;
      return (seed >> 8) & 0xFFFF;
    };
    std::string text = "Daily\r\nDate";
    for (int f = 2; f <= kFields - 2; ++f) text += "\tValue " + std::to_string(f);
    text += "\tCount\tNote\r\n";
    for (int f = 1; f < kFields; ++f) text += "\tin";
    text += "\r\n";
    for (int r = 0; r < kRecords; ++r) {
      text += "Jan 01, 2000";
      for (int f = 2; f <= kFields - 2; ++f) {
        text += '\t';
        text += std::to_string(next() % 1000) + "." + std::to_string(next() % 100);
      }
      text += '\t' + std::to_string(next() % 50000) + "\tn" + std::to_string(r % 97) + "\r\n";
    }
    std::ofstream(source, std::ios::binary) << text;
  }

  // The floor: read the bytes and split the lines.
  auto start = Clock::now();
  size_t lines = 0;
  {
    std::ifstream in(source, std::ios::binary);
    std::string bytes(static_cast<size_t>(std::filesystem::file_size(source)), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    size_t lineStart = 0, checksum = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
      if (bytes[i] == '\n' || bytes[i] == '\r') {
        checksum += i - lineStart;
        ++lines;
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        lineStart = i + 1;
      }
    }
    if (checksum == 0) std::printf("empty file\n");
  }
  double floor = Seconds(start);
  std::printf("%zu lines, %ju bytes\n", lines, static_cast<uintmax_t>(std::filesystem::file_size(source)));
  Report("read bytes and split lines", floor, floor);

  Database db;
  Define(db);
  db.SetDataFile(source);
  start = Clock::now();
  db.OpenDatabase(Data, false);
  Report("read", Seconds(start), floor);
  auto t = db.GetTable("Daily");
  if (t->RecordCount() != kRecords) std::printf("unexpected record count %d\n", t->RecordCount());

  start = Clock::now();
  t->SetSort("[Value 2] DESC, [Count]");
  Report("sort (two keys)", Seconds(start), floor);

  start = Clock::now();
  t->AddFilter("Value 3", CompareEnum::LessThen, VariantValue(500.0));
  Report("filter", Seconds(start), floor);
  std::printf("%d records pass the filter\n", t->RecordCount());

  start = Clock::now();
  int32_t found = t->Find("Count", CompareEnum::Equal, VariantValue(49999.0));
  Report("find (linear)", Seconds(start), floor);
  (void)found;

  start = Clock::now();
  t->RemoveFilter();
  db.SetDataFile(target);
  db.WriteDatabase(false);
  Report("write", Seconds(start), floor);

  std::filesystem::remove_all(folder);
  return 0;
}
