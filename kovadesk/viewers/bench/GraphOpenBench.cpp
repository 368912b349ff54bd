// Opening a long field graph file in the graph viewer: from the read on the
// background worker to the first chart drawn, beside the table read of the
// same file alone (the same database set-up and read, on a thread of its own).
//   kovadesk_viewers_bench [pairs] [years]   (default: 9 pairs, 100 years)
//
// The file is the sample field study's 20-year graph file (run here with the
// command-line runner), its days repeated back in time to the years asked for
// (20-year steps keep every leap day). The viewer shows one chart (the first
// of the lists that can be ticked), ticked as a user ticks it once the file is
// read (a new file starts with no chart shown). Each open alternates between
// two copies of the file, since the path shown is not read again, and the data
// of the file shown before are let go before each timed open. Times are
// processor time: the process's for the viewer (its worker and GUI threads),
// its thread's for the read alone; the two are timed as interleaved pairs, and
// the difference (everything but the read) is given as
// a share of the read. Prints its figures; never fails on a time.
#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QProcess>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "common/bench/PairedRatio.h"
#include "kovadesk/shell/DocumentPaths.h"
#include "kovadesk/shell/ProgramState.h"
#include "kovadesk/testsupport/DeskTestSupport.h"
#include "kovadesk/viewers/FormViewGraph.h"
#include "kovadesk/viewers/ViewersWindows.h"
#include "plotkit/render/ChartDisplay.h"
#include "tabula/Database.h"
#include "tabula/RecordSet.h"

