// The tab strip: its records and setters, selection by property, keys and mouse,
// the contained controls and their tabs, placement, rows, persistence and look.

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <stdexcept>

#include "widgetpack/Tabs.h"
#include "widgetpack/tests/TestSupport.h"

using namespace WidgetPack;
using namespace WidgetPackTest;

namespace {
class TabsTest : public ControlTest {
 protected:
  Tabs& Strip(int tabs, int width = 320, int height = 200) {
    Tabs& t = Place<Tabs>(10, 10, width, height);
    t.SetNumberTabs(tabs);
    for (int i = 1; i <= tabs; ++i) {
      t.SetTabCaption(i, QString("Tab %1").arg(i));
      t.SetTabWidth(i, 900);
    }
    Show();
    t.repaint();
    return t;
  }
  // A button at `geometry`; an empty one places it at its size for its text.
  QPushButton& Child(Tabs& t, const QString& name, QRect geometry) {
    auto* button = new QPushButton(name, &t);
    button->setObjectName(name);
    button->setGeometry(geometry.isEmpty() ? QRect(geometry.topLeft(), button->sizeHint()) : geometry);
    button->show();
    return *button;
  }
  static QPoint TabCentre(const Tabs& t, int tab) {
    const Tab& item = *t.TabItems()[tab - 1];
    return QPoint((item.Left() + item.Right()) / 2, (t.RowTop(item.Row()) + t.RowBottom(item.Row())) / 2);
  }
};
}  // namespace

TEST(ControlPropertiesRecord, ShowOnTabFlags) {
  ControlProperties r;
  r.SetNumberTabs(2);
  r.SetShowOnTab(1, true);
  r.SetShowOnTab(2, true);
  r.SetNumberTabs(4);
  EXPECT_TRUE(r.ShowOnTab(1));
  EXPECT_TRUE(r.ShowOnTab(2));
  EXPECT_FALSE(r.ShowOnTab(3));
  r.SetShowOnTab(7, true);
  EXPECT_FALSE(r.ShowOnTab(7));
  EXPECT_FALSE(r.ShowOnTab(0));
  r.SetNumberTabs(-1);
  EXPECT_EQ(r.NumberTabs(), 0);
}

TEST_F(TabsTest, RecordsAndSetters) {
  Tabs& t = Strip(5);
  QPushButton& b = Child(t, "CBOne", QRect(20, 60, 80, 24));
  EXPECT_EQ(t.NumberControls(), 1);
  t.SetNumberTabs(-5);
  EXPECT_EQ(t.NumberTabs(), 0);
  EXPECT_EQ(t.TabCaption(1), "");
  EXPECT_FALSE(t.TabDisplay(1));
  EXPECT_EQ(t.TabWidth(1), 0);
  EXPECT_EQ(t.TabPicture(1), nullptr);

  t.SetNumberTabs(5);
  for (int i = 1; i <= 5; ++i) t.SetTabCaption(i, QString("Tab %1").arg(i));
  t.ContainedControlProperties(1)->SetShowOnTab(4, true);
  t.SetNumberTabs(3);
  t.SetNumberTabs(5);
  EXPECT_EQ(t.TabCaption(3), "Tab 3");
  EXPECT_EQ(t.TabCaption(4), "");
  EXPECT_TRUE(t.TabDisplay(4));
  EXPECT_FALSE(t.ContainedControlProperties(1)->ShowOnTab(4));

  QSignalSpy notices(&t, &Tabs::PropertyChanged);
  const int layouts = t.LayoutCount();
  t.SetFontBold(t.FontBold());
  EXPECT_EQ(t.LayoutCount(), layouts);
  t.SetFontName(t.FontName());  // the name is set without comparing
  EXPECT_EQ(t.LayoutCount(), layouts + 1);
  t.SetTabCaption(0, "x");
  t.SetTabCaption(6, "x");
  EXPECT_EQ(notices.count(), 1);
  EXPECT_EQ(t.ContainedControlProperties(0), nullptr);
  t.SetContainedControlProperties(0, std::make_shared<ControlProperties>());
  EXPECT_EQ(notices.count(), 1);

  int draws = t.DrawCount();
  t.SetAllowRedraw(false);
  t.SetBackColor(0xE0E0E0);
  t.SetForeColor(0x800000);
  t.SetBackColorBehind(0xA0A0A0);
  EXPECT_EQ(t.DrawCount(), draws);
  t.SetAllowRedraw(true);
  EXPECT_EQ(t.DrawCount(), draws + 1);
  const int laid = t.LayoutCount();
  t.SetAllowRefresh(false);
  t.SetTabsPerRow(2);
  t.SetMultipleRows(false);
  t.SetAllowRefresh(true);
  EXPECT_EQ(t.LayoutCount(), laid + 1);

  QSignalSpy changing(&t, &Tabs::TabChanging), changed(&t, &Tabs::TabChanged);
  const int before = t.LayoutCount();
  t.SettingValues(true);
  t.SettingValues(true);
  t.SetCurrentTab(3);  // dropped while suspended
  t.SetTabsPerRow(3);
  t.SettingValues(false);
  EXPECT_EQ(t.CurrentTab(), 1);
  EXPECT_EQ(t.LayoutCount(), before + 1);
  EXPECT_EQ(changing.count(), 1);
  EXPECT_EQ(changed.count(), 1);
  t.SettingValues(false);
  EXPECT_EQ(changed.count(), 1);

  Tabs other(&container);
  t.SetEventLogFile("tabs.log");
  EXPECT_EQ(other.EventLogFile(), "tabs.log");
  t.SetEventLogInformation();
  (void)b;
}

