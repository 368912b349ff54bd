#pragma once
// Routines shared by the daily process files: the pieces of the day that other
// processes call (the curve number runoff, soil evaporation, the stress table,
// the flow routine and the solute steps), and the guards of the arithmetic.

#include <cmath>
#include <optional>

#include "common/ErrorNumber.h"
#include "cropsim/state.h"

namespace CropSimProcess {

// ---- Guards ------------------------------------------------------------------

// Throws the run-time error Number for the run's trap.
[[noreturn]] inline void Fail(int32_t Number) { RaiseRuntimeError(Number, "CropSim"); }

// Numerator / Denominator; a zero denominator or a result that is not a finite
// number is a run-time error.
inline double Divide(double Numerator, double Denominator) {
  if (Denominator == 0) Fail(11);
  double result = Numerator / Denominator;
  if (!std::isfinite(result)) Fail(6);
  return result;
}

// A value that must be a finite number.
inline double Finite(double Value) {
  if (std::isnan(Value)) Fail(5);
  if (!std::isfinite(Value)) Fail(6);
  return Value;
}

// Checked index of a layer numbered from 1.
inline SoilLayer& Layer(CropSimState& State, int32_t Number) {
  if (Number < 1 || static_cast<std::size_t>(Number) > State.Layers.size()) Fail(9);
  return State.Layers[static_cast<std::size_t>(Number) - 1];
}

// One ppm in one inch of water over an acre, in lb/acre.
inline constexpr double kPpmInchToLbAcre = 0.22661349689140498;
// Its inverse: lb/acre in one inch of water, in ppm.
inline constexpr double kLbAcreInchToPpm = 4.412799827537228;
// Salt concentration of one dS/m, in ppm.
inline constexpr double kPpmPerDsm = 640;
// Centimetres to inches.
inline constexpr double kCmToIn = 0.39370078740157477;

// ---- Pieces of the day -------------------------------------------------------

// Today's runoff (in) of precipitation P (in) at canopy cover CanopyValue by the
// curve number method; leaves the number used in State.CurveNumber.
double SCSRunoff(CropSimState& State, double P, double CanopyValue);

// Soil evaporation from layers 1 and 2 (in); PotentialEvaporation is lowered by
// what evaporates. Sets EvaporationStage1 and EvaporationStage2.
double EVAP(CropSimState& State, double& PotentialEvaporation);

// Relative transpiration at available water fraction x and potential
// evapotranspiration y (in/day), from the two-way stress table.
double DINTRP(const CropSimState& State, double AvailableWaterFraction, double PotentialET);

// The irrigation decision of the day: sets State.IrrigationDepth and writes its
// notices into the detailed budget file.
void Irrigation(CropSimState& State, double PET);

// The saline wilting point (volume fraction) of an indexed soil at soil-water
// salinity EC (dS/m): the water content at which the curve's matric tension
// plus the osmotic tension comes to the wilting tension.
double IndexedSalineWiltingPointAt(double EC, double Saturation, const IndexedSoilProperties& Soil);

// Root shares of the layers (triangular distribution or the input's table).
void RootDistribution(CropSimState& State);

// One call of the flow routine over State.DarcyInterval hours.
void DARCY(CropSimState& State);

// Conductivity (cm/hr) of a texture layer at water content Theta by the run's
// soil equations; empty where the equation gives no value.
std::optional<double> TextureConductivity(const CropSimState& State, const SoilLayer& Layer, double Theta);

// Tension (mbar) and conductivity (cm/hr, frost factor included) of a layer at
// its present water.
void LayerProperties(const CropSimState& State, SoilLayer& Layer);

// Solute loads of the day from the irrigation water and the rain.
void SoluteLoads(CropSimState& State);
// Solutes entering with a sub-daily step's infiltration (or intercepted water
// when nothing infiltrates today).
void SoluteEntry(CropSimState& State);
// Solutes moved by one sub-daily step's flows.
void SoluteTransport(CropSimState& State);
// Mobile water (in) of a layer from its step start water.
double MobileWater(const SoilLayer& Layer);
// Share of the moving water that carries solutes in a layer.
double BypassFactor(const CropSimState& State, const SoilLayer& Layer);

}  // namespace CropSimProcess
