// The soil water window in the main program: the Loam Curve command opens it,
// the shell's option broadcasts reach it, and it saves and prints as a document.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QMdiArea>
#include <QPrinter>
#include <QUrl>
#include <vector>

#include "commongui/HelpPages.h"
#include "kovadesk/shell/InterfaceGlobals.h"
#include "kovadesk/shell/MDIFormMain.h"
#include "kovadesk/shell/Printer.h"
#include "kovadesk/shell/ProgramState.h"
#include "kovadesk/soilwater/DeskSoilWater.h"
#include "kovadesk/soilwater/SoilWaterWindows.h"
#include "kovadesk/testsupport/DeskTestSupport.h"
#include "loamview/FormAboutSoilWater.h"
#include "loamview/SoilWaterControl.h"
#include "platform/testing/GuiTesting.h"
#include "platform/testing/PageChecks.h"
#include "plotkit/render/ChartDisplay.h"

using namespace DeskTest;

namespace {

class DeskSoilWaterTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    SoilWater::RegisterSoilWaterWindows();
  }
  SoilWater::DeskSoilWater* OpenOne() {
    Shell::OpenLoamCurve();
    return dynamic_cast<SoilWater::DeskSoilWater*>(Loaded(Shell::LoadedWindows().size() - 1));
  }
};

TEST_F(DeskSoilWaterTest, TheLoamCurveCommandOpensTheSoilWaterWindow) {
  SoilWater::DeskSoilWater* window = OpenOne();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(scratch_->Messages.empty());
  EXPECT_EQ(OpenNames().back(), "FormSoilWater");
  EXPECT_TRUE(window->windowTitle().startsWith("Sand: "));
  EXPECT_EQ(window->SWControl().GravelUnits(), Shell::Globals().GravelUnits);
  SaveWindowScreenshots(*Shell::MainWindow(), "soilwater-window", "kovadesk");
}

// With the soil water window active, the Help menu's commands and the panel's
// F1 open the soil water pages that ship with Kova's help.
TEST_F(DeskSoilWaterTest, HelpOpensTheShippedSoilWaterPages) {
  SoilWater::DeskSoilWater* window = OpenOne();
  ASSERT_NE(window, nullptr);
  std::vector<QUrl> opened;
  CommonGui::OpenUrlReplaced record([&](const QUrl& url) { return opened.push_back(url), true; });
  Shell::MainWindow()->MenuHelpContents_Click();
  Shell::MainWindow()->MenuHelpIndex_Click();
  Shell::MainWindow()->MenuHelpSearch_Click();
  window->SWControl().HelpContents();  // F1 in the panel
  EXPECT_TRUE(scratch_->Messages.empty()) << scratch_->Messages.front().toStdString();
  ASSERT_EQ(opened.size(), 4u);
  const char* pages[] = {"/Help/LoamCurve/index.html", "/Help/LoamCurve/index.html", "/Help/LoamCurve/search.html",
                         "/Help/LoamCurve/index.html"};
  for (size_t i = 0; i < opened.size(); ++i) {
    EXPECT_TRUE(opened[i].toLocalFile().endsWith(pages[i])) << opened[i].toString().toStdString();
    EXPECT_TRUE(QFile::exists(opened[i].toLocalFile())) << opened[i].toString().toStdString();
  }
  EXPECT_EQ(opened[1].fragment(), "topics");
}

// In a main window of its first size the soil water window opens inside the
// document area and at least at its least size: nothing of it is cut.
TEST_F(DeskSoilWaterTest, OpensInsideTheAreaAtLeastAtItsLeastSize) {
  Shell::MainWindow()->resize(900, 640);
  QApplication::processEvents();
  SoilWater::DeskSoilWater* window = OpenOne();
  ASSERT_NE(window, nullptr);
  QApplication::processEvents();
  QWidget* frame = window->parentWidget();
  auto* area = qobject_cast<QMdiArea*>(frame->parentWidget()->parentWidget());
  ASSERT_NE(area, nullptr);
  EXPECT_GE(window->width(), window->minimumSizeHint().width());
  EXPECT_GE(window->height(), window->minimumSizeHint().height());
  EXPECT_GE(window->width(), window->minimumWidth());
  EXPECT_GE(window->height(), window->minimumHeight());
  EXPECT_TRUE(area->viewport()->rect().contains(frame->geometry()));
  SaveWindowScreenshots(*Shell::MainWindow(), "soilwater-window-first-size", "kovadesk");
}

