// The tab properties page: the working copy of the tabs and of each strip's
// contained controls, its editing buttons and boxes, and Apply.

#include <gmock/gmock.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "platform/testing/PageChecks.h"
#include "widgetpack/ScrollBar.h"
#include "widgetpack/TabPropertiesPage.h"
#include "widgetpack/Tabs.h"
#include "widgetpack/tests/TestSupport.h"

using namespace WidgetPack;
using namespace WidgetPackTest;

namespace {
class TabPropertiesPageTest : public ControlTest {
 protected:
  // A strip of `tabs` tabs with one contained control per name, each shown on the listed tab.
  Tabs& Strip(int tabs, std::vector<std::pair<QString, int>> controls = {}) {
    Tabs& t = Place<Tabs>(10, 10 + 90 * strips++, 300, 80);
    t.SetNumberTabs(tabs);
    for (int i = 1; i <= tabs; ++i) {
      t.SetTabCaption(i, QString("T%1").arg(i));
      t.SetTabWidth(i, 600 + 15 * i);
    }
    int y = 30;
    for (const auto& [name, tab] : controls) {
      auto* child = new QLabel(name, &t);
      child->setObjectName(name);
      child->setGeometry(10, y, 60, 16);
      y += 18;
      child->show();
      t.UpdateControlPosition();
      ContainedFor(t, name)->SetShowOnTab(1, false);
      ContainedFor(t, name)->SetShowOnTab(tab, true);
    }
    return t;
  }
  static std::shared_ptr<ControlProperties> ContainedFor(Tabs& t, const QString& name) {
    for (int i = 1; i <= t.NumberControls(); ++i)
      if (t.ContainedControlProperties(i)->Name() == name.toStdString()) return t.ContainedControlProperties(i);
    return nullptr;
  }
  TabPropertiesPage& Page(std::vector<Tabs*> selected) {
    auto* page = new TabPropertiesPage(&container);
    page->move(10, 200);
    page->show();
    page->SelectionChanged(selected);
    Show();
    return *page;
  }
  static std::vector<bool> Flags(const ControlProperties& r) {
    std::vector<bool> out;
    for (int i = 1; i <= r.NumberTabs(); ++i) out.push_back(r.ShowOnTab(i));
    return out;
  }
  int strips = 0;
};
}  // namespace

TEST_F(TabPropertiesPageTest, NoTabsAndAdding) {
  Tabs& empty = Strip(0);
  TabPropertiesPage& page = Page({&empty});
  EXPECT_FALSE(page.CaptionBox()->isEnabled());
  EXPECT_FALSE(page.DeleteButton()->isEnabled());
  EXPECT_FALSE(page.PositionBox()->isEnabled());
  EXPECT_FALSE(page.Changed());
  // The spin buttons of an empty page sit below 1: stepping them is harmless.
  QTest::mouseClick(page.TabSpin(), Qt::LeftButton, {}, QPoint(8, 3));
  QTest::mouseClick(page.ControlSpin(), Qt::LeftButton, {}, QPoint(8, 15));
  page.InsertButton()->click();  // nothing to copy: acts as Add
  EXPECT_EQ(page.PageNumberTabs(), 1);
  EXPECT_EQ(page.CurrentTabNumber(), 1);
  EXPECT_EQ(page.TabCaptions()[0], "");
  EXPECT_EQ(page.TabWidths()[0], 0);
  EXPECT_FALSE(page.TabDisplays()[0]);
  EXPECT_TRUE(page.CaptionBox()->isEnabled());
  EXPECT_TRUE(page.Changed());
  Save(page.grab().toImage(), "tabproperties-page-one-tab");

  Tabs& three = Strip(3, {{"LA", 2}});
  page.SelectionChanged({&three});
  page.AddButton()->click();
  EXPECT_EQ(page.CurrentTabNumber(), 4);
  EXPECT_FALSE(page.DisplayBox()->isChecked());
  EXPECT_EQ(Flags(*page.ControlRecords()[0]), (std::vector<bool>{false, true, false, false}));
}

