// inkwell-bench: the entry box as a text viewer and editor of large files. Opens
// a generated daily table (tab-separated, CR LF, Windows-1252) of about 3 MB and
// 10 MB in a multi-line box and times the keys a reader presses: Page Down,
// Down, the jump to the end (what a host does on Ctrl+End: SelStart = length), a
// typed character and Find next. Each figure includes the drawing of the control.
// Times are the processor time of this thread (the machine is shared), medians
// and worst of many runs. Prints its figures; never fails on a time.
//
// Opening the 10 MB file is also set against its floor in interleaved pairs:
// the same file read into a fresh buffer (from the page cache, as the box
// reads it), decoded from Windows-1252 and indexed by lines, which is the least
// the box must do before it can show the text. Last, the memory the box holds
// for a large file (145 MB by default): the process's resident growth from
// before the open to after the first frame.
#include <QApplication>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QWidget>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <malloc.h>
#include <unistd.h>
#include <functional>
#include <string>
#include <vector>

#include "common/Codepage.h"
#include "common/bench/PairedRatio.h"
#include "inkwell/EntryBox.h"
#include "inkwell/EntryBoxLayout.h"
#include "platform/testing/GuiTesting.h"

namespace {

// About `bytes` bytes of daily rows: date, day number, eight readings, a note
// with a Windows-1252 degree sign; CR LF line ends.
std::string DailyTableBytes(size_t bytes) {
  std::string out;
  out.reserve(bytes + 256);
  out += "Date\tDay\tPrecip\tTmax\tTmin\tSolar\tET\tRunoff\tDrainage\tSoil Water\tNote\r\n";
  static const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  for (long day = 1; out.size() < bytes; ++day) {
    char row[256];
    const long y = 1980 + day / 365, d = day % 365;
    const long precip = (day * 7919) % 3 == 0 ? (day * 31) % 250 : 0;  // hundredths of an inch
    std::snprintf(row, sizeof row,
                  "%02ld-%s-%ld\t%ld\t%ld.%02ld\t%ld.%ld\t%ld.%ld\t%ld.%03ld\t%ld.%03ld\t%ld.%03ld\t%ld.%03ld\t%ld.%02ld\t%s\r\n",
                  d % 28 + 1, months[d / 31 % 12], y, day, precip / 100, precip % 100,  // date, day, precipitation
                  40 + (day * 17) % 50, day % 10, 20 + (day * 13) % 40, (day * 3) % 10,  // Tmax, Tmin
                  (day * 29) % 900 / 100, day % 1000, day % 2, (day * 7) % 1000,          // solar, ET
                  day % 3, (day * 3) % 1000, day % 2, (day * 11) % 1000,                  // runoff, drainage
                  3 + day % 4, day % 100, day % 97 == 0 ? "frost 0\xB0 at dawn" : "");     // soil water, note
    out += row;
  }
  return out;
}

struct Stats {
  double median = 0, worst = 0;
};

Stats Summarize(std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  return Stats{ms[ms.size() / 2], ms.back()};
}

// Processor milliseconds of one call of `work`, the paint it asks for included.
double Time(const std::function<void()>& work) {
  const double start = Bench::ThreadSeconds();
  work();
  QApplication::processEvents();
  return (Bench::ThreadSeconds() - start) * 1000.0;
}

void Key(QWidget& w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {}) {
  QKeyEvent press(QEvent::KeyPress, key, mods, text);
  QApplication::sendEvent(&w, &press);
  QKeyEvent release(QEvent::KeyRelease, key, mods, text);
  QApplication::sendEvent(&w, &release);
}

// A multi-line text box with scroll bars, shown in the host.
InkWell::EntryBox* NewTextBox(QWidget& host) {
  auto* box = new InkWell::EntryBox(&host);
  box->InitProperties();
  box->SetEntryType(InkWell::Text);
  box->SetMultiLine(true);
  box->SetVerScroll(true);
  box->SetHorScroll(true);
  box->setGeometry(0, 0, 780, 580);
  box->show();
  QApplication::processEvents();
  return box;
}

void Measure(QWidget& host, const QString& path, size_t bytes, int runs) {
  std::vector<double> open, pageDown, down, toEnd, typed, find;
  for (int r = 0; r < std::max(3, runs / 10); ++r) {
    InkWell::EntryBox* box = NewTextBox(host);
    open.push_back(Time([&] { box->OpenFile(path); }));
    if (r + 1 < std::max(3, runs / 10)) delete box;
    else {
      box->setFocus();
      QApplication::processEvents();
      for (int k = 0; k < runs; ++k) pageDown.push_back(Time([&] { Key(*box, Qt::Key_PageDown); }));
      for (int k = 0; k < runs; ++k) down.push_back(Time([&] { Key(*box, Qt::Key_Down); }));
      for (int k = 0; k < runs; ++k) {
        box->SetSelStart(k * 7919 % 1000);
        toEnd.push_back(Time([&] { box->SetSelStart(static_cast<int32_t>(box->EditText().size())); }));
      }
      box->SetSelStart(static_cast<int32_t>(box->EditText().size() / 2));
      for (int k = 0; k < runs; ++k) typed.push_back(Time([&] { Key(*box, Qt::Key_X, Qt::NoModifier, "x"); }));
      box->SetSelStart(0);
      for (int k = 0; k < runs; ++k) find.push_back(Time([&] { box->Find(QStringLiteral("frost"), false, false); }));
      delete box;
    }
  }
  const Stats o = Summarize(open), p = Summarize(pageDown), d = Summarize(down), e = Summarize(toEnd),
              t = Summarize(typed), f = Summarize(find);
  std::printf("%5.1f MB  %-13s %9.2f %9.2f\n", bytes / 1e6, "open", o.median, o.worst);
  std::printf("%5.1f MB  %-13s %9.2f %9.2f\n", bytes / 1e6, "Page Down", p.median, p.worst);
  std::printf("%5.1f MB  %-13s %9.2f %9.2f\n", bytes / 1e6, "Down", d.median, d.worst);
  std::printf("%5.1f MB  %-13s %9.2f %9.2f\n", bytes / 1e6, "Ctrl+End", e.median, e.worst);
  std::printf("%5.1f MB  %-13s %9.2f %9.2f\n", bytes / 1e6, "typed char", t.median, t.worst);
  std::printf("%5.1f MB  %-13s %9.2f %9.2f\n", bytes / 1e6, "Find next", f.median, f.worst);
  std::fflush(stdout);
}

// The floor of an open: the file's bytes read into a fresh buffer, decoded into
// a text and indexed by lines (the index the box keeps, line widths left to
// be measured when shown). Returns the lines so that nothing is optimized away.
int32_t ReadDecodeIndex(const std::string& path) {
  std::string bytes;
  if (FILE* file = std::fopen(path.c_str(), "rb")) {
    std::fseek(file, 0, SEEK_END);
    bytes.resize(static_cast<size_t>(std::ftell(file)));
    std::fseek(file, 0, SEEK_SET);
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
    std::fclose(file);
  }
  QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
  Codepage::ToUtf16(bytes, reinterpret_cast<char16_t*>(text.data()));
  const InkWell::EntryLines lines = InkWell::IndexLines(text, [](const QString& t) { return int32_t(t.size()); });
  return lines.Count();
}

void MeasureOpenAgainstFloor(QWidget& host, const QString& path, size_t bytes, int pairs) {
  const std::string file = path.toStdString();
  int32_t lines = 0;
  auto work = [&] {
    InkWell::EntryBox* box = NewTextBox(host);
    const double ms = Time([&] { box->OpenFile(path); });
    delete box;
    return ms / 1000;
  };
  auto floor = [&] { return Bench::TimeOnce([&] { lines += ReadDecodeIndex(file); }); };
  const Bench::PairedRatio r = Bench::MeasureTimedPairs(work, floor, pairs);
  char label[96];
  std::snprintf(label, sizeof label, "%5.1f MB  open, first frame drawn, against read + decode + line index",
                bytes / 1e6);
  Bench::PrintPairedRatio(label, r);
  std::printf("          aim: within 1.5x (%s)\n", r.median <= 1.5 ? "met" : "MISSED");
  if (lines == 0) std::printf("(no lines read)\n");
  std::fflush(stdout);
}

// Resident set size of this process in bytes.
double ResidentBytes() {
  long pages = 0, resident = 0;
  if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(statm);
  }
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
}

