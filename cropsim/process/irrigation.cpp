// The irrigation decision of the day, canopy interception and the day's runoff
// and infiltration.

#include <algorithm>
#include <cstdlib>
#include <string>

#include "common/Errors.h"
#include "common/Text.h"
#include "cropsim/process/ProcessParts.h"
#include "cropsim/process/Processes.h"

namespace CropSimProcess {

namespace {

// A value with two decimals right-aligned in four characters (wider when longer).
std::string F(double Value) { return Text::NumberFormat(Value, 2, 4, AlignRight, 0, 0, false); }
std::string I(int32_t Value) { return std::to_string(Value); }

// The entry of a day list in effect today: the last one whose day has come, or
// the last entry of the list (carried over from the year before).
const DayValue* EntryInEffect(const std::vector<DayValue>& List, int32_t Count, int32_t Today) {
  // The stored count may exceed the list, so the smaller of the two bounds the search.
  const int32_t n = std::min<int32_t>(Count, static_cast<int32_t>(List.size()));
  if (n < 1) return nullptr;
  // The backward search relies on days in ascending order. With days 100, 150 and 200, day 170
  // finds the entry of 150, and day 50 falls through to that of 200.
  for (int32_t k = n; k >= 1; --k)
    if (List[k - 1].Day <= Today) return &List[k - 1];
  return &List[n - 1];
}

void IrrigationDetail(CropSimState& s, const std::string& Line) {
  if (s.PrintLevel >= 1 && s.DetailFile.IsOpen()) Errors::Step([&] { s.DetailFile.WriteLine(Line); });
}

// Layers 2 on of the root zone: up to the first layer without roots.
int32_t RootZoneEnd(CropSimState& s, int32_t First) {
  // Starting at First - 1 gives callers an empty loop when no layer qualifies. Layer 1 is exempt
  // from the root test because the linear root shape leaves its fraction at 0, which would end the
  // zone at once.
  int32_t last = First - 1;
  for (int32_t l = First; l <= s.LastConductingLayer; ++l) {
    if (l > 1 && Layer(s, l).RootFraction == 0) break;
    last = l;
  }
  return last;
}

}  // namespace

// Updates the running sums, then checks season and interval, then the timing rule, and last sets
// the depth. The early returns leave IrrigationDepth as it was, and the caller adds it to the
// year's total regardless, so it must hold the right starting value on entry.
void Irrigation(CropSimState& State, double PET) {
  CropSimState& s = State;
  const int32_t today = s.DayNumber;
  const int32_t timing = s.IrrigationTiming, depthOption = s.IrrigationDepthOption;

  // Accumulations and the moving average run every day, inside the window or not.
  if (depthOption == 5 || timing == 7) {
    // The timing parameter changes meaning with the option: a day of the year for 7 and 8, a layer
    // number for 5, a window length for 9 and 10. The reset comes before the addition, so the
    // reset day's own amount counts.
    if ((timing == 7 && today == s.IrrigationTimingParameter) ||
        (depthOption == 5 && today == s.IrrigationDepthParameter))
      s.AccumulatedPET = 0;
    s.AccumulatedPET += PET;
  }
  if (depthOption == 6 || timing == 8) {
    if ((timing == 8 && today == s.IrrigationTimingParameter) ||
        (depthOption == 6 && today == s.IrrigationDepthParameter))
      s.AccumulatedAET = 0;
    s.AccumulatedAET += s.ActualET;
  }
  const int32_t window = s.IrrigationTimingParameter;  // N of options 9 and 10
  // Collecting starts early enough to have a full window on the first day of the season: with a
  // start on day 150 and a window of 5, days 146 to 150 fill it.
  if ((timing == 9 || timing == 10) && today > s.IrrigationStartDOY - window) {
    if (window < 1 || s.StressWindow.size() < static_cast<std::size_t>(window)) Fail(9);
    const double v = timing == 9 ? s.VegetativeStress : s.YieldReduction;
    // The window fills from its first day; a run that starts inside the window
    // (or a count of 0 from an earlier block) starts the average afresh.
    if (today > s.IrrigationStartDOY && s.StressCount >= window) {
      // A full window swaps its oldest value for the new one without summing again. With a mean of
      // 0.4 over 4 days, 0.2 leaving and 0.6 arriving, the mean becomes 0.5. The shift then frees
      // the last slot for v, so it must follow the use of slot 0.
      s.StressAverage += (v - s.StressWindow[0]) / s.StressCount;
      for (int32_t k = 0; k + 1 < window; ++k) s.StressWindow[k] = s.StressWindow[k + 1];
    } else if (today == s.IrrigationStartDOY - window + 1 || s.StressCount < 1 || s.StressCount >= window) {
      s.StressCount = 1;
      s.StressAverage = v;
    } else {
      s.StressCount += 1;
      s.StressAverage = ((s.StressCount - 1) * s.StressAverage + v) / s.StressCount;
    }
    s.StressWindow[s.StressCount - 1] = v;
  }

  // Window and interval.
  if (s.IrrigationStartDOY <= s.IrrigationEndDOY) {
    if (today < s.IrrigationStartDOY || today > s.IrrigationEndDOY) return;
  } else if (today < s.IrrigationStartDOY && today > s.IrrigationEndDOY) {
    // A start later than the end means a season across the new year. With start 300 and end 60,
    // days 320 and 20 pass and day 100 returns here.
    return;
  }
  // With the last irrigation on day 180 and an interval of 7, day 186 is refused and day 187 is
  // the first allowed.
  if (std::abs(today - s.LastIrrigationDay) < s.MinimumIrrigationInterval) return;

  // Timing.
  std::string reason;
  if (timing == 1 || timing == 2) {
    if (today < 1 || today > 366 || !s.IrrigationDays[today - 1]) return;
    reason = "THIS IRRIGATION DATE WAS PRE-DETERMINED";
  } else if (timing >= 3 && timing <= 10) {
    const DayValue* limitEntry = EntryInEffect(s.IrrigationTimingValues, s.IrrigationTimingCount, today);
    if (!limitEntry) return;
    const double limit = limitEntry->Value;
    double x = 0;
    std::string words;
    switch (timing) {
      case 3:
      case 4: {
        // Option 3 looks at the root zone and option 4 at the whole conducting profile. Both leave
        // out layer 1, although the depth options 3 and 4 do count it.
        const int32_t last = timing == 3 ? RootZoneEnd(s, 2) : s.LastConductingLayer;
        double capacity = 0, available = 0;
        for (int32_t l = 2; l <= last; ++l) {
          SoilLayer& layer = Layer(s, l);
          capacity += (layer.FieldCapacity - layer.SalineWiltingPoint) * layer.EffectiveThickness;
          available += layer.Moisture - layer.SalineWiltingPoint * layer.EffectiveThickness;
        }
        // Depletion is the part of the available water already used: a capacity of 4 with 3 still
        // there gives 0.25. Without any capacity it counts as 0, which avoids a division by zero.
        x = capacity > 0 ? 1 - available / capacity : 0;
        words = "IRRIGATION WAS NECESSARY BECAUSE A SOIL MOISTURE DEPLETION OF ";
        break;
      }
      case 5:
        x = Layer(s, s.IrrigationTimingParameter).Tension;
        words = "IRRIGATION WAS NECESSARY BECAUSE A SOIL WATER TENSION OF ";
        break;
      case 6: {
        const int32_t last = RootZoneEnd(s, 2);
        // The root fractions act as weights and are not rescaled for the share of layer 1, which
        // is left out.
        for (int32_t l = 2; l <= last; ++l) x += Layer(s, l).Tension * Layer(s, l).RootFraction;
        words = "IRRIGATION WAS NECESSARY BECAUSE A SOIL WATER TENSION OF ";
        break;
      }
      case 7:
        x = s.AccumulatedPET;
        words = "IRRIGATION WAS NECESSARY BECAUSE AN ACCUMULATED PET OF ";
        break;
      case 8:
        x = s.AccumulatedAET;
        words = "IRRIGATION WAS NECESSARY BECAUSE AN ACCUMULATED AET OF ";
        break;
      default:
        x = s.StressAverage;
        words = "IRRIGATION WAS NECESSARY BECAUSE A " + I(window) + " DAY AVERAGE STRESS OF ";
        break;
    }
    // Written as a negated test so that a NaN also means no irrigation.
    if (!(x >= limit)) return;
    reason = words + F(x) + " EXCEEDED THE LIMITING VALUE OF " + F(limit);
  } else {
    return;
  }
  IrrigationDetail(s, "");
  IrrigationDetail(s, "IRRIGATION OCCURRED ON " + s.DateText + " BASED ON TIME OF IRRIGATION OPTION NUMBER " + I(timing));
  IrrigationDetail(s, reason);

  // Depth.
  double depth = 0;
  std::string phrase;
  const DayValue* entry = EntryInEffect(s.IrrigationDepthValues, s.IrrigationDepthCount, today);
  const double m = entry ? entry->Value : 0;
  switch (depthOption) {
    case 1:
      depth = entry && m > 0 ? m : 0;
      phrase = "PRE-DETERMINED";
      break;
    case 2: {
      // Here the parameter is a running position in the depth list, advanced before use, so a
      // start at 0 takes the first entry. It moves only on days that passed the timing rule; past
      // the end of the list the depth stays 0.
      const int32_t k = ++s.IrrigationDepthParameter;
      if (k >= 1 && k <= s.IrrigationDepthCount && static_cast<std::size_t>(k) <= s.IrrigationDepthValues.size())
        depth = s.IrrigationDepthValues[k - 1].Value;
      phrase = "PRE-DETERMINED";
      break;
    }
    case 3:
    case 4: {
      if (entry) {
        const int32_t last = depthOption == 3 ? RootZoneEnd(s, 1) : s.LastConductingLayer;
        for (int32_t l = 1; l <= last; ++l) {
          SoilLayer& layer = Layer(s, l);
          // Each layer is filled to a point between wilting (m = 0) and field capacity (m = 1).
          // With 0.1 and 0.3, thickness 10 and moisture 2.2, m = 1 asks for 0.8, while m = 0.5
          // gives -0.2. Such surpluses offset the needs of other layers, and only the total is
          // held at 0.
          depth += (layer.SalineWiltingPoint + (layer.FieldCapacity - layer.SalineWiltingPoint) * m) *
                       layer.EffectiveThickness - layer.Moisture;
        }
        if (depth < 0) depth = 0;
      }
      phrase = "DETERMINED BY USING A FIELD CAPACITY MULTIPLIER OF " + F(m);
      break;
    }
    case 5:
    case 6: {
      const double accumulated = depthOption == 5 ? s.AccumulatedPET : s.AccumulatedAET;
      const std::string what = depthOption == 5 ? "PET" : "AET";
      depth = entry ? m * accumulated : 0;
      double deficit = -1;
      if (timing == 9 || timing == 10) {
        deficit = 0;
        const int32_t last = RootZoneEnd(s, 1);
        for (int32_t l = 1; l <= last; ++l) {
          SoilLayer& layer = Layer(s, l);
          deficit += layer.FieldCapacity * layer.EffectiveThickness - layer.Moisture;
        }
        if (deficit < 0) deficit = 0;
        // The stress options never fill past field capacity: 0.8 of an accumulated 3 is 2.4, but a
        // deficit of 2 limits it to 2. The copied value also makes the exact comparison below
        // reliable for choosing the phrase.
        if (depth > deficit) depth = deficit;
      }
      if ((timing == 9 || timing == 10) && depth == deficit)
        phrase = "DETERMINED.  SOIL MOISTURE IS NOW AT FIELD CAPACITY. (PERCENT " + what +
                 " ACCUMULATIONS EXCEEDED THIS LIMIT)";
      else
        phrase = "DETERMINED BY MULTIPLYING AN ACCUMULATED " + what + " OF " + F(accumulated) +
                 " INCHES BY " + F(m);
      break;
    }
    default:
      break;
  }
  // A day that ends with no depth neither restarts the interval nor clears the sums, so demand
  // goes on building up.
  if (depth > 0) {
    s.LastIrrigationDay = today;
    if (depthOption == 5 || timing == 7) s.AccumulatedPET = 0;
    if (depthOption == 6 || timing == 8) s.AccumulatedAET = 0;
  }
  // With a maximum of 20 and 19.5 already applied, a depth of 1 is cut to 0.5. The caller skips
  // this method once the maximum is reached, so the remainder is above 0.
  if (s.MaximumIrrigation > 0 && s.YearIrrigation + depth > s.MaximumIrrigation)
    depth = s.MaximumIrrigation - s.YearIrrigation;
  s.IrrigationDepth = depth;
  IrrigationDetail(s, "DEPTH OF IRRIGATION WAS BASED ON OPTION NUMBER " + I(depthOption));
  IrrigationDetail(s, "DEPTH OF IRRIGATION OF " + F(depth) + " INCHES WAS " + phrase);
}

// The irrigation decision must come first, because its depth feeds interception and infiltration.
// What the canopy holds is taken off next, and runoff is split from the rest.
void IrrigationInterceptionRunoff(CropSimState& State) {
  CropSimState& s = State;
  const double p = s.DailyPrecipitation[s.DayNumber - 1];

  if (s.IrrigationOn) {
    if (!(s.MaximumIrrigation > 0 && s.YearIrrigation >= s.MaximumIrrigation)) Irrigation(s, s.TodayPET);
    // The year's irrigation grows every day, whatever output is chosen: the
    // yearly maximum must act the same with every output switched off.
    s.YearIrrigation += s.IrrigationDepth;
    if (s.IrrigationDepth > 0 && s.PrintIrrigation && s.IrrigationFile.IsOpen()) {
      Errors::Step([&] {
        s.IrrigationFile.WriteLine(s.DateText + Text::NumberFormat(s.IrrigationDepth, 2, 6, AlignRight, 0, 0, true));
      });
    }
  }

  if (s.Canopy > 1) s.Canopy = 1;
  s.InterceptionCapacity = s.Canopy * s.InterceptionFactor + s.InterceptionConstant;
  // Only sprinkler water wets the canopy; with other methods just the rain can be intercepted, and
  // the irrigation goes whole to the ground.
  if (p > 0 || (s.SprinklerIrrigation && s.IrrigationDepth > 0)) {
    s.Intercepted = s.SprinklerIrrigation ? p + s.IrrigationDepth : p;
    if (s.InterceptionCapacity - s.InterceptionStorage < s.Intercepted)
      s.Intercepted = s.InterceptionCapacity - s.InterceptionStorage;
    s.InterceptionStorage += s.Intercepted;
  } else {
    s.Intercepted = 0;
  }
  s.Infiltration = p + s.IrrigationDepth - s.Intercepted;
  s.Runoff = SCSRunoff(s, p, s.Canopy);
  // With nothing reaching the ground there can be no runoff, so this return also bypasses the
  // observed value.
  if (!(s.Infiltration > 0)) {
    s.Infiltration = 0;
    s.Runoff = 0;
    return;
  }
  if (s.UseObservedRunoff) {
    const double observed = s.ObservedRunoff[s.DayNumber - 1];
    // A missing observation keeps the computed runoff for that day.
    if (observed != MissingValue) s.Runoff = observed;
    if (s.Runoff < 0) s.Runoff = 0;
  }
  // Runoff and infiltration together must equal the water that reached the ground. If 0.5 arrived
  // and 0.7 was observed as runoff, runoff becomes 0.5 and infiltration 0.
  if (s.Runoff > s.Infiltration) {
    s.Runoff = s.Infiltration;
    s.Infiltration = 0;
  } else {
    s.Infiltration -= s.Runoff;
  }
}

}  // namespace CropSimProcess
