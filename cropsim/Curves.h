#pragma once
// Curve lookups of the field model.

#include <cstdint>
#include <span>

#include "cropsim/state.h"

namespace CropSimCurves {

// The value of the curve (Xs, Ys) at X, over its first Count points (lowered to
// the shorter table): Y(1) at or below X(1), Y(N) at or above X(N), otherwise
// the straight line between the two points a bisection of the X table ends on.
// The bisection assumes a rising X table but is applied as it is to any table
// (the default susceptibility curves rely on that). Count below 1 gives 0. An
// error (two points with the same X around X) is reported through the trap and
// gives 0.
double XYInterpolate(double X, std::span<const double> Xs, std::span<const double> Ys,
                     int32_t Count);

// The built-in indexed soils 1 to 10.
std::vector<IndexedSoilProperties> BuiltInIndexedSoils();

// The saline wilting point (volume fraction) of a layer of indexed soil Soil at
// soil-water salinity EC (dS/m), Saturation its saturated water content.
double IndexedSalineWiltingPoint(double EC, double Saturation, const IndexedSoilProperties& Soil);

// Whether an indexed soil record holds usable curves (filled by a block or built in).
bool IndexedSoilFilled(const IndexedSoilProperties& Soil);

// Crop curve series from (day of year, value) points; Points not empty.
void FillDaily(DailySeries& Daily, const std::vector<DayValue>& Points);

// The four-point default susceptibility curves (X not ascending: 0, 0.9, 0.5, 1).
void DefaultCanopySus(CropSimState& State);
void DefaultGreennessSus(CropSimState& State);

// The transpiration stress table and its axes.
void DefaultStressTable(CropSimState& State);

// Everything creating a model object sets beyond the members' initial values:
// the built-in soils, the stress table, the default susceptibility curves and
// the observed runoff of every day as missing.
void SetDefaults(CropSimState& State);

}  // namespace CropSimCurves
