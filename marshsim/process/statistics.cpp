// Depth duration, inundation periods and growing-season statistics of the pond.

#include <cmath>

#include "common/Text.h"
#include "marshsim/process/Processes.h"

namespace MarshSimProcess {

int32_t DepthClassOf(double Depth, double SpillwayCrest) {
  if (!(SpillwayCrest > 0) || !(Depth > 0)) return -1;
  // Above the crest (only while an initial depth at the crest has not fallen, or
  // by rounding) the day counts in the top depth class; class 10 counts the
  // days of spillway outflow.
  if (Depth >= SpillwayCrest) return 9;
  const double x = Depth / SpillwayCrest * 10;
  int32_t c = static_cast<int32_t>(std::floor(Text::RoundHalfEven(x, 5)));
  if (x - c <= 0) c -= 1;
  return c > 9 ? 9 : c;
}

bool InGrowingSeason(const MarshSimState& s) {
  return InYearlyPeriod(s.Year, s.Month, s.Day, s.SeasonStartDay, s.SeasonStartMonth, s.SeasonEndDay,
                        s.SeasonEndMonth);
}

void StartYearStatistics(MarshSimState& s) {
  s.DurationDays.fill(0);
  s.YearReached.fill(0);
  s.YearRowWritten = false;
  s.PeriodSeasonLength = 0;
  s.FirstDayOfYear = true;
}

bool UpdateStatistics(MarshSimState& s) {
  s.DepthClass = DepthClassOf(s.WaterDepth, s.SpillwayCrest);
  for (int32_t i = 0; i <= s.DepthClass; ++i) ++s.DurationDays[i];
  const bool spilled = s.Today.Spillway > 0;
  if (spilled) ++s.DurationDays[10];

  bool periodEnded = false;
  if (s.PrintInundation) {
    if (s.WaterDepth > InundationDepth) {
      if (!(s.DayStartDepth > InundationDepth) || s.FirstDayOfYear) {
        s.PeriodLength = 0;
        s.PeriodSeasonLength = 0;
        s.PeriodClassDays.fill(0);
        s.ConsecutiveDays.fill(0);
        s.PeriodStartDay = s.Day;
        s.PeriodStartMonth = s.Month;
        s.PeriodOpen = true;
      }
      ++s.PeriodLength;
      if (InGrowingSeason(s)) {
        ++s.PeriodSeasonLength;
        for (int32_t i = 0; i <= s.DepthClass; ++i) {
          ++s.PeriodClassDays[i];
          ++s.ConsecutiveDays[i];
          if (s.ConsecutiveDays[i] >= s.InundationLimit) s.YearReached[i] = 1;
        }
        if (spilled) {
          ++s.PeriodClassDays[10];
          ++s.ConsecutiveDays[10];
          if (s.ConsecutiveDays[10] >= s.InundationLimit) s.YearReached[10] = 1;
        } else {
          for (int32_t i = s.DepthClass + 1; i <= 10; ++i) s.ConsecutiveDays[i] = 0;
        }
      } else {
        s.ConsecutiveDays.fill(0);
      }
    } else if (s.DayStartDepth > InundationDepth && s.PeriodOpen) {
      // A period already written at the year's end is not written again.
      s.PeriodEndDay = s.Day;
      s.PeriodEndMonth = s.Month;
      periodEnded = true;
    }
  }
  s.FirstDayOfYear = false;
  return periodEnded;
}

bool CloseYearPeriod(MarshSimState& s) {
  if (!s.PrintInundation || !(s.WaterDepth > InundationDepth) || s.YearDays < 1) return false;
  s.PeriodEndDay = s.LastDayOfYear;
  s.PeriodEndMonth = s.LastMonthOfYear;
  return s.PeriodStartMonth >= 1 && s.PeriodOpen;
}

void CountWetYear(MarshSimState& s) {
  ++s.YearCount;
  for (int32_t i = 0; i <= 10; ++i) s.WetYears[i] += s.YearReached[i];
}

}  // namespace MarshSimProcess
