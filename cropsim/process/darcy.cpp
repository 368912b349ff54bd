// Sub-daily time step, infiltration routing and redistribution of the soil
// water by Darcy flow between the layers.

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "common/Errors.h"
#include "common/Text.h"
#include "cropsim/Curves.h"
#include "cropsim/process/ProcessParts.h"
#include "cropsim/process/Processes.h"

namespace CropSimProcess {

namespace {

// Conductivity floor of the texture equations, cm/hr.
constexpr double kLeastConductivity = 0.00001;
// Tension of the texture equations is in kPa; the layers hold mbar.
constexpr double kKPaToMbar = 10;
constexpr double kMmToCm = 0.1;  // mm/hr to cm/hr
// Shortest sub-daily step accepted from the input, hours (about a second): a
// shorter one would cost millions of flow iterations a day.
constexpr double kShortestInterval = 1.0 / 4096;
// Longest sub-daily step accepted from the input, hours: a day.
constexpr double kLongestInterval = 24;

// Plain number text, as short as it can be written exactly (0.125, 8).
std::string PlainNumber(double Value) {
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, Value);
  return std::string(buffer, result.ptr);
}

void DarcyDetail(CropSimState& s, const std::string& Line) {
  if (s.DetailFile.IsOpen()) Errors::Step([&] { s.DetailFile.WriteLine(Line); });
}

void ProfileRow(CropSimState& s, const char* Label, double SoilLayer::*Field) {
  std::string line = Label;
  for (const SoilLayer& layer : s.Layers) line += Text::NumberFormat(layer.*Field, 4, 10, AlignRight, 0, 0, true);
  DarcyDetail(s, line);
}

// Darcy flux (in, down positive) from layer U into the layer L below it over dt hours.
double Flux(const SoilLayer& U, const SoilLayer& L, double Dt) {
  const double d = U.CentreDistance;
  return Finite(Dt * 0.5 * (L.Conductivity + U.Conductivity) * kCmToIn * Divide(L.Tension - U.Tension + d, d));
}

}  // namespace

std::optional<double> TextureConductivity(const CropSimState& State, const SoilLayer& Layer, double Theta) {
  namespace shc = SoilHydrologyCalculations;
  if (State.SoilEquation == shc::Saxton1986Texture) {
    // The gravel share of the volume: what the effective thickness leaves out.
    const double gravelVolume = 1 - Divide(Layer.EffectiveThickness, Layer.Thickness);
    std::optional<double> k = shc::Raising::ConductivitySaxton1986FromTexture(
        Theta, Layer.Sand, Layer.Clay, gravelVolume, Layer.Saturation, Layer.Density);
    // The equation gives mm/hr, as the saturated conductivity does before the
    // reader stores it in cm/hr; the flow works in cm/hr.
    if (k) *k *= kMmToCm;
    return k;
  }
  return shc::Raising::ConductivitySaxton2004FromTexture(Theta, Layer.Saturation, Layer.SaturatedConductivity,
                                                         Layer.TensionB);
}

void LayerProperties(const CropSimState& State, SoilLayer& Layer) {
  const double theta = Divide(Layer.Moisture, Layer.EffectiveThickness);
  if (Layer.SoilIndex >= 1) {
    if (static_cast<std::size_t>(Layer.SoilIndex) > State.IndexedSoils.size()) Fail(9);
    const IndexedSoilProperties& soil = State.IndexedSoils[Layer.SoilIndex - 1];
    Layer.Tension = CropSimCurves::XYInterpolate(theta, soil.TensionMoisture, soil.TensionValue, soil.TensionCount);
    Layer.Conductivity =
        CropSimCurves::XYInterpolate(theta, soil.ConductivityMoisture, soil.ConductivityValue, soil.ConductivityCount);
  } else {
    // Every input of the two equations; the same bits give the same results,
    // so a layer whose water has not changed skips its pow and exp calls.
    const double inputs[13] = {theta,
                               Layer.FieldCapacity,
                               Layer.Saturation,
                               Layer.AirEntryTension,
                               Layer.TensionA,
                               Layer.TensionB,
                               Layer.SaturatedConductivity,
                               Layer.EffectiveThickness,
                               Layer.Thickness,
                               static_cast<double>(Layer.Sand),
                               static_cast<double>(Layer.Clay),
                               Layer.Density,
                               static_cast<double>(State.SoilEquation)};
    SoilLayer::TextureMemory& last = Layer.LastTexture;
    static_assert(sizeof inputs == sizeof last.Inputs);
    // Compared bit for bit, the water first: it is what changes.
    bool same = last.Valid;
    for (std::size_t i = 0; same && i < std::size(inputs); ++i)
      same = std::bit_cast<std::uint64_t>(inputs[i]) == std::bit_cast<std::uint64_t>(last.Inputs[i]);
    if (same) {
      Layer.Tension = last.Tension;
      Layer.Conductivity = last.Conductivity;
    } else {
      namespace shc = SoilHydrologyCalculations;
      last.Valid = false;
      Layer.Tension = shc::Raising::Tension(theta, Layer.FieldCapacity, Layer.Saturation, Layer.AirEntryTension,
                                            Layer.TensionA, Layer.TensionB) * kKPaToMbar;
      const std::optional<double> k = TextureConductivity(State, Layer, theta);
      Layer.Conductivity = k && *k >= kLeastConductivity ? *k : kLeastConductivity;
      std::memcpy(last.Inputs, inputs, sizeof inputs);
      last.Tension = Layer.Tension;
      last.Conductivity = Layer.Conductivity;
      last.Valid = true;
    }
  }
  Finite(Layer.Tension);
  Layer.Conductivity = Finite(Layer.Conductivity * Layer.FrostFactor);
}

