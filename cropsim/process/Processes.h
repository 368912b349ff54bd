#pragma once
// The daily processes of the field model, in the order the day loop calls them.
// Each takes the state it changes; none does I/O except the notices that the
// detailed budget file documents.

#include "cropsim/state.h"

namespace CropSimProcess {

// ---- Weather (weather.cpp) ---------------------------------------------

// Start of a run: the temperature gap anchors start at missing.
void StartWeatherRun(CropSimState& State);
// Date and weather of the day: DateText, DayNumber, missing precipitation as 0,
// every layer's FrostFactor = 1, air temperature gaps filled, the 5-day mean
// temperature. Needs State.Year, State.Month and State.Day.
void PrepareDay(CropSimState& State);
// Whether the snow and frost routine runs today: both temperatures present and
// the maximum above the minimum.
bool FreezeApplies(const CropSimState& State);
// Today's potential evapotranspiration into TodayPET.
void DailyPotentialET(CropSimState& State);

// ---- The processes of the day ---------------------------------------------

// Every process below, in the day's order (after PrepareDay).
void DayProcesses(CropSimState& State);

// Nutrient applications, urea hydrolysis, residue mineralization, nitrification
// (only when nitrogen is simulated).
void NitrogenTransformations(CropSimState& State);
// Snow accumulation and melt, soil frost (FREEZE).
void SnowAndFrost(CropSimState& State);
// Root distribution over the layers and every layer's saline wilting point.
void RootsAndSalineWiltingPoint(CropSimState& State);
// Irrigation decision, canopy interception, curve number runoff and observed
// runoff: the day's infiltration.
void IrrigationInterceptionRunoff(CropSimState& State);
// Interception evaporation, soil evaporation, potential and actual
// transpiration by layer.
void EvaporationAndTranspiration(CropSimState& State);
// Crop nitrate uptake (only when nitrogen is simulated).
void NitrateUptake(CropSimState& State);
// Crop stress index, greenness, yield reduction and canopy.
void CropResponse(CropSimState& State);
// Water table depth and water table layer.
void WaterTable(CropSimState& State);
// Sub-daily time step, infiltration routing and redistribution (DARCY).
void Redistribution(CropSimState& State);
// Solutes carried by infiltration, soil water flow and ground water.
void Solutes(CropSimState& State);
// Replacement of the soil state by observed values.
void ObservedReplacement(CropSimState& State);
// Day totals and the calendar-day averages table.
void DayTotals(CropSimState& State);
// Per-day release weight of each month (nutrients), at each year start.
void MonthlyReleaseWeights(CropSimState& State);

}  // namespace CropSimProcess

namespace CropSimOutput {

// ---- Output rows ----------------------------------------------------------
// Each is called at its place in the run.

// Year and month sums of the day.
void AddDaySums(CropSimState& State);
// The day's rows of the detailed budget files, the daily tables and the
// graph file, as the three below; the layer chemistry cells that the daily
// chemical row and the graph row both carry are made once.
void WriteDayRows(CropSimState& State);
// The day's two rows of the detailed budget files.
void WriteDetailedRows(CropSimState& State);
// The day's rows of the daily tables; the layer chemistry cells of the
// chemical row are also kept in `Chemistry` when given.
void WriteDailyRows(CropSimState& State, DayCells* Chemistry = nullptr);
// The day's row of the graph file; its layer chemistry cells are copied from
// `Chemistry` when given and made today, else written from the state.
void WriteGraphRow(CropSimState& State, const DayCells* Chemistry = nullptr);
// The day's row of the field-to-pond file.
void WritePondRow(CropSimState& State);
// The month's rows of the monthly tables.
void WriteMonthlyRows(CropSimState& State);
// The year's rows of the annual tables.
void WriteAnnualRows(CropSimState& State);
// The average tables, once at the end of a run.
void WriteAverages(CropSimState& State);
// At each month and each year start: the chemistry sums of the period start at 0.
void ClearMonthChemistry(CropSimState& State);
void ClearYearChemistry(CropSimState& State);
// At each year start: size the graph row's cells.
void StartGraphYear(CropSimState& State);

}  // namespace CropSimOutput
