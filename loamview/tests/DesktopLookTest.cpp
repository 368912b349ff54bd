// The texture triangle and the soil water panel on the desktop's colours and
// fonts: every text stands out from what it is drawn on with a dark palette
// (a class label on the navy or maroon class is drawn light), and the panel
// lays out at every test font size without overlapping rows.

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "loamview/FormAboutSoilWater.h"
#include "loamview/SoilWaterControl.h"
#include "loamview/TextureTriangle.h"
#include "loamview/tests/LoamViewTestSupport.h"
#include "platform/DeviceContext.h"
#include "platform/Fonts.h"
#include "platform/SystemColors.h"
#include "platform/testing/PageChecks.h"
#include "plotkit/render/ChartDisplay.h"
#include "widgetpack/Slider.h"
#include "widgetpack/SliderPaint.h"
#include "widgetpack/TextMeasure.h"

using namespace LoamView;
using namespace LoamViewTest;
using platform::guitest::Look;
using platform::guitest::LookScope;

namespace {

class DesktopLookTest : public PanelTest {};

// The panel with its properties set, shown at 880 by 660 pixels.
std::unique_ptr<SoilWaterControl> ShownDialogPanel() {
  auto panel = std::make_unique<SoilWaterControl>();
  panel->InitProperties();
  panel->resize(880, 660);
  panel->show();
  QApplication::processEvents();
  return panel;
}

}  // namespace

TEST_F(DesktopLookTest, TriangleTextsStandOutOnADarkPalette) {
  LookScope dark(Look::Dark);
  TextureTriangle& t = Place<TextureTriangle>(10, 10, 359, 291);
  Show();
  t.repaint();
  platform::TextProbe probe;
  const QImage image = t.RenderImage(1);
  ASSERT_GE(probe.Texts().size(), 30u);  // legend, classes, scales, titles
  const auto faults = platform::guitest::ContrastFaults(image, probe.Texts());
  EXPECT_TRUE(faults.empty()) << platform::guitest::FaultLines(faults);
  // The silty clay (navy) and silt (maroon) labels are light.
  for (const platform::DrawnText& text : probe.Texts()) {
    if (text.Text == "SiC" || text.Text == "Si") {
      EXPECT_EQ(text.Color, RGBColor(255, 255, 255)) << text.Text.toStdString();
    }
  }
  // The axis numbers take the desktop's text colour on its face.
  for (const platform::DrawnText& text : probe.Texts()) {
    if (text.Text == "50") {
      EXPECT_EQ(text.Color, platform::SysColor(platform::ColorButtonText));
    }
  }
  // Saved with its entry boxes, which the control's own drawing leaves out.
  platform::guitest::SaveScreenshot(platform::guitest::Grab(t), QStringLiteral(KOVA_SCREENSHOT_DIR "/dark"), "loamview",
                                    "contrast-triangle");
}

TEST_F(DesktopLookTest, PanelTextsStandOutOnADarkPalette) {
  LookScope dark(Look::Dark);
  SoilWaterControl& p = Place<SoilWaterControl>(0, 0, 880, 660);
  Show();
  p.repaint();
  for (ControlFrame* control : p.findChildren<ControlFrame*>()) {
    platform::TextProbe probe;
    const QImage image = control->RenderImage(1);
    const auto faults = platform::guitest::ContrastFaults(image, probe.Texts());
    EXPECT_TRUE(faults.empty()) << control->ClassName() << platform::guitest::FaultLines(faults);
  }
}

// The panel's layout does not read back what it set: laid out a second time,
// every child stays where it is (the unit band shrank on the second pass and
// every row under it moved up, so that a picture taken between two passes, as
// after a font change, had its rows apart from their labels).
TEST_F(DesktopLookTest, PanelLaysOutTheSameASecondTime) {
  SoilWaterControl& p = Place<SoilWaterControl>(0, 0, 880, 660);
  Show();
  std::vector<std::pair<QWidget*, QRect>> placed;
  for (QWidget* child : p.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) placed.emplace_back(child, child->geometry());
  p.ResizeControl();
  for (const auto& [child, geometry] : placed)
    EXPECT_EQ(child->geometry(), geometry) << child->metaObject()->className() << " " << child->objectName().toStdString();
}

