// tabula-bench [KEEP_FOLDER]: reads, sorts, filters, searches and writes
// 100,000-record, 20-field text-table files, and prints each step as a multiple
// of its floor:
//   - the read floor: read the file's bytes and split them into lines;
//   - the write floor: write the bytes the database wrote, line by line, with a
//     plain buffered C stream whose buffer is as large as the pieces the
//     database writes (with the C library's own buffer as a second figure).
// Three tables: the same date on every line (sorted, filtered, searched and
// written in its sort order), a new date on every line (as a century of daily
// weather or a model's daily table has it), and new dates in several spellings
// that the format reads, the field formatted as the graph files' date field is.
// Every ratio is measured as interleaved pairs (the step, then its floor,
// repeated) and printed as the median and spread of the pair ratios, so that a
// burst of load on a shared machine moves one pair at most; sort, filter and
// find are paired with the read floor. It also prints the memory the record set
// holds after the read against the file's size. With KEEP_FOLDER the files the
// database wrote are kept there ("daily-out.dat", "daily-dates-out.dat",
// "daily-spellings-out.dat"), so that two builds can be compared byte for byte.
// Prints figures only; it never fails on a time.
//
// Neither write waits for the disk (the database's save is told not to flush):
// the flush costs both the same and would only hide the writer's own cost.
// Each write makes a fresh file, the one of the write before removed outside
// the time.

#include <malloc.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "common/bench/PairedRatio.h"
#include "tabula/Database.h"
#include "tabula/format/FileText.h"

