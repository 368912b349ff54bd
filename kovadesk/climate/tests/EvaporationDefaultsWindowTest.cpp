// The evaporation defaults editor in the running program: a sample file opened,
// edited, saved and read again; a new file; the unit switch; the chart's white
// page on a dark desktop; help; pictures and layout. What it shares with every
// editor on the shell's frame (a failed write, a read-only file, the close
// question) is tested with the reference editor.

#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <filesystem>

#include "cellmat/EntryRow.h"
#include "common/FileUtilities.h"
#include "common/tests/NonRegularFiles.h"
#include "commongui/HelpPages.h"
#include "inkwell/EntryBox.h"
#include "kovadesk/climate/ClimateDataInfo.h"
#include "kovadesk/climate/ClimateWindows.h"
#include "kovadesk/climate/FormEvaporationDefaults.h"
#include "kovadesk/shell/InterfaceGlobals.h"
#include "kovadesk/shell/ProgramState.h"
#include "kovadesk/testsupport/WindowChecks.h"
#include "kovadesk/testsupport/DeskTestSupport.h"
#include "platform/testing/GuiTesting.h"
#include "platform/testing/PageChecks.h"
#include "plotkit/render/ChartDisplay.h"

namespace Climate {
namespace {

class EvaporationDefaultsWindowTest : public DeskTest::ProgramTest {
 protected:
  void SetUp() override {
    DeskTest::ProgramTest::SetUp();
    RegisterClimateWindows();
  }
  FormEvaporationDefaults* Open(const std::string& path) {
    Shell::OpenEvaporationDefaults(path);
    FormEvaporationDefaults* window = nullptr;
    for (const auto& w : Shell::LoadedWindows())
      if (auto* e = qobject_cast<FormEvaporationDefaults*>(w.Widget.data()); e && e->FileName() == path) window = e;
    EXPECT_NE(window, nullptr);
    if (window) {
      EXPECT_TRUE(DeskTest::WaitFor([&] { return window->Loaded(); }));
    }
    return window;
  }
  std::string Sample() { return scratch_->Path("Evaporation Defaults/sample-pan.ked"); }
};

TEST_F(EvaporationDefaultsWindowTest, SampleOpensEditsSavesAndReadsBack) {
  FormEvaporationDefaults* window = Open(Sample());
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->windowTitle().toStdString(), "Evaporation Default Data: sample-pan.ked");
  EXPECT_EQ(window->State().Method, Pan);
  EXPECT_DOUBLE_EQ(window->State().Annual, 43.3);
  EXPECT_EQ(window->AnnualUnits(), "in");
  EXPECT_EQ(window->DistributionTotalText().trimmed(), "100.0");
  EXPECT_FALSE(window->Changed());

  // Choosing Penman (Lake) replaces the coefficients and marks the document changed.
  window->MethodList()->setCurrentIndex(0);
  emit window->MethodList()->activated(0);
  EXPECT_TRUE(window->Changed());
  for (int m = 1; m <= 12; ++m) EXPECT_EQ(window->CoefficientRow()->ColumnValueNumber(m), 1.0);
  // A monthly value typed: the annual value and the shares follow.
  window->MonthlyRow()->EB(1)->SetValueString("3.1");
  EXPECT_NEAR(window->DailyRow()->ColumnValueNumber(1), 0.1, 1e-9);
  EXPECT_EQ(window->DistributionTotalText().trimmed(), "100.0");
  const double annual = window->State().Annual;
  EXPECT_NEAR(window->AnnualBox()->ValueNumber(), annual, 1e-9);

  ASSERT_TRUE(window->SaveData());
  EXPECT_FALSE(window->Changed());
  window->CloseForm();
  QApplication::processEvents();

  FormEvaporationDefaults* again = Open(Sample());
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->State().Method, PenmanLake);
  EXPECT_NEAR(again->State().Annual, annual, 1e-9);
  EXPECT_NEAR(again->State().Monthly[0], 3.1, 1e-9);
  EXPECT_EQ(again->State().Coefficient[5], 1.0);
}

TEST_F(EvaporationDefaultsWindowTest, NewFileAndUnitSwitch) {
  const std::string path = scratch_->Path("Evaporation Defaults/new.ked");
  FormEvaporationDefaults* window = Open(path);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->MethodList()->currentText(), "Pan");
  EXPECT_EQ(window->DistributionTotalText().trimmed(), "100.0");
  EXPECT_DOUBLE_EQ(window->CoefficientRow()->ColumnValueNumber(1), 0.55);
  EXPECT_FALSE(window->Changed());
  window->AnnualBox()->SetValueString("50");
  EXPECT_TRUE(window->Changed());
  Shell::SetUnitSystem(Shell::SI);
  EXPECT_EQ(window->AnnualUnits(), "cm");
  EXPECT_NEAR(window->State().Annual, 127, 1e-9);
  EXPECT_NEAR(window->State().Distribution[0], 2.1, 1e-12);  // unchanged by the switch
  Shell::SetUnitSystem(Shell::English);
  EXPECT_NEAR(window->State().Annual, 50, 1e-9);
  ASSERT_TRUE(window->SaveData());
  EXPECT_TRUE(FileUtilities::FileExists(path));
}

