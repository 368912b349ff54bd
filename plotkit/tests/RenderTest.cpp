// The chart control drawn: layout rules as tables, the mended faults, pictures
// of representative charts (saved as PNG), long daily series, output files.
#include <gtest/gtest.h>

#include <QFile>
#include <QImageReader>
#include <QPrinter>
#include <chrono>
#include <functional>

#include "common/DateTime.h"
#include "common/Errors.h"
#include "platform/DeviceContext.h"
#include "plotkit/render/ChartDisplay.h"
#include "plotkit/render/RenderSupport.h"
#include "plotkit/render/SeriesGeometry.h"
#include "plotkit/tests/DataFixtures.h"
#include "tabula/RecordSet.h"
#include "widgetpack/tests/TestSupport.h"

using namespace PlotKit;

using namespace PlotKitTest;
using namespace ChartRender;

namespace {

// Colours are written with blue in the high byte and red in the low one, so 0xC04000 is red 0,
// green 0x40 and blue 0xC0. CountColour takes them apart in the same order, and a constant written
// as RRGGBB would have its red and blue exchanged.
constexpr uint32_t kBlue = 0xC04000, kRed = 0x2020D0, kGreen = 0x30A030, kGrey = 0xB0B0B0, kOrange = 0x1080F0;

// Every test gets a new control of 640 by 420 pixels. The test screen is chosen before the control
// is made, so that the control is created under it, and InitProperties runs before a test touches
// any property.
struct ChartTest : ::testing::Test {
  std::unique_ptr<ChartDisplay> control;
  void SetUp() override {
    WidgetPackTest::UseTestScreen();
    control = std::make_unique<ChartDisplay>();
    control->InitProperties();
    control->resize(640, 420);
  }
  // Draws the charts at the given size, whatever size the control has, saves the picture under the
  // name and hands the same image back, so that pixel checks see exactly what was saved.
  QImage Shot(const char* name, int width = 640, int height = 420) {
    QImage image = control->RenderCharts(width, height);
    platform::guitest::SaveTestScreenshot(image, QStringLiteral("plotkit"), QString::fromLatin1(name));
    return image;
  }
  // Adds a chart with its records but without a series; the caller adds series by field name, and
  // those fields must exist in the table given here.
  std::shared_ptr<Chart> AddLineChart(const QString& title, std::shared_ptr<RecordSet> data) {
    auto chart = control->AddChart(title);
    chart->SetDataRecordSource(std::move(data));
    return chart;
  }
};

// The layout of the control's charts at a size, as a drawing would make it.
ChartLayout LayoutOf(ChartDisplay& control, int width, int height) {
  // The image only gives the device context something to measure on; nothing is painted on it. The
  // resolution is fixed at 96 so that text measures do not follow the machine the test runs on.
  QImage image(width, height, QImage::Format_RGB32);
  platform::DeviceContext dc(image);
  dc.SetLogicalDpi(96, 96);
  return ChartRender::LayoutCharts(dc, control.State(), 0, width, 0, height);
}

// Counts the pixels that have exactly this colour. Blended edge pixels do not match, so the tests
// compare with a generous lower bound and not with an exact count.
int CountColour(const QImage& image, uint32_t colour) {
  int n = 0;
  // The low byte is red, so kRed, 0x2020D0, becomes qRgb(0xD0, 0x20, 0x20). The comparison below
  // masks the top byte, because qRgb sets the alpha and the image's own alpha does not matter
  // here.
  QRgb want = qRgb(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if ((image.pixel(x, y) & 0xFFFFFF) == (want & 0xFFFFFF)) ++n;
  return n;
}

// --- Layout rules as tables ---

TEST(ChartLayoutRules, LegendGrid) {
  // A legend at the side is limited by the height of its band, one above or below by the width, so
  // each case gives 0 for the measure its position does not use. A result of 0 rows and 0 columns
  // means that no legend is drawn.
  struct Case {
    int32_t n;
    bool side;
    int32_t band, width, cw, ch, rows, columns;
  } cases[] = {
      {7, true, 5 * 13, 0, 80, 13, 4, 2},     // 5 rows of room: 2 columns of 4
      {3, true, 100, 0, 80, 13, 3, 1},        // all in one column
      {7, false, 0, 400, 90, 13, 2, 4},       // 4 across: 2 rows, then balanced to 4 columns
      {2, false, 0, 50, 90, 13, 0, 0},        // a cell wider than the room: no legend
      {4, true, 100, 0, 80, 0, 0, 0},         // cell height 0: no grid, no division
  };
  for (const Case& c : cases) {
    LegendGrid g = LegendGridOf(c.n, c.side, c.band, c.width, c.cw, c.ch);
    EXPECT_EQ(g.Rows, c.rows) << c.n << " " << c.side;
    EXPECT_EQ(g.Columns, c.columns) << c.n << " " << c.side;
  }
}

TEST(ChartLayoutRules, DeviceMeasures) {
  EXPECT_EQ(LabelDivisions(400, 60), 5);
  // MulDiv multiplies first and rounds the quotient to the nearest integer: 8 * 96 / 72 is 10.67
  // and gives 11, while 8 * 120 / 72 is 13.33 and gives 13.
  EXPECT_EQ(MulDiv(3, 96, 72), 4);
  EXPECT_EQ(MulDiv(3, 120, 72), 5);
  EXPECT_EQ(MulDiv(8, 96, 72), 11);
  EXPECT_EQ(MulDiv(8, 120, 72), 13);
  // Half the marker's size in pixels, with the fraction dropped: 10 points at 96 per inch are
  // 13.33 pixels, half of that is 6.67, and the result is 6. At 600 per inch it is 83.33, then
  // 41.67, then 41.
  for (auto [points, ppi, half] : {std::tuple{10, 96, 6}, {5, 96, 3}, {12, 96, 8}, {10, 600, 41}})
    EXPECT_EQ(MarkerHalfSize(points, ppi), half) << points << " at " << ppi;
  // The expected area loses 600 on each side: 5100 - 2 * 600 is 3900 and 6600 - 2 * 600 is 5400.
  // Its corner is at 600 - 100 = 500.
  EXPECT_EQ(PrintArea(600, 600, 100, 100, 5100, 6600), (PageArea{500, 500, 3900, 5400}));
  ChartDisplayState state;
  // The superscript is three quarters of the title's size, and the sizes 10 and 14 pin down how
  // halves are rounded: 7.5 goes up to 8 and 10.5 down to 10, in both cases to the even number.
  for (auto [size, sup] : {std::pair{8, 6}, {10, 8}, {12, 9}, {14, 10}}) {
    state.AxisTitleFont.Size = size;
    EXPECT_EQ(state.SuperscriptSize(), sup) << size;
  }
}

// Label sizes kept for the next measuring are those of the font measured in:
// the same text in another face size or resolution is measured anew.
TEST(ChartLayoutRules, KeptLabelSizesFollowTheFont) {
  WidgetPackTest::UseTestScreen();
  QImage image(10, 10, QImage::Format_RGB32);
  platform::DeviceContext dc(image);
  TextSizes sizes;
  const QString text = QStringLiteral("1990");
  // One TextSizes object serves all four combinations of size and resolution on purpose. A store
  // that looked only at the text would return the first extent of "1990" for the other three.
  for (double dpi : {96.0, 192.0}) {
    dc.SetLogicalDpi(dpi, dpi);
    for (double points : {8.0, 20.0}) {
      platform::FontSpec spec;
      spec.Size = points;
      dc.SelectFont(spec);
      EXPECT_EQ(sizes.Of(dc, text), dc.TextExtent(text)) << points << " at " << dpi;
      // The second request for the same text in the same font must give the same answer as the
      // first, whether it is measured again or taken from the kept sizes.
      EXPECT_EQ(sizes.Of(dc, text), dc.TextExtent(text)) << points << " at " << dpi;
    }
  }
}

TEST(ChartLayoutRules, DateLabelsAreThinnedToFit) {
  FormatInfoType years;
  years.YearOrder = 1;
  // 36525 days are 100 years of 365.25 days. Labels 34 wide on an axis of 740 leave room for 21,
  // and about 100 yearly labels divided among 21 places need a stride of 5, since a stride of 4
  // would still leave 25.
  double century = 36525;
  EXPECT_EQ(RenderSupport::DateLabelStride(years, 0, century, 1, 34, 740), 5);  // 21 labels fit
  EXPECT_EQ(RenderSupport::DateLabelStride(years, 0, 3652.5, 1, 34, 740), 1);  // ten years: all labelled
  FormatInfoType days;
  days.DayOrder = 1;
  // Here 500 / 50 leaves room for ten labels, so 100 daily divisions are labelled every tenth day.
  EXPECT_EQ(RenderSupport::DateLabelStride(days, 0, 100, 1, 50, 500), 10);
}

TEST(ChartLayoutRules, ScaleMappings) {
  // X axis from 0 to 100 on a 200-pixel plot at 50.
  ScaleMapping x = ScaleMapping::Linear(false, 0, 100, 50, 200, false, true);
  EXPECT_EQ(x.Origin, 50);
  EXPECT_EQ(x.DeviceX(100), 250);
  // The scale covers 200 units on 200 pixels, one pixel for each unit. Zero lies inside it and
  // becomes the reference, 40 pixels from the left edge at 50, hence 90.
  ScaleMapping spanning = ScaleMapping::Linear(false, -40, 160, 50, 200, false, true);
  EXPECT_EQ(spanning.Reference, 0);
  EXPECT_EQ(spanning.Origin, 90);
  // With zero outside the scale the reference is the end nearest to it, here the maximum -2, which
  // lies at the right edge, 50 + 200.
  ScaleMapping negative = ScaleMapping::Linear(false, -10, -2, 50, 200, false, true);
  EXPECT_EQ(negative.Reference, -2);
  EXPECT_EQ(negative.Origin, 250);
  ScaleMapping reversed = ScaleMapping::Linear(false, 0, 10, 50, 200, true, true);
  EXPECT_EQ(reversed.DeviceX(0), 250);
  EXPECT_EQ(reversed.DeviceX(10), 50);
  // Device rows count downwards, so the maximum of a vertical axis is at the top, 20, and the
  // minimum at 20 + 100.
  ScaleMapping y = ScaleMapping::Linear(false, 0, 10, 20, 100, false, false);
  EXPECT_EQ(y.DeviceY(10), 20);
  EXPECT_EQ(y.DeviceY(0), 120);
  // Three decades share 300 pixels, 100 for each. The value 10 is one decade above the bottom edge
  // at 320, hence 220. Zero has no logarithm and must give kNone, not a position.
  ScaleMapping log = ScaleMapping::Linear(true, 1, 1000, 20, 300, false, false);
  EXPECT_EQ(log.DeviceY(1000), 20);
  EXPECT_EQ(log.DeviceY(10), 220);
  EXPECT_EQ(log.DeviceY(0), ScaleMapping::kNone);
  // Far outside the scale (and the "no date" value) the position is held, not overflowed.
  EXPECT_LT(x.DeviceX(-1e300), -1000000);
  EXPECT_GT(y.DeviceY(-1e300), 1000000);
}

TEST(ChartLayoutRules, MajorValuesAreBounded) {
  Axis axis;
  // The automatic scale and division are switched off first, so that the values set below are the
  // ones MajorValues has to work with.
  axis.SetScaleFormat("");
  axis.SetAutoScaleMax(false);
  axis.SetAutoScaleMin(false);
  axis.SetAutoMajorDivision(false);
  axis.SetScaleMinimum(0);
  axis.SetScaleMaximum(1e6);
  axis.SetMajorDivision(0);  // stored as 0.000001: a trillion divisions
  std::vector<double> values = MajorValues(axis, 500);
  // The limit of 500 caps the number of values, yet at least half of it must be used, so an answer
  // of one or two values would fail as well. The first value still has to be the scale's minimum.
  EXPECT_LE(values.size(), 500u);
  EXPECT_GE(values.size(), 250u);
  EXPECT_EQ(values.front(), 0);
  // A logarithmic axis holding a division of 1 labels its decades, no division by ln 1.
  Axis log;
  // The division is stored before the axis is made logarithmic, and the check below shows that the
  // switch leaves it at 1.
  log.SetAutoMajorDivision(false);
  log.SetMajorDivision(1);
  log.SetScaleMinimum(1);
  log.SetScaleMaximum(1000);
  log.SetAxisLog(true);
  EXPECT_EQ(log.MajorDivision(), 1);
  EXPECT_EQ(MajorValues(log, 100), (std::vector<double>{1, 10, 100, 1000}));
}

TEST(ChartLayoutRules, LinePiecesAndColumns) {
  ScaleMapping x = ScaleMapping::Linear(false, 0, 10, 0, 100, false, true);
  ScaleMapping y = ScaleMapping::Linear(false, 0, 10, 0, 100, false, false);
  SeriesGeometry::Plot plot{0, 0, 100, 100};
  // Points 1 to 3 and 6 inside, 4 and 5 above: two pieces, cut at the top edge.
  auto pieces = SeriesGeometry::LinePieces({{1, 1}, {2, 2}, {3, 8}, {4, 12}, {5, 14}, {6, 8}}, {}, x, y, plot);
  ASSERT_EQ(pieces.size(), 2u);
  // One unit is 10 pixels. The line from (3, 8) to (4, 12) passes 10 halfway, so the first piece
  // ends at the top edge, device row 0. The second starts there on the way from (5, 14) down to
  // (6, 8), whose own place is 60 across and 100 - 80 = 20 down.
  EXPECT_EQ(pieces[0].back().y(), 0);
  EXPECT_EQ(pieces[1].front().y(), 0);
  EXPECT_EQ(pieces[1].back(), QPoint(60, 20));
  // A run on one pixel column keeps its first, lowest, highest and last point
  // and paints the same pixels as the whole run.
  std::vector<QPoint> run{{10, 50}};
  // Stepping by 37 modulo 29 visits all 29 remainders in a scattered order, so the column at 11
  // jumps up and down between the rows 36 and 64 instead of running straight through them.
  for (int i = 0; i < 40; ++i) run.push_back({11, 50 + ((i * 37) % 29) - 14});
  run.push_back({12, 40});
  std::vector<QPoint> compressed = SeriesGeometry::CompressColumns(run);
  // Six is the point before the column, at most four kept from the column, and the point after it.
  EXPECT_LE(compressed.size(), 6u);
  auto draw = [](const std::vector<QPoint>& points) {
    return WidgetPackTest::PaintImage(30, 80, 1, [&](platform::DeviceContext& dc) { dc.Polyline(points); });
  };
  // The count alone would also pass for a run that lost its extremes, so both polylines are
  // painted and their pictures compared.
  EXPECT_EQ(draw(run), draw(compressed));
}

// --- The control ---

TEST_F(ChartTest, BorderAroundTheCharts) {
  control->resize(300, 200);
  AddLineChart("One", MakeTable({"X", "Y"}, {{0, 1}, {10, 5}}))->AddSeries("X", "Y");
  // LastLayout describes the latest drawing, so the control has to be drawn before its measures
  // are read. The border takes 2 pixels on each side: 300 - 4 is 296 and 200 - 4 is 196.
  QImage image = control->RenderImage(1);
  EXPECT_EQ(control->LastLayout().Left, 2);
  EXPECT_EQ(control->LastLayout().Top, 2);
  EXPECT_EQ(control->LastLayout().Width, 296);
  EXPECT_EQ(control->LastLayout().Height, 196);
  control->SetBorderWidth(0);
  control->RenderImage(1);
  EXPECT_EQ(control->LastLayout().Width, 300);
}

// A chart added or inserted without a title (which asks for no redraw) is in
// the next drawing's layout all the same.
TEST_F(ChartTest, UntitledChartIsLaidOutAtTheNextDrawing) {
  control->resize(300, 200);
  auto titled = AddLineChart("One", MakeTable({"X", "Y"}, {{0, 1}, {10, 5}}));
  control->RenderImage(1);
  ASSERT_EQ(control->LastLayout().Charts.size(), 1u);
  auto added = control->AddChart();
  control->RenderImage(1);
  ASSERT_EQ(control->LastLayout().Charts.size(), 2u);
  // This refers into the layout of the latest drawing, so it is used up before RenderImage is
  // called again below.
  const ChartBox& box = control->LastLayout().Charts[1];
  EXPECT_EQ(box.Model, added);
  EXPECT_GT(box.BandHeight, 0);
  EXPECT_GT(box.BandTop, control->LastLayout().Charts[0].BandTop);
  // InsertChart counts charts from 1 while the layout's list counts from 0: the inserted chart
  // stands at index 0 and the titled one moves on to index 1.
  auto inserted = control->InsertChart(1);
  control->RenderImage(1);
  ASSERT_EQ(control->LastLayout().Charts.size(), 3u);
  EXPECT_EQ(control->LastLayout().Charts[0].Model, inserted);
  EXPECT_EQ(control->LastLayout().Charts[1].Model, titled);
}

TEST_F(ChartTest, AllowRedrawDrawsOnceForManyChanges) {
  control->show();
  // Paints still waiting from show are worked off and one more is forced, so that none of them is
  // counted later as a result of the changes below.
  QCoreApplication::processEvents();
  control->repaint();
  int before = control->DrawCount();
  control->SetAllowRedraw(false);
  auto chart = AddLineChart("A", MakeTable({"X", "Y"}, {{0, 1}, {10, 5}}));
  chart->AddSeries("X", "Y");
  control->SetTitle("Title");
  control->SetBorderWidth(3);
  chart->YAxis()->SetTitle("y");
  control->SetDataRecordSource(MakeTable({"X", "Y"}, {{0, 1}}));
  EXPECT_EQ(control->DrawCount(), before);
  // While redraws are held back the need to initialize is only noted. Allowing them again does
  // that work and draws once for all the changes together.
  EXPECT_TRUE(control->InitializePending());
  control->SetAllowRedraw(true);
  EXPECT_EQ(control->DrawCount(), before + 1);
  EXPECT_FALSE(control->InitializePending());
  control->SetAllowRedraw(true);  // unchanged: nothing
  EXPECT_EQ(control->DrawCount(), before + 1);
  // Clearing the charts blanks the surface at once, even while redraws are held back.
  control->SetAllowRedraw(false);
  control->ClearCharts();
  EXPECT_EQ(control->DrawCount(), before + 2);
  EXPECT_FALSE(control->AllowRedraw());
}

// The control lays its charts out again only when its size, its data or a
// property changed; drawing again, or for a screenshot, reuses the layout.
TEST_F(ChartTest, LaysOutOnlyAfterAChange) {
  control->resize(300, 200);
  auto chart = AddLineChart("One", MakeTable({"X", "Y"}, {{0, 1}, {10, 5}}));
  chart->AddSeries("X", "Y");
  control->InitilizeCharts();
  control->RenderImage(1);
  const int first = control->LayoutPasses();
  control->RenderImage(1);
  // The background colour changes how the charts are painted but not where anything stands, so the
  // layout must be reused.
  control->SetBackColor(0xFF);
  control->RenderImage(1);
  EXPECT_EQ(control->LayoutPasses(), first);
  struct Step {
    const char* what;
    std::function<void()> change;
  } steps[] = {{"size", [&] { control->resize(320, 200); }},
               {"title", [&] { control->SetTitle(QStringLiteral("Title")); }},
               {"axis", [&] { chart->YAxis()->SetTitle("Depth"); }},
               {"data", [&] { control->RefreshData(*chart); }},
               {"saved elsewhere", [&] { control->RenderCharts(600, 400); }}};
  for (const Step& step : steps) {
    // The count is read before the change, so a change that laid out by itself, followed by a
    // drawing that did so again, would give two passes and fail. The last step draws at another
    // size, after which the control's own layout must be made anew.
    const int before = control->LayoutPasses();
    step.change();
    control->RenderImage(1);
    EXPECT_EQ(control->LayoutPasses(), before + 1) << step.what;
  }
}

TEST_F(ChartTest, ChartList) {
  for (const char* t : {"a", "b", "c"}) control->AddChart(QString::fromLatin1(t));
  // Chart numbers start at 1, and a number outside the list gives no chart instead of an error.
  EXPECT_FALSE(control->Chart(0));
  EXPECT_FALSE(control->Chart(4));
  // Positions outside the list are brought to its ends: 0 inserts at the front and 99 at the back.
  auto first = control->InsertChart(0, QStringLiteral("first"));
  EXPECT_EQ(first, control->Chart(1));
  auto last = control->InsertChart(99, QStringLiteral("last"));
  EXPECT_EQ(last, control->Chart(5));
  // The list is now first, b, a, b, c, last. Deleting "B" finds nothing because titles are
  // compared with their case, so 6 remain; deleting "b" removes both charts of that title and
  // leaves 4. A number beyond the end is ignored.
  control->InsertChart(2, QStringLiteral("b"));
  control->DeleteChart(QStringLiteral("B"));
  EXPECT_EQ(control->NumberCharts(), 6);
  control->DeleteChart(QStringLiteral("b"));
  EXPECT_EQ(control->NumberCharts(), 4);
  control->DeleteChartByNum(9);
  EXPECT_EQ(control->NumberCharts(), 4);
  control->ClearCharts();
  EXPECT_EQ(control->NumberCharts(), 0);
}

TEST_F(ChartTest, RecordSetKeepsItsPositionAndEvents) {
  auto data = MakeTable({"X", "Y"}, {{0, 1}, {5, 3}, {10, 2}}, true);
  // Drawing has to read every record, so the position is moved off the first one to show that it
  // is put back and not merely reset to the start.
  data->SetAbsolutePosition(2);
  auto chart = AddLineChart("Kept", data);
  chart->AddSeries("X", "Y");
  control->InitilizeCharts();
  Shot("record-set-kept");
  EXPECT_EQ(data->AbsolutePosition(), 2);
  EXPECT_TRUE(data->RaiseEvents());
}

// A weight from a stored graph is bounded before the layout multiplies with it:
// the largest int once overflowed the band arithmetic.
TEST_F(ChartTest, AHugeWeightIsBoundedAndTheBandsShareTheHeight) {
  for (auto arrangement : {ChartArrangementEnum::None, ChartArrangementEnum::SynchronizeX, ChartArrangementEnum::Compact}) {
    // Each arrangement starts from a new control; otherwise the charts of the previous round would
    // be added to the two expected below.
    control = std::make_unique<ChartDisplay>();
    control->InitProperties();
    control->SetChartArrangement(arrangement);
    auto big = AddLineChart("Big", MakeTable({"X", "Y"}, {{0, 1}, {10, 5}}));
    big->AddSeries("X", "Y");
    big->SetRelativeWeight(2147483647);
    auto small = AddLineChart("Small", MakeTable({"X", "Y"}, {{0, 1}, {10, 5}}));
    small->AddSeries("X", "Y");
    small->SetRelativeWeight(1);
    EXPECT_EQ(big->RelativeWeight(), Chart::MaxRelativeWeight);
    const ChartLayout layout = LayoutOf(*control, 640, 4000);
    ASSERT_EQ(layout.Charts.size(), 2u);
    // The total is the sum of the bounded weight and 1, so the bound must leave room for adding up
    // the weights of several charts.
    EXPECT_EQ(layout.TotalWeight, Chart::MaxRelativeWeight + 1);
    for (const ChartBox& box : layout.Charts) {
      EXPECT_GE(box.BandTop, 0);
      EXPECT_LE(box.BandTop + box.BandHeight, 4000);
    }
    EXPECT_GT(layout.Charts[0].BandHeight, layout.Charts[1].BandHeight);
  }
}

TEST_F(ChartTest, ValuesFarOutsideDrawWithoutErrors) {
  Errors::RecordingPrompt prompt;
  // The shared context holds only a pointer to this local prompt, so it has to be cleared before
  // the test ends.
  PlotKitContext().Prompt = &prompt;
  auto chart = AddLineChart("Far", MakeTable({"X", "Y"}, {{-1e300, 1}, {1, 1e300}, {2, -1e300}, {3, 4}, {4, 2}}));
  auto s = chart->AddSeries("X", "Y");
  s->SetFill(kGrey, 8);
  s->SetBar(kOrange, 8, 6);
  s->SetMarker(kRed, 1, 6);
  // With automatic scales the axes would stretch to 1e300 and nothing would lie outside. Fixed
  // scales keep the extreme values far beyond the plot, where fills, bars, markers and lines all
  // have to cope with them.
  chart->XAxis()->SetAutoScaleMin(false);
  chart->XAxis()->SetAutoScaleMax(false);
  chart->XAxis()->SetScaleMaximum(5);
  chart->YAxis()->SetAutoScaleMax(false);
  chart->YAxis()->SetScaleMaximum(5);
  chart->YAxis()->SetAutoScaleMin(false);
  s->YAvgStyle = 0;
  control->InitilizeCharts();
  Shot("far-outside");
  PlotKitContext().Prompt = nullptr;
  EXPECT_TRUE(prompt.Calls.empty());
}

TEST_F(ChartTest, LinearChart) {
  control->SetTitle(QStringLiteral("Linear axes\r\nTwo series, statistic lines, markers"));
  auto chart = AddLineChart("Water table", MakeTable({"X", "A", "B"}, {{0, 12, 3}, {10, 35, -8}, {20, 28, 5},
                                                                     {30, 52, 14}, {40, 47, 9}, {50, 61, 2}, {60, 55, 11}}));
  auto a = chart->AddSeries("X", "A");
  a->SetLine(kBlue, 0, 2);
  a->SetMarker(kBlue, 2, 6);
  a->Label = "Depth";
  a->YAvgStyle = 2;
  a->YAvgColor = kBlue;
  auto b = chart->AddSeries("X", "B");
  b->SetLine(kRed, 1, 1);
  b->SetMarker(kRed, 5, 8);
  // The second series is measured on the right-hand axis, so each vertical axis takes its scale
  // from one series only.
  b->YAxis = 2;
  b->Label = "Change";
  chart->XAxis()->SetTitle("Day");
  chart->YAxis()->SetTitle("Depth");
  chart->YAxis()->SetUnits("ft^3/s");
  chart->YAxis()->SetTitleTextRotation(90);
  chart->Y2Axis()->SetTitle("Change");
  chart->Y2Axis()->SetTitleTextRotation(270);
  chart->SetFootnote("Made-up values");
  control->SetSeriesLabelPosition(SeriesLabelEnum::LegendBottom);
  control->InitilizeCharts();
  QImage image = Shot("linear");
  EXPECT_GT(CountColour(image, kBlue), 100);
  EXPECT_GT(CountColour(image, kRed), 50);
  // The largest value of A is 61 and the axis ends at the next ten, 70. The smallest of B is -8,
  // so the second axis starts at -10.
  ASSERT_EQ(control->Chart(1)->YAxis()->ScaleMaximum(), 70);
  EXPECT_EQ(control->Chart(1)->Y2Axis()->ScaleMinimum(), -10);
}

TEST_F(ChartTest, LogarithmicChart) {
  auto chart = AddLineChart("Conductivity", MakeTable({"T", "K"}, {{1, 0.35}, {10, 4}, {100, 30}, {300, 870}, {1000, 500}}));
  auto s = chart->AddSeries("T", "K");
  s->SetLine(kGreen, 0, 2);
  s->SetMarker(kGreen, 1, 6);
  chart->YAxis()->SetAxisLog(true);
  chart->XAxis()->SetAxisLog(true);
  chart->YAxis()->SetMinorWidth(0.6);
  chart->YAxis()->SetMinorColor(0xE0E0E0);
  chart->XAxis()->SetTitle("Tension");
  chart->YAxis()->SetTitle("Conductivity");
  chart->YAxis()->SetTitleTextRotation(90);
  control->InitilizeCharts();
  QImage image = Shot("logarithmic");
  // Logarithmic scales are widened to whole decades: the values 0.35 to 870 need an axis from 0.1
  // to 1000.
  EXPECT_DOUBLE_EQ(chart->YAxis()->ScaleMinimum(), 0.1);
  EXPECT_DOUBLE_EQ(chart->YAxis()->ScaleMaximum(), 1000);
  EXPECT_GT(CountColour(image, kGreen), 100);
  // The pale grey minor ticks were chosen for the white page and are drawn so.
  EXPECT_GT(CountColour(image, 0xE0E0E0), 10);
}

TEST_F(ChartTest, StackedFills) {
  auto data = MakeTable({"X", "A", "B", "C"}, {{0, 5, 3, 2}, {1, 7, 2, 4}, {2, 6, 5, 3}, {3, 9, 4, 1}, {4, 8, 6, 5}});
  auto chart = AddLineChart("Stacked budget", data);
  uint32_t colours[] = {kBlue, kGreen, kOrange};
  const char* fields[] = {"A", "B", "C"};
  for (int i = 0; i < 3; ++i) {
    auto s = chart->AddSeries("X", fields[i]);
    s->SetFill(colours[i], i == 1 ? 5 : 8);
    s->SetLine(0, 0, 1);
    s->Label = fields[i];
  }
  chart->YAxis()->SetStackData(true);
  control->SetSeriesLabelPosition(SeriesLabelEnum::LegendRight);
  control->InitilizeCharts();
  QImage image = Shot("stacked");
  // Stacked series are scaled by their sum at each X. The last row gives 8 + 6 + 5 = 19, the
  // largest of the five, and the axis ends at 20, though no single value is above 9.
  EXPECT_EQ(chart->YAxis()->ValueTotalMaximum(), 19);
  EXPECT_EQ(chart->YAxis()->ScaleMaximum(), 20);
  EXPECT_GT(CountColour(image, kBlue), 1000);
  EXPECT_GT(CountColour(image, kOrange), 1000);
}

TEST_F(ChartTest, DateAxisAndBars) {
  double start = DateTime::DateSerial(2001, 3, 14);
  auto data = MakeDailyTable(140, start);
  auto chart = AddLineChart("Daily precipitation", data);
  auto s = chart->AddSeries("Date", "Precipitation");
  s->SetBar(kBlue, 8, 2);
  s->LineStyle = 5;
  auto soil = chart->AddSeries("Date", "SoilWater");
  soil->SetLine(kRed, 0, 1);
  soil->YAxis = 2;
  chart->XAxis()->SetScaleFormat("MMM yyyy");
  chart->XAxis()->SetDateGroup(true);
  chart->YAxis()->SetTitle("Precipitation");
  chart->YAxis()->SetUnits("in");
  chart->YAxis()->SetTitleTextRotation(90);
  chart->Y2Axis()->SetTitle("Soil water");
  chart->Y2Axis()->SetTitleTextRotation(270);
  control->InitilizeCharts();
  QImage image = Shot("date-bars", 720, 400);
  // The data start on 14 March, but the axis, labelled by month, has to begin on the first day of
  // that month.
  EXPECT_DOUBLE_EQ(chart->XAxis()->ScaleMinimum(), DateTime::DateSerial(2001, 3, 1));
  EXPECT_GT(CountColour(image, kBlue), 200);
}

// A year of daily values on a date axis without date groups: the axis is
// divided in weeks or months and its labels fall inside it.
TEST_F(ChartTest, OneYearDateAxisIsLabelledInside) {
  const double start = DateTime::DateSerial(2001, 1, 1);
  auto chart = AddLineChart("Soil water", MakeDailyTable(365, start));
  chart->AddSeries("Date", "SoilWater")->SetLine(kBlue, 0, 1);
  chart->XAxis()->SetScaleFormat("MMM dd, yyyy");
  control->InitilizeCharts();
  QImage image = Shot("date-year-undivided", 720, 400);
  const Axis& x = *chart->XAxis();
  EXPECT_GT(x.MajorDivision(), 0);
  EXPECT_LE(x.MajorDivision(), 100);
  EXPECT_EQ(x.ScaleMinimum(), start);
  // The limit of 1000 is more than a year has days, so the list is not thinned by it even at daily
  // divisions, and the labels checked are those of the axis's own division.
  const std::vector<double> labels = MajorValues(x, 1000);
  ASSERT_GE(labels.size(), 4u);
  for (double v : labels) {
    EXPECT_GE(v, x.ScaleMinimum());
    EXPECT_LE(v, x.ScaleMaximum());
  }
  EXPECT_GT(CountColour(image, kBlue), 300);
}

TEST_F(ChartTest, LegendPositionsAndArrangements) {
  const SeriesLabelEnum positions[] = {SeriesLabelEnum::LegendTop, SeriesLabelEnum::LegendBottom,
                                       SeriesLabelEnum::LegendLeft, SeriesLabelEnum::LegendRight};
  const char* names[] = {"legend-top", "legend-bottom", "legend-left", "legend-right"};
  auto data = MakeTable({"X", "A", "B", "C"}, {{0, 1, 4, 2}, {1, 3, 2, 5}, {2, 2, 6, 3}, {3, 5, 3, 4}});
  for (int c = 0; c < 2; ++c) {
    auto chart = AddLineChart(c == 0 ? "Upper chart" : "Lower chart", data);
    uint32_t colours[] = {kBlue, kRed, kGreen};
    // The upper chart gets three series and the lower one two, so their legends differ in length.
    for (int i = 0; i < 3 - c; ++i) {
      auto s = chart->AddSeries("X", std::string(1, static_cast<char>('A' + i)));
      s->SetLine(colours[i], 0, 2);
      s->Label = "Series " + std::string(1, static_cast<char>('A' + i));
    }
    chart->YAxis()->SetTitle(c == 0 ? "Upper" : "Lower values");
    chart->YAxis()->SetTitleTextRotation(90);
  }
  control->SetChartArrangement(ChartArrangementEnum::Align);
  control->InitilizeCharts();
  for (int p = 0; p < 4; ++p) {
    control->SetSeriesLabelPosition(positions[p]);
    // The probe has to exist before the drawing, because it collects the texts drawn while it
    // lives. A new one for each position keeps the labels of the earlier pictures out.
    platform::TextProbe probe;
    const QImage image = Shot(names[p]);
    // Every legend label stands inside the margin, ink included.
    const int margin = control->State().Margin;
    for (const platform::DrawnText& text : probe.Texts()) {
      if (!text.Text.startsWith(QStringLiteral("Series "))) continue;
      EXPECT_GE(text.Box.left(), margin) << names[p] << " " << text.Text.toStdString();
      EXPECT_LE(text.Box.right(), image.width() - 1 - margin) << names[p] << " " << text.Text.toStdString();
      int ink = 0;
      // The rows are held within the image because a label's box may reach past its top or bottom,
      // and a pixel may only be read inside the image.
      for (int y = std::max(0, text.Box.top()); y <= std::min(image.height() - 1, text.Box.bottom()); ++y)
        for (int x = text.Box.left(); x < image.width(); ++x)
          if (qGray(image.pixel(x, y)) < 128) ink = x;
      EXPECT_LT(ink, image.width() - margin) << names[p] << " " << text.Text.toStdString();
    }
    // Also on a dark desktop and at its large font, where the samples grow with their labels.
    platform::guitest::SaveScreenshotLooks([&] { return control->RenderCharts(640, 420); },
                                           QStringLiteral(KOVA_SCREENSHOT_DIR), QStringLiteral("plotkit"),
                                           QString::fromLatin1(names[p]));
    ChartLayout layout = LayoutOf(*control, 640, 420);
    ASSERT_EQ(layout.Charts.size(), 2u);
    // Aligned charts share their plot's left edge and width.
    EXPECT_EQ(layout.Charts[0].PlotLeft, layout.Charts[1].PlotLeft) << names[p];
    EXPECT_EQ(layout.Charts[0].PlotWidth, layout.Charts[1].PlotWidth) << names[p];
    EXPECT_TRUE(layout.Charts[0].Legend);
  }
  // The compact arrangement draws one X axis for all charts, taken from the control and not from a
  // chart. The footnotes of both charts are still listed, while the upper chart's title is left
  // out although it was set.
  control->SetChartArrangement(ChartArrangementEnum::Compact);
  control->Chart(1)->SetFootnote("Upper footnote");
  control->Chart(2)->SetFootnote("Lower footnote");
  control->XAxis()->SetTitle("Shared X");
  control->InitilizeCharts();
  Shot("compact");
  ChartLayout layout = LayoutOf(*control, 640, 420);
  EXPECT_TRUE(layout.GlobalAxis);
  EXPECT_EQ(layout.Footnotes.size(), 2u);
  EXPECT_TRUE(layout.Charts[0].TitleLines.empty());
}

}  // namespace

namespace {

TEST_F(ChartTest, FontsAreStoredAsWholePointRecords) {
  QFont font(QStringLiteral("Arial"));
  font.setPointSizeF(8.25);
  font.setItalic(true);
  control->SetTitleFont(font);
  QFont back = control->TitleFont();
  EXPECT_EQ(back.family(), QStringLiteral("Arial"));
  EXPECT_EQ(back.pointSizeF(), 8);
  EXPECT_TRUE(back.italic());
  // The face name is stored at a fixed length of 32 characters, however short the family is;
  // reading the font back must still give plain "Arial".
  EXPECT_EQ(control->State().TitleFont.FaceName.size(), 32);
  back.setPointSizeF(20);  // a font read is a copy
  EXPECT_EQ(control->TitleFont().pointSizeF(), 8);
  font.setPointSizeF(12);
  control->SetAxisTitleFont(font);
  EXPECT_EQ(control->State().SuperscriptSize(), 9);
  font.setPointSizeF(10.5);
  // A size of 10.5 is stored as 10, as 8.25 became 8 above, so a size with a fraction does not
  // survive being stored and read.
  control->SetAxisTitleFont(font);
  EXPECT_EQ(control->State().AxisTitleFont.Size, 10);
}

}  // namespace

// A damaged form file's chart and series counts are refused with the control's
// error before a chart is made; the control draws what it could read.
TEST_F(ChartTest, HostileCountsAreRefusedWithAnError) {
  // In the second case the chart count of 1 is acceptable and only the series count is refused, so
  // one chart remains; in the first no chart is made at all.
  struct Case {
    const char* Text;
    const char* Said;
    int32_t Charts;
  } cases[] = {
      {"NumCharts = &100000\r\n", "NumCharts 100000 is more than the 64", 0},
      {"NumCharts = &1\r\nNumSeries1 = &2147483647\r\n", "NumSeries1 2147483647 is more than the 256", 1},
  };
  // Reporting fills in the library's event log settings; later tests expect them as they were.
  const auto settings = PlotKitContext().EventLog;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    platform::guitest::KeepingPrompt prompt;
    PlotKitContext().Prompt = &prompt;
    ChartDisplay display;
    display.ReadProperties(platform::PropertyBag::FromText(QString::fromLatin1(c.Text)));
    // The shared context is put back before anything is checked, since a failing ASSERT leaves the
    // test at once and would leave later tests with a pointer to a prompt that is gone.
    PlotKitContext().Prompt = nullptr;
    PlotKitContext().EventLog = settings;
    EXPECT_EQ(display.NumberCharts(), c.Charts);
    // Exactly one report is expected for each damaged text, and this must hold before the first
    // one is read below.
    ASSERT_EQ(prompt.Reports.size(), 1u);
    EXPECT_NE(prompt.Reports[0].find(c.Said), std::string::npos) << prompt.Reports[0];
  }
}
