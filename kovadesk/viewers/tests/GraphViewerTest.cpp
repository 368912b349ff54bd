// The graph viewer on the graph files of the sample field and pond, run with
// the command-line model runners; and the text viewer on the field's tables.

#include <QApplication>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPrinter>
#include <QProcess>
#include <QPageLayout>
#include <QStandardPaths>
#include <QRegularExpression>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUrl>
#include <atomic>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <set>
#include <cctype>
#include <thread>
#include <utility>

#include "commongui/HelpPages.h"
#include "inkwell/EntryBox.h"
#include "kovadesk/runs/RunWorker.h"
#include "kovadesk/shell/FileSelection.h"
#include "kovadesk/shell/InterfaceGlobals.h"
#include "kovadesk/shell/MDIFormMain.h"
#include "kovadesk/shell/ProgramState.h"
#include "kovadesk/testsupport/DeskTestSupport.h"
#include "kovadesk/testsupport/WindowChecks.h"
#include "kovadesk/viewers/FormViewGraph.h"
#include "kovadesk/viewers/FormViewText.h"
#include "kovadesk/viewers/ResultViews.h"
#include "kovadesk/viewers/SeriesValues.h"
#include "kovadesk/viewers/ViewersWindows.h"
#include "platform/SystemColors.h"
#include "platform/testing/GuiTesting.h"
#include "platform/testing/PageChecks.h"
#include "plotkit/pages/FormImageSize.h"
#include "plotkit/render/ChartDisplay.h"
#include "tabula/Database.h"
#include "tabula/Field.h"
#include "tabula/RecordSet.h"
#include "units/UnitConversion.h"
#include "widgetpack/ProgressDisplay.h"
#include "widgetpack/ScrollBar.h"

