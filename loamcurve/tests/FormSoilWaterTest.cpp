// The soil water window over a recording program module: caption, settings both
// ways, the texture dialog mode, saving and printing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>

#include "loamcurve/FormSoilWater.h"
#include "loamcurve/tests/LoamCurveTestSupport.h"
#include "loamview/SoilWaterControl.h"
#include "platform/testing/PageChecks.h"
#include "plotkit/pages/FormImageSize.h"
#include "plotkit/render/ChartDisplay.h"

using PlotKit::FormImageSize;
using LoamCurve::FormSoilWater;
using LoamCurveTest::FakeProgram;

namespace {

class FormSoilWaterTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { platform::guitest::UseTestScreen(); }
  void TearDown() override {
    for (FormSoilWater* window : FormSoilWater::OpenWindows()) delete window;
  }
  FormSoilWater* Open() {
    auto* window = new FormSoilWater(program);
    window->resize(900, 620);
    window->show();
    return window;
  }
  FakeProgram program;
};

TEST_F(FormSoilWaterTest, CaptionFollowsTheSoil) {
  FormSoilWater* window = Open();
  EXPECT_EQ(window->windowTitle(), QString("Sand: %1%, Clay: %2%").arg(window->PercentSand()).arg(window->PercentClay()));
  window->SetPercentSand(40);
  window->SetPercentClay(20);
  EXPECT_EQ(window->windowTitle(), "Sand: 40%, Clay: 20%");
  window->SetSalinity(2.5);
  EXPECT_DOUBLE_EQ(window->Salinity(), 2.5);
  LoamCurveTest::SaveScreenshots(*window, "FormSoilWater");
}

TEST_F(FormSoilWaterTest, ASettingChangedOnOnePanelReachesEveryWindow) {
  FormSoilWater* first = Open();
  FormSoilWater* second = Open();
  first->SWControl().MenuCommand(3);  // Metric
  EXPECT_EQ(program.unitSystem, 2);
  EXPECT_EQ(second->SWControl().UnitSystem(), 2);
  first->SWControl().MenuCommand(6);  // gravel by weight
  EXPECT_EQ(program.gravelUnits, 2);
  EXPECT_EQ(second->SWControl().GravelUnits(), 2);
  second->SWControl().MenuCommand(9);  // small tension range
  EXPECT_EQ(program.tensionRange, 1);
  EXPECT_EQ(first->SWControl().TenDisplayRange(), 1);
}

TEST_F(FormSoilWaterTest, ANewWindowTakesTheProgramsSettings) {
  program.unitSystem = 2;
  program.gravelUnits = 2;
  program.tensionRange = 1;
  FormSoilWater* window = Open();
  EXPECT_EQ(window->SWControl().UnitSystem(), 2);
  EXPECT_EQ(window->SWControl().GravelUnits(), 2);
  EXPECT_EQ(window->SWControl().TenDisplayRange(), 1);
}

