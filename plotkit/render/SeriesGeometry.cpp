#include "plotkit/render/SeriesGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <tuple>
#include <unordered_map>

#include "plotkit/render/ChartData.h"
#include "plotkit/render/ChartLayout.h"

namespace PlotKit {

using ChartRender::DeviceRound;
using ChartRender::RoundEven;

ScaleMapping ScaleMapping::Linear(bool isLog, double minimum, double maximum, int32_t start, int32_t length,
                                  bool reverse, bool horizontal) {
  ScaleMapping m;
  m.IsLog = isLog;
  m.Minimum = minimum;
  m.Maximum = maximum;
  m.Horizontal = horizontal;
  if (!(maximum > minimum)) return m;
  const int32_t end = start + length;
  if (isLog) {
    m.Reference = 1;
    if (!(minimum > 0 && maximum > 0)) return m;
    double k = length / (std::log10(maximum) - std::log10(minimum));
    if (reverse) k = -k;
    m.PixelsPerUnit = k;
    if (horizontal)
      m.Origin = DeviceRound(start - std::log10(reverse ? maximum : minimum) * k);
    else
      m.Origin = DeviceRound(start + std::log10(reverse ? minimum : maximum) * k);
  } else {
    double k = length / (maximum - minimum);
    if (reverse) k = -k;
    m.PixelsPerUnit = k;
    if (minimum <= 0 && 0 <= maximum) {
      m.Reference = 0;
      if (horizontal) m.Origin = DeviceRound(start - (reverse ? maximum : minimum) * k);
      else m.Origin = DeviceRound(start + (reverse ? minimum : maximum) * k);
    } else if (maximum < 0) {
      m.Reference = maximum;
      m.Origin = horizontal ? (reverse ? start : end) : (reverse ? end : start);
    } else {
      m.Reference = minimum;
      m.Origin = horizontal ? (reverse ? end : start) : (reverse ? start : end);
    }
  }
  m.Valid = std::isfinite(m.PixelsPerUnit);
  return m;
}

namespace SeriesGeometry {

namespace {

QPoint Limited(int32_t x, int32_t y, const Plot& p) {
  return {std::clamp(x, p.Left, p.Right), std::clamp(y, p.Top, p.Bottom)};
}

QPoint DevicePoint(const ValuePoint& v, const ScaleMapping& x, const ScaleMapping& y, const Plot& p) {
  return Limited(x.DeviceX(v.X), y.DeviceY(v.Y), p);
}

bool Outside(const ValuePoint& v, const ScaleMapping& y) { return v.Y > y.Maximum || v.Y < y.Minimum; }

// Where the line from a to b crosses the edge of the Y range that b lies beyond (before)
// or that a lies beyond (after).
std::optional<ValuePoint> Crossing(const ValuePoint& a, const ValuePoint& b, double edge, bool rising) {
  if (b.Y == a.Y) return std::nullopt;
  (void)rising;
  return ValuePoint{a.X + (edge - a.Y) * (b.X - a.X) / (b.Y - a.Y), edge};
}

std::optional<ValuePoint> CrossingBefore(const std::vector<ValuePoint>& list, size_t k, const ScaleMapping& y) {
  if (k == 0) return std::nullopt;
  const ValuePoint &a = list[k - 1], &b = list[k];
  if (b.Y > y.Maximum && a.Y < y.Maximum) return Crossing(a, b, y.Maximum, true);
  if (b.Y < y.Minimum && a.Y > y.Minimum) return Crossing(a, b, y.Minimum, false);
  return std::nullopt;
}

std::optional<ValuePoint> CrossingAfter(const std::vector<ValuePoint>& list, size_t k, const ScaleMapping& y) {
  if (k + 1 >= list.size()) return std::nullopt;
  const ValuePoint &a = list[k], &b = list[k + 1];
  if (a.Y > y.Maximum && b.Y < y.Maximum) return Crossing(a, b, y.Maximum, false);
  if (a.Y < y.Minimum && b.Y > y.Minimum) return Crossing(a, b, y.Minimum, true);
  return std::nullopt;
}

// The polygon points of one list entry: the point, or for a point outside the Y
// range the crossing before it, the point moved onto the edge, the crossing after it.
// The pixel column of X values (held inside the plot), mapped again only when
// a value may lie in another column than the last one mapped: on a linear
// scale running right, a value from the last one mapped up to where the
// device position comes within a hundredth of the next column's edge has the
// last one's column (the rounding is monotonic and counts a position within
// a hundred-thousandth of a half as the half). A daily series walked in
// order maps one value a column.
class ColumnOf {
 public:
  ColumnOf(const ScaleMapping& x, const Plot& p)
      : x_(x), p_(p), ahead_(!x.IsLog && x.PixelsPerUnit > 0 && std::isfinite(x.PixelsPerUnit)) {}
  int32_t operator()(double v) {
    if (v >= from_ && v < to_) return column_;
    const int32_t device = x_.DeviceX(v);
    column_ = std::clamp(device, p_.Left, p_.Right);
    if (ahead_) {
      from_ = v;
      to_ = x_.Reference + (device + 0.49 - x_.Origin) / x_.PixelsPerUnit;
    }
    return column_;
  }