TEST(DialogLayout, SoilWaterWindowsAtEveryFontSize) {
  WidgetPackTest::UseTestScreen();
  struct Case {
    const char* name;
    std::function<QWidget*()> make;
  } cases[] = {
      {"SoilWaterControl",
       [] {
         auto* panel = new SoilWaterControl;
         panel->InitProperties();
         panel->resize(880, 660);
         return panel;
       }},
      {"FormAboutSoilWater", [] { return new FormAboutSoilWater; }},
  };
  for (const Case& c : cases) {
    const auto faults = platform::guitest::LayoutFaultsAtEverySize(c.make, [&](QWidget& window, double points) {
      platform::guitest::SaveScreenshot(platform::guitest::Grab(window), QStringLiteral(KOVA_SCREENSHOT_DIR "/layout"),
                                        "loamview", QStringLiteral("%1-%2pt").arg(c.name).arg(points));
    });
    EXPECT_TRUE(faults.empty()) << c.name << platform::guitest::FaultLines(faults);
  }
}

// At its least size the panel's chart keeps a plot eight numbers wide at every
// font size, its axis titles on one line each, clear of each other and of the
// axes' numbers, and its legend under the plot inside the chart. Wider, the
// legend stands beside the plot; a saved picture has it beside the plot
// whatever the screen shows.
TEST(DialogLayout, SoilWaterChartHasRoomAtTheLeastSize) {
  WidgetPackTest::UseTestScreen();
  platform::guitest::AtEveryTestFontSize([&](double points) {
    SoilWaterControl panel;
    panel.InitProperties();
    panel.show();
    QApplication::processEvents();
    panel.resize(panel.minimumSizeHint());
    QApplication::processEvents();
    const QImage image = platform::guitest::Grab(panel);
    platform::guitest::SaveScreenshot(image, QStringLiteral(KOVA_SCREENSHOT_DIR "/layout"), "loamview",
                                      QStringLiteral("SoilWaterControl-least-%1pt").arg(points));
    const PlotKit::ChartLayout& layout = panel.ChartSoilProperties().LastLayout();
    ASSERT_EQ(layout.Charts.size(), 1u) << points << " pt";
    const PlotKit::ChartBox& box = layout.Charts[0];
    const int digits = QFontMetrics(QApplication::font()).horizontalAdvance(QStringLiteral("00"));
    EXPECT_GE(box.PlotWidth, 8 * digits) << points << " pt";
    const int yNumbers = box.Model->YAxis()->LabelsMaxWidth(), y2Numbers = box.Model->Y2Axis()->LabelsMaxWidth();
    EXPECT_LE(box.YTitle.Left + box.YTitle.Width, box.PlotLeft - yNumbers) << points << " pt";
    EXPECT_GE(box.Y2Title.Left, box.PlotLeft + box.PlotWidth + y2Numbers)
        << points << " pt";
    EXPECT_EQ(box.YTitle.Block.Lines.size(), 1u) << points << " pt";
    EXPECT_EQ(box.Y2Title.Block.Lines.size(), 1u) << points << " pt";
    const PlotKit::ChartDisplay& chart = panel.ChartSoilProperties();
    EXPECT_EQ(chart.SeriesLabelPosition(), PlotKit::SeriesLabelEnum::LegendBottom) << points << " pt";
    ASSERT_TRUE(box.Legend) << points << " pt";
    EXPECT_GE(box.LegendY, box.PlotTop + box.PlotHeight) << points << " pt";
    EXPECT_LE(box.LegendX + box.LegendWidth, chart.width()) << points << " pt";
    EXPECT_LE(box.LegendY + box.LegendHeight, chart.height()) << points << " pt";
    // The plot keeps a few lines of height for its curves.
    EXPECT_GE(box.PlotHeight, 3 * QFontMetrics(QApplication::font()).height()) << points << " pt";

    // A saved picture's legend stands right of the plot; the screen's stays below.
    QTemporaryDir folder;
    const QString file = QDir(folder.path()).filePath(QStringLiteral("chart.png"));
    platform::TextProbe probe;
    panel.SaveSoilChart(file, 800, 600);
    // The picture is drawn first (the screen redraws after it).
    const auto legend = std::find_if(probe.Texts().begin(), probe.Texts().end(), [](const platform::DrawnText& text) {
      return text.Text == QLatin1String("Matric + Osmotic");
    });
    ASSERT_NE(legend, probe.Texts().end()) << points << " pt";
    EXPECT_GT(legend->Box.left(), 600) << points << " pt";
    EXPECT_EQ(chart.SeriesLabelPosition(), PlotKit::SeriesLabelEnum::LegendBottom) << points << " pt";

    panel.resize(panel.width() + 400, panel.height());
    QApplication::processEvents();
    platform::guitest::Grab(panel);
    EXPECT_EQ(chart.SeriesLabelPosition(), PlotKit::SeriesLabelEnum::LegendRight) << points << " pt";
    const PlotKit::ChartBox& wide = chart.LastLayout().Charts.at(0);
    EXPECT_GE(wide.LegendX, wide.PlotLeft + wide.PlotWidth) << points << " pt";
  });
}