TEST_F(TabPropertiesPageTest, InsertAndDeleteMoveTheControlsTabs) {
  Tabs& t = Strip(3, {{"LOnTwo", 2}, {"LOnThree", 3}});
  TabPropertiesPage& page = Page({&t});
  EXPECT_FALSE(page.Changed());
  page.TabNumberBox()->setText("2");
  page.InsertButton()->click();
  EXPECT_EQ(page.TabCaptions(), (std::vector<std::string>{"T1", "T2", "T2", "T3"}));
  EXPECT_EQ(page.CurrentTabNumber(), 2);
  EXPECT_EQ(Flags(*page.ControlRecords()[0]), (std::vector<bool>{false, true, true, false}));
  EXPECT_EQ(Flags(*page.ControlRecords()[1]), (std::vector<bool>{false, false, false, true}));

  page.TabNumberBox()->setText("1");
  page.DeleteButton()->click();
  EXPECT_EQ(page.TabCaptions(), (std::vector<std::string>{"T2", "T2", "T3"}));
  EXPECT_EQ(Flags(*page.ControlRecords()[0]), (std::vector<bool>{true, true, false}));
  EXPECT_EQ(Flags(*page.ControlRecords()[1]), (std::vector<bool>{false, false, true}));

  page.TabNumberBox()->setText("3");
  page.DeleteButton()->click();  // the last tab while shown: the new last is shown
  EXPECT_EQ(page.PageNumberTabs(), 2);
  EXPECT_EQ(page.CurrentTabNumber(), 2);
  EXPECT_EQ(Flags(*page.ControlRecords()[1]), (std::vector<bool>{false, false}));

  page.ApplyChanges();
  EXPECT_EQ(t.NumberTabs(), 2);
  EXPECT_EQ(t.TabCaption(1), "T2");
  EXPECT_TRUE(ContainedFor(t, "LOnTwo")->ShowOnTab(2));
  EXPECT_FALSE(page.Changed());
}

TEST_F(TabPropertiesPageTest, BoxesAndFilling) {
  Tabs& t = Strip(4, {{"EBColor", 1}});
  ContainedFor(t, "EBColor")->SetIndex(8);
  ContainedFor(t, "EBColor")->SetPosition(24);  // no such alignment
  TabPropertiesPage& page = Page({&t});
  EXPECT_EQ(page.ControlName()->text(), "EBColor(8)");
  EXPECT_EQ(page.PositionBox()->currentText(), "LeftTop");
  EXPECT_FALSE(page.Changed());  // showing the tab and the control marks nothing

  page.TabNumberBox()->selectAll();
  QTest::keyClicks(page.TabNumberBox(), "1");
  EXPECT_EQ(page.CurrentTabNumber(), 1);
  QTest::keyClicks(page.TabNumberBox(), "2");
  EXPECT_EQ(page.CurrentTabNumber(), 4);
  EXPECT_EQ(page.TabNumberBox()->text(), "4");
  page.TabNumberBox()->clear();
  EXPECT_EQ(page.CurrentTabNumber(), 1);
  page.WidthBox()->selectAll();
  QTest::keyClicks(page.WidthBox(), "-1e5.0");
  EXPECT_EQ(page.WidthBox()->text(), "150");
  EXPECT_EQ(page.TabWidths()[0], 150);
  EXPECT_TRUE(page.Changed());
  page.CaptionBox()->setText("General");
  EXPECT_TRUE(page.Changed());
  EXPECT_EQ(page.TabCaptions()[0], "General");

  page.PositionBox()->setCurrentIndex(12);  // RightBottom
  EXPECT_EQ(page.ControlRecords()[0]->Position(), 10);
  page.ShowOnTabBox()->click();
  EXPECT_FALSE(page.ControlRecords()[0]->ShowOnTab(1));
  Save(page.grab().toImage(), "tabproperties-page");
}

