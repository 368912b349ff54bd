// Ratios of a piece of work to its floor that a loaded machine cannot fool.
//
// Timing the work and its floor in two separate batches lets a burst of load
// on the machine fall on one batch and not the other, so the ratio swings with
// whatever else runs. Here the two are timed as interleaved pairs (the work,
// then its floor, repeated), each pair gives one ratio, and the figures are the
// median and the spread of those ratios: a slow moment slows both halves of a
// pair alike and moves one ratio at most.
//
// Times are the processor time of the calling thread (user and system), not
// the wall clock, so time spent waiting for a processor is not counted.
// Header only, for the bench programs; it prints nothing and never fails.
#pragma once

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace Bench {

inline double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Processor seconds one call of `work` takes.
inline double TimeOnce(const std::function<void()>& work) {
  const double start = ThreadSeconds();
  work();
  return ThreadSeconds() - start;
}

struct PairedRatio {
  double median = 0;        // median of the pair ratios: the figure that matters
  double low = 0;           // smallest pair ratio
  double high = 0;          // largest pair ratio
  double quartile1 = 0;     // the middle half of the ratios lies between
  double quartile3 = 0;     //   quartile1 and quartile3
  double workMedian = 0;    // median seconds of the work
  double floorMedian = 0;   // median seconds of the floor
  int pairs = 0;
};

namespace Detail {
// The value at fraction q of a sorted list, interpolated between neighbours.
inline double Quantile(const std::vector<double>& sorted, double q) {
  if (sorted.empty()) return 0;
  const double at = q * static_cast<double>(sorted.size() - 1);
  const size_t below = static_cast<size_t>(at);
  const size_t above = std::min(below + 1, sorted.size() - 1);
  const double f = at - static_cast<double>(below);
  return sorted[below] * (1 - f) + sorted[above] * f;
}
}  // namespace Detail

// The figures of a set of pair ratios, with the work and floor times they came
// from (the lists are sorted here).
inline PairedRatio Summarize(std::vector<double> ratios, std::vector<double> works, std::vector<double> floors) {
  std::sort(ratios.begin(), ratios.end());
  std::sort(works.begin(), works.end());
  std::sort(floors.begin(), floors.end());
  PairedRatio r;
  r.pairs = static_cast<int>(ratios.size());
  if (ratios.empty()) return r;
  r.median = Detail::Quantile(ratios, 0.5);
  r.low = ratios.front();
  r.high = ratios.back();
  r.quartile1 = Detail::Quantile(ratios, 0.25);
  r.quartile3 = Detail::Quantile(ratios, 0.75);
  r.workMedian = Detail::Quantile(works, 0.5);
  r.floorMedian = Detail::Quantile(floors, 0.5);
  return r;
}

// Runs `warmups` unmeasured pairs, then `pairs` measured ones: work, floor,
// work, floor, ... Each pair's ratio is work time / floor time. Here the work
// and the floor time themselves: each call returns the processor seconds of
// the part that counts, so that what a step needs around it (a fresh object
// made, one released) stays out of the figure.
inline PairedRatio MeasureTimedPairs(const std::function<double()>& work, const std::function<double()>& floor,
                                     int pairs, int warmups = 1) {
  for (int i = 0; i < warmups; ++i) {
    work();
    floor();
  }
  std::vector<double> ratios, works, floors;
  for (int i = 0; i < pairs; ++i) {
    const double w = work();
    const double f = floor();
    works.push_back(w);
    floors.push_back(f);
    if (f > 0) ratios.push_back(w / f);
  }
  return Summarize(ratios, works, floors);
}

// MeasureTimedPairs where each call of `work` and `floor` counts whole.
inline PairedRatio MeasurePairs(const std::function<void()>& work, const std::function<void()>& floor,
                                int pairs, int warmups = 1) {
  return MeasureTimedPairs([&] { return TimeOnce(work); }, [&] { return TimeOnce(floor); }, pairs, warmups);
}

// One line: "<label>: 2.41x its floor (median of 15 pairs; middle half 2.30-2.52,
// all 2.11-2.90; work 17.2 ms, floor 7.1 ms)".
inline void PrintPairedRatio(const char* label, const PairedRatio& r) {
  std::printf("%s: %.2fx its floor (median of %d pairs; middle half %.2f-%.2f, all %.2f-%.2f; "
              "work %.1f ms, floor %.1f ms)\n",
              label, r.median, r.pairs, r.quartile1, r.quartile3, r.low, r.high, r.workMedian * 1e3,
              r.floorMedian * 1e3);
}

}  // namespace Bench
