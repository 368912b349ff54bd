/*
 * Simulates input text held in memory and keeps the largest daily imbalance of each substance, for
 * a test to compare with a tolerance. Constructing a Model reads the first block; Run then sets
 * the starting state, steps through the calendar and reads further blocks until a pass no longer
 * ends in Go. Day takes opening totals, runs the processes and updates the maxima. YearWeather
 * generates repeatable weather blocks for such runs.
 */
#pragma once
// A field model state read from input text, and a day loop that runs the daily
// processes in the order of the model's run and checks every day's water, salt,
// tracer and nitrogen balances.

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <string>

#include "common/DateTime.h"
#include "cropsim/Curves.h"
#include "cropsim/input/InputLines.h"
#include "cropsim/input/Reader.h"
#include "cropsim/process/ProcessParts.h"
#include "cropsim/process/Processes.h"

namespace ProcessHarness {

struct Model {
  CropSimState s;
  CropSimInput::InputLines lines;
  int days = 0;
  double worstWater = 0, worstTotal = 0, worstSalt = 0, worstTracer = 0, worstNitrogen = 0;
  // Called after every simulated day.
  std::function<void(CropSimState&)> afterDay;

  explicit Model(const std::string& text) {
    CropSimCurves::SetDefaults(s);
    lines.LoadText(text);
    Read(true);
  }

  bool Read(bool first) {
    CropSimInput::InputReader reader(s, lines, [](double, double) {});
    return reader.ReadPass(first) == CropSimInput::PassEnd::Go;
  }

  // Urea, ammonium and nitrate are summed together, so hydrolysis and nitrification cancel out in
  // the daily balance.
  double SystemNitrogen() const {
    double n = s.UreaPool;
    for (const SoilLayer& layer : s.Layers) n += layer.NO3 + layer.NH4;
    return n;
  }
  double SystemSalt() const {
    double n = 0;
    for (const SoilLayer& layer : s.Layers) n += layer.Salt;
    return n;
  }

  // Runs every yearly block of the input, as the model's run does.
  void Run() {
    using namespace CropSimProcess;
    s.YieldReduction = 0;
    s.SnowWater = 0;
    StartWeatherRun(s);
    s.GreennessLoss = 0;
    s.Canopy = s.DailyCanopy[s.StartDOY - 1];
    s.LastDailyCanopy = s.Canopy;
    s.Greenness = s.DailyGreenness[s.StartDOY - 1];
    s.LastUptakeFraction = s.DailyUptake[s.StartDOY - 1];
    // Day copies its opening totals from these sums, so they must exist before the first day.
    DayTotalsOnly();
    for (;;) {
      s.MoistureIndex = s.SalinityIndex = s.NH4Index = s.NO3Index = s.TracerIndex = s.ApplicationIndex = 1;
      s.YearIrrigation = 0;
      MonthlyReleaseWeights(s);
      if (s.CurveNumberFallow > 0) s.Layer2FCDepth = s.Layers[1].FieldCapacity * s.Layers[1].EffectiveThickness;
      bool last = false;
      for (s.Month = s.StartMonth; s.Month <= s.EndMonth && !last; ++s.Month) {
        const int32_t n = DateTime::DaysInMonth(s.Month, s.Year);
        for (s.Day = s.StartDay; s.Day <= n; ++s.Day) {
          Day();
          if (s.DayNumber == s.EndDOY) {
            last = true;
            break;
          }
        }
        // StartDay applies to the first month alone: a start on April 28 runs days 28 to 30, then
        // May from day 1.
        s.StartDay = 1;
      }
      if (!Read(false)) break;
    }
  }

  void DayTotalsOnly() {
    s.ProfileWater = s.ProfileSalt = s.ProfileTracer = s.ProfileNO3 = s.ProfileNH4 = 0;
    for (int32_t i = 1; i <= s.LastConductingLayer; ++i) {
      s.ProfileWater += s.Layers[i - 1].Moisture;
      s.ProfileSalt += s.Layers[i - 1].Salt;
      s.ProfileTracer += s.Layers[i - 1].Tracer;
    }
    s.TotalWater = s.ProfileWater + s.Layers.back().Moisture;
  }

