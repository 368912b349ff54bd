#include "commongui/FocusOrder.h"

#include <QApplication>
#include <QBoxLayout>
#include <QFormLayout>
#include <QGridLayout>
#include <QLayout>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QWidget>
#include <algorithm>
#include <set>
#include <tuple>
#include <utility>

namespace CommonGui {

namespace {

// A widget Tab stops at: one that takes the focus by Tab itself, not through
// another widget (its focus proxy).
bool TakesTab(const QWidget& w) { return (w.focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !w.focusProxy(); }

// A stop that can take the focus now.
bool Ready(const QWidget& w) { return TakesTab(w) && w.isEnabled() && w.isVisible(); }

// Reads the stops of a widget tree in reading order (see the header).
class StopReader {
 public:
  std::vector<QWidget*> Read(QWidget& root) {
    Children(root);
    return std::move(stops_);
  }

 private:
  void Widget(QWidget* w) {
    if (!w || w->isWindow() || !seen_.insert(w).second) return;
    if (auto* scroll = qobject_cast<QScrollArea*>(w)) {
      if (TakesTab(*scroll)) stops_.push_back(scroll);
      Widget(scroll->widget());
      return;
    }
    if (TakesTab(*w)) {
      stops_.push_back(w);
      return;
    }
    // A tab widget places its tab bar itself: above its pages (or below them).
    if (auto* tabs = qobject_cast<QTabWidget*>(w); tabs && tabs->tabPosition() != QTabWidget::South)
      Widget(tabs->tabBar());
    Children(*w);
  }

  // The children its layout places, in the layout's order; then the others,
  // from top to bottom and from left to right.
  void Children(QWidget& w) {
    if (QLayout* layout = w.layout()) Layout(*layout);
    std::vector<QWidget*> rest;
    for (QObject* child : w.children()) {
      auto* widget = qobject_cast<QWidget*>(child);
      if (widget && !widget->isWindow() && !seen_.count(widget)) rest.push_back(widget);
    }
    std::stable_sort(rest.begin(), rest.end(), [](const QWidget* a, const QWidget* b) {
      return std::make_pair(a->y(), a->x()) < std::make_pair(b->y(), b->x());
    });
    for (QWidget* child : rest) Widget(child);
  }

  void Layout(QLayout& layout) {
    // Each item with its place in reading order: (row, column or role, index).
    std::vector<std::pair<std::tuple<int, int, int>, QLayoutItem*>> items;
    auto* grid = qobject_cast<QGridLayout*>(&layout);
    auto* form = qobject_cast<QFormLayout*>(&layout);
    auto* box = qobject_cast<QBoxLayout*>(&layout);
    const bool reversed = box && (box->direction() == QBoxLayout::RightToLeft ||
                                  box->direction() == QBoxLayout::BottomToTop);
    for (int i = 0; i < layout.count(); ++i) {
      int row = 0, column = 0;
      if (grid) {
        int rowSpan = 0, columnSpan = 0;
        grid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
      } else if (form) {
        QFormLayout::ItemRole role = QFormLayout::LabelRole;
        form->getItemPosition(i, &row, &role);
        column = static_cast<int>(role);
      }
      items.push_back({{row, column, reversed ? -i : i}, layout.itemAt(i)});
    }
    std::stable_sort(items.begin(), items.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [place, item] : items) {
      if (!item) continue;
      if (QWidget* widget = item->widget())
        Widget(widget);
      else if (QLayout* inner = item->layout())
        Layout(*inner);
    }
  }

  std::vector<QWidget*> stops_;
  std::set<const QWidget*> seen_;
};

// Scrolls every scroll area between `root` and `stop` so that the stop shows.
void ShowInScrollAreas(const QWidget& root, QWidget& stop) {
  for (QWidget* w = stop.parentWidget(); w && w != &root; w = w->parentWidget())
    if (auto* scroll = qobject_cast<QScrollArea*>(w))
      if (scroll->widget() && scroll->widget()->isAncestorOf(&stop)) scroll->ensureWidgetVisible(&stop);
}

// Whether the focus of the stop's window is now on `stop` or inside it (the
// focus it gets back when it is activated, while it is not the active one).
bool Holds(const QWidget& stop) {
  QWidget* focus = stop.window()->focusWidget();
  return focus && (focus == &stop || stop.isAncestorOf(focus));
}

}  // namespace

std::vector<QWidget*> TabStops(QWidget& root) { return StopReader().Read(root); }

bool MoveFocusAlongTabStops(QWidget& root, bool forward) {
  QWidget* focus = QApplication::focusWidget();
  if (!focus || !root.isAncestorOf(focus)) return false;
  const std::vector<QWidget*> stops = TabStops(root);
  // The innermost stop holding the focus (a scroll area's stop comes before
  // those inside it).
  const auto holder = std::find_if(stops.rbegin(), stops.rend(),
                                   [&](const QWidget* stop) { return stop == focus || stop->isAncestorOf(focus); });
  if (holder == stops.rend()) return false;
  const size_t count = stops.size();
  const size_t at = static_cast<size_t>(stops.rend() - holder) - 1;
  for (size_t k = 1; k < count; ++k) {
    QWidget* next = stops[(forward ? at + k : at + count - k) % count];
    if (!Ready(*next)) continue;
    next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    if (!Holds(*next)) continue;  // it did not take it
    ShowInScrollAreas(root, *next);
    return true;
  }
  // No other stop can take it: the focus stays where it is.
  return true;
}

bool FocusFirstTabStop(QWidget& root) {
  for (QWidget* stop : TabStops(root)) {
    if (!Ready(*stop)) continue;
    stop->setFocus(Qt::OtherFocusReason);
    if (!Holds(*stop)) continue;
    ShowInScrollAreas(root, *stop);
    return true;
  }
  return false;
}

}  // namespace CommonGui