namespace Viewers {
namespace {

namespace fs = std::filesystem;
using DeskTest::ReadBytes;

int RunRunner(const char* program, const fs::path& input) {
  QProcess process;
  process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process.setStandardOutputFile(QProcess::nullDevice());
  process.start(program, QStringList{QString::fromStdString(input.string())});
  if (!process.waitForFinished(600000)) return -1;
  return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

class GraphViewerTest : public DeskTest::ProgramTest {
 protected:
  // The sample studies are run once for the whole suite.
  static void SetUpTestSuite() {
    study_ = new QTemporaryDir;
    const fs::path source = fs::path(KOVA_SOURCE_DIR) / "examples";
    const fs::path root = study_->path().toStdString();
    fs::create_directories(root / "field");
    fs::create_directories(root / "pond");
    for (const char* name : {"sandy-loam", "silty-clay-loam"}) {
      fs::copy_file(source / "field" / (std::string(name) + ".kvf"), root / "field" / (std::string(name) + ".kvf"));
      ranField_ = RunRunner(KOVA_CROPSIM_RUN, root / "field" / (std::string(name) + ".kvf")) == 0 && ranField_;
    }
    fs::copy_file(source / "pond" / "farm-pond.pnd", root / "pond" / "farm-pond.pnd");
    ranPond_ = RunRunner(KOVA_MARSHSIM_RUN, root / "pond" / "farm-pond.pnd") == 0;
  }
  static void TearDownTestSuite() {
    delete study_;
    study_ = nullptr;
  }
  void SetUp() override {
    DeskTest::ProgramTest::SetUp();
    RegisterViewersWindows();
    ASSERT_TRUE(ranField_ && ranPond_);
  }
  void TearDown() override {
    FormViewGraph::ReadingHook = nullptr;
    FormViewGraph::AskImageSize = nullptr;
    Shell::SetCommonDialog(nullptr);
    DeskTest::ProgramTest::TearDown();
  }
  static std::string Base(const char* relative) { return study_->path().toStdString() + "/" + relative; }

  FormViewGraph* OpenGraph(ResultViews& views) {
    views.View(0);
    auto* graph = dynamic_cast<FormViewGraph*>(views.Viewer(0));
    if (!graph) return nullptr;
    graph->parentWidget()->resize(1100, 700);
    EXPECT_TRUE(DeskTest::WaitFor([&] { return !graph->Reading(); }, 120000));
    return graph;
  }

  // Ticks every entry of every list; each chart draws, and the values of each
  // of its series are the data column in the unit of the series' axis.
  void TickEveryChart(FormViewGraph& graph, int& ticked, int& ghosted) {
    UnitConversion& units = *Shell::Globals().SharedUnitConversion;
    RecordSet& data = *graph.Data();
    for (size_t tab = 0; tab < graph.LVGraphOptions.size(); ++tab) {
      graph.TCGraphOptions->setCurrentIndex(static_cast<int>(tab));
      QListWidget& list = *graph.LVGraphOptions[tab];
      for (int row = 0; row < list.count(); ++row) {
        QListWidgetItem* item = list.item(row);
        item->setCheckState(Qt::Checked);
        if (!(item->flags() & Qt::ItemIsUserCheckable)) {
          // A ghosted entry cannot be ticked: the tick is taken back at once.
          EXPECT_EQ(item->checkState(), Qt::Unchecked) << item->text().toStdString();
          EXPECT_EQ(graph.Graph->NumberCharts(), 0);
          ++ghosted;
          continue;
        }
        ++ticked;
        ASSERT_EQ(graph.Graph->NumberCharts(), 1) << item->text().toStdString();
        std::shared_ptr<PlotKit::Chart> chart = graph.Graph->Chart(1);
        EXPECT_GT(chart->NumberSeries(), 0) << chart->Title();
        for (int32_t s = 1; s <= chart->NumberSeries(); ++s) {
          PlotKit::Series& series = *chart->Series(s);
          const std::string axisUnits =
              BareUnits(series.YAxis == 2 ? chart->Y2Axis()->Units() : chart->YAxis()->Units());
          RecordSet& values = *series.DataRecordSource();
          const int32_t column = data.FieldIndex(series.YDataField);
          if (column < 1) continue;
          const UnitChange change = units.Change(data.GetField(series.YDataField)->Units(), axisUnits);
          ASSERT_EQ(values.RecordCount(), data.RecordCount());
          for (int32_t r = 1; r <= data.RecordCount(); r += 7) {
            if (data.RecordValueIsNull(r, {}, column)) {
              EXPECT_TRUE(values.RecordValueIsNull(r, series.YDataField));
              continue;
            }
            const double v = data.RecordValueNumber(r, {}, column);
            EXPECT_NEAR(values.RecordValueNumber(r, series.YDataField), change.Converts() ? change.Apply(v) : v,
                        1e-9 * (1 + std::abs(v)))
                << chart->Title() << " " << series.YDataField << " record " << r;
          }
        }
        CheckHowSeriesAreDrawn(*chart, graph.GraphType() == "Pond");
        const QImage drawn = graph.Graph->RenderCharts(400, 300);
        EXPECT_FALSE(drawn.isNull());
        item->setCheckState(Qt::Unchecked);
        EXPECT_EQ(graph.Graph->NumberCharts(), 0);
      }
    }
  }

  // Each series as a hydrologist reads it: the daily amounts (rain,
  // irrigation, runoff, infiltration and drainage; a pond's daily volumes) as
  // bars with no line, each later bar of a chart narrower than the one before
  // so that none hides behind another; observed values as markers alone, in a
  // colour of their own beside the simulated ones; everything else
  // (states, rates, running totals) as lines without bars.
  static void CheckHowSeriesAreDrawn(PlotKit::Chart& chart, bool pond) {
    static const std::set<std::string> fieldAmounts = {"Precip", "IrrDep", "Runoff", "Infil", "Perc", "DeepDrn"};
    static const std::set<std::string> pondStates = {"Depth", "WT Depth", "Area", "Volume"};
    double lastBar = 1e9;
    std::set<uint32_t> simulatedColours;
    for (int32_t s = 1; s <= chart.NumberSeries(); ++s) {
      const PlotKit::Series& series = *chart.Series(s);
      const std::string& field = series.YDataField;
      const bool observed = field.find("Obs") != std::string::npos;
      const bool amount = pond ? field.find("Acc ") != 0 && !pondStates.count(field) : fieldAmounts.count(field) > 0;
      SCOPED_TRACE(chart.Title() + ": " + field);
      if (observed) {
        EXPECT_NE(series.MarkerStyle, 0);
        EXPECT_EQ(series.LineStyle, PlotKit::PlotStyle::PenInvisible);
        EXPECT_EQ(series.BarWidth, 0);
        EXPECT_FALSE(simulatedColours.count(series.MarkerColor));
      } else if (amount) {
        EXPECT_GT(series.BarWidth, 0);
        EXPECT_EQ(series.LineStyle, PlotKit::PlotStyle::PenInvisible);
        if (!chart.YAxis()->StackData()) {
          EXPECT_LT(series.BarWidth, lastBar);
        }
        lastBar = series.BarWidth;
      } else {
        EXPECT_EQ(series.BarWidth, 0);
        EXPECT_EQ(series.LineStyle, PlotKit::PlotStyle::PenSolid);
      }
      if (!observed) simulatedColours.insert(series.BarWidth > 0 ? series.BarColor : series.LineColor);
    }
    // Axis titles are words, ending in the units in brackets where there are units.
    for (PlotKit::Axis* axis : {chart.YAxis().get(), chart.Y2Axis().get()}) {
      if (axis->Title().empty()) continue;
      EXPECT_TRUE(std::isupper(static_cast<unsigned char>(axis->Title()[0]))) << axis->Title();
      EXPECT_EQ(axis->Title().find("  "), std::string::npos) << axis->Title();
      if (!axis->Units().empty()) {
        EXPECT_EQ(axis->Units().front(), '(') << axis->Title();
      }
    }
  }

  static QListWidgetItem* Entry(FormViewGraph& graph, const char* caption) {
    for (size_t tab = 0; tab < graph.LVGraphOptions.size(); ++tab)
      for (QListWidgetItem* item : graph.LVGraphOptions[tab]->findItems(caption, Qt::MatchExactly)) {
        graph.TCGraphOptions->setCurrentIndex(static_cast<int>(tab));
        return item;
      }
    return nullptr;
  }

  static QTemporaryDir* study_;
  static bool ranField_, ranPond_;
};

QTemporaryDir* GraphViewerTest::study_ = nullptr;
bool GraphViewerTest::ranField_ = true;
bool GraphViewerTest::ranPond_ = false;

TEST_F(GraphViewerTest, DrawsEveryChartOfTheFieldInItsUnitsScrollsSavesAndPrints) {
  ResultViews views(RunType::Field);
  views.SetBasePath(Base("field/sandy-loam"));
  FormViewGraph* graph = OpenGraph(views);
  ASSERT_NE(graph, nullptr);
  EXPECT_EQ(graph->GraphType(), "Field");
  EXPECT_EQ(graph->TCGraphOptions->count(), 6);
  EXPECT_EQ(graph->TCGraphOptions->tabText(0), "Water Budget");
  ASSERT_TRUE(graph->Data());
  EXPECT_GT(graph->Data()->RecordCount(), 7000);  // 20 years of days
  // The first window: 12 months from the first day.
  EXPECT_EQ(graph->Window().Bar().Value, 12);
  EXPECT_FALSE(graph->CBBackwardSmall->isEnabled());
  EXPECT_TRUE(graph->CBForwardSmall->isEnabled());
  int ticked = 0, ghosted = 0;
  TickEveryChart(*graph, ticked, ghosted);
  EXPECT_GT(ticked, 15);

  // The maximum temperature in degrees Celsius: 32 °F is drawn at 0.
  Shell::SetUnitSystem(Shell::SI);
  views.UpdateUnitSystem();
  QListWidgetItem* air = Entry(*graph, "Air Temperature");
  ASSERT_NE(air, nullptr);
  air->setCheckState(Qt::Checked);
  QListWidgetItem* depth = Entry(*graph, "Precipitation and Irrigation");
  depth->setCheckState(Qt::Checked);
  ASSERT_EQ(graph->Graph->NumberCharts(), 2);
  std::shared_ptr<PlotKit::Chart> chart = graph->Graph->Chart(1);
  // Axis titles in words, their units in brackets after them.
  EXPECT_EQ(chart->YAxis()->Title(), "Air temperature");
  EXPECT_EQ(chart->YAxis()->Units(), "(\u00B0C)");
  RecordSet& data = *graph->Data();
  auto seriesValues = [&](const char* field) -> RecordSet& {
    for (int32_t s = 1; s <= chart->NumberSeries(); ++s)
      if (chart->Series(s)->YDataField == field) return *chart->Series(s)->DataRecordSource();
    throw std::runtime_error("no series");
  };
  EXPECT_EQ(data.GetField("TempMax")->Units(), "\u00B0F");
  for (int32_t r = 1; r <= data.RecordCount(); r += 11) {
    const double f = data.RecordValueNumber(r, "TempMax");
    EXPECT_NEAR(seriesValues("TempMax").RecordValueNumber(r, "TempMax"), (f - 32) * 5 / 9, 1e-9);
  }
  UnitConversion& units = *Shell::Globals().SharedUnitConversion;
  double freezing = 32;
  units.ConvertValue(freezing, "\u00B0F", "\u00B0C");
  EXPECT_NEAR(freezing, 0, 1e-12);
  const double firstMax = data.RecordValueNumber(1, "TempMax");
  // A chart of an enumerated entry (one soil layer) follows the units as the others do.
  QListWidgetItem* layer = Entry(*graph, "Moisture Depth, Layer 1");
  ASSERT_NE(layer, nullptr);
  layer->setCheckState(Qt::Checked);
  ASSERT_EQ(graph->Graph->NumberCharts(), 3);
  std::shared_ptr<PlotKit::Chart> layerChart = graph->Graph->Chart(3);
  EXPECT_EQ(layerChart->Title(), "Layer Moisture Depth1");
  EXPECT_EQ(layerChart->YAxis()->Title(), "Water depth, layer 1");
  EXPECT_EQ(layerChart->YAxis()->Units(), "(mm)");
  ASSERT_EQ(layerChart->NumberSeries(), 1);
  const std::string layerField = layerChart->Series(1)->YDataField;
  EXPECT_EQ(layerField, "MstDep 1");
  EXPECT_EQ(layerChart->Series(1)->Label, "Layer 1");
  const double inches = data.RecordValueNumber(100, layerField);
  EXPECT_NEAR(layerChart->Series(1)->DataRecordSource()->RecordValueNumber(100, layerField), inches * 25.4, 1e-9);
  // The screenshots pass through a 14 pt font and back: the window is laid out
  // as it was, its time bar no taller than before.
  const QRect barBefore = graph->FControlButtons->geometry(), chartsBefore = graph->Graph->geometry();
  DeskTest::SaveWindowScreenshots(*graph->parentWidget(), "graph-field-si", "viewers");
  EXPECT_EQ(graph->FControlButtons->geometry(), barBefore);
  EXPECT_EQ(graph->Graph->geometry(), chartsBefore);
  // Back to English units: the values of the file again, exactly.
  // (the run window that owns the view passes the change on).
  Shell::SetUnitSystem(Shell::English);
  views.UpdateUnitSystem();
  chart = graph->Graph->Chart(1);
  EXPECT_EQ(chart->YAxis()->Units(), "(\u00B0F)");
  EXPECT_EQ(seriesValues("TempMax").RecordValueNumber(1, "TempMax"), firstMax);
  EXPECT_EQ(data.RecordValueNumber(1, "TempMax"), firstMax);  // the shared data never changed
  EXPECT_EQ(layerChart->YAxis()->Units(), "(in)");
  EXPECT_EQ(layerChart->Series(1)->DataRecordSource()->RecordValueNumber(100, layerField), inches);

  // Move and widen the time window.
  const double start = graph->Graph->XAxis()->ScaleMinimum();
  graph->CBForwardLarge->click();
  EXPECT_EQ(graph->Graph->XAxis()->ScaleMinimum(), AddMonths(start, 12));
  EXPECT_TRUE(graph->CBBackwardSmall->isEnabled());
  graph->SBSpan->SetValue(24);
  EXPECT_EQ(graph->Graph->XAxis()->ScaleMaximum(), AddMonths(graph->Graph->XAxis()->ScaleMinimum(), 24) - 1);
  graph->SBSpan->SetValue(25);
  EXPECT_EQ(graph->LSpanUnits->text(), "Years");
  EXPECT_EQ(graph->SBSpan->Value(), 3);
  graph->CBEnding->click();
  EXPECT_FALSE(graph->CBForwardLarge->isEnabled());
  EXPECT_EQ(graph->Graph->XAxis()->ScaleMaximum(), graph->Window().LastDate);
  DeskTest::SaveWindowScreenshots(*graph->parentWidget(), "graph-field-years", "viewers");

  // Save as PNG and SVG at 800 x 600, print to a PDF file.
  // The size comes from the image size dialog, which the second time shows the size chosen first.
  std::vector<QSize> presets;
  for (const char* name : {"chart.png", "chart.svg"}) {
    const std::string path = scratch_->Path(name);
    Shell::SetCommonDialog([&](const Shell::FileRequest& request) {
      EXPECT_EQ(request.Type, "Bitmap");
      return path;
    });
    DeskTest::WhenModal<PlotKit::FormImageSize>([&](PlotKit::FormImageSize* dialog) {
      presets.emplace_back(dialog->ImageWidth(), dialog->ImageHeight());
      dialog->SetImageWidth(800);
      dialog->SetImageHeight(600);
      dialog->accept();
    });
    graph->SaveChartAs();
    EXPECT_EQ(graph->ImageFile(), path);
    EXPECT_TRUE(fs::exists(path)) << name;
  }
  ASSERT_EQ(presets.size(), 2u);
  EXPECT_EQ(presets[1], QSize(800, 600));
  EXPECT_EQ(graph->ImageSize(), QSize(800, 600));
  const QImage png(QString::fromStdString(scratch_->Path("chart.png")));
  EXPECT_EQ(png.size(), QSize(800, 600));
  EXPECT_NE(ReadBytes(scratch_->Path("chart.svg")).find("<svg"), std::string::npos);
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString(scratch_->Path("chart.pdf")));
  graph->PrintChart(printer);
  const std::string pdf = ReadBytes(scratch_->Path("chart.pdf"));
  EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
  EXPECT_NE(pdf.find("/Type /Page"), std::string::npos);
  EXPECT_TRUE(views.CloseAll());
}

// On a dark desktop every series stands out from the page it is drawn on, in
// the colour its graph options give it.
TEST_F(GraphViewerTest, EverySeriesStandsOutFromThePageOnADarkPalette) {
  ResultViews views(RunType::Field);
  views.SetBasePath(Base("field/sandy-loam"));
  FormViewGraph* graph = OpenGraph(views);
  ASSERT_NE(graph, nullptr);
  platform::guitest::LookScope dark(platform::guitest::Look::Dark);
  for (const char* caption : {"Air Temperature", "Precipitation and Irrigation", "Moisture Depth, Layer 1"}) {
    QListWidgetItem* item = Entry(*graph, caption);
    ASSERT_NE(item, nullptr) << caption;
    item->setCheckState(Qt::Checked);
  }
  ASSERT_EQ(graph->Graph->NumberCharts(), 3);
  const QImage image = graph->Graph->RenderImage(1).convertToFormat(QImage::Format_RGB32);
  std::map<ColorValue, int> counts;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) ++counts[platform::FromQColor(image.pixelColor(x, y))];
  const ColorValue page =
      std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
  for (int32_t c = 1; c <= graph->Graph->NumberCharts(); ++c) {
    const PlotKit::Chart& chart = *graph->Graph->Chart(c);
    for (int32_t s = 1; s <= chart.NumberSeries(); ++s) {
      const ColorValue colour = chart.Series(s)->BarColor;
      // Drawn in the colour given, and that colour stands out from the page.
      EXPECT_GT(counts[colour], 50) << chart.Title() << ": " << std::hex << colour;
      EXPECT_GE(platform::ContrastRatio(colour, page), 3.0)
          << chart.Title() << ": " << std::hex << colour << " on " << page;
    }
  }
  platform::guitest::SaveScreenshot(image, QStringLiteral(KOVA_SCREENSHOT_DIR "/dark"), "viewers", "graph-series");
  EXPECT_TRUE(views.CloseAll());
}

// The chart lists show every entry whole at every font size: the column widens
// with the font instead of cutting the entries off, up to half the window, where
// a list too narrow still scrolls across.
TEST_F(GraphViewerTest, TheChartListsShowTheirEntriesWholeAtEveryFontSize) {
  ResultViews views(RunType::Field);
  views.SetBasePath(Base("field/sandy-loam"));
  FormViewGraph* graph = OpenGraph(views);
  ASSERT_NE(graph, nullptr);
  ASSERT_FALSE(graph->LVGraphOptions.empty());
  platform::guitest::AtEveryTestFontSize([&](double points) {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    for (size_t tab = 0; tab < graph->LVGraphOptions.size(); ++tab) {
      graph->TCGraphOptions->setCurrentIndex(static_cast<int>(tab));
      QApplication::processEvents();
      QListWidget& list = *graph->LVGraphOptions[tab];
      ASSERT_GT(list.count(), 0);
      for (int row = 0; row < list.count(); ++row) {
        if (list.sizeHintForIndex(list.model()->index(row, 0)).width() <= list.viewport()->width()) continue;
        EXPECT_GE(graph->TCGraphOptions->width(), graph->Form()->width() / 2)
            << points << " pt: " << list.item(row)->text().toStdString();
        EXPECT_GT(list.horizontalScrollBar()->maximum(), 0)
            << points << " pt: " << list.item(row)->text().toStdString();
      }
      if (tab == 1)
        DeskTest::SaveScreenshot(graph->parentWidget()->grab().toImage(),
                                 "graph-lists-" + std::to_string(static_cast<int>(points)) + "pt", "viewers");
    }
  });
  EXPECT_TRUE(views.CloseAll());
}

// The span's number and units stand at least a space clear of the span bar,
// which is as tall as their text line, at every font size.
TEST_F(GraphViewerTest, TheSpanTextsStandClearOfTheSpanBarAtEveryFontSize) {
  ResultViews views(RunType::Field);
  views.SetBasePath(Base("field/sandy-loam"));
  FormViewGraph* graph = OpenGraph(views);
  ASSERT_NE(graph, nullptr);
  // The first and last columns of a label's ink, in its parent's coordinates.
  auto ink = [](QLabel& label) {
    const QImage image = label.grab().toImage();
    const double ratio = image.devicePixelRatio();
    int first = image.width(), last = -1;
    for (int x = 0; x < image.width(); ++x)
      for (int y = 0; y < image.height(); ++y)
        if (image.pixel(x, y) != image.pixel(0, 0)) {
          first = std::min(first, x);
          last = std::max(last, x);
        }
    return std::pair(label.x() + static_cast<int>(first / ratio), label.x() + static_cast<int>(last / ratio));
  };
  platform::guitest::AtEveryTestFontSize([&](double points) {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    const QRect bar = graph->SBSpan->geometry();
    const QFontMetrics metrics = graph->LSpanNumber->fontMetrics();
    const int space = metrics.horizontalAdvance(' ');
    ASSERT_FALSE(graph->LSpanNumber->text().isEmpty());
    EXPECT_GE(bar.left() - ink(*graph->LSpanNumber).second - 1, space) << points << " pt: the number";
    EXPECT_GE(ink(*graph->LSpanUnits).first - bar.right() - 1, space) << points << " pt: the units";
    EXPECT_GE(bar.height(), metrics.height()) << points << " pt";
    DeskTest::SaveScreenshot(graph->FControlButtons->grab().toImage(),
                             "graph-span-" + std::to_string(static_cast<int>(points)) + "pt", "viewers");
  });
  EXPECT_TRUE(views.CloseAll());
}

TEST_F(GraphViewerTest, DrawsEveryChartOfThePond) {
  ResultViews views(RunType::Pond);
  views.SetBasePath(Base("pond/farm-pond"));
  FormViewGraph* graph = OpenGraph(views);
  ASSERT_NE(graph, nullptr);
  EXPECT_EQ(graph->GraphType(), "Pond");
  int ticked = 0, ghosted = 0;
  TickEveryChart(*graph, ticked, ghosted);
  EXPECT_GT(ticked, 3);
  QListWidget& first = *graph->LVGraphOptions.at(0);
  graph->TCGraphOptions->setCurrentIndex(0);
  for (int row = 0; row < first.count() && row < 3; ++row)
    if (first.item(row)->flags() & Qt::ItemIsUserCheckable) first.item(row)->setCheckState(Qt::Checked);
  DeskTest::SaveWindowScreenshots(*graph->parentWidget(), "graph-pond", "viewers");
  graph->CBUnselectAll->click();
  EXPECT_EQ(graph->Graph->NumberCharts(), 0);
  EXPECT_EQ(first.item(0)->checkState(), Qt::Unchecked);
}

// A graph file wider than the viewer's bound is refused with a message: no
// field and no record of it is read.
TEST_F(GraphViewerTest, AGraphFileWithTooManyColumnsIsRefusedWithAMessage) {
  std::string bytes = DeskTest::ReadBytes(Base("field/sandy-loam.grf"));
  const size_t header = bytes.find("\r\n", bytes.find("Field Output\r\n") + 14);
  ASSERT_NE(header, std::string::npos);
  std::string extra;
  for (int c = 1; c <= FormViewGraph::MaxColumns; ++c) extra += "\tX" + std::to_string(c);
  bytes.insert(header, extra);
  DeskTest::WriteBytes(Base("field/wide.grf"), bytes);
  ResultViews views(RunType::Field);
  views.SetBasePath(Base("field/wide"));
  FormViewGraph* graph = OpenGraph(views);
  ASSERT_NE(graph, nullptr);
  ASSERT_EQ(scratch_->Messages.size(), 1u);
  EXPECT_NE(scratch_->Messages[0].toStdString().find("columns; a graph is drawn from a file of at most 100000 columns."),
            std::string::npos)
      << scratch_->Messages[0].toStdString();
  EXPECT_EQ(graph->Data()->RecordCount(), 0);
  EXPECT_TRUE(views.CloseAll());
}

// The charts print on the page the print dialog chose, its orientation
// included, each chart across the page's width beside its legend.
TEST_F(GraphViewerTest, ChartsPrintAcrossThePageInItsOrientation) {
  ResultViews views(RunType::Field);
  views.SetBasePath(Base("field/sandy-loam"));
  FormViewGraph* graph = OpenGraph(views);
  ASSERT_NE(graph, nullptr);
  for (const char* caption : {"Air Temperature", "Precipitation and Irrigation"})
    Entry(*graph, caption)->setCheckState(Qt::Checked);
  ASSERT_EQ(graph->Graph->NumberCharts(), 2);
  const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
  ASSERT_FALSE(tool.isEmpty()) << "pdftotext (poppler-utils) reads the printed page back";
  static const QRegularExpression pageSize(QStringLiteral(R"re(<page width="([\d.]+)" height="([\d.]+)")re"));
  static const QRegularExpression month(
      QStringLiteral(R"re(<word xMin="([\d.]+)" yMin="[\d.]+" xMax="([\d.]+)" yMax="[\d.]+">(Jan|Dec)</word>)re"));
  for (QPageLayout::Orientation orientation : {QPageLayout::Landscape, QPageLayout::Portrait}) {
    SCOPED_TRACE(orientation == QPageLayout::Landscape ? "landscape" : "portrait");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageOrientation(orientation);
    const QString path = QString::fromStdString(scratch_->Path("charts.pdf"));
    printer.setOutputFileName(path);
    graph->PrintChart(printer);
    QProcess process;
    process.start(tool, {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    ASSERT_TRUE(process.waitForFinished(20000));
    const QString html = QString::fromUtf8(process.readAllStandardOutput());
    const QRegularExpressionMatch page = pageSize.match(html);
    ASSERT_TRUE(page.hasMatch());
    const double width = page.captured(1).toDouble(), height = page.captured(2).toDouble();
    EXPECT_EQ(width > height, orientation == QPageLayout::Landscape) << width << " x " << height;
    // The month labels under the lower chart span its plot, most of the page's width.
    double first = width, last = 0;
    for (auto match = month.globalMatch(html); match.hasNext();) {
      const QRegularExpressionMatch m = match.next();
      first = std::min(first, m.captured(1).toDouble());
      last = std::max(last, m.captured(2).toDouble());
    }
    ASSERT_GT(last, first);
    EXPECT_GT(last - first, 0.6 * width) << first << " .. " << last << " of " << width;
  }
}

// A file that is not a graph file of the viewer's type (a picture renamed, the
// table of the other model) is refused with a message that says so.
TEST_F(GraphViewerTest, AFileThatIsNotAGraphFileOfItsTypeIsRefused) {
  ResultViews views(RunType::Field);
  views.SetBasePath(Base("field/sandy-loam"));
  FormViewGraph* graph = OpenGraph(views);
  ASSERT_NE(graph, nullptr);
  const std::string picture = scratch_->Path("picture.grf");
  DeskTest::WriteBytes(picture, std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
  std::string pondGraph;
  for (const auto& entry : fs::directory_iterator(Base("pond")))
    if (ReadBytes(entry.path().string()).find("\r\nPond Output\r\n") != std::string::npos)
      pondGraph = entry.path().string();
  ASSERT_FALSE(pondGraph.empty());
  for (const std::string& file : {picture, pondGraph}) {
    SCOPED_TRACE(file);
    scratch_->Messages.clear();
    graph->SetFileName(file);
    EXPECT_FALSE(graph->Reading());
    ASSERT_EQ(scratch_->Messages.size(), 1u);
    EXPECT_TRUE(scratch_->Messages[0].contains("is not a Field graph file")) << scratch_->Messages[0].toStdString();
  }
}

// A new graph viewer opens inside the document area of a main window of the
// default size, at a useful size: its chart lists and its chart whole.
TEST_F(GraphViewerTest, ANewViewerOpensInsideTheDocumentArea) {
  Shell::MainWindow()->resize(900, 640);
  QApplication::processEvents();
  ResultViews views(RunType::Field);
  views.SetBasePath(Base("field/sandy-loam"));
  views.View(0);
  auto* graph = dynamic_cast<FormViewGraph*>(views.Viewer(0));
  ASSERT_NE(graph, nullptr);
  QApplication::processEvents();
  QWidget* frame = graph->parentWidget();
  QWidget* area = frame->parentWidget();
  EXPECT_TRUE(area->rect().contains(frame->geometry()));
  EXPECT_GE(frame->width(), area->width() * 3 / 4);
  EXPECT_GE(frame->height(), area->height() * 3 / 4);
  EXPECT_TRUE(DeskTest::WaitFor([&] { return !graph->Reading(); }, 120000));
  DeskTest::SaveWindowScreenshots(*Shell::MainWindow(), "graph-new-viewer", "viewers");
}

// In a chart list Space marks the current entry bold and plain again, and
// changes neither its tick nor the charts; Enter ticks and clears it.
TEST_F(GraphViewerTest, SpaceMarksAChartEntryBoldAndEnterTicksIt) {
  ResultViews views(RunType::Pond);
  views.SetBasePath(Base("pond/farm-pond"));
  FormViewGraph* graph = OpenGraph(views);
  ASSERT_NE(graph, nullptr);
  graph->TCGraphOptions->setCurrentIndex(0);
  QListWidget& list = *graph->LVGraphOptions.at(0);
  int row = 0;
  while (row < list.count() && !(list.item(row)->flags() & Qt::ItemIsUserCheckable)) ++row;
  ASSERT_LT(row, list.count());
  QListWidgetItem* item = list.item(row);
  list.setFocus();
  list.setCurrentItem(item);
  QTest::keyClick(&list, Qt::Key_Space);
  EXPECT_TRUE(item->font().bold());
  EXPECT_EQ(item->checkState(), Qt::Unchecked);
  EXPECT_EQ(graph->Graph->NumberCharts(), 0);
  QTest::keyClick(&list, Qt::Key_Return);
  EXPECT_EQ(item->checkState(), Qt::Checked);
  EXPECT_EQ(graph->Graph->NumberCharts(), 1);
  QTest::keyClick(&list, Qt::Key_Space);
  EXPECT_FALSE(item->font().bold());
  EXPECT_EQ(item->checkState(), Qt::Checked);
  EXPECT_EQ(graph->Graph->NumberCharts(), 1);
  QTest::keyClick(&list, Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_EQ(item->checkState(), Qt::Unchecked);
  EXPECT_EQ(graph->Graph->NumberCharts(), 0);
}

// F1 opens the graph viewer's own page wherever its focus is: in a chart
// list, on the charts, the span bar, a button or the tabs.
TEST_F(GraphViewerTest, F1OpensTheGraphViewersPageFromEachOfItsControls) {
  ResultViews views(RunType::Pond);
  views.SetBasePath(Base("pond/farm-pond"));
  FormViewGraph* graph = OpenGraph(views);
  ASSERT_NE(graph, nullptr);
  Activate(graph);
  std::vector<QUrl> opened;
  CommonGui::OpenUrlReplaced hook([&](const QUrl& url) {
    opened.push_back(url);
    return true;
  });
  const std::vector<QWidget*> controls = {graph->LVGraphOptions.at(0), graph->Graph, graph->SBSpan,
                                          graph->CBUnselectAll, graph->TCGraphOptions->tabBar(), graph->CBForwardSmall};
  for (QWidget* control : controls) {
    const std::string name = control->metaObject()->className();
    control->setFocus();
    ASSERT_TRUE(DeskTest::WaitFor([&] { return QApplication::focusWidget() == control; })) << name;
    opened.clear();
    QTest::keyClick(control, Qt::Key_F1);
    EXPECT_EQ(opened.size(), 1u) << name;
    if (opened.size() != 1) continue;
    EXPECT_TRUE(opened[0].toString().endsWith("/ViewGraph.htm")) << name << ": " << opened[0].toString().toStdString();
    EXPECT_TRUE(QFileInfo(opened[0].toLocalFile()).isFile()) << name;
  }
}

TEST_F(GraphViewerTest, ClosingInMidReadStopsTheReadAndReleasesItsData) {
  std::atomic<bool> held{false};
  FormViewGraph::ReadingHook = [&held](Runs::JobControl& control, int32_t line) {
    if (line < 200) return;
    held = true;
    // Held at this line until the window's close cancels the read.
    while (!control.Cancelled()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  };
  ResultViews views(RunType::Field);
  views.SetBasePath(Base("field/silty-clay-loam"));
  views.View(0);
  QPointer<FormViewGraph> graph = dynamic_cast<FormViewGraph*>(views.Viewer(0));
  ASSERT_TRUE(graph);
  ASSERT_TRUE(DeskTest::WaitFor([&] { return held.load(); }, 60000));
  std::weak_ptr<Database> reading = graph->ReadingDatabase();
  EXPECT_FALSE(reading.expired());
  EXPECT_TRUE(graph->Reading());
  EXPECT_TRUE(graph->Progress()->isVisible());
  EXPECT_FALSE(graph->Form()->isEnabled());
  graph->parentWidget()->resize(900, 600);
  DeskTest::SaveScreenshot(graph->parentWidget()->grab().toImage(), "graph-reading", "viewers");
  EXPECT_TRUE(views.CloseAll());
  // The read has unwound and let go of its database before the window went.
  EXPECT_TRUE(reading.expired());
  EXPECT_EQ(Runs::RunWorker::RunningJobs(), 0);
  EXPECT_EQ(views.Viewer(0), nullptr);
  EXPECT_TRUE(DeskTest::WaitFor([&] { return !graph; }));
}

// Two viewers read at once, each walking generic field rules of its own, read
// on the GUI thread; the ThreadSanitizer build runs this test too (README).
TEST_F(GraphViewerTest, TwoGraphViewersReadAtOnce) {
  std::atomic<int> reading{0};
  FormViewGraph::ReadingHook = [&reading](Runs::JobControl& control, int32_t) {
    // Each read waits at its first event until the other has begun as well.
    thread_local bool counted = false;
    if (counted) return;
    counted = true;
    ++reading;
    for (int wait = 0; wait < 30000 && reading.load() < 2 && !control.Cancelled(); ++wait)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  };
  ResultViews sandy(RunType::Field), silty(RunType::Field);
  sandy.SetBasePath(Base("field/sandy-loam"));
  silty.SetBasePath(Base("field/silty-clay-loam"));
  sandy.View(0);
  silty.View(0);
  auto* first = dynamic_cast<FormViewGraph*>(sandy.Viewer(0));
  auto* second = dynamic_cast<FormViewGraph*>(silty.Viewer(0));
  ASSERT_TRUE(first && second);
  ASSERT_TRUE(DeskTest::WaitFor([&] { return reading.load() == 2; }, 60000));
  ASSERT_TRUE(DeskTest::WaitFor([&] { return !first->Reading() && !second->Reading(); }, 600000));
  ASSERT_TRUE(first->Data() && second->Data());
  EXPECT_GT(first->Data()->RecordCount(), 365);
  EXPECT_GT(second->Data()->RecordCount(), 365);
  const std::shared_ptr<RecordSet> firstRules = first->Data()->GenericFieldsRS();
  const std::shared_ptr<RecordSet> secondRules = second->Data()->GenericFieldsRS();
  ASSERT_TRUE(firstRules && secondRules);
  EXPECT_NE(firstRules, secondRules);
  EXPECT_NE(firstRules, Shell::Globals().GraphExtraFieldsRS);
  EXPECT_EQ(firstRules->RecordCount(), Shell::Globals().GraphExtraFieldsRS->RecordCount());
  EXPECT_TRUE(sandy.CloseAll());
  EXPECT_TRUE(silty.CloseAll());
}

TEST_F(GraphViewerTest, TheTextViewerFindsEditsAndSavesTheDetailedBudget) {
  ResultViews views(RunType::Field);
  const std::string base = Base("field/sandy-loam");
  views.SetBasePath(base);
  const std::string budget = base + ".bdg";
  const std::string before = ReadBytes(budget);
  views.View(4);
  auto* viewer = dynamic_cast<FormViewText*>(views.Viewer(4));
  ASSERT_NE(viewer, nullptr);
  viewer->parentWidget()->resize(900, 600);
  ASSERT_TRUE(DeskTest::WaitFor([&] { return viewer->EB->height() > 50; }));
  EXPECT_EQ(viewer->Text().size(), before.size());  // Windows-1252 without characters above 127
  std::string word = "Description";
  viewer->Find(word, true, true);
  const int32_t at = viewer->EB->SelStart();
  ASSERT_GT(viewer->EB->SelLength(), 0);
  EXPECT_EQ(before.substr(static_cast<size_t>(at), 11), "Description");
  for (char c : std::string("Notes")) viewer->EB->CharacterPress(c);  // typed over the selection
  EXPECT_TRUE(viewer->Changed());
  DeskTest::SaveWindowScreenshots(*viewer->parentWidget(), "text-viewer-budget", "viewers");
  scratch_->SaveAnswer = Shell::YesNoCancel::Yes;
  EXPECT_TRUE(views.CloseAll());
  EXPECT_EQ(scratch_->SaveQuestions.size(), 1u);
  std::string expected = before;
  expected.replace(static_cast<size_t>(at), 11, "Notes");
  EXPECT_EQ(ReadBytes(budget), expected);  // only the edit; CR LF kept
  // The daily table and the daily chemistry open and scroll to their ends.
  for (int kind : {3, 7}) {
    views.View(kind);
    auto* table = dynamic_cast<FormViewText*>(views.Viewer(kind));
    ASSERT_NE(table, nullptr) << kind;
    EXPECT_GT(table->Text().size(), 100000u);
    table->EB->SetSelStart(static_cast<int32_t>(table->EB->ValueString().size()));
    table->EB->NavigationKey(33);  // Page Up
    QApplication::processEvents();
    EXPECT_FALSE(table->Changed());
  }
  EXPECT_TRUE(views.CloseAll());
}

// The menus follow the active window of the program: another program taking
// the focus (the browser F1 opens) and giving it back leaves the viewer the
// active window, its items usable and its keys its own; the project window
// that opened it stays behind, also when the graph viewer's read disabled the
// control that had the focus. A desktop tells the application of its
// deactivation before or after its window's (Linux: before), both ways here.
TEST_F(GraphViewerTest, AViewerKeepsItsMenusAndKeysWhenTheProgramIsActivatedAgain) {
  struct Case {
    int32_t viewType;
    std::vector<const char*> items;  // usable while the viewer is active
  } cases[] = {
      {0, {"MenuClose", "MenuSaveChart", "MenuSaveChartAs", "MenuPrintChart"}},
      {4, {"MenuClose", "MenuSaveAs", "MenuPrint", "MenuFind", "MenuFindNext"}},
  };
  const auto application = [](QEvent::Type type) {
    QEvent event(type);
    QApplication::sendEvent(qApp, &event);
  };
  QMdiArea& area = *Shell::MainWindow()->DocumentArea();
  for (const Case& c : cases) {
    for (bool applicationFirst : {true, false}) {
      SCOPED_TRACE(std::to_string(c.viewType) + (applicationFirst ? ", application first" : ", window first"));
      QPointer<QWidget> project = Shell::LoadForm("FormFieldProject");
      ASSERT_TRUE(project);
      Shell::ShowForm(project);
      static_cast<DeskTest::TestDocument*>(project.data())->Edit->setFocus();
      ResultViews views(RunType::Field);
      views.SetBasePath(Base("field/sandy-loam"));
      views.View(c.viewType);
      QPointer<ResultViewer> viewer = views.Viewer(c.viewType);
      ASSERT_TRUE(viewer);
      auto* graph = qobject_cast<FormViewGraph*>(viewer.data());
      ASSERT_TRUE(DeskTest::WaitFor([&] { return !graph || !graph->Reading(); }, 120000));
      QApplication::processEvents();
      for (const char* item : c.items) EXPECT_TRUE(Enabled(item)) << "before: " << item;

      if (applicationFirst) application(QEvent::ApplicationDeactivate);
      QApplication::setActiveWindow(nullptr);
      if (!applicationFirst) application(QEvent::ApplicationDeactivate);
      QApplication::processEvents();
      if (applicationFirst) application(QEvent::ApplicationActivate);
      QApplication::setActiveWindow(Shell::MainWindow());
      if (!applicationFirst) application(QEvent::ApplicationActivate);
      QApplication::processEvents();

      EXPECT_EQ(area.activeSubWindow(), viewer->parentWidget());
      EXPECT_EQ(area.subWindowList(QMdiArea::StackingOrder).last(), viewer->parentWidget());
      for (const char* item : c.items) EXPECT_TRUE(Enabled(item)) << "after: " << item;
      QWidget* focus = QApplication::focusWidget();
      QTest::keyClick(focus ? focus : Shell::MainWindow(), Qt::Key_W, Qt::ControlModifier);
      EXPECT_TRUE(DeskTest::WaitFor([&] { return !viewer; }, 2000));
      EXPECT_TRUE(project);
      views.CloseAll();
      if (project) project->parentWidget()->close();
      QApplication::processEvents();
    }
  }
}

// The viewer opens whole in a laptop's main window at the classic sizes and
// in a desktop's at 14 pt: its span buttons and Unselect All in view, no
// sideways scrolling, no control cut.
TEST_F(GraphViewerTest, FitsTheMainWindowAtEverySize) {
  ResultViews views(RunType::Field);
  views.SetBasePath(Base("field/sandy-loam"));
  const auto faults = DeskTest::FitFaultsAtEverySize([&] { return OpenGraph(views); }, "graph-viewer", "viewers");
  EXPECT_TRUE(faults.empty()) << platform::guitest::FaultLines(faults);
}

}  // namespace
}  // namespace Viewers