 private:
  const ScaleMapping& x_;
  const Plot& p_;
  bool ahead_;
  double from_ = 1, to_ = 0;  // empty until a value is mapped
  int32_t column_ = 0;
};

template <class Points>
void AppendFillPoint(Points& out, ColumnOf& columns, const std::vector<ValuePoint>& list, size_t k,
                     const ScaleMapping& x, const ScaleMapping& y, const Plot& p) {
  const ValuePoint& v = list[k];
  if (!Outside(v, y)) {
    out.AddValue(columns(v.X), v.Y);
    return;
  }
  if (auto c = CrossingBefore(list, k, y)) out.Add(DevicePoint(*c, x, y, p));
  out.Add(Limited(x.DeviceX(v.X), v.Y > y.Maximum ? p.Top : p.Bottom, p));
  if (auto c = CrossingAfter(list, k, y)) out.Add(DevicePoint(*c, x, y, p));
}

// CompressColumns fed one point at a time, so that a long series is reduced as
// it is mapped, without all its device points held: the same points come out.
// Without `reduce` every point is kept. A point may come as its column and
// its value (AddValue): the value is mapped only when the point is kept or
// may be the lowest or highest of its column. The mapping is monotonic, so a
// value no further out than the run's lowest or highest so far cannot be
// strictly lower or higher on the device: of a daily series most values are
// never mapped.
class ColumnRuns {
 public:
  explicit ColumnRuns(bool reduce, const ScaleMapping* y = nullptr, const Plot* plot = nullptr)
      : reduce_(reduce), y_(y), plot_(plot), upward_(y && y->PixelsPerUnit > 0) {}
  void Add(const QPoint& q) { Add(q.x(), kNoValue, q.y()); }
  // The point at column `x` (already held inside the plot) and value `value`,
  // as Add(x, the value mapped and held inside the plot).
  void AddValue(int32_t x, double value) {
    if (!reduce_ || !std::isfinite(value)) {
      Add(x, kNoValue, Map(value));
      return;
    }
    Add(x, value, kUnmapped);
  }
  // Points added since the start or the last Take or Clear.
  size_t Size() const { return count_; }
  // The reduced points, and a fresh start.
  std::vector<QPoint> Take() {
    if (run_ > 0) EndRun();
    count_ = 0;
    return std::exchange(out_, {});
  }
  void Clear() {
    out_.clear();
    run_ = 0;
    count_ = 0;
  }

