// inkwell-bench: the entry box as a text viewer and editor of large files. Opens
// a generated daily table (tab-separated, CR LF, Windows-1252) of about 3 MB and
// 10 MB in a multi-line box and times the keys a reader presses: Page Down,
// Down, the jump to the end (what a host does on Ctrl+End: SelStart = length), a
// typed character and Find next. Each figure includes the drawing of the control.
// Times are the processor time of this thread (the machine is shared), medians
// and worst of many runs. Prints its figures; never fails on a time.
#include <QApplication>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "common/bench/PairedRatio.h"
#include "inkwell/EntryBox.h"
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

void Measure(QWidget& host, const QString& path, size_t bytes, int runs) {
  std::vector<double> open, pageDown, down, toEnd, typed, find;
  for (int r = 0; r < std::max(3, runs / 10); ++r) {
    auto* box = new InkWell::EntryBox(&host);
    box->InitProperties();
    box->SetEntryType(InkWell::Text);
    box->SetMultiLine(true);
    box->SetVerScroll(true);
    box->SetHorScroll(true);
    box->setGeometry(0, 0, 780, 580);
    box->show();
    QApplication::processEvents();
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

}  // namespace

int main(int argc, char* argv[]) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
  QApplication application(argc, argv);
  platform::guitest::UseTestEnvironment();
  // "--runs N" sets the key presses timed per figure (default 100).
  int runs = 100;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::string(argv[i]) == "--runs") runs = std::max(3, std::atoi(argv[i + 1]));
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
  }
  std::printf("aim: open well under 1000 ms, every key within 16 ms on the 10 MB file\n");
  return 0;
}