// The soil water window reads the contact file the main program read at start:
// its About box names the maker the main program's About box names.
TEST_F(DeskSoilWaterTest, ThePanelReadsTheProgramsContactFile) {
  LoamView::Contacts() = {};
  ASSERT_NE(OpenOne(), nullptr);
  EXPECT_EQ(LoamViewContext().Folder, Shell::Globals().AppPath);
  ASSERT_FALSE(Shell::Globals().PrimaryCompany.empty());
  LoamView::FormAboutSoilWater about;
  EXPECT_EQ(about.LPrimaryCompany->text().toStdString(), Shell::Globals().PrimaryCompany);
  // The panel's error reports go where the program's go, and into its log.
  EXPECT_EQ(LoamViewContext().EventLog.ReportEMail, Shell::Globals().ReportEMail);
  EXPECT_EQ(LoamViewContext().EventLog.EventLogFile, Shell::Globals().LogFile);
}

// Maximised in a large main window at a 14 pt font, the chart's plot takes the
// width its legend leaves, and the two axis titles stand beside their axes'
// numbers (they once stood at the chart's edges, the plot a third as wide).
TEST_F(DeskSoilWaterTest, MaximisedAtALargeFontThePlotTakesTheWidthTheLegendLeaves) {
  const double points[] = {14};
  platform::guitest::AtFontSizes(points, [&](double) {
    Shell::MainWindow()->resize(1600, 1000);
    QApplication::processEvents();
    SoilWater::DeskSoilWater* window = OpenOne();
    ASSERT_NE(window, nullptr);
    window->parentWidget()->showMaximized();
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    const PlotKit::ChartDisplay& chart = window->SWControl().ChartSoilProperties();
    const PlotKit::ChartLayout& layout = chart.LastLayout();
    ASSERT_EQ(layout.Charts.size(), 1u);
    const PlotKit::ChartBox& box = layout.Charts[0];
    ASSERT_TRUE(box.Legend);
    const int sp = layout.Spacing;
    const int yNumbers = box.Model->YAxis()->LabelsMaxWidth(), y2Numbers = box.Model->Y2Axis()->LabelsMaxWidth();
    const int plotRight = box.PlotLeft + box.PlotWidth;
    // Each title clear of its numbers and within a few spacings of them.
    const int yGap = box.PlotLeft - yNumbers - (box.YTitle.Left + box.YTitle.Width);
    EXPECT_GE(yGap, 0);
    EXPECT_LE(yGap, 4 * sp);
    const int y2Gap = box.Y2Title.Left - (plotRight + y2Numbers);
    EXPECT_GE(y2Gap, 0);
    EXPECT_LE(y2Gap, 4 * sp);
    // Beside the plot, not above or under it.
    EXPECT_GE(box.YTitle.Top + box.YTitle.Height / 2, box.PlotTop);
    EXPECT_LE(box.YTitle.Top + box.YTitle.Height / 2, box.PlotTop + box.PlotHeight);
    EXPECT_GE(box.Y2Title.Top + box.Y2Title.Height / 2, box.PlotTop);
    EXPECT_LE(box.Y2Title.Top + box.Y2Title.Height / 2, box.PlotTop + box.PlotHeight);
    // The plot has all the width but the titles', numbers' and legend's and a
    // few spacings between them.
    const int others = box.YTitle.Width + yNumbers + y2Numbers + box.Y2Title.Width + box.LegendWidth;
    EXPECT_GE(box.PlotWidth, chart.width() - others - 16 * sp);
    EXPECT_GT(box.PlotWidth, chart.width() / 2);
    SaveWindowScreenshots(*Shell::MainWindow(), "soilwater-window-maximised-14pt", "kovadesk");
  });
}

