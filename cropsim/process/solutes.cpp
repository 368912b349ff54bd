// Salt, nitrate and tracer brought by the day's water and carried with the
// soil water flows of every sub-daily step.

#include <algorithm>
#include <cmath>

#include "cropsim/process/ProcessParts.h"
#include "cropsim/process/Processes.h"

namespace CropSimProcess {

namespace {

// The irrigation water analysis in force today.
const IrrigationWaterRecord& WaterOfToday(const CropSimState& s) {
  const int32_t count = std::min<int32_t>(s.IrrigationWaterCount, static_cast<int32_t>(s.IrrigationWater.size()));
  if (count < 1) Fail(9);
  for (int32_t k = count; k >= 2; --k)
    if (s.IrrigationWater[k - 1].DayOfYear <= s.DayNumber) return s.IrrigationWater[k - 1];
  return s.IrrigationWater[0];
}

// Irrigation nitrate entering with W inches, within the year's limit.
double IrrigationNitrate(CropSimState& s, double W) {
  if (!(s.YearIrrNO3 + s.IrrNO3 < s.MaximumIrrigationNitrate)) return 0;
  double m = s.NO3Load * W;
  const double room = s.MaximumIrrigationNitrate - s.YearIrrNO3 - s.IrrNO3;
  if (m > room) m = room;
  return m;
}

}  // namespace

double MobileWater(const SoilLayer& Layer) {
  const double start = Layer.StartMoisture, thickness = Layer.EffectiveThickness;
  if (Divide(start, thickness) - Layer.WiltingPoint > 0.03) return start - Layer.WiltingPoint * thickness;
  return 0.03 * thickness > start ? start : 0.03 * thickness;
}

double BypassFactor(const CropSimState& State, const SoilLayer& Layer) {
  const double threshold = State.BypassFieldCapacity * Layer.FieldCapacity;
  const double theta = Divide(Layer.Moisture, Layer.EffectiveThickness);
  if (theta <= threshold) return 1;
  // The factor falls from 1 towards 0.40 as the exponential grows; a saturation
  // at the threshold, or an exponential beyond double range, gives that limit.
  const double span = Layer.Saturation - threshold;
  const double exponent = span == 0 ? HUGE_VAL : 12.5 * (theta - threshold) / span;
  if (exponent > 700) return 0.4;
  const double e = std::exp(exponent);
  double f = 1 - 0.03 * e / ((0.03 / 0.63) * e + 1) + 0.03;
  if (f > 1) f = 1;
  return f;
}

void SoluteLoads(CropSimState& State) {
  CropSimState& s = State;
  s.SaltLoad = s.TracerLoad = s.NO3Load = s.PrecipNO3Load = 0;
  if (s.Infiltration > 0) {
    double share = 0;
    if (s.IrrigationDepth > 0) {
      if (s.IrrigationDepth == s.Infiltration)
        share = 1;
      else if (s.Infiltration + s.Intercepted < s.IrrigationDepth)
        share = (s.Infiltration + s.Intercepted) / s.Infiltration;
      else
        share = s.IrrigationDepth / s.Infiltration;
      // When runoff took part of the irrigation, all the water that enters is
      // irrigation water: it cannot bring more than the water's own content.
      if (share > 1) share = 1;
      if (s.IrrigationWaterCount > 0) {
        const IrrigationWaterRecord& water = WaterOfToday(s);
        s.NO3Load = share * water.Nitrate * kPpmInchToLbAcre;
        s.TracerLoad = share * water.Tracer * kPpmInchToLbAcre;
        s.SaltLoad = share * water.Salinity * kPpmPerDsm * kPpmInchToLbAcre;
      }
    }
    // Rain carries 0.75 ppm of nitrate.
    if (share < 1) s.PrecipNO3Load = (1 - share) * 0.75 * kPpmInchToLbAcre;
  } else if (s.IrrigationDepth > 0 && s.IrrigationWaterCount > 0) {
    const IrrigationWaterRecord& water = WaterOfToday(s);
    s.NO3Load = water.Nitrate * kPpmInchToLbAcre;
    s.TracerLoad = water.Tracer * kPpmInchToLbAcre;
    s.SaltLoad = water.Salinity * kPpmPerDsm * kPpmInchToLbAcre;
  }
}

void SoluteEntry(CropSimState& State) {
  CropSimState& s = State;
  SoilLayer& top = Layer(s, 1);
  if (!(s.Infiltration > 0)) {
    // The salts of irrigation water held on the canopy reach the surface layer.
    if (s.SubSteps < 1) Fail(11);
    const double w = s.Intercepted / s.SubSteps;
    double m = s.SaltLoad * w;
    top.Salt += m;
    s.IrrSalt += m;
    m = s.TracerLoad * w;
    top.Tracer += m;
    s.IrrTracer += m;
    m = IrrigationNitrate(s, w);
    top.NO3 += m;
    s.IrrNO3 += m;
    return;
  }
  if (s.LastWetLayer < 1) return;
  const double w = top.Inflow - top.InflowBefore;
  double m = s.SaltLoad * w;
  top.Salt += m;
  s.IrrSalt += m;
  m = s.TracerLoad * w;
  top.Tracer += m;
  s.IrrTracer += m;
  m = IrrigationNitrate(s, w);
  top.NO3 += m;
  s.IrrNO3 += m;
  m = s.PrecipNO3Load * w;
  top.NO3 += m;
  s.PrecipNO3 += m;

  // The infiltration front carries solutes down.
  for (int32_t i = 2; i <= s.LastWetLayer; ++i) {
    SoilLayer& above = Layer(s, i - 1);
    SoilLayer& layer = Layer(s, i);
    const double water = layer.Inflow - layer.InflowBefore;
    if (water == 0) continue;
    const double mobile = MobileWater(above);
    const double f = BypassFactor(s, layer);
    const double salt = f * Divide(above.Salt * water, water + above.Moisture);
    const double tracer = f * Divide(above.Tracer * water, mobile + water);
    const double nitrate = f * Divide(above.NO3 * water, mobile + water);
    above.Salt -= salt;
    layer.Salt += salt;
    above.Tracer -= tracer;
    layer.Tracer += tracer;
    above.NO3 -= nitrate;
    layer.NO3 += nitrate;
  }
}

void SoluteTransport(CropSimState& State) {
  CropSimState& s = State;
  double saltCarry = 0, tracerCarry = 0, nitrateCarry = 0;
  for (int32_t i = 1; i <= s.LastConductingLayer; ++i) {
    SoilLayer& layer = Layer(s, i);
    const double f = layer.ConductionTotal;
    if (f == 0) {
      layer.Salt += saltCarry;
      layer.Tracer += tracerCarry;
      layer.NO3 += nitrateCarry;
      saltCarry = tracerCarry = nitrateCarry = 0;
      continue;
    }
    // Read only, and read before this layer changes below.
    const SoilLayer& source = f > 0 ? layer : Layer(s, i + 1);
    const double mobile = MobileWater(source);
    const double bypass = BypassFactor(s, layer);
    const double q = std::abs(f) <= 0.9 * mobile ? bypass * f : std::copysign(bypass * 0.9 * mobile, f);
    double salt = 0, nitrate = 0, tracer = 0;
    if (q != 0) {
      salt = Divide(source.Salt * q, source.StartMoisture);
      const double r = Divide(q, mobile);
      nitrate = source.NO3 * r;
      tracer = source.Tracer * r;
    }
    layer.Salt = layer.Salt - salt + saltCarry;
    saltCarry = salt;
    layer.NO3 = layer.NO3 - nitrate + nitrateCarry;
    nitrateCarry = nitrate;
    layer.Tracer = layer.Tracer - tracer + tracerCarry;
    tracerCarry = tracer;
  }
  s.PercSalt += saltCarry;
  s.PercTracer += tracerCarry;
  s.PercNO3 += nitrateCarry;

  SoilLayer& image = Layer(s, s.LayerCount);
  const double f = image.ConductionTotal;
  if (f == 0) {
    image.Salt += saltCarry;
    image.Tracer += tracerCarry;
    image.NO3 += nitrateCarry;
    return;
  }
  double salt, nitrate, tracer;
  if (f > 0) {
    const double mobile = MobileWater(image);
    const double bypass = BypassFactor(s, image);
    const double q = 0.9 * mobile >= f ? bypass * f : bypass * 0.9 * mobile;
    salt = nitrate = tracer = 0;
    if (q != 0) {
      salt = Divide(q * image.Salt, image.StartMoisture);
      const double r = Divide(q, mobile);
      nitrate = r * image.NO3;
      tracer = r * image.Tracer;
    }
  } else {
    // Ground water rising into the image layer brings its own chemistry.
    const double w = kPpmInchToLbAcre * f;
    nitrate = w * s.GroundWaterNitrate;
    tracer = w * s.GroundWaterTracer;
    salt = s.GroundWaterSalinity * kPpmPerDsm * w;
  }
  image.Salt = image.Salt - salt + saltCarry;
  image.NO3 = image.NO3 - nitrate + nitrateCarry;
  image.Tracer = image.Tracer - tracer + tracerCarry;
  s.DrainSalt += salt;
  s.DrainTracer += tracer;
  s.DrainNO3 += nitrate;
}

void Solutes(CropSimState& State) {
  // The solutes travel with the water inside the sub-daily steps of the
  // redistribution; what is left for the end of the day is the year's
  // irrigation nitrate, which grows whatever output is chosen.
  State.YearIrrNO3 += State.IrrNO3;
}

}  // namespace CropSimProcess
