#include "panekit/WindowExtender.h"

#include <QEvent>
#include <QGuiApplication>
#include <algorithm>
#include <map>

#include "common/Errors.h"
#include "platform/EventFilters.h"
#include "platform/ExceptionFilter.h"

using Errors::Arg;

LibraryContext& PaneKitContext() {
  static LibraryContext context{"PaneKit", {}, 1, 0, 0, {}, {}, nullptr, {}};
  return context;
}

namespace {

// What a hooked window carries: the extender that hooked it, its filter and the
// limits it had before. One table for all extenders, so that each recognises a
// window hooked by another.
struct HookState {
  WindowExtender* Owner = nullptr;
  int FilterId = 0;
  QSize OwnMinimum, OwnMaximum;
};

std::map<const QWidget*, HookState>& HookTable() {
  static std::map<const QWidget*, HookState> table;
  return table;
}

uintptr_t Handle(const QObject* window) { return reinterpret_cast<uintptr_t>(window); }

// Gives the window back its own limits and removes its hook, whoever hooked it.
void Release(QWidget* window) {
  auto found = HookTable().find(window);
  if (found == HookTable().end()) return;
  HookState state = found->second;
  HookTable().erase(found);
  platform::EventFilterRegistry::Remove(window, state.FilterId);
  window->setMinimumSize(state.OwnMinimum);
  window->setMaximumSize(state.OwnMaximum);
}

QSize FrameOf(const QWidget* window) { return window->frameGeometry().size() - window->size(); }

}  // namespace

// The hook of every window: hands the event to the extender that hooked the
// window; true stops the event.
bool NewWindowProc(QWidget* hWnd, QEvent* Msg) {
  return Errors::Trap(
      PaneKitContext(), "WindowProcessor", "NewWindowProc",
      [&] { return std::vector<Arg>{Arg(Handle(hWnd)), Arg(static_cast<int32_t>(Msg->type()))}; },
      [&] {
        auto found = HookTable().find(hWnd);
        if (found == HookTable().end() || !found->second.Owner) return false;
        return found->second.Owner->WindowProc(hWnd, Msg);
      },
      false);
}

WindowExtender::WindowExtender(QObject* parent) : QObject(parent) {
  Errors::InstallExceptionHandler(PaneKitContext());
}

WindowExtender::~WindowExtender() {
  Errors::Trap(PaneKitContext(), "WindowExtender", "Class_Terminate", {}, [&] { Unhook(nullptr); });
  Errors::UninstallExceptionHandler(PaneKitContext());
}

void WindowExtender::SetSize(int32_t& field, int32_t value) {
  if (field == value) return;
  field = value;
  ApplyToAll();
}
void WindowExtender::SetMaxWidth(int32_t value) { SetSize(maxWidth_, value); }
void WindowExtender::SetMaxHeight(int32_t value) { SetSize(maxHeight_, value); }
void WindowExtender::SetMinWidth(int32_t value) { SetSize(minWidth_, value); }
void WindowExtender::SetMinHeight(int32_t value) { SetSize(minHeight_, value); }
void WindowExtender::SetMaximizedWidth(int32_t value) { SetSize(maximizedWidth_, value); }
void WindowExtender::SetMaximizedHeight(int32_t value) { SetSize(maximizedHeight_, value); }
void WindowExtender::SetScaleMode(MappingModeEnum value) {
  if (scaleMode_ == value) return;
  scaleMode_ = value;
  ApplyToAll();
}

void WindowExtender::Hook(QWidget* hWnd) {
  Errors::Trap(PaneKitContext(), "WindowExtender", "Hook", {Arg(Handle(hWnd))}, [&] {
    if (!hWnd) return;
    if (std::find(list_.begin(), list_.end(), hWnd) != list_.end()) return;
    if (HookTable().count(hWnd)) return;  // hooked already, by this or another extender
    list_.emplace_back(hWnd);
    HookState state{this, 0, hWnd->minimumSize(), hWnd->maximumSize()};
    state.FilterId = platform::EventFilterRegistry::Add(
        hWnd, [](QObject* window, QEvent* event) { return NewWindowProc(static_cast<QWidget*>(window), event); },
        // A destroyed window is unhooked; the list keeps its (now null) entry.
        [](QObject* window) { HookTable().erase(static_cast<QWidget*>(window)); });
    HookTable()[hWnd] = state;
    ApplyLimits(hWnd);
  });
}

void WindowExtender::Unhook(QWidget* hWnd) {
  Errors::Trap(PaneKitContext(), "WindowExtender", "Unhook", {Arg(Handle(hWnd))}, [&] {
    if (!hWnd) {
      // Only the windows this extender still hooks: one hooked by another extender
      // since then stays with that extender.
      std::vector<QPointer<QWidget>> windows = std::move(list_);
      list_.clear();
      for (const QPointer<QWidget>& window : windows)
        if (window && HookedBy(window) == this) Release(window);
      return;
    }
    list_.erase(std::remove(list_.begin(), list_.end(), hWnd), list_.end());
    Release(hWnd);
  });
}

void WindowExtender::SetEventLogInformation(const std::string& EventLogFile, const std::string& ReportEMail,
                                            const std::string& AppName) {
  Errors::Trap(PaneKitContext(), "WindowExtender", "SetEventLogInformation",
               {Arg(EventLogFile), Arg(ReportEMail), Arg(AppName)},
               [&] { Errors::SetEventLogInformation(PaneKitContext(), EventLogFile, ReportEMail, AppName); });
}