void DARCY(CropSimState& State) {
  CropSimState& s = State;
  const int32_t n = s.LayerCount;
  if (n < 2 || s.Layers.size() < static_cast<std::size_t>(n)) Fail(9);
  for (SoilLayer& layer : s.Layers) {
    layer.StartMoisture = layer.Moisture;
    layer.ConductionTotal = 0;
  }
  const double minimum = s.MinimumInterval;
  int64_t steps = 1;
  double dt = s.DarcyInterval;
  SoilLayer& top = Layer(s, 1);
  SoilLayer& second = Layer(s, 2);
  SoilLayer& bottom = Layer(s, n);
  for (;;) {
    bool restart = false;
    const double drainLimit = dt / 24 * s.MaximumDrainage;
    for (SoilLayer& layer : s.Layers) LayerProperties(s, layer);
    int64_t k = 1;
    for (; k <= steps; ++k) {
      // Layer 1 only drains into layer 2; it gains from below only as excess.
      top.Conduction = 0;
      if (top.Moisture > top.LowerLimit) {
        double q = Flux(top, second, dt);
        top.Conduction = q;
        if (q > 0) {
          const double before = top.Moisture;
          top.Moisture -= q;
          if (top.Moisture < top.LowerLimit) {
            if (dt > minimum) {
              restart = true;
            } else {
              q = before - top.LowerLimit;
              top.Conduction = q;
              top.Moisture = top.LowerLimit;
            }
          }
          second.Moisture += q;
        } else {
          top.Conduction = 0;
        }
      }
      if (restart) break;

      for (int32_t i = 2; i <= s.LastConductingLayer && !restart; ++i) {
        SoilLayer& upper = Layer(s, i);
        SoilLayer& lower = Layer(s, i + 1);
        const double q = Flux(upper, lower, dt);
        upper.Conduction = q;
        if (q < 0) {
          if (!(lower.Moisture > lower.LowerLimit)) {
            upper.Conduction = 0;
          } else {
            const double before = lower.Moisture;
            lower.Moisture += q;
            if (lower.Moisture < lower.LowerLimit) {
              if (dt > minimum) {
                restart = true;
              } else {
                upper.Conduction = -(before - lower.LowerLimit);
                lower.Moisture = lower.LowerLimit;
              }
            }
            upper.Moisture -= upper.Conduction;
          }
        } else if (q > 0) {
          if (!(upper.Moisture > upper.LowerLimit)) {
            upper.Conduction = 0;
          } else {
            const double before = upper.Moisture;
            upper.Moisture -= q;
            if (upper.Moisture < upper.LowerLimit) {
              if (dt > minimum) {
                restart = true;
              } else {
                upper.Conduction = before - upper.LowerLimit;
                upper.Moisture = upper.LowerLimit;
              }
            }
            lower.Moisture += upper.Conduction;
          }
        }
      }
      if (restart) break;

      // Deep drainage out of the bottom layer.
      if (bottom.Moisture > s.DrainageThreshold) {
        double drain = bottom.Moisture - s.DrainageThreshold;
        if (drain > drainLimit) drain = drainLimit;
        bottom.Conduction = drain;
        bottom.Moisture -= drain;
      } else {
        bottom.Conduction = 0;
        if (bottom.Moisture < bottom.LowerLimit && dt > minimum) restart = true;
      }
      if (restart) break;

      // Water above a layer's saturation limit goes up; layers in the water
      // table fill from below.
      for (int32_t i = n; i >= 2; --i) {
        SoilLayer& layer = Layer(s, i);
        if (layer.Moisture > layer.SaturationLimit) {
          const double excess = layer.Moisture - layer.SaturationLimit;
          Layer(s, i - 1).Moisture += excess;
          Layer(s, i - 1).Conduction -= excess;
          layer.Moisture = layer.SaturationLimit;
        } else if (s.WaterTableLayer <= i) {
          const double available = drainLimit + bottom.Conduction;
          const double room = layer.SaturationLimit - layer.Moisture;
          const double fill = room < available ? room : available;
          for (int32_t j = i; j <= n; ++j) Layer(s, j).Conduction -= fill;
          layer.Moisture += fill;
        }
      }

      if (s.PrintLevel >= 3) {
        DarcyDetail(s, "");
        DarcyDetail(s, "ITERATION = " + std::to_string(k) + " DELTA TIME = " + PlainNumber(dt));
        ProfileRow(s, "Tension       mBar ", &SoilLayer::Tension);
        ProfileRow(s, "Conductivity cm/hr ", &SoilLayer::Conductivity);
        ProfileRow(s, "Conduction      in ", &SoilLayer::Conduction);
        ProfileRow(s, "Soil Moisture   in ", &SoilLayer::Moisture);
      }

      for (SoilLayer& layer : s.Layers) {
        const double before = layer.Tension;
        LayerProperties(s, layer);
        if (std::abs(layer.Tension - before) > s.TensionTolerance && dt > minimum) restart = true;
        layer.ConductionTotal += layer.Conduction;
        if (restart) break;
      }
      if (restart) break;
    }
    if (!restart) return;

    ++s.DarcyRestarts;
    const std::string day = "*** " + s.DateText + " (" + Text::NumberFormat(s.DayNumber, 0, 3, AlignRight, 0, 0, false);
    if (s.PrintLevel >= 2) DarcyDetail(s, day + ") DARCY RESTARTED AFTER " + std::to_string(k) + " ITERATIONS");
    if (s.PrintLevel >= 3) DarcyDetail(s, "*** PREVIOUS ERRORS ON " + s.DateText + " (" +
                                         Text::NumberFormat(s.DayNumber, 0, 3, AlignRight, 0, 0, false) +
                                         ") MAY BE IGNORED.");
    dt *= 0.5;
    steps *= 2;
    for (SoilLayer& layer : s.Layers) {
      layer.Moisture = layer.StartMoisture;
      layer.ConductionTotal = 0;
    }
  }
}

