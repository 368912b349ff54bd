// The chart on the desktop's colours: on a dark palette its page is the
// window's colour and every title, label and legend text stands out from it; a
// chart whose own BackColor is white keeps a white page with dark text; paper
// and saved pictures stay white. A series nobody gave a colour stands out from
// the page; a chosen colour is drawn as given. Fonts nobody set follow the
// desktop font.
#include <gtest/gtest.h>

#include <QApplication>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <set>

#include "platform/DeviceContext.h"
#include "platform/Fonts.h"
#include "platform/PropertyBag.h"
#include "platform/SystemColors.h"
#include "platform/testing/GuiTesting.h"
#include "platform/testing/PageChecks.h"
#include "plotkit/pages/PageWidgets.h"
#include "plotkit/model/Chart.h"
#include "plotkit/model/Series.h"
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

// A chart of one series with a legend below, its series dressed by `dress`.
std::unique_ptr<ChartDisplay> OneSeriesChart(uint32_t back, const std::function<void(Series&)>& dress) {
  auto control = std::make_unique<ChartDisplay>();
  control->InitProperties();
  control->resize(360, 240);
  control->SetBackColor(back);
  control->SetSeriesLabelPosition(SeriesLabelEnum::LegendBottom);
  auto chart = control->AddChart(QStringLiteral("Field 1"));
  chart->SetDataRecordSource(MakeTable({"X", "A"}, {{0, 12}, {10, 35}, {20, 28}, {30, 52}, {40, 47}}));
  auto series = chart->AddSeries("X", "A");
  series->Label = "A";
  dress(*series);
  control->InitilizeCharts();
  return control;
}

}  // namespace

// The pixels a series puts on the page are those where its chart differs from
// the same chart with the series drawn invisibly. Colour 0 is what a series has
// when nobody chose one: black where black stands out from the page, else a
// colour that does (3:1, what a graphic needs); a chosen colour is drawn as
// given, even where it hardly shows.
TEST(ChartColors, SeriesNobodyColouredStandOutFromThePage) {
  WidgetPackTest::UseTestScreen();
  const uint32_t kNavy = 0x500000;  // blue in the high byte
  struct Kind {
    const char* name;
    std::function<void(Series&)> dress;
    uint32_t given;
  } kinds[] = {
      {"line", [](Series&) {}, 0},
      {"bars", [](Series& s) { s.LineStyle = PlotStyle::PenInvisible, s.SetBar(0, PlotStyle::FillSolid, 6); }, 0},
      {"hatched-bars", [](Series& s) { s.SetBar(0, 5, 8); }, 0},
      {"markers", [](Series& s) { s.LineStyle = PlotStyle::PenInvisible, s.SetMarker(0, 2, 6); }, 0},
      {"fill", [](Series& s) { s.LineStyle = PlotStyle::PenInvisible, s.SetFill(0, PlotStyle::FillSolid); }, 0},
      {"average-line", [](Series& s) { s.LineStyle = PlotStyle::PenInvisible, s.YAvgStyle = PlotStyle::PenSolid; }, 0},
      {"chosen-navy-line", [&](Series& s) { s.SetLine(kNavy, PlotStyle::PenSolid, 2); }, kNavy},
  };
  struct Desk {
    const char* name;
    bool dark;
    uint32_t back;    // the control's BackColor
    bool blackStays;  // black stands out from the page
  } desks[] = {
      {"classic", false, 0x80000005u, true},
      {"dark", true, 0x80000005u, false},
      {"dark-desktop-white-page", true, 0xFFFFFF, true},
  };
  const auto hidden = [](Series& s) {
    s.LineStyle = PlotStyle::PenInvisible, s.MarkerStyle = 0, s.FillStyle = PlotStyle::FillTransparent;
    s.BarWidth = 0, s.YAvgStyle = PlotStyle::PenInvisible;
  };
  for (const Desk& desk : desks) {
    std::optional<LookScope> look;
    if (desk.dark) look.emplace(Look::Dark);
    const uint32_t page = platform::ResolveColor(desk.back);
    for (const Kind& kind : kinds) {
      const std::string name = std::string(desk.name) + " " + kind.name;
      auto drawn = OneSeriesChart(desk.back, kind.dress);
      auto bare = OneSeriesChart(desk.back, [&](Series& s) {
        kind.dress(s);
        hidden(s);
      });
      const QImage image = drawn->RenderImage(1), without = bare->RenderImage(1);
      ASSERT_EQ(image.size(), without.size());
      int pixels = 0, faults = 0;
      for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
          if (image.pixel(x, y) == without.pixel(x, y)) continue;
          ++pixels;
          const uint32_t color = platform::FromQColor(image.pixelColor(x, y));
          if (kind.given != 0) faults += color != kind.given;
          else if (desk.blackStays) faults += color != 0;
          else faults += platform::ContrastRatio(color, page) < 3;
        }
      }
      EXPECT_GT(pixels, 20) << name;
      EXPECT_EQ(faults, 0) << name << ": " << pixels << " series pixels";
      if (!desk.dark)
        platform::guitest::SaveTestScreenshot(image, "plotkit", QStringLiteral("chart-series-%1").arg(kind.name));
    }
  }
}

