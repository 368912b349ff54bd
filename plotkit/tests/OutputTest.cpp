// Long daily series (the sample study's twenty years, a century of days),
// saving as PNG, BMP and SVG, printing to PDF, and the stored properties.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QPrinter>
#include <QTemporaryDir>
#include <cerrno>

#include "common/DateTime.h"
#include "common/Errors.h"
#include "common/ReplaceFile.h"
#include "plotkit/render/ChartDisplay.h"
#include "plotkit/tests/DataFixtures.h"
#include "widgetpack/tests/TestSupport.h"

using namespace PlotKit;

using namespace PlotKitTest;

namespace {

// Fills a chart display with generated daily data and checks what comes out of it: rendered
// images, saved files, a PDF and stored properties. SetUp gives each test a fresh control of 900 x
// 520. Tests that need data call DailyCharts first, which builds two charts; the property test
// adds its own charts, because it begins by storing an untouched control. The failed-save test
// also changes a shared prompt pointer and a forced failure that live outside the fixture, so it
// sets both back.
struct Output : ::testing::Test {
  std::unique_ptr<ChartDisplay> control;
  void SetUp() override {
    WidgetPackTest::UseTestScreen();
    control = std::make_unique<ChartDisplay>();
    control->InitProperties();
    control->resize(900, 520);
  }
  // The sample study's graph: three daily series over `days` days, in two charts.
  void DailyCharts(int days) {
    auto data = MakeDailyTable(days, DateTime::DateSerial(1990, 1, 1));
    // Redraw stays off while the data, axes and series are put in place, and is turned on again as
    // the last step, so no half-built graph is asked for.
    control->SetAllowRedraw(false);
    control->SetDataRecordSource(data);
    control->SetChartArrangement(ChartArrangementEnum::SynchronizeX);
    control->XAxis()->SetScaleFormat("yyyy");
    control->XAxis()->SetDateGroup(true);
    auto top = control->AddChart(QStringLiteral("Precipitation and runoff"));
    auto rain = top->AddSeries("Date", "Precipitation");
    rain->SetLine(0xC04000, 0, 1);
    rain->Label = "Precipitation";
    auto runoff = top->AddSeries("Date", "Runoff");
    runoff->SetLine(0x2020D0, 0, 1);
    runoff->Label = "Runoff";
    top->YAxis()->SetTitle("Depth");
    top->YAxis()->SetUnits("in");
    top->YAxis()->SetTitleTextRotation(90);
    auto bottom = control->AddChart(QStringLiteral("Soil water"));
    auto soil = bottom->AddSeries("Date", "SoilWater");
    soil->SetFill(0x60C060, 8);
    soil->SetLine(0x208020, 0, 1);
    soil->Label = "Soil water";
    bottom->YAxis()->SetTitle("Soil water");
    bottom->YAxis()->SetUnits("in");
    bottom->YAxis()->SetTitleTextRotation(90);
    control->SetSeriesLabelPosition(SeriesLabelEnum::LegendRight);
    control->SetAllowRedraw(true);
  }
};

TEST_F(Output, TwentyYearGraph) {
  // Twenty years of 365 days plus the five leap days of 1992 to 2008 make 7305, so the last point
  // falls on 31 December 2009.
  DailyCharts(7305);
  QImage image = control->RenderCharts(900, 520);
  platform::guitest::SaveTestScreenshot(image, QStringLiteral("plotkit"), QStringLiteral("twenty-years"));
  // The axis must start exactly on the first day, with no rounding down to an earlier date.
  EXPECT_DOUBLE_EQ(control->XAxis()->ScaleMinimum(), DateTime::DateSerial(1990, 1, 1));
  EXPECT_GT(control->XAxis()->ScaleMaximum(), DateTime::DateSerial(2009, 12, 30));
  EXPECT_EQ(control->Chart(1)->YAxis()->NumberSeries(), 2);
}

TEST_F(Output, CenturyOfDailyPoints) {
  DailyCharts(36500);
  QImage image = control->RenderCharts(900, 520);
  platform::guitest::SaveTestScreenshot(image, QStringLiteral("plotkit"), QStringLiteral("century-daily"));
  EXPECT_EQ(control->Chart(2)->XAxis()->NumberSeries(), 1);
  // 36500 daily points lie 36499 days apart from first to last. As the test is strict, the axis
  // has to reach beyond that span.
  EXPECT_GT(control->XAxis()->ScaleMaximum() - control->XAxis()->ScaleMinimum(), 36499);
}

TEST_F(Output, SavedFilesHaveTheAskedSize) {
  DailyCharts(730);
  QTemporaryDir dir;
  for (const char* name : {"chart.png", "chart.bmp"}) {
    QString path = dir.filePath(QString::fromLatin1(name));
    // 400 x 300 differs from the control's own 900 x 520, so the right size can only come from the
    // arguments.
    control->SaveChart(path, 400, 300);
    QImageReader reader(path);
    EXPECT_EQ(reader.size(), QSize(400, 300)) << name;
  }
  QFile bmp(dir.filePath(QStringLiteral("chart.bmp")));
  ASSERT_TRUE(bmp.open(QIODevice::ReadOnly));
  // The first two bytes of a BMP file are its signature; this catches another format saved under
  // the .bmp name.
  EXPECT_EQ(bmp.read(2), QByteArray("BM"));
  QString svgPath = dir.filePath(QStringLiteral("chart.svg"));
  control->SaveChart(svgPath, 640, 480);
  QFile svg(svgPath);
  ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
  QByteArray text = svg.readAll();
  EXPECT_TRUE(text.contains("width=\"") && text.contains("viewBox=\"0 0 640 480\"")) << text.left(400).constData();
  // Either element will do, since both show that shapes were written as vectors.
  EXPECT_TRUE(text.contains("<polyline") || text.contains("<path"));
}

// A save that fails at any step of writing (a full disk, a refused rename)
// leaves the picture that was there whole and says so; it never leaves a cut one.
TEST_F(Output, AFailedSaveLeavesTheOldPictureWholeAndSaysSo) {
  DailyCharts(365);
  QTemporaryDir dir;
  Errors::RecordingPrompt prompt;
  // The context holds a pointer to this local recorder until the last line of the test sets it
  // back to null.
  PlotKitContext().Prompt = &prompt;
  // One failure for each stage of replacing a file: a read-only file system, a full disk and an
  // input/output error.
  const struct {
    FileUtilities::ReplaceStep Step;
    int Error;
  } failures[] = {{FileUtilities::ReplaceStep::CreateTemporary, EROFS},
                  {FileUtilities::ReplaceStep::Write, ENOSPC},
                  {FileUtilities::ReplaceStep::Rename, EIO}};
  for (const char* name : {"old.png", "old.bmp", "old.svg"}) {
    const QString path = dir.filePath(QString::fromLatin1(name));
    {
      // The inner block closes the file at its end, so the old bytes are on disk before the first
      // save is tried.
      QFile old(path);
      ASSERT_TRUE(old.open(QIODevice::WriteOnly));
      old.write("the old picture");
    }
    for (const auto& f : failures) {
      // Calls pile up over all nine failures, three files by three steps, so each save is compared
      // with the count just before it and must add exactly one.
      const size_t calls = prompt.Calls.size();
      FileUtilities::FailReplaceStepForTests(f.Step, f.Error);
      control->SaveChart(path, 320, 200);
      // Turned off right after the save, so that the successful save further down is not made to
      // fail too.
      FileUtilities::FailReplaceStepForTests(FileUtilities::ReplaceStep::None, 0);
      QFile kept(path);
      ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
      EXPECT_EQ(kept.readAll(), QByteArray("the old picture")) << name;
      EXPECT_EQ(prompt.Calls.size(), calls + 1) << name << ": the failure is said";
    }
    // Hidden files are counted as well, so a leftover temporary file with a dot name would show.
    // The one entry is the old picture.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1) << "nothing left beside it";
    control->SaveChart(path, 320, 200);  // and a save that can write replaces it
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_NE(saved.readAll(), QByteArray("the old picture")) << name;
    // Removed so that the next name again starts with an empty directory and the count of one
    // holds.
    QFile::remove(path);
  }
  PlotKitContext().Prompt = nullptr;
}

TEST_F(Output, PrintsToPdf) {
  DailyCharts(730);
  QTemporaryDir dir;
  QString path = dir.filePath(QStringLiteral("chart.pdf"));
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(path);
  printer.setPageSize(QPageSize(QPageSize::Letter));
  printer.setResolution(300);
  // Taken before printing, which works at the printer's 300 dots per inch, to compare with the
  // value afterwards.
  int ppiBefore = control->State().PixelsPerInchY;
  control->PrintChart(&printer);
  QFile pdf(path);
  ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
  QByteArray bytes = pdf.readAll();
  EXPECT_TRUE(bytes.startsWith("%PDF"));
  // Letter is 8.5 x 11 inches, and at 72 points to the inch that gives 612 x 792, whatever the
  // printer resolution.
  EXPECT_TRUE(bytes.contains("/MediaBox [0 0 612.000000 792.000000]"));  // letter paper, in points
  EXPECT_EQ(control->State().PixelsPerInchY, ppiBefore);  // the screen's measures are back
  EXPECT_EQ(control->State().Margin, control->State().Spacing);
}

TEST_F(Output, PropertiesRoundTrip) {
  platform::PropertyBag empty;
  control->WriteProperties(empty);
  // A new control stores only its five face names.
  EXPECT_EQ(empty.Keys().size(), 5) << empty.ToText().toStdString();
  control->SetTitle(QStringLiteral("Stored"));
  control->SetChartArrangement(ChartArrangementEnum::Align);
  control->XAxis()->SetUnits("in");
  control->XAxis()->SetWrapTitle(false);
  auto chart = control->AddChart(QStringLiteral("First"));
  chart->SetPlotBorderWidth(0);
  // Both axes get 90, yet the checks below expect a stored key for X only: a value equal to an
  // axis's default is left out of the bag.
  chart->YAxis()->SetTitleTextRotation(90);
  chart->XAxis()->SetTitleTextRotation(90);
  chart->YAxis()->SetTitleAlignment(10);
  auto s = chart->AddSeries("Date", "Runoff");
  s->Label = "Runoff";
  s->SetMarker(255, 3, 7);
  control->AddChart(QStringLiteral("Second, no series"));
  control->AddChart(QStringLiteral("Third"))->AddSeries("A", "B");
  platform::PropertyBag bag;
  control->WriteProperties(bag);
  // Passes when the key is absent or holds 0. Together with the next line, which demands the key,
  // it means that a width of 0 is stored.
  EXPECT_FALSE(bag.Contains(QStringLiteral("PlotBorderWidth1")) && bag.ReadDouble(QStringLiteral("PlotBorderWidth1"), 1) != 0);
  EXPECT_TRUE(bag.Contains(QStringLiteral("PlotBorderWidth1")));
  EXPECT_FALSE(bag.Contains(QStringLiteral("YTitleRotation1")));
  EXPECT_TRUE(bag.Contains(QStringLiteral("XTitleRotation1")));
  // 8 is the fallback for a missing key, so reading 0 proves that the value was stored.
  EXPECT_EQ(bag.ReadLong(QStringLiteral("BarFillStyle1Chart1"), 8), 0);
  // Read back through lower-case keys, as host windows store them.
  platform::PropertyBag lower;
  // Each key comes from the bag itself, so Stored has a value to point to. The odd one-character
  // default matches none of the values set here, so no entry is skipped for equalling its default.
  for (const QString& key : bag.Keys()) lower.WriteProperty(key.toLower(), *bag.Stored(key), QString(QChar(1)));
  ChartDisplay copy;
  copy.ReadProperties(lower);
  EXPECT_EQ(copy.Title(), QStringLiteral("Stored"));
  EXPECT_EQ(copy.NumberCharts(), 3);
  // The chart without series must keep its place, or the third chart would move up to second.
  EXPECT_EQ(copy.Chart(2)->NumberSeries(), 0);
  EXPECT_EQ(copy.Chart(1)->Series(1)->Label, "Runoff");
  EXPECT_EQ(copy.Chart(1)->Series(1)->MarkerSize, 7);
  EXPECT_EQ(copy.Chart(1)->YAxis()->TitleAlignment(), 10);
  EXPECT_EQ(copy.XAxis()->Units(), "in");
  EXPECT_FALSE(copy.XAxis()->WrapTitle());
  platform::PropertyBag again;
  copy.WriteProperties(again);
  // Writing the copy again must give the same text, which also covers properties not checked one
  // by one above and shows that the lower-case keys left no trace.
  EXPECT_EQ(again.ToText(), bag.ToText());
}

}  // namespace
