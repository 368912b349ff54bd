// What every property page of the library keeps on the desktop whatever the
// twip layout allowed for: the whole square of each check box.

#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <QStyle>
#include <algorithm>
#include <functional>

#include "platform/SystemColors.h"
#include "platform/testing/PageChecks.h"
#include "widgetpack/ScrollBar.h"
#include "widgetpack/TabPropertiesPage.h"
#include "widgetpack/Tabs.h"
#include "widgetpack/tests/TestSupport.h"

using namespace WidgetPack;
using namespace WidgetPackTest;

namespace {
using PageSupportTest = ControlTest;
}  // namespace

// Every check box shows its whole square: the square lies inside the box and no
// other control of the page covers any of it. The layout gives the Display box
// of Tab Properties 13 pixels, and the test style's square is 14 pixels tall.
// (The cellmat tests hold the Columns page to the same rule.)
TEST_F(PageSupportTest, CheckBoxSquaresAreWholeAndUncovered) {
  Tabs& tabs = Place<Tabs>(10, 10, 300, 80);
  tabs.SetNumberTabs(2);
  const std::vector<std::pair<const char*, std::function<QWidget*()>>> pages = {
      {"tabproperties-page-check-boxes",
       [&]() -> QWidget* {
         auto* page = new TabPropertiesPage(&container);
         page->SelectionChanged({&tabs});
         return page;
       }},
  };
  for (const auto& [name, make] : pages) {
    QWidget* page = make();
    page->move(10, 150);
    page->show();
    Show();
    EXPECT_THAT(platform::guitest::HiddenCheckBoxSquares(*page), ::testing::IsEmpty()) << name;
    Save(page->grab().toImage(), QString::fromLatin1(name));
    delete page;
  }
}

// A page's spin button grows with the desktop's font, and its arrows with it
// (14 / 8.25 = 1.7): as wide as the style's scroll bars at the classic font,
// wider in proportion at 14 pt, and back again.
TEST_F(PageSupportTest, SpinButtonsGrowWithTheFont) {
  Tabs& tabs = Place<Tabs>(10, 10, 300, 80);
  tabs.SetNumberTabs(2);
  auto* page = new TabPropertiesPage(&container);
  page->SelectionChanged({&tabs});
  page->move(10, 150);
  page->show();
  Show();
  ScrollBar& spin = *page->TabSpin();
  // The arrows' width: the widest run of the button text's colour in a row.
  auto arrowWidth = [&] {
    const QImage image = spin.RenderImage();
    const ColorValue ink = platform::SysColor(platform::ColorButtonText);
    int widest = 0;
    for (int y = 0; y < image.height(); ++y) {
      int lo = image.width(), hi = -1;
      for (int x = 0; x < image.width(); ++x)
        if (platform::FromQColor(image.pixelColor(x, y)) == ink) lo = std::min(lo, x), hi = std::max(hi, x);
      widest = std::max(widest, hi - lo + 1);
    }
    return widest;
  };
  const int extent = spin.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  EXPECT_EQ(spin.width(), extent);
  const int classicArrow = arrowWidth();
  ASSERT_GT(classicArrow, 0);
  {
    platform::guitest::LookScope large(platform::guitest::Look::LargeFont);
    EXPECT_GE(spin.width(), 1.6 * extent);
    EXPECT_GE(arrowWidth(), 1.5 * classicArrow);
  }
  EXPECT_EQ(spin.width(), extent);
  EXPECT_EQ(arrowWidth(), classicArrow);
  delete page;
}
