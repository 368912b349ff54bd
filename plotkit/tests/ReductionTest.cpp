// Long series drawn reduced to what paints pixels give the same picture as the
// full series, and a redraw with nothing changed reads no record set.
#include <gtest/gtest.h>

#include <QImage>
#include <functional>
#include <limits>

#include "common/DateTime.h"
#include "platform/Screen.h"
#include "platform/testing/GuiTesting.h"
#include "plotkit/model/Series.h"
#include "plotkit/render/ChartData.h"
#include "plotkit/render/ChartDisplay.h"
#include "plotkit/render/ChartLayout.h"
#include "plotkit/tests/DataFixtures.h"
#include "tabula/RecordSet.h"
#include "widgetpack/tests/TestSupport.h"

using namespace PlotKit;

namespace {

constexpr int kDays = 36500;
constexpr int kWidth = 1200, kHeight = 500;

struct Dressing {
  const char* name;
  const char* field;
  std::function<void(Series&)> dress;
  bool stacked = false;
};

std::unique_ptr<ChartDisplay> MakeControl(const std::shared_ptr<RecordSet>& data, const Dressing& d) {
  auto control = std::make_unique<ChartDisplay>();
  control->InitProperties();
  control->resize(kWidth, kHeight);
  control->SetAllowRedraw(false);
  control->SetDataRecordSource(data);
  control->XAxis()->SetScaleFormat("yyyy");
  control->XAxis()->SetDateGroup(true);
  auto chart = control->AddChart(QString::fromLatin1(d.name));
  chart->YAxis()->SetStackData(d.stacked);
  auto s = chart->AddSeries("Date", d.field);
  d.dress(*s);
  if (d.stacked) chart->AddSeries("Date", "Runoff")->SetLine(0x2020D0, PlotStyle::PenSolid, 1);
  control->SetAllowRedraw(true);
  return control;
}

// The control drawn as it draws itself, on a painter that antialiases or not.
QImage Draw(ChartDisplay& control, bool reduce, bool antialiased) {
  control.SetSeriesReduction(reduce);
  if (!antialiased) return control.RenderImage(1);
  QImage image = platform::MakeSurface(QSize(kWidth, kHeight), 1);
  image.fill(Qt::white);
  platform::DeviceContext dc(image);
  dc.SetBkMode(platform::BackgroundMode::Transparent);
  dc.SetLogicalDpi(control.State().PixelsPerInchX, control.State().PixelsPerInchY);
  ChartLayout layout = ChartRender::LayoutCharts(dc, control.State(), 0, kWidth, 0, kHeight);
  layout.ReduceSeries = reduce;
  ChartData::ValueCache values;
  ChartRender::PrepareSeries(control.State(), layout, values);
  dc.Painter().setRenderHint(QPainter::Antialiasing, true);
  ChartRender::PaintCharts(dc, control.State(), layout);
  return image;
}

int DifferentPixels(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return -1;
  int n = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y)) ++n;
  return n;
}

size_t PointsDrawn(const ChartLayout& layout) {
  size_t n = 0;
  for (const ChartBox& box : layout.Charts)
    for (const auto& d : box.Series) {
      for (const auto& piece : d.Pieces) n += piece.size();
      n += 4 * d.Bars.size() + d.Fill.size() + d.Markers.size();
    }
  return n;
}