// The live panel at its design height of 7980 twips, 10800 wide, with a border
// two pixels wide (30 twips): at that width the legend stands beside the plot
// (at the design width of 9360 it stands under it), so the
// chart needs no room under the plot for it and the triangle keeps its share,
// 7980 - 60 - 1440 less a third of what is above 2880: 5280 twips, the chart
// 2640. At that share the chart keeps each axis title on one line, its numbers
// beside the plot and its whole legend inside it.
TEST(DialogLayout, WithTheLegendBesideThePlotTheTriangleKeepsItsShare) {
  WidgetPackTest::UseTestScreen();
  SoilWaterControl panel;
  panel.InitProperties();
  panel.SetBorderWidth(2);
  panel.show();
  QApplication::processEvents();
  panel.Size(10800, 7980);
  QApplication::processEvents();
  const QImage image = platform::guitest::Grab(panel);
  platform::guitest::SaveScreenshot(image, QStringLiteral(KOVA_SCREENSHOT_DIR "/layout"), "loamview",
                                    QStringLiteral("SoilWaterControl-design-size"));
  ASSERT_EQ(panel.ChildGeometryTwips(panel).size(), QSize(10800, 7980));
  const QRect triangle = panel.ChildGeometryTwips(panel.TT());
  const PlotKit::ChartDisplay& chart = panel.ChartSoilProperties();
  EXPECT_EQ(triangle.top(), 30);
  EXPECT_EQ(triangle.height(), 5280);
  EXPECT_EQ(panel.ChildGeometryTwips(chart).height(), 2640);
  EXPECT_EQ(chart.SeriesLabelPosition(), PlotKit::SeriesLabelEnum::LegendRight);
  const PlotKit::ChartLayout& layout = chart.LastLayout();
  ASSERT_EQ(layout.Charts.size(), 1u);
  const PlotKit::ChartBox& box = layout.Charts[0];
  EXPECT_EQ(box.YTitle.Block.Lines.size(), 1u);
  EXPECT_EQ(box.Y2Title.Block.Lines.size(), 1u);
  const int yNumbers = box.Model->YAxis()->LabelsMaxWidth(), y2Numbers = box.Model->Y2Axis()->LabelsMaxWidth();
  EXPECT_GT(yNumbers, 0);
  EXPECT_LE(box.YTitle.Left + box.YTitle.Width, box.PlotLeft - yNumbers);
  EXPECT_GE(box.Y2Title.Left, box.PlotLeft + box.PlotWidth + y2Numbers);
  EXPECT_LE(box.Y2Title.Left + box.Y2Title.Width, box.LegendX);
  ASSERT_TRUE(box.Legend);
  EXPECT_EQ(box.LegendRows, box.Model->NumberSeries());
  EXPECT_LE(box.LegendX + box.LegendWidth, chart.width());
  EXPECT_GE(box.LegendY, 0);
  EXPECT_LE(box.LegendY + box.LegendHeight, chart.height());
  EXPECT_GE(box.PlotHeight, 3 * QFontMetrics(QApplication::font()).height());
}

// The compaction slider's labels ("Loose" to "Sever") stand at least a label
// gap apart, neighbour from neighbour, at every font size.
TEST(DialogLayout, CompactionLabelsStandApartAtEveryFontSize) {
  WidgetPackTest::UseTestScreen();
  platform::guitest::AtEveryTestFontSize([&](double points) {
    const std::unique_ptr<SoilWaterControl> panel = ShownDialogPanel();
    const WidgetPack::Slider& slider = panel->SliderCompaction();
    const WidgetPack::SliderPlacement place = slider.Placement();
    ASSERT_EQ(place.TickCount, 5) << points << " pt";
    const WidgetPack::TextMeasure measure;
    const platform::FontSpec font = WidgetPack::SliderLabelFont(slider.Font(), 0);
    const int gap = WidgetPack::SliderLabelGap(measure.Extent(font, QStringLiteral("Text")).height());
    // Each label is drawn centred on its tick.
    std::vector<std::pair<double, double>> spans;
    for (int i = 0; i < place.TickCount; ++i) {
      const double middle = WidgetPack::SliderTickPosition(slider.State(), place, i) + place.LabelOffset;
      const QString text = QString::fromStdString(WidgetPack::SliderLabelText(slider.State(), i));
      const double half = measure.Width(font, text) / 2.0;
      spans.emplace_back(middle - half, middle + half);
    }
    std::sort(spans.begin(), spans.end());
    for (std::size_t i = 1; i < spans.size(); ++i)
      EXPECT_GE(spans[i].first - spans[i - 1].second, gap - 1)  // a pixel for the ticks' rounding
          << points << " pt, labels " << i << " and " << i + 1 << " (gap " << gap << ")";
  });
}