TEST_F(TabsTest, SelectionByPropertyKeysAndMouse) {
  Tabs& t = Strip(5, 600);
  QSignalSpy changed(&t, &Tabs::TabChanged), notices(&t, &Tabs::PropertyChanged);
  t.SetCurrentTab(2);
  t.SetCurrentTab(0);
  EXPECT_EQ(t.CurrentTab(), 1);
  t.SetCurrentTab(99);
  EXPECT_EQ(t.CurrentTab(), 5);
  EXPECT_EQ(changed.count(), 3);
  t.SetCurrentTab(5);
  t.SetTabDisplay(3, false);
  notices.clear();
  t.SetCurrentTab(3);
  EXPECT_EQ(changed.count(), 3);
  EXPECT_EQ(notices.count(), 0);

  t.SetTabDisplay(3, true);
  t.SetNumberTabs(4);
  t.SetCurrentTab(1);
  QTest::keyClick(&t, Qt::Key_Left);
  EXPECT_EQ(t.CurrentTab(), 4);
  QTest::keyClick(&t, Qt::Key_Right);
  EXPECT_EQ(t.CurrentTab(), 1);
  QTest::keyClick(&t, Qt::Key_End);
  EXPECT_EQ(t.CurrentTab(), 4);
  QTest::keyClick(&t, Qt::Key_Home);
  EXPECT_EQ(t.CurrentTab(), 1);
  QTest::keyClick(&t, Qt::Key_Up);  // all in one row: the search ends on the last tab
  EXPECT_EQ(t.CurrentTab(), 4);

  // Hidden tab 3 is reached with Right; the controls keep their visibility.
  t.SetCurrentTab(2);
  QPushButton& b = Child(t, "CBTwo", QRect(20, 60, 80, 24));
  EXPECT_EQ(t.NumberControls(), 1);  // recorded on the current tab only
  t.SetCurrentTab(1);
  EXPECT_FALSE(b.isVisibleTo(&t));
  t.SetCurrentTab(2);
  EXPECT_TRUE(b.isVisibleTo(&t));
  t.SetTabDisplay(3, false);
  changed.clear();
  QTest::keyClick(&t, Qt::Key_Right);
  EXPECT_EQ(t.CurrentTab(), 3);
  EXPECT_EQ(changed.count(), 1);
  EXPECT_TRUE(b.isVisibleTo(&t));
  QTest::keyClick(&t, Qt::Key_Right);
  EXPECT_FALSE(b.isVisibleTo(&t));

  // The mouse: a tab's rectangle over its row, the lower number on a shared edge.
  t.SetTabDisplay(3, true);
  t.repaint();
  changed.clear();
  QTest::mouseClick(&t, Qt::RightButton, {}, TabCentre(t, 2));
  EXPECT_EQ(changed.count(), 0);
  QTest::mouseClick(&t, Qt::LeftButton, {}, TabCentre(t, 2));
  EXPECT_EQ(t.CurrentTab(), 2);
  const Tab& two = *t.TabItems()[1];
  QTest::mouseClick(&t, Qt::LeftButton, {}, QPoint(two.Right() + 1, TabCentre(t, 3).y()));
  EXPECT_EQ(t.CurrentTab(), 3);
  QTest::mouseClick(&t, Qt::LeftButton, {}, QPoint(5, 150));  // on the page
  EXPECT_EQ(t.CurrentTab(), 3);
}