const Dressing kDressings[] = {
    {"spiky line", "Precipitation", [](Series& s) { s.SetLine(0xC04000, PlotStyle::PenSolid, 1); }},
    {"plain line", "SoilWater", [](Series& s) { s.SetLine(0x208020, PlotStyle::PenSolid, 1); }},
    {"wide spiky line", "Precipitation", [](Series& s) { s.SetLine(0xC04000, PlotStyle::PenSolid, 3); }},
    {"dotted line", "SoilWater", [](Series& s) { s.SetLine(0x208020, 2, 1); }},
    {"solid bars", "Precipitation",
     [](Series& s) {
       s.SetLine(0, PlotStyle::PenInvisible, 1);
       s.SetBar(0xC04000, PlotStyle::FillSolid, 2);
     }},
    {"outlined solid bars", "Precipitation",
     [](Series& s) {
       s.SetLine(0xC04000, PlotStyle::PenSolid, 1);
       s.SetBar(0xC04000, PlotStyle::FillSolid, 1);
     }},
    {"hatched bars", "Precipitation",
     [](Series& s) {
       s.SetLine(0x404040, PlotStyle::PenSolid, 1);
       s.SetBar(0xC04000, 0, 3);
     }},
    {"filled and stacked", "SoilWater",
     [](Series& s) {
       s.SetLine(0x208020, PlotStyle::PenSolid, 1);
       s.SetFill(0xB0E0B0, PlotStyle::FillSolid);
     },
     true},
    {"markers", "SoilWater", [](Series& s) { s.SetMarker(0x2020D0, 1, 4); }},
};

class ReducedSeries : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override { WidgetPackTest::UseTestScreen(); }
};

TEST_P(ReducedSeries, PaintTheSamePixelsAsTheFullSeries) {
  const bool antialiased = GetParam();
  auto data = PlotKitTest::MakeDailyTable(kDays, DateTime::DateSerial(1920, 1, 1));
  for (const Dressing& d : kDressings) {
    auto control = MakeControl(data, d);
    const QImage full = Draw(*control, false, antialiased);
    const QImage reduced = Draw(*control, true, antialiased);
    EXPECT_EQ(DifferentPixels(full, reduced), 0) << d.name;
    platform::guitest::SaveTestScreenshot(
        reduced, QStringLiteral("plotkit"),
        QStringLiteral("reduced-%1%2").arg(QString::fromLatin1(d.name).replace(' ', '-'),
                                           antialiased ? QStringLiteral("-antialiased") : QString()));
  }
}

INSTANTIATE_TEST_SUITE_P(Antialiasing, ReducedSeries, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? std::string("On") : std::string("Off"); });

// A solid one-pixel polyline, which is drawn in one batch, paints what its
// segments drawn one by one paint.
TEST(ReducedSeriesGeometry, PolylinePaintsWhatItsSegmentsPaint) {
  std::vector<QPoint> points;
  unsigned seed = 7;
  for (int i = 0; i < 3000; ++i) {
    seed = seed * 1103515245u + 12345u;
    const int column = i / 6 + (i % 97 == 0 ? 3 : 0);
    points.emplace_back(column % 400 + (i / 2400) * 3, static_cast<int>((seed >> 16) % 200) - 20);
  }
  auto draw = [&](bool batch) {
    QImage image(420, 180, QImage::Format_RGB32);
    image.fill(Qt::white);
    platform::DeviceContext dc(image);
    dc.SelectPen(platform::Pen{PenLineStyleEnum::Solid, 0, 0x2020D0});
    if (batch) {
      dc.Polyline(points);
    } else {
      dc.MoveTo(points[0].x(), points[0].y());
      for (size_t i = 1; i < points.size(); ++i) dc.LineTo(points[i].x(), points[i].y());
    }
    return image;
  };
  EXPECT_EQ(DifferentPixels(draw(true), draw(false)), 0);
}

