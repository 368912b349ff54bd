/*
 * Keeps, per window, a list of owner registrations and runs them from an event filter placed on
 * that window. Hook adds the filter with the window's first registration, and Unhook takes it away
 * with the last, so a map entry and its filter come and go together. Each filtered event goes to
 * WindowProc, which looks the window up in the shared map and walks its owners. Hook, Unhook and
 * WindowProc do their work inside Errors::Trap.
 */
#include "commongui/Window.h"

#include <algorithm>
#include <map>
#include <vector>

#include "common/Errors.h"
#include "common/LibraryContext.h"
#include "platform/EventFilters.h"

using Errors::Arg;

namespace Window {

namespace {

struct Registration {
  OwnerProc Proc;
  void* Owner;
};

struct Subclass {
  // Id that Add returned; Unhook needs it to remove the same filter.
  int FilterId = 0;
  std::vector<Registration> Registrations;  // oldest first
};

std::map<const QObject*, Subclass>& Subclasses() {
  static std::map<const QObject*, Subclass> subclasses;
  return subclasses;
}

void* currentOwner = nullptr;

uintptr_t Handle(const QObject* window) { return reinterpret_cast<uintptr_t>(window); }

// The subclassing procedure: owners newest first, until one consumes the event.
bool WindowProc(QObject* window, QEvent* event) {
  return Errors::Trap(
      CurrentLibrary(), "Window", "WindowProc",
      [&] { return std::vector<Arg>{Arg(Handle(window)), Arg(static_cast<int32_t>(event->type()))}; },
      [&] {
        // True tells the filter that the event is consumed; with no entry, the event passes on.
        auto found = Subclasses().find(window);
        if (found == Subclasses().end()) return false;
        // A copy: owners may hook or unhook while they run.
        std::vector<Registration> owners = found->second.Registrations;
        for (auto it = owners.rbegin(); it != owners.rend(); ++it) {
          struct Current {
            // Saves the previous owner before the assignment below and restores it on return or
            // exception, so an event handled inside another owner's procedure gives the outer
            // owner back.
            void* saved = currentOwner;
            ~Current() { currentOwner = saved; }
          } current;
          currentOwner = it->Owner;
          if (it->Proc(it->Owner, window, event) == 0) return true;
        }
        return false;
      },
      false);
}

}  // namespace

void Hook(QObject* window, OwnerProc ownerProc, void* ownerObject) {
  Errors::Trap(CurrentLibrary(), "Window", "Hook",
               {Arg(Handle(window)), Arg(reinterpret_cast<uintptr_t>(ownerProc)), Arg(reinterpret_cast<uintptr_t>(ownerObject))},
               [&] {
                 if (!window || !ownerProc) return;
                 Subclass& subclass = Subclasses()[window];
                 for (const Registration& r : subclass.Registrations)
                   if (r.Proc == ownerProc && r.Owner == ownerObject) return;
                 // Later owners share this filter; a second one would run the whole list twice per
                 // event. The last callback drops the entry once the window is gone.
                 if (subclass.Registrations.empty())
                   subclass.FilterId = platform::EventFilterRegistry::Add(
                       window, [](QObject* w, QEvent* e) { return WindowProc(w, e); },
                       [](QObject* gone) { Subclasses().erase(gone); });
                 subclass.Registrations.push_back({ownerProc, ownerObject});
               });
}

void Unhook(QObject* window, OwnerProc ownerProc, void* ownerObject) {
  Errors::Trap(CurrentLibrary(), "Window", "Unhook",
               {Arg(Handle(window)), Arg(reinterpret_cast<uintptr_t>(ownerProc)), Arg(reinterpret_cast<uintptr_t>(ownerObject))},
               [&] {
                 auto found = Subclasses().find(window);
                 if (found == Subclasses().end()) return;
                 auto& registrations = found->second.Registrations;
                 std::erase_if(registrations, [&](const Registration& r) {
                   // With owner A and a null procedure, this removes A's registrations whatever
                   // their procedure.
                   return (!ownerObject || r.Owner == ownerObject) && (!ownerProc || r.Proc == ownerProc);
                 });
                 if (registrations.empty()) {
                   // The id is read from the entry, so Remove must come before erase.
                   platform::EventFilterRegistry::Remove(window, found->second.FilterId);
                   Subclasses().erase(found);
                 }
               });
}

int32_t Count(const QObject* window) {
  auto found = Subclasses().find(window);
  return found == Subclasses().end() ? 0 : static_cast<int32_t>(found->second.Registrations.size());
}

void* CurrentOwner() { return currentOwner; }

}  // namespace Window