std::vector<QWidget*> WindowExtender::HookedWindows() const {
  std::vector<QWidget*> windows;
  for (const QPointer<QWidget>& window : list_) windows.push_back(window.data());
  return windows;
}

WindowExtender* WindowExtender::HookedBy(const QWidget* window) {
  auto found = HookTable().find(window);
  return found == HookTable().end() ? nullptr : found->second.Owner;
}

bool WindowExtender::WindowProc(QWidget* hWnd, QEvent* Msg) {
  return Errors::Trap(
      PaneKitContext(), "WindowExtender", "WindowProc",
      [&] { return std::vector<Arg>{Arg(Handle(hWnd)), Arg(static_cast<int32_t>(Msg->type()))}; },
      [&] {
        int32_t handled = 1;
        emit WindowMessage(hWnd, Msg, handled);
        if (handled == 0) return true;
        const QEvent::Type type = Msg->type();
        if (type == QEvent::Show || type == QEvent::WindowStateChange) ApplyLimits(hWnd, true);
        else if (type == QEvent::Resize) ApplyLimits(hWnd);
        return false;
      },
      false);
}

MinMaxInfo WindowExtender::Limits(const MinMaxInfo& proposed, const platform::ScreenMetrics& screen,
                                  std::optional<QSize> parentClient, QSize frame, int32_t caption) const {
  // A set size in pixels; the proposed value for a scale mode without a conversion.
  auto convert = [&](int32_t size, bool horizontal, int32_t proposedValue) {
    switch (scaleMode_) {
      case MappingModeEnum::Pixels: return size;
      case MappingModeEnum::TWIPS:
        return platform::RoundHalfEven(size / (1440.0 / (horizontal ? screen.LogicalDpiX : screen.LogicalDpiY)));
      default: return proposedValue;
    }
  };
  auto pick = [&](int32_t size, bool horizontal, int32_t proposedValue, int32_t fallback) {
    return size > 0 ? convert(size, horizontal, proposedValue) : fallback;
  };
  MinMaxInfo info = proposed;
  info.MinTrackSize.setWidth(pick(minWidth_, true, proposed.MinTrackSize.width(), 0));
  info.MinTrackSize.setHeight(pick(minHeight_, false, proposed.MinTrackSize.height(), 0));
  info.MaxTrackSize.setWidth(pick(maxWidth_, true, proposed.MaxTrackSize.width(), screen.Width));
  info.MaxTrackSize.setHeight(pick(maxHeight_, false, proposed.MaxTrackSize.height(), screen.Height + 4));
  int32_t thickness = frame.width() / 2;
  int32_t maximizedWidth = parentClient ? parentClient->width() + 2 * thickness : screen.Width;
  int32_t maximizedHeight = parentClient ? parentClient->height() + 2 * thickness + caption : screen.Height + 4;
  info.MaxSize.setWidth(pick(maximizedWidth_, true, proposed.MaxSize.width(), maximizedWidth));
  info.MaxSize.setHeight(pick(maximizedHeight_, false, proposed.MaxSize.height(), maximizedHeight));
  return info;
}

void WindowExtender::ApplyLimits(QWidget* window, bool stateChanged) {
  auto found = HookTable().find(window);
  if (found == HookTable().end() || found->second.Owner != this || applying_) return;
  applying_ = true;
  const HookState& state = found->second;
  if (static_cast<int32_t>(scaleMode_) <= 0) {
    window->setMinimumSize(state.OwnMinimum);
    window->setMaximumSize(state.OwnMaximum);
  } else {
    QSize frame = FrameOf(window);
    platform::ScreenMetrics screen = platform::PrimaryScreen();
    MinMaxInfo proposed{QSize(screen.Width, screen.Height), QPoint(0, 0), state.OwnMinimum + frame,
                        state.OwnMaximum.boundedTo(QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX) - frame) + frame};
    std::optional<QSize> parentClient;
    if (window->parentWidget()) parentClient = window->parentWidget()->size();
    MinMaxInfo info = Limits(proposed, screen, parentClient, frame, frame.height() - frame.width());
    QSize largest(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    window->setMinimumSize((info.MinTrackSize - frame).expandedTo(QSize(0, 0)).boundedTo(largest));
    // A maximised window is held within its maximised size as well: a window
    // manager that honours a window's size limits gives a maximised window no
    // more than the largest size it accepts (a smaller limit set on a larger
    // window sizes it down and keeps it maximised). Sizing a maximised window
    // ourselves would take it out of the maximised state, so that is left to
    // the window manager.
    // The maximised size is taken when the window is maximised (or shown so), as
    // the desktop asks for it then; a window that is maximised already keeps
    // the limit it was maximised with until its state changes.
    const bool maximized = window->isWindow() && window->isMaximized();
    if (!maximized || stateChanged) {
      const QSize maximum = maximized ? info.MaxTrackSize.boundedTo(info.MaxSize) : info.MaxTrackSize;
      window->setMaximumSize((maximum - frame).expandedTo(QSize(0, 0)).boundedTo(largest));
    }
  }
  applying_ = false;
}

void WindowExtender::ApplyToAll() {
  for (const QPointer<QWidget>& window : list_)
    if (window) ApplyLimits(window);
}