// A line and a fill reduced as they are mapped (values mapped only where they
// may be a column's lowest or highest) give what the full geometry compressed
// column by column gives: on an upward, a reversed and a logarithmic scale,
// with values beyond the scale, missing values, repeated values and breaks.
TEST(ReducedSeriesGeometry, ReducedAsMappedEqualsTheFullGeometryCompressed) {
  std::vector<ValuePoint> path;
  unsigned seed = 11;
  for (int i = 0; i < 4000; ++i) {
    seed = seed * 1103515245u + 12345u;
    double v = 1 + static_cast<double>((seed >> 16) % 1000) / 10;  // 1 .. 100.9
    if (i % 37 == 0) v = 150;                                      // beyond the scale
    if (i % 53 == 0) v = std::numeric_limits<double>::quiet_NaN();
    if (i % 5 == 0) v = 40;  // repeated
    path.push_back({i * 0.25, v});
  }
  const std::vector<int32_t> breaks{700, 2100};
  const SeriesGeometry::Plot plot{20, 10, 420, 210};
  const ScaleMapping x = ScaleMapping::Linear(false, 0, 1000, 20, 400, false, true);
  const ScaleMapping scales[] = {ScaleMapping::Linear(false, 0, 120, 10, 200, false, false),
                                 ScaleMapping::Linear(false, 0, 120, 10, 200, true, false),
                                 ScaleMapping::Linear(true, 1, 120, 10, 200, false, false)};
  for (const ScaleMapping& y : scales) {
    std::vector<std::vector<QPoint>> expected;
    for (const auto& piece : SeriesGeometry::LinePieces(path, breaks, x, y, plot, false))
      expected.push_back(SeriesGeometry::CompressColumns(piece));
    EXPECT_EQ(SeriesGeometry::LinePieces(path, breaks, x, y, plot, true), expected) << y.IsLog << y.PixelsPerUnit;
    // The fill down to the reference line: the series' points, then two on the line.
    std::vector<QPoint> full = SeriesGeometry::FillPolygon(path, {}, x, y, plot, false);
    ASSERT_GT(full.size(), 2u);
    const int32_t line = full.back().y();
    full.resize(full.size() - 2);
    std::vector<QPoint> fill = SeriesGeometry::CompressColumns(full);
    const QPoint first = fill.front(), last = fill.back();
    fill.insert(fill.end(), {{last.x(), line}, {first.x(), line}});
    EXPECT_EQ(SeriesGeometry::FillPolygon(path, {}, x, y, plot, true), fill) << y.IsLog << y.PixelsPerUnit;
  }
}

// Values mapped to pixel columns without mapping each one land where mapping
// each one puts them: on a scale whose positions fall on halves of a pixel,
// forwards, backwards, repeated, and beyond the plot on both sides.
TEST(ReducedSeriesGeometry, ColumnsOfValuesAreThoseOfEachValueMapped) {
  std::vector<ValuePoint> path;
  for (int i = -40; i < 4100; ++i) path.push_back({i * 0.25, 50});
  for (int i = 300; i > 200; --i) path.push_back({i * 0.25 + 1e-9, 60});
  for (int i = 0; i < 20; ++i) path.push_back({37.5, 70});
  for (int c = 30; c < 100; ++c)  // on a column, then within a hundred-thousandth below its edge
    for (double d : {0.0, 0.5 - 3e-6}) path.push_back({(c + d - 20) / 0.4, 80});
  const SeriesGeometry::Plot plot{20, 10, 420, 210};
  const ScaleMapping y = ScaleMapping::Linear(false, 0, 120, 10, 200, false, false);
  for (const ScaleMapping& x : {ScaleMapping::Linear(false, 0, 1000, 20, 400, false, true),
                                ScaleMapping::Linear(false, 0, 1000, 20, 400, true, true),
                                ScaleMapping::Linear(false, 3, 7, 20, 400, false, true)}) {
    std::vector<QPoint> each;
    for (const ValuePoint& v : path)
      each.emplace_back(std::clamp(x.DeviceX(v.X), plot.Left, plot.Right), std::clamp(y.DeviceY(v.Y), plot.Top, plot.Bottom));
    const auto pieces = SeriesGeometry::LinePieces(path, {}, x, y, plot, false);
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0], each) << x.PixelsPerUnit;
  }
}

