// The crop editor in the running program: a sample file opened, edited, saved
// and compared with its golden file; the unit switch; a new file; the duplicate
// checks; the point grid's menu; the chart following the grid's edits; a failed
// write; the chart picture; the chart's white page on a dark desktop; help,
// pictures and layout.

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <map>

#include "cellmat/EntryGrid.h"
#include "cellmat/FormAddRecord.h"
#include "common/DateTime.h"
#include "common/FileUtilities.h"
#include "common/ReplaceFile.h"
#include "inkwell/EntryBox.h"
#include "kovadesk/fieldinputs/CropCurves.h"
#include "kovadesk/fieldinputs/FieldInputsWindows.h"
#include "kovadesk/fieldinputs/FormCrop.h"
#include "kovadesk/shell/FileSelection.h"
#include "kovadesk/shell/InterfaceGlobals.h"
#include "kovadesk/shell/MDIFormMain.h"
#include "kovadesk/shell/ProgramState.h"
#include "kovadesk/testsupport/DeskTestSupport.h"
#include "kovadesk/testsupport/GridMenus.h"
#include "kovadesk/testsupport/WindowChecks.h"
#include "kovadesk/viewers/ChartPicture.h"
#include "platform/testing/GuiTesting.h"
#include "plotkit/model/Axis.h"
#include "plotkit/model/Chart.h"
#include "plotkit/render/ChartDisplay.h"
#include "plotkit/render/ChartLayout.h"
#include "tabula/RecordSet.h"

namespace FieldInputs {
namespace {

const std::string kData = KOVA_FIELDINPUTS_TEST_DATA;

double DayOf2000(int month, int day) { return DateTime::DateSerial(2000, month, day); }

class CropWindowTest : public DeskTest::ProgramTest {
 protected:
  void SetUp() override {
    DeskTest::ProgramTest::SetUp();
    RegisterFieldInputsWindows();
    // The editor's own messages: the critical icon and the title "Data Error".
    Shell::Alert = [this](const QString& title, const QString& text) {
      EXPECT_EQ(title.toStdString(), "Data Error");
      errors_.push_back(text);
    };
    Shell::AskOkCancel = [this](Shell::MessageIcon icon, const QString& title, const QString& text) {
      EXPECT_EQ(icon, Shell::MessageIcon::Critical);
      EXPECT_EQ(title.toStdString(), "Data Error");
      questions_.push_back(text);
      return okAnswer_;
    };
  }
  void TearDown() override {
    FileUtilities::FailReplaceStepForTests(FileUtilities::ReplaceStep::None, 0);
    Viewers::ChartPicture::AskImageSize = nullptr;
    Shell::SetCommonDialog(nullptr);
    DeskTest::ProgramTest::TearDown();
  }
  FormCrop* Open(const std::string& path) {
    Shell::OpenCrop(path);
    FormCrop* window = nullptr;
    for (const auto& w : Shell::LoadedWindows())
      if (auto* e = qobject_cast<FormCrop*>(w.Widget.data()); e && e->FileName() == path) window = e;
    EXPECT_NE(window, nullptr);
    if (window) {
      EXPECT_TRUE(DeskTest::WaitFor([&] { return window->Loaded(); }));
    }
    return window;
  }
  std::string Sample() { return scratch_->Path("Crop/corn.kcr"); }

  std::vector<QString> errors_, questions_;
  bool okAnswer_ = true;
};

TEST_F(CropWindowTest, SampleOpensEditsSavesAndReadsBack) {
  FormCrop* window = Open(Sample());
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->windowTitle().toStdString(), "Crop: corn.kcr");
  EXPECT_EQ(window->LandUseList()->currentText(), "Row Crop");
  EXPECT_EQ(window->TreatmentList()->currentText(), "Straight Row");
  EXPECT_EQ(window->ConditionList()->currentText(), "Good");
  EXPECT_DOUBLE_EQ(window->CanopyBox()->ValueNumber(), 0.1);
  EXPECT_EQ(window->CanopyUnitsLabel()->text(), "in");
  RecordSet& canopy = *window->Curve(Canopy);
  ASSERT_EQ(canopy.RecordCount(), 7);
  EXPECT_DOUBLE_EQ(canopy.RecordValueNumber(4, "Percent"), 95);
  EXPECT_FALSE(window->Changed());

