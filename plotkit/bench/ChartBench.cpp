// Redraw time of the chart control for long daily series: three series (a
// smooth line, bars and a spiky line) over two charts, drawn as the control
// draws them (its layout step, then its painting), one frame after another with
// nothing changed, and the first frame after a data change on its own.
//   plotkit_bench [days] [frames] [first frames]   (default: 36500 days, 300
//   frames, 20 first frames; more first frames for a profile of them)
// Times are the processor time of this thread, so waiting for a processor
// under load is not counted.
#include <QApplication>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "common/DateTime.h"
#include "common/bench/PairedRatio.h"
#include "platform/testing/GuiTesting.h"
#include "plotkit/model/Series.h"
#include "plotkit/render/ChartData.h"
#include "plotkit/render/ChartDisplay.h"
#include "plotkit/tests/DataFixtures.h"

using namespace PlotKit;

namespace {

struct Figures {
  double median = 0, worst = 0, best = 0;
};

Figures Summary(std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  Figures f;
  if (ms.empty()) return f;
  f.median = Bench::Detail::Quantile(ms, 0.5);
  f.worst = ms.back();
  f.best = ms.front();
  return f;
}

double Milliseconds(const std::function<void()>& work) { return Bench::TimeOnce(work) * 1000; }

void Run(int days, int frames, int firstFrames) {
  const int width = 1200, height = 700;
  ChartDisplay control;
  control.InitProperties();
  control.resize(width, height);
  double t = Bench::ThreadSeconds();
  auto data = PlotKitTest::MakeDailyTable(days, DateTime::DateSerial(1990, 1, 1));
  const double making = (Bench::ThreadSeconds() - t) * 1000;
  control.SetAllowRedraw(false);
  control.SetDataRecordSource(data);
  control.SetChartArrangement(ChartArrangementEnum::SynchronizeX);
  control.XAxis()->SetScaleFormat("yyyy");
  control.XAxis()->SetDateGroup(true);
  auto top = control.AddChart(QStringLiteral("Precipitation and runoff"));
  auto rain = top->AddSeries("Date", "Precipitation");
  rain->SetLine(0x808080, PlotStyle::PenInvisible, 1);
  rain->SetBar(0xC04000, PlotStyle::FillSolid, 2);
  top->AddSeries("Date", "Runoff")->SetLine(0x2020D0, PlotStyle::PenSolid, 1);  // spiky
  auto bottom = control.AddChart(QStringLiteral("Soil water"));
  bottom->AddSeries("Date", "SoilWater")->SetLine(0x208020, PlotStyle::PenSolid, 1);
  control.SetAllowRedraw(true);

  // The first frame after a data change: the charts processed again, then drawn.
  std::vector<double> firsts;
  (void)control.RenderImage(1);  // fonts and caches warm
  for (int i = 0; i < firstFrames; ++i) {
    firsts.push_back(Milliseconds([&] {
      control.InitilizeCharts();
      (void)control.RenderImage(1);
    }));
  }
  // Frames with nothing changed, as a paint request draws them.
  std::vector<double> redraws;
  for (int i = 0; i < 5; ++i) (void)control.RenderImage(1);
  for (int i = 0; i < frames; ++i) redraws.push_back(Milliseconds([&] { (void)control.RenderImage(1); }));
  // What the frames hand to the device: line segments and bars against the days.
  size_t segments = 0, bars = 0;
  for (const ChartBox& box : control.LastLayout().Charts)
    for (const auto& d : box.Series) {
      for (const auto& piece : d.Pieces) segments += piece.size() - 1;
      bars += d.Bars.size();
    }
  const int columns = control.LastLayout().Charts.empty() ? 0 : control.LastLayout().Charts[0].PlotWidth + 1;

  // Where the time of a frame goes: each series drawn alone, then none.
  struct Look {
    std::shared_ptr<Series> series;
    int32_t lineStyle;
    double barWidth;
  };
  std::vector<Look> looks;
  for (int c = 1; c <= control.NumberCharts(); ++c)
    for (int i = 1; i <= control.Chart(c)->NumberSeries(); ++i) {
      auto s = control.Chart(c)->Series(i);
      looks.push_back({s, s->LineStyle, s->BarWidth});
    }
  auto show = [&](int only) {
    for (size_t k = 0; k < looks.size(); ++k) {
      const bool on = static_cast<int>(k) == only;
      looks[k].series->LineStyle = on ? looks[k].lineStyle : PlotStyle::PenInvisible;
      looks[k].series->BarWidth = on ? looks[k].barWidth : 0;
    }
    control.RefreshChart();
    (void)control.RenderImage(1);
    std::vector<double> ms;
    for (int i = 0; i < std::max(frames / 3, 1); ++i) ms.push_back(Milliseconds([&] { (void)control.RenderImage(1); }));
    return Summary(ms);
  };
  std::vector<Figures> alone;
  for (size_t k = 0; k < looks.size(); ++k) alone.push_back(show(static_cast<int>(k)));
  Figures empty = show(-1);

  Figures first = Summary(firsts), redraw = Summary(redraws);
  std::printf("%d days x 3 series (bars, a spiky line, a line), %dx%d pixels, processor time of one core\n", days,
              width, height);
  std::printf("  making the record set             %8.1f ms\n", making);
  std::printf("  first draw after a data change    median %7.2f ms, worst %7.2f ms, best %7.2f ms (%d frames)\n",
              first.median, first.worst, first.best, firstFrames);
  std::printf("  redraw                            median %7.2f ms, worst %7.2f ms, best %7.2f ms (%d frames)\n",
              redraw.median, redraw.worst, redraw.best, frames);
  std::printf("  drawn a frame: %zu line segments (2 lines of %d days) and %zu bars (of %d) on %d plot columns\n",
              segments, days, bars, days, columns);
  const char* names[] = {"precipitation bars", "runoff (spiky line)", "soil water line"};
  for (size_t k = 0; k < alone.size() && k < 3; ++k)
    std::printf("  redraw with only the %-20s median %7.2f ms\n", names[k], alone[k].median);
  std::printf("  redraw without the series         median %7.2f ms, worst %7.2f ms\n", empty.median, empty.worst);
  std::printf("  aim: redraw median <= 8 ms (%s), worst <= 16 ms (%s)\n", redraw.median <= 8 ? "met" : "MISSED",
              redraw.worst <= 16 ? "met" : "MISSED");
  std::printf("  aim: first draw after a data change median <= 8 ms (%s), worst <= 16 ms (%s)\n",
              first.median <= 8 ? "met" : "MISSED", first.worst <= 16 ? "met" : "MISSED");
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
  QApplication app(argc, argv);
  platform::guitest::UseTestEnvironment();
  const int days = argc > 1 ? std::max(std::atoi(argv[1]), 1) : 36500;
  const int frames = argc > 2 ? std::max(std::atoi(argv[2]), 1) : 300;
  const int firstFrames = argc > 3 ? std::max(std::atoi(argv[3]), 1) : 20;
  Run(days, frames, firstFrames);
  return 0;
}