// The cover of overlapping rectangles (bars on both sides of a base, stacked,
// empty, one pixel wide) paints what they paint, each pixel once.
TEST(ReducedSeriesGeometry, CoverOfRectanglesPaintsEachPixelOnce) {
  std::vector<RectangleType> rects{{5, 5, 5, 40}, {7, 9, 7, 9}};
  unsigned seed = 3;
  for (int i = 0; i < 400; ++i) {
    seed = seed * 1103515245u + 12345u;
    const int32_t x = static_cast<int32_t>((seed >> 16) % 180), h = static_cast<int32_t>((seed >> 8) % 30);
    const int32_t w = 1 + i % 4, base = i % 3 == 0 ? 60 : 30;
    rects.push_back(i % 2 ? RectangleType{x, base - h, x + w, base} : RectangleType{x, base, x + w, base + h / 2});
  }
  const std::vector<RectangleType> cover = SeriesGeometry::CoverOf(rects);
  auto paint = [](const std::vector<RectangleType>& list) {
    return WidgetPackTest::PaintImage(200, 100, 1, [&](platform::DeviceContext& dc) {
      for (const RectangleType& r : list) dc.FillRect(r, platform::Brush{FillStyleEnum::Solid, 0x2020D0});
    });
  };
  const QImage painted = paint(rects);
  EXPECT_EQ(paint(cover), painted);
  int64_t area = 0, pixels = 0;
  for (const RectangleType& r : cover) area += int64_t{r.Right - r.Left} * (r.Bottom - r.Top);
  for (int y = 0; y < painted.height(); ++y)
    for (int x = 0; x < painted.width(); ++x) pixels += painted.pixel(x, y) != QColor(Qt::white).rgb();
  EXPECT_EQ(area, pixels);
  EXPECT_LT(cover.size(), rects.size());
}

// Bars reduced as they are made are those all bars made and then reduced
// give: in time order, backwards, shuffled, stacked, and with many tops in one
// column, for nested (solid) and other bars.
TEST(ReducedSeriesGeometry, BarsReducedAsMadeEqualAllBarsReduced) {
  std::vector<ValuePoint> ordered, base;
  unsigned seed = 5;
  for (int i = 0; i < 3000; ++i) {
    seed = seed * 1103515245u + 12345u;
    ordered.push_back({i * 0.1, i % 3 ? 0.0 : static_cast<double>((seed >> 16) % 100) - 20});
    base.push_back({i * 0.1, 5});
  }
  std::vector<ValuePoint> backwards(ordered.rbegin(), ordered.rend()), shuffled = ordered;
  for (size_t i = shuffled.size() - 1; i > 0; --i) {
    seed = seed * 1103515245u + 12345u;
    std::swap(shuffled[i], shuffled[(seed >> 8) % (i + 1)]);
  }
  const SeriesGeometry::Plot wide{10, 10, 410, 210}, narrow{10, 10, 14, 210};
  const ScaleMapping y = ScaleMapping::Linear(false, -30, 90, 10, 200, false, false);
  for (const SeriesGeometry::Plot& plot : {wide, narrow}) {
    const ScaleMapping x = ScaleMapping::Linear(false, 0, 300, plot.Left, plot.Right - plot.Left, false, true);
    for (const auto* markers : {&ordered, &backwards, &shuffled})
      for (bool stacked : {false, true})
        for (auto [fill, outline] : {std::pair{true, true}, {true, false}, {false, true}}) {
          const auto& under = stacked ? base : std::vector<ValuePoint>{};
          EXPECT_EQ(SeriesGeometry::ReducedBars(*markers, under, stacked, 1.5, x, y, plot, fill, outline),
                    SeriesGeometry::ReduceBars(SeriesGeometry::Bars(*markers, under, stacked, 1.5, x, y, plot), fill,
                                               outline))
              << (markers == &ordered ? "ordered" : markers == &backwards ? "backwards" : "shuffled") << stacked
              << fill << outline << plot.Right;
        }
  }
}

TEST(ReducedSeriesGeometry, FewSegmentsForManyPoints) {
  WidgetPackTest::UseTestScreen();
  auto data = PlotKitTest::MakeDailyTable(kDays, DateTime::DateSerial(1920, 1, 1));
  for (const Dressing& d : {kDressings[0], kDressings[1], kDressings[4]}) {
    auto control = MakeControl(data, d);
    control->RenderImage(1);
    const ChartLayout& layout = control->LastLayout();
    ASSERT_EQ(layout.Charts.size(), 1u);
    // At most the first, lowest, highest and last point of each pixel column.
    EXPECT_LE(PointsDrawn(layout), static_cast<size_t>(4 * 2 * (layout.Charts[0].PlotWidth + 1))) << d.name;
  }
}

