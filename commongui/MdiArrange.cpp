#include "commongui/MdiArrange.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <algorithm>

namespace CommonGui {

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