TEST_F(TabsTest, RowsAndTheirPlaces) {
  Tabs& t = Strip(6, 600);
  EXPECT_EQ(t.RowTop(1), 2);
  EXPECT_EQ(t.RowBottom(1), 23);
  EXPECT_EQ(t.PageTop(), 23);
  EXPECT_EQ(t.ScaleTop(), 345);
  t.SetTabsPerRow(2);
  t.repaint();
  EXPECT_EQ(t.NumberRows(), 3);
  EXPECT_EQ(t.PageTop(), 61);
  t.SetCurrentTab(3);  // row 2 selected: rows 1, 3, 2 from the top
  EXPECT_EQ(t.RowTop(1), 2);
  EXPECT_EQ(t.RowTop(3), 21);
  EXPECT_EQ(t.RowTop(2), 40);
  Save(t.RenderImage(1), "tabs-three-rows");
  QTest::keyClick(&t, Qt::Key_Up);  // row search forward: the next tab in another row
  EXPECT_EQ(t.CurrentTab(), 5);
  QTest::keyClick(&t, Qt::Key_Down);
  EXPECT_EQ(t.CurrentTab(), 4);
  t.SetCurrentTab(1);
  EXPECT_EQ(t.RowTop(1), 40);
  Save(t.RenderImage(1), "tabs-three-rows-first");
}

TEST_F(TabsTest, ContainedControlsFollowTheirPosition) {
  Tabs& t = Strip(2, 320, 200);
  QPushButton& stay = Child(t, "CBStay", QRect(8, 40, 0, 0));
  // In the corner: 8 pixels from the right, 9 from the bottom.
  QPushButton& corner = Child(t, "CBCorner", QRect());
  const QSize button = corner.size();
  corner.move(320 - 8 - button.width(), 200 - 9 - button.height());
  QLineEdit* wide = new QLineEdit(&t);
  wide->setObjectName("TBWide");
  wide->setProperty("Index", 3);
  wide->setGeometry(8, 80, 304, 21);
  wide->show();
  t.SetMoveControls(true);
  ASSERT_EQ(t.NumberControls(), 3);
  EXPECT_EQ(t.ContainedControlProperties(3)->Index(), 3);
  EXPECT_EQ(t.ContainedControlProperties(1)->Left(), 120);
  EXPECT_EQ(t.ContainedControlProperties(1)->Index(), -1);
  t.ContainedControlProperties(2)->SetPosition(static_cast<int32_t>(AlignmentEnum::RightBottom));
  t.ContainedControlProperties(3)->SetPosition(static_cast<int32_t>(AlignmentEnum::JustifyTop));
  t.resize(400, 260);
  QApplication::processEvents();
  t.repaint();
  EXPECT_EQ(stay.geometry(), QRect(QPoint(8, 40), stay.sizeHint()));
  EXPECT_EQ(corner.geometry(), QRect(QPoint(400 - 8 - button.width(), 260 - 9 - button.height()), button));
  EXPECT_EQ(wide->geometry(), QRect(8, 80, 384, 21));
  // In each look the buttons take their size at its font, the corner one
  // keeping its right and bottom edges.
  SaveFitted(
      platform::guitest::Grab(t), "tabs-with-controls",
      [&] {
        const QPoint end = corner.geometry().bottomRight() + QPoint(1, 1);
        const QSize hint = corner.sizeHint();
        stay.resize(stay.sizeHint());
        corner.setGeometry(QRect(end - QPoint(hint.width(), hint.height()), hint));
      },
      [&] { return platform::guitest::Grab(t); });

  // Only the current tab's controls show; a control on no tab is hidden.
  t.ContainedControlProperties(1)->SetShowOnTab(1, false);
  t.SetCurrentTab(2);
  EXPECT_FALSE(stay.isVisibleTo(&t));
  EXPECT_FALSE(corner.isVisibleTo(&t));
  t.ContainedControlProperties(2)->SetShowOnTab(2, true);
  t.SetCurrentTab(1);
  EXPECT_FALSE(stay.isVisibleTo(&t));
  EXPECT_TRUE(wide->isVisibleTo(&t));

  // UpdateControlPosition records bounds the host changed itself.
  corner.move(10, 10);
  t.UpdateControlPosition(2);
  EXPECT_EQ(t.ContainedControlProperties(2)->Left(), 150);

  // Design time: controls of other tabs move out of sight to the left.
  t.SetUserMode(false);
  t.SetCurrentTab(2);
  EXPECT_EQ(wide->x(), -wide->width());
  // A control deleted at design time loses its record at the next save.
  delete &stay;
  EXPECT_EQ(t.NumberControls(), 2);
  EXPECT_EQ(t.ContainedControlProperties(1)->Name(), "CBCorner");
}

