// Chart data processing: series and axis statistics, stacking, the series walk.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "plotkit/model/Chart.h"
#include "plotkit/render/ChartData.h"
#include "plotkit/tests/DataFixtures.h"
#include "tabula/RecordSet.h"

using namespace PlotKit;

using namespace PlotKitTest;

namespace {

TEST(ChartData, SeriesAndAxisStatistics) {
  Chart chart;
  // Y and Z both sum to 12 over three rows, so each series averages 4, while their extremes
  // differ.
  auto table = MakeTable({"X", "Y", "Z"}, {{1, 2, 1}, {2, 4, 8}, {3, 6, 3}});
  chart.SetDataRecordSource(table);
  auto a = chart.AddSeries("X", "Y");
  auto b = chart.AddSeries("X", "Z");
  ChartData::ProcessChartStatistics(chart, nullptr);
  EXPECT_EQ(std::tuple(a->YMaximum(), a->YMinimum(), a->YAverage()), std::tuple(6.0, 2.0, 4.0));
  EXPECT_EQ(std::tuple(a->XMaximum(), a->XMinimum(), a->XAverage()), std::tuple(3.0, 1.0, 2.0));
  const Axis& y = *chart.YAxis();
  EXPECT_EQ(y.ValueMaximum(), 8);
  EXPECT_EQ(y.ValueMinimum(), 1);
  EXPECT_EQ(y.NumberSeries(), 2);
  EXPECT_DOUBLE_EQ(y.ValueAverage(), (4.0 + 4.0) / 2);
  // Nothing is stacked here, so the largest total is just the largest single value.
  EXPECT_EQ(y.ValueTotalMaximum(), 8);
  EXPECT_EQ(chart.XAxis()->CategoryField(), "X");
  EXPECT_EQ(chart.XAxis()->NumberSeries(), 2);
  EXPECT_EQ(b->YAxis, 1);
}

TEST(ChartData, StackedTotals) {
  Chart chart;
  chart.YAxis()->SetStackData(true);
  auto first = MakeTable({"X", "Y"}, {{1, 1}, {2, 2}, {3, 3}});
  // This series has no record at X = 2, so stacking has to work out a value there.
  auto second = MakeTable({"X", "Y"}, {{1, 1}, {3, 1}});
  chart.AddSeries("X", "Y")->SetDataRecordSource(first);
  chart.AddSeries("X", "Y")->SetDataRecordSource(second);
  // The second record is made current so that putting it back can be told from a plain move to the
  // first.
  first->SetAbsolutePosition(2);
  ChartData::ProcessChartStatistics(chart, nullptr);
  // The tallest stack stands at X = 3, where 3 + 1 = 4; neither series reaches that alone.
  EXPECT_EQ(chart.YAxis()->ValueTotalMaximum(), 4);
  EXPECT_EQ(first->AbsolutePosition(), 2);  // the walk puts the current record back
  // At X = 2, which only the base has, the upper series is interpolated between its neighbours: 1
  // on top of 2 gives 3.
  EXPECT_EQ(ChartData::StackOnBase({{1, 1}, {3, 1}}, {{1, 1}, {2, 2}, {3, 3}}),
            (std::vector<ValuePoint>{{1, 2}, {2, 3}, {3, 4}}));
  // Beyond the base's last X the points keep their own values.
  EXPECT_EQ(ChartData::StackOnBase({{4, 5}}, {{1, 1}, {3, 3}}), (std::vector<ValuePoint>{{4, 5}}));
}

TEST(ChartData, TextXFieldMakesCategories) {
  Chart chart;
  chart.SetDataRecordSource(MakeCategoryTable({"Corn", "Wheat", "Oats"}, {3, 5, 2}));
  chart.AddSeries("Crop", "Yield");
  ChartData::ProcessChartStatistics(chart, nullptr);
  EXPECT_TRUE(chart.XAxis()->Categories());
  EXPECT_EQ(chart.XAxis()->NumberSeries(), 1);
  EXPECT_EQ(chart.YAxis()->ValueMaximum(), 5);
}

TEST(ChartData, SeriesWithoutDataWidensNothing) {
  Chart chart;
  auto table = MakeTable({"X", "Y"}, {{10, 100}, {20, 200}});
  auto series = chart.AddSeries("X", "Y");
  series->SetDataRecordSource(table);
  ChartData::ProcessChartStatistics(chart, nullptr);
  EXPECT_EQ(chart.YAxis()->ValueMaximum(), 200);
  // The field disappears from the series: its old statistics must not keep the axis wide.
  series->YDataField = "Missing";
  // These values lie far below the old 100 to 200, so any leftover of the first pass would show in
  // the maximum.
  chart.AddSeries("X", "Y")->SetDataRecordSource(MakeTable({"X", "Y"}, {{1, 3}, {2, 5}}));
  ChartData::ProcessChartStatistics(chart, nullptr);
  EXPECT_EQ(chart.YAxis()->ValueMaximum(), 5);
  EXPECT_EQ(chart.YAxis()->ValueMinimum(), 3);
  // A series whose field is missing is not counted, though it still belongs to the chart.
  EXPECT_EQ(chart.YAxis()->NumberSeries(), 1);
  EXPECT_EQ(chart.XAxis()->ValueMaximum(), 2);
  EXPECT_EQ(series->YMaximum(), 0);
}

TEST(ChartData, GlobalXFollowsTheChartsAsTheyAre) {
  auto one = std::make_shared<Chart>(), two = std::make_shared<Chart>(), empty = std::make_shared<Chart>();
  one->AddSeries("X", "Y")->SetDataRecordSource(MakeTable({"X", "Y"}, {{5, 1}, {50, 2}}));
  auto series = two->AddSeries("X", "Y");
  series->SetDataRecordSource(MakeTable({"X", "Y"}, {{0, 1}, {500, 2}}));
  Axis global;
  // Each chart's own statistics come first, because the global axis is put together from them.
  for (auto& chart : {one, two, empty}) ChartData::ProcessChartStatistics(*chart, nullptr);
  ChartData::RecomputeGlobalX(global, {one, two, empty});
  EXPECT_EQ(global.ValueMaximum(), 500);
  EXPECT_EQ(global.ValueMinimum(), 0);  // the empty chart's zeros are not merged in
  series->SetDataRecordSource(MakeTable({"X", "Y"}, {{10, 1}, {20, 2}}));
  // New data reaches the global axis only after this chart's statistics are made again.
  ChartData::ProcessChartStatistics(*two, nullptr);
  ChartData::RecomputeGlobalX(global, {one, two, empty});
  // The maximum falls from 500 to 50, so the global axis is rebuilt on each call and not merely
  // widened.
  EXPECT_EQ(global.ValueMaximum(), 50);
  // The smallest X is now 5, so a zero merged in from the empty chart would show here.
  EXPECT_EQ(global.ValueMinimum(), 5);
  EXPECT_EQ(global.NumberSeries(), 2);
}

TEST(ChartData, WalkGuardPutsEventsBackOnAnErrorExit) {
  auto table = MakeTable({"X", "Y"}, {{1, 1}, {2, 2}, {3, 3}});
  table->SetAbsolutePosition(2);
  try {
    ChartData::WalkGuard guard(*table, true);
    EXPECT_FALSE(table->RaiseEvents());
    // Moving away from record 2 gives the guard a position to restore.
    table->SetAbsolutePosition(3);
    // Unwinding destroys the guard before the handler runs, so the checks below see what its
    // destructor put back.
    throw std::runtime_error("walk failed");
  } catch (const std::runtime_error&) {
  }
  EXPECT_TRUE(table->RaiseEvents());
  EXPECT_EQ(table->AbsolutePosition(), 2);
}

TEST(ChartData, WalkClipsToTheXRange) {
  // All points lie on Y = X / 10, so the cuts at 10 and 50 must give Y = 1 and 5.
  std::vector<std::vector<double>> rows{{0, 0}, {20, 2}, {40, 4}, {60, 6}, {80, 8}, {100, 10}};
  // The same rows are walked with and without a sort on X, and both walks must give the same
  // result.
  for (bool sorted : {true, false}) {
    auto table = MakeTable({"X", "Y"}, rows, sorted);
    Series s;
    s.XDataField = "X";
    s.YDataField = "Y";
    table->SetAbsolutePosition(5);
    ChartData::SeriesWalk walk = ChartData::WalkSeries(table, s, 10, 50, false, {});
    EXPECT_EQ(walk.Path, (std::vector<ValuePoint>{{10, 1}, {20, 2}, {40, 4}, {50, 5}})) << sorted;
    // Markers stand only on real records, so the two cut points at the range's ends get none.
    EXPECT_EQ(walk.Markers, (std::vector<ValuePoint>{{20, 2}, {40, 4}})) << sorted;
    // The line leaves the range after four path points, and the break holds that count.
    EXPECT_EQ(walk.Breaks, std::vector<int32_t>{4}) << sorted;
    EXPECT_EQ(table->AbsolutePosition(), 5);
    EXPECT_TRUE(table->RaiseEvents());
  }
}

TEST(ChartData, WalkStacksOnTheSeriesBelow) {
  ChartData::SeriesWalk walk = ChartData::WalkPoints({{1, 1}, {3, 1}}, false, 0, 10, true, {{1, 1}, {2, 2}, {3, 3}});
  // The path gains a point at X = 2 from the base, while the markers below keep to the series' own
  // two records.
  EXPECT_EQ(walk.Path, (std::vector<ValuePoint>{{1, 2}, {2, 3}, {3, 4}}));
  EXPECT_EQ(walk.Markers, (std::vector<ValuePoint>{{1, 2}, {3, 4}}));
  // The "no date" value: a segment from far outside enters at the axis minimum without overflow.
  ChartData::SeriesWalk far = ChartData::WalkPoints({{-1e300, 0}, {5, 5}}, false, 0, 10, false, {});
  // This check stops the test on failure, since the lines below index into the path.
  ASSERT_EQ(far.Path.size(), 2u);
  EXPECT_EQ(far.Path[0].X, 0);
  EXPECT_TRUE(std::isfinite(far.Path[0].Y));
}

// Runs of records inside the X range go into a walk whole; a stacked walk on
// an empty base takes every record one by one and adds nothing, so the two
// walks agree wherever records leave, re-enter or sit on the range's ends.
TEST(ChartData, WalkTakesRunsInsideTheRangeAsRecordByRecord) {
  // X jumps out to the right after 14, returns at 16, drops out to the left at 9 and ends exactly
  // on 20, so this list can only be walked as unsorted.
  const std::vector<ValuePoint> leaving{{0, 1}, {5, 2}, {12, 3}, {14, 4}, {30, 5}, {16, 6}, {17, 7}, {9, 8}, {20, 9}};
  // Both ends of the range occur twice, which tests that 10 and 20 are handled alike by both
  // walks, before 21 leaves.
  const std::vector<ValuePoint> onEnds{{10, 1}, {10, 2}, {11, 3}, {20, 4}, {20, 5}, {21, 6}};
  const std::vector<ValuePoint> inside{{11, 1}, {12, 2}, {13, 3}};
  struct Case {
    const std::vector<ValuePoint>* points;
    bool sorted;
  } cases[] = {{&leaving, false}, {&onEnds, true}, {&onEnds, false}, {&inside, true}};
  for (const Case& c : cases) {
    for (bool markers : {true, false}) {
      // The two calls differ only in the stacked flag, which picks the way records are taken.
      ChartData::SeriesWalk runs = ChartData::WalkPoints(*c.points, c.sorted, 10, 20, false, {}, markers);
      ChartData::SeriesWalk single = ChartData::WalkPoints(*c.points, c.sorted, 10, 20, true, {}, markers);
      // The lists hold 9, 6 and 3 records, so the length in a failure message tells which one
      // failed.
      EXPECT_EQ(runs.Path, single.Path) << c.points->size() << c.sorted;
      EXPECT_EQ(runs.Markers, single.Markers) << c.points->size() << c.sorted;
      EXPECT_EQ(runs.Breaks, single.Breaks) << c.points->size() << c.sorted;
      // Each list has records inside 10 to 20, so markers are missing only when they were not
      // asked for.
      EXPECT_EQ(runs.Markers.empty(), !markers);
    }
  }
}

}  // namespace