// Grid lines nobody coloured stay quieter than a series nobody coloured: on a
// light page both are black as before; on a dark page, where the series takes
// the texts' colour, the grid takes a mid tone that still stands out from the
// page (1.5) and differs from the series' colour as much.
TEST(ChartColors, GridStaysQuieterThanTheSeries) {
  WidgetPackTest::UseTestScreen();
  const auto hidden = [](Series& s) { s.LineStyle = PlotStyle::PenInvisible; };
  for (const bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "classic");
    std::optional<LookScope> look;
    if (dark) look.emplace(Look::Dark);
    const uint32_t back = 0x80000005u, page = platform::ResolveColor(back);
    auto drawn = OneSeriesChart(back, [](Series&) {});
    auto bare = OneSeriesChart(back, hidden);
    const QImage image = drawn->RenderImage(1), without = bare->RenderImage(1);
    const auto& box = bare->LastLayout().Charts.at(0);
    std::set<uint32_t> series, grid;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (image.pixel(x, y) != without.pixel(x, y)) series.insert(platform::FromQColor(image.pixelColor(x, y)));
    for (int y = box.PlotTop + 1; y < box.PlotTop + box.PlotHeight - 1; ++y)
      for (int x = box.PlotLeft + 1; x < box.PlotLeft + box.PlotWidth - 1; ++x)
        if (const uint32_t c = platform::FromQColor(without.pixelColor(x, y)); c != page) grid.insert(c);
    ASSERT_EQ(series.size(), 1u);
    ASSERT_EQ(grid.size(), 1u);
    const uint32_t ink = *series.begin(), lines = *grid.begin();
    if (!dark) {
      EXPECT_EQ(lines, 0u);
      EXPECT_EQ(ink, 0u);
      continue;
    }
    EXPECT_GE(platform::ContrastRatio(lines, page), 1.5);
    EXPECT_GE(platform::ContrastRatio(lines, ink), 1.5);
    EXPECT_LT(platform::ContrastRatio(lines, page), platform::ContrastRatio(ink, page));
    platform::guitest::SaveScreenshot(image, QStringLiteral(KOVA_SCREENSHOT_DIR "/dark"), "plotkit", "chart-grid-dark");
  }
}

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
    EXPECT_TRUE(faults.empty()) << c.name << platform::guitest::FaultLines(faults);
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

