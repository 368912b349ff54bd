// Redraw time of the chart control for long daily series, and how many line
// segments a drawing hands to the device against the plot's pixel columns.
//   kova_bench [days]   (default: 7305 and 36500)
#include <QApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "common/DateTime.h"
#include "platform/testing/GuiTesting.h"
#include "plotkit/render/ChartData.h"
#include "plotkit/render/ChartDisplay.h"
#include "plotkit/render/SeriesGeometry.h"
#include "plotkit/tests/DataFixtures.h"

using namespace PlotKit;

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void Run(int days) {
  const int width = 1200, height = 700;
  ChartDisplay control;
  control.InitProperties();
  control.resize(width, height);
  auto t0 = Clock::now();
  auto data = PlotKitTest::MakeDailyTable(days, DateTime::DateSerial(1990, 1, 1));
  auto t1 = Clock::now();
  control.SetAllowRedraw(false);
  control.SetDataRecordSource(data);
  control.SetChartArrangement(ChartArrangementEnum::SynchronizeX);
  control.XAxis()->SetScaleFormat("yyyy");
  control.XAxis()->SetDateGroup(true);
  auto top = control.AddChart(QStringLiteral("Precipitation and runoff"));
  top->AddSeries("Date", "Precipitation")->SetLine(0xC04000, 0, 1);
  top->AddSeries("Date", "Runoff")->SetLine(0x2020D0, 0, 1);
  auto bottom = control.AddChart(QStringLiteral("Soil water"));
  bottom->AddSeries("Date", "SoilWater")->SetLine(0x208020, 0, 1);
  auto t2 = Clock::now();
  control.SetAllowRedraw(true);  // processes all charts
  auto t3 = Clock::now();
  control.RenderCharts(width, height);  // warm up fonts
  const int frames = 20;
  auto t4 = Clock::now();
  for (int i = 0; i < frames; ++i) control.RenderCharts(width, height);
  auto t5 = Clock::now();
  // The same frames without the series lines: what reading and laying out costs alone.
  for (int c = 1; c <= control.NumberCharts(); ++c)
    for (int i = 1; i <= control.Chart(c)->NumberSeries(); ++i) control.Chart(c)->Series(i)->LineStyle = 5;
  auto t6 = Clock::now();
  for (int i = 0; i < frames; ++i) control.RenderCharts(width, height);
  auto t7 = Clock::now();
  for (int c = 1; c <= control.NumberCharts(); ++c)
    for (int i = 1; i <= control.Chart(c)->NumberSeries(); ++i) control.Chart(c)->Series(i)->LineStyle = 0;

  // Segments handed to the device for the soil water line, against the plot's columns.
  QImage image(width, height, QImage::Format_RGB32);
  platform::DeviceContext dc(image);
  ChartLayout layout = ChartRender::LayoutCharts(dc, control.State(), 0, width, 0, height);
  const ChartBox& box = layout.Charts.back();
  const Axis& x = *control.XAxis();
  const Axis& y = *bottom->YAxis();
  ScaleMapping xm = ScaleMapping::Linear(false, x.ScaleMinimum(), x.ScaleMaximum(), box.PlotLeft, box.PlotWidth, false, true);
  ScaleMapping ym = ScaleMapping::Linear(false, y.ScaleMinimum(), y.ScaleMaximum(), box.PlotTop, box.PlotHeight, false, false);
  auto w0 = Clock::now();
  auto walk = ChartData::WalkSeries(data, *bottom->Series(1), x.ScaleMinimum(), x.ScaleMaximum(), false, {});
  auto w1 = Clock::now();
  SeriesGeometry::Plot plot{box.PlotLeft, box.PlotTop, box.PlotLeft + box.PlotWidth, box.PlotTop + box.PlotHeight};
  size_t segments = 0;
  auto p0 = Clock::now();
  auto pieces = SeriesGeometry::LinePieces(walk.Path, walk.Breaks, xm, ym, plot);
  auto p1 = Clock::now();
  for (const auto& piece : pieces) segments += piece.size() - 1;

  std::printf("%d days x 3 series, %dx%d pixels\n", days, width, height);
  std::printf("  making the record set      %8.1f ms\n", Milliseconds(t1 - t0));
  std::printf("  building the charts        %8.1f ms\n", Milliseconds(t2 - t1));
  std::printf("  processing the data        %8.1f ms\n", Milliseconds(t3 - t2));
  std::printf("  redraw (layout and paint)  %8.2f ms a frame (mean of %d)\n", Milliseconds(t5 - t4) / frames, frames);
  std::printf("  the same without lines      %8.2f ms a frame\n", Milliseconds(t7 - t6) / frames);
  std::printf("  one series: reading %.2f ms, line geometry %.2f ms\n", Milliseconds(w1 - w0), Milliseconds(p1 - p0));
  std::printf("  soil water line: %zu points, %zu segments drawn, %d plot columns\n", walk.Path.size(), segments,
              box.PlotWidth + 1);
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
  QApplication app(argc, argv);
  platform::guitest::UseTestEnvironment();
  if (argc > 1) {
    Run(std::atoi(argv[1]));
    return 0;
  }
  Run(7305);
  Run(36500);
  return 0;
}