// The About box's buttons stand below its picture, not over the scale numbers
// and labels of the triangle, at every font size.
TEST(DialogLayout, AboutBoxButtonsStandClearOfThePicture) {
  WidgetPackTest::UseTestScreen();
  platform::guitest::AtEveryTestFontSize([&](double points) {
    FormAboutSoilWater about;
    about.show();
    QApplication::processEvents();
    // Where the buttons stand, then the picture alone (grabbed before the layout
    // hands the hidden children's room to the others).
    const QRect buttons = about.CBOK->geometry().united(about.CBSysInfo->geometry());
    for (QWidget* child : about.findChildren<QWidget*>()) child->hide();
    const QImage bare = platform::guitest::Grab(about).convertToFormat(QImage::Format_RGB32);
    const QRgb back = about.palette().color(QPalette::Window).rgb();
    int under = 0;
    for (int y = buttons.top(); y <= buttons.bottom(); ++y)
      for (int x = 0; x < bare.width(); ++x)
        if ((bare.pixel(x, y) & 0xFFFFFFu) != (back & 0xFFFFFFu)) ++under;
    EXPECT_EQ(under, 0) << points << " pt";
  });
}

// The About box grows with the desktop's font, when it opens and while it is
// open: its texts keep their design sizes against the classic font, the box
// its design size (one size: it cannot be maximised), and the picture stands
// the layout's margins in from the box's edges, as the texts do.
TEST(DialogLayout, AboutBoxFollowsTheDesktopFont) {
  WidgetPackTest::UseTestScreen();
  FormAboutSoilWater open;
  open.show();
  QApplication::processEvents();
  platform::guitest::AtEveryTestFontSize([&](double points) {
    FormAboutSoilWater about;
    about.show();
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    const double scale = platform::DesktopFontScale();
    for (FormAboutSoilWater* box : {&about, &open}) {
      SCOPED_TRACE(box == &open ? "open" : "new");
      EXPECT_NEAR(box->LTitle->font().pointSizeF(), 13.5 * scale, 0.01) << points << " pt";
      EXPECT_NEAR(box->LVersion->font().pointSizeF(), 9.75 * scale, 0.01) << points << " pt";
      EXPECT_GE(box->width(), std::lround(360 * scale)) << points << " pt";
      EXPECT_GE(box->height(), std::lround(360 * scale)) << points << " pt";
      EXPECT_EQ(box->minimumSize(), box->maximumSize()) << points << " pt";
      const QMargins margins = box->layout()->contentsMargins();
      const QRect picture = box->PictureRect();
      EXPECT_EQ(picture.left(), margins.left()) << points << " pt";
      EXPECT_EQ(picture.right(), box->width() - margins.right() - 1) << points << " pt";
    }
  });
}

// The unit options show their whole captions at every font size: the room the
// style leaves beside the circle (which grows with the font) holds the text.
TEST(DialogLayout, UnitOptionsShowTheirWholeCaptions) {
  WidgetPackTest::UseTestScreen();
  platform::guitest::AtEveryTestFontSize([&](double points) {
    const std::unique_ptr<SoilWaterControl> panel = ShownDialogPanel();
    int options = 0;
    for (QRadioButton* option : panel->findChildren<QRadioButton*>()) {
      ++options;
      QStyleOptionButton style;
      style.initFrom(option);
      style.text = option->text();
      const QRect text = option->style()->subElementRect(QStyle::SE_RadioButtonContents, &style, option);
      EXPECT_GE(text.width(), option->fontMetrics().horizontalAdvance(option->text()))
          << option->text().toStdString() << " at " << points << " pt";
    }
    EXPECT_EQ(options, 2) << points << " pt";
  });
}
