#pragma once
// Soil hydraulic properties estimated from texture by the published texture
// equations: water retention (wilting point, field capacity, saturation, the
// tension curve A, B and the air entry tension), saturated and unsaturated
// conductivity, the osmotic tension of a saline soil and the wilting point
// raised by salinity.
//
// Two equation sets: Saxton and Rawls (texture and organic matter, the routines
// named 2004; sand and clay as fractions) and Saxton 1986 (texture only; sand and
// clay in percent). Water contents are volume fractions, tensions kPa,
// conductivities mm/hr (or the unit of the saturated conductivity passed in),
// densities g/cm^3.
//
// Every routine arms the common error trap: a logarithm, power or division whose
// argument the input makes invalid raises a numbered run-time error (5 invalid
// argument, 6 overflow, 11 division by zero), which the trap reports to the
// central error handler as "SoilHydrologyCalculations.<Routine>(<arguments>)".
// When the user goes on, the routine is left: a function returns its empty value
// (0, or no value for the conductivities), and by-reference outputs computed
// before the failure keep their new values, the others their previous ones.
// The same routines without the trap, raising the error to the caller, are in
// SoilHydrologyCalculations::Raising.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "common/ErrorNumber.h"
#include "soilcalc/SoilTexture.h"

namespace SoilHydrologyCalculations {

// Tension at field capacity: one third of a bar, 100/3 kPa.
inline constexpr double FieldCapacityTension = 100.0 / 3.0;  // kPa
// Tension at the wilting point.
inline constexpr double WiltingPointTension = 1500.0;  // kPa
// Density of the mineral particles.
inline constexpr double ParticleDensity = 2.65;  // g/cm^3
// Osmotic tension per dS/m of the saturation extract at saturation.
inline constexpr double OsmoticTensionPerSalinity = 36.0;  // kPa per dS/m
// The saline wilting point is searched until the total tension lies within this
// distance of the wilting tension.
inline constexpr double SalineWiltingTolerance = 0.15;  // kPa
// Upper bound on the halvings of the saline wilting point search. Between two
// water contents of at most 1 the interval reaches adjacent doubles long before.
inline constexpr int SalineWiltingMaximumHalvings = 200;

// The 2004 texture and organic matter equations. Sand and Clay as fractions 0-1,
// OrganicMatter in percent by weight.
// In/out: GravelVolume, GravelWeight (fractions; the positive one, volume first,
// gives the other, else both become 0), DensityFactor (read when > 0, else derived
// from a positive Density, else 1; held to 0.9..1.3 and lowered when saturation
// must be raised above field capacity), Density (g/cm^3, written).
// Out: WiltingPoint, FieldCapacity, Saturation (volume fractions), AirEntry (kPa,
// at least 0.1), A, B (tension = A * theta^-B), Ks (mm/hr, reduced for gravel).
void SoilPropertiesSaxton2004FromTexture(double Sand, double Clay, double OrganicMatter,
                                         double& GravelVolume, double& GravelWeight,
                                         double& DensityFactor, double& Density,
                                         double& WiltingPoint, double& FieldCapacity,
                                         double& Saturation, double& AirEntry, double& A,
                                         double& B, double& Ks);

// Raised (number 5, invalid argument) for a soil to which the chosen equations
// give a field capacity at or above saturation: such a soil has no tension curve
// between the two, and a water balance on it would hold more water at field
// capacity than its pores. The description names the soil, the two values and the
// limits of the equations.
struct FieldCapacityNotBelowSaturation : NumberedError {
  FieldCapacityNotBelowSaturation(std::string description, double fieldCapacity,
                                  double saturation)
      : NumberedError(ErrorNumbers::InvalidArgument, std::move(description)),
        FieldCapacity(fieldCapacity), Saturation(saturation) {}
  double FieldCapacity;  // volume fraction
  double Saturation;     // volume fraction
};

// The 1986 texture equations: the same arguments, Sand and Clay in percent (values
// below 5 are taken as 5). Ks is ConductivitySaxton1986FromTexture at saturation
// (0 when that gives no value). A dense soil with little clay can come out with a
// field capacity at or above saturation (sand 2 %, clay 2 %, no organic matter,
// compaction 1.3: 25.2 % and 21.5 %); that soil is refused with
// FieldCapacityNotBelowSaturation once WiltingPoint, FieldCapacity, Saturation,
// Density and DensityFactor are written, before the other outputs.
void SoilPropertiesSaxton1986FromTexture(double Sand, double Clay, double OrganicMatter,
                                         double& GravelVolume, double& GravelWeight,
                                         double& DensityFactor, double& Density,
                                         double& WiltingPoint, double& FieldCapacity,
                                         double& Saturation, double& AirEntry, double& A,
                                         double& B, double& Ks);

// Matric tension (kPa) at water content Theta: A * Theta^-B up to field capacity,
// a straight line from 100/3 kPa at field capacity to AirEntry at saturation, and
// AirEntry at and above saturation.
double Tension(double Theta, double FieldCapacity, double Saturation, double AirEntry, double A,
               double B);

// Unsaturated conductivity Ks * (Theta / Saturation)^(3 + 2B), in the unit of Ks;
// empty (callers read 0) when Saturation is not above 0.
std::optional<double> ConductivitySaxton2004FromTexture(double Theta, double Saturation,
                                                        double Ks, double B);

// Unsaturated conductivity (mm/hr) by the 1986 equations, sand and clay as whole
// percentages, scaled by (1 - GravelVolume); empty (callers read 0) unless
// 0 < Saturation < 1 and Theta > 0.
std::optional<double> ConductivitySaxton1986FromTexture(double Theta, int32_t Sand, int32_t Clay,
                                                        double GravelVolume, double Saturation,
                                                        double Density);

// Osmotic tension (kPa) of the soil water at Theta: (Saturation / Theta) * 36 *
// Salinity (dS/m of the saturation extract); 0 when Theta is not above 0.
double OsmoticTension(double Theta, double Saturation, double Salinity);

// Water content at which matric plus osmotic tension reach 1500 kPa (within
// 0.15 kPa), searched by halving between the salt-free wilting point on the A, B
// curve and saturation. Salinity not above 0 gives the salt-free wilting point;
// AirEntry + 36 * Salinity at or above 1499.85 gives Saturation. A and B must be
// non-zero. When no water content in the interval meets the tolerance (inconsistent
// inputs) the search ends with an invalid-argument error instead of going on for ever.
double SalineWiltingPoint(double Salinity, double FieldCapacity, double Saturation,
                          double AirEntry, double A, double B);

// The routines above without the error trap: they throw NumberedError
// (common/ErrorNumber.h) to the caller, for callers that handle failures
// themselves (the soil-properties program, tests).
namespace Raising {

void SoilPropertiesSaxton2004FromTexture(double Sand, double Clay, double OrganicMatter,
                                         double& GravelVolume, double& GravelWeight,
                                         double& DensityFactor, double& Density,
                                         double& WiltingPoint, double& FieldCapacity,
                                         double& Saturation, double& AirEntry, double& A,
                                         double& B, double& Ks);

void SoilPropertiesSaxton1986FromTexture(double Sand, double Clay, double OrganicMatter,
                                         double& GravelVolume, double& GravelWeight,
                                         double& DensityFactor, double& Density,
                                         double& WiltingPoint, double& FieldCapacity,
                                         double& Saturation, double& AirEntry, double& A,
                                         double& B, double& Ks);

double Tension(double Theta, double FieldCapacity, double Saturation, double AirEntry, double A,
               double B);

std::optional<double> ConductivitySaxton2004FromTexture(double Theta, double Saturation,
                                                        double Ks, double B);

std::optional<double> ConductivitySaxton1986FromTexture(double Theta, int32_t Sand, int32_t Clay,
                                                        double GravelVolume, double Saturation,
                                                        double Density);

double OsmoticTension(double Theta, double Saturation, double Salinity);

double SalineWiltingPoint(double Salinity, double FieldCapacity, double Saturation,
                          double AirEntry, double A, double B);

}  // namespace Raising

}  // namespace SoilHydrologyCalculations
