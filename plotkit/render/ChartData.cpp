/*
 * Turns the records of a chart's record sets into numbers the renderer can use. One path takes
 * statistics: ProcessChartStatistics fills the series and axes of one chart, and RecomputeGlobalX
 * then merges the X axes of several charts into a shared one. The other path makes line points:
 * ReadPoints collects the value pairs and WalkPoints clips them to an X range, fed either straight
 * from a record set by WalkSeries or from values kept in ValueCache by WalkValues. Stacked series
 * use a 1-based cursor into the base below them that moves forward only, so their points must come
 * in ascending X.
 */
#include "plotkit/render/ChartData.h"

#include <algorithm>
#include <cmath>
#include <deque>

#include "plotkit/model/Axis.h"
#include "plotkit/model/Chart.h"
#include "plotkit/model/Series.h"
#include "tabula/RecordSet.h"

namespace PlotKit {

namespace ChartData {

namespace {

// Field positions count from 1 here, so the zeros of a fresh pair, or a lookup that yields zero or
// less, make it invalid.
struct FieldPair {
  int32_t X = 0, Y = 0;
  bool Valid() const { return X > 0 && Y > 0; }
};

// Callers must check Valid() before they read with the pair: a series may name a field this record
// set lacks.
FieldPair FindFields(RecordSet& recordSet, const Series& series) {
  FieldPair f;
  f.X = recordSet.FieldIndex(series.XDataField, 0, AccessKey::ByName);
  f.Y = recordSet.FieldIndex(series.YDataField, 0, AccessKey::ByName);
  return f;
}

// The used records (neither value missing) from the current one on, in order.
template <class Stop>
std::vector<ValuePoint> ReadPoints(RecordSet& recordSet, FieldPair f, Stop stop) {
  // Written in place into room for every record (a record more when the edit
  // buffer holds one), grown only if more come: a push a value costs a call.
  std::vector<ValuePoint> points(static_cast<size_t>(std::max(recordSet.RecordCount(), 0)) + 1);
  // Counts the places filled; the vector itself is longer until the resize at the end.
  size_t n = 0;
  recordSet.VisitNumberPairs(f.X, f.Y, [&](double x, double y) {
    // The room starts at one place or more, so doubling always gains space. With 10 records there
    // are 11 places, and a twelfth pair grows them to 22.
    if (n == points.size()) points.resize(2 * n);
    points[n] = {x, y};
    // The point is stored before it is tested, so the one that ends the reading is part of the
    // result. WalkPoints needs it to compute where the line leaves the range.
    return stop(points[n++]);
  });
  points.resize(n);
  return points;
}

// The first series replaces the zeros left by ResetStatistics instead of being compared with them;
// otherwise values from 5 to 9 would give an axis from 0 to 9. The caller must therefore raise
// NumberSeries after this call, not before.
void MergeExtremes(Axis& axis, double maximum, double minimum) {
  if (axis.NumberSeries() > 0) {
    if (maximum > axis.ValueMaximum()) axis.SetValueMaximum(maximum);
    if (minimum < axis.ValueMinimum()) axis.SetValueMinimum(minimum);
  } else {
    axis.SetValueMaximum(maximum);
    axis.SetValueMinimum(minimum);
  }
}

// Clears the category settings as well as the numbers, so a caller that wants to keep them has to
// save them first, as RecomputeGlobalX does.
void ResetStatistics(Axis& axis) {
  axis.SetCategoryField({});
  axis.SetCategories(false);
  axis.SetNumberSeries(0);
  axis.SetValueAverage(0);
  axis.SetValueMaximum(0);
  axis.SetValueMinimum(0);
  axis.SetValueTotalMaximum(0);
}

}  // namespace

// An entry is matched by the record set's address and the field position, not by its contents. One
// object must therefore not be used across a change of the records, or it would hand out the old
// figures.
const FieldStatistics& StatisticsOnce::Of(RecordSet& source, int32_t field) {
  for (const FieldStatistics& s : taken_)
    if (s.Source == &source && s.Field == field) return s;
  FieldStatistics& s = taken_.emplace_back(FieldStatistics{&source, field});
  source.GetStatsDbl({}, field, &s.Max, &s.Min, &s.Average);
  return s;
}

WalkGuard::WalkGuard(RecordSet& recordSet, bool keepPosition)
    : recordSet_(recordSet), raiseEvents_(recordSet.RaiseEvents()), keepPosition_(keepPosition) {
  if (keepPosition_) position_ = recordSet_.AbsolutePosition();
  recordSet_.SetRaiseEvents(false);
}

WalkGuard::~WalkGuard() {
  try {
    // Moved back while the events are still off, so that listeners do not hear of the move.
    if (keepPosition_) recordSet_.SetAbsolutePosition(position_);
  } catch (...) {
    // The position could not be put back; the events are put back all the same.
  }
  // Puts back the state found at the start rather than plain true, so guards can nest: in
  // ProcessChartStatistics the inner guard ends while the outer one still needs the events off.
  recordSet_.SetRaiseEvents(raiseEvents_);
}

// Expects j at the first vertex at or beyond x, as ScanTo and FollowBase leave it, and
// interpolates between that vertex and the one before. With vertices (0, 10) and (10, 20), x = 4
// and j = 2 the value is 10 + 4 * 10 / 10 = 14. On false `value` is left untouched, which is why
// callers preset their addend to 0.
bool BaseValue(const std::vector<ValuePoint>& base, size_t j, double x, double& value) {
  size_t m = base.size();
  if (j < 1 || j > m) return false;
  const ValuePoint& b = base[j - 1];
  if (b.X == x) {
    value = b.Y;
    return true;
  }
  // The first vertex already lies to the right of x, so the base has not begun yet.
  if (j == 1) return false;
  const ValuePoint& a = base[j - 2];
  if (b.X == a.X) return false;
  value = a.Y + (x - a.X) * (b.Y - a.Y) / (b.X - a.X);
  return true;
}

// The search starts at the present cursor and does not go back, so successive calls need ascending
// x. When no vertex reaches x, j ends one past the last vertex, which BaseValue answers with
// false.
void ScanTo(const std::vector<ValuePoint>& base, size_t& j, double x) {
  for (size_t k = j; k <= base.size(); ++k) {
    if (base[k - 1].X >= x) {
      j = k;
      return;
    }
    j = k + 1;
  }
}

// Moves the cursor j (1-based) up to `to`.X; every base vertex passed beyond
// `from`.X is appended to `out` on the line from `from` to `to`, raised by the base:
// a stacked series gains a vertex wherever the series below it has one.
static void FollowBase(const std::vector<ValuePoint>& base, size_t& j, const ValuePoint& from, const ValuePoint& to,
                       std::vector<ValuePoint>& out) {
  for (size_t k = j; k <= base.size(); ++k) {
    const ValuePoint& b = base[k - 1];
    // A vertex exactly at `to`.X is left to the caller, which adds `to` itself raised by the base;
    // appending it here too would double the point.
    if (b.X >= to.X) {
      j = k;
      return;
    }
    j = k + 1;
    if (b.X > from.X) {
      // From (0, 1) to (10, 3) over a base vertex (5, 4), the line is at 2 and the base at 4, so
      // (5, 6) is appended.
      double y = from.Y + b.Y;
      if (to.X != from.X) y += (b.X - from.X) * (to.Y - from.Y) / (to.X - from.X);
      out.push_back({b.X, y});
    }
  }
}

// The result is null when none of the three is set, so callers have to test it.
std::shared_ptr<RecordSet> SourceOf(const Series& series, const Chart& chart,
                                    const std::shared_ptr<RecordSet>& controlSource) {
  if (series.DataRecordSource()) return series.DataRecordSource();
  if (chart.DataRecordSource()) return chart.DataRecordSource();
  return controlSource;
}

// Points (0, 1) and (10, 3) on a base (0, 2), (5, 4), (10, 2) give (0, 3), (5, 6), (10, 5). Where
// the base has no value the point keeps its own height.
std::vector<ValuePoint> StackOnBase(const std::vector<ValuePoint>& points, const std::vector<ValuePoint>& base) {
  std::vector<ValuePoint> total;
  size_t j = 1;
  bool first = true;
  ValuePoint previous;
  for (const ValuePoint& c : points) {
    // The first point is its own predecessor, so FollowBase merely moves the cursor and adds no
    // vertices left of the series.
    if (first) previous = c, first = false;
    FollowBase(base, j, previous, c, total);
    double add = 0;
    BaseValue(base, j, c.X, add);
    total.push_back({c.X, c.Y + add});
    previous = c;
  }
  return total;
}

// Works in one pass over the series: each gets its own statistics, which are merged into its Y
// axis and the X axis at once. The averages are summed on the way and divided at the end, so an
// axis's ValueAverage is a mean only after the last loop.
void ProcessChartStatistics(Chart& chart, const std::shared_ptr<RecordSet>& controlSource, StatisticsOnce* shared) {
  Axis& x = *chart.XAxis();
  Axis& y = *chart.YAxis();
  Axis& y2 = *chart.Y2Axis();
  for (Axis* axis : {&x, &y, &y2}) ResetStatistics(*axis);
  if (chart.NumberSeries() > 0) x.SetCategoryField(chart.Series(1)->XDataField);
  // The running totals of the stacked series, one for each Y axis, so that the two sides stack
  // independently.
  std::vector<ValuePoint> stackBase[2];
  StatisticsOnce own;
  StatisticsOnce& statistics = shared ? *shared : own;
  for (int32_t i = 1; i <= chart.NumberSeries(); ++i) {
    Series& s = *chart.Series(i);
    bool read = false;
    std::shared_ptr<RecordSet> source = SourceOf(s, chart, controlSource);
    if (source && source->RecordCount() > 0) {
      RecordSet& r = *source;
      WalkGuard guard(r, false);
      FieldPair f = FindFields(r, s);
      if (f.Valid()) {
        int side = s.YAxis == 1 ? 0 : 1;
        bool stacked = (s.YAxis == 1 && y.StackData()) || (s.YAxis == 2 && y2.StackData());
        if (stacked) {
          // The walk moves the current record: put it back afterwards.
          WalkGuard positionGuard(r, true);
          r.MoveFirst();
          // The new total becomes the base of the next stacked series on this side, so the order
          // of the series decides what lies on what.
          stackBase[side] = StackOnBase(ReadPoints(r, f, [](const ValuePoint&) { return false; }), stackBase[side]);
        }
        auto field = r.GetField({}, f.X, AccessKey::ByIndex);
        // A single series with a text X field turns the X axis to categories; from then on no X
        // extremes are merged.
        if (field && field->DataType() == DTString) x.SetCategories(true);
        const FieldStatistics& xs = statistics.Of(r, f.X);
        s.SetXStatistics(xs.Max, xs.Min, xs.Average);
        const FieldStatistics& ys = statistics.Of(r, f.Y);
        s.SetYStatistics(ys.Max, ys.Min, ys.Average);
        read = true;
      }
    }
    if (!read) {
      // No data: statistics of an earlier processing would keep the axes wide.
      s.SetXStatistics(0, 0, 0);
      s.SetYStatistics(0, 0, 0);
      // Skipping the merge also leaves NumberSeries alone, so an empty series does not pull the
      // averages towards zero.
      continue;
    }
    Axis& a = s.YAxis == 1 ? y : y2;
    MergeExtremes(a, s.YMaximum(), s.YMinimum());
    a.SetValueAverage(a.ValueAverage() + s.YAverage());
    a.SetNumberSeries(a.NumberSeries() + 1);
    if (!x.Categories()) MergeExtremes(x, s.XMaximum(), s.XMinimum());
    x.SetValueAverage(x.ValueAverage() + s.XAverage());
    x.SetNumberSeries(x.NumberSeries() + 1);
  }
  // The total maximum is at least the highest single value. On a side without stacking the totals
  // are empty, so both maxima are equal.
  int side = 0;
  for (Axis* a : {&y, &y2}) {
    double total = a->ValueMaximum();
    for (const ValuePoint& p : stackBase[side]) total = std::max(total, p.Y);
    a->SetValueTotalMaximum(total);
    ++side;
  }
  // A mean of the series' means, whatever their record counts: averages of 2 and 4 give 3. Axes
  // without series are skipped, which avoids dividing by zero.
  for (Axis* a : {&y, &y2, &x})
    if (a->NumberSeries() > 0) a->SetValueAverage(a->ValueAverage() / a->NumberSeries());
}

void RecomputeGlobalX(Axis& g, const std::vector<std::shared_ptr<Chart>>& charts) {
  // The category settings belong to the global axis itself and are not derived from the charts, so
  // they are carried over the reset. An empty chart list leaves an axis with zero statistics.
  bool categories = g.Categories();
  std::string field = g.CategoryField();
  ResetStatistics(g);
  g.SetCategories(categories);
  g.SetCategoryField(field);
  for (const auto& chart : charts) {
    const Axis& x = *chart->XAxis();
    if (x.NumberSeries() <= 0) continue;  // a chart without data widens nothing
    if (!g.Categories()) {
      if (g.NumberSeries() > 0) {
        if (x.ValueMaximum() > g.ValueMaximum()) g.SetValueMaximum(x.ValueMaximum());
        if (x.ValueTotalMaximum() > g.ValueTotalMaximum()) g.SetValueTotalMaximum(x.ValueTotalMaximum());
        if (x.ValueMinimum() < g.ValueMinimum()) g.SetValueMinimum(x.ValueMinimum());
      } else {
        g.SetValueMaximum(x.ValueMaximum());
        g.SetValueTotalMaximum(x.ValueTotalMaximum());
        g.SetValueMinimum(x.ValueMinimum());
      }
    }
    g.SetValueAverage(g.ValueAverage() + x.ValueAverage());
    g.SetNumberSeries(g.NumberSeries() + x.NumberSeries());
  }
}

// Looks at the records in pairs, p the previous and q the present one, and keeps the part of each
// connecting line inside [min, max]. Lines that cross an edge get an interpolated point there. For
// unstacked data, whole runs of inside records are copied without this pair work.
SeriesWalk WalkPoints(std::span<const ValuePoint> points, bool sorted, double min, double max, bool stacked,
                      const std::vector<ValuePoint>& base, bool markers) {
  SeriesWalk walk;
  walk.Walked = true;
  walk.Path.reserve(points.size() + 2);
  if (markers) walk.Markers.reserve(points.size());
  size_t j = 1;
  bool first = true;
  ValuePoint p, q;
  auto interpolate = [](const ValuePoint& a, const ValuePoint& b, double x) {
    return b.X == a.X ? a.Y : a.Y + (x - a.X) * (b.Y - a.Y) / (b.X - a.X);
  };
  // A record in [min, max) after one in [min, max] goes into the walk as it
  // is: runs of such records (most of a series) are copied whole.
  auto runs = [&](double x) { return x >= min && x < max; };
  const size_t n = points.size();
  for (size_t k = 0; k < n; ++k) {
    const ValuePoint& record = points[k];
    // A record exactly at the maximum is left to the pair work below, where a sorted walk ends.
    // Stacked records go there too, since each needs its base value.
    if (!stacked && runs(record.X) && (first || (q.X >= min && q.X <= max))) {
      size_t end = k + 1;
      while (end < n && runs(points[end].X)) ++end;
      walk.Path.insert(walk.Path.end(), points.begin() + static_cast<std::ptrdiff_t>(k),
                       points.begin() + static_cast<std::ptrdiff_t>(end));
      if (markers)
        walk.Markers.insert(walk.Markers.end(), points.begin() + static_cast<std::ptrdiff_t>(k),
                            points.begin() + static_cast<std::ptrdiff_t>(end));
      // The last record copied is the predecessor for the next pair, so the line continues from
      // it.
      q = points[end - 1];
      first = false;
      k = end - 1;
      continue;
    }
    p = first ? record : q;
    q = record;
    first = false;
    // Either test lets a line through that touches the range. With the range 0 to 10, a line from
    // -5 to 15 passes the second test and gains both an entry and an exit point.
    if ((q.X <= max && p.X >= min) || (p.X <= max && q.X >= min)) {
      if (p.X > max || p.X < min) {
        // For the range 0 to 10, a line from (-5, 0) to (5, 10) enters at (0, 5).
        ValuePoint e{p.X > max ? max : min, 0};
        e.Y = interpolate(p, q, e.X);
        // p keeps the height before stacking while e is raised below: FollowBase adds the base
        // itself and would count it twice from a raised start.
        p = e;
        if (stacked) {
          ScanTo(base, j, e.X);
          double add = 0;
          if (BaseValue(base, j, e.X, add)) e.Y += add;
        }
        walk.Path.push_back(e);
      }
      ValuePoint t = q;
      if (q.X > max || q.X < min) {
        t.X = q.X > max ? max : min;
        // For the range 0 to 10, a line from (5, 10) to (15, 30) leaves at X = 10 with Y = 30 - 5
        // * 20 / 10 = 20.
        t.Y = q.X == p.X ? q.Y : q.Y + (t.X - q.X) * (q.Y - p.Y) / (q.X - p.X);
        walk.Breaks.push_back(static_cast<int32_t>(walk.Path.size()) + 1);
      }
      if (stacked) {
        // Runs before t is raised, for the same reason as at the entry, and leaves the cursor
        // where BaseValue needs it for t.X.
        FollowBase(base, j, p, t, walk.Path);
        double add = 0;
        if (BaseValue(base, j, t.X, add)) t.Y += add;
      }
      walk.Path.push_back(t);
      // An X that differs from the record's marks a computed exit point, which gets no marker.
      if (markers && t.X == q.X) walk.Markers.push_back(t);
    }
    // In ascending order no later record falls below the maximum again. Unsorted records are read
    // to the end, since the line may come back into the range.
    if (sorted && q.X >= max) break;
  }
  return walk;
}

SeriesWalk WalkSeries(const std::shared_ptr<RecordSet>& recordSet, const Series& series, double min, double max,
                      bool stacked, const std::vector<ValuePoint>& base, bool markers) {
  // Every early return gives a walk with Walked false, which tells a series without data from one
  // that merely has no points in the range.
  if (!recordSet) return {};
  RecordSet& r = *recordSet;
  if (r.RecordCount() <= 0) return {};
  FieldPair f = FindFields(r, series);
  if (!f.Valid()) return {};
  WalkGuard guard(r, true);
  int32_t sortKey = r.FieldSorted({}, f.X);
  bool sorted = sortKey == 1 || sortKey == -1;
  if (sorted) {
    // Start at the last record at or before the minimum, from which the series enters.
    if (r.Find(series.XDataField, CompareEnum::GreaterThen, VariantValue(min), SearchDirectionEnum::Forward, true) > 0) {
      // One record back gives the line its start left of the range. When the record found was the
      // first one, the position falls below 1 and is set to the first again.
      r.MovePrevious();
      if (r.AbsolutePosition() < 1) r.MoveFirst();
    } else {
      r.MoveFirst();
    }
  } else {
    r.MoveFirst();
  }
  // The stop at the maximum holds for a sorted field alone; otherwise the whole record set is
  // read.
  std::vector<ValuePoint> points = ReadPoints(r, f, [&](const ValuePoint& p) { return sorted && p.X >= max; });
  return WalkPoints(points, sorted, min, max, stacked, base, markers);
}

SeriesValues ReadValues(const std::shared_ptr<RecordSet>& recordSet, const Series& series) {
  SeriesValues values;
  // The source and field names are noted before any early return, so that ValueCache recognises an
  // empty result too and does not read it again at each redraw.
  values.Source = recordSet.get();
  values.XField = series.XDataField;
  values.YField = series.YDataField;
  if (!recordSet) return values;
  RecordSet& r = *recordSet;
  if (r.RecordCount() <= 0) return values;
  FieldPair f = FindFields(r, series);
  if (!f.Valid()) return values;
  WalkGuard guard(r, true);
  int32_t sortKey = r.FieldSorted({}, f.X);
  // Any other sort key counts as unsorted, so WalkValues need not check for more than these three
  // values.
  values.SortKey = sortKey == 1 || sortKey == -1 ? sortKey : 0;
  r.MoveFirst();
  values.Points = ReadPoints(r, f, [](const ValuePoint&) { return false; });
  values.Walked = true;
  return values;
}

SeriesWalk WalkValues(const SeriesValues& values, double min, double max, bool stacked,
                      const std::vector<ValuePoint>& base, bool markers) {
  if (!values.Walked) return {};
  std::span<const ValuePoint> points(values.Points);
  if (values.SortKey != 0) {
    // The first value beyond the minimum (a binary search where the order is
    // ascending), and the one before it, from which the series enters.
    auto beyond = [&](const ValuePoint& p) { return p.X > min; };
    // With X values 1, 3, 5, 7 and a minimum of 4 the search finds 5, and the step back below
    // starts the walk at 3.
    auto first = values.SortKey == 1
                     ? std::upper_bound(points.begin(), points.end(), min,
                                        [](double m, const ValuePoint& p) { return m < p.X; })
                     : std::find_if(points.begin(), points.end(), beyond);
    if (first != points.end() && first != points.begin()) --first;
    // With no value beyond the minimum the walk starts at the first one, as in WalkSeries.
    if (first == points.end()) first = points.begin();
    points = points.subspan(static_cast<size_t>(first - points.begin()));
  }
  return WalkPoints(points, values.SortKey != 0, min, max, stacked, base, markers);
}

// The reference returned stays good until the entry is read anew or removed, so it must not be
// kept across Drop or Clear.
const SeriesValues& ValueCache::Values(const std::shared_ptr<Series>& series, const std::shared_ptr<RecordSet>& source) {
  auto it = entries_.find(series.get());
  if (it != entries_.end()) {
    const Entry& e = it->second;
    // The map is keyed by address, and a new series may get the address of one that is gone. The
    // weak pointer tells them apart, so old values are not shown for the new series.
    if (e.Owner.lock() == series && e.Values.Source == source.get() && e.Values.XField == series->XDataField &&
        e.Values.YField == series->YDataField)
      return e.Values;
  }
  // Series that are gone leave their values here until the next read.
  std::erase_if(entries_, [](const auto& kv) { return kv.second.Owner.expired(); });
  ++reads_;
  Entry& e = entries_[series.get()];
  e.Owner = series;
  e.Values = ReadValues(source, *series);
  return e.Values;
}

// Forgets the series the chart holds now; one without an entry is simply passed over.
void ValueCache::Drop(const Chart& chart) {
  for (int32_t i = 1; i <= chart.NumberSeries(); ++i) entries_.erase(chart.Series(i).get());
}

}  // namespace ChartData

}  // namespace PlotKit
