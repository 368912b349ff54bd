/*
 * Checks the registry that lets owners, each a procedure with an object, see a window's events
 * before the window does. Owners and window write to one shared log, so its text gives the order
 * of delivery: "21W" means second owner, first owner, window. The fixture's Send() clears the log,
 * sends one user event and returns what was written.
 */
#include <gtest/gtest.h>

#include <QChildEvent>
#include <QCoreApplication>
#include <QWidget>
#include <memory>
#include <string>

#include "commongui/Window.h"
#include "platform/testing/GuiTesting.h"

namespace {

// A window that notes the user events and child removals that reach it.
class Watched : public QWidget {
 public:
  // Must be set before a user or child-removed event arrives, as event() writes through it
  // untested.
  std::string* Log = nullptr;

 protected:
  bool event(QEvent* e) override {
    if (e->type() == QEvent::User) *Log += "W";
    if (e->type() == QEvent::ChildRemoved) *Log += "c";
    return QWidget::event(e);
  }
};

// An owner: writes its name and whether it was the current owner; consumes when told.
struct Owner {
  std::string Name;
  std::string* Log;
  bool Consume = false;
};

// Returns 1 to pass the event on and 0 to consume it. Marks show what should not happen: "!" for a
// child removal that reached an owner, "?" for a call during which CurrentOwner() was not this
// owner.
int32_t OwnerProc(void* object, QObject*, QEvent* event) {
  auto* owner = static_cast<Owner*>(object);
  if (event->type() == QEvent::ChildRemoved) *owner->Log += "!";
  if (event->type() != QEvent::User) return 1;
  *owner->Log += owner->Name;
  if (Window::CurrentOwner() != owner) *owner->Log += "?";
  return owner->Consume ? 0 : 1;
}

// Behaves like OwnerProc but has its own address, so one object can be registered under two
// procedures.
int32_t OtherProc(void* object, QObject* window, QEvent* event) { return OwnerProc(object, window, event); }

class WindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { platform::guitest::EnsureApplication(); }
  void SetUp() override { window.Log = &log; }
  std::string Send() {
    log.clear();
    QEvent event(QEvent::User);
    QCoreApplication::sendEvent(&window, &event);
    return log;
  }
  std::string log;
  Watched window;
  Owner first{"1", &log}, second{"2", &log};
};

TEST_F(WindowTest, OwnersSeeEventsNewestFirstAndAConsumingOwnerStopsThem) {
  Window::Hook(&window, OwnerProc, &first);
  Window::Hook(&window, OwnerProc, &first);  // registered once
  EXPECT_EQ(Window::Count(&window), 1);
  Window::Hook(&window, OwnerProc, &second);
  EXPECT_EQ(Send(), "21W");
  second.Consume = true;
  EXPECT_EQ(Send(), "2");
  // Outside a delivery no owner is current, even after one consumed the event.
  EXPECT_EQ(Window::CurrentOwner(), nullptr);

  // Unhooking one owner leaves the other working.
  Window::Unhook(&window, OwnerProc, &second);
  EXPECT_EQ(Window::Count(&window), 1);
  EXPECT_EQ(Send(), "1W");
  // Two nulls match every registration of the window.
  Window::Unhook(&window, nullptr, nullptr);
  EXPECT_EQ(Window::Count(&window), 0);
  EXPECT_EQ(Send(), "W");
  Window::Hook(&window, OwnerProc, &first);
  EXPECT_EQ(Send(), "1W");
  Window::Unhook(&window, nullptr, nullptr);
}

TEST_F(WindowTest, UnhookMatchesAnyProcedureOrObjectGivenAsNull) {
  Window::Hook(&window, OwnerProc, &first);
  Window::Hook(&window, OtherProc, &first);
  Window::Hook(&window, OwnerProc, &second);
  Window::Unhook(&window, nullptr, &first);
  EXPECT_EQ(Window::Count(&window), 1);
  EXPECT_EQ(Send(), "2W");
  Window::Hook(&window, OtherProc, &first);
  // OwnerProc with `second` goes; OtherProc with `first` stays, hence "1W".
  Window::Unhook(&window, OwnerProc, nullptr);
  EXPECT_EQ(Send(), "1W");
  Window::Unhook(&window, nullptr, nullptr);
}

TEST_F(WindowTest, ChildEventsReachTheWindowAndDestructionRemovesTheRegistry) {
  auto doomed = std::make_unique<Watched>();
  doomed->Log = &log;
  first.Consume = true;
  Window::Hook(doomed.get(), OwnerProc, &first);
  QObject child;
  QChildEvent removed(QEvent::ChildRemoved, &child);
  // sendEvent delivers before it returns, so the log can be checked at once.
  QCoreApplication::sendEvent(doomed.get(), &removed);
  EXPECT_EQ(log, "c");  // not shown to the owner, not consumed
  doomed.reset();
  // A new window at any address starts without registrations.
  auto next = std::make_unique<Watched>();
  EXPECT_EQ(Window::Count(next.get()), 0);
}

}  // namespace