void Redistribution(CropSimState& State) {
  CropSimState& s = State;
  const int32_t n = s.LayerCount;
  const int32_t profile = s.LastConductingLayer;
  if (n < 2 || s.Layers.size() < static_cast<std::size_t>(n)) Fail(9);
  // Steps outside a second to a day would let a day's work grow without bound.
  if (!(s.MinimumInterval >= kShortestInterval) || !(s.MinimumInterval <= kLongestInterval) ||
      !(s.MaximumInterval > 0) || !(s.MaximumInterval <= kLongestInterval))
    Fail(5);

  SoluteLoads(s);

  // The step shrinks with much water arriving and with an unevenly wet profile.
  double wettest = 0, driest = 0;
  for (int32_t i = 1; i <= n; ++i) {
    const SoilLayer& layer = Layer(s, i);
    const double m = 100 * Divide(layer.Moisture, layer.EffectiveThickness);
    if (i == 1 || m > wettest) wettest = m;
    if (i == 2 || (i > 2 && m < driest)) driest = m;
  }
  const double e = std::floor(Finite(6 * s.Infiltration + 0.25 * (wettest - driest)));
  s.DarcyInterval = e > 60 ? 0 : s.MaximumInterval / std::ldexp(1.0, static_cast<int>(e));
  if (s.DarcyInterval < s.MinimumInterval) s.DarcyInterval = s.MinimumInterval;
  // Halves to the even neighbour; a day always gets at least one step.
  s.SubSteps = static_cast<int32_t>(std::nearbyint(24 / s.DarcyInterval));
  if (s.SubSteps < 1) s.SubSteps = 1;

  for (int32_t step = 1; step <= s.SubSteps; ++step) {
    if (s.Infiltration > 0) {
      double water = s.Infiltration / s.SubSteps;
      s.LastWetLayer = 0;
      for (int32_t i = 1; i <= profile && water > 0; ++i) {
        SoilLayer& layer = Layer(s, i);
        layer.InflowBefore = layer.Inflow;
        layer.Inflow += water;
        layer.Moisture += water;
        if (layer.Moisture > layer.SaturationLimit) {
          water = layer.Moisture - layer.SaturationLimit;
          layer.Moisture = layer.SaturationLimit;
        } else {
          water = 0;
        }
        s.LastWetLayer = i;
      }
      // No room left in the profile: the rest runs off.
      if (water > 0) {
        for (int32_t i = 1; i <= s.LastWetLayer; ++i) Layer(s, i).Inflow -= water;
        s.Runoff += water;
      }
    }
    SoluteEntry(s);
    DARCY(s);
    for (int32_t i = 1; i <= n; ++i) {
      SoilLayer& layer = Layer(s, i);
      layer.Outflow += layer.ConductionTotal;
    }
    SoluteTransport(s);
  }
}

}  // namespace CropSimProcess
