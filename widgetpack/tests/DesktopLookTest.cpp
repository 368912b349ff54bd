// The controls on the desktop's colours and fonts: every text they draw stands
// out from what it is drawn on with a dark palette, and a control whose font was
// never set follows the application font.

#include <QApplication>
#include <functional>

#include "platform/PropertyBag.h"
#include "widgetpack/DisplayControl.h"
#include "widgetpack/ProgressDisplay.h"
#include "widgetpack/Slider.h"
#include "widgetpack/SliderLabelsPage.h"
#include "widgetpack/TabPropertiesPage.h"
#include "platform/testing/PageChecks.h"
#include "widgetpack/Tabs.h"
#include "widgetpack/tests/TestSupport.h"

using namespace WidgetPack;
using namespace WidgetPackTest;
using platform::guitest::Look;
using platform::guitest::LookScope;

namespace {

class DesktopLookTest : public ControlTest {};

}  // namespace

TEST_F(DesktopLookTest, EveryTextStandsOutOnADarkPalette) {
  struct Case {
    const char* name;
    std::function<ControlFrame&()> make;
  } cases[] = {
      {"progress",
       [&]() -> ControlFrame& {
         auto& p = Place<ProgressDisplay>(10, 10, 260, 100);
         p.SetCurrentValue(40);
         return p;
       }},
      {"progress-full",
       [&]() -> ControlFrame& {
         auto& p = Place<ProgressDisplay>(10, 10, 260, 100);
         p.SetCurrentValue(100);
         return p;
       }},
      {"display",
       [&]() -> ControlFrame& {
         auto& d = Place<DisplayControl>(10, 10, 160, 40);
         d.SetCaption("Bulk density");
         d.SetUnits("g*cm^-3");
         return d;
       }},
      {"display-button",
       [&]() -> ControlFrame& {
         auto& d = Place<DisplayControl>(10, 10, 120, 30);
         d.SetButton(true);
         d.SetCaption("Apply");
         return d;
       }},
      {"slider",
       [&]() -> ControlFrame& {
         auto& s = Place<Slider>(10, 10, 220, 60);
         s.SetValue(30);
         return s;
       }},
      {"tabs",
       [&]() -> ControlFrame& {
         auto& t = Place<Tabs>(10, 10, 320, 120);
         t.SetNumberTabs(3);
         for (int i = 1; i <= 3; ++i) t.SetTabCaption(i, QString("Tab %1").arg(i));
         t.SetCurrentTab(2);
         return t;
       }},
  };
  LookScope dark(Look::Dark);
  for (const Case& c : cases) {
    ControlFrame& control = c.make();
    Show();
    control.repaint();
    platform::TextProbe probe;
    const QImage image = control.RenderImage(1);
    EXPECT_FALSE(probe.Texts().empty()) << c.name;
    const auto faults = platform::guitest::ContrastFaults(image, probe.Texts());
    EXPECT_TRUE(faults.empty()) << c.name << platform::guitest::FaultLines(faults);
    platform::guitest::SaveScreenshot(image, QStringLiteral(KOVA_SCREENSHOT_DIR "/dark"), "widgetpack",
                                      QString("contrast-") + c.name);
    delete &control;
  }
}

TEST_F(DesktopLookTest, AFontNeverSetFollowsTheApplicationFont) {
  ProgressDisplay& following = Place<ProgressDisplay>(10, 10, 260, 100);
  ProgressDisplay& set = Place<ProgressDisplay>(10, 150, 260, 100);
  set.SetFontSize(9);
  Show();
  following.repaint();
  set.repaint();
  const double classic = following.FontSize();
  const int classicHeight = following.height();
  EXPECT_NEAR(classic, 8.25, 0.01);
  {
    LookScope large(Look::LargeFont);
    EXPECT_NEAR(following.FontSize(), 14, 0.01);
    EXPECT_GT(following.height(), classicHeight + 10);  // it measured its rows again
    EXPECT_NEAR(set.FontSize(), 9, 0.01);
    // The form keeps the default font, not the one shown now.
    platform::PropertyBag bag;
    following.WriteProperties(bag);
    ProgressDisplay reloaded(&container);
    reloaded.ReadProperties(bag);
    EXPECT_NEAR(reloaded.FontSize(), 14, 0.01);  // still following
    platform::PropertyBag again;
    reloaded.WriteProperties(again);
    EXPECT_EQ(again, bag);
  }
  EXPECT_NEAR(following.FontSize(), classic, 0.01);
  following.repaint();
  EXPECT_EQ(following.height(), classicHeight);
}

TEST_F(DesktopLookTest, ContrastRatioByTheWcagFormula) {
  struct Case {
    ColorValue a, b;
    double ratio;
  } cases[] = {
      {0x000000, 0xFFFFFF, 21.0},
      {0xFFFFFF, 0xFFFFFF, 1.0},
      {0x000000, 0xFF0000, 2.44},  // black on pure blue (colour values are BGR): unreadable
      {0x808080, 0xFFFFFF, 3.95},
  };
  for (const Case& c : cases) EXPECT_NEAR(platform::ContrastRatio(c.a, c.b), c.ratio, 0.01);
  EXPECT_EQ(platform::ReadableOn(RGBColor(0, 0, 128), 0x000000), RGBColor(255, 255, 255));  // navy
  EXPECT_EQ(platform::ReadableOn(RGBColor(128, 0, 0), 0x000000), RGBColor(255, 255, 255));  // maroon
  EXPECT_EQ(platform::ReadableOn(RGBColor(0, 255, 0), 0x000000), RGBColor(0, 0, 0));        // lime keeps black
}

// The property pages, laid out at every test font size: nothing overlaps,
// nothing leaves the page, no caption is cut.
TEST(DialogLayout, PropertyPagesAtEveryFontSize) {
  UseTestScreen();
  struct Case {
    const char* name;
    std::function<QWidget*()> make;
  } cases[] = {
      {"SliderLabelsPage", [] { return new SliderLabelsPage; }},
      {"TabPropertiesPage", [] { return new TabPropertiesPage; }},
  };
  for (const Case& c : cases) {
    const auto faults = platform::guitest::LayoutFaultsAtEverySize(c.make);
    EXPECT_TRUE(faults.empty()) << c.name << platform::guitest::FaultLines(faults);
  }
}
