#pragma once
// The pond model's data: input parameters, inflow sources, pond state, the day's
// volumes, sums and statistics, as plain structs. MarshSim (MarshSim.h) holds one
// MarshSimState; the input reader fills it, the processes change it, the output
// writers read it.
//
// Indexing: lists numbered from 1 in the input and the outputs are held
// zero-based (Watersheds[k - 1] is watershed field k), except the depth-area and
// stage-discharge tables, which keep an unused element 0 so that they can be
// handed to Math::XYInterpolateDouble as they are.
//
// Units: English, as the input file gives them. Pond depths, limits and levels
// in ft, pond areas in ft^2 during the run (acres in the depth-area table),
// volumes in ft^3, rain-like depths in inches, pump and input rates in gal/min.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/InputFile.h"
#include "common/OutputFile.h"

// Square feet in an acre (acres to ft^2, acre-ft to ft^3).
inline constexpr double SquareFeetPerAcre = 43560.0;
// Gallons per minute to cubic feet per hour: 0.1337 ft^3 per gallon times 60.
inline constexpr double GallonsPerMinuteToCubicFeetPerHour = 0.1337 * 60.0;
// Cubic feet per second to cubic feet per hour.
inline constexpr double SecondsPerHour = 3600.0;
// Inches to feet.
inline constexpr double FeetPerInch = 1.0 / 12.0;
// A pond deeper than this is inundated (ft).
inline constexpr double InundationDepth = 0.01;

// A row of a table dated by day and month of the year (seepage, water table,
// outlet pipe crest).
struct DatedValue {
  int32_t Day = 0;
  int32_t Month = 0;
  double Value = 0;  // in/day (seepage), ft (water table depth, crest height)
};

// An external input, supply pump or drawdown pump event: from a start day to a
// stop day of every year.
struct PondEvent {
  int32_t StartDay = 0, StartMonth = 0, StopDay = 0, StopMonth = 0;
  double Rate = 0;  // gal/min (the supply pump's is a whole number)
};

// A row of a source file as the run takes it: the day number of its day,
// month and year, and the values after them (those the source keeps; unused
// places are 0).
struct SourceRow {
  double Date = 0;
  std::array<double, 5> Values{};
};

// The rows of a source file, read through once before the run (as far as the
// run will take them), and how many of them the run has taken.
struct SourceRows {
  std::vector<SourceRow> Rows;
  std::size_t Taken = 0;
};

// A watershed field: its field-to-pond file and the row last read from it.
struct WatershedSource {
  std::string Description, File, FileDate;
  double Area = 0;       // acre in the input; ft^2 once the run has started
  double Interflow = 0;  // fraction of deep drainage that reaches the pond
  InputFile Reader;      // open while the run lasts; closed when no file
  std::size_t RowCells = 0;  // cells of every row: those of the file's column line
  double Date = 0;       // day number of the row last read
  double PET = 0, Precip = 0, Runoff = 0, Drainage = 0;  // in
  SourceRows Table;  // the file's rows, read once
};

// An irrigated field: its field-to-pond file and the row last read from it.
struct IrrigatedSource {
  std::string Description, File, FileDate;
  double Area = 0;        // acre
  double Efficiency = 0;  // fraction
  InputFile Reader;
  std::size_t RowCells = 0;
  double Date = 0;
  double Depth = 0;     // in, the row's irrigation depth
  bool InStep = false;  // the last row read is the simulated day's
  bool Warned = false;  // a warning for the current stretch without rows is written
  SourceRows Table;  // the file's rows, read once
};

// An upstream pond: its pond-to-pond file and the row last read from it.
struct InputPondSource {
  std::string Description, File, FileDate;
  double SeepageShare = 0, SupplyShare = 0, DrawdownShare = 0, PipeShare = 0, SpillwayShare = 0;  // fractions
  InputFile Reader;
  std::size_t RowCells = 0;
  double Date = 0;
  double Seepage = 0, Supply = 0, Drawdown = 0, Pipe = 0, Spillway = 0;  // ft^3/day
  bool InStep = false;
  bool Warned = false;
  SourceRows Table;  // the file's rows, read once
};

// The day's volumes of the pond budget and the totals built from them (ft^3),
// also the layout of the month's and year's sums.
struct PondVolumes {
  double Inflow = 0, Outflow = 0, StorageChange = 0;
  double Precip = 0, WatershedRunoff = 0, Interflow = 0, External = 0, BankRunoff = 0;
  double SeepIn = 0, SupplyIn = 0, DrawdownIn = 0, PipeIn = 0, SpillIn = 0;
  double Evaporation = 0, Infiltration = 0, Seepage = 0, Irrigation = 0, Supply = 0, Drawdown = 0,
         Pipe = 0, Spillway = 0;
  double IrrigationDeficit = 0, SupplyDeficit = 0;
  double PrecipDepth = 0, PETDepth = 0;  // in, watershed field 1's (the sums only)

  void Add(const PondVolumes& Day);
};

// One calendar day's sums over the run: a day count and 25 sums in the order the
// average tables read them (1-based numbers in the comments).
struct PondDaySums {
  int32_t Count = 0;
  std::array<double, 25> Sum{};  // 1 precip (in), 2 PET (in), 3.. volumes (ft^3)
};

