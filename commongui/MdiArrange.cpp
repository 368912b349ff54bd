#include "commongui/MdiArrange.h"

#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>
#include <algorithm>

namespace CommonGui {

namespace {

// Sets the area's background from its palette now and whenever the palette changes.
class PaletteBackground : public QObject {
 public:
  explicit PaletteBackground(QMdiArea& area) : QObject(&area), area_(area) {
    Apply();
    area.installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &area_ && event->type() == QEvent::PaletteChange) Apply();
    return false;
  }

 private:
  void Apply() { area_.setBackground(area_.palette().brush(QPalette::Dark)); }
  QMdiArea& area_;
};

}  // namespace

void FollowPaletteBackground(QMdiArea& area) { new PaletteBackground(area); }

void PlaceInView(QMdiArea& area, QMdiSubWindow& window) {
  if (!area.isVisible()) return;  // Qt places the window when the area is shown
  const QSize room = area.viewport()->size();
  const QRect place = window.geometry();
  if (place.x() >= 0 && place.y() >= 0 && place.width() <= room.width() && place.height() <= room.height()) return;
  int shown = 0;
  for (QMdiSubWindow* other : area.subWindowList())
    if (other != &window && other->isVisible() && !other->isMinimized()) ++shown;
  // One title bar a step, as Qt cascades; the cascade starts again at the
  // origin before a title bar would leave the upper half of the area.
  const int step = std::max(1, window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window));
  const int steps = std::max(1, std::min(room.width(), room.height()) / 2 / step);
  const int offset = step * (shown % steps);
  window.move(offset, offset);
}

void ArrangeSubWindows(QMdiArea& area, int code) {
  switch (code) {
    case 0:
      area.cascadeSubWindows();
      break;
    case 1:
    case 2: {
      QList<QMdiSubWindow*> windows;
      for (QMdiSubWindow* window : area.subWindowList(QMdiArea::CreationOrder))
        if (!window->isMinimized() && window->isVisible()) windows.push_back(window);
      if (windows.isEmpty()) return;
      const QRect rect = area.viewport()->rect();
      const int n = static_cast<int>(windows.size());
      // A window whose least size is larger than its share keeps its least
      // size (it would be cut otherwise); the next one starts after it, and the
      // area scrolls to the rest.
      int next = 0;
      for (int i = 0; i < n; ++i) {
        QMdiSubWindow& window = *windows[i];
        window.showNormal();
        const QSize least = window.minimumSize().expandedTo(window.minimumSizeHint());
        if (code == 1) {
          const QRect place(0, std::max(rect.height() * i / n, next), rect.width(), rect.height() / n);
          window.setGeometry(QRect(place.topLeft(), place.size().expandedTo(least)));
          next = window.geometry().bottom() + 1;
        } else {
          const QRect place(std::max(rect.width() * i / n, next), 0, rect.width() / n, rect.height());
          window.setGeometry(QRect(place.topLeft(), place.size().expandedTo(least)));
          next = window.geometry().right() + 1;
        }
      }
      break;
    }
    default: {
      int x = 0;
      for (QMdiSubWindow* window : area.subWindowList(QMdiArea::CreationOrder)) {
        if (!window->isMinimized()) continue;
        window->move(x, area.viewport()->height() - window->height());
        x += window->width();
      }
    }
  }
}

}  // namespace CommonGui