TEST_F(DeskSoilWaterTest, ShellSettingsAndPanelSettingsGoBothWays) {
  SoilWater::DeskSoilWater* first = OpenOne();
  SoilWater::DeskSoilWater* second = OpenOne();
  ASSERT_TRUE(first && second);
  Shell::SetUnitSystem(2);
  EXPECT_EQ(first->SWControl().UnitSystem(), 2);
  EXPECT_EQ(second->SWControl().UnitSystem(), 2);
  second->SWControl().MenuCommand(9);  // the small tension range on one panel
  EXPECT_EQ(Shell::Globals().TensionRange, 1);
  EXPECT_EQ(first->SWControl().TenDisplayRange(), 1);
}

TEST_F(DeskSoilWaterTest, SavesTheTableAndPrintsOnTheShellsPrinter) {
  SoilWater::DeskSoilWater* window = OpenOne();
  ASSERT_NE(window, nullptr);
  const std::string path = scratch_->Path("soils.txt");
  window->ChooseSaveFile = [&](const QString&, const QStringList&, const QString&) { return QString::fromStdString(path); };
  EXPECT_TRUE(window->SaveDataAs());
  EXPECT_TRUE(QFile::exists(QString::fromStdString(path)));
  window->ChooseSaveFile = [](const QString&, const QStringList&, const QString&) { return QString(); };
  window->SaveDataAs();
  EXPECT_FALSE(window->DataWritten());  // cancelled

  QPrinter& printer = Shell::SharedPrinter();
  printer.setOutputFormat(QPrinter::PdfFormat);
  const std::string pdf = scratch_->Path("soils.pdf");
  printer.setOutputFileName(QString::fromStdString(pdf));
  SoilWater::DeskSoilWater::AskPrinter = [](QWidget*) { return true; };
  window->PrintData();
  SoilWater::DeskSoilWater::AskPrinter = nullptr;
  EXPECT_EQ(ReadBytes(pdf).substr(0, 4), "%PDF");
  printer.setOutputFileName(QString());
  printer.setOutputFormat(QPrinter::NativeFormat);
}

// The window in its frame at every test font size (and at a device pixel ratio
// of 2 in the _dpr2 run): its panel and its rows stay inside it, its frame
// holds it, and the document area scrolls to what it cannot show.
class DialogLayout : public DeskSoilWaterTest {};

TEST_F(DialogLayout, SoilWaterWindowAtEveryFontSize) {
  std::vector<std::string> faults;
  platform::guitest::AtEveryTestFontSize([&](double points) {
    SoilWater::DeskSoilWater* window = OpenOne();
    ASSERT_NE(window, nullptr);
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    const std::string size = QStringLiteral("%1 pt: ").arg(points).toStdString();
    for (const QWidget* part : {static_cast<QWidget*>(window), static_cast<QWidget*>(&window->SWControl())})
      for (const std::string& fault : platform::guitest::LayoutFaults(*part)) faults.push_back(size + fault);
    QWidget* frame = window->parentWidget();
    ASSERT_NE(frame, nullptr);
    if (!frame->rect().contains(window->geometry())) faults.push_back(size + "the window leaves its frame");
    // Larger than the document area at 14 pt (the main window keeps its first
    // size): the area scrolls to all of it.
    if (!platform::guitest::ReachableByScrolling(*Shell::MainWindow()->DocumentArea()).contains(frame->geometry()))
      faults.push_back(size + "the window cannot be scrolled into view");
    platform::guitest::SaveScreenshot(platform::guitest::Grab(*frame), QStringLiteral(KOVA_SCREENSHOT_DIR "/layout"),
                                      "kovadesk", QStringLiteral("soilwater-%1pt").arg(points));
    window->close();
    QApplication::processEvents();
  });
  EXPECT_TRUE(faults.empty()) << platform::guitest::FaultLines(faults);
}

}  // namespace