namespace {

namespace fs = std::filesystem;

double ProcessSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The 20-year graph file's days repeated back in time: the header as it is, then
// for each earlier 20-year block the rows with their year lowered.
std::string LongGraphFile(const std::string& sample, int years) {
  const size_t body = sample.find("\r\nJan 01, 2001\t");
  if (body == std::string::npos) return sample;
  const std::string head = sample.substr(0, body + 2), rows = sample.substr(body + 2);
  std::string out = head;
  for (int shift = (years / 20 - 1) * 20; shift >= 0; shift -= 20) {
    std::string block = rows;
    if (shift > 0) {
      // Every row starts "Mmm dd, yyyy\t": the year is at columns 8-11.
      for (size_t at = 0; at < block.size();) {
        const size_t end = block.find("\r\n", at);
        if (end == std::string::npos) break;
        if (end - at > 12 && block[at + 12] == '\t') {
          const int year = std::atoi(block.substr(at + 8, 4).c_str()) - shift;
          char digits[16];
          std::snprintf(digits, sizeof digits, "%04d", year);
          block.replace(at + 8, 4, digits, 4);
        }
        at = end + 2;
      }
    }
    out += block;
  }
  return out;
}

// The graph options of the type as the viewer finds them: the data table's
// name, whether other fields are read, and the data file's template.
struct ReadSetup {
  std::string Table, Template;
  bool IncludeOther = false;
};

ReadSetup FieldGraphSetup() {
  ReadSetup setup;
  Shell::ProgramState& g = Shell::Globals();
  RecordSet& locations = *g.FileLocationsRS;
  locations.AddFilter("Type", CompareEnum::Equal, VariantValue("Graph Options"), true);
  locations.AddFilter("Primary", CompareEnum::Equal, VariantValue(true));
  RecordSet& extensions = *g.FileExtensionsRS;
  extensions.AddFilter("Type", CompareEnum::Equal, VariantValue("Graph Options"), true);
  if (locations.RecordCount() < 1) return setup;
  locations.MoveFirst();
  std::string folder = Shell::DocumentPath(locations.ValueString("Base Directory"));
  if (!folder.empty() && folder.back() != '/') folder += '/';
  setup.Template = folder + "FieldGraph.ftmp";
  for (const QFileInfo& entry : QDir(QString::fromStdString(folder)).entryInfoList({"Field.*"}, QDir::Files)) {
    if (entry.completeBaseName() != "Field") continue;
    const std::string extension = entry.suffix().toStdString();
    if (extensions.Find("Extension", CompareEnum::Equal | CompareEnum::Text, VariantValue(extension),
                        SearchDirectionEnum::Auto, true) < 1)
      continue;
    Database options;
    options.SetTemplateFile(Shell::DocumentPath(extensions.ValueString("Template")));
    options.SetDataFile(entry.absoluteFilePath().toStdString());
    options.OpenDatabase(::Data, false);
    std::shared_ptr<RecordSet> table = options.AddTable("Graph Options");
    if (table->RecordCount() > 0) {
      table->MoveFirst();
      setup.Table = table->ValueString("Data Table Name");
      const VariantValue other = table->Value("Include Other Fields");
      setup.IncludeOther = !other.IsMissing() && other.ToDouble() != 0;
    }
    break;
  }
  return setup;
}

// The read the viewer hands to its worker, here on this thread; the database
// read is returned, so that letting it go is no part of the read.
std::shared_ptr<Database> ReadAlone(const ReadSetup& setup, const std::string& path, int32_t& records) {
  const Shell::ProgramState& g = Shell::Globals();
  auto data = std::make_shared<Database>();
  data->SetTemplateFile(setup.Template);
  data->SetGenericFields(g.GraphExtraFieldsRS);
  data->SetDataFile(path);
  std::shared_ptr<RecordSet> table = data->AddTable(setup.Table);
  table->SetReadMode(::Data);
  table->AddField("Date")->SetFileReadMode(DataAndExtremes);
  table->SetEventInterval(31);
  table->SetRaiseEvents(true);
  std::shared_ptr<RecordSet> read = data->OpenRecordset(setup.Table, Custom, setup.IncludeOther);
  records = read ? read->RecordCount() : 0;
  return data;
}

// Waits for the read without spinning (the worker's time is the figure).
void WaitForRead(Viewers::FormViewGraph& graph) {
  while (graph.Reading()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
  const int pairs = argc > 1 ? std::max(std::atoi(argv[1]), 1) : 9;
  const int years = argc > 2 ? std::clamp(std::atoi(argv[2]) / 20 * 20, 20, 400) : 100;
  DeskTest::Scratch scratch;
  scratch.StartProgram();
  Viewers::RegisterViewersWindows();

  // The sample field's graph file, lengthened.
  const fs::path study = scratch.Base() + "/study";
  fs::create_directories(study);
  fs::copy_file(fs::path(KOVA_SOURCE_DIR) / "examples/field/sandy-loam.kvf", study / "sandy-loam.kvf");
  QProcess run;
  run.setStandardOutputFile(QProcess::nullDevice());
  run.start(KOVA_CROPSIM_RUN, {QString::fromStdString((study / "sandy-loam.kvf").string())});
  if (!run.waitForFinished(600000) || run.exitCode() != 0) {
    std::printf("kovadesk_viewers_bench: the sample field did not run\n");
    return 1;
  }
  const std::string bytes = LongGraphFile(Read(study / "sandy-loam.grf"), years);
  const std::string paths[2] = {(study / "long-a.grf").string(), (study / "long-b.grf").string()};
  for (const std::string& path : paths) std::ofstream(path, std::ios::binary) << bytes;

  const ReadSetup setup = FieldGraphSetup();
  auto* graph = new Viewers::FormViewGraph;
  graph->SetGraphType("Field");
  graph->resize(1100, 700);
  graph->show();
  QApplication::processEvents();
  // The first chart that can be ticked, as a user ticks it once the file is read
  // (a new file starts with no chart shown).
  auto tickFirst = [&]() -> std::string {
    for (QListWidget* list : graph->LVGraphOptions)
      for (int row = 0; row < list->count(); ++row)
        if (QListWidgetItem* item = list->item(row); item->flags() & Qt::ItemIsUserCheckable) {
          item->setCheckState(Qt::Checked);
          for (int i = 0; i < 3; ++i) QApplication::processEvents();
          return item->text().toStdString();
        }
    return {};
  };
  graph->SetFileName(paths[1]);
  WaitForRead(*graph);
  const std::string chart = tickFirst();
  if (chart.empty() || setup.Table.empty() || graph->Graph->NumberCharts() != 1) {
    std::printf("kovadesk_viewers_bench: no field chart to show\n");
    return 1;
  }

  int32_t records = 0;
  int round = 0;
  std::vector<double> guiShares;  // the GUI thread's part of each open
  bool drawn = true;              // every open ended with the chart shown
  auto viewer = [&] {
    // The data of the file shown before are let go first, untimed.
    graph->SetFileName(scratch.Base() + "/study/none.grf");
    QApplication::processEvents();
    const double start = ProcessSeconds(), startHere = Bench::ThreadSeconds();
    graph->SetFileName(paths[round++ % 2]);
    WaitForRead(*graph);
    drawn = drawn && tickFirst() == chart && graph->Graph->NumberCharts() == 1;
    guiShares.push_back(Bench::ThreadSeconds() - startHere);
    return ProcessSeconds() - start;
  };
  // On a thread of its own, as the worker reads (a fresh thread's memory, not the GUI thread's).
  auto alone = [&] {
    std::shared_ptr<Database> data;
    double seconds = 0;
    std::thread([&] { seconds = Bench::TimeOnce([&] { data = ReadAlone(setup, paths[0], records); }); }).join();
    return seconds;
  };
  const Bench::PairedRatio r = Bench::MeasureTimedPairs(viewer, alone, pairs);

  std::printf("kovadesk_viewers_bench: %d-year field graph file (%.1f MB, %d records), the chart \"%s\" at 1100x700;\n"
              "processor time: the viewer's process (worker and GUI), the read alone on a thread of its own\n",
              years, bytes.size() / 1e6, records, chart.c_str());
  std::printf("  open in the viewer, read to first chart drawn   median %8.1f ms\n", r.workMedian * 1e3);
  std::sort(guiShares.begin(), guiShares.end());
  std::printf("    of it on the GUI thread                       median %8.1f ms\n",
              Bench::Detail::Quantile(guiShares, 0.5) * 1e3);
  std::printf("  the table read alone                             median %8.1f ms\n", r.floorMedian * 1e3);
  std::printf("  everything but the read: %.0f %% of the read (median of %d pairs; middle half %.0f-%.0f %%, "
              "all %.0f-%.0f %%)\n",
              (r.median - 1) * 100, r.pairs, (r.quartile1 - 1) * 100, (r.quartile3 - 1) * 100, (r.low - 1) * 100,
              (r.high - 1) * 100);
  std::printf("  aim: at most 25 %% (%s)\n", r.median <= 1.25 ? "met" : "MISSED");
  if (!drawn) std::printf("  (an open ended without its chart: the figures are not the whole open)\n");
  std::fflush(stdout);
  delete graph;
  return 0;
}