// In a desktop font wider than the one the twip layout was made for, every
// caption (a label or a check box) shows its whole text, with its box enabled
// or disabled, and ends 4 pixels before the next control of its row.
TEST_F(TabPropertiesPageTest, CaptionsShowWholeInAWiderFont) {
  QFont wider = container.font();
  wider.setPixelSize(13);
  container.setFont(wider);
  Tabs& t = Strip(2, {{"LOne", 1}});
  TabPropertiesPage& page = Page({&t});
  for (const bool enabled : {true, false}) {
    if (!enabled) page.SelectionChanged({&Strip(0)});
    ASSERT_EQ(page.DisplayBox()->isEnabled(), enabled);
    ASSERT_EQ(page.ShowOnTabBox()->isEnabled(), enabled);
    EXPECT_THAT(platform::guitest::CoveredCaptions(page, 4, platform::guitest::CaptionEnd::Drawn), ::testing::IsEmpty())
        << (enabled ? "enabled" : "disabled");
    Save(page.grab().toImage(), enabled ? "tabproperties-page-wider-font" : "tabproperties-page-wider-font-disabled");
  }
}

// The control name box is shown, never typed in: it is enabled and greyed with
// the control number box beside it, its frame drawn in the palette's colours of
// that state (a disabled box's frame in the disabled text colour).
TEST_F(TabPropertiesPageTest, TheControlNameBoxIsGreyedWithItsNeighbours) {
  struct Case {
    const char* name;
    int tabs;
    bool control, enabled;
  } cases[] = {
      {"a control", 2, true, true},
      {"tabs without controls", 2, false, false},
      {"no tabs", 0, false, false},
  };
  TabPropertiesPage& page = Page({&Strip(2, {{"LOne", 1}})});
  for (const Case& c : cases) {
    page.SelectionChanged({c.control ? &Strip(c.tabs, {{"LName", 1}}) : &Strip(c.tabs)});
    const QLabel& box = *page.ControlName();
    EXPECT_EQ(page.ControlNumberBox()->isEnabled(), c.enabled) << c.name;
    EXPECT_EQ(box.isEnabled(), c.enabled) << c.name;
    const QImage image = platform::guitest::Grab(page);
    const QPoint top = box.geometry().topLeft() + QPoint(box.width() / 2, 0);
    const QColor frame = image.pixelColor(top * image.devicePixelRatio());
    const QPalette::ColorGroup group = c.enabled ? QPalette::Active : QPalette::Disabled;
    EXPECT_EQ(frame.name().toStdString(), box.palette().color(group, QPalette::WindowText).name().toStdString())
        << c.name;
    if (c.tabs > 0 && !c.control) Save(image, "tabproperties-page-no-controls");
  }
  ASSERT_NE(page.palette().color(QPalette::Active, QPalette::WindowText),
            page.palette().color(QPalette::Disabled, QPalette::WindowText));
}

TEST_F(TabPropertiesPageTest, ApplyGivesEachStripItsOwnControls) {
  Tabs& first = Strip(2, {{"LFirst", 1}});
  Tabs& second = Strip(3, {{"LSecondA", 2}, {"LSecondB", 3}});
  TabPropertiesPage& page = Page({&first, &second});
  QSignalSpy changed(&second, &Tabs::TabChanged);
  page.AddButton()->click();
  page.CaptionBox()->setText("Added");
  page.ApplyChanges();
  EXPECT_EQ(changed.count(), 1);  // laid out and shown once
  for (Tabs* t : {&first, &second}) {
    EXPECT_EQ(t->NumberTabs(), 3);
    EXPECT_EQ(t->TabCaption(3), "Added");
  }
  ASSERT_EQ(first.NumberControls(), 1);
  EXPECT_EQ(first.ContainedControlProperties(1)->Name(), "LFirst");
  ASSERT_EQ(second.NumberControls(), 2);
  EXPECT_EQ(second.ContainedControlProperties(1)->Name(), "LSecondA");
  EXPECT_TRUE(second.ContainedControlProperties(1)->ShowOnTab(2));
  EXPECT_EQ(second.ContainedControlProperties(2)->NumberTabs(), 3);
  // A later edit on the page reaches a strip only through the next Apply.
  page.ShowOnTabBox()->click();
  EXPECT_TRUE(first.ContainedControlProperties(1)->ShowOnTab(1));
}