TEST_F(FormSoilWaterTest, TextureDialogApplyReturnsTheEditedSoilCancelAndCloseDoNot) {
  enum class Way { Apply, Cancel, CloseBox };
  for (Way way : {Way::Apply, Way::Cancel, Way::CloseBox}) {
    FormSoilWater* window = Open();
    window->SetSoilProperties(30, 25, 2.0, 1.5, 10, 1.4, true);
    EXPECT_TRUE(window->CBApply().isVisible());
    EXPECT_TRUE(window->CBCancel().isVisible());
    EXPECT_GT(window->MinimumTwips().height(), 5925);
    if (way == Way::Apply) LoamCurveTest::SaveScreenshots(*window, "FormSoilWater-texture-dialog");
    window->SetPercentSand(50);  // the user edits the soil
    bool unloaded = false, apply = false;
    int32_t sand = 0, clay = 0, gravel = 0;
    double om = 0, salinity = 0, density = 0;
    QObject::connect(window, &FormSoilWater::FormUnloading, [&] {
      unloaded = true;
      apply = window->Apply();
      window->GetSoilProperties(sand, clay, om, salinity, gravel, density);
    });
    if (way == Way::Apply) window->CBApply().click();
    else if (way == Way::Cancel) window->CBCancel().click();
    else window->close();
    EXPECT_TRUE(unloaded);
    EXPECT_EQ(apply, way == Way::Apply);
    EXPECT_EQ(sand, 50);
    EXPECT_EQ(clay, 25);
    EXPECT_DOUBLE_EQ(salinity, 1.5);
    EXPECT_EQ(gravel, 10);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  EXPECT_TRUE(FormSoilWater::OpenWindows().isEmpty());
}

TEST_F(FormSoilWaterTest, TheTableHoldsOneRowPerOpenWindowInOpeningOrder) {
  QTemporaryDir dir;
  const QString path = dir.filePath("soils.txt");
  const int sands[] = {65, 40, 20};
  for (int sand : sands) Open()->SetPercentSand(sand);
  FormSoilWater* active = FormSoilWater::OpenWindows().at(1);
  int asked = 0;
  active->ChooseSaveFile = [&](const QString& kind, const QStringList& filters, const QString&) {
    ++asked;
    EXPECT_EQ(kind, "Data");
    EXPECT_EQ(filters.value(1), "Text Files (*.txt)");
    return path;
  };
  active->SaveData();
  EXPECT_EQ(asked, 1);
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QList<QByteArray> lines = file.readAll().split('\n');
  ASSERT_EQ(lines.size(), 6);  // five lines and the empty rest after the last CR LF
  const auto& control = active->SWControl();
  EXPECT_EQ(lines[0], (control.Headers() + "\r").toLatin1());
  EXPECT_EQ(lines[1], (control.Units() + "\r").toLatin1());
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(lines[2 + i], (FormSoilWater::OpenWindows().at(i)->SWControl().SoilProperties() + "\r").toLatin1());
  // A second Save writes to the same file without asking.
  active->SaveData();
  EXPECT_EQ(asked, 1);
}

TEST_F(FormSoilWaterTest, ChartAndTriangleSaveAtTheChosenSize) {
  QTemporaryDir dir;
  FormSoilWater* window = Open();
  QString next;
  window->ChooseSaveFile = [&](const QString& kind, const QStringList& filters, const QString&) {
    EXPECT_NE(kind, "Data");
    EXPECT_TRUE(filters.contains("Bitmap Files (*.bmp)"));
    EXPECT_TRUE(filters.contains("PNG Files (*.png)"));
    return next;
  };
  std::vector<QSize> offered;
  window->RunSizeDialog = [&](FormImageSize& dialog) {
    offered.emplace_back(dialog.ImageWidth(), dialog.ImageHeight());
    dialog.OBSize(2).click();
    dialog.accept();
  };
  next = dir.filePath("chart.png");
  window->SaveChart();  // asks for the file, then the size
  next = dir.filePath("triangle.png");
  window->SaveImage();
  window->SaveChart();  // asks only for the size, offering the one chosen before
  ASSERT_EQ(offered.size(), 3u);
  EXPECT_EQ(offered[0], QSize(640, 480));
  EXPECT_EQ(offered[2], QSize(800, 600));
  for (const char* name : {"chart.png", "triangle.png"}) {
    const QImage image(dir.filePath(name));
    EXPECT_EQ(image.size(), QSize(800, 600)) << name;
  }
  next = dir.filePath("chart.svg");
  window->SaveChartAs();
  next = dir.filePath("triangle.svg");
  window->SaveImageAs();
  for (const char* name : {"chart.svg", "triangle.svg"}) {
    QFile file(dir.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    EXPECT_TRUE(file.readAll().contains("<svg")) << name;
  }
  // Cancel in the size dialog saves nothing.
  window->RunSizeDialog = [](FormImageSize& dialog) { dialog.reject(); };
  next = dir.filePath("cancelled.png");
  window->SaveChartAs();
  EXPECT_FALSE(QFile::exists(next));
}

TEST_F(FormSoilWaterTest, PrintDataPutsEveryWindowsTableInOnePdf) {
  QTemporaryDir dir;
  Open()->SetPercentSand(65);
  FormSoilWater* second = Open();
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(dir.filePath("soils.pdf"));
  second->PrintData(&printer);
  QFile file(dir.filePath("soils.pdf"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray pdf = file.readAll();
  EXPECT_TRUE(pdf.startsWith("%PDF"));
}

TEST_F(FormSoilWaterTest, ChartAndTrianglePrintToPdf) {
  QTemporaryDir dir;
  FormSoilWater* window = Open();
  // The size of a blank page, to tell a drawing from an empty document.
  qint64 blank = 0;
  {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("blank.pdf"));
    QPainter painter(&printer);
  }
  blank = QFileInfo(dir.filePath("blank.pdf")).size();
  ASSERT_GT(blank, 0);
  const std::pair<const char*, void (FormSoilWater::*)(QPrinter*)> prints[] = {
      {"chart.pdf", &FormSoilWater::PrintChart}, {"triangle.pdf", &FormSoilWater::PrintImage}};
  for (const auto& [name, print] : prints) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(name));
    (window->*print)(&printer);
    QFile file(dir.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    const QByteArray pdf = file.readAll();
    EXPECT_TRUE(pdf.startsWith("%PDF")) << name;
    EXPECT_GT(pdf.size(), blank + 1000) << name;  // a page with a drawing on it
  }
}

// Through Qt's save dialog itself: a name typed without extension takes the
// chosen filter's, and an existing file is replaced only after a question.
TEST_F(FormSoilWaterTest, SaveAsTakesTheFiltersExtensionAndAsksBeforeReplacing) {
  QTemporaryDir dir;
  FormSoilWater* window = Open();
  window->RunSizeDialog = [](FormImageSize& dialog) {
    dialog.OBSize(2).click();
    dialog.accept();
  };
  QStringList questions;
  bool replace = false;
  struct Restore {
    ~Restore() { FormSoilWater::FileDialogShown = nullptr; }
  } restore;
  FormSoilWater::FileDialogShown = [&](QFileDialog& dialog) {
    EXPECT_FALSE(dialog.testOption(QFileDialog::DontConfirmOverwrite));
    QTimer::singleShot(0, &dialog, [&] {
      auto* types = dialog.findChild<QComboBox*>("fileTypeCombo");
      auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
      ASSERT_TRUE(types && name);
      const int png = types->findText("PNG Files (*.png)");
      ASSERT_GE(png, 0);
      types->setCurrentIndex(png);
      emit types->activated(png);  // as the box reports the user's pick
      emit types->textActivated(types->itemText(png));
      name->setText(dir.filePath("chart"));
      // The question about an existing file, answered by `replace`.
      QTimer::singleShot(0, &dialog, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
          questions << box->text();
          box->button(replace ? QMessageBox::Yes : QMessageBox::No)->click();
        }
      });
      QMetaObject::invokeMethod(&dialog, "accept", Qt::DirectConnection);  // Save
      if (dialog.isVisible()) dialog.reject();  // the user kept the file and gave up
    });
  };
  window->SaveChartAs();
  EXPECT_TRUE(questions.isEmpty());
  const QString path = dir.filePath("chart.png");
  EXPECT_EQ(window->ChartFileName(), path);
  EXPECT_EQ(QImage(path).size(), QSize(800, 600));

  // The same name again: the dialog asks; No keeps the file as it was.
  QFile::resize(path, 10);
  window->SaveChartAs();
  ASSERT_EQ(questions.size(), 1);
  EXPECT_TRUE(questions[0].contains("chart.png")) << questions[0].toStdString();
  EXPECT_EQ(QFileInfo(path).size(), 10);
  // Yes replaces it.
  replace = true;
  window->SaveChartAs();
  EXPECT_EQ(questions.size(), 2);
  EXPECT_EQ(QImage(path).size(), QSize(800, 600));
}

}  // namespace