  void Day() {
    using namespace CropSimProcess;
    s.DayStartTotalWater = s.TotalWater;
    s.DayStartWater = s.ProfileWater;
    s.DayStartSalt = s.ProfileSalt;
    s.DayStartTracer = s.ProfileTracer;
    s.IrrigationDepth = 0;
    const double nitrogenStart = SystemNitrogen(), saltStart = SystemSalt();
    PrepareDay(s);
    DayProcesses(s);
    ++days;

    for (const SoilLayer& layer : s.Layers) {
      // A NaN would slip past the maxima below, because std::max keeps the old value when the
      // comparison is false. A failed assertion leaves only Day; Run goes on with the next day.
      ASSERT_TRUE(std::isfinite(layer.Moisture) && std::isfinite(layer.Salt) && std::isfinite(layer.NO3) &&
                  std::isfinite(layer.Tracer) && std::isfinite(layer.Tension) && std::isfinite(layer.Conductivity))
          << s.DateText;
      ASSERT_GE(layer.Moisture, 0) << s.DateText;
    }
    // Read after the processes, because snowfall and melt rewrite this entry: 0.4 in falling as
    // snow leaves 0 here and melt is added later, so the balance needs no term for the pack.
    const double p = s.DailyPrecipitation[s.DayNumber - 1];
    // Gains are negative and losses positive, so a closed day gives 0: rain 1, runoff 0.2,
    // evaporation 0.2, percolation 0.1 and a profile gain of 0.5 make 0.5 - 1 + 0.4 + 0.1.
    const double common = -p - s.IrrigationDepth + s.Intercepted + s.Runoff + s.EvaporationStage1 +
                          s.EvaporationStage2 + s.ActualTran;
    const double a = s.ProfileWater - s.DayStartWater + common + s.Percolation;
    // This balance closes below the last layer, whose Outflow is negative when water rises from
    // below.
    const double b = s.TotalWater - s.DayStartTotalWater + common + s.Layers.back().Outflow;
    const double salt = s.ProfileSalt - s.DayStartSalt - s.IrrSalt + s.PercSalt;
    const double tracer = s.ProfileTracer - s.DayStartTracer - s.IrrTracer - s.TracerAdded + s.PercTracer;
    const double systemSalt = SystemSalt() - saltStart - s.IrrSalt + s.DrainSalt;
    const double nitrogen = SystemNitrogen() - nitrogenStart - s.UreaAdded - s.NH4Added - s.NO3Added -
                            s.Mineralized - s.IrrNO3 - s.PrecipNO3 + s.NO3UptakeDay + s.DrainNO3;
    worstWater = std::max({worstWater, std::abs(a), std::abs(b)});
    worstSalt = std::max({worstSalt, std::abs(salt), std::abs(systemSalt)});
    worstTracer = std::max(worstTracer, std::abs(tracer));
    worstNitrogen = std::max(worstNitrogen, std::abs(nitrogen));
    if (afterDay) afterDay(s);
  }
};

// Deterministic weather: a mild or cold seasonal cycle with storms.
struct Weather {
  uint32_t seed = 12345;
  double Next() {
    seed = seed * 1664525u + 1013904223u;
    // Dropping the low 8 bits leaves 24, so the quotient runs from 0 up to but not including 1.
    return (seed >> 8) / 16777216.0;
  }
};

inline std::string Numbers(const std::vector<double>& values, int perLine = 10) {
  std::string text;
  for (std::size_t i = 0; i < values.size(); ++i) {
    char buffer[32];
    auto r = std::to_chars(buffer, buffer + sizeof buffer, std::round(values[i] * 1000) / 1000);
    text.append(buffer, r.ptr);
    text += (i + 1) % perLine == 0 || i + 1 == values.size() ? "\r\n" : " ";
  }
  return text;
}

// The weather blocks of a year: winters down to ColdestF, storms of up to StormIn.
inline std::string YearWeather(int year, Weather& w, double coldestF, double stormIn) {
  std::vector<double> rain, temps, pet;
  for (int d = 1; d <= 366; ++d) {
    const double season = -std::cos((d - 15) / 366.0 * 2 * 3.14159265358979);  // -1 in January
    // The daily mean swings between coldestF and 85; the low written below lies another 8 to 18
    // degrees under it.
    const double mean = (coldestF + 85) / 2 + (85 - coldestF) / 2 * season;
    const double r = w.Next();
    // About 60% of days are dry, 30% bring up to 0.3, 8% up to 1.2 and 2% up to stormIn. Wet days
    // draw a second number, so changing a threshold shifts all later weather.
    rain.push_back(r < 0.6 ? 0 : r < 0.9 ? 0.3 * w.Next() : r < 0.98 ? 1.2 * w.Next() : stormIn * w.Next());
    const double spread = 8 + 10 * w.Next();
    temps.push_back(mean + spread);
    temps.push_back(mean - spread);
    pet.push_back(0.05 + 0.25 * (season + 1) / 2);
  }
  std::string y = std::to_string(year);
  return "PRECIPITATION\r\n" + y + "\r\n" + Numbers(rain) + "AIR TEMPERATURE\r\n" + y + "\r\n" + Numbers(temps) +
         "POTENTIAL EVAP\r\n" + y + "\r\n" + Numbers(pet);
}

}  // namespace ProcessHarness
