#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QChildEvent>
#include <QWidget>
#include <memory>
#include <vector>

#include "panekit/WindowExtender.h"
#include "platform/testing/GuiTesting.h"

namespace {

// A window that counts the user events and child removals reaching it.
class Window : public QWidget {
 public:
  using QWidget::QWidget;
  int UserEvents = 0, ChildRemovals = 0;

 protected:
  bool event(QEvent* e) override {
    if (e->type() == QEvent::User) ++UserEvents;
    if (e->type() == QEvent::ChildRemoved) ++ChildRemovals;
    return QWidget::event(e);
  }
};

class WindowExtenderTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { platform::guitest::EnsureApplication(); }
  void TearDown() override { platform::OverrideScreenMetrics(nullptr); }
  static void SendUser(QWidget& window) {
    QEvent event(QEvent::User);
    QApplication::sendEvent(&window, &event);
  }
};

TEST_F(WindowExtenderTest, LimitsConvertSetSizesAndFallBackForUnsetOnes) {
  WindowExtender extender;
  platform::ScreenMetrics screen;  // 1024 x 768
  const MinMaxInfo proposed{QSize(500, 400), QPoint(-4, -4), QSize(111, 22), QSize(3000, 2000)};
  struct Case {
    MappingModeEnum Mode;
    double Dpi;
    int32_t MinWidth;
    int32_t ExpectedMinTrackWidth;
  } cases[] = {
      {MappingModeEnum::TWIPS, 96, 9630, 642},      // 15 twips a pixel
      {MappingModeEnum::TWIPS, 120, 9630, 802},     // 802.5 to the even neighbour
      {MappingModeEnum::TWIPS, 120, 9642, 804},     // 803.5 to the even neighbour
      {MappingModeEnum::Pixels, 96, 300, 300},
      {MappingModeEnum::HIMetric, 96, 500, 111},    // no conversion: the proposed value
      {MappingModeEnum::HIMetric, 96, 0, 0},        // unset: no minimum
  };
  for (const Case& c : cases) {
    screen.LogicalDpiX = screen.LogicalDpiY = c.Dpi;
    extender.SetScaleMode(c.Mode);
    extender.SetMinWidth(c.MinWidth);
    MinMaxInfo info = extender.Limits(proposed, screen, std::nullopt, QSize(8, 27), 19);
    EXPECT_EQ(info.MinTrackSize.width(), c.ExpectedMinTrackWidth) << static_cast<int>(c.Mode) << " " << c.MinWidth;
    EXPECT_EQ(info.MinTrackSize.height(), 0);
    EXPECT_EQ(info.MaxTrackSize, QSize(1024, 772));
    EXPECT_EQ(info.MaxSize, QSize(1024, 772));
    EXPECT_EQ(info.MaxPosition, QPoint(-4, -4));
  }
  // A child maximized fills its parent's client area plus two frame widths and a caption.
  extender.SetScaleMode(MappingModeEnum::Pixels);
  MinMaxInfo child = extender.Limits(proposed, screen, QSize(600, 300), QSize(8, 27), 19);
  EXPECT_EQ(child.MaxSize, QSize(608, 327));
  extender.SetMaximizedHeight(250);
  extender.SetMaxHeight(260);
  child = extender.Limits(proposed, screen, QSize(600, 300), QSize(8, 27), 19);
  EXPECT_EQ(child.MaxSize, QSize(608, 250));
  EXPECT_EQ(child.MaxTrackSize, QSize(1024, 260));
}