void MeasureHeld(QWidget& host, const QString& path, size_t bytes) {
  InkWell::EntryBox* box = NewTextBox(host);
  malloc_trim(0);
  const double before = ResidentBytes();
  box->OpenFile(path);
  QApplication::processEvents();
  malloc_trim(0);
  const double held = ResidentBytes() - before;
  std::printf("%5.1f MB  held after the open: resident growth %.1f MB, %.2f times the file (aim 2.5: %s)\n",
              bytes / 1e6, held / 1e6, held / static_cast<double>(bytes), held <= 2.5 * bytes ? "met" : "MISSED");
  delete box;
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char* argv[]) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
  // Every large block gets fresh pages from the system, in the open and in its
  // floor alike, as in a program that opens its first large file: otherwise the
  // allocator's moving threshold lets one of them reuse the other's pages and
  // the ratio swings with the order of frees (by 3 times on a busy machine).
  mallopt(M_MMAP_THRESHOLD, 1 << 20);
  QApplication application(argc, argv);
  platform::guitest::UseTestEnvironment();
  // "--runs N" sets the key presses timed per figure (default 100), "--pairs N"
  // the interleaved pairs of the open against its floor (default 15), "--held-mb
  // N" the size of the file whose held memory is measured (default 145, 0: none).
  int runs = 100, pairs = 15, heldMegabytes = 145;
  for (int i = 1; i + 1 < argc; ++i) {
    const std::string option = argv[i];
    if (option == "--runs") runs = std::max(3, std::atoi(argv[i + 1]));
    if (option == "--pairs") pairs = std::max(1, std::atoi(argv[i + 1]));
    if (option == "--held-mb") heldMegabytes = std::max(0, std::atoi(argv[i + 1]));
  }
  QWidget host;
  host.resize(800, 600);
  host.show();
  QTemporaryDir folder;
  std::printf("inkwell-bench: multi-line entry box 780 x 580 with scroll bars, daily table files;\n"
              "processor ms of this thread, drawing included (median, worst of %d keys; open of %d)\n",
              runs, std::max(3, runs / 10));
  std::printf("%8s  %-13s %9s %9s\n", "file", "action", "median", "worst");
  for (size_t bytes : {size_t{3'000'000}, size_t{10'000'000}}) {
    const QString path = folder.filePath(QStringLiteral("daily-%1.txt").arg(bytes));
    std::ofstream(path.toStdString(), std::ios::binary) << DailyTableBytes(bytes);
    Measure(host, path, bytes, runs);
    if (bytes == 10'000'000) MeasureOpenAgainstFloor(host, path, bytes, pairs);
  }
  std::printf("aim: open well under 1000 ms, every key within 16 ms on the 10 MB file\n");
  if (heldMegabytes > 0) {
    const size_t bytes = static_cast<size_t>(heldMegabytes) * 1'000'000;
    const QString path = folder.filePath(QStringLiteral("daily-held.txt"));
    std::ofstream(path.toStdString(), std::ios::binary) << DailyTableBytes(bytes);
    MeasureHeld(host, path, bytes);
  }
  return 0;
}
