#pragma once
// Reading a chart's data from its record sets: the statistics of each series and
// of the chart's axes (the data processing), and the walk that turns one series
// into the points the renderer draws. Every walk of a record set turns its events
// off and puts back its position and events afterwards, also when it fails.

#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "plotkit/PlotKitTypes.h"

class RecordSet;

namespace PlotKit {

class Axis;
class Chart;
class Series;

namespace ChartData {

// Turns a record set's events off for a walk and puts them, and with
// `keepPosition` its current record, back when the walk ends, however it ends.
class WalkGuard {
 public:
  WalkGuard(RecordSet& recordSet, bool keepPosition);
  ~WalkGuard();
  WalkGuard(const WalkGuard&) = delete;
  WalkGuard& operator=(const WalkGuard&) = delete;

 private:
  RecordSet& recordSet_;
  bool raiseEvents_;
  bool keepPosition_;
  int32_t position_ = 0;
};

// The record set of a series: its own, else its chart's, else the control's.
std::shared_ptr<RecordSet> SourceOf(const Series& series, const Chart& chart,
                                    const std::shared_ptr<RecordSet>& controlSource);

struct FieldStatistics {
  const RecordSet* Source = nullptr;
  int32_t Field = 0;
  double Max = 0, Min = 0, Average = 0;
};

// A field's statistics taken once for all the series that show it while the
// record sets stay as they are (the series of a chart, and of the charts of a
// control, mostly share their X field).
class StatisticsOnce {
 public:
  const FieldStatistics& Of(RecordSet& source, int32_t field);

 private:
  std::deque<FieldStatistics> taken_;  // a deque: what Of returned stays in place
};

// The statistics of one chart's series and axes from the record sets, those of
// a field taken from `shared` when another chart took them. A series that
// yields no data (no record set, no records, a field it names is missing) gets
// zero statistics and takes no part in its axes' statistics.
void ProcessChartStatistics(Chart& chart, const std::shared_ptr<RecordSet>& controlSource,
                            StatisticsOnce* shared = nullptr);

// Resets the global X axis's statistics and merges those of every chart's X axis
// that has series into it.
void RecomputeGlobalX(Axis& global, const std::vector<std::shared_ptr<Chart>>& charts);

// Stacks a series' points (in ascending X) on a base: the new running total.
std::vector<ValuePoint> StackOnBase(const std::vector<ValuePoint>& points, const std::vector<ValuePoint>& base);

// One series inside the X range [min, max] (see SeriesPathBuilder in the .cpp).
struct SeriesWalk {
  std::vector<ValuePoint> Path;     // entry and exit points, record points, stack vertices
  std::vector<ValuePoint> Markers;  // record points inside the X range
  std::vector<int32_t> Breaks;      // 1-based positions in Path after which the line is cut
  bool Walked = false;              // the record set had the fields and records
};

// Walks the series' record set (position and events restored afterwards).
// Without `markers` the walk leaves Markers empty (a line needs none of them).
SeriesWalk WalkSeries(const std::shared_ptr<RecordSet>& recordSet, const Series& series, double min, double max,
                      bool stacked, const std::vector<ValuePoint>& base, bool markers = true);

// Moves the cursor j (1-based) to the first base vertex at or beyond x.
void ScanTo(const std::vector<ValuePoint>& base, size_t& j, double x);
// The stack base's value at x with the cursor at j; false where the base has none.
bool BaseValue(const std::vector<ValuePoint>& base, size_t j, double x, double& value);

// The same over points already read (used by the walk and by tests).
SeriesWalk WalkPoints(std::span<const ValuePoint> points, bool sorted, double min, double max, bool stacked,
                      const std::vector<ValuePoint>& base, bool markers = true);
inline SeriesWalk WalkPoints(const std::vector<ValuePoint>& points, bool sorted, double min, double max,
                             bool stacked, const std::vector<ValuePoint>& base) {
  return WalkPoints(std::span<const ValuePoint>(points), sorted, min, max, stacked, base);
}

// The values of a series as read from its record set at one time: every used
// record (neither value missing) in the order the record set presents them.
struct SeriesValues {
  const RecordSet* Source = nullptr;  // what they were read from (compared, never followed)
  std::string XField, YField;
  std::vector<ValuePoint> Points;
  int32_t SortKey = 0;  // the record set's sort on the X field: 1 ascending, -1 descending, 0 none
  bool Walked = false;  // the record set had records and both fields
};

// Reads all values of a series from its record set (position and events restored).
SeriesValues ReadValues(const std::shared_ptr<RecordSet>& recordSet, const Series& series);

// The walk of WalkSeries over values already read: a sorted series starts at the
// last value at or before `min` and ends at the first at or beyond `max`.
SeriesWalk WalkValues(const SeriesValues& values, double min, double max, bool stacked,
                      const std::vector<ValuePoint>& base, bool markers = true);

// The values of the series of a control, read once and kept until the data
// changes: a redraw with nothing changed reads no record set. Values are read
// again when a series names another record set or field than they were read
// for; Drop and Clear forget them when the data behind them changes.
class ValueCache {
 public:
  const SeriesValues& Values(const std::shared_ptr<Series>& series, const std::shared_ptr<RecordSet>& source);
  void Drop(const Chart& chart);
  void Clear() { entries_.clear(); }
  int Reads() const { return reads_; }  // record set reads so far

 private:
  struct Entry {
    std::weak_ptr<Series> Owner;
    SeriesValues Values;
  };
  std::unordered_map<const Series*, Entry> entries_;
  int reads_ = 0;
};

}  // namespace ChartData

}  // namespace PlotKit
