#pragma once
// The relay object between a chart and whoever draws it: a series raises its
// change notice on its chart's relay, a chart raises its requests on the
// control's relay. Listeners are called synchronously, in the order they were added.

#include <memory>
#include <vector>

namespace PlotKit {

class Chart;

class ChartEventListener {
 public:
  virtual ~ChartEventListener() = default;
  virtual void RefreshChart() {}
  virtual void RefreshData(Chart& forChart) { (void)forChart; }
};

class ChartEventPassing {
 public:
  ChartEventPassing() = default;
  ChartEventPassing(const ChartEventPassing&) = delete;
  ChartEventPassing& operator=(const ChartEventPassing&) = delete;

  void AddListener(ChartEventListener* listener);
  void RemoveListener(ChartEventListener* listener);

  // Raise the event of the same name.
  void RefreshChart();
  void RefreshData(Chart& forChart);

 private:
  template <class F>
  void Raise(F&& call);
  std::vector<ChartEventListener*> listeners_;
};

}  // namespace PlotKit
