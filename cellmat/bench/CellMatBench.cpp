// cellmat_bench: how long the entry grid takes to scroll a 36,500-record set by a
// page and to redraw itself, and how much memory the grid adds over its record
// set (which should not grow with the number of records). Prints its figures.
#include <QApplication>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "cellmat/EntryGrid.h"
#include "platform/testing/GuiTesting.h"
#include "tabula/RecordSet.h"
#include "widgetpack/ScrollBar.h"

namespace {

// A table of `days` daily records ("Day", "Rain", "Note"), standing on the first.
std::shared_ptr<RecordSet> DailyTable(int days) {
  auto rs = std::make_shared<RecordSet>();
  rs->AddField("Day", DTLong);
  rs->AddField("Rain", DTDouble);
  rs->AddField("Note", DTString);
  rs->SetRaiseEvents(false);
  const std::vector<VariantValue> names{"Day", "Rain", "Note"};
  // Days run from 1, and Rain cycles through ten values: day 27 gets 0.7, day 30 gets 0.
  for (int d = 1; d <= days; ++d)
    rs->AddRecord(names, std::vector<VariantValue>{int32_t{d}, (d % 10) * 0.1, std::string()});
  rs->SetRaiseEvents(true);
  rs->MoveFirst();
  return rs;
}

// Resident memory of the process in KiB (from /proc/self/status).
long ResidentKiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  // The prefix "VmRSS:" is six characters long; stol skips the blanks after it and stops at the
  // unit.
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  // Zero stands for a status file that cannot be read or has no such line.
  return 0;
}

// The double representation keeps fractions, so a step of 250 microseconds gives 0.25 rather than
// 0.
double Milliseconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// Times are in milliseconds. gridKiB is a difference of two process readings, so it can be
// negative if the process gives memory back meanwhile.
struct Figures {
  double scrollMedian = 0, scrollWorst = 0, redrawMedian = 0;
  long gridKiB = 0;
  int rows = 0, rowObjects = 0;
};

// Times one grid over a table of the given size. The table is filled before the first memory
// reading, so its records are not counted as the grid's.
Figures Measure(int days, QWidget& host) {
  Figures f;
  auto table = DailyTable(days);
  const long before = ResidentKiB();
  auto* grid = new CellMat::EntryGrid(&host);
  grid->InitProperties();
  grid->SetNumberColumns(3);
  const char* fields[] = {"Day", "Rain", "Note"};
  for (int i = 1; i <= 3; ++i) {
    grid->SetColumnCaption(i, QString::fromLatin1(fields[i - 1]));
    grid->SetColumnDataField(i, QString::fromLatin1(fields[i - 1]));
  }
  grid->SetColumnEntryType(1, InkWell::WholeNumber);
  grid->SetColumnEntryType(2, InkWell::FloatingPoint);
  grid->setGeometry(0, 0, 400, 600);
  grid->show();
  // Pending show and layout events run before the table is bound, and again after it, so neither
  // falls into the first timed scroll.
  QApplication::processEvents();
  grid->SetRecordSource(table);
  QApplication::processEvents();
  std::vector<double> scroll, redraw;
  const int page = grid->SBVertical()->LargeChange();
  for (int k = 0; k < 60; ++k) {
    // Scatters the jumps over the whole range, from 1 to MaxValue: with a page of 20 and a maximum
    // of 36000, k = 3 gives 1 + 36060 % 36000 = 61. The max() prevents a division by zero when
    // there is nothing to scroll.
    const int target = 1 + (k * 601 * page) % std::max(1, grid->SBVertical()->MaxValue());
    auto start = std::chrono::steady_clock::now();
    grid->SBVertical()->SetValue(target);
    QApplication::processEvents();  // the rows and cells paint what changed
    scroll.push_back(Milliseconds(std::chrono::steady_clock::now() - start));
    start = std::chrono::steady_clock::now();
    // repaint() draws at once, where update() would only queue the work, so the clock covers the
    // drawing itself.
    grid->repaint();
    for (int r = 1; r <= grid->RowCount(); ++r) grid->R(r)->repaint();
    redraw.push_back(Milliseconds(std::chrono::steady_clock::now() - start));
  }
  std::sort(scroll.begin(), scroll.end());
  std::sort(redraw.begin(), redraw.end());
  // Of the 60 sorted samples this takes index 30, the upper of the two middle ones.
  f.scrollMedian = scroll[scroll.size() / 2];
  f.scrollWorst = scroll.back();
  f.redrawMedian = redraw[redraw.size() / 2];
  // Must be read while the grid still exists.
  f.gridKiB = ResidentKiB() - before;
  f.rows = grid->NumberRows();
  f.rowObjects = grid->RowCount();
  // The host outlives this call and would otherwise keep the grid as a child during the next
  // measurement.
  delete grid;
  return f;
}

}  // namespace

int main(int argc, char* argv[]) {
  // Qt picks its platform plugin when QApplication is constructed, so this must come first. A
  // value already set is kept; an unset or empty one becomes offscreen.
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
  QApplication application(argc, argv);
  platform::guitest::UseTestEnvironment();
  QWidget host;
  host.resize(420, 640);
  host.show();
  std::printf("cellmat_bench: entry grid of 3 columns, 600 pixels high\n");
  std::printf("%10s %6s %10s %14s %14s %14s %12s\n", "records", "rows", "row objs", "page scroll ms",
              "worst scroll ms", "redraw ms", "grid KiB");
  // Tenfold steps make any growth of the grid's memory with the record count plain in the last
  // column.
  for (int days : {365, 3650, 36500}) {
    const Figures f = Measure(days, host);
    std::printf("%10d %6d %10d %14.2f %14.2f %14.2f %12ld\n", days, f.rows, f.rowObjects, f.scrollMedian,
                f.scrollWorst, f.redrawMedian, f.gridKiB);
  }
  std::printf("aim: a page scroll and a redraw within one 16 ms frame; grid memory independent of the records\n");
  return 0;
}
