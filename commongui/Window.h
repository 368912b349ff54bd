#pragma once
// Window subclassing: owners that see a window's events before the window does.
// The main windows use it to draw their owner-drawn menu items. Several owners may
// watch one window; the newest registration is called first, and an owner that
// returns 0 consumes the event, so no older owner and not the window itself sees
// it. A pair of owner procedure and owner object is registered once. The
// registrations go with the window when it is destroyed. Child events (a child
// added or removed) always reach the window itself and are shown to no owner.

#include <QEvent>
#include <QObject>
#include <cstdint>

namespace Window {

// An owner procedure: the owner object it was registered with, the window and the
// event; returns 0 to consume the event, anything else to pass it on.
using OwnerProc = int32_t (*)(void* ownerObject, QObject* window, QEvent* event);

// Registers `ownerProc` with `ownerObject` for `window` (nothing for a null window
// or a pair registered already).
void Hook(QObject* window, OwnerProc ownerProc, void* ownerObject);

// Removes the matching registrations: a null procedure or object matches any, so
// Unhook(window, nullptr, nullptr) removes all of the window's registrations.
void Unhook(QObject* window, OwnerProc ownerProc, void* ownerObject);

// Number of registrations of `window`.
int32_t Count(const QObject* window);

// While an owner procedure runs: its owner object (null otherwise).
void* CurrentOwner();

}  // namespace Window
