#include "inkwell/LineIndex.h"

#include <algorithm>
#include <limits>

#include "common/Codepage.h"

namespace InkWell {

double LineIndexMeasure::Sum(QStringView line) const {
  double x = 0;
  for (const QChar ch : line) {
    const char16_t c = ch.unicode();
    if (c == u'\t') {
      x = NextTabStopAfter(x, TabStop);
    } else if (c < Advance.size()) {
      x += Advance[c];
    } else {
      size_t k = 0;
      while (k < High.size() && Codepage::ByteToCodePoint(static_cast<unsigned char>(0x80 + k)) != c) ++k;
      if (k == High.size()) return std::numeric_limits<double>::quiet_NaN();
      x += High[k];
    }
  }
  return x;
}

int32_t WidestLineByEstimate(const QString& text, const std::vector<EntryLine>& lines,
                             const std::array<double, 256>& advanceTable, double stop,
                             const std::function<double(QStringView)>& sumLine) {
  const double perStop = stop > 0 ? 1 / stop : 0;
  const char16_t* c = reinterpret_cast<const char16_t*>(text.constData());
  const double* advance = advanceTable.data();
  constexpr double kAgain = std::numeric_limits<double>::quiet_NaN();
  // The same sum as sumLine's without calls, so that four walks keep their sums
  // in registers: a tab stop by multiplying where the quotient lies clearly
  // between two whole numbers (the product differs from it by far less than
  // that margin), which gives NextTabStopAfter's stop; any other tab, or a
  // character beyond the table, makes the sum "again" (not a number, which
  // stays so), and that line is summed again by sumLine.
  auto step = [&](double x, char16_t ch) {
    if (ch == u'\t') {
      const double q = x * perStop + 1e-9;
      if (!(q >= 0 && q < 1e15)) return kAgain;
      const double whole = static_cast<double>(static_cast<int64_t>(q));
      const double part = q - whole;
      return part > 1e-6 && part < 1 - 1e-6 ? (whole + 1) * stop : kAgain;
    }
    return x + (ch < 256 ? advance[ch] : kAgain);
  };
  // Each line's sum runs in order; four lines are walked side by side so that
  // their additions overlap in the processor. The widest is the first line of
  // the largest sum, as in a walk line by line.
  struct Walk {
    const char16_t* At = nullptr;
    const char16_t* End = nullptr;
    double X = 0;
    int32_t Line = 0;  // 0: no line left for this walk
  };
  constexpr int kWalks = 4;
  Walk walk[kWalks];
  const int32_t count = static_cast<int32_t>(lines.size());
  int32_t next = 1;
  double widest = -1;
  int32_t widestLine = 1;
  auto begin = [&](Walk& w) {
    if (next > count) {
      w = Walk{};
      return;
    }
    const EntryLine& line = lines[static_cast<size_t>(next - 1)];
    w = Walk{c + line.Start - 1, c + line.End - 1, 0, next++};
  };
  for (Walk& w : walk) begin(w);
  while (true) {
    // Steps all walks can take before one of them ends its line.
    std::ptrdiff_t steps = std::numeric_limits<std::ptrdiff_t>::max();
    bool any = false;
    for (const Walk& w : walk)
      if (w.Line > 0) steps = std::min(steps, w.End - w.At), any = true;
    if (!any) break;
    if (walk[0].Line > 0 && walk[1].Line > 0 && walk[2].Line > 0 && walk[3].Line > 0) {
      double x0 = walk[0].X, x1 = walk[1].X, x2 = walk[2].X, x3 = walk[3].X;
      const char16_t *c0 = walk[0].At, *c1 = walk[1].At, *c2 = walk[2].At, *c3 = walk[3].At;
      for (std::ptrdiff_t k = 0; k < steps; ++k) {
        x0 = step(x0, c0[k]);
        x1 = step(x1, c1[k]);
        x2 = step(x2, c2[k]);
        x3 = step(x3, c3[k]);
      }
      walk[0].X = x0, walk[1].X = x1, walk[2].X = x2, walk[3].X = x3;
      for (Walk& w : walk) w.At += steps;
    } else {
      for (Walk& w : walk)
        if (w.Line > 0)
          for (std::ptrdiff_t k = 0; k < steps; ++k) w.X = step(w.X, *w.At++);
    }
    for (Walk& w : walk) {
      if (w.Line == 0 || w.At != w.End) continue;
      if (std::isnan(w.X)) {
        const EntryLine& line = lines[static_cast<size_t>(w.Line - 1)];
        w.X = sumLine(QStringView(text).sliced(line.Start - 1, line.End - line.Start));
        if (std::isnan(w.X)) return 0;
      }
      if (w.X > widest || (w.X == widest && w.Line < widestLine)) widest = w.X, widestLine = w.Line;
      begin(w);
    }
  }
  return widestLine;
}

std::optional<LineIndex> IndexText(const QString& text, const LineIndexMeasure& measure) {
  LineIndex index;
  index.Measure = measure;
  index.Characters = text.constData();
  index.Size = text.size();
  index.Line = std::move(IndexLines(text, {}).Line);
  // A line too long to shape is measured by its sum, here as in the box: every
  // such line of a short table, the widest of a long one.
  auto measureLong = [&](EntryLine& line) {
    if (line.End - line.Start <= kShapedCharacters) return true;
    const double width = measure.Sum(QStringView(text).sliced(line.Start - 1, line.End - line.Start));
    if (std::isnan(width)) return false;
    line.Width = static_cast<int32_t>(std::lround(width));
    return true;
  };
  if (index.Line.size() <= static_cast<size_t>(kMeasuredLines)) {
    for (EntryLine& line : index.Line)
      if (!measureLong(line)) return std::nullopt;
    return index;
  }
  index.Widest = WidestLineByEstimate(text, index.Line, measure.Advance, measure.TabStop,
                                      [&](QStringView line) { return measure.Sum(line); });
  if (index.Widest == 0 || !measureLong(index.Line[static_cast<size_t>(index.Widest - 1)])) return std::nullopt;
  return index;
}

}  // namespace InkWell
