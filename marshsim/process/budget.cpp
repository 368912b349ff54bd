// The pond's water budget: geometry from the depth-area-volume table, the day's
// settings, the 24 hourly steps and the day's totals.
//
// The stored volume never goes below zero: every process that takes water (or a
// source that brings a negative amount) takes at most the water present, and the
// day's volumes record what was actually taken, so that inflows less outflows
// equal the change in storage every hour.

#include <algorithm>
#include <span>

#include "common/DateTime.h"
#include "common/ErrorNumber.h"
#include "common/Math.h"
#include "marshsim/process/Processes.h"

namespace MarshSimProcess {
namespace {

int32_t DepthAreaRows(const MarshSimState& s) {
  return std::min<int32_t>(s.DepthAreaCount, static_cast<int32_t>(s.PondDepth.size()) - 1);
}

double Interpolate(double X, const std::vector<double>& Xs, const std::vector<double>& Ys, int32_t Count) {
  if (Count < 1) return 0;
  return Math::XYInterpolateDouble(X, std::span<const double>(Xs), std::span<const double>(Ys), Count);
}

// A calendar date of the simulated year; false for parts that leave the calendar.
bool DateOf(int32_t Year, int32_t Month, int32_t Day, double& Date) {
  try {
    Date = DateTime::DateSerial(Year, Month, Day);
    return true;
  } catch (const NumberedError&) {
    return false;
  }
}

double EventsRate(const std::vector<PondEvent>& Events, int32_t Count, int32_t Year, int32_t Month, int32_t Day) {
  double rate = 0;  // gal/min
  const int32_t n = std::min<int32_t>(Count, static_cast<int32_t>(Events.size()));
  for (int32_t k = 0; k < n; ++k) {
    const PondEvent& e = Events[k];
    if (InYearlyPeriod(Year, Month, Day, e.StartDay, e.StartMonth, e.StopDay, e.StopMonth)) rate += e.Rate;
  }
  return rate * GallonsPerMinuteToCubicFeetPerHour;
}

// Adds an inflow that may be negative, taking at most the water present.
double AddInflow(double& Volume, double Amount) {
  if (Volume + Amount < 0) Amount = -Volume;
  Volume += Amount;
  return Amount;
}

// A pump or withdrawal down to a limit volume; undelivered demand to Deficit.
void Withdraw(double& Volume, double Demand, double LimitVolume, double& Delivered, double& Deficit) {
  if (Volume > LimitVolume) {
    if (Volume - Demand < LimitVolume) {
      Deficit += Demand - (Volume - LimitVolume);
      Delivered += Volume - LimitVolume;
      Volume = LimitVolume;
    } else {
      Delivered += Demand;
      Volume -= Demand;
    }
  } else {
    Deficit += Demand;
  }
}

}  // namespace

double VolumeAtDepth(const MarshSimState& s, double Depth) {
  return Interpolate(Depth, s.PondDepth, s.PondVolume, DepthAreaRows(s));
}

double AreaAtDepth(const MarshSimState& s, double Depth) {
  return Interpolate(Depth, s.PondDepth, s.PondArea, DepthAreaRows(s)) * SquareFeetPerAcre;
}

double DepthAtVolume(const MarshSimState& s, double Volume) {
  return Interpolate(Volume, s.PondVolume, s.PondDepth, DepthAreaRows(s));
}

double AreaAtVolume(const MarshSimState& s, double Volume) {
  return Interpolate(Volume, s.PondVolume, s.PondArea, DepthAreaRows(s)) * SquareFeetPerAcre;
}

void CrestGeometry(MarshSimState& s) {
  s.BottomArea = DepthAreaRows(s) >= 1 ? s.PondArea[1] * SquareFeetPerAcre : 0;
  s.CrestVolume = VolumeAtDepth(s, s.SpillwayCrest);
  s.CrestArea = AreaAtDepth(s, s.SpillwayCrest);
  s.CrestAreaAcres = s.CrestArea * (1 / SquareFeetPerAcre);
  s.CrestVolumeAcreFeet = s.CrestVolume * (1 / SquareFeetPerAcre);
}

bool InYearlyPeriod(int32_t Year, int32_t Month, int32_t Day, int32_t StartDay, int32_t StartMonth,
                    int32_t StopDay, int32_t StopMonth) {
  double today = 0, start = 0, stop = 0;
  if (!DateOf(Year, Month, Day, today) || !DateOf(Year, StartMonth, StartDay, start) ||
      !DateOf(Year, StopMonth, StopDay, stop))
    return false;
  if (start <= stop) return today >= start && today <= stop;
  return today >= start || today <= stop;
}

double DatedInterpolation(const std::vector<DatedValue>& Rows, int32_t Count, int32_t Year, int32_t Month,
                          int32_t Day) {
  const int32_t n = std::min<int32_t>(Count, static_cast<int32_t>(Rows.size()));
  if (n < 1) return 0;
  const auto v = [&](int32_t k) { return Rows[k - 1].Value; };
  const auto D = [&](int32_t k, int32_t y) { return DateTime::DayOfYear(Rows[k - 1].Day, Rows[k - 1].Month, y); };
  const int32_t t = DateTime::DayOfYear(Day, Month, Year);
  int32_t i = 1;
  while (i <= n && (Rows[i - 1].Month < Month || (Rows[i - 1].Month == Month && Rows[i - 1].Day <= Day))) ++i;
  double numerator = 0, denominator = 0;
  if (i == 1) {
    denominator = D(1, Year) + DateTime::DayOfYear(31, 12, Year - 1) - D(n, Year - 1);
    numerator = D(1, Year) - t;
    if (denominator == 0) return v(1);
    return v(1) - (v(1) - v(n)) * numerator / denominator;
  }
  if (i == n + 1) {
    denominator = D(1, Year + 1) + DateTime::DayOfYear(31, 12, Year) - D(n, Year);
    if (denominator == 0) return v(n);
    return (v(1) - v(n)) * (t - D(n, Year)) / denominator + v(n);
  }
  // A row of 29 February shares its day number with 1 March in a common year.
  denominator = D(i, Year) - D(i - 1, Year);
  if (denominator == 0) return v(i);
  return (v(i - 1) - v(i)) * (D(i, Year) - t) / denominator + v(i);
}

void InitialState(MarshSimState& s) {
  s.WaterDepth = s.InitialDepth;
  s.WaterVolume = std::max(0.0, VolumeAtDepth(s, s.InitialDepth));
  s.WaterArea = s.InitialDepth > 0 ? AreaAtDepth(s, s.InitialDepth) : 0;
  s.PotentialInfiltration = s.DryInfiltration < 0 ? 0 : s.DryInfiltration;
  s.IrrigationLimitVolume = VolumeAtDepth(s, s.IrrigationLimit);
  s.SupplyLimitVolume = VolumeAtDepth(s, s.SupplyLowerLimit);
  s.DrawdownLimitVolume = VolumeAtDepth(s, s.DrawdownLowerLimit);
  s.ExternalOn = s.DrawdownOn = false;
  s.ChangeCase = 0;
}

void DaySettings(MarshSimState& s) {
  const int32_t y = s.Year, m = s.Month, d = s.Day;
  SourceRates(s);
  s.HourlyExternal = EventsRate(s.External, s.ExternalCount, y, m, d);

  const int32_t tableRows = std::min<int32_t>(s.WaterTableCount, static_cast<int32_t>(s.WaterTable.size()));
  if (tableRows >= 1) {
    s.WaterTableLevel = DatedInterpolation(s.WaterTable, s.WaterTableCount, y, m, d);
    s.WaterTableArea = AreaAtDepth(s, s.WaterTableLevel);
    s.WaterTableVolume = VolumeAtDepth(s, s.WaterTableLevel);
  } else {
    s.WaterTableLevel = s.WaterTableArea = s.WaterTableVolume = 0;
  }

  const int32_t seepageRows = std::min<int32_t>(s.SeepageCount, static_cast<int32_t>(s.Seepage.size()));
  s.HourlySeepageRate = seepageRows >= 1 ? DatedInterpolation(s.Seepage, s.SeepageCount, y, m, d) / 24 : 0;

  const int32_t crests = std::min<int32_t>(s.CrestCount, static_cast<int32_t>(s.Crests.size()));
  if (crests >= 1) {
    // A step function of the date: each row's crest holds from its day to the
    // day before the next row's; the last row's over the year's end.
    int32_t i = 1;
    while (i <= crests && (s.Crests[i - 1].Month < m || (s.Crests[i - 1].Month == m && s.Crests[i - 1].Day <= d)))
      ++i;
    s.PipeCrest = (i <= crests && i != 1) ? s.Crests[i - 2].Value : s.Crests[crests - 1].Value;
    s.PipeCrestVolume = VolumeAtDepth(s, s.PipeCrest);
  }

  s.HourlySupply = EventsRate(s.Supply, s.SupplyCount, y, m, d);
  s.HourlyDrawdown = EventsRate(s.Drawdown, s.DrawdownCount, y, m, d);
  // Without an upper limit the pump starts on an event's start date, built like
  // the event's active days (29 February is 1 March in a common year).
  const int32_t drawdowns = std::min<int32_t>(s.DrawdownCount, static_cast<int32_t>(s.Drawdown.size()));
  double today = 0, start = 0;
  if (s.DrawdownUpperLimit <= 0 && DateOf(y, m, d, today)) {
    for (int32_t k = 0; k < drawdowns; ++k) {
      const PondEvent& e = s.Drawdown[k];
      if (DateOf(y, e.StartMonth, e.StartDay, start) && start == today) s.DrawdownOn = true;
    }
  }

  s.Today = PondVolumes{};
  s.DayStartVolume = s.WaterVolume;
  s.DayStartDepth = s.WaterDepth;
}

void HourlyStep(MarshSimState& s) {
  PondVolumes& t = s.Today;
  double& V = s.WaterVolume;
  const double V0 = s.WaterVolume, A0 = s.WaterArea;

  // 1. Precipitation on the water surface.
  t.Precip += AddInflow(V, s.HourlyPrecip * s.WaterArea);
  // 2. Runoff and interflow of the watershed.
  t.WatershedRunoff += AddInflow(V, s.HourlyRunoff);
  t.Interflow += AddInflow(V, s.HourlyInterflow);
  // 3. External input: starts below the lower limit, runs up to the upper limit.
  s.ExternalOn = (s.ExternalLowerLimit == 0 || s.WaterDepth < s.ExternalLowerLimit || s.ExternalOn) &&
                 (s.ExternalUpperLimit == 0 || s.WaterDepth < s.ExternalUpperLimit) && s.HourlyExternal > 0;
  if (s.ExternalOn) t.External += AddInflow(V, s.HourlyExternal);
  // 4. Shares of the input ponds' outflows.
  t.SeepIn += AddInflow(V, s.HourlySeepIn);
  t.SupplyIn += AddInflow(V, s.HourlySupplyIn);
  t.DrawdownIn += AddInflow(V, s.HourlyDrawdownIn);
  t.PipeIn += AddInflow(V, s.HourlyPipeIn);
  t.SpillIn += AddInflow(V, s.HourlySpillIn);

  // 5. The dry basin takes up net rain until it is saturated; the excess runs in.
  s.PotentialInfiltration -= s.HourlyNetRain;
  if (s.PotentialInfiltration > s.DryInfiltration) s.PotentialInfiltration = s.DryInfiltration;
  double q = 0;  // ft^3
  if (s.WaterTableLevel > s.WaterDepth) {
    if (s.HourlyNetRain > 0 && s.WaterTableArea > s.WaterArea)
      q = (s.WaterTableArea - s.WaterArea) * s.HourlyNetRain / 12;
    if (s.PotentialInfiltration < 0) {
      q -= (s.CrestArea - s.WaterTableArea) * s.PotentialInfiltration / 12;
      s.PotentialInfiltration = 0;
    }
  } else if (s.PotentialInfiltration < 0) {
    q = -(s.CrestArea - s.WaterArea) * s.PotentialInfiltration / 12;
    s.PotentialInfiltration = 0;
  }
  t.BankRunoff += AddInflow(V, q);

  // 6. Evaporation from the water surface, at most the water present.
  q = s.HourlyEvaporation * s.WaterArea;
  if (q > V) q = V;
  t.Evaporation += q;
  V -= q;

  // 7. Seepage through the bottom, to or from the water table.
  if (s.HourlySeepageRate > 0) {
    const double r = s.HourlySeepageRate;  // in/hr
    q = 0;
    if (s.WaterDepth > s.WaterTableLevel) {
      q = r / 12 * s.WaterArea;
      if (V - q < s.WaterTableVolume) q = V - s.WaterTableVolume;
    } else if (s.WaterDepth < s.WaterTableLevel) {
      if (s.HourlyNetRain < 0 && -s.HourlyNetRain < r)
        q = -r / 12 * s.WaterArea - (r + s.HourlyNetRain) / 12 * (s.WaterTableArea - s.WaterArea);
      else if (s.HourlyNetRain < 0)
        q = -r / 12 * s.WaterArea;
      else
        q = -r / 12 * s.WaterTableArea;
      if (V - q > s.WaterTableVolume) q = V - s.WaterTableVolume;
    }
    if (q > V) q = V;
    t.Seepage += q;
    V -= q;
  }

  // 8. Outlet pipe, down to its crest.
  if (std::min<int32_t>(s.CrestCount, static_cast<int32_t>(s.Crests.size())) >= 1 && V > s.PipeCrestVolume) {
    const int32_t stages = std::min<int32_t>(s.DischargeCount, static_cast<int32_t>(s.DischargeStage.size()) - 1);
    q = Interpolate(s.WaterDepth - s.PipeCrest, s.DischargeStage, s.DischargeRate, stages) * SecondsPerHour;
    if (V - q < s.PipeCrestVolume) {
      t.Pipe += V - s.PipeCrestVolume;
      V = s.PipeCrestVolume;
    } else {
      t.Pipe += q;
      V -= q;
    }
  }

  // 9, 10. Supply pump and irrigation withdrawal, down to their limits.
  Withdraw(V, s.HourlySupply, std::max(0.0, s.SupplyLimitVolume), t.Supply, t.SupplyDeficit);
  Withdraw(V, s.HourlyIrrigation, std::max(0.0, s.IrrigationLimitVolume), t.Irrigation, t.IrrigationDeficit);

  // 11. Drawdown pump: starts above the upper limit, runs down to the lower limit.
  const double drawdownLimit = std::max(0.0, s.DrawdownLimitVolume);
  s.DrawdownOn = ((s.DrawdownUpperLimit > 0 && s.WaterDepth > s.DrawdownUpperLimit) || s.DrawdownOn) &&
                 (s.DrawdownLowerLimit == 0 || s.WaterDepth > s.DrawdownLowerLimit) && s.HourlyDrawdown > 0 &&
                 V > drawdownLimit;
  if (s.DrawdownOn) {
    if (V - s.HourlyDrawdown < drawdownLimit) {
      t.Drawdown += V - drawdownLimit;
      V = drawdownLimit;
    } else {
      t.Drawdown += s.HourlyDrawdown;
      V -= s.HourlyDrawdown;
    }
  }

  // 12. Geometry of the new volume.
  if (V == V0) {
    s.ChangeCase = 1;
  } else if (V < V0) {
    if (V > 0) {
      s.ChangeCase = 2;
      s.WaterArea = AreaAtVolume(s, V);
      s.WaterDepth = DepthAtVolume(s, V);
    } else {
      s.ChangeCase = 3;
      s.WaterDepth = 0;
      s.WaterArea = 0;
    }
  } else {
    s.WaterArea = V >= s.CrestVolume ? s.CrestArea : AreaAtVolume(s, V);
    // The newly flooded ring of dry bottom takes up its potential infiltration.
    double ring = 0;  // ft^2
    if (s.WaterTableVolume > V0)
      ring = s.WaterTableVolume >= V ? 0 : s.WaterArea - s.WaterTableArea;
    else
      ring = s.WaterArea - A0;
    q = std::min(ring * s.PotentialInfiltration / 12, V - V0);
    if (q > V) q = V;
    t.Infiltration += q;
    V -= q;
    if (V > s.CrestVolume) {
      s.ChangeCase = 5;
      t.Spillway += V - s.CrestVolume;
      V = s.CrestVolume;
      s.WaterDepth = s.SpillwayCrest;
      s.WaterArea = s.CrestArea;
    } else {
      s.ChangeCase = 4;
      if (V > 0) {
        s.WaterDepth = DepthAtVolume(s, V);
        s.WaterArea = AreaAtVolume(s, V);
      } else {
        s.WaterDepth = 0;
        s.WaterArea = 0;
      }
    }
  }
}

void DayTotals(MarshSimState& s) {
  PondVolumes& t = s.Today;
  t.Inflow = t.Precip + t.WatershedRunoff + t.Interflow + t.External + t.BankRunoff + t.SeepIn + t.SupplyIn +
             t.DrawdownIn + t.PipeIn + t.SpillIn;
  t.Outflow = t.Spillway + t.Evaporation + t.Infiltration + t.Seepage + t.Irrigation + t.Supply + t.Drawdown +
              t.Pipe;
  t.StorageChange = s.WaterVolume - s.DayStartVolume;
  s.BudgetError = t.Inflow - t.Outflow - t.StorageChange;
  t.PrecipDepth = s.Watersheds.empty() ? 0 : s.Watersheds[0].Precip;
  t.PETDepth = s.Watersheds.empty() ? 0 : s.Watersheds[0].PET;
}

void SimulateDay(MarshSimState& s) {
  DaySettings(s);
  for (int hour = 0; hour < 24; ++hour) HourlyStep(s);
  DayTotals(s);
}


}  // namespace MarshSimProcess

void PondVolumes::Add(const PondVolumes& d) {
  Inflow += d.Inflow, Outflow += d.Outflow, StorageChange += d.StorageChange;
  Precip += d.Precip, WatershedRunoff += d.WatershedRunoff, Interflow += d.Interflow, External += d.External,
      BankRunoff += d.BankRunoff;
  SeepIn += d.SeepIn, SupplyIn += d.SupplyIn, DrawdownIn += d.DrawdownIn, PipeIn += d.PipeIn, SpillIn += d.SpillIn;
  Evaporation += d.Evaporation, Infiltration += d.Infiltration, Seepage += d.Seepage, Irrigation += d.Irrigation,
      Supply += d.Supply, Drawdown += d.Drawdown, Pipe += d.Pipe, Spillway += d.Spillway;
  IrrigationDeficit += d.IrrigationDeficit, SupplyDeficit += d.SupplyDeficit;
  PrecipDepth += d.PrecipDepth, PETDepth += d.PETDepth;
}