TEST_F(TabsTest, ShowingATabAlwaysUnlocksUpdatesAfterAnError) {
  Tabs& t = Strip(3);
  std::function<void()> closeWindows = WidgetPackContext().CloseWindows;
  WidgetPackContext().CloseWindows = [] {};
  prompt.Answer = Errors::ErrorAnswer::Exit;
  QObject::connect(&t, &Tabs::TabChanging, [] { throw std::runtime_error("handler failed"); });
  t.SetCurrentTab(2);
  EXPECT_FALSE(t.UpdatesLocked());
  EXPECT_TRUE(t.Ready());
  ASSERT_FALSE(prompt.Reports.empty());
  EXPECT_NE(prompt.Reports.front().find("Tabs.ShowTabControls()"), std::string::npos);
  prompt.Reports.clear();
  prompt.Answer = Errors::ErrorAnswer::Ignore;
  WidgetPackContext().CloseWindows = closeWindows;
  const int draws = t.DrawCount();
  t.SetForeColor(0x0000FF);
  EXPECT_EQ(t.DrawCount(), draws + 1);
}

TEST_F(TabsTest, PropertiesRoundTripThroughTheBag) {
  Tabs& fresh = Strip(0);
  fresh.InitProperties();
  platform::PropertyBag bag;
  fresh.WriteProperties(bag);
  EXPECT_EQ(bag.Keys(), QStringList{"TabsAutoSize"});  // a new control differs from the bag only there

  Tabs& t = Strip(4, 400);
  Child(t, "CBA", QRect(10, 40, 60, 20));
  t.SetCurrentTab(3);
  Child(t, "CBB", QRect(10, 70, 60, 20));
  ASSERT_EQ(t.NumberControls(), 2);
  t.ContainedControlProperties(2)->SetShowOnTab(1, true);
  t.ContainedControlProperties(2)->SetPosition(static_cast<int32_t>(AlignmentEnum::CenterMiddle));
  t.SetTabWidth(2, 0);
  t.SetTabDisplay(4, false);
  t.SetTabsAutoSize(true);
  t.SetBehindFunction(Subtraction);
  t.SetFontBoldSelected(true);
  t.SetFontSize(10);
  t.SetJustifyTabMargin(true);
  t.SetTabTaper(6);
  t.SetTabHeight(300);
  platform::PropertyBag saved;
  t.WriteProperties(saved);
  EXPECT_EQ(saved.ReadLong("NumberControls", 0), 2);
  EXPECT_TRUE(saved.ReadBool("ShowControl2OnTab1", false));
  EXPECT_TRUE(saved.ReadBool("ShowControl2OnTab3", false));
  EXPECT_FALSE(saved.Contains("ShowControl2OnTab2"));
  EXPECT_EQ(saved.ReadLong("TabWidth2", 720), 0);
  Tabs copy(&container);
  copy.ReadProperties(saved);
  platform::PropertyBag again;
  copy.WriteProperties(again);
  EXPECT_EQ(again, saved);
  EXPECT_EQ(copy.CurrentTab(), 3);

  platform::PropertyBag odd;
  odd.WriteLong("NumberTabs", 2, 1);
  odd.WriteLong("CurrentTab", 5, 1);
  Tabs loaded(&container);
  loaded.ReadProperties(odd);
  EXPECT_EQ(loaded.CurrentTab(), 5);  // kept as stored
  EXPECT_TRUE(loaded.TabsAutoSize());
  loaded.setGeometry(10, 250, 200, 80);
  loaded.show();
  QApplication::processEvents();
  loaded.repaint();  // draws without a selected tab
  Save(loaded.RenderImage(1), "tabs-no-selected-tab");
}

