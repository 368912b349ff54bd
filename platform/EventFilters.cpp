/*
 * Routes a watched object's events through a per-object Dispatcher that is installed as a Qt event
 * filter, and key events of the whole application through one filter on the application object. A
 * process-wide map leads from each watched address to its Dispatcher; Add fills it, Remove and
 * RemoveAll empty it, and destruction of the object clears its entry. The map and the id counter
 * have no lock, so calls belong on one thread.
 */
#include "platform/EventFilters.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <algorithm>
#include <map>

namespace platform {

namespace {

struct Registration {
  int Id;
  EventFilterRegistry::Handler Handler;
  EventFilterRegistry::DestroyedCallback Destroyed;
};

// One filter object per watched object, installed with its first registration.
class Dispatcher : public QObject {
 public:
  // The dispatcher has no parent: Gone or Drop ends its life. By the time destroyed is emitted the
  // derived parts of the object are gone, so callbacks may use the pointer as an address to
  // compare, not as a widget.
  explicit Dispatcher(QObject* watched) : watched_(watched) {
    watched->installEventFilter(this);
    connect(watched, &QObject::destroyed, this, [this](QObject* gone) { Gone(gone); });
  }
  std::vector<Registration> Registrations;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != watched_ || EventFilterRegistry::PassesUnfiltered(event)) return false;
    // A copy, newest first: handlers may add or remove registrations while they run.
    std::vector<Registration> handlers(Registrations.rbegin(), Registrations.rend());
    for (const Registration& registration : handlers) {
      // The copy still holds a handler that an earlier one has just taken out with Remove. With
      // ids 3, 2, 1, if 3 removes 2, the next to run is 1.
      if (!StillRegistered(registration.Id)) continue;
      if (registration.Handler(watched, event)) return true;
    }
    return false;
  }

 private:
  bool StillRegistered(int id) const {
    return std::any_of(Registrations.begin(), Registrations.end(), [&](const Registration& r) { return r.Id == id; });
  }
  void Gone(QObject* gone);
  QObject* watched_;
};

std::map<const QObject*, Dispatcher*>& Dispatchers() {
  static std::map<const QObject*, Dispatcher*> dispatchers;
  return dispatchers;
}

// Starts at 1 because Add returns 0 for failure; the ids are shared by all watched objects.
int nextId = 1;

void Dispatcher::Gone(QObject* gone) {
  // The list is moved out and the map entry erased before the callbacks run, so a callback that
  // asks Count gets 0 and cannot disturb this loop.
  std::vector<Registration> registrations = std::move(Registrations);
  Dispatchers().erase(gone);
  for (const Registration& registration : registrations)
    if (registration.Destroyed) registration.Destroyed(gone);
  deleteLater();
}

void Drop(const QObject* watched) {
  auto found = Dispatchers().find(watched);
  if (found == Dispatchers().end()) return;
  Dispatcher* dispatcher = found->second;
  Dispatchers().erase(found);
  const_cast<QObject*>(watched)->removeEventFilter(dispatcher);
  dispatcher->disconnect();
  // Deferred because a handler may call Remove while this dispatcher's eventFilter is still on the
  // stack.
  dispatcher->deleteLater();
}

}  // namespace

bool EventFilterRegistry::PassesUnfiltered(const QEvent* event) {
  switch (event->type()) {
    case QEvent::ChildAdded:
    case QEvent::ChildPolished:
    case QEvent::ChildRemoved:
    case QEvent::DeferredDelete:
      return true;
    default:
      return false;
  }
}

int EventFilterRegistry::Add(QObject* watched, Handler handler, DestroyedCallback destroyed) {
  // An empty handler is refused too, and before the map is touched, so no null entry is left
  // behind.
  if (!watched || !handler) return 0;
  Dispatcher*& dispatcher = Dispatchers()[watched];
  if (!dispatcher) dispatcher = new Dispatcher(watched);
  int id = nextId++;
  dispatcher->Registrations.push_back({id, std::move(handler), std::move(destroyed)});
  return id;
}

bool EventFilterRegistry::Remove(QObject* watched, int id) {
  auto found = Dispatchers().find(watched);
  if (found == Dispatchers().end()) return false;
  auto& registrations = found->second->Registrations;
  auto it = std::find_if(registrations.begin(), registrations.end(), [&](const Registration& r) { return r.Id == id; });
  if (it == registrations.end()) return false;
  registrations.erase(it);
  if (registrations.empty()) Drop(watched);
  return true;
}

void EventFilterRegistry::RemoveAll(QObject* watched) { Drop(watched); }

int EventFilterRegistry::Count(const QObject* watched) {
  auto found = Dispatchers().find(watched);
  return found == Dispatchers().end() ? 0 : static_cast<int>(found->second->Registrations.size());
}

namespace {
class KeyFilter : public QObject {
 public:
  explicit KeyFilter(KeyboardHook::Handler handler) : handler_(std::move(handler)) {}

 protected:
  bool eventFilter(QObject* receiver, QEvent* event) override {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
    return handler_(receiver, event);
  }

 private:
  KeyboardHook::Handler handler_;
};
}  // namespace

void KeyboardHook::Install(Handler handler) {
  // Runs before the checks, so installing an empty handler still takes the old one out.
  Remove();
  if (!QCoreApplication::instance() || !handler) return;
  filter_ = new KeyFilter(std::move(handler));
  QCoreApplication::instance()->installEventFilter(filter_);
}

void KeyboardHook::Remove() {
  if (!filter_) return;
  // The application object may already be gone when a hook is destroyed; the filter has no parent
  // and must be deleted here either way.
  if (QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(filter_);
  delete filter_;
  filter_ = nullptr;
}

}  // namespace platform
