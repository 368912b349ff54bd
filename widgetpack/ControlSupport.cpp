/*
 * Translates between Qt's events, images and cursors and the plain numbers and text the controls
 * work with, and wires their auto-repeat timers. The functions keep no state; what passes between
 * calls is the `busy` flag a caller lends to the timer set-up. The two picture functions form a
 * pair: text written by one is read back by the other.
 */
#include "widgetpack/ControlSupport.h"

#include <QBuffer>
#include <QKeyEvent>
#include <QPixmap>
#include <QWidget>

#include "common/Errors.h"
#include "platform/Timer.h"

namespace WidgetPack {

void SetUpRepeatTimer(platform::Timer& timer, QWidget& owner, LibraryContext& library, const char* hook,
                      const char* procedure, bool& busy, std::function<bool()> isActive,
                      std::function<void()> tick) {
  timer.SetEnabled(false);
  timer.SetInterval(100);
  // `owner` is the context object, so the connection ends with it. `library`, `busy` and the two
  // name pointers are held without copying what they refer to and must outlive the connection.
  QObject::connect(&timer, &platform::Timer::Tick, &owner,
                   [&library, hook, procedure, &busy, isActive = std::move(isActive), tick = std::move(tick)] {
                     // A tick that runs a nested event loop can let the timer fire again. The
                     // inner tick leaves before `clear` exists, so it can't reset the outer tick's
                     // flag.
                     if (busy) return;
                     busy = true;
                     // The destructor resets the flag however the block is left; an exception
                     // would otherwise block later ticks for good.
                     struct Clear {
                       bool& flag;
                       ~Clear() { flag = false; }
                     } clear{busy};
                     Errors::Trap(library, hook, procedure, {}, [&] {
                       if (isActive()) tick();
                     });
                   });
}

int16_t MouseButtonCode(Qt::MouseButton button) { return MouseButtonsCode(Qt::MouseButtons(button)); }

int16_t MouseButtonsCode(Qt::MouseButtons buttons) {
  // The codes are bits that add up: left and middle held together give 1 + 4 = 5.
  int16_t code = 0;
  if (buttons & Qt::LeftButton) code |= 1;
  if (buttons & Qt::RightButton) code |= 2;
  if (buttons & Qt::MiddleButton) code |= 4;
  return code;
}

int16_t ShiftCode(Qt::KeyboardModifiers modifiers) {
  int16_t code = 0;
  if (modifiers & Qt::ShiftModifier) code |= 1;
  if (modifiers & Qt::ControlModifier) code |= 2;
  if (modifiers & Qt::AltModifier) code |= 4;
  return code;
}

int32_t VirtualKeyCode(const QKeyEvent& event) {
  switch (event.key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return KeyTab;
    case Qt::Key_Return:
    case Qt::Key_Enter: return KeyReturn;
    case Qt::Key_Space: return KeySpace;
    case Qt::Key_PageUp: return KeyPageUp;
    case Qt::Key_PageDown: return KeyPageDown;
    case Qt::Key_End: return KeyEnd;
    case Qt::Key_Home: return KeyHome;
    case Qt::Key_Left: return KeyLeft;
    case Qt::Key_Up: return KeyUp;
    case Qt::Key_Right: return KeyRight;
    case Qt::Key_Down: return KeyDown;
    default: return 0;
  }
}

QString PictureToText(const std::shared_ptr<QImage>& picture) {
  if (!picture || picture->isNull()) return {};
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  picture->save(&buffer, "PNG");
  return QString::fromLatin1(bytes.toBase64());
}

std::shared_ptr<QImage> PictureFromText(const QString& text) {
  if (text.isEmpty()) return nullptr;
  auto image = std::make_shared<QImage>();
  // Text that doesn't decode to a PNG gives null, just as empty text does.
  if (!image->loadFromData(QByteArray::fromBase64(text.toLatin1()), "PNG")) return nullptr;
  return image;
}

void ApplyMousePointer(QWidget& widget, int16_t pointer, const std::shared_ptr<QImage>& icon) {
  switch (pointer) {
    case 1: widget.setCursor(Qt::ArrowCursor); break;
    case 2: widget.setCursor(Qt::CrossCursor); break;
    case 3: widget.setCursor(Qt::IBeamCursor); break;
    case 11: widget.setCursor(Qt::WaitCursor); break;
    case 99:
      // Without a usable icon the widget goes back to its inherited cursor.
      if (icon && !icon->isNull())
        widget.setCursor(QCursor(QPixmap::fromImage(*icon)));
      else
        widget.unsetCursor();
      break;
    default: widget.unsetCursor();
  }
}

}  // namespace WidgetPack