TEST_F(WindowExtenderTest, AHookedWindowCannotBeSizedBelowItsMinimum) {
  platform::ScreenMetrics screen;
  platform::OverrideScreenMetrics(&screen);
  Window window;
  WindowExtender extender;
  extender.Hook(&window);
  window.resize(100, 100);
  EXPECT_EQ(window.minimumSize(), QSize(0, 0));  // ScaleMode 0: no enforcement
  extender.SetScaleMode(MappingModeEnum::Pixels);
  extender.SetMinWidth(300);
  extender.SetMinHeight(200);
  window.show();
  window.resize(100, 100);
  // The sizes are of the whole window, frame included.
  const QSize frame = window.frameGeometry().size() - window.size();
  EXPECT_EQ(window.size() + frame, QSize(300, 200));
  EXPECT_EQ(window.maximumSize() + frame, QSize(1024, 772));
  extender.SetScaleMode(MappingModeEnum::TWIPS);
  extender.SetMaxHeight(3000);  // 200 pixels: only the width can change
  EXPECT_EQ(window.minimumSize() + frame, QSize(20, 13));
  EXPECT_EQ(window.maximumSize() + frame, QSize(1024, 200));
  extender.Unhook();
  EXPECT_EQ(window.minimumSize(), QSize(0, 0));  // its own limits back
  EXPECT_EQ(window.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
}

// Maximised, a window is limited to its maximised size (whole window, frame
// included): the limit its window manager reads, and where the platform honours
// size limits (an X11 window manager does; the offscreen test platform gives a
// maximised window the whole screen whatever it asks) the size it gets.
// Restored, it has its own size and the tracking limits back.
TEST_F(WindowExtenderTest, AMaximisedWindowIsHeldWithinItsMaximisedSize) {
  // The platform's own screen: the window manager maximises to it.
  const platform::ScreenMetrics screen = platform::PrimaryScreen();
  Window window;
  WindowExtender extender;
  extender.Hook(&window);
  window.resize(200, 150);
  window.show();
  QApplication::processEvents();
  const QSize frame = window.frameGeometry().size() - window.size();
  const QSize desktop = window.screen()->availableGeometry().size();
  const bool honoursLimits = QGuiApplication::platformName() != QLatin1String("offscreen");
  const QSize tracking(screen.Width, screen.Height + 4);
  struct Case {
    MappingModeEnum Mode;
    int32_t Width, Height;
    QSize Held;
  } cases[] = {
      {MappingModeEnum::Pixels, 400, 300, QSize(400, 300)},
      {MappingModeEnum::TWIPS, 9000, 6000,
       QSize(platform::RoundHalfEven(9000 * screen.LogicalDpiX / 1440), platform::RoundHalfEven(6000 * screen.LogicalDpiY / 1440))},
      {MappingModeEnum::Pixels, 0, 300, QSize(screen.Width, 300)},  // unset: the screen's width
      {MappingModeEnum::Pixels, 0, 0, tracking},                    // the screen (the tracking limits)
  };
  for (const Case& c : cases) {
    extender.SetScaleMode(c.Mode);
    extender.SetMaximizedWidth(c.Width);
    extender.SetMaximizedHeight(c.Height);
    EXPECT_EQ(window.maximumSize() + frame, tracking) << c.Width;  // not maximised: the tracking limits
    window.showMaximized();
    QApplication::processEvents();
    EXPECT_TRUE(window.isMaximized()) << c.Width;
    EXPECT_EQ(window.maximumSize() + frame, c.Held) << c.Width << " " << c.Height;
    if (honoursLimits) {
      EXPECT_EQ(window.frameGeometry().size(), c.Held.boundedTo(desktop)) << c.Width;
    }
    window.showNormal();
    QApplication::processEvents();
    EXPECT_FALSE(window.isMaximized()) << c.Width;
    EXPECT_EQ(window.size(), QSize(200, 150)) << c.Width;
    EXPECT_EQ(window.maximumSize() + frame, tracking) << c.Width;
  }
  // Set while maximised, a maximised size takes effect at the next maximising.
  window.showMaximized();
  QApplication::processEvents();
  extender.SetMaximizedWidth(450);
  QApplication::processEvents();
  EXPECT_TRUE(window.isMaximized());
  EXPECT_EQ(window.maximumSize() + frame, tracking);
  window.showNormal();
  QApplication::processEvents();
  window.showMaximized();
  QApplication::processEvents();
  EXPECT_EQ(window.maximumSize() + frame, QSize(450, tracking.height()));
}

TEST_F(WindowExtenderTest, OwnersSeeEventsAndMayStopThemButNeverChildEvents) {
  Window window;
  WindowExtender extender;
  extender.Hook(&window);
  int raised = 0, childRaised = 0;
  bool stop = false;
  QObject::connect(&extender, &WindowExtender::WindowMessage, [&](QWidget* hWnd, QEvent* msg, int32_t& handled) {
    EXPECT_EQ(hWnd, &window);
    if (msg->type() == QEvent::ChildRemoved) ++childRaised;
    if (msg->type() != QEvent::User) return;
    ++raised;
    if (stop) handled = 0;
  });
  SendUser(window);
  EXPECT_EQ(raised, 1);
  EXPECT_EQ(window.UserEvents, 1);
  stop = true;
  SendUser(window);
  EXPECT_EQ(raised, 2);
  EXPECT_EQ(window.UserEvents, 1);
  QObject child;
  QChildEvent removed(QEvent::ChildRemoved, &child);
  QApplication::sendEvent(&window, &removed);
  EXPECT_EQ(window.ChildRemovals, 1);
  EXPECT_EQ(childRaised, 0);
}

TEST_F(WindowExtenderTest, HookListsAWindowOnceAndLeavesOthersHooksAlone) {
  Window a, b;
  auto first = std::make_unique<WindowExtender>();
  WindowExtender second;
  first->Hook(&a);
  first->Hook(&a);
  first->Hook(&b);
  EXPECT_EQ(first->HookedWindows(), (std::vector<QWidget*>{&a, &b}));
  second.Hook(&a);  // hooked by the first already
  EXPECT_TRUE(second.HookedWindows().empty());
  EXPECT_EQ(WindowExtender::HookedBy(&a), first.get());

  first->Unhook(&a);
  EXPECT_EQ(first->HookedWindows(), (std::vector<QWidget*>{&b}));
  EXPECT_EQ(WindowExtender::HookedBy(&a), nullptr);
  EXPECT_EQ(WindowExtender::HookedBy(&b), first.get());
  second.Hook(&a);
  first.reset();  // ending the extender unhooks what it hooks, nothing else
  EXPECT_EQ(WindowExtender::HookedBy(&b), nullptr);
  EXPECT_EQ(WindowExtender::HookedBy(&a), &second);
}

TEST_F(WindowExtenderTest, ADestroyedWindowIsUnhookedAndSkippedLater) {
  WindowExtender extender;
  auto window = std::make_unique<Window>();
  extender.Hook(window.get());
  window.reset();
  ASSERT_EQ(extender.HookedWindows().size(), 1u);
  EXPECT_EQ(extender.HookedWindows()[0], nullptr);
  extender.Unhook();
  EXPECT_TRUE(extender.HookedWindows().empty());
}

}  // namespace