  // A curve point and a general value edited.
  canopy.SetAbsolutePosition(4);
  canopy.SetValueNumber(97, "Percent");
  canopy.UpdateRecord();
  window->CanopyBox()->SetValueString("0.12");
  EXPECT_TRUE(window->Changed());
  ASSERT_TRUE(window->SaveData());
  EXPECT_FALSE(window->Changed());
  EXPECT_TRUE(DeskTest::FileMatchesGolden(Sample(), kData + "/corn-edited.kcr"));
  window->CloseForm();
  QApplication::processEvents();

  FormCrop* again = Open(Sample());
  ASSERT_NE(again, nullptr);
  EXPECT_DOUBLE_EQ(again->Curve(Canopy)->RecordValueNumber(4, "Percent"), 97);
  EXPECT_DOUBLE_EQ(again->CanopyBox()->ValueNumber(), 0.12);
  // SI and back: the same values, and no change to save.
  const double root = again->Curve(RootDepth)->RecordValueNumber(4, "Depth");
  Shell::SetUnitSystem(Shell::SI);
  EXPECT_EQ(again->DepthUnits(), "cm");
  EXPECT_EQ(again->CanopyUnitsLabel()->text(), "cm");
  EXPECT_NEAR(again->Curve(RootDepth)->RecordValueNumber(4, "Depth"), root * 2.54, 1e-9);
  EXPECT_NEAR(again->CanopyBox()->ValueNumber(), 0.12 * 2.54, 1e-9);
  Shell::SetUnitSystem(Shell::English);
  EXPECT_NEAR(again->Curve(RootDepth)->RecordValueNumber(4, "Depth"), root, 1e-9);
  EXPECT_NEAR(again->CanopyBox()->ValueNumber(), 0.12, 1e-9);
  EXPECT_FALSE(again->Changed());
}

// A new file: the design values, no option chosen; saved in SI it writes the
// depths in "cm" and empty option texts.
TEST_F(CropWindowTest, NewFileInSI) {
  const std::string path = scratch_->Path("Crop/new.kcr");
  Shell::SetUnitSystem(Shell::SI);
  FormCrop* window = Open(path);
  ASSERT_NE(window, nullptr);
  EXPECT_NEAR(window->CanopyBox()->ValueNumber(), 0.254, 1e-9);
  EXPECT_NEAR(window->SoilSurfaceBox()->ValueNumber(), 0.127, 1e-9);
  EXPECT_EQ(window->CanopyBox()->EditText(), "0.25");
  EXPECT_EQ(window->SoilSurfaceBox()->EditText(), "0.13");
  EXPECT_DOUBLE_EQ(window->WiltingPointBox()->ValueNumber(), 1);
  for (QComboBox* list : {window->LandUseList(), window->TreatmentList(), window->ConditionList()})
    EXPECT_EQ(list->currentIndex(), -1);
  window->WiltingPointBox()->SetValueString("0.8");
  ASSERT_TRUE(window->SaveData());
  Shell::SetUnitSystem(Shell::English);
  EXPECT_TRUE(DeskTest::FileMatchesGolden(path, kData + "/new-si.kcr"));
  // Read again, the empty curves keep their columns.
  window->CloseForm();
  QApplication::processEvents();
  FormCrop* again = Open(path);
  ASSERT_NE(again, nullptr);
  EXPECT_DOUBLE_EQ(again->WiltingPointBox()->ValueNumber(), 0.8);
  for (int k = 0; k < CropCurveCount; ++k) {
    RecordSet& curve = *again->Curve(static_cast<CropCurve>(k));
    EXPECT_EQ(curve.RecordCount(), 0);
    EXPECT_TRUE(curve.GetField("Date")) << k;
    EXPECT_TRUE(curve.GetField(CropCurveKinds()[k].ValueField)) << k;
  }
  EXPECT_TRUE(scratch_->Messages.empty());
}

// Without the nutrient inputs the uptake tab and series are hidden, the left
// axis names canopy and greenness only, and the uptake curve is written as read.
TEST_F(CropWindowTest, WithoutNutrientsTheUptakeCurveIsHiddenAndKept) {
  Shell::Globals().NutrientsEnabled = false;
  FormCrop* window = Open(Sample());
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(window->Tabs()->isTabVisible(NitUptake));
  EXPECT_EQ(window->Chart()->Chart(1)->YAxis()->Title(), "Canopy & Greenness");
  const int32_t uptake = window->Curve(NitUptake)->RecordCount();
  window->CanopyBox()->SetValueString("0.11");
  ASSERT_TRUE(window->SaveData());
  const std::string saved = DeskTest::ReadBytes(Sample());
  EXPECT_NE(saved.find("Nitrogen Uptake Curve\r\nDate\tPercent\r\n\t%\r\nJan 01, 2000\t0\r\n"), std::string::npos);
  EXPECT_EQ(uptake, 5);
}

// Stored option texts select only on an exact match; a stored factor of 0 or
// less shows 1.
TEST_F(CropWindowTest, OptionsAndFactorAsStored) {
  std::string text = DeskTest::ReadBytes(Sample());
  auto replace = [&](const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
  };
  replace("Row Crop", "row crop");
  replace("Straight Row", "Terraced");
  replace("1\r\nMaximum Canopy", "-0.5\r\nMaximum Canopy");
  DeskTest::WriteBytes(Sample(), text);
  FormCrop* window = Open(Sample());
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->LandUseList()->currentIndex(), -1);
  EXPECT_EQ(window->TreatmentList()->currentText(), "Terraced");
  EXPECT_DOUBLE_EQ(window->WiltingPointBox()->ValueNumber(), 1);
}

