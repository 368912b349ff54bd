#pragma once
// A soil's hydraulic properties laid out the way the soil water tool shows them:
// the summary values (wilting point raised by salinity, field capacity,
// saturation, available water, saturated conductivity, bulk density, air entry
// tension) and a table of water content and conductivity against matric tension
// over the tool's tension range (air entry to 1500 kPa). Used by the
// soil-properties program; no file or console I/O here.

#include <cstdint>
#include <string>
#include <vector>

#include "soilcalc/SoilTexture.h"

namespace SoilPropertiesReport {

using SoilHydrologyCalculations::PercentEnum;  // gravel units
using SoilHydrologyCalculations::UnitSystemEnum;

// The soil as the tool's inputs hold it. Defaults: a loam with the tool's default
// organic matter and no salt, gravel or compaction, in metric units.
struct SoilInputs {
  int32_t PercentSand = 40;            // % of the fine earth, whole number
  int32_t PercentClay = 20;            // % of the fine earth, whole number
  double PercentOrganicMatter = 2.5;   // % by weight
  double SalinityEC = 0;               // dS/m
  int32_t PercentGravel = 0;           // % by volume or weight, as GravelUnits says
  PercentEnum GravelUnits = PercentEnum::Volume;
  double DensityFactor = 1;            // compaction, 0.9 to 1.3; 0 or less: from BulkDensity
  double BulkDensity = 0;              // g/cm^3, the soil's own, read when DensityFactor is not above 0
  int32_t SoilEquation = 1;            // 1 Saxton and Rawls (2004), 2 Saxton (1986), 3 none
  UnitSystemEnum UnitSystem = UnitSystemEnum::SI;
};

// Reads "Name=Value" arguments (names without regard to letter case): Sand, Clay,
// Gravel, Salinity, OrganicMatter, Equation, GravelUnits (Volume or Weight),
// Compaction (or DensityFactor), Units (SI, Metric or English). Throws
// std::invalid_argument with a message for the user when an argument is unknown,
// a value does not read as a number, or the soil lies outside what the tool accepts.
SoilInputs ParseArguments(const std::vector<std::string>& arguments);

// The property set the tool computes from its inputs (internal units: volume
// fractions, kPa, mm/hr, g/cm^3).
struct SoilResults {
  double GravelVolumeFraction = 0, GravelWeightFraction = 0;  // fraction
  double DensityFactor = 0;                                    // ratio, as settled by the equations
  double BulkDensity = 0;                                      // g/cm^3
  double PlainWiltingPoint = 0;  // volume fraction at 1500 kPa without salt
  double WiltingPoint = 0;       // volume fraction, raised for salinity
  double FieldCapacity = 0;      // volume fraction at 33 kPa
  double Saturation = 0;         // volume fraction
  double AvailableWater = 0;     // length of water per length of soil, gravel included
  double SatHydraulicCond = 0;   // mm/hr
  double AirEntryTension = 0;    // kPa
  double TensionCoefficientA = 0, TensionExponentB = 0;
};

// Runs the selected texture equations and the saline wilting point. Throws
// NumberedError when an equation fails, FieldCapacityNotBelowSaturation
// (soilcalc/SoilHydrologyCalculations.h) when the soil has no water between field
// capacity and saturation. Equation set 3 computes nothing: only the gravel
// fraction of the gravel units is filled.
SoilResults CalculateSoil(const SoilInputs& inputs);
// The same into `results`, which holds what the equations had written when one throws
// (the settled density factor and the gravel fractions among them).
void CalculateSoil(const SoilInputs& inputs, SoilResults& results);

// True when the equations gave the soil a tension curve.
bool HasPropertySet(const SoilResults& results);

// Unsaturated conductivity (mm/hr) at a water content by the selected equations;
// 0 where the equation gives no value and for a soil without a property set.
double CalculateConductivity(const SoilInputs& inputs, const SoilResults& results,
                             double moisture);
// Matric tension (kPa) at a water content (volume fraction) on the soil's curve.
double CalculateMatricTension(const SoilResults& results, double moisture);
// Osmotic tension (kPa) of the soil's salt at a water content (volume fraction).
double CalculateOsmoticTension(const SoilInputs& inputs, const SoilResults& results,
                               double moisture);

// The water content (volume fraction) at which the matric tension is `tension` kPa:
// the inverse of SoilHydrologyCalculations::Tension.
double WaterContentAtTension(const SoilResults& results, double tension);

// The texture class ("Loam", "Silty Clay Loam", ...) of whole percentages; "Gravel"
// when gravel fills nine tenths or more of the volume; empty for no valid texture.
std::string TextureClass(int32_t percentSand, int32_t percentClay, double gravelVolumeFraction);

// Number texts with "." whatever the locale, halves rounded away from zero on the
// decimal value: `decimals` digits after the point.
std::string FormatFixed(double value, int decimals);
// The form "0.00E+0": three significant digits and a signed exponent of at least
// one digit (1.23E-4, 1.55E+1); a negative value gives a single blank.
std::string FormatScientific(double value);

// The whole report: title, soil, summary values and the tension table.
std::string Report(const SoilInputs& inputs, const SoilResults& results);

std::string Usage();

// The program: parses the arguments, calculates and writes the report into `out`,
// or a message into `err`. Returns the exit status (0 done, 1 an equation failed,
// 2 bad arguments or a soil the chosen equations cannot give: one whose field
// capacity comes out at or above saturation; its message names the limits of the
// equations and what would make the soil computable).
int Run(const std::vector<std::string>& arguments, std::string& out, std::string& err);

}  // namespace SoilPropertiesReport
