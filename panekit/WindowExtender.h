#pragma once
// PaneKit's WindowExtender: an owner hooks one or more windows; every event of a
// hooked window first reaches the owner as the WindowMessage signal (the owner may
// stop it), and the extender keeps the window between the minimum and maximum
// sizes it was given.
//
// Sizes are in ScaleMode units (Pixels or TWIPS) and are those of the whole
// window, frame included; ScaleMode 0 or less (the initial value) switches size
// enforcement off. The sizes are applied whenever the window is shown, resized,
// maximised or restored (where the desktop asks a window for its limits) and
// when a size is set. A window maximised (or shown maximised) is held within
// MaximizedWidth and MaximizedHeight as far as its window manager honours a
// window's size limits; sizes set while it is maximised take effect when it is
// next maximised, as the desktop asks for the maximised size only then.
//
// A window is hooked by one extender at a time. Destroying a hooked window
// unhooks it; destruction and child events always reach the window.

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QSize>
#include <QWidget>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/LibraryContext.h"
#include "platform/Screen.h"
#include "platform/Types.h"

class QEvent;

// PaneKit's context (event log settings, error prompt).
LibraryContext& PaneKitContext();

// The limits the desktop asks a window for, in pixels of the whole window.
struct MinMaxInfo {
  QSize MaxSize;        // size when maximized
  QPoint MaxPosition;   // position when maximized (left as proposed)
  QSize MinTrackSize;   // smallest the user may size the window
  QSize MaxTrackSize;   // largest the user may size the window
  friend bool operator==(const MinMaxInfo&, const MinMaxInfo&) = default;
};

class WindowExtender : public QObject {
  Q_OBJECT
 public:
  explicit WindowExtender(QObject* parent = nullptr);
  ~WindowExtender() override;  // unhooks every window it hooked

  int32_t MaxWidth() const { return maxWidth_; }
  void SetMaxWidth(int32_t value);
  int32_t MaxHeight() const { return maxHeight_; }
  void SetMaxHeight(int32_t value);
  int32_t MinWidth() const { return minWidth_; }
  void SetMinWidth(int32_t value);
  int32_t MinHeight() const { return minHeight_; }
  void SetMinHeight(int32_t value);
  int32_t MaximizedWidth() const { return maximizedWidth_; }
  void SetMaximizedWidth(int32_t value);
  int32_t MaximizedHeight() const { return maximizedHeight_; }
  void SetMaximizedHeight(int32_t value);
  MappingModeEnum ScaleMode() const { return scaleMode_; }
  void SetScaleMode(MappingModeEnum value);

  // Hooks `hWnd` (nothing for null, a window in this list, or one hooked by any extender).
  void Hook(QWidget* hWnd);
  // Null: unhooks every listed window that this extender still hooks and empties
  // the list. A window: removes it from the list and unhooks it, whoever hooked it.
  void Unhook(QWidget* hWnd = nullptr);
  void SetEventLogInformation(const std::string& EventLogFile = {}, const std::string& ReportEMail = {},
                              const std::string& AppName = {});

  // The windows in the list, in the order they were hooked (null where one was destroyed).
  std::vector<QWidget*> HookedWindows() const;
  // The extender that hooks `window`, or null.
  static WindowExtender* HookedBy(const QWidget* window);

  // The limits for a window whose desktop proposes `proposed`: each set size
  // (above 0) converted by ScaleMode, each unset one its fallback (no minimum; the
  // screen's width and height + 4; when maximized, the parent's client area plus
  // the frame, else the screen). With a ScaleMode other than Pixels and TWIPS set
  // sizes keep the proposed values. `parentClient` is the parent's client size
  // when the window has a parent; `frame` the window's frame thickness and caption height.
  MinMaxInfo Limits(const MinMaxInfo& proposed, const platform::ScreenMetrics& screen,
                    std::optional<QSize> parentClient, QSize frame, int32_t caption) const;

 signals:
  // Every event of a hooked window but destruction and child events, before the
  // window sees it. `Handled` arrives as 1; a handler that sets it to 0 stops the
  // event there (the window never sees it, and for a show or resize the limits
  // are not applied either).
  void WindowMessage(QWidget* hWnd, QEvent* Msg, int32_t& Handled);

 private:
  friend bool NewWindowProc(QWidget* hWnd, QEvent* Msg);
  bool WindowProc(QWidget* hWnd, QEvent* Msg);
  // `stateChanged`: the window was just shown, maximised or restored.
  void ApplyLimits(QWidget* window, bool stateChanged = false);
  void ApplyToAll();
  void SetSize(int32_t& field, int32_t value);
  bool applying_ = false;

  int32_t maxWidth_ = 0, maxHeight_ = 0, minWidth_ = 0, minHeight_ = 0;
  int32_t maximizedWidth_ = 0, maximizedHeight_ = 0;
  MappingModeEnum scaleMode_ = static_cast<MappingModeEnum>(0);
  std::vector<QPointer<QWidget>> list_;
};
