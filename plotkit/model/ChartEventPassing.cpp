/*
 * Keeps listener pointers it does not own and passes both events through Raise, so a listener must
 * remove itself before it is destroyed.
 */
#include "plotkit/model/ChartEventPassing.h"

#include <algorithm>

namespace PlotKit {

void ChartEventPassing::AddListener(ChartEventListener* listener) {
  // A listener added twice is still called once per event.
  if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end()) listeners_.push_back(listener);
}

void ChartEventPassing::RemoveListener(ChartEventListener* listener) {
  listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

template <class F>
void ChartEventPassing::Raise(F&& call) {
  // Handlers may add or remove listeners: walk a copy, skip those that left.
  std::vector<ChartEventListener*> listeners = listeners_;
  // The live list is searched before each call because a removed listener may already be
  // destroyed. One added meanwhile waits for the next event.
  for (ChartEventListener* listener : listeners)
    if (std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end()) call(*listener);
}

void ChartEventPassing::RefreshChart() {
  Raise([](ChartEventListener& l) { l.RefreshChart(); });
}

void ChartEventPassing::RefreshData(Chart& forChart) {
  Raise([&](ChartEventListener& l) { l.RefreshData(forChart); });
}

}  // namespace PlotKit