// A font nobody set follows the desktop's font size and is still stored at its
// own size; a font someone set (by its setter or from a stored form) stays.
TEST(ChartFonts, FontsNeverSetFollowTheDesktopFont) {
  WidgetPackTest::UseTestScreen();
  QWidget window;  // a chart in a window hears of the font through its own font's change
  auto control = TitledChart();
  control->setParent(&window);
  QFont chosen = control->AxisTitleFont();
  chosen.setPointSize(10);
  control->SetAxisTitleFont(chosen);
  control->InitilizeCharts();
  platform::TextProbe plain;
  control->RenderImage(1);
  double classicTitle = 0;
  for (const platform::DrawnText& text : plain.Texts())
    if (text.Text == "Water table") classicTitle = text.Box.height();
  {
    LookScope large(Look::LargeFont);
    const double scale = platform::DesktopFontScale();
    ASSERT_GT(scale, 1.5);
    const ChartDisplayState& state = control->State();
    EXPECT_DOUBLE_EQ(state.TitleFont.Spec().Size, std::round(8 * scale * 4) / 4);
    EXPECT_DOUBLE_EQ(state.AxisLabelFont.Spec().Size, std::round(8 * scale * 4) / 4);
    EXPECT_DOUBLE_EQ(state.AxisTitleFont.Spec().Size, 10);
    EXPECT_EQ(state.TitleFont.Size, 8);  // what is stored
    platform::TextProbe large14;
    const QImage image = control->RenderImage(1);
    for (const platform::DrawnText& text : large14.Texts()) {
      if (text.Text == "Water table") {
        EXPECT_GT(text.Box.height(), classicTitle * 1.4);
      }
    }
    platform::guitest::SaveScreenshot(image, QStringLiteral(KOVA_SCREENSHOT_DIR "/large-font"), "plotkit",
                                      "chart-fonts-follow");
    // A stored form: the default font follows, a chosen one stays.
    platform::PropertyBag bag;
    control->WriteProperties(bag);
    ChartDisplay copy;
    copy.ReadProperties(bag);
    EXPECT_DOUBLE_EQ(copy.State().TitleFont.Spec().Size, std::round(8 * scale * 4) / 4);
    EXPECT_DOUBLE_EQ(copy.State().AxisTitleFont.Spec().Size, 10);
  }
  EXPECT_DOUBLE_EQ(control->State().TitleFont.Spec().Size, 8);
}

// A chart of one series in red labelled `label`, in `window` (which hears of
// the desktop's font).
std::unique_ptr<ChartDisplay> LabelledChart(QWidget& window, const char* label) {
  auto control = OneSeriesChart(0xFFFFFF, [label](Series& s) {
    s.SetLine(0x0000FF, 0, 1);
    s.Label = label;
  });
  control->setParent(&window);
  return control;
}

// The chart drawn at 360 x 240 into `image` once it has taken the desktop's
// font, and the box its legend label `label` was drawn in.
QRect DrawnLabel(ChartDisplay& control, const QString& label, QImage& image) {
  QApplication::sendPostedEvents();
  QApplication::processEvents();
  platform::TextProbe probe;
  image = control.RenderCharts(360, 240);
  QRect box;
  for (const platform::DrawnText& text : probe.Texts())
    if (text.Text == label) box = text.Box;
  return box;
}

// A legend's line sample grows with its label's font: at every desktop font
// size it is at least half as long as the label is tall.
TEST(ChartFonts, LegendSampleGrowsWithTheFont) {
  WidgetPackTest::UseTestScreen();
  QWidget window;
  auto control = LabelledChart(window, "Series A");
  platform::guitest::AtFontSizes(platform::guitest::ControlTestPoints, [&](double points) {
    const std::string at = std::to_string(points) + " pt";
    QImage image;
    const QRect label = DrawnLabel(*control, QStringLiteral("Series A"), image);
    ASSERT_FALSE(label.isEmpty()) << at;
    // The longest run of the series' red on the label's rows, left of the label.
    int sample = 0;
    for (int y = label.top(); y <= label.bottom(); ++y)
      for (int x = std::max(0, label.left() - 3 * label.height()), run = 0; x < label.left(); ++x) {
        run = image.pixelColor(x, y) == QColor(255, 0, 0) ? run + 1 : 0;
        sample = std::max(sample, run);
      }
    EXPECT_GE(2 * sample, label.height()) << at << ": a sample of " << sample << " pixels";
  });
}

