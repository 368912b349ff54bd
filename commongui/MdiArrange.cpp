#include "commongui/MdiArrange.h"

#include <QMdiArea>
#include <QMdiSubWindow>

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
      for (int i = 0; i < n; ++i) {
        windows[i]->showNormal();
        if (code == 1)
          windows[i]->setGeometry(0, rect.height() * i / n, rect.width(), rect.height() / n);
        else
          windows[i]->setGeometry(rect.width() * i / n, 0, rect.width() / n, rect.height());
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