namespace {

constexpr int kRecords = 100000;
constexpr int kFields = 20;
constexpr int kPairs = 15;

void Define(Database& db, const std::string& dateFormat) {
  auto t = db.AddTable("Daily");
  t->SetTable(DataArrangement::Columns, "\t", true);
  t->AddField("Date", DTDate, "", dateFormat, "", 12)->SetUnits("");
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

// The write floor: the same bytes, line by line, through a buffered C stream,
// whose buffer is as large as the pieces the database writes its file in
// (TextOut::kChunk): with the C library's own buffer (`ownBuffer`), of a few
// kilobytes, the floor is mostly the cost of its many more system calls, which
// the database does not pay.
void PlainWrite(const std::string& path, const std::string& bytes, bool ownBuffer = false) {
  static const std::unique_ptr<char[]> buffer(new char[TabulaFormat::TextOut::kChunk]);
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) return;
  if (!ownBuffer) std::setvbuf(out, buffer.get(), _IOFBF, TabulaFormat::TextOut::kChunk);
  size_t from = 0;
  while (from < bytes.size()) {
    size_t end = bytes.find('\n', from);
    end = end == std::string::npos ? bytes.size() : end + 1;
    std::fwrite(bytes.data() + from, 1, end - from, out);
    from = end;
  }
  std::fclose(out);
}

size_t HeapInUse() {
  struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;  // small blocks and blocks mapped on their own
}

// The dates of the tables: the same day on every line, a new day on every
// line, or new days in the spellings a file may hold.
enum class Dates { Same, Daily, Spellings };

constexpr std::array<const char*, 12> kMonths = {"January", "February", "March",     "April",   "May",      "June",
                                                 "July",    "August",   "September", "October", "November", "December"};

std::string TwoDigits(int value) { return {static_cast<char>('0' + value / 10 % 10), static_cast<char>('0' + value % 10)}; }

// The text of a calendar day in spelling `kind`: "Mar 07, 1951", "3/7/1951",
// "1951-03-07", "07 Mar 1951", "March 7, 1951", "mar 7 1951".
std::string DateText(int year, int month, int day, int kind) {
  const std::string name = kMonths[static_cast<size_t>(month - 1)];
  switch (kind) {
    case 1: return std::to_string(month) + "/" + std::to_string(day) + "/" + std::to_string(year);
    case 2: return std::to_string(year) + "-" + TwoDigits(month) + "-" + TwoDigits(day);
    case 3: return TwoDigits(day) + " " + name.substr(0, 3) + " " + std::to_string(year);
    case 4: return name + " " + std::to_string(day) + ", " + std::to_string(year);
    case 5: return static_cast<char>(name[0] + ('a' - 'A')) + name.substr(1, 2) + " " + std::to_string(day) + " " + std::to_string(year);
    default: return name.substr(0, 3) + " " + TwoDigits(day) + ", " + std::to_string(year);
  }
}

// Makes the file: a pseudo-random walk so that sorting has work to do.
void MakeFile(const std::string& path, Dates dates) {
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
  int year = 1950, month = 1, day = 1;
  const int monthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  for (int r = 0; r < kRecords; ++r) {
    if (dates == Dates::Same) {
      text += "Jan 01, 2000";
    } else {
      text += DateText(year, month, day, dates == Dates::Daily ? 0 : r % 6);
      const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
      if (++day > monthDays[month - 1] + (month == 2 && leap ? 1 : 0)) {
        day = 1;
        if (++month > 12) {
          month = 1;
          ++year;
        }
      }
    }
    for (int f = 2; f <= kFields - 2; ++f) {
      text += '\t';
      text += std::to_string(next() % 1000) + "." + std::to_string(next() % 100);
    }
    text += '\t' + std::to_string(next() % 50000) + "\tn" + std::to_string(r % 97) + "\r\n";
  }
  std::ofstream(path, std::ios::binary) << text;
}

// A table's file, its reads and its writes, each paired with its floor.
struct TableRun {
  std::string name;        // as printed
  std::string dateFormat;  // the Date field's format
  std::string source, target, plain;
};

double TimedRead(const TableRun& run) {
  // Each read fills a fresh database; the previous one is released outside the time.
  auto fresh = std::make_unique<Database>();
  Define(*fresh, run.dateFormat);
  fresh->SetDataFile(run.source);
  const double start = Bench::ThreadSeconds();
  fresh->OpenDatabase(Data, false);
  const double seconds = Bench::ThreadSeconds() - start;
  if (fresh->GetTable("Daily")->RecordCount() != kRecords) std::printf("unexpected record count\n");
  return seconds;
}

void ReportRead(const TableRun& run) {
  auto ratio = Bench::MeasureTimedPairs([&] { return TimedRead(run); },
                                        [&] { return Bench::TimeOnce([&] { ReadAndSplit(run.source); }); }, kPairs);
  Bench::PrintPairedRatio(("read, " + run.name).c_str(), ratio);
}

// Each write, the database's and the floor's, makes a fresh file: the file of
// the write before is removed outside the time. Replacing a file of this size
// makes the writer wait for the file system to let go of its old blocks, a
// wait of the same length in both halves of a pair that pulls the ratio
// towards 1.
double TimedFreshWrite(const std::string& path, const std::function<void()>& write) {
  std::error_code ignored;
  std::filesystem::remove(path, ignored);
  return Bench::TimeOnce(write);
}

void ReportWrite(const TableRun& run, Database& db) {
  db.SetDataFile(run.target);
  db.WriteDatabase(false);
  const std::string written = ReadBytes(run.target);
  auto ratio = Bench::MeasureTimedPairs([&] { return TimedFreshWrite(run.target, [&] { db.WriteDatabase(false); }); },
                                        [&] { return TimedFreshWrite(run.plain, [&] { PlainWrite(run.plain, written); }); },
                                        kPairs);
  Bench::PrintPairedRatio(("write, " + run.name).c_str(), ratio);
  auto small = Bench::MeasureTimedPairs(
      [&] { return TimedFreshWrite(run.target, [&] { db.WriteDatabase(false); }); },
      [&] { return TimedFreshWrite(run.plain, [&] { PlainWrite(run.plain, written, true); }); }, kPairs);
  Bench::PrintPairedRatio(("  the same against a floor with the C library's buffer, " + run.name).c_str(), small);
}

}  // namespace