 private:
  // A point of the open run is its value (kNoValue: given on the device) and
  // its device y (kUnmapped: not mapped yet); the run shares one column.
  static constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();
  static constexpr int32_t kUnmapped = std::numeric_limits<int32_t>::min();
  static constexpr size_t kShortRun = 4;  // a run this short is kept whole
  int32_t Map(double value) const { return std::clamp(y_->DeviceY(value), plot_->Top, plot_->Bottom); }
  int32_t YOf(double value, int32_t& y) const {
    if (y == kUnmapped) y = Map(value);
    return y;
  }
  // Whether (v, y) lies strictly above (lower device y than) the run's
  // highest point so far, or strictly below its lowest; values known on both
  // sides that rule it out spare the mapping.
  bool Above(double v, int32_t& y) {
    if (upward_ ? v <= loValue_ : v >= loValue_) return false;  // false for a missing value
    return YOf(v, y) < YOf(loValue_, loY_);
  }
  bool Below(double v, int32_t& y) {
    if (upward_ ? v >= hiValue_ : v <= hiValue_) return false;
    return YOf(v, y) > YOf(hiValue_, hiY_);
  }
  void Add(int32_t x, double v, int32_t y) {
    // Most points of a long run lie between its lowest and highest so far:
    // they change only its last point.
    if (run_ >= kShortRun && x == x_ && (upward_ ? v <= loValue_ && v >= hiValue_ : v >= loValue_ && v <= hiValue_)) {
      ++count_;
      ++run_;
      lastValue_ = v, lastY_ = y;
      return;
    }
    AddToRun(x, v, y);
  }
  void AddToRun(int32_t x, double v, int32_t y) {
    ++count_;
    if (!reduce_) {
      out_.emplace_back(x, y);
      return;
    }
    if (run_ > 0 && x != x_) EndRun();
    if (run_ == 0) {
      x_ = x;
      firstValue_ = loValue_ = hiValue_ = v;
      firstY_ = loY_ = hiY_ = y;
      loAt_ = hiAt_ = 0;
    } else {
      if (Above(v, y)) loValue_ = v, loY_ = y, loAt_ = run_;
      if (Below(v, y)) hiValue_ = v, hiY_ = y, hiAt_ = run_;
    }
    if (run_ < kShortRun) heldValue_[run_] = v, heldY_[run_] = y;
    lastValue_ = v, lastY_ = y;
    ++run_;
  }
  void Push(double value, int32_t& y) {
    const QPoint q(x_, YOf(value, y));
    if (out_.empty() || out_.back() != q) out_.push_back(q);
  }
  void EndRun() {
    if (run_ <= kShortRun) {
      for (size_t k = 0; k < run_; ++k) Push(heldValue_[k], heldY_[k]);
    } else {
      // The first, the lowest and the highest (the first of equals) in the
      // order they came, and the last.
      Push(firstValue_, firstY_);
      if (loAt_ <= hiAt_) {
        Push(loValue_, loY_);
        Push(hiValue_, hiY_);
      } else {
        Push(hiValue_, hiY_);
        Push(loValue_, loY_);
      }
      Push(lastValue_, lastY_);
    }
    run_ = 0;
  }