// A date typed into the new row that the curve has is refused with its
// message; duplicates made otherwise are found before saving: OK deletes the
// later entries, Cancel keeps them (and the save goes on).
TEST_F(CropWindowTest, DuplicateDates) {
  FormCrop* window = Open(Sample());
  ASSERT_NE(window, nullptr);
  window->CheckNewRowDate(DayOf2000(5, 9));
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_EQ(errors_[0], "There is already a entry for the date May 09.\nOnly one value per date can be entered.");
  EXPECT_EQ(window->Curve(Canopy)->AbsolutePosition(), 2);

  RecordSet& greenness = *window->Curve(Greenness);
  const int32_t before = greenness.RecordCount();
  greenness.SetAbsolutePosition(2);
  greenness.SetValue(VariantValue::Date(greenness.RecordValueNumber(3, "Date")), "Date");
  greenness.UpdateRecord();
  window->CanopyBox()->SetValueString("0.11");
  okAnswer_ = false;
  ASSERT_TRUE(window->SaveData());
  ASSERT_EQ(questions_.size(), 1u);
  EXPECT_TRUE(questions_[0].startsWith("There are multiple crop greenness enteries for Oct 01.")) << questions_[0].toStdString();
  EXPECT_EQ(greenness.RecordCount(), before);
  okAnswer_ = true;
  EXPECT_TRUE(window->VerifyCropCurves());
  EXPECT_EQ(questions_.size(), 2u);
  EXPECT_EQ(greenness.RecordCount(), before - 1);
  EXPECT_TRUE(window->Changed());
}

// The point grid's menu deletes and adds points as the window's buttons do:
// each is a change of the document, which a save then writes.
TEST_F(CropWindowTest, GridMenuDeletesAndAddsAsTheButtonsDo) {
  FormCrop* window = Open(Sample());
  ASSERT_NE(window, nullptr);
  CellMat::EntryGrid& grid = *window->Grid();
  RecordSet& curve = *window->Curve(window->CurrentCurve());
  const std::string valueField = grid.ColumnDataField(2).toStdString();
  const int32_t before = curve.RecordCount();
  ASSERT_GE(before, 3);
  const double day = curve.RecordValueNumber(2, "Date"), value = curve.RecordValueNumber(2, valueField);
  ASSERT_TRUE(DeskTest::ChooseGridMenuItem(grid, 2, 0, "Delete Row"));
  EXPECT_EQ(curve.RecordCount(), before - 1);
  EXPECT_TRUE(window->Changed());
  ASSERT_TRUE(window->SaveData());
  EXPECT_FALSE(window->Changed());
  grid.RunAddDialog = [&](CellMat::FormAddRecord& form) {
    form.EG().SetValue(1, 1, VariantValue::Date(day));
    form.EG().SetValue(2, 1, VariantValue(value));
    form.Ok();
  };
  ASSERT_TRUE(DeskTest::ChooseGridMenuItem(grid, 1, 1, "Add Row"));
  EXPECT_EQ(curve.RecordCount(), before);
  EXPECT_TRUE(window->Changed());
  EXPECT_TRUE(errors_.empty());
}