TEST(ReducedSeriesGeometry, RedrawReadsNoRecordSetUntilTheDataChanges) {
  WidgetPackTest::UseTestScreen();
  auto data = PlotKitTest::MakeDailyTable(400, DateTime::DateSerial(2000, 1, 1));
  // Fixed scales: a redraw request processes no statistics, so the scales
  // would otherwise stay those of the old data.
  auto fixScales = [](Chart& chart) {
    Axis& y = *chart.YAxis();
    y.SetAutoScaleMin(false);
    y.SetAutoScaleMax(false);
    y.SetScaleMinimum(0);
    y.SetScaleMaximum(4);
  };
  auto control = MakeControl(data, kDressings[0]);
  auto chart = control->Chart(1);
  fixScales(*chart);
  control->RenderImage(1);
  const int reads = control->ValueReads();
  EXPECT_EQ(reads, 1);
  for (int i = 0; i < 3; ++i) control->RenderImage(1);
  chart->YAxis()->SetTitle("Rain");  // a change of the layout, not of the data
  control->resize(kWidth - 100, kHeight);
  control->RenderImage(1);
  EXPECT_EQ(control->ValueReads(), reads);

  // The host changes records and asks for a redraw: the new values are drawn.
  data->MoveFirst();
  for (int i = 0; i < 200; ++i) {
    data->SetValueNumber(3.0, "Precipitation");
    data->MoveNext();
  }
  control->RefreshChart();
  const QImage changed = control->RenderImage(1);
  EXPECT_EQ(control->ValueReads(), reads + 1);
  auto fresh = MakeControl(data, kDressings[0]);
  fresh->resize(kWidth - 100, kHeight);
  fresh->Chart(1)->YAxis()->SetTitle("Rain");
  fixScales(*fresh->Chart(1));
  fresh->InitilizeCharts();
  EXPECT_EQ(DifferentPixels(changed, fresh->RenderImage(1)), 0);

  // A data request for the chart, another field: read again.
  control->RefreshData(*chart);
  control->RenderImage(1);
  EXPECT_EQ(control->ValueReads(), reads + 2);
  chart->Series(1)->YDataField = "SoilWater";
  control->RefreshData(*chart);
  control->RenderImage(1);
  EXPECT_EQ(control->ValueReads(), reads + 3);
}

TEST(ReducedSeriesGeometry, WalkOfKeptValuesEqualsTheRecordSetWalk) {
  auto data = PlotKitTest::MakeTable({"X", "Y"}, {{0, 1}, {20, 2}, {40, 3}, {60, 4}, {80, 5}, {100, 6}}, true);
  auto unsorted = PlotKitTest::MakeTable({"X", "Y"}, {{0, 1}, {20, 2}, {40, 3}, {60, 4}, {80, 5}, {100, 6}}, false);
  Series s;
  s.XDataField = "X";
  s.YDataField = "Y";
  for (const auto& table : {data, unsorted}) {
    for (auto [min, max] : {std::pair{10.0, 50.0}, {0.0, 100.0}, {-5.0, 200.0}, {60.0, 60.5}, {150.0, 160.0}}) {
      ChartData::SeriesWalk a = ChartData::WalkSeries(table, s, min, max, false, {});
      ChartData::SeriesWalk b = ChartData::WalkValues(ChartData::ReadValues(table, s), min, max, false, {});
      ASSERT_EQ(a.Path.size(), b.Path.size()) << min << " " << max;
      for (size_t i = 0; i < a.Path.size(); ++i) {
        EXPECT_EQ(a.Path[i].X, b.Path[i].X);
        EXPECT_EQ(a.Path[i].Y, b.Path[i].Y);
      }
      EXPECT_EQ(a.Markers.size(), b.Markers.size());
      EXPECT_EQ(a.Breaks, b.Breaks);
    }
  }
}

}  // namespace
