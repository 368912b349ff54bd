#pragma once
// The pond's processes: geometry, inflow series, the hourly water budget and the
// depth statistics. They change the state they are given and do no output.

#include <string>
#include <vector>

#include "marshsim/state.h"

namespace MarshSimProcess {

// ---- Geometry (budget.cpp) -------------------------------------------------
double VolumeAtDepth(const MarshSimState& State, double Depth);   // ft -> ft^3
double AreaAtDepth(const MarshSimState& State, double Depth);     // ft -> ft^2
double DepthAtVolume(const MarshSimState& State, double Volume);  // ft^3 -> ft
double AreaAtVolume(const MarshSimState& State, double Volume);   // ft^3 -> ft^2
// Bottom area and the area and volume at the spillway crest.
void CrestGeometry(MarshSimState& State);

// ---- Calendar rules (budget.cpp) -------------------------------------------
// True when the day lies in the period from the start day to the stop day of
// its year, both included; a start after the stop is a period across the year's end.
bool InYearlyPeriod(int32_t Year, int32_t Month, int32_t Day, int32_t StartDay, int32_t StartMonth,
                    int32_t StopDay, int32_t StopMonth);
// The value of a dated table on a day, linear in time between the rows on both
// sides of it, the table repeating every year. Rows must run through the year.
double DatedInterpolation(const std::vector<DatedValue>& Rows, int32_t Count, int32_t Year, int32_t Month,
                          int32_t Day);

// ---- Inflow series (inflows.cpp) --------------------------------------------
// Reads every source file through once, as far as the run will, and keeps its
// rows in the source's Table for the run. Returns the rows that the run could
// not take (too few cells, a cell that is no number), and a run whose first
// day would fall after its end. Each message is one input error. Called before
// AlignInflows; the run reads no source file itself.
std::vector<std::string> CheckSources(MarshSimState& State);
// Takes the first rows of the sources and sets RunStart to the latest of the
// pond's start and the watershed files' first days. False when RunStart is
// later than EndDate.
bool AlignInflows(MarshSimState& State);
// Takes the watershed files' rows forward to CurrentDate. False when one of them has no
// row for the day (InflowsInStep becomes False); Missing then names the field.
bool ReadWatershedDay(MarshSimState& State, std::string& Missing);
// Takes the irrigated fields' and input ponds' rows forward to CurrentDate. A
// source without a row for the day contributes nothing on it; the first day of
// every such stretch gives a warning text in Warnings.
void ReadOtherSourcesDay(MarshSimState& State, std::vector<std::string>& Warnings);
// The day's hourly rates from the sources' rows.
void SourceRates(MarshSimState& State);

// ---- Water budget (budget.cpp) ------------------------------------------------
void InitialState(MarshSimState& State);
void DaySettings(MarshSimState& State);
void HourlyStep(MarshSimState& State);
void DayTotals(MarshSimState& State);
// Day settings, 24 hours and the day's totals.
void SimulateDay(MarshSimState& State);

// ---- Statistics (statistics.cpp) -----------------------------------------------
int32_t DepthClassOf(double Depth, double SpillwayCrest);
void StartYearStatistics(MarshSimState& State);
// The day's depth class, duration counts and inundation period; true when an
// inundation period ended on the day (its row is then due).
bool UpdateStatistics(MarshSimState& State);
// At the year's end: true when a period is still open and its row is due.
bool CloseYearPeriod(MarshSimState& State);
void CountWetYear(MarshSimState& State);
bool InGrowingSeason(const MarshSimState& State);

}  // namespace MarshSimProcess
