#pragma once
// The stand-in for keyboard hooks and window subclassing: handlers that see an
// object's events before the object does. Several handlers may watch one object;
// the newest sees an event first, and a handler that returns true consumes it, so
// no older handler and not the object itself sees it.
//
// Two kinds of event are never given to handlers and never consumed: the child
// events (a child added, polished or removed) and deferred deletion. When the
// watched object is destroyed its registrations go with it and each handler's
// `destroyed` callback (when given) is told.

#include <QObject>
#include <functional>
#include <vector>

class QEvent;

namespace platform {

class EventFilterRegistry {
 public:
  using Handler = std::function<bool(QObject* watched, QEvent* event)>;
  using DestroyedCallback = std::function<void(QObject* watched)>;

  // Registers a handler for `watched`; returns its id (above 0), or 0 when `watched` is null.
  static int Add(QObject* watched, Handler handler, DestroyedCallback destroyed = {});
  // Removes one registration; false when there was none of that id.
  static bool Remove(QObject* watched, int id);
  // Removes every registration of `watched`.
  static void RemoveAll(QObject* watched);
  // Number of registrations of `watched`.
  static int Count(const QObject* watched);
  // True for the events that handlers never see.
  static bool PassesUnfiltered(const QEvent* event);
};

// A keyboard hook: sees every key press and release of the application (before
// the focused widget does) while it is installed. A control installs it when it
// gets the focus and removes it when it loses it.
class KeyboardHook {
 public:
  using Handler = std::function<bool(QObject* receiver, QEvent* keyEvent)>;
  KeyboardHook() = default;
  ~KeyboardHook() { Remove(); }
  KeyboardHook(const KeyboardHook&) = delete;
  KeyboardHook& operator=(const KeyboardHook&) = delete;

  // Installs `handler` (replacing an installed one); needs an application object.
  void Install(Handler handler);
  void Remove();
  bool Installed() const { return filter_ != nullptr; }

 private:
  QObject* filter_ = nullptr;
};

}  // namespace platform
