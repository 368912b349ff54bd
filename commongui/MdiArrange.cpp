#include "commongui/MdiArrange.h"

#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QStyle>
#include <QWidget>
#include <algorithm>
#include <vector>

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

namespace {
// The window's least size: its own, or what its frame and contents need at
// the least (resize holds a window only to the former).
QSize LeastSize(const QMdiSubWindow& window) { return window.minimumSize().expandedTo(window.minimumSizeHint()); }

// The cascade's place `index` (0 at the origin), one step down and right a
// place; it starts again at the origin before a title bar would leave the
// upper half of the area. The window is no larger than the room from there
// (nor smaller than its least size).
void ToCascadePlace(QMdiSubWindow& window, QSize room, int step, int index) {
  const int steps = std::max(1, std::min(room.width(), room.height()) / 2 / step);
  const int offset = step * (index % steps);
  const QSize size = window.size().boundedTo(room - QSize(offset, offset)).expandedTo(LeastSize(window));
  window.setGeometry(QRect(QPoint(offset, offset), size));
}
}  // namespace

void FitToContents(QMdiArea& area, QMdiSubWindow& window) {
  QWidget* content = window.widget();
  if (!content || window.isMaximized() || window.isMinimized() || window.isShaded()) return;
  const QSize room = area.viewport()->size();
  const QSize frame = window.size() - window.contentsRect().size();
  const QSize now = window.contentsRect().size();
  const QSize asked = content->sizeHint();
  // The title bars of the other windows that it leaves readable now: it stops
  // short of them, across first, then down.
  QList<QRect> titles;
  for (QMdiSubWindow* other : area.subWindowList()) {
    if (other == &window || !other->isVisible() || other->isMinimized()) continue;
    const QRect title(other->pos(), QSize(other->width(), other->contentsRect().top()));
    if (!window.geometry().intersects(title)) titles.push_back(title);
  }
  const auto clear = [&](QSize inner) {
    const QRect grown(window.pos(), inner + frame);
    return std::none_of(titles.begin(), titles.end(), [&](const QRect& title) { return grown.intersects(title); });
  };
  int width = now.width();
  if (asked.width() > width) width = std::max(width, std::min(asked.width(), room.width() - frame.width()));
  for (const QRect& title : titles)
    if (!clear(QSize(width, now.height())) && title.left() > window.x())
      width = std::max(now.width(), std::min(width, title.left() - window.x() - frame.width()));
  // Narrower than asked, the contents scroll across: room for their scroll bar.
  const int scrollBar = width < asked.width() ? window.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &window) : 0;
  int height = std::max(now.height(), asked.height() + scrollBar);
  if (content->hasHeightForWidth()) height = std::max(height, content->heightForWidth(width));
  if (height > now.height()) height = std::max(now.height(), std::min(height, room.height() - frame.height()));
  for (const QRect& title : titles)
    if (!clear(QSize(width, height)) && title.top() > window.y())
      height = std::max(now.height(), std::min(height, title.top() - window.y() - frame.height()));
  if (width != now.width() || height != now.height()) window.resize(QSize(width, height) + frame);
}

void FitNewWindow(QMdiArea& area, QMdiSubWindow& window) {
  if (!area.isVisible() || window.isMaximized() || window.isMinimized()) return;
  const QSize room = area.viewport()->size();
  // No larger than the area: the content lays out smaller, down to the
  // window's least size, should that be larger still.
  if (window.width() > room.width() || window.height() > room.height())
    window.resize(window.size().boundedTo(room).expandedTo(LeastSize(window)));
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
  ToCascadePlace(window, room, CascadeStep(window), shown);
}

std::vector<QRect> TilePlaces(int count, bool sideBySide, QSize room, QSize least, int scrollBar) {
  std::vector<QRect> places;
  if (count <= 0) return places;
  // Along: the direction the windows follow each other in (down for one above
  // the other); across: the other one. Sizes are worked as (along, across).
  const auto along = [&](QSize s) { return sideBySide ? s.width() : s.height(); };
  const auto across = [&](QSize s) { return sideBySide ? s.height() : s.width(); };
  const auto rect = [&](int a, int c, int alongSize, int acrossSize) {
    return sideBySide ? QRect(a, c, alongSize, acrossSize) : QRect(c, a, acrossSize, alongSize);
  };
  const int roomAlong = along(room), roomAcross = across(room);
  const int leastAlong = std::max(1, along(least)), leastAcross = std::max(1, across(least));
  // As many lines across as the least sizes need, each line holding as many
  // windows as fit along it.
  const int perLine = std::max(1, std::min(count, roomAlong / leastAlong));
  const int lines = (count + perLine - 1) / perLine;
  if (lines * leastAcross <= roomAcross) {
    for (int line = 0, first = 0; line < lines; ++line) {
      const int inLine = std::min(perLine, count - first);  // the last line may hold fewer, each longer
      const int top = roomAcross * line / lines, bottom = roomAcross * (line + 1) / lines;
      for (int k = 0; k < inLine; ++k) {
        const int start = roomAlong * k / inLine, end = roomAlong * (k + 1) / inLine;
        places.push_back(rect(start, top, end - start, bottom - top));
      }
      first += inLine;
    }
    return places;
  }
  // No arrangement fits: one line, each window at least its least size, the
  // next one after it; the area scrolls along, and its scroll bar takes its
  // width from the room across.
  const int acrossSize = std::max(leastAcross, roomAcross - scrollBar);
  for (int i = 0, next = 0; i < count; ++i) {
    const int start = std::max(roomAlong * i / count, next);
    const int size = std::max(leastAlong, roomAlong / count);
    places.push_back(rect(start, 0, size, acrossSize));
    next = start + size;
  }
  return places;
}

void ArrangeSubWindows(QMdiArea& area, int code) {
  switch (code) {
    case 0: {
      // One title bar a step, from the bottom of the stack to its top, so that
      // every title bar stays readable.
      QList<QMdiSubWindow*> windows;
      for (QMdiSubWindow* window : area.subWindowList(QMdiArea::StackingOrder))
        if (!window->isMinimized() && window->isVisible()) windows.push_back(window);
      if (windows.isEmpty()) return;
      const int step = CascadeStep(*windows.front());
      for (int i = 0; i < windows.size(); ++i) {
        windows[i]->showNormal();
        ToCascadePlace(*windows[i], area.viewport()->size(), step, i);
      }
      break;
    }
    case 1:
    case 2: {
      QList<QMdiSubWindow*> windows;
      for (QMdiSubWindow* window : area.subWindowList(QMdiArea::CreationOrder))
        if (!window->isMinimized() && window->isVisible()) windows.push_back(window);
      if (windows.isEmpty()) return;
      // The room without the scroll bars of the arrangement before: they go
      // once the windows fit.
      QSize room = area.viewport()->size();
      if (area.verticalScrollBar()->isVisible()) room.rwidth() += area.verticalScrollBar()->width();
      if (area.horizontalScrollBar()->isVisible()) room.rheight() += area.horizontalScrollBar()->height();
      QSize least(1, 1);
      for (QMdiSubWindow* window : windows) {
        window->showNormal();
        least = least.expandedTo(window->minimumSize().expandedTo(window->minimumSizeHint()));
      }
      const int bar = area.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &area);
      const std::vector<QRect> places =
          TilePlaces(static_cast<int>(windows.size()), code == 2, room, least, bar);
      for (int i = 0; i < windows.size(); ++i) windows[i]->setGeometry(places[static_cast<size_t>(i)]);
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