// The chart follows the curves' edits at once: a row added and a value changed
// through the grid of each curve are in that curve's series as the chart lays
// them out, without reopening the file or switching tabs (a root depth edit
// scales the depth axis again).
TEST_F(CropWindowTest, ChartFollowsEveryEditAtOnce) {
  Shell::Globals().NutrientsEnabled = true;
  FormCrop* window = Open(Sample());
  ASSERT_NE(window, nullptr);
  PlotKit::ChartDisplay& chart = *window->Chart();
  chart.SetSeriesReduction(false);  // every point laid out, none merged
  CellMat::EntryGrid& grid = *window->Grid();
  const auto valueField = [](CropCurve k) { return std::string(CropCurveKinds()[k].ValueField); };
  // Whether the chart lays out the point (date, value) on the curve's series.
  const auto laidOut = [&](CropCurve k, double date, double value) {
    platform::guitest::Grab(chart);
    const PlotKit::ChartLayout& layout = chart.LastLayout();
    const size_t box = k == YieldSus ? 1 : 0;
    // Drawing order, the last series first: uptake, root depth, greenness, canopy.
    const size_t at = k == YieldSus ? 0 : k == NitUptake ? 0 : k == RootDepth ? 1 : k == Greenness ? 2 : 3;
    if (layout.Charts.size() <= box || layout.Charts[box].Series.size() <= at) return false;
    const PlotKit::ChartBox& c = layout.Charts[box];
    if (!c.SeriesPrepared) return false;
    const QPoint p(c.PreparedX.DeviceX(date), (k == RootDepth ? c.PreparedY2 : c.PreparedY).DeviceY(value));
    for (const auto& piece : c.Series[at].Pieces)
      if (std::find(piece.begin(), piece.end(), p) != piece.end()) return true;
    return false;
  };
  const struct {
    CropCurve Curve;
    double Added, Changed;
  } cases[] = {{Canopy, 33, 12}, {Greenness, 44, 17}, {RootDepth, 80, 3}, {YieldSus, 0.25, 0.35}, {NitUptake, 22, 9}};
  for (const auto& c : cases) {
    SCOPED_TRACE(CropCurveKinds()[c.Curve].Tab);
    window->Tabs()->setCurrentIndex(c.Curve);
    ASSERT_EQ(window->CurrentCurve(), c.Curve);
    RecordSet& curve = *window->Curve(c.Curve);
    const int32_t before = curve.RecordCount();
    const double day = DayOf2000(3, 15);
    ASSERT_EQ(RecordWithDate(curve, day), 0);
    EXPECT_FALSE(laidOut(c.Curve, day, c.Added));
    grid.RunAddDialog = [&](CellMat::FormAddRecord& form) {
      form.EG().SetValue(1, 1, VariantValue::Date(day));
      form.EG().SetValue(2, 1, VariantValue(c.Added));
      form.Ok();
    };
    window->AddButton()->click();
    ASSERT_EQ(curve.RecordCount(), before + 1);
    EXPECT_TRUE(laidOut(c.Curve, day, c.Added));

    const double first = grid.Value(1, 1).ToDouble();
    const int32_t record = RecordWithDate(curve, first);
    ASSERT_GE(record, 1);
    const double old = curve.RecordValueNumber(record, valueField(c.Curve));
    ASSERT_NE(old, c.Changed);
    EXPECT_TRUE(laidOut(c.Curve, first, old));
    // Typed into the row's value cell; leaving the row writes the record.
    grid.SetEntryFocus(2, 1);
    QApplication::processEvents();
    QWidget* cell = QApplication::focusWidget();
    ASSERT_NE(cell, nullptr);
    QTest::keyClick(cell, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(cell, QString::number(c.Changed));
    QTest::keyClick(cell, Qt::Key_Tab);
    QApplication::processEvents();
    ASSERT_DOUBLE_EQ(curve.RecordValueNumber(record, valueField(c.Curve)), c.Changed);
    EXPECT_TRUE(laidOut(c.Curve, first, c.Changed));
    EXPECT_FALSE(laidOut(c.Curve, first, old));
  }
  // The depth axis reaches the deepest root again.
  EXPECT_DOUBLE_EQ(chart.Chart(1)->Series(3)->YMaximum(), window->Curve(RootDepth)->MaxDbl("Depth"));
  EXPECT_TRUE(errors_.empty());
}

// A write that fails leaves the window changed and open, the values in the units shown.
TEST_F(CropWindowTest, AFailedWriteKeepsTheWindowOpenAndChanged) {
  Shell::SetUnitSystem(Shell::SI);
  FormCrop* window = Open(Sample());
  ASSERT_NE(window, nullptr);
  const std::string before = DeskTest::ReadBytes(Sample());
  window->CanopyBox()->SetValueString("0.5");
  FileUtilities::FailReplaceStepForTests(FileUtilities::ReplaceStep::Write, 28);
  EXPECT_FALSE(window->SaveData());
  EXPECT_TRUE(window->Changed());
  EXPECT_EQ(DeskTest::ReadBytes(Sample()), before);
  EXPECT_DOUBLE_EQ(window->CanopyBox()->ValueNumber(), 0.5);
  EXPECT_EQ(window->DepthUnits(), "cm");
  EXPECT_NEAR(window->Curve(RootDepth)->RecordValueNumber(1, "Depth"), 2 * 2.54, 1e-9);
  FileUtilities::FailReplaceStepForTests(FileUtilities::ReplaceStep::None, 0);
  ASSERT_TRUE(window->SaveData());
  Shell::SetUnitSystem(Shell::English);
  EXPECT_NE(DeskTest::ReadBytes(Sample()).find("Maximum Canopy Interception\tcm"), std::string::npos);
}

// The chart picture beside the document, at the size chosen, through the main
// window's chart commands; Save Chart As writes the type chosen.
TEST_F(CropWindowTest, ChartSavedAtTheChosenSizeAndType) {
  FormCrop* window = Open(Sample());
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->Picture().File(), scratch_->Path("Crop/corn.bmp"));
  QSize last;
  Viewers::ChartPicture::AskImageSize = [&](QSize previous, QWidget*) {
    last = previous;
    return std::optional<QSize>(QSize(640, 480));
  };
  const std::string png = scratch_->Path("Crop/corn-chart.png");
  Shell::SetCommonDialog([&](const Shell::FileRequest&) { return png; });
  Activate(window);
  Shell::MainWindow()->Item("MenuSaveChartAs")->trigger();
  for (const QString& m : scratch_->Messages) ADD_FAILURE() << m.toStdString();
  EXPECT_EQ(window->Picture().File(), png);
  QImage image(QString::fromStdString(png));
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.size(), QSize(640, 480));
  Viewers::ChartPicture::AskImageSize = [&](QSize previous, QWidget*) {
    last = previous;
    return std::optional<QSize>(QSize(800, 600));
  };
  Shell::MainWindow()->Item("MenuSaveChart")->trigger();
  EXPECT_EQ(last, QSize(640, 480));
  EXPECT_EQ(QImage(QString::fromStdString(png)).size(), QSize(800, 600));
  EXPECT_TRUE(scratch_->Messages.empty());
}

