// The chart property pages: the axis copy rule, the global X axis page, the
// charts page's working copy and its apply, and their looks.
#include <gtest/gtest.h>

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QLayout>
#include <QScrollBar>
#include <QSpinBox>
#include <QTextDocument>
#include <QStackedWidget>
#include <QStyleOption>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "plotkit/model/Chart.h"
#include "plotkit/pages/AxisEditor.h"
#include "plotkit/pages/ChartCopy.h"
#include "plotkit/pages/ChartPropertiesDialog.h"
#include "plotkit/pages/ChartPropertiesPage.h"
#include "plotkit/pages/GlobalXAxisPage.h"
#include "plotkit/pages/PageWidgets.h"
#include "plotkit/render/ChartDisplay.h"
#include "platform/testing/PageChecks.h"
#include "widgetpack/ScrollBar.h"
#include "widgetpack/tests/TestSupport.h"

using namespace PlotKit;

namespace {

struct PagesTest : ::testing::Test {
  void SetUp() override { WidgetPackTest::UseTestScreen(); }
};

TEST_F(PagesTest, AxisCopySetsModesBeforeValues) {
  // A linear source with a manual maximum of 870 copied onto a logarithmic axis:
  // the target becomes linear first, so the maximum arrives as 870 (copying the
  // value before the flag would store it rounded up to 1000 and keep it so).
  Axis source, target;
  source.SetAutoScaleMax(false);
  source.SetScaleMaximum(870);
  target.SetAxisLog(true);
  ChartCopy::CopyAxis(source, target);
  EXPECT_FALSE(target.AxisLog());
  EXPECT_EQ(target.ScaleMaximum(), 870);
  // And a logarithmic source reaches a linear target as the powers of ten it holds.
  Axis log, plain;
  log.SetAxisLog(true);
  log.SetAutoScaleMin(false);
  log.SetScaleMinimum(0.35);
  ChartCopy::CopyAxis(log, plain);
  EXPECT_TRUE(plain.AxisLog());
  EXPECT_DOUBLE_EQ(plain.ScaleMinimum(), 0.1);
  // An automatic end is not copied: the switch is set, the value left.
  Axis automatic, kept;
  kept.SetAutoScaleMax(false);
  kept.SetScaleMaximum(5);
  ChartCopy::CopyAxis(automatic, kept);
  EXPECT_TRUE(kept.AutoScaleMax());
  EXPECT_EQ(kept.ScaleMaximum(), 5);
}

TEST_F(PagesTest, GlobalXAxisPageAppliesToEverySelectedControl) {
  ChartDisplay first, second;
  first.InitProperties();
  second.InitProperties();
  first.XAxis()->SetTitle("Date");
  GlobalXAxisPage page;
  page.SelectionChanged({&first, &second});
  EXPECT_EQ(page.WorkingAxis().Title(), "Date");
  page.WorkingAxis().SetAxisLog(true);
  page.WorkingAxis().SetAutoScaleMax(false);
  page.WorkingAxis().SetScaleMaximum(870);
  second.SetAllowRedraw(false);
  page.ApplyChanges();
  for (ChartDisplay* c : {&first, &second}) {
    EXPECT_EQ(c->XAxis()->Title(), "Date");
    EXPECT_TRUE(c->XAxis()->AxisLog());
    EXPECT_EQ(c->XAxis()->ScaleMaximum(), 1000);
    EXPECT_TRUE(c->AllowRedraw());
  }
  page.resize(page.sizeHint());
  QImage image = platform::guitest::Grab(page);
  platform::guitest::SaveTestScreenshot(image, QStringLiteral("plotkit"), QStringLiteral("page-global-x-axis"));
}

TEST_F(PagesTest, ChartsPageEditsAWorkingCopy) {
  ChartDisplay control;
  control.InitProperties();
  auto chart = control.AddChart(QStringLiteral("Runoff"));
  auto s = chart->AddSeries("Date", "Runoff");
  s->Label = "Runoff";
  s->YMaxStyle = 0;
  chart->YAxis()->SetTitle("Depth");
  ChartPropertiesPage page;
  page.SelectionChanged({&control});
  ASSERT_EQ(page.NumberCharts(), 1);
  EXPECT_EQ(page.SeriesNumber(), 1);  // the first series is shown and edited at once
  EXPECT_NE(page.WorkingChart(1), chart);  // a copy, not the control's chart
  EXPECT_EQ(page.WorkingChart(1)->Series(1)->Label, "Runoff");
  EXPECT_EQ(page.WorkingChart(1)->YAxis()->Title(), "Depth");
  page.WorkingChart(1)->SetTitle("Edited");
  EXPECT_EQ(chart->Title(), "Runoff");  // the control is untouched until applied
  page.AddChart();
  EXPECT_EQ(page.NumberCharts(), 2);
  EXPECT_EQ(page.ChartNumber(), 2);
  page.ApplyChanges();
  ASSERT_EQ(control.NumberCharts(), 2);
  EXPECT_EQ(control.Chart(1)->Title(), "Edited");
  EXPECT_EQ(control.Chart(1)->Series(1)->YDataField, "Runoff");
  EXPECT_EQ(control.Chart(1)->Series(1)->YMaxStyle, 0);
  page.ShowChart(1);
  page.ShowSeries(1);
  page.Tabs().setCurrentIndex(4);
  page.resize(page.sizeHint());
  // Shown, as in its dialog: the self-drawn chart number arrows draw only on a shown page.
  page.show();
  QApplication::processEvents();
  QImage image = platform::guitest::Grab(page);
  platform::guitest::SaveTestScreenshot(image, QStringLiteral("plotkit"), QStringLiteral("page-charts-series"));
  page.Tabs().setCurrentIndex(2);
  QApplication::processEvents();  // the tab laid out, as the user sees it
  image = platform::guitest::Grab(page);
  platform::guitest::SaveTestScreenshot(image, QStringLiteral("plotkit"), QStringLiteral("page-charts-axis"));
}

// On a page made before the application font grew, the chart number's box
// still holds four digits and its arrows are as wide as every page's spin
// button at that font; both come back with the classic font.
TEST_F(PagesTest, TheChartNumberFollowsTheFont) {
  ChartPropertiesPage page;
  page.show();
  QApplication::processEvents();
  const QLabel& box = *page.findChild<QLabel*>(QStringLiteral("LChartNumber"));
  const WidgetPack::ScrollBar& spin = *page.findChild<WidgetPack::ScrollBar*>(QStringLiteral("SBChartNumber"));
  const int extent = spin.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  auto fourDigits = [&] { return box.fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 2 * box.frameWidth(); };
  const int classicBox = box.width();
  EXPECT_GE(classicBox, fourDigits());
  EXPECT_EQ(spin.width(), extent);
  {
    platform::guitest::LookScope large(platform::guitest::Look::LargeFont);
    QApplication::processEvents();
    EXPECT_GE(box.width(), fourDigits());
    EXPECT_GE(spin.width(), 1.6 * extent);
  }
  QApplication::processEvents();
  EXPECT_EQ(box.width(), classicBox);
  EXPECT_EQ(spin.width(), extent);
}

// Shown at its size hint, at every font size, an axis title box shows a few
// whole lines of its font and wraps a long title rather than scrolling across.
TEST_F(PagesTest, TheAxisTitleBoxHoldsAFewWrappedLines) {
  ChartDisplay control;
  control.InitProperties();
  auto chart = control.AddChart(QStringLiteral("Runoff"));
  chart->AddSeries("Date", "Runoff");
  chart->YAxis()->SetTitle("Depth of the water table below the soil surface, in the root zone");
  ChartPropertiesPage page;
  page.SelectionChanged({&control});
  page.Tabs().setCurrentIndex(2);
  page.show();
  platform::guitest::AtFontSizes(platform::guitest::ControlTestPoints, [&](double points) {
    const std::string at = std::to_string(points) + " pt";
    QApplication::processEvents();
    page.resize(page.sizeHint());
    QApplication::processEvents();
    std::vector<TextBlock*> boxes;
    for (TextBlock* box : page.findChildren<TextBlock*>(QStringLiteral("TBAxisTitle")))
      if (box->isVisible()) boxes.push_back(box);
    ASSERT_EQ(boxes.size(), 1u) << at;
    const TextBlock& box = *boxes.front();
    EXPECT_FALSE(box.horizontalScrollBar()->isVisible()) << at;
    EXPECT_GE(box.viewport()->height(), 3 * box.fontMetrics().lineSpacing()) << at;
    EXPECT_GT(box.document()->lineCount(), 1) << at << ": the long title wraps";
  });
  QApplication::processEvents();
  page.resize(page.sizeHint());
  QApplication::processEvents();
  platform::guitest::SaveTestScreenshot(platform::guitest::Grab(page), QStringLiteral("plotkit"),
                                        QStringLiteral("page-charts-axis-long-title"));
}

// The General and Series tabs driven through their widgets: what is enabled with
// and without a chart or a series, titles of several lines, the chart type list,
// and the field numbers a new series starts with.
TEST_F(PagesTest, ChartsPageThroughItsWidgets) {
  ChartPropertiesPage page;
  page.show();
  auto* title = page.Control<TextBlock>("TBTitle");
  auto* chartType = page.Control<ValueList>("CBChartType");
  auto* deleteChart = page.Control<QPushButton>("CBDeleteChart");
  auto* deleteSeries = page.Control<QPushButton>("CBDeleteSeries");
  auto* xField = page.Control<QLineEdit>("TBXDataField");
  auto* yField = page.Control<QLineEdit>("TBYDataField");
  auto* yAxis = page.Control<ValueList>("CBYAxis");
  ASSERT_TRUE(title && chartType && deleteChart && deleteSeries && xField && yField && yAxis);
  // No chart: nothing to edit or delete, and no chart type.
  EXPECT_FALSE(deleteChart->isEnabled());
  EXPECT_FALSE(title->isEnabled());
  EXPECT_FALSE(chartType->isEnabled());
  EXPECT_EQ(chartType->currentIndex(), -1);
  EXPECT_EQ(chartType->count(), 3);
  EXPECT_EQ(chartType->itemText(2), "Pie Graph");
  EXPECT_EQ(chartType->itemData(2).toInt(), 3);

  QTest::mouseClick(page.Control<QPushButton>("CBAddChart"), Qt::LeftButton);
  ASSERT_EQ(page.ChartNumber(), 1);
  EXPECT_TRUE(deleteChart->isEnabled());
  EXPECT_TRUE(chartType->isEnabled());
  // A chart without series: the series' controls and Delete wait for a series.
  for (QWidget* w : std::initializer_list<QWidget*>{deleteSeries, xField, yField, yAxis})
    EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
  EXPECT_TRUE(page.Control<QPushButton>("CBAddSeries")->isEnabled());

  // A title typed on two lines keeps its break as CR LF.
  title->setFocus();
  QTest::keyClicks(title, "Soil");
  QTest::keyClick(title, Qt::Key_Return);
  QTest::keyClicks(title, "water");
  EXPECT_EQ(page.WorkingChart(1)->Title(), "Soil\r\nwater");
  page.WorkingChart(1)->SetFootnote("a\rb");
  page.AddChart();
  page.ShowChart(1);
  EXPECT_EQ(page.Control<TextBlock>("TBFootnote")->toPlainText(), "a\nb");

  // The chart type is kept by nothing: choosing one marks nothing changed and
  // stays chosen while another chart is shown.
  ChartDisplay control;
  control.InitProperties();
  control.AddChart(QStringLiteral("One"));
  control.AddChart(QStringLiteral("Two"));
  ChartPropertiesPage fresh;
  fresh.show();
  fresh.SelectionChanged({&control});
  auto* type = fresh.Control<ValueList>("CBChartType");
  type->setCurrentIndex(2);
  emit type->activated(2);
  EXPECT_FALSE(fresh.Changed());
  fresh.Control<WidgetPack::ScrollBar>("SBChartNumber")->SetValue(2);
  EXPECT_EQ(fresh.ChartNumber(), 2);
  // The chart's number stands once, in its box beside the arrows.
  int shown = 0;
  for (const QWidget* w : fresh.findChildren<QWidget*>()) {
    if (!w->isVisibleTo(&fresh) || fresh.findChild<QTabWidget*>()->isAncestorOf(w)) continue;
    const auto* label = qobject_cast<const QLabel*>(w);
    const auto* box = qobject_cast<const QAbstractSpinBox*>(w);
    shown += (label && label->text() == "2") + (box && box->text() == "2");
  }
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(fresh.Control<QLabel>("LChartNumber")->text(), "2");
  EXPECT_EQ(type->currentText(), "Pie Graph");

  // Add gives series fields 1 and 2; Insert puts a new one in the shown one's place.
  QTest::mouseClick(page.Control<QPushButton>("CBAddSeries"), Qt::LeftButton);
  ASSERT_EQ(page.WorkingChart(1)->NumberSeries(), 1);
  EXPECT_EQ(xField->text(), "1");
  EXPECT_EQ(yField->text(), "2");
  EXPECT_TRUE(deleteSeries->isEnabled());
  EXPECT_TRUE(xField->isEnabled());
  // A field name is stored at every keystroke; a marker size in whole points, halves to the even one.
  yField->setFocus();
  yField->selectAll();
  QTest::keyClicks(yField, "Ru");
  EXPECT_EQ(page.WorkingChart(1)->Series(1)->YDataField, "Ru");
  QTest::keyClicks(yField, "noff");
  auto* markerSize = page.Control<QDoubleSpinBox>("EBMarkerSize");
  for (auto [typed, stored] : {std::pair{2.5, 2}, {3.5, 4}, {2.6, 3}}) {
    markerSize->setValue(typed);
    emit markerSize->editingFinished();
    EXPECT_EQ(page.WorkingChart(1)->Series(1)->MarkerSize, stored) << typed;
  }
  QTest::mouseClick(page.Control<QPushButton>("CBInsertSeries"), Qt::LeftButton);
  ASSERT_EQ(page.WorkingChart(1)->NumberSeries(), 2);
  EXPECT_EQ(page.SeriesNumber(), 1);
  EXPECT_EQ(page.WorkingChart(1)->Series(1)->XDataField, "1");
  EXPECT_EQ(page.WorkingChart(1)->Series(1)->YDataField, "2");
  EXPECT_EQ(page.WorkingChart(1)->Series(2)->YDataField, "Runoff");
  // Only 2 is the secondary axis.
  for (auto [stored, shown] : {std::pair{0, "Primary"}, {1, "Primary"}, {2, "Secondary"}, {3, "Primary"}}) {
    page.WorkingChart(1)->Series(2)->YAxis = stored;
    page.ShowSeries(1);
    page.ShowSeries(2);
    EXPECT_EQ(yAxis->currentText(), shown) << stored;
  }
  QTest::mouseClick(deleteSeries, Qt::LeftButton);
  QTest::mouseClick(deleteSeries, Qt::LeftButton);
  EXPECT_EQ(page.WorkingChart(1)->NumberSeries(), 0);
  EXPECT_FALSE(deleteSeries->isEnabled());
  EXPECT_TRUE(xField->text().isEmpty());

  // An axis title of two lines; the axis keeps its lines apart by CR.
  page.Tabs().setCurrentIndex(2);
  auto* axisTitle = page.Control<TextBlock>("TBAxisTitle");
  ASSERT_TRUE(axisTitle);
  axisTitle->setFocus();
  QTest::keyClicks(axisTitle, "Depth");
  QTest::keyClick(axisTitle, Qt::Key_Return);
  QTest::keyClicks(axisTitle, "mm");
  EXPECT_EQ(page.WorkingChart(1)->YAxis()->Title(), "Depth\rmm");
  page.ShowChart(2);
  page.ShowChart(1);
  EXPECT_EQ(axisTitle->toPlainText(), "Depth\nmm");
  page.Tabs().setCurrentIndex(0);
  page.resize(page.sizeHint());
  platform::guitest::SaveTestScreenshot(platform::guitest::Grab(page), QStringLiteral("plotkit"),
                                        QStringLiteral("page-charts-general"));
}

// The axis page with no chart shows the settings of a new axis, disabled; the
// line width takes decimals and keeps the nearest whole width (a half to the
// even one); the colours read and take base 16.
TEST_F(PagesTest, AxisTabsBlankValuesWidthsAndColours) {
  ChartPropertiesPage page;
  page.show();
  page.Tabs().setCurrentIndex(2);
  auto spin = [&](const char* name) { return page.Control<QAbstractSpinBox>(name); };
  auto number = [&](const char* name) {
    QAbstractSpinBox* box = spin(name);
    if (auto* whole = qobject_cast<QSpinBox*>(box)) return static_cast<double>(whole->value());
    return qobject_cast<QDoubleSpinBox*>(box)->value();
  };
  const std::pair<const char*, double> blankNumbers[] = {
      {"EBTitleRotation", 0}, {"EBLabelRotation", 0}, {"EBAxisLineWidth", 1}, {"EBScaleMax", 0},
      {"EBScaleMin", 0},      {"EBMajorDivision", 10}, {"EBMajorWidth", 1},   {"EBMinorDivisions", 5},
      {"EBMinorWidth", 0}};
  for (const auto& [name, value] : blankNumbers) {
    ASSERT_TRUE(spin(name)) << name;
    EXPECT_EQ(number(name), value) << name;
    EXPECT_FALSE(spin(name)->isEnabled()) << name;
  }
  const std::pair<const char*, bool> blankSwitches[] = {
      {"CBLabelMajorDivision", true}, {"CBWrapTitle", true},   {"CBAutoScaleMax", true},
      {"CBAutoScaleMin", true},       {"CBAutoMajorDivision", true}, {"CBAutoMinorDivisions", true},
      {"CBCategories", false},        {"CBDateGroup", false},  {"CBLog", false},
      {"CBReverseOrder", false},      {"CBStack", false}};
  for (const auto& [name, checked] : blankSwitches) {
    ASSERT_TRUE(page.Control<QCheckBox>(name)) << name;
    EXPECT_EQ(page.Control<QCheckBox>(name)->isChecked(), checked) << name;
    EXPECT_FALSE(page.Control<QCheckBox>(name)->isEnabled()) << name;
  }
  for (const char* name : {"CBTitleAlignment", "CBMajorTick", "CBMinorTick"})
    EXPECT_EQ(page.Control<ValueList>(name)->currentIndex(), -1) << name;
  for (const char* name : {"EBColor6", "EBColor7", "EBColor8"})
    EXPECT_EQ(page.Control<ColorEntry>(name)->Value(), 0u) << name;

  page.AddChart();
  page.Tabs().setCurrentIndex(1);
  Axis& x = *page.WorkingChart(1)->XAxis();
  auto* width = page.Control<QDoubleSpinBox>("EBAxisLineWidth");
  ASSERT_TRUE(width && width->isEnabled());
  for (auto [typed, stored] : {std::pair{"2.5", 2}, {"3.5", 4}, {"1.6", 2}, {"0.4", 0}}) {
    width->setFocus();
    width->selectAll();
    QTest::keyClicks(width, typed);
    emit width->editingFinished();
    EXPECT_EQ(x.AxisWidth(), stored) << typed;
  }
  auto* colour = page.Control<ColorEntry>("EBColor7");
  colour->SetValue(255);
  EXPECT_EQ(x.MajorColor(), 255u);
  auto* colourText = colour->findChild<QLineEdit*>();
  EXPECT_EQ(colourText->text(), "FF");
  colourText->setText("FF0000");  // pure blue
  emit colourText->editingFinished();
  EXPECT_EQ(x.MajorColor(), 16711680u);
  colourText->setText("&H8000000F");  // a system colour
  emit colourText->editingFinished();
  EXPECT_EQ(x.MajorColor(), 0x8000000Fu);
  colourText->setText("red");  // no colour: the entry shows its colour again
  emit colourText->editingFinished();
  EXPECT_EQ(x.MajorColor(), 0x8000000Fu);
  EXPECT_EQ(colourText->text(), "8000000F");
  page.WorkingChart(1)->SetPlotBorderColor(0x00C08040u);
  page.AddChart();
  page.ShowChart(1);
  EXPECT_EQ(page.Control<ColorEntry>("EBColor1")->findChild<QLineEdit*>()->text(), "C08040");
}

// How often `page`, shown as a window of its own, marks itself changed while it
// is destroyed with an edit typed into its box `name` and not yet taken.
template <class Page>
int ChangesWhileGoing(Page* page, const char* name) {
  int changes = 0;
  bool going = false;
  QObject::connect(page, &Page::ChangedSet, [&] { changes += going; });
  QWidget* box = page->template findChild<QWidget*>(QString::fromLatin1(name));
  if (!box) {
    ADD_FAILURE() << name;
    delete page;
    return -1;
  }
  if (auto* colour = qobject_cast<ColorEntry*>(box)) box = colour->findChild<QLineEdit*>();
  QApplication::setActiveWindow(page);
  box->setFocus();
  EXPECT_TRUE(QTest::qWaitForWindowActive(page));
  QTest::keyClicks(box, "12");
  going = true;
  delete page;
  return changes;
}

// A page destroyed while a box it holds has the focus and an edit pending: the
// edit goes nowhere, and nothing is written into the working copy already gone.
TEST_F(PagesTest, APageDestroyedWithAnEditPendingWritesNothing) {
  for (const char* name : {"EBAxisLineWidth", "EBScaleMax", "TBUnits", "EBColor6"}) {
    auto* page = new ChartPropertiesPage;
    page->show();
    page->AddChart();
    page->Tabs().setCurrentIndex(1);
    EXPECT_EQ(ChangesWhileGoing(page, name), 0) << name;
  }
  auto* global = new GlobalXAxisPage;
  global->show();
  ChartDisplay control;
  control.InitProperties();
  global->SelectionChanged({&control});
  EXPECT_EQ(ChangesWhileGoing(global, "EBAxisLineWidth"), 0);
}

TEST_F(PagesTest, DialogAppliesChangedPages) {
  ChartDisplay control;
  control.InitProperties();
  control.AddChart(QStringLiteral("One"));
  ChartPropertiesDialog dialog({&control});
  dialog.Charts().AddChart();
  EXPECT_TRUE(dialog.Charts().Changed());
  EXPECT_FALSE(dialog.GlobalX().Changed());
  dialog.Apply();
  EXPECT_EQ(control.NumberCharts(), 2);
}

// Shown at its own size the dialog fits a 1024 x 768 screen with its title bar,
// and every tab of both pages is shown whole at the size the dialog gives it.
TEST_F(PagesTest, DialogShowsEveryTabWhole) {
  ChartDisplay control;
  control.InitProperties();
  control.AddChart(QStringLiteral("One"))->AddSeries("Date", "Runoff");
  ChartPropertiesDialog dialog({&control});
  dialog.show();
  QApplication::processEvents();
  EXPECT_LE(dialog.height(), 720);
  EXPECT_LE(dialog.width(), 1024);
  for (QTabWidget* tabs : dialog.findChildren<QTabWidget*>())
    for (int i = 0; i < tabs->count(); ++i) {
      // The room the tab widget gives each of its tabs.
      const QSize room = tabs->widget(i)->parentWidget()->size(), least = tabs->widget(i)->minimumSizeHint();
      EXPECT_GE(room.width(), least.width()) << tabs->tabText(i).toStdString();
      EXPECT_GE(room.height(), least.height()) << tabs->tabText(i).toStdString();
    }
  // Nothing stands loose on a tab widget, over its tabs: only its bar and its stack of tabs.
  for (QTabWidget* tabs : dialog.findChildren<QTabWidget*>())
    for (const QWidget* child : tabs->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
      EXPECT_TRUE(!child->isVisible() || qobject_cast<const QTabBar*>(child) || qobject_cast<const QStackedWidget*>(child))
          << child->metaObject()->className();
  dialog.Charts().Tabs().setCurrentIndex(4);
  QApplication::processEvents();
  platform::guitest::SaveTestScreenshot(platform::guitest::Grab(dialog), QStringLiteral("plotkit"),
                                        QStringLiteral("dialog-series"));
}

}  // namespace

namespace {
// The chart's property pages and dialog, laid out at every test font size.
TEST(DialogLayout, ChartPagesAtEveryFontSize) {
  WidgetPackTest::UseTestScreen();
  ChartDisplay control;
  control.InitProperties();
  control.AddChart(QStringLiteral("One"))->AddSeries("Date", "Runoff");
  struct Case {
    const char* name;
    std::function<QWidget*()> make;
  } cases[] = {
      {"GlobalXAxisPage", [] { return new GlobalXAxisPage; }},
      {"ChartPropertiesPage", [] { return new ChartPropertiesPage; }},
      {"ChartPropertiesDialog", [&] { return new ChartPropertiesDialog({&control}); }},
  };
  for (const Case& c : cases) {
    const auto faults = platform::guitest::LayoutFaultsAtEverySize(c.make);
    std::string all;
    for (const std::string& fault : faults) all += "\n  " + fault;
    EXPECT_TRUE(faults.empty()) << c.name << all;
  }
}
}  // namespace

namespace {
// The two rows of switches under an axis's scale keep their check boxes apart
// at every font size, on every page that shows an axis: the boxes grow with the
// font and the rows with them. The pages are made at the classic font and,
// after each change of it, laid out again and drawn without being shown at the
// size they then ask for (as the screenshots of a page grown to the font are):
// that size must hold the rows.
TEST(DialogLayout, TheScaleSwitchRowsKeepTheirBoxesApart) {
  WidgetPackTest::UseTestScreen();
  ChartDisplay control;
  control.InitProperties();
  control.AddChart(QStringLiteral("One"))->AddSeries("Date", "Runoff");
  GlobalXAxisPage global;
  ChartPropertiesPage charts;
  charts.SelectionChanged({&control});
  charts.Tabs().setCurrentIndex(2);
  const QStringList upper = {QStringLiteral("Categories"), QStringLiteral("Date Group"), QStringLiteral("Stack")};
  const QStringList lower = {QStringLiteral("Log"), QStringLiteral("Reverse Order")};
  for (QWidget* page : std::initializer_list<QWidget*>{&global, &charts}) {
    page->resize(page->sizeHint());
    platform::guitest::Grab(*page);
    platform::guitest::AtEveryTestFontSize([&](double points) {
      const std::string at = std::string(page->metaObject()->className()) + " at " + std::to_string(points) + " pt";
      QApplication::processEvents();
      page->layout()->invalidate();
      page->layout()->activate();
      page->resize(page->sizeHint());
      platform::guitest::Grab(*page);
      // Each switch's square on the tab in view, in the page's coordinates.
      auto squares = [&](const QStringList& texts) {
        std::vector<QRect> found;
        for (QCheckBox* box : page->findChildren<QCheckBox*>()) {
          if (!box->isVisibleTo(page) || !texts.contains(box->text())) continue;
          QStyleOptionButton option;
          option.initFrom(box);
          const QRect square = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
          found.emplace_back(box->mapTo(page, square.topLeft()), square.size());
        }
        return found;
      };
      const std::vector<QRect> top = squares(upper), bottom = squares(lower);
      ASSERT_EQ(top.size(), 3u) << at;
      ASSERT_EQ(bottom.size(), 2u) << at;
      const int gap = page->style()->pixelMetric(QStyle::PM_LayoutVerticalSpacing);
      for (const QRect& a : top)
        for (const QRect& b : bottom) EXPECT_GE(b.top() - a.bottom() - 1, gap) << at << ": upper row ends at " << a.bottom() << ", lower starts at " << b.top();
    });
  }
}
}  // namespace
