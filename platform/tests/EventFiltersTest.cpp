/*
 * Exercises event handlers hung on a QObject, a keyboard hook and a timer. Handlers and the target
 * append letters to strings, so the text shows who saw an event. Events go out through sendEvent,
 * which delivers before it returns, so results can be checked at once; only the timer test has to
 * run an event loop.
 */
#include <gtest/gtest.h>

#include <QChildEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>
#include <QKeyEvent>
#include <QWidget>
#include <memory>
#include <cstdint>
#include <string>

#include "platform/EventFilters.h"
#include "platform/Timer.h"
#include "platform/testing/GuiTesting.h"

using platform::EventFilterRegistry;

namespace {

// Records the events it receives itself (after every filter).
class Target : public QObject {
 public:
  std::string Seen;

 protected:
  bool event(QEvent* e) override {
    if (e->type() == QEvent::User) Seen += "T";
    if (e->type() == QEvent::ChildRemoved) Seen += "c";
    return QObject::event(e);
  }
};

// The event can live on the stack because sendEvent is synchronous and takes no ownership.
void SendUser(QObject& target) {
  QEvent event(QEvent::User);
  QCoreApplication::sendEvent(&target, &event);
}

}  // namespace

TEST(EventFiltersTest, NewestHandlerFirstAndAConsumedEventGoesNoFurther) {
  platform::guitest::EnsureApplication();
  Target target;
  std::string log;
  bool consume = false;
  int first = EventFilterRegistry::Add(&target, [&](QObject*, QEvent* e) {
    if (e->type() == QEvent::User) log += "1";
    return false;
  });
  int second = EventFilterRegistry::Add(&target, [&](QObject*, QEvent* e) {
    if (e->type() == QEvent::User) log += "2";
    // Captured by reference, so flipping the flag later changes the handler without registering it
    // again.
    return e->type() == QEvent::User && consume;
  });
  EXPECT_EQ(EventFilterRegistry::Count(&target), 2);
  SendUser(target);
  // Handler letters come first in the join by construction: "21" proves the newest ran first,
  // while "T" proves only that the event got through to the target.
  EXPECT_EQ(log + target.Seen, "21T");
  consume = true;
  log.clear();
  target.Seen.clear();
  SendUser(target);
  EXPECT_EQ(log + target.Seen, "2");
  EXPECT_TRUE(EventFilterRegistry::Remove(&target, second));
  EXPECT_FALSE(EventFilterRegistry::Remove(&target, second));
  log.clear();
  SendUser(target);
  EXPECT_EQ(log + target.Seen, "1T");
  EventFilterRegistry::RemoveAll(&target);
  EXPECT_EQ(EventFilterRegistry::Count(&target), 0);
  (void)first;
}

TEST(EventFiltersTest, ChildEventsAreNeverSwallowedAndDestructionUnregisters) {
  platform::guitest::EnsureApplication();
  auto target = std::make_unique<Target>();
  int handlerCalls = 0;
  QObject* destroyedSeen = nullptr;
  EventFilterRegistry::Add(
      target.get(),
      [&](QObject*, QEvent*) {
        ++handlerCalls;
        return true;  // would consume everything
      },
      [&](QObject* gone) { destroyedSeen = gone; });
  QObject child;
  QChildEvent removed(QEvent::ChildRemoved, &child);
  QCoreApplication::sendEvent(target.get(), &removed);
  EXPECT_EQ(target->Seen, "c");
  // The handler is not called at all for a removed child; its true is not merely overruled.
  EXPECT_EQ(handlerCalls, 0);
  // Kept as a number because the object is gone when the comparison is made; neither value may be
  // dereferenced.
  auto address = reinterpret_cast<uintptr_t>(target.get());
  target.reset();
  EXPECT_EQ(reinterpret_cast<uintptr_t>(destroyedSeen), address);
}

TEST(EventFiltersTest, KeyboardHookSeesKeysWhileInstalled) {
  platform::guitest::EnsureApplication();
  QWidget widget;
  int keys = 0;
  platform::KeyboardHook hook;
  hook.Install([&](QObject*, QEvent*) {
    ++keys;
    return true;
  });
  QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
  QCoreApplication::sendEvent(&widget, &press);
  EXPECT_EQ(keys, 1);
  hook.Remove();
  QCoreApplication::sendEvent(&widget, &press);
  EXPECT_EQ(keys, 1);
}

TEST(EventFiltersTest, TimerTicksOnlyWhileEnabledWithAnInterval) {
  platform::guitest::EnsureApplication();
  platform::Timer timer;
  int ticks = 0;
  QObject::connect(&timer, &platform::Timer::Tick, [&] { ++ticks; });
  EXPECT_FALSE(timer.Running());  // interval 0
  timer.SetInterval(5);
  EXPECT_TRUE(timer.Running());
  timer.SetEnabled(false);
  EXPECT_FALSE(timer.Running());
  timer.SetEnabled(true);
  QEventLoop loop;
  // Qt runs slots in the order they were connected, so the counter above has already gone up when
  // this one reads it.
  QObject::connect(&timer, &platform::Timer::Tick, &loop, [&] {
    if (ticks >= 2) loop.quit();
  });
  // Ends the loop after five seconds if ticks fail to come, so the test fails instead of hanging.
  QTimer::singleShot(5000, &loop, &QEventLoop::quit);
  loop.exec();
  EXPECT_GE(ticks, 2);
}
