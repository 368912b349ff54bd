// The chart on the desktop's colours: on a dark palette its page is the
// window's colour and every title, label and legend text stands out from it; a
// chart whose own BackColor is white keeps a white page with dark text; paper
// and saved pictures stay white.
#include <gtest/gtest.h>

#include "platform/DeviceContext.h"
#include "platform/SystemColors.h"
#include "platform/testing/GuiTesting.h"
#include "plotkit/render/ChartDisplay.h"
#include "plotkit/tests/DataFixtures.h"
#include "tabula/RecordSet.h"
#include "widgetpack/tests/TestSupport.h"

using namespace PlotKit;
using namespace PlotKitTest;
using platform::guitest::Look;
using platform::guitest::LookScope;

namespace {

std::unique_ptr<ChartDisplay> TitledChart() {
  auto control = std::make_unique<ChartDisplay>();
  control->InitProperties();
  control->resize(480, 320);
  control->SetTitle(QStringLiteral("Water table"));
  control->SetSeriesLabelPosition(SeriesLabelEnum::LegendBottom);
  auto chart = control->AddChart(QStringLiteral("Field 1"));
  chart->SetDataRecordSource(MakeTable({"X", "A", "B"}, {{0, 12, 3}, {10, 35, -8}, {20, 28, 5}}));
  chart->AddSeries("X", "A");
  chart->AddSeries("X", "B");
  chart->YAxis()->SetTitle("Depth");
  chart->XAxis()->SetTitle("Day");
  return control;
}

std::string Lines(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& line : lines) all += "\n  " + line;
  return all;
}

}  // namespace

TEST(ChartColors, EveryTextStandsOutOnTheDarkPage) {
  WidgetPackTest::UseTestScreen();
  LookScope dark(Look::Dark);
  struct Case {
    const char* name;
    uint32_t back;  // the control's BackColor
    uint32_t page;  // the page it draws on
  } cases[] = {
      {"chart-dark-page", 0x80000005u, platform::FromQColor(platform::guitest::DarkPalette().color(QPalette::Base))},
      {"chart-white-page", 0xFFFFFF, 0xFFFFFF},
  };
  for (const Case& c : cases) {
    auto control = TitledChart();
    control->SetBackColor(c.back);
    control->InitilizeCharts();
    platform::TextProbe probe;
    const QImage image = control->RenderImage(1);
    EXPECT_GE(probe.Texts().size(), 6u) << c.name;
    const auto faults = platform::guitest::ContrastFaults(image, probe.Texts());
    EXPECT_TRUE(faults.empty()) << c.name << Lines(faults);
    EXPECT_EQ(platform::FromQColor(image.pixelColor(image.width() - 6, 6)), c.page) << c.name;
    platform::guitest::SaveScreenshot(image, QStringLiteral(KOVA_SCREENSHOT_DIR "/dark"), "plotkit", c.name);
  }
  // A saved picture keeps the white page, with readable text on it.
  auto control = TitledChart();
  control->InitilizeCharts();
  platform::TextProbe probe;
  const QImage saved = control->RenderCharts(480, 320);
  EXPECT_EQ(platform::FromQColor(saved.pixelColor(474, 4)), 0xFFFFFFu);
  EXPECT_TRUE(platform::guitest::ContrastFaults(saved, probe.Texts()).empty());
}
