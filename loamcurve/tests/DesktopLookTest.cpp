// The soil water window on the desktop's fonts and
// colours: laid out at every test font size (and, in the _dpr2 run, at a device
// pixel ratio of 2) without a child overlapping another or leaving its parent,
// the window's least size following its panel's; every text of the window's
// controls stands out on a dark palette.

#include <gtest/gtest.h>

#include <QPushButton>
#include <QStyle>

#include <functional>
#include <memory>

#include "loamcurve/FormSoilWater.h"
#include "loamcurve/tests/LoamCurveTestSupport.h"
#include "loamview/SoilWaterControl.h"
#include "platform/DeviceContext.h"
#include "platform/testing/PageChecks.h"
#include "widgetpack/ControlFrame.h"

using LoamCurve::FormSoilWater;
using LoamCurveTest::FakeProgram;
using platform::guitest::Look;
using platform::guitest::LookScope;

TEST(DialogLayout, SoilWaterWindowsAtEveryFontSize) {
  platform::guitest::UseTestScreen();
  FakeProgram program;
  struct Case {
    const char* name;
    std::function<QWidget*()> make;
  } cases[] = {
      {"FormSoilWater", [&] { return new FormSoilWater(program); }},
      {"FormSoilWater-texture-dialog",
       [&] {
         auto* window = new FormSoilWater(program);
         window->SetSoilProperties(30, 25, 2.0, 1.5, 10, 1.4, true);
         return window;
       }},
  };
  for (const Case& c : cases) {
    std::vector<std::string> panelFaults;
    const auto faults = platform::guitest::LayoutFaultsAtEverySize(c.make, [&](QWidget& window, double points) {
      if (auto* form = qobject_cast<FormSoilWater*>(&window)) {
        // The panel's own rows, and a least size that holds the panel's.
        for (const std::string& fault : platform::guitest::LayoutFaults(form->SWControl()))
          panelFaults.push_back(QStringLiteral("%1 pt: ").arg(points).toStdString() + fault);
        const QSize least = form->SWControl().minimumSizeHint();
        EXPECT_GE(form->minimumHeight(), least.height()) << c.name << " " << points << " pt";
        EXPECT_GE(form->minimumWidth(), least.width()) << c.name << " " << points << " pt";
        // The button row stands the style's margins in from the window's edges,
        // its buttons the style's spacing apart, Apply first.
        if (form->CBApply().isVisible()) {
          const QStyle* style = form->style();
          const QRect apply(form->CBApply().mapTo(form, QPoint()), form->CBApply().size());
          const QRect cancel(form->CBCancel().mapTo(form, QPoint()), form->CBCancel().size());
          EXPECT_GE(form->width() - 1 - cancel.right(), style->pixelMetric(QStyle::PM_LayoutRightMargin))
              << points << " pt";
          EXPECT_GE(form->height() - 1 - apply.bottom(), style->pixelMetric(QStyle::PM_LayoutBottomMargin))
              << points << " pt";
          EXPECT_GE(cancel.left() - apply.right() - 1, style->pixelMetric(QStyle::PM_LayoutHorizontalSpacing))
              << points << " pt";
        }
      }
      platform::guitest::SaveScreenshot(platform::guitest::Grab(window), QStringLiteral(KOVA_SCREENSHOT_DIR "/layout"),
                                        "loamcurve", QStringLiteral("%1-%2pt").arg(c.name).arg(points));
    });
    EXPECT_TRUE(faults.empty()) << c.name << platform::guitest::FaultLines(faults);
    EXPECT_TRUE(panelFaults.empty()) << c.name << platform::guitest::FaultLines(panelFaults);
  }
}

TEST(DarkLook, SoilWaterWindowTextsStandOut) {
  platform::guitest::UseTestScreen();
  FakeProgram program;
  LookScope dark(Look::Dark);
  FormSoilWater window(program);
  window.SetSoilProperties(30, 25, 2.0, 1.5, 10, 1.4, true);
  window.show();
  QApplication::processEvents();
  const auto controls = window.findChildren<ControlFrame*>();
  ASSERT_GE(controls.size(), 10);
  for (ControlFrame* control : controls) {
    platform::TextProbe probe;
    const QImage image = control->RenderImage(1);
    const auto faults = platform::guitest::ContrastFaults(image, probe.Texts());
    EXPECT_TRUE(faults.empty()) << control->objectName().toStdString() << platform::guitest::FaultLines(faults);
  }
  platform::guitest::SaveScreenshot(platform::guitest::Grab(window), QStringLiteral(KOVA_SCREENSHOT_DIR "/dark"),
                                    "loamcurve", "contrast-FormSoilWater");
}

// The window's background follows the palette: opened on a dark one, and turned
// dark while open (the panel's face under its last rows, and the row of the
// texture dialog's buttons beside them).
TEST(DarkLook, SoilWaterWindowBackgroundFollowsThePalette) {
  platform::guitest::UseTestScreen();
  FakeProgram program;
  auto background = [](FormSoilWater& window) {
    const QImage image = platform::guitest::Grab(window);
    const QRect panel = window.SWControl().geometry();
    const QPoint corner(panel.right() - 2, panel.bottom() - 2), row(3, window.height() - 3);
    return std::make_pair(image.pixelColor(corner), image.pixelColor(row));
  };
  for (bool openedDark : {true, false}) {
    auto window = std::make_unique<FormSoilWater>(program);
    std::unique_ptr<LookScope> dark;
    if (openedDark) dark = std::make_unique<LookScope>(Look::Dark);
    window->SetSoilProperties(30, 25, 2.0, 1.5, 10, 1.4, true);
    window->show();
    QApplication::processEvents();
    if (!openedDark) dark = std::make_unique<LookScope>(Look::Dark);
    QApplication::processEvents();
    const QColor expected = QApplication::palette().color(QPalette::Window);
    const auto [corner, row] = background(*window);
    EXPECT_EQ(corner, expected) << (openedDark ? "opened dark" : "turned dark");
    EXPECT_EQ(row, expected) << (openedDark ? "opened dark" : "turned dark");
    window.reset();
  }
}
