// PlotKit: the chart control with linear axes and a legend, logarithmic axes,
// stacked fills and a date axis with bars; the record sets are the chart
// tests' small generated tables. The charts property page with no chart, with
// a title of two lines, and with a chart that has no series yet.
#include <functional>

#include "common/DateTime.h"
#include "gallery/Gallery.h"
#include "plotkit/pages/ChartPropertiesPage.h"
#include "plotkit/render/ChartDisplay.h"
#include "plotkit/tests/DataFixtures.h"

using namespace PlotKit;

namespace gallery {

namespace {

using PlotKitTest::MakeDailyTable;
using PlotKitTest::MakeTable;

// Colour values (blue in the high byte).
constexpr uint32_t kBlue = 0xC04000, kRed = 0x2020D0, kGreen = 0x30A030, kOrange = 0x1080F0;

// A control of one chart bound to `data`; `setup` adds the series and dresses the axes.
ChartDisplay* OneChart(const QString& title, std::shared_ptr<RecordSet> data,
                       const std::function<void(ChartDisplay&, Chart&)>& setup) {
  // The order matters: the record source is in place before `setup` adds series that name its
  // fields, and InitilizeCharts comes last, when the series and axes are complete. The control has
  // no parent yet and passes to the caller.
  auto* control = new ChartDisplay;
  control->InitProperties();
  control->setFixedSize(440, 300);
  auto chart = control->AddChart(title);
  chart->SetDataRecordSource(std::move(data));
  setup(*control, *chart);
  control->InitilizeCharts();
  return control;
}

}  // namespace

void RegisterPlotKitPages(Gallery& gallery) {
  gallery.Add("plotkit", "ChartDisplay", [] {
    auto* page = new StatesPage(2);
    // The rows follow the order of the names, so {10, 35, -8} is X 10, A 35 and B -8. The series
    // pick their columns by these names, which must match exactly what AddSeries is given.
    auto table = MakeTable({"X", "A", "B"}, {{0, 12, 3}, {10, 35, -8}, {20, 28, 5}, {30, 52, 14}, {40, 47, 9},
                                            {50, 61, 2}, {60, 55, 11}});
    page->AddState("Linear axes, legend below", OneChart("Water table", table, [](ChartDisplay& d, Chart& c) {
                     auto depth = c.AddSeries("X", "A");
                     depth->SetLine(kBlue, 0, 2);
                     depth->SetMarker(kBlue, 2, 6);
                     depth->Label = "Depth";
                     auto change = c.AddSeries("X", "B");
                     change->SetLine(kRed, 1, 1);
                     change->SetMarker(kRed, 5, 8);
                     // Change runs from -8 to 14 and Depth from 12 to 61, so Change gets the
                     // second Y axis and a scale of its own.
                     change->YAxis = 2;
                     change->Label = "Change";
                     c.XAxis()->SetTitle("Day");
                     c.YAxis()->SetTitle("Depth");
                     c.YAxis()->SetUnits("ft");
                     c.YAxis()->SetTitleTextRotation(90);
                     c.Y2Axis()->SetTitle("Change");
                     c.Y2Axis()->SetTitleTextRotation(270);
                     c.SetFootnote("Made-up values");
                     d.SetSeriesLabelPosition(SeriesLabelEnum::LegendBottom);
                   }));
    // Both columns stay above zero, as a logarithmic axis needs. T covers three decades, from 1 to
    // 1000, and K more than three, from 0.35 to 870.
    auto conductivity = MakeTable({"T", "K"}, {{1, 0.35}, {10, 4}, {100, 30}, {300, 870}, {1000, 500}});
    page->AddState("Logarithmic axes", OneChart("Conductivity", conductivity, [](ChartDisplay&, Chart& c) {
                     auto k = c.AddSeries("T", "K");
                     k->SetLine(kGreen, 0, 2);
                     k->SetMarker(kGreen, 1, 6);
                     c.XAxis()->SetAxisLog(true);
                     c.YAxis()->SetAxisLog(true);
                     c.YAxis()->SetMinorWidth(0.6);
                     c.YAxis()->SetMinorColor(0xE0E0E0);
                     c.XAxis()->SetTitle("Tension");
                     c.YAxis()->SetTitle("Conductivity");
                     c.YAxis()->SetTitleTextRotation(90);
                   }));
    // The three fields add up to 10 in the row at X 0 and to 19 at X 4, so the stacked top lies
    // well above any single series, whose highest value is 9.
    auto budget = MakeTable({"X", "A", "B", "C"}, {{0, 5, 3, 2}, {1, 7, 2, 4}, {2, 6, 5, 3}, {3, 9, 4, 1}, {4, 8, 6, 5}});
    page->AddState("Stacked fills, legend right", OneChart("Water budget", budget, [](ChartDisplay& d, Chart& c) {
                     const uint32_t colours[] = {kBlue, kGreen, kOrange};
                     const char* fields[] = {"A", "B", "C"};
                     for (int i = 0; i < 3; ++i) {
                       auto s = c.AddSeries("X", fields[i]);
                       // The middle series is given 5 where its neighbours get 8, so its fill is
                       // set differently from the ones on either side.
                       s->SetFill(colours[i], i == 1 ? 5 : 8);
                       s->SetLine(0, 0, 1);
                       s->Label = fields[i];
                     }
                     c.YAxis()->SetStackData(true);
                     d.SetSeriesLabelPosition(SeriesLabelEnum::LegendRight);
                   }));
    auto daily = MakeDailyTable(120, DateTime::DateSerial(2001, 3, 14));
    page->AddState("Date axis, bars and a second Y axis", OneChart("Daily precipitation", daily, [](ChartDisplay&, Chart& c) {
                     auto rain = c.AddSeries("Date", "Precipitation");
                     rain->SetBar(kBlue, 8, 2);
                     rain->LineStyle = 5;
                     // Both series come from the same daily table and share the date axis; soil
                     // water goes to the second Y axis so that its values do not set the scale of
                     // the rain bars.
                     auto soil = c.AddSeries("Date", "SoilWater");
                     soil->SetLine(kRed, 0, 1);
                     soil->YAxis = 2;
                     c.XAxis()->SetScaleFormat("MMM yyyy");
                     c.XAxis()->SetDateGroup(true);
                     c.YAxis()->SetTitle("Precipitation");
                     c.YAxis()->SetUnits("in");
                     c.YAxis()->SetTitleTextRotation(90);
                     c.Y2Axis()->SetTitle("Soil water");
                     c.Y2Axis()->SetTitleTextRotation(270);
                   }));
    return page;
  });
  gallery.Add("plotkit", "ChartPropertiesPage", [] {
    auto* page = new StatesPage(3);
    // The page copies the charts of this control, which only the page keeps.
    auto* source = new ChartDisplay(page);
    // The control is hidden because it only supplies a chart to the property pages and is no state
    // itself. Being a child of the page, it lasts as long as they do.
    source->InitProperties();
    source->hide();
    // No series is added to this chart, and the last state below relies on that. The line break in
    // the title is what the second state shows.
    auto chart = source->AddChart(QStringLiteral("Soil water\r\nin the root zone"));
    chart->SetFootnote("Made-up values");
    // Each call makes a property page, selects the source control, opens the tab and only then
    // runs `setup`, which can therefore undo or refine any of this. Tabs count from 0, so 4 opens
    // the fifth.
    auto properties = [source](int tab, const std::function<void(ChartPropertiesPage&)>& setup) {
      auto* charts = new ChartPropertiesPage;
      charts->SelectionChanged({source});
      charts->Tabs().setCurrentIndex(tab);
      setup(*charts);
      return charts;
    };
    // The second SelectionChanged replaces the source chosen in `properties` with an empty
    // selection, and so leaves the page without a chart.
    page->AddState("No chart: nothing to edit or delete", properties(0, [](ChartPropertiesPage& p) { p.SelectionChanged({}); }));
    page->AddState("Title of two lines, Pie Graph chosen", properties(0, [](ChartPropertiesPage& p) {
                     auto* type = p.Control<QComboBox>("CBChartType");
                     // findText gives -1 when no item has this text, and the box would then show
                     // no choice at all, so the wording must match the item in the page.
                     type->setCurrentIndex(type->findText(QStringLiteral("Pie Graph")));
                   }));
    page->AddState("A chart without series: the series controls wait", properties(4, [](ChartPropertiesPage&) {}));
    return page;
  });
}

}  // namespace gallery
