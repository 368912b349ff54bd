// What every property page of the library keeps on the desktop whatever the
// twip layout allowed for: the whole square of each check box.

#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <functional>

#include "platform/testing/PageChecks.h"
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
