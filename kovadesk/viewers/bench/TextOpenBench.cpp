// Opening and saving a large text in the text viewer, as a user does it: the
// file read and decoded on the background worker with the progress display,
// the text handed to the entry box and its first frame drawn; then one
// character typed at the start and the text saved (on the worker too).
//   kovadesk_viewers_text_bench [megabytes]   (default 200)
//
// Two files of about that size: a daily table (TABs, CR LF lines, a
// Windows-1252 degree sign now and then) and one line without any break. For
// each it prints the wall time of the open and of the save, the longest time
// the GUI thread went without taking its events (a timer of 10 ms; what a user
// sees as a frozen window), the process's peak resident growth during each
// (the peak reset before it through /proc/self/clear_refs) and the growth held
// after the open, as times the file's size, and whether the saved file is the
// original with the typed character in front, byte for byte. Prints its
// figures; never fails on a time.
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <string>
#include <unistd.h>

#include "inkwell/EntryBox.h"
#include "kovadesk/shell/InterfaceGlobals.h"
#include "kovadesk/testsupport/DeskTestSupport.h"
#include "kovadesk/viewers/FormViewText.h"
#include "kovadesk/viewers/ViewersWindows.h"

namespace {

namespace fs = std::filesystem;

// A field of /proc/self/status in bytes ("VmRSS", "VmHWM").
double StatusBytes(const char* field) {
  double kilobytes = 0;
  if (std::FILE* status = std::fopen("/proc/self/status", "r")) {
    char line[256];
    const size_t length = std::strlen(field);
    while (std::fgets(line, sizeof line, status))
      if (std::strncmp(line, field, length) == 0 && line[length] == ':') kilobytes = std::atof(line + length + 1);
    std::fclose(status);
  }
  return kilobytes * 1024;
}

// Starts a new peak of the resident size from the present one.
void ResetPeak() {
  malloc_trim(0);
  if (std::FILE* refs = std::fopen("/proc/self/clear_refs", "w")) {
    std::fputs("5", refs);
    std::fclose(refs);
  }
}

// Writes about `bytes` bytes: the daily table's rows, or one line of words.
void WriteText(const std::string& path, size_t bytes, bool oneLine) {
  std::ofstream out(path, std::ios::binary);
  std::string block;
  size_t written = 0;
  for (long day = 1; written < bytes; ++day) {
    block.clear();
    for (int k = 0; k < 1000; ++k, ++day) {
      char row[160];
      const int n = std::snprintf(row, sizeof row, oneLine ? "%ld water %ld.%02ld in %s " :
                                                             "%ld\t%ld.%02ld\t%s\t0.25\t12.5\t300\tdrainage\r\n",
                                  day, day % 7, day % 100, day % 97 == 0 ? "frost 0\xB0" : "rain");
      block.append(row, static_cast<size_t>(n));
    }
    out << block;
    written += block.size();
  }
}

bool SameWithPrefix(const std::string& saved, char prefix, const std::string& original) {
  std::ifstream a(saved, std::ios::binary), b(original, std::ios::binary);
  if (a.get() != prefix) return false;
  std::string x(1 << 20, '\0'), y(1 << 20, '\0');
  while (true) {
    a.read(x.data(), static_cast<std::streamsize>(x.size()));
    b.read(y.data(), static_cast<std::streamsize>(y.size()));
    if (a.gcount() != b.gcount()) return false;
    if (a.gcount() == 0) return true;
    if (x.compare(0, static_cast<size_t>(a.gcount()), y, 0, static_cast<size_t>(b.gcount())) != 0) return false;
  }
}

struct Timing {
  double Seconds = 0;
  double LongestStallMs = 0;
};

// Runs the events until `done`, timing the whole and the longest gap between
// ticks of a 10 ms timer on the GUI thread.
template <class Start, class Done>
Timing RunUntil(Start start, Done done) {
  QElapsedTimer clock, tick;
  double longest = 0;
  QTimer timer;
  timer.setInterval(10);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    longest = std::max(longest, static_cast<double>(tick.nsecsElapsed()) / 1e6);
    tick.restart();
  });
  clock.start();
  tick.start();
  timer.start();
  start();
  while (!done()) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
  QApplication::processEvents();
  longest = std::max(longest, static_cast<double>(tick.nsecsElapsed()) / 1e6);
  return {static_cast<double>(clock.nsecsElapsed()) / 1e9, longest};
}

void Measure(const std::string& label, const std::string& path, const std::string& original) {
  const double size = static_cast<double>(fs::file_size(path));
  auto* viewer = dynamic_cast<Viewers::FormViewText*>(Shell::LoadForm("FormViewText"));
  Shell::ShowForm(viewer);
  viewer->parentWidget()->resize(900, 600);
  QApplication::processEvents();
  ResetPeak();
  const double before = StatusBytes("VmRSS");
  const Timing open = RunUntil([&] { viewer->SetFileName(path); }, [&] { return !viewer->Busy(); });
  const double openPeak = StatusBytes("VmHWM") - before;
  malloc_trim(0);
  const double held = StatusBytes("VmRSS") - before;
  std::printf("%-12s %6.0f MB  open  %7.2f s  GUI stall %6.0f ms  peak %5.2fx  held %5.2fx  (aim 2.5x: %s)\n",
              label.c_str(), size / 1e6, open.Seconds, open.LongestStallMs, openPeak / size, held / size,
              std::max(openPeak, held) <= 2.5 * size ? "met" : "MISSED");
  std::fflush(stdout);
  viewer->EB->setFocus();
  viewer->EB->SetSelStart(0);
  viewer->EB->CharacterPress('x');
  ResetPeak();
  const double beforeSave = StatusBytes("VmRSS");
  bool written = false;
  const Timing save = RunUntil([&] { written = viewer->SaveData(); }, [] { return true; });
  const double savePeak = StatusBytes("VmHWM") - beforeSave;
  std::printf("%-12s %6.0f MB  save  %7.2f s  GUI stall %6.0f ms  peak %5.2fx  bytes %s\n", label.c_str(), size / 1e6,
              save.Seconds, save.LongestStallMs, savePeak / size,
              written && SameWithPrefix(path, 'x', original) ? "intact" : "CHANGED");
  std::fflush(stdout);
  viewer->parentWidget()->close();
  QApplication::processEvents();
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
  const long megabytes = argc > 1 ? std::clamp(std::atol(argv[1]), 1L, 4000L) : 200;
  DeskTest::Scratch scratch;
  scratch.StartProgram();
  Viewers::RegisterViewersWindows();
  std::printf("kovadesk_viewers_text_bench: the text viewer opens and saves a text of about %ld MB\n"
              "(wall times; GUI stall: the longest the window went without taking its events)\n",
              megabytes);
  for (bool oneLine : {false, true}) {
    const std::string path = scratch.Base() + (oneLine ? "/one-line.txt" : "/daily.txt");
    const std::string original = path + ".original";
    WriteText(original, static_cast<size_t>(megabytes) * 1'000'000, oneLine);
    fs::copy_file(original, path);
    Measure(oneLine ? "one line" : "daily table", path, original);
    fs::remove(path);
    fs::remove(original);
  }
  return 0;
}