struct MarshSimState {
  // ---- General settings -------------------------------------------------
  std::array<std::string, 4> Title;
  bool Echo = false;
  int32_t InputErrors = 0;
  int32_t StartDay = 0, StartMonth = 0, StartYear = 0;
  int32_t EndDay = 0, EndMonth = 0, EndYear = 0;
  double StartDate = 0, EndDate = 0;  // day numbers
  int32_t SeasonStartDay = 0, SeasonStartMonth = 0, SeasonEndDay = 0, SeasonEndMonth = 0;
  bool PrintAnnual = false, PrintMonthly = false, PrintDaily = false, PrintDepthDuration = false,
       PrintInundation = false, PrintGraph = false, PrintDetailed = false;
  int32_t InundationLimit = 0;  // days
  double IrrigationLimit = 0;   // ft
  double SpillwayCrest = 0;     // ft
  double InitialDepth = 0;      // ft
  double DryInfiltration = 0;   // in
  std::vector<std::string> UserInfo;

  // ---- Tables of the pond --------------------------------------------------
  // Depth-area-volume table, element 0 unused: ft, acre, ft^3.
  int32_t DepthAreaCount = 0;
  std::vector<double> PondDepth{0.0}, PondArea{0.0}, PondVolume{0.0};
  int32_t CrestCount = 0;
  std::vector<DatedValue> Crests;  // crest height, ft
  // Stage-discharge table, element 0 unused: ft, ft^3/s.
  int32_t DischargeCount = 0;
  std::vector<double> DischargeStage{0.0}, DischargeRate{0.0};
  int32_t SeepageCount = 0;
  std::vector<DatedValue> Seepage;  // in/day
  int32_t WaterTableCount = 0;
  std::vector<DatedValue> WaterTable;  // ft
  double ExternalUpperLimit = 0, ExternalLowerLimit = 0;  // ft
  int32_t ExternalCount = 0;
  std::vector<PondEvent> External;
  double SupplyLowerLimit = 0;  // ft
  int32_t SupplyCount = 0;
  std::vector<PondEvent> Supply;
  double DrawdownUpperLimit = 0, DrawdownLowerLimit = 0;  // ft
  int32_t DrawdownCount = 0;
  std::vector<PondEvent> Drawdown;

  // ---- Inflow sources -----------------------------------------------------
  int32_t WatershedCount = 0, IrrigatedCount = 0, InputPondCount = 0;
  std::vector<WatershedSource> Watersheds;
  std::vector<IrrigatedSource> Irrigated;
  std::vector<InputPondSource> InputPonds;
  // Problems the reader found; the header pass lists them first.
  std::vector<std::string> ReaderErrors;
  // Problems of the source files' rows, found before the run; listed last.
  std::vector<std::string> SourceErrors;

  // ---- Run state ----------------------------------------------------------
  std::string InputFileName;
  std::string BaseName;  // the input path without its extension
  bool CancelSimulation = false;
  OutputFile DetailedFile, PondFile, AnnualFile, MonthlyFile, DailyFile, DurationFile,
      InundationFile, GraphFile;
  double BottomArea = 0;     // ft^2
  double CrestVolume = 0;    // ft^3
  double CrestArea = 0;      // ft^2
  double CrestVolumeAcreFeet = 0, CrestAreaAcres = 0;
  double RunStart = 0;       // day number
  bool InflowsInStep = true;

  double CurrentDate = 0;
  std::string DateText;
  int32_t Year = 0, Month = 0, Day = 0;
  int32_t DayNumber = 0;  // day of the year

  // ---- Pond state and the day's settings -----------------------------------
  double WaterDepth = 0;             // ft
  double WaterArea = 0;              // ft^2
  double WaterVolume = 0;            // ft^3
  double PotentialInfiltration = 0;  // in
  bool ExternalOn = false, DrawdownOn = false;
  int32_t ChangeCase = 0;
  double IrrigationLimitVolume = 0, SupplyLimitVolume = 0, DrawdownLimitVolume = 0;  // ft^3
  double WaterTableLevel = 0;    // ft
  double WaterTableArea = 0;     // ft^2
  double WaterTableVolume = 0;   // ft^3
  double HourlySeepageRate = 0;  // in/hr
  double PipeCrest = 0;          // ft
  double PipeCrestVolume = 0;    // ft^3
  double HourlyPrecip = 0, HourlyEvaporation = 0;  // ft/hr
  double HourlyNetRain = 0;                        // in/hr
  double HourlyRunoff = 0, HourlyInterflow = 0, HourlyExternal = 0, HourlySupply = 0,
         HourlyIrrigation = 0, HourlyDrawdown = 0, HourlySeepIn = 0, HourlySupplyIn = 0,
         HourlyDrawdownIn = 0, HourlyPipeIn = 0, HourlySpillIn = 0;  // ft^3/hr
  double DayStartVolume = 0;  // ft^3
  double DayStartDepth = 0;   // ft
  PondVolumes Today;          // the day's volumes and totals
  double BudgetError = 0;     // ft^3

  // ---- Sums ---------------------------------------------------------------
  PondVolumes YearSums, MonthSums;
  int32_t YearDays = 0, MonthDays = 0;  // days simulated in the year and month
  std::array<std::array<PondDaySums, 31>, 12> CalendarDaySums{};

  // ---- Statistics -----------------------------------------------------------
  int32_t DepthClass = -1;
  std::array<int32_t, 11> DurationDays{}, PeriodClassDays{}, ConsecutiveDays{}, YearReached{}, WetYears{};
  int32_t PeriodLength = 0, PeriodSeasonLength = 0;
  int32_t PeriodStartDay = 0, PeriodStartMonth = 0, PeriodEndDay = 0, PeriodEndMonth = 0;
  bool YearRowWritten = false, FirstDayOfYear = true;
  bool PeriodOpen = false;  // a period has begun and its row is not written yet
  int32_t YearCount = 0;  // years with at least one simulated day
  int32_t LastDayOfYear = 0, LastMonthOfYear = 0;  // the year's last simulated day

  // Warnings of the run (also written to the detailed budget file, after its last row).
  std::vector<std::string> Warnings;
};
