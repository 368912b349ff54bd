#include "commongui/MdiArrange.h"

#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QStyle>
#include <QWidget>
#include <algorithm>
#include <utility>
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
// upper half of the area.
QPoint CascadePlace(QSize room, int step, int index) {
  const int steps = std::max(1, std::min(room.width(), room.height()) / 2 / step);
  const int offset = step * (index % steps);
  return {offset, offset};
}
// Moves the window to the cascade's place `index`, no larger than the room from
// there (nor smaller than its least size).
void ToCascadePlace(QMdiSubWindow& window, QSize room, int step, int index) {
  const QPoint place = CascadePlace(room, step, index);
  const QSize size =
      window.size().boundedTo(room - QSize(place.x(), place.y())).expandedTo(LeastSize(window));
  window.setGeometry(QRect(place, size));
}

// Grows the window toward what its contents ask for, to at most `room` (frame
// included) and, with `shortOfTitleBars`, short of the other windows' title bars
// (see FitToContents).
void GrowToContents(QMdiArea& area, QMdiSubWindow& window, QSize room, bool shortOfTitleBars) {
  QWidget* content = window.widget();
  if (!content || window.isMaximized() || window.isMinimized() || window.isShaded()) return;
  const QSize frame = window.size() - window.contentsRect().size();
  const QSize now = window.contentsRect().size();
  const QSize asked = content->sizeHint();
  // The title bars of the other windows that it leaves readable now: it stops
  // short of them, across first, then down.
  QList<QRect> titles;
  for (QMdiSubWindow* other : area.subWindowList()) {
    if (!shortOfTitleBars || other == &window || !other->isVisible() || other->isMinimized()) continue;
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
}  // namespace

void FitToContents(QMdiArea& area, QMdiSubWindow& window) {
  // The room from the window's place to the area's far edges: a window grown
  // past them would make the area scroll.
  GrowToContents(area, window, area.viewport()->size() - QSize(std::max(0, window.x()), std::max(0, window.y())),
                 true);
}

void ShrinkIntoArea(QMdiArea& area, QMdiSubWindow& window, QSize floor) {
  if (window.isMaximized() || window.isMinimized() || window.isShaded()) return;
  // The area's room without its scroll bars: they go once the window fits.
  QSize room = area.viewport()->size();
  if (area.verticalScrollBar()->isVisible()) room.rwidth() += area.verticalScrollBar()->width();
  if (area.horizontalScrollBar()->isVisible()) room.rheight() += area.horizontalScrollBar()->height();
  room -= QSize(std::max(0, window.x()), std::max(0, window.y()));
  const QSize size = window.size().boundedTo(room).expandedTo(floor).expandedTo(LeastSize(window));
  if (size != window.size()) window.resize(size);
}

QRect NewWindowPlace(QSize room, const std::vector<QRect>& titleBars, QRect qtPlace, QSize least, int step) {
  const QSize size = qtPlace.size();
  const auto whole = [&](const QRect& place) {
    return place.x() >= 0 && place.y() >= 0 && place.right() < room.width() && place.bottom() < room.height();
  };
  const auto readable = [&](const QRect& place) {
    return std::none_of(titleBars.begin(), titleBars.end(), [&](const QRect& title) { return place.intersects(title); });
  };
  const QPoint cascade = CascadePlace(room, step, static_cast<int>(titleBars.size()));
  // The cascade's place moved left and up as far as the window needs to be
  // whole in the area, not past its top-left corner.
  const QPoint moved(std::max(0, std::min(cascade.x(), room.width() - size.width())),
                     std::max(0, std::min(cascade.y(), room.height() - size.height())));
  for (const QPoint& at : {qtPlace.topLeft(), cascade, QPoint(0, 0), moved})
    if (whole(QRect(at, size)) && readable(QRect(at, size))) return QRect(at, size);
  // Moved up over a title bar, it stands at the cascade's height instead and
  // is made shorter, to the room from there, where its least size allows (its
  // contents scroll); else it stands at the cascade's place, no larger than the
  // room from there, and the area scrolls to what its least size leaves out.
  const QRect shorter(QPoint(moved.x(), cascade.y()),
                      QSize(size.width(), std::max(least.height(), room.height() - cascade.y())));
  if (moved.y() < cascade.y() && whole(shorter) && readable(shorter)) return shorter;
  return QRect(cascade, size.boundedTo(room - QSize(cascade.x(), cascade.y())).expandedTo(least));
}

void FitNewWindow(QMdiArea& area, QMdiSubWindow& window) {
  if (!area.isVisible() || window.isMaximized() || window.isMinimized()) return;
  const QSize room = area.viewport()->size();
  // No larger than the area: the content lays out smaller, down to the
  // window's least size, should that be larger still.
  if (window.width() > room.width() || window.height() > room.height())
    window.resize(window.size().boundedTo(room).expandedTo(LeastSize(window)));
  // Its own size: what its contents ask for, as far as the whole area allows.
  // Where it goes is chosen next; a place that leaves less room is a poor one,
  // not a reason to make the window smaller.
  GrowToContents(area, window, room, false);
  std::vector<QRect> titles;
  for (QMdiSubWindow* other : area.subWindowList())
    if (other != &window && other->isVisible() && !other->isMinimized())
      titles.push_back(QRect(other->geometry().topLeft(), QSize(other->width(), other->contentsRect().top())));
  const QRect place = NewWindowPlace(room, titles, window.geometry(), LeastSize(window), CascadeStep(window));
  if (place != window.geometry()) window.setGeometry(place);
}

namespace {
// What is left of `total` beside the parts that keep their least size, and how
// many parts share it.
std::pair<int, int> Unfixed(int total, const std::vector<int>& least, const std::vector<bool>& fixed) {
  int rest = total, free = 0;
  for (size_t i = 0; i < least.size(); ++i) {
    if (fixed[i])
      rest -= least[i];
    else
      ++free;
  }
  return {rest, free};
}

// `total` shared out in order among parts of the least sizes `least`, as evenly
// as those allow: a part whose least size is more than an even share keeps its
// least size, the others share the rest. The sizes as the parts' starts and
// ends along `total` (start of part k: starts[k], its end: starts[k + 1]).
std::vector<int> Shares(int total, const std::vector<int>& least) {
  const size_t n = least.size();
  std::vector<bool> fixed(n, false);
  for (bool changed = true; changed;) {
    changed = false;
    const auto [rest, free] = Unfixed(total, least, fixed);
    for (size_t i = 0; i < n; ++i)
      if (!fixed[i] && free > 0 && static_cast<long long>(least[i]) * free > rest) fixed[i] = changed = true;
  }
  const auto [rest, free] = Unfixed(total, least, fixed);
  std::vector<int> starts(n + 1, 0);
  for (size_t i = 0, k = 0; i < n; ++i) {
    int size = least[i];
    if (!fixed[i]) {
      size = static_cast<int>(static_cast<long long>(rest) * (k + 1) / free - static_cast<long long>(rest) * k / free);
      ++k;
    }
    starts[i + 1] = starts[i] + size;
  }
  return starts;
}
}  // namespace

std::vector<QRect> TilePlaces(const std::vector<QSize>& least, bool sideBySide, QSize room, int scrollBar) {
  std::vector<QRect> places;
  const int count = static_cast<int>(least.size());
  if (count <= 0) return places;
  // Along: the direction the windows follow each other in (down for one above
  // the other); across: the other one. Sizes are worked as (along, across).
  const auto along = [&](QSize s) { return std::max(1, sideBySide ? s.width() : s.height()); };
  const auto across = [&](QSize s) { return std::max(1, sideBySide ? s.height() : s.width()); };
  const auto rect = [&](int a, int c, int alongSize, int acrossSize) {
    return sideBySide ? QRect(a, c, alongSize, acrossSize) : QRect(c, a, acrossSize, alongSize);
  };
  const int roomAlong = sideBySide ? room.width() : room.height();
  const int roomAcross = sideBySide ? room.height() : room.width();
  // As many lines across as the least sizes need, each line holding, in
  // order, as many windows as fit along it; a line is as thick as the
  // thickest window in it needs.
  std::vector<std::vector<int>> lines;
  std::vector<int> thickness;
  int used = 0;
  bool fits = true;
  for (int i = 0, length = 0; i < count; ++i) {
    const QSize s = least[static_cast<size_t>(i)];
    if (lines.empty() || length + along(s) > roomAlong) {
      lines.emplace_back();
      thickness.push_back(0);
      length = 0;
    }
    lines.back().push_back(i);
    thickness.back() = std::max(thickness.back(), across(s));
    length += along(s);
    if (length > roomAlong) fits = false;  // a window longer than the area alone
  }
  for (int t : thickness) used += t;
  if (fits && used <= roomAcross) {
    places.resize(static_cast<size_t>(count));
    const std::vector<int> lineStarts = Shares(roomAcross, thickness);
    for (size_t line = 0; line < lines.size(); ++line) {
      std::vector<int> lengths;
      for (int i : lines[line]) lengths.push_back(along(least[static_cast<size_t>(i)]));
      const std::vector<int> starts = Shares(roomAlong, lengths);
      for (size_t k = 0; k < lines[line].size(); ++k)
        places[static_cast<size_t>(lines[line][k])] =
            rect(starts[k], lineStarts[line], starts[k + 1] - starts[k], lineStarts[line + 1] - lineStarts[line]);
    }
    return places;
  }
  // No arrangement fits: one line, each window at least its least size, the
  // next one after it; the area scrolls along, and its scroll bar takes its
  // width from the room across.
  for (int i = 0, next = 0; i < count; ++i) {
    const QSize s = least[static_cast<size_t>(i)];
    const int start = std::max(roomAlong * i / count, next);
    const int size = std::max(along(s), roomAlong / count);
    places.push_back(rect(start, 0, size, std::max(across(s), roomAcross - scrollBar)));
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
      std::vector<QSize> least;
      for (QMdiSubWindow* window : windows) {
        window->showNormal();
        least.push_back(LeastSize(*window));
      }
      const int bar = area.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &area);
      const std::vector<QRect> places = TilePlaces(least, code == 2, room, bar);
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