// A legend beside the chart ends its labels the chart's margin short of the
// picture's edges, the classic size as the larger ones.
TEST(ChartFonts, ASideLegendKeepsTheMarginAtEveryFontSize) {
  WidgetPackTest::UseTestScreen();
  QWidget window;
  auto control = LabelledChart(window, "Series Wm");
  const int width = 360;
  const int margin = control->State().Margin;
  for (SeriesLabelEnum side : {SeriesLabelEnum::LegendRight, SeriesLabelEnum::LegendLeft}) {
    control->SetSeriesLabelPosition(side);
    platform::guitest::AtFontSizes(platform::guitest::ControlTestPoints, [&](double points) {
      const std::string at =
          std::to_string(points) + " pt, " + (side == SeriesLabelEnum::LegendRight ? "right" : "left");
      QImage image;
      const QRect label = DrawnLabel(*control, QStringLiteral("Series Wm"), image);
      ASSERT_FALSE(label.isEmpty()) << at;
      EXPECT_LE(label.right(), width - 1 - margin) << at;
      EXPECT_GE(label.left(), margin) << at;
      // The ink too: the last dark column stands the margin short of the edge.
      int ink = 0;
      for (int y = label.top(); y <= label.bottom(); ++y)
        for (int x = label.left(); x < width; ++x)
          if (qGray(image.pixel(x, y)) < 128) ink = std::max(ink, x);
      EXPECT_LE(ink, width - 1 - margin) << at;
    });
  }
  control->SetSeriesLabelPosition(SeriesLabelEnum::LegendRight);
  platform::guitest::SaveScreenshot(control->RenderCharts(width, 240), QStringLiteral(KOVA_SCREENSHOT_DIR), "plotkit",
                                    "legend-right-margin");
  platform::guitest::SaveScreenshotLooks([&] { return control->RenderCharts(width, 240); },
                                         QStringLiteral(KOVA_SCREENSHOT_DIR), QStringLiteral("plotkit"),
                                         QStringLiteral("legend-right-margin"));
}

// A colour entry's button shows its colour with its "..." readable on it; a
// disabled one is a button of the palette's Disabled group, as Qt's own disabled
// buttons are, in the classic colours and on a dark palette alike.
TEST(ColorEntryLook, ADisabledColourButtonIsGreyed) {
  platform::guitest::UseTestScreen();
  for (bool dark : {false, true}) {
    std::unique_ptr<LookScope> look = dark ? std::make_unique<LookScope>(Look::Dark) : nullptr;
    ColorEntry entry;
    entry.SetValue(RGBColor(200, 0, 0));
    entry.resize(160, 28);
    entry.show();
    QApplication::processEvents();
    QPushButton& button = *entry.findChild<QPushButton*>();
    // The share of the button's pixels that `match` (the style shades its face a little).
    auto share = [&](const std::function<bool(const QColor&)>& match) {
      const QImage image = button.grab().toImage();
      int count = 0;
      for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) count += match(image.pixelColor(x, y));
      return static_cast<double>(count) / (image.width() * image.height());
    };
    auto red = [](const QColor& c) { return c.red() - std::max(c.green(), c.blue()) > 100; };
    const QColor disabledFace = entry.palette().color(QPalette::Disabled, QPalette::Button);
    auto greyed = [&](const QColor& c) {
      return std::abs(c.red() - disabledFace.red()) <= 32 && std::abs(c.green() - disabledFace.green()) <= 32 &&
             std::abs(c.blue() - disabledFace.blue()) <= 32;
    };
    const char* name = dark ? "dark" : "classic";
    EXPECT_GT(share(red), 0.4) << name;
    entry.setEnabled(false);
    QApplication::processEvents();
    EXPECT_EQ(share(red), 0.0) << name;
    EXPECT_GT(share(greyed), 0.4) << name;
    platform::guitest::SaveScreenshot(entry.grab().toImage(),
                                      QStringLiteral(KOVA_SCREENSHOT_DIR) + (dark ? "/dark" : ""), "plotkit",
                                      "color-entry-disabled");
  }
}
