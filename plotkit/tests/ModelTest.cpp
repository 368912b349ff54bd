// The chart model: title splitting, the series list, requests and their deferral.
#include <gtest/gtest.h>

#include "plotkit/model/Chart.h"

using namespace PlotKit;

namespace {

struct Recorder : ChartEventListener {
  int redraws = 0, dataRequests = 0;
  void RefreshChart() override { ++redraws; }
  void RefreshData(Chart&) override { ++dataRequests; }
};

struct Attached : ::testing::Test {
  Chart chart;
  std::shared_ptr<ChartEventPassing> relay = std::make_shared<ChartEventPassing>();
  Recorder recorder;
  void SetUp() override {
    relay->AddListener(&recorder);
    chart.SetChartEvents(relay);
  }
};

TEST(ChartText, Lines) {
  EXPECT_TRUE(ChartText::SplitLines("").empty());
  EXPECT_EQ(ChartText::SplitLines("A\r\nB\nC"), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(ChartText::SplitLines("A\r\rB"), (std::vector<std::string>{"A", "", "B"}));
}

TEST_F(Attached, TitleAndFootnoteRequests) {
  chart.SetTitle("Two\r\nLines");
  EXPECT_EQ(chart.NumberTitleLines(), 2);
  EXPECT_EQ(recorder.redraws, 1);
  chart.SetTitle("Two\r\nLines");  // the same title again does nothing
  EXPECT_EQ(recorder.redraws, 1);
  chart.SetFootnote("note");
  chart.SetFootnote("note");  // a footnote always requests
  EXPECT_EQ(recorder.redraws, 3);
  chart.SetRelativeWeight(-3);
  EXPECT_EQ(chart.RelativeWeight(), 0);
  EXPECT_EQ(recorder.redraws, 4);
  chart.SetRelativeWeight(0);
  EXPECT_EQ(recorder.redraws, 4);
  chart.YAxis()->SetAxisColor(255);  // an axis change asks for a redraw
  EXPECT_EQ(recorder.redraws, 5);
}

TEST_F(Attached, SeriesList) {
  auto a = chart.AddSeries("X", "A");
  auto b = chart.AddSeries("X", "B");
  EXPECT_EQ(recorder.dataRequests, 2);
  EXPECT_FALSE(chart.Series(0));
  EXPECT_FALSE(chart.Series(3));
  auto c = chart.InsertSeries(99);
  EXPECT_EQ(chart.Series(3), c);
  EXPECT_EQ(c->XDataField, "0");
  auto d = chart.InsertSeries(0);
  EXPECT_EQ(chart.Series(1), d);
  EXPECT_EQ(recorder.dataRequests, 4);
  chart.DeleteSeries(1);
  chart.DeleteSeries(9);
  chart.ClearSeries();
  EXPECT_EQ(chart.NumberSeries(), 0);
  EXPECT_EQ(recorder.dataRequests, 4);
  // A series added by AddSeries reports a new record source; an inserted one does not.
  a->SetDataRecordSource(nullptr);
  EXPECT_EQ(recorder.dataRequests, 5);
  c->SetDataRecordSource(nullptr);
  EXPECT_EQ(recorder.dataRequests, 5);
  EXPECT_EQ(a->LineStyle, 0);
  EXPECT_EQ(a->MarkerSize, 10);
  a->SetBar(0, 0, 12);
  EXPECT_EQ(a->BarWidth, 12.0);
  (void)b;
}

TEST_F(Attached, DeferredRequestsGiveOneEvent) {
  chart.SetAllowRedraw(false);
  chart.SetTitle("T");
  chart.SetDataRecordSource(nullptr);
  chart.XAxis()->SetTitle("x");
  EXPECT_EQ(recorder.redraws + recorder.dataRequests, 0);
  chart.SetAllowRedraw(true);
  EXPECT_EQ(recorder.dataRequests, 1);
  EXPECT_EQ(recorder.redraws, 0);
  // The data mark is cleared only by the next data request made while allowed.
  chart.SetDataRecordSource(nullptr);
  chart.SetAllowRedraw(false);
  chart.SetTitle("U");
  chart.SetAllowRedraw(true);
  EXPECT_EQ(recorder.redraws, 1);
  EXPECT_EQ(recorder.dataRequests, 2);
}

}  // namespace