  bool reduce_;
  const ScaleMapping* y_;
  const Plot* plot_;
  bool upward_;  // a larger value lies higher (a smaller device y) or level
  std::vector<QPoint> out_;
  size_t count_ = 0;
  size_t run_ = 0;  // points of the open run (one pixel column)
  int32_t x_ = 0;
  double firstValue_ = 0, loValue_ = 0, hiValue_ = 0, lastValue_ = 0;
  int32_t firstY_ = 0, loY_ = 0, hiY_ = 0, lastY_ = 0;
  size_t loAt_ = 0, hiAt_ = 0;
  double heldValue_[kShortRun] = {};
  int32_t heldY_[kShortRun] = {};
};

}  // namespace

std::vector<QPoint> CompressColumns(const std::vector<QPoint>& points) {
  ColumnRuns runs(true);
  for (const QPoint& q : points) runs.Add(q);
  return runs.Take();
}

std::vector<QPoint> FillPolygon(const std::vector<ValuePoint>& path, const std::vector<ValuePoint>& base,
                                const ScaleMapping& x, const ScaleMapping& y, const Plot& p, bool reduce) {
  ColumnRuns series(reduce, &y, &p);
  ColumnOf columns(x, p);
  for (size_t k = 0; k < path.size(); ++k) AppendFillPoint(series, columns, path, k, x, y, p);
  std::vector<QPoint> polygon = series.Take();
  if (polygon.empty()) return polygon;
  if (!base.empty()) {
    ColumnRuns closing(reduce, &y, &p);
    for (size_t k = base.size(); k-- > 0;) AppendFillPoint(closing, columns, base, k, x, y, p);
    for (const QPoint& q : closing.Take()) polygon.push_back(q);
  } else {
    int32_t yb = std::clamp(y.Origin, p.Top, p.Bottom);
    QPoint first = polygon.front(), last = polygon.back();
    polygon.push_back({last.x(), yb});
    polygon.push_back({first.x(), yb});
  }
  return polygon;
}

namespace {

// A bar's sides, base and top: the polygon (xl, yb), (xl, yt), (xr, yt), (xr, yb).
struct BarRect {
  int32_t Left, Right, Base, Top;
  std::vector<QPoint> Polygon() const { return {{Left, Base}, {Left, Top}, {Right, Top}, {Right, Base}}; }
};

// Each bar of the markers, in their order, to `take`.
template <class Take>
void ForEachBar(const std::vector<ValuePoint>& markers, const std::vector<ValuePoint>& base, bool stacked,
                double halfWidth, const ScaleMapping& x, const ScaleMapping& y, const Plot& p, Take&& take) {
  size_t j = 1;
  // Neighbouring days mostly share their column and often their value (days
  // without rain): their sides and top are taken over, not computed again.
  ColumnOf columns(x, p);
  std::optional<int32_t> lastCentre;
  std::optional<double> lastValue;
  int32_t xl = 0, xr = 0, yt = 0;
  for (const ValuePoint& b : markers) {
    const int32_t xc = columns(b.X);
    if (lastCentre != xc) {
      xl = RoundEven(xc - halfWidth), xr = RoundEven(xc + halfWidth);
      lastCentre = xc;
    }
    if (!(lastValue && *lastValue == b.Y)) {
      yt = std::clamp(y.DeviceY(std::clamp(b.Y, y.Minimum, y.Maximum)), p.Top, p.Bottom);
      lastValue = b.Y;
    }
    int32_t yb;
    if (stacked) {
      ChartData::ScanTo(base, j, b.X);
      double bottom = y.Reference;
      ChartData::BaseValue(base, j, b.X, bottom);
      yb = std::clamp(y.DeviceY(std::clamp(bottom, y.Minimum, y.Maximum)), p.Top, p.Bottom);
    } else {
      yb = y.Origin;
      if (yb < p.Top || yb > p.Bottom) continue;
    }
    take(BarRect{xl, xr, yb, yt});
  }
}

// What tells bars apart in a reduction: sides, base and top; nested bars (a
// solid fill and a solid or no outline) only by the side of the base they stand on.
struct BarKey {
  int32_t Left, Right, Base, Top;
  bool operator==(const BarKey&) const = default;
  BarKey(int32_t xl, int32_t xr, int32_t yb, int32_t yt, bool nested)
      : Left(xl), Right(xr), Base(yb), Top(nested ? (yt < yb ? -1 : (yt > yb ? 1 : 0)) : yt) {}
};
struct BarKeyHash {
  size_t operator()(const BarKey& k) const {
    uint64_t h = static_cast<uint32_t>(k.Left);
    for (int32_t v : {k.Right, k.Base, k.Top}) h = h * 0x9E3779B97F4A7C15ull + static_cast<uint32_t>(v);
    return static_cast<size_t>(h ^ (h >> 29));
  }
};

}  // namespace

std::vector<std::vector<QPoint>> Bars(const std::vector<ValuePoint>& markers, const std::vector<ValuePoint>& base,
                                      bool stacked, double halfWidth, const ScaleMapping& x, const ScaleMapping& y,
                                      const Plot& p) {
  std::vector<std::vector<QPoint>> bars;
  ForEachBar(markers, base, stacked, halfWidth, x, y, p, [&](const BarRect& r) { bars.push_back(r.Polygon()); });
  return bars;
}

std::vector<std::vector<QPoint>> ReducedBars(const std::vector<ValuePoint>& markers,
                                             const std::vector<ValuePoint>& base, bool stacked, double halfWidth,
                                             const ScaleMapping& x, const ScaleMapping& y, const Plot& p,
                                             bool solidFill, bool solidOutline) {
  // ReduceBars on the bars' sides and tops, before any bar is made: of a daily
  // series over a few hundred pixel columns most bars go. A bar with the key
  // of the bar before it needs no look-up (neighbouring days share a column).
  const bool nested = solidFill && solidOutline;
  std::unordered_map<BarKey, size_t, BarKeyHash> kept;  // index in `out`
  std::vector<BarRect> out;
  std::optional<BarKey> lastKey;
  size_t last = 0;
  // While the bars come from left to right (a series in time order) a key can
  // recur only among the bars of the column at hand, which a short list holds.
  // A bar left of the one before it, or a column of many keys, puts the keys
  // kept so far into the map, which then takes every look-up.
  constexpr size_t kColumnKeys = 32;
  std::vector<std::pair<BarKey, size_t>> column;
  int32_t columnLeft = std::numeric_limits<int32_t>::min();
  bool inColumn = true;
  auto keep = [&](const BarKey& key) -> std::pair<size_t, bool> {  // index in `out`, new
    if (inColumn && (key.Left < columnLeft || (key.Left == columnLeft && column.size() >= kColumnKeys))) {
      inColumn = false;
      for (size_t i = 0; i < out.size(); ++i)
        kept.try_emplace(BarKey(out[i].Left, out[i].Right, out[i].Base, out[i].Top, nested), i);
    }
    if (!inColumn) {
      auto it = kept.try_emplace(key, out.size());
      return {it.first->second, it.second};
    }
    if (key.Left != columnLeft) column.clear(), columnLeft = key.Left;
    for (const auto& [k, i] : column)
      if (k == key) return {i, false};
    column.emplace_back(key, out.size());
    return {out.size(), true};
  };
  ForEachBar(markers, base, stacked, halfWidth, x, y, p, [&](const BarRect& r) {
    const BarKey key(r.Left, r.Right, r.Base, r.Top, nested);
    bool inserted = false;
    if (!(lastKey && *lastKey == key)) {
      std::tie(last, inserted) = keep(key);
      lastKey = key;
    }
    if (inserted) out.push_back(r);
    else if (nested && std::abs(r.Top - r.Base) > std::abs(out[last].Top - out[last].Base)) out[last] = r;
  });
  std::vector<std::vector<QPoint>> bars;
  bars.reserve(out.size());
  for (const BarRect& r : out) bars.push_back(r.Polygon());
  return bars;
}

std::vector<std::vector<QPoint>> LinePieces(const std::vector<ValuePoint>& path, const std::vector<int32_t>& breaks,
                                            const ScaleMapping& x, const ScaleMapping& y, const Plot& p, bool reduce) {
  // Each piece reduced as its points are mapped (a piece of one point goes on).
  std::vector<std::vector<QPoint>> pieces;
  ColumnRuns piece(reduce, &y, &p);
  ColumnOf columns(x, p);
  auto flush = [&] {
    if (piece.Size() > 1) pieces.push_back(piece.Take());
  };
  size_t nextBreak = 0;
  for (size_t k = 0; k < path.size(); ++k) {
    if (Outside(path[k], y)) {
      if (auto c = CrossingBefore(path, k, y)) piece.Add(DevicePoint(*c, x, y, p));
      flush();
      if (auto c = CrossingAfter(path, k, y)) {
        piece.Clear();
        piece.Add(DevicePoint(*c, x, y, p));
      }
    } else {
      piece.AddValue(columns(path[k].X), path[k].Y);
    }
    while (nextBreak < breaks.size() && breaks[nextBreak] < static_cast<int32_t>(k + 1)) ++nextBreak;
    if (nextBreak < breaks.size() && breaks[nextBreak] == static_cast<int32_t>(k + 1)) flush();
  }
  flush();
  return pieces;
}

std::vector<std::vector<QPoint>> ReduceBars(std::vector<std::vector<QPoint>> bars, bool solidFill, bool solidOutline) {
  // A bar is (xl, yb), (xl, yt), (xr, yt), (xr, yb).
  const bool nested = solidFill && solidOutline;
  std::unordered_map<BarKey, size_t, BarKeyHash> kept;  // key: sides, base and (unless nested) top; value: index in out
  std::vector<std::vector<QPoint>> out;
  out.reserve(bars.size());
  for (auto& bar : bars) {
    if (bar.size() != 4) {
      out.push_back(std::move(bar));
      continue;
    }
    const int32_t xl = bar[0].x(), xr = bar[2].x(), yb = bar[0].y(), yt = bar[1].y();
    auto [it, inserted] = kept.try_emplace(BarKey(xl, xr, yb, yt, nested), out.size());
    if (inserted) {
      out.push_back(std::move(bar));
    } else if (nested) {
      std::vector<QPoint>& held = out[it->second];
      if (std::abs(yt - yb) > std::abs(held[1].y() - yb)) held = std::move(bar);
    }
  }
  return out;
}

std::vector<RectangleType> CoverOf(const std::vector<RectangleType>& rects) {
  if (rects.size() < 2) return rects;
  int64_t from = INT64_MAX, to = INT64_MIN, cells = 0;
  for (const RectangleType& r : rects) {
    if (r.Right <= r.Left || r.Bottom <= r.Top) continue;
    from = std::min<int64_t>(from, r.Left);
    to = std::max<int64_t>(to, r.Right);
    cells += int64_t{r.Right} - r.Left;
  }
  // Rectangles far apart or very wide are filled as they are.
  constexpr int64_t kMostColumns = 1 << 16, kMostCells = 1 << 22;
  if (from >= to || to - from > kMostColumns || cells > kMostCells) return rects;
  const size_t columns = static_cast<size_t>(to - from);
  // The runs (top, bottom) of each column, gathered column by column.
  std::vector<size_t> start(columns + 1, 0);
  for (const RectangleType& r : rects) {
    if (r.Right <= r.Left || r.Bottom <= r.Top) continue;
    for (int64_t c = r.Left; c < r.Right; ++c) ++start[static_cast<size_t>(c - from) + 1];
  }
  for (size_t c = 0; c < columns; ++c) start[c + 1] += start[c];
  std::vector<std::pair<int32_t, int32_t>> runs(static_cast<size_t>(cells));
  std::vector<size_t> next(start.begin(), start.end() - 1);
  for (const RectangleType& r : rects) {
    if (r.Right <= r.Left || r.Bottom <= r.Top) continue;
    for (int64_t c = r.Left; c < r.Right; ++c) runs[next[static_cast<size_t>(c - from)]++] = {r.Top, r.Bottom};
  }
  std::vector<RectangleType> out, open;  // open: the last column's runs, still growing to the right
  std::vector<std::pair<int32_t, int32_t>> merged;
  auto close = [&] {
    out.insert(out.end(), open.begin(), open.end());
    open.clear();
  };
  for (size_t c = 0; c < columns; ++c) {
    const auto first = runs.begin() + static_cast<std::ptrdiff_t>(start[c]);
    const auto last = runs.begin() + static_cast<std::ptrdiff_t>(start[c + 1]);
    std::sort(first, last);
    merged.clear();
    for (auto it = first; it != last; ++it) {
      if (!merged.empty() && it->first <= merged.back().second)
        merged.back().second = std::max(merged.back().second, it->second);
      else
        merged.push_back(*it);
    }
    const int32_t x = static_cast<int32_t>(from + static_cast<int64_t>(c));
    bool same = merged.size() == open.size() && !open.empty() && open.front().Right == x;
    for (size_t k = 0; same && k < merged.size(); ++k)
      same = open[k].Top == merged[k].first && open[k].Bottom == merged[k].second;
    if (same) {
      for (RectangleType& r : open) r.Right = x + 1;
      continue;
    }
    close();
    for (const auto& [top, bottom] : merged) open.push_back({x, top, x + 1, bottom});
  }
  close();
  return out;
}

std::vector<QPoint> ReduceMarkers(const std::vector<QPoint>& points) {
  std::vector<QPoint> out;
  out.reserve(points.size());
  for (const QPoint& p : points)
    if (out.empty() || out.back() != p) out.push_back(p);
  return out;
}

}  // namespace SeriesGeometry

}  // namespace PlotKit