// The chart keeps its white page on a dark desktop and each series stands out on it.
TEST_F(CropWindowTest, ChartSeriesStandOutOnADarkDesktop) {
  platform::guitest::LookScope dark(platform::guitest::Look::Dark);
  Shell::Globals().NutrientsEnabled = true;
  FormCrop* window = Open(Sample());
  ASSERT_NE(window, nullptr);
  window->parentWidget()->resize(1100, 760);
  QApplication::processEvents();
  const QImage image = platform::guitest::Grab(*window->Chart());
  int white = 0;
  std::map<std::string, int> seen;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      const int r = qRed(p), g = qGreen(p), b = qBlue(p);
      if (p == qRgb(255, 255, 255)) ++white;
      if (b > 200 && r < 60 && g < 60) ++seen["blue"];
      if (g > 200 && r < 60 && b < 60) ++seen["green"];
      if (r > 90 && r < 170 && g > 90 && g < 170 && b < 50) ++seen["olive"];
      if (r > 90 && r < 170 && b > 90 && b < 170 && g < 50) ++seen["purple"];
      if (r > 200 && g < 60 && b < 60) ++seen["red"];
    }
  EXPECT_GT(white, image.width() * image.height() / 3);
  for (const char* colour : {"blue", "green", "olive", "purple", "red"}) EXPECT_GT(seen[colour], 20) << colour;
  Shell::Globals().NutrientsEnabled = false;
}

TEST_F(CropWindowTest, HelpPicturesAndLayout) {
  FormCrop* window = Open(Sample());
  ASSERT_NE(window, nullptr);
  DeskTest::CheckHelpPicturesAndLayout(*window, "Crop.htm", "crop", {1100, 760}, [] {
    auto* w = new FormCrop;
    w->resize(w->minimumSizeHint());
    return w;
  }, "fieldinputs");
  EXPECT_TRUE(scratch_->Messages.empty());
}

// The window opens whole in a laptop's main window at the classic sizes and
// in a desktop's at 14 pt: Save & Exit and Cancel in view, no sideways
// scrolling, no control cut.
TEST_F(CropWindowTest, FitsTheMainWindowAtEverySize) {
  const auto faults = DeskTest::FitFaultsAtEverySize([&] { return Open(Sample()); }, "crop", "fieldinputs");
  EXPECT_TRUE(faults.empty()) << platform::guitest::FaultLines(faults);
}

}  // namespace
}  // namespace FieldInputs