// The chart keeps its white page on a dark desktop and both series stand out on it.
TEST_F(EvaporationDefaultsWindowTest, ChartSeriesStandOutOnADarkDesktop) {
  platform::guitest::LookScope dark(platform::guitest::Look::Dark);
  FormEvaporationDefaults* window = Open(Sample());
  ASSERT_NE(window, nullptr);
  window->parentWidget()->resize(1000, 700);
  QApplication::processEvents();
  const QImage image = platform::guitest::Grab(*window->Chart());
  int white = 0, blue = 0, green = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      if (p == qRgb(255, 255, 255)) ++white;
      if (qBlue(p) > 200 && qRed(p) < 60 && qGreen(p) < 60) ++blue;
      if (qGreen(p) > 200 && qRed(p) < 60 && qBlue(p) < 60) ++green;
    }
  EXPECT_GT(white, image.width() * image.height() / 3);
  EXPECT_GT(blue, 20);
  EXPECT_GT(green, 20);
}

TEST_F(EvaporationDefaultsWindowTest, HelpPicturesAndLayout) {
  FormEvaporationDefaults* window = Open(Sample());
  ASSERT_NE(window, nullptr);
  DeskTest::CheckHelpPicturesAndLayout(*window, "EvaporationDefaults.htm", "evaporation-defaults", {1000, 720}, [] {
    auto* w = new FormEvaporationDefaults;
    w->resize(w->minimumSizeHint());
    return w;
  }, "climate");
  EXPECT_TRUE(scratch_->Messages.empty());
}

// A save goes through a link to the file it names, the link kept; a link that
// has come to name a device is refused, naming the device, which stays as it
// was, and the window stays open and changed, Save & Exit included.
TEST_F(EvaporationDefaultsWindowTest, ASaveThroughALinkReplacesOnlyARegularFile) {
  const std::string link = scratch_->Path("Evaporation Defaults/linked.ked");
  std::filesystem::create_symlink(Sample(), link);
  FormEvaporationDefaults* window = Open(link);
  ASSERT_NE(window, nullptr);
  window->AnnualBox()->SetValueString("40");
  ASSERT_TRUE(window->SaveData());
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_DOUBLE_EQ(ReadEvapDefaultsInfo(Sample()).Annual, 40);

  const std::string device = KovaTest::NullDevice(scratch_->Path("null"));
  std::filesystem::remove(link);
  std::filesystem::create_symlink(device, link);
  window->AnnualBox()->SetValueString("30");
  ASSERT_TRUE(window->Changed());
  EXPECT_FALSE(window->SaveData());
  EXPECT_TRUE(window->Changed());
  QPointer<FormEvaporationDefaults> alive(window);
  window->SaveExitButton()->click();
  QApplication::processEvents();
  ASSERT_FALSE(alive.isNull());
  EXPECT_TRUE(window->isVisible());
  EXPECT_TRUE(window->Changed());
  EXPECT_TRUE(std::filesystem::is_character_file(std::filesystem::symlink_status(device)));
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_NE(DeskTest::ReadBytes(scratch_->LogFile()).find(device + " is not a regular file"), std::string::npos);
  window->CancelButton()->click();
  EXPECT_TRUE(DeskTest::WaitFor([&] { return alive.isNull(); }));
}

// The window opens whole in a laptop's main window at the classic sizes and
// in a desktop's at 14 pt: Save & Exit and Cancel in view, no sideways
// scrolling, no control cut.
TEST_F(EvaporationDefaultsWindowTest, FitsTheMainWindowAtEverySize) {
  const auto faults = DeskTest::FitFaultsAtEverySize([&] { return Open(Sample()); }, "evaporation-defaults", "climate");
  EXPECT_TRUE(faults.empty()) << platform::guitest::FaultLines(faults);
}

// The monthly rows and their totals and units ("% Annual") are whole at 8, 10
// and 14 pt as the window opens and maximised: the window grows with what the
// rows ask for once their totals are filled, rather than scroll them sideways.
TEST_F(EvaporationDefaultsWindowTest, TheMonthlyTableIsWholeAtEveryFontSize) {
  const auto faults = DeskTest::CaptionFaultsAtEverySize([&] { return Open(Sample()); });
  EXPECT_TRUE(faults.empty()) << platform::guitest::FaultLines(faults);
}

}  // namespace
}  // namespace Climate