TEST_F(TabsTest, LooksInItsMainStates) {
  Tabs& t = Strip(4, 360, 120);
  t.SetTabsAutoSize(true);
  t.SetCurrentTab(2);
  // Without the focus, which the strip takes when its window shows.
  t.clearFocus();
  QApplication::processEvents();
  ASSERT_FALSE(t.HasFocus());
  const QImage plain = t.RenderImage(1);
  Save(plain, "tabs-default");
  Save(t.RenderImage(2), "tabs-default-ratio2");
  // Focus reaches a control only in the active window.
  container.activateWindow();
  QApplication::setActiveWindow(&container);
  t.setFocus();
  QApplication::processEvents();
  ASSERT_TRUE(t.HasFocus());
  const QImage focused = t.RenderImage(1);
  EXPECT_NE(focused, plain);  // the focus rectangle shows
  Save(focused, "tabs-focused");
  t.SetBackColorBehind(0x404040);
  t.SetBehindFunction(Subtraction);
  t.SetTabAlignment(0);
  t.SetFontBoldSelected(true);
  t.SetForeColorSelected(0x800000);
  Save(t.RenderImage(1), "tabs-behind-subtraction");
  t.SetTabDisplay(2, false);
  const QImage hidden = t.RenderImage(1);
  Save(hidden, "tabs-hidden-selected");
  // A hidden selected tab has nothing to join the page to: the page is drawn
  // without its border, as with no selected tab, and the tabs behind keep theirs.
  const ColorValue page = platform::ResolveColor(t.BackColor());
  for (const QPoint corner : {QPoint(0, t.PageTop() + 4), QPoint(0, 119), QPoint(359, 119)})
    EXPECT_EQ(PixelAt(hidden, corner.x(), corner.y()), page) << corner.x() << "," << corner.y();
  const Tab& first = *t.TabItems()[0];
  EXPECT_EQ(PixelAt(hidden, first.Left(), t.RowTop(1) + t.TabTaper()), Sys(platform::ColorButtonHighlight));
  t.SetTabDisplay(2, true);
  t.SetJustifyTabMargin(true);
  t.SetEnabled(false);
  Save(t.RenderImage(1), "tabs-justified-disabled");
}

// A damaged form file's counts are refused with the control's error before
// anything is made: the tabs read nothing of the refused part and hang on nothing.
TEST_F(TabsTest, HostileCountsAreRefusedWithAnError) {
  struct Case {
    const char* Text;
    const char* Said;
    int32_t Tabs;
  } cases[] = {
      {"NumberTabs = &2147483647\r\n", "NumberTabs 2147483647 is more than the 256", 1},
      {"NumberTabs = &3\r\nNumberControls = &2147483647\r\n", "NumberControls 2147483647 is more than the 1024", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    prompt.Reports.clear();
    Tabs t(&container);
    t.ReadProperties(platform::PropertyBag::FromText(QString::fromLatin1(c.Text)));
    EXPECT_EQ(t.NumberTabs(), c.Tabs);
    ASSERT_EQ(prompt.Reports.size(), 1u);
    EXPECT_NE(prompt.Reports[0].find(c.Said), std::string::npos) << prompt.Reports[0];
  }
  prompt.Reports.clear();
  // A caption far longer than any tab shows is cut when it is read.
  Tabs t(&container);
  t.ReadProperties(platform::PropertyBag::FromText(
      "TabCaption1 = \"" + QString(platform::PropertyBag::MaxTextLength * 4, QChar('W')) + "\"\r\n"));
  EXPECT_EQ(t.TabCaption(1).size(), platform::PropertyBag::MaxTextLength);
}
