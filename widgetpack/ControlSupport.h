#pragma once
// Small pieces the controls of this library share: the platform's mouse and
// shift codes and virtual-key codes for Qt's events, the stored form of pictures
// and mouse pointers.

#include <QCursor>
#include <QImage>
#include <QString>
#include <cstdint>
#include <memory>

#include <functional>

class QMouseEvent;
class QKeyEvent;
class QWidget;
struct LibraryContext;

namespace platform {
class Timer;
}

namespace WidgetPack {

// Sets up the auto-repeat timer of a control (100 ms, stopped): each tick runs
// `tick`, trapped as `hook`.`procedure`, while `isActive` holds and no tick of the
// same kind is still running (`busy` is that kind's flag, shared by its controls).
void SetUpRepeatTimer(platform::Timer& timer, QWidget& owner, LibraryContext& library, const char* hook,
                      const char* procedure, bool& busy, std::function<bool()> isActive,
                      std::function<void()> tick);

// The Button argument of the mouse events: left 1, right 2, middle 4.
int16_t MouseButtonCode(Qt::MouseButton button);
int16_t MouseButtonsCode(Qt::MouseButtons buttons);
// The Shift argument: Shift 1, Ctrl 2, Alt 4.
int16_t ShiftCode(Qt::KeyboardModifiers modifiers);

// Windows virtual-key codes of the keys the controls answer (0 for others).
// Shift+Tab is Tab with Shift held, as the platform reports it.
enum VirtualKey : int32_t {
  KeyTab = 9,
  KeyReturn = 13,
  KeySpace = 32,
  KeyPageUp = 33,
  KeyPageDown = 34,
  KeyEnd = 35,
  KeyHome = 36,
  KeyLeft = 37,
  KeyUp = 38,
  KeyRight = 39,
  KeyDown = 40,
};
int32_t VirtualKeyCode(const QKeyEvent& event);

// A picture in a property bag: PNG bytes in base 64; empty for none.
QString PictureToText(const std::shared_ptr<QImage>& picture);
std::shared_ptr<QImage> PictureFromText(const QString& text);

// The mouse pointer constants (0 default, 1 arrow, 2 cross, 3 I-beam, 11 hourglass,
// 99 custom icon) applied to a widget.
void ApplyMousePointer(QWidget& widget, int16_t pointer, const std::shared_ptr<QImage>& icon);

}  // namespace WidgetPack