int main(int argc, char** argv) {
  // Memory freed stays with the process, the large blocks too: whether the
  // allocator had handed a block back to the system, to be faulted in again
  // page by page, otherwise depended on what ran before, and moved a floor of
  // 7 ms to 90 ms on a virtual machine where a page fault is dear.
  mallopt(M_MMAP_THRESHOLD, 1 << 30);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  // A folder of this run's own, so that two runs at once do not share files.
  auto folder = std::filesystem::temp_directory_path() / ("tabula-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  auto file = [&](const char* name) { return (folder / name).string(); };
  TabulaFormat::SetFlushToDisk(false);
  TableRun same{"one date", "", file("daily.dat"), file("daily-out.dat"), file("daily-plain.dat")};
  TableRun daily{"a new date each line", "", file("daily-dates.dat"), file("daily-dates-out.dat"),
                 file("daily-plain.dat")};
  TableRun spellings{"new dates in six spellings, formatted MMM dd, yyyy", "MMM dd, yyyy", file("daily-spellings.dat"),
                     file("daily-spellings-out.dat"), file("daily-plain.dat")};
  MakeFile(same.source, Dates::Same);
  MakeFile(daily.source, Dates::Daily);
  MakeFile(spellings.source, Dates::Spellings);
  const auto fileSize = static_cast<double>(std::filesystem::file_size(same.source));
  std::printf("%zu lines, %.0f bytes a table; processor time of this thread; ratios of %d interleaved pairs\n",
              ReadAndSplit(same.source), fileSize, kPairs);

  ReportRead(same);
  ReportRead(daily);
  ReportRead(spellings);

  // The record set measured: the heap it holds once the read has finished.
  const size_t heapBefore = HeapInUse();
  Database db;
  Define(db, "");
  db.SetDataFile(same.source);
  db.OpenDatabase(Data, false);
  const size_t held = HeapInUse() - heapBefore;
  auto t = db.GetTable("Daily");
  if (t->RecordCount() != kRecords) std::printf("unexpected record count %d\n", t->RecordCount());

  // Sort, filter and find, each against the read floor; what a step needs
  // undone before it runs again is undone outside its time.
  auto readFloor = [&] { return Bench::TimeOnce([&] { ReadAndSplit(same.source); }); };
  auto sort = Bench::MeasureTimedPairs(
      [&] {
        t->SetSort("");
        return Bench::TimeOnce([&] { t->SetSort("[Value 2] DESC, [Count]"); });
      },
      readFloor, kPairs);
  Bench::PrintPairedRatio("sort (two keys), against the read floor", sort);
  int32_t passed = 0;
  auto filter = Bench::MeasureTimedPairs(
      [&] {
        t->RemoveFilter();
        const double seconds = Bench::TimeOnce([&] { t->AddFilter("Value 3", CompareEnum::LessThen, VariantValue(500.0)); });
        passed = t->RecordCount();
        return seconds;
      },
      readFloor, kPairs);
  Bench::PrintPairedRatio("filter, against the read floor", filter);
  std::printf("  %d records pass the filter\n", passed);
  auto find = Bench::MeasurePairs([&] { (void)t->Find("Count", CompareEnum::Equal, VariantValue(49999.0)); },
                                  [&] { ReadAndSplit(same.source); }, kPairs);
  Bench::PrintPairedRatio("find (linear), against the read floor", find);
  t->RemoveFilter();

  // The first table is written in its sort order, the others as read.
  ReportWrite(same, db);
  for (TableRun* run : {&daily, &spellings}) {
    Database other;
    Define(other, run->dateFormat);
    other.SetDataFile(run->source);
    other.OpenDatabase(Data, false);
    ReportWrite(*run, other);
  }
  std::printf("memory held by the record set: %.1f MB for a %.1f MB file, %.2f x the file\n", held / 1e6,
              fileSize / 1e6, held / fileSize);

  if (argc > 1) {
    std::filesystem::create_directories(argv[1]);
    for (const TableRun* run : {&same, &daily, &spellings}) {
      std::filesystem::copy_file(run->target, std::filesystem::path(argv[1]) / std::filesystem::path(run->target).filename(),
                                 std::filesystem::copy_options::overwrite_existing);
    }
  }
  std::filesystem::remove_all(folder);
  return 0;
}
