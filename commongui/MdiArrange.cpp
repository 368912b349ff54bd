#include "commongui/MdiArrange.h"

#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>
#include <QWidget>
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

int CascadeStep(const QMdiSubWindow& window) {
  const int title = window.contentsRect().top();
  if (title > 0) return title;
  return std::max(1, window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window));
}

void FitToContents(QMdiArea& area, QMdiSubWindow& window) {
  QWidget* content = window.widget();
  if (!content || window.isMaximized() || window.isMinimized() || window.isShaded()) return;
  const QSize room = area.viewport()->size();
  const QSize frame = window.size() - window.contentsRect().size();
  const QSize now = window.contentsRect().size();
  const QSize asked = content->sizeHint();
  int width = now.width();
  if (asked.width() > width) width = std::max(width, std::min(asked.width(), room.width() - frame.width()));
  int height = std::max(now.height(), asked.height());
  if (content->hasHeightForWidth()) height = std::max(height, content->heightForWidth(width));
  if (height > now.height()) height = std::max(now.height(), std::min(height, room.height() - frame.height()));
  if (width != now.width() || height != now.height()) window.resize(QSize(width, height) + frame);
}

void FitNewWindow(QMdiArea& area, QMdiSubWindow& window) {
  if (!area.isVisible() || window.isMaximized() || window.isMinimized()) return;
  const QSize room = area.viewport()->size();
  // No larger than the area: the content lays out smaller (resize holds the
  // window to its least size, should that be larger still).
  if (window.width() > room.width() || window.height() > room.height()) window.resize(window.size().boundedTo(room));
  FitToContents(area, window);
  // Where Qt put it: kept when the window lies in the area and leaves every
  // other window's title bar readable.
  const QRect place = window.geometry();
  bool keep = place.x() >= 0 && place.y() >= 0 && place.right() < room.width() && place.bottom() < room.height();
  int shown = 0;
  for (QMdiSubWindow* other : area.subWindowList()) {
    if (other == &window || !other->isVisible() || other->isMinimized()) continue;
    ++shown;
    const QRect title(other->geometry().topLeft(), QSize(other->width(), other->contentsRect().top()));
    if (place.intersects(title)) keep = false;
  }
  if (keep) return;
  // The cascade starts again at the origin before a title bar would leave the
  // upper half of the area.
  const int step = CascadeStep(window);
  const int steps = std::max(1, std::min(room.width(), room.height()) / 2 / step);
  const int offset = step * (shown % steps);
  window.setGeometry(QRect(QPoint(offset, offset), window.size().boundedTo(room - QSize(offset, offset))));
}

void ArrangeSubWindows(QMdiArea& area, int code) {
  switch (code) {
    case 0: {
      // One title bar a step, from the bottom of the stack to its top, each
      // window no larger than the room from its place (nor smaller than its
      // least size), so that every title bar stays readable.
      QList<QMdiSubWindow*> windows;
      for (QMdiSubWindow* window : area.subWindowList(QMdiArea::StackingOrder))
        if (!window->isMinimized() && window->isVisible()) windows.push_back(window);
      if (windows.isEmpty()) return;
      const QSize room = area.viewport()->size();
      const int step = CascadeStep(*windows.front());
      const int steps = std::max(1, std::min(room.width(), room.height()) / 2 / step);
      for (int i = 0; i < windows.size(); ++i) {
        QMdiSubWindow& window = *windows[i];
        window.showNormal();
        const int offset = step * (i % steps);
        window.setGeometry(QRect(QPoint(offset, offset), window.size().boundedTo(room - QSize(offset, offset))));
      }
      break;
    }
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