// Apply and Cancel stand side by side at the bottom right, Apply first,
// whatever order the style gives a dialog's buttons.
TEST_F(FormSoilWaterTest, ApplyStandsLeftOfCancelAtTheBottomRight) {
  FormSoilWater* window = Open();
  window->SetSoilProperties(40, 20, 2.5, 0, 0, 1.4, true);
  QApplication::processEvents();
  window->resize(window->minimumSize());
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
  QPushButton& apply = window->CBApply();
  QPushButton& cancel = window->CBCancel();
  ASSERT_TRUE(apply.isVisible() && cancel.isVisible());
  const QRect a(apply.mapTo(window, QPoint(0, 0)), apply.size()), c(cancel.mapTo(window, QPoint(0, 0)), cancel.size());
  EXPECT_EQ(a.top(), c.top());
  EXPECT_LT(a.right(), c.left());
  EXPECT_LE(c.right(), window->width() - 1);
  EXPECT_GT(c.right(), window->width() - 3 * apply.height());
  EXPECT_GT(a.top(), window->SWControl().geometry().bottom());
  LoamCurveTest::SaveScreenshots(*window, "FormSoilWater-buttons");
}

// At the classic font the window takes the design's least size (7920 by 5925
// twips), and at that size the chart keeps a plot eight numbers wide with its
// titles, numbers and legend clear of it. The panel once needed 701 pixels
// there (the chart's least width 5835 twips, its legend beside the plot, next
// to a right-hand column of 4680 set by the compaction slider's labels).
TEST_F(FormSoilWaterTest, TakesTheDesignsLeastWidthAtTheClassicFont) {
  const double points[] = {8.25};
  platform::guitest::AtFontSizes(points, [&](double) {
    FormSoilWater* window = Open();
    QApplication::processEvents();
    EXPECT_EQ(window->minimumWidth(), (7920 * window->logicalDpiY() + 720) / 1440);
    EXPECT_EQ(window->minimumHeight(), (5925 * window->logicalDpiY() + 720) / 1440);
    window->resize(window->minimumSize());
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    LoamView::SoilWaterControl& panel = window->SWControl();
    EXPECT_LE(panel.width(), window->width());
    const PlotKit::ChartLayout& layout = panel.ChartSoilProperties().LastLayout();
    ASSERT_EQ(layout.Charts.size(), 1u);
    const PlotKit::ChartBox& box = layout.Charts[0];
    const int digits = QFontMetrics(QApplication::font()).horizontalAdvance(QStringLiteral("00"));
    EXPECT_GE(box.PlotWidth, 8 * digits);
    const int yNumbers = box.Model->YAxis()->LabelsMaxWidth(), y2Numbers = box.Model->Y2Axis()->LabelsMaxWidth();
    EXPECT_LE(box.YTitle.Left + box.YTitle.Width, box.PlotLeft - yNumbers);
    EXPECT_GE(box.Y2Title.Left, box.PlotLeft + box.PlotWidth + y2Numbers);
    EXPECT_LE(box.Y2Title.Left + box.Y2Title.Width, panel.ChartSoilProperties().width());
    ASSERT_TRUE(box.Legend);
    EXPECT_LE(box.LegendX + box.LegendWidth, panel.ChartSoilProperties().width());
    LoamCurveTest::SaveScreenshots(*window, "FormSoilWater-least");

    // With Apply and Cancel shown the window is as much taller as their row
    // needs, and the panel keeps the design's height above it.
    const int panelHeight = panel.height();
    window->SetSoilProperties(40, 20, 2.5, 0, 0, 1.4, true);
    QApplication::processEvents();
    window->resize(window->minimumSize());
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    EXPECT_EQ(window->minimumWidth(), (7920 * window->logicalDpiY() + 720) / 1440);
    EXPECT_EQ(panel.height(), panelHeight);
    EXPECT_GT(window->CBApply().mapTo(window, QPoint(0, 0)).y(), panel.geometry().bottom());
    EXPECT_LE(window->CBApply().mapTo(window, QPoint(0, window->CBApply().height())).y(), window->height());
  });
}
