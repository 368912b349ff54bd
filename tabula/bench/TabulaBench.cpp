// tabula-bench [KEEP_FOLDER]: reads, sorts, filters, searches and writes a
// 100,000-record, 20-field text-table file, and prints each step as a multiple
// of its floor, all in one run on the same data:
//   - the read floor: read the file's bytes and split them into lines;
//   - the write floor: write the bytes the database wrote, line by line, with a
//     plain buffered C stream.
// Read, write and the floors are the fastest of a few runs; sort, filter and
// find are compared with the read floor. It also prints the memory the record
// set holds after the read against the file's size. With KEEP_FOLDER the file
// the database wrote is kept there as "daily-out.dat", so that two builds can be
// compared byte for byte. Prints figures only; it never fails on a time.
//
// Neither write waits for the disk (the database's save is told not to flush):
// the flush costs both the same and would only hide the writer's own cost.

#include <malloc.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "tabula/Database.h"
#include "tabula/format/FileText.h"

namespace {

// Times are the processor time of this thread (user and system), not the wall
// clock: on a machine shared with other work, the time the thread waits for a
// processor would otherwise count as its own.
struct Clock {
  using time_point = double;
  static double now() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
  }
};

double Seconds(Clock::time_point since) { return Clock::now() - since; }

constexpr int kRecords = 100000;
constexpr int kFields = 20;
constexpr int kRepeats = 5;

void Define(Database& db) {
  auto t = db.AddTable("Daily");
  t->SetTable(DataArrangement::Columns, "\t", true);
  t->AddField("Date", DTDate, "", "", "", 12)->SetUnits("");
  for (int f = 2; f <= kFields - 2; ++f) t->AddField("Value " + std::to_string(f), DTDouble, "", "", "", 10)->SetUnits("in");
  t->AddField("Count", DTLong, "", "", "", 6);
  t->AddField("Note", DTString, "", "", "", 8);
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes(static_cast<size_t>(std::filesystem::file_size(path)), '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

// The read floor: the bytes read and cut into lines, a byte at a time. Kept
// out of line: inlined into main, the loop's code (and with it its time, from
// 6 to 10 ms) changed with whatever else main held.
[[gnu::noinline]] size_t ReadAndSplit(const std::string& path) {
  std::string bytes = ReadBytes(path);
  size_t lineStart = 0, lines = 0, checksum = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\n' || bytes[i] == '\r') {
      checksum += i - lineStart;
      ++lines;
      if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
      lineStart = i + 1;
    }
  }
  if (checksum == 0) std::printf("empty file\n");
  return lines;
}

// The write floor: the same bytes, line by line, through a buffered C stream.
void PlainWrite(const std::string& path, const std::string& bytes) {
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) return;
  size_t from = 0;
  while (from < bytes.size()) {
    size_t end = bytes.find('\n', from);
    end = end == std::string::npos ? bytes.size() : end + 1;
    std::fwrite(bytes.data() + from, 1, end - from, out);
    from = end;
  }
  std::fclose(out);
}

template <class Step>
double Fastest(Step&& step) {
  double best = 0;
  for (int i = 0; i < kRepeats; ++i) {
    auto start = Clock::now();
    step();
    double seconds = Seconds(start);
    if (i == 0 || seconds < best) best = seconds;
  }
  return best;
}

void Report(const char* step, double seconds, double floor) {
  std::printf("%-30s %8.3f s  %12.0f records/s  %6.2f x floor\n", step, seconds, kRecords / seconds,
              floor > 0 ? seconds / floor : 0.0);
}

size_t HeapInUse() {
  struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;  // small blocks and blocks mapped on their own
}

}  // namespace

int main(int argc, char** argv) {
  // A folder of this run's own, so that two runs at once do not share files.
  auto folder = std::filesystem::temp_directory_path() / ("tabula-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  std::string source = (folder / "daily.dat").string();
  std::string target = (folder / "daily-out.dat").string();
  std::string plain = (folder / "daily-plain.dat").string();
  TabulaFormat::SetFlushToDisk(false);

  // Make the file: a pseudo-random walk so that sorting has work to do.
  {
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
  const auto fileSize = static_cast<double>(std::filesystem::file_size(source));

  size_t lines = 0;
  double readFloor = Fastest([&] { lines = ReadAndSplit(source); });
  std::printf("%zu lines, %.0f bytes, fastest of %d runs where repeated\n", lines, fileSize, kRepeats);

  // Each read fills a fresh database; the previous one is released outside the time.
  double readTime = 0;
  for (int i = 0; i < kRepeats; ++i) {
    auto fresh = std::make_unique<Database>();
    Define(*fresh);
    fresh->SetDataFile(source);
    auto start = Clock::now();
    fresh->OpenDatabase(Data, false);
    double seconds = Seconds(start);
    if (i == 0 || seconds < readTime) readTime = seconds;
  }

  // The record set measured: the heap it holds once the read has finished.
  size_t heapBefore = HeapInUse();
  Database db;
  Define(db);
  db.SetDataFile(source);
  db.OpenDatabase(Data, false);
  size_t held = HeapInUse() - heapBefore;
  auto t = db.GetTable("Daily");
  if (t->RecordCount() != kRecords) std::printf("unexpected record count %d\n", t->RecordCount());

  auto start = Clock::now();
  t->SetSort("[Value 2] DESC, [Count]");
  double sortTime = Seconds(start);

  start = Clock::now();
  t->AddFilter("Value 3", CompareEnum::LessThen, VariantValue(500.0));
  double filterTime = Seconds(start);
  int32_t passed = t->RecordCount();

  start = Clock::now();
  int32_t found = t->Find("Count", CompareEnum::Equal, VariantValue(49999.0));
  double findTime = Seconds(start);
  (void)found;

  t->RemoveFilter();
  db.SetDataFile(target);
  double writeTime = Fastest([&] { db.WriteDatabase(false); });
  std::string written = ReadBytes(target);
  double writeFloor = Fastest([&] { PlainWrite(plain, written); });

  Report("read floor (bytes and lines)", readFloor, readFloor);
  Report("read", readTime, readFloor);
  Report("sort (two keys)", sortTime, readFloor);
  Report("filter", filterTime, readFloor);
  std::printf("  %d records pass the filter\n", passed);
  Report("find (linear)", findTime, readFloor);
  Report("write floor (plain writer)", writeFloor, writeFloor);
  Report("write", writeTime, writeFloor);
  std::printf("memory held by the record set: %.1f MB for a %.1f MB file, %.2f x the file\n", held / 1e6,
              fileSize / 1e6, held / fileSize);

  if (argc > 1) {
    std::filesystem::create_directories(argv[1]);
    std::filesystem::copy_file(target, std::filesystem::path(argv[1]) / "daily-out.dat",
                               std::filesystem::copy_options::overwrite_existing);
  }
  std::filesystem::remove_all(folder);
  return 0;
}
