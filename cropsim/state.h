#pragma once
// The field model's data: parameters, soil layers, daily arrays and run state,
// as plain structs. CropSim (CropSim.h) holds one CropSimState; the input reader
// fills it, the processes change it, the output writers read it.
//
// Indexing: every list that is numbered from 1 in the input and the outputs is
// held zero-based here: Layers[i - 1] is layer i, DailySeries[d - 1] is day of
// year d, a month table [m - 1] is month m, a point list [k - 1] is point k.
//
// Units: depths and water amounts in inches, soil water contents as volume
// fractions, tension in mbar, conductivity in cm/hr, distances between layer
// centres in cm, chemical masses in lb/acre, concentrations in ppm, salinity in
// dS/m, air temperatures in deg F, the snow pack in cm of water, the 5-day soil
// temperature in deg C, sub-daily intervals in hours.
//
// Name map. Several quantities are known by two names; one is used:
// - names follow the input keywords and the reader's fields:
//     LayerCount (not NumberLayers), LastConductingLayer (not ProfileLayers),
//     PrintLevel (not PrintDetailed), StartDOY / EndDOY (not StartDayNumber /
//     EndDayNumber), IndexedSoils / IndexedSoilCount (not SoilRecords),
//     CurveNumberFallow (not FallowCurveNumber), InterceptionConstant /
//     InterceptionFactor (not MaxSoilSurfaceInterception / MaxCanopyInterception),
//     SnowTemperature, MeltBaseTemperature, MeltFactor, FrostDecay (not
//     SnowAccumTemperature, SnowMeltTemperature, SnowMeltRateFactor,
//     SoilFreezingCoefficient), MineralizationRate (not OptimalNitrification),
//     BypassFieldCapacity (not BypassPercentFC), ResidueNitrogen,
//     CropNitrogenUptake (not TotalResidueNitrogen, TotalCropNitrogenUptake),
//     ApplicationCount (not NumberApplications), RootDistributionCount /
//     RootDistributionDays (not NumberRootDistributions / RootDistributionDay),
//     UptakeCount / DailyUptake (not NumberUptakePoints / DailyChemicalUptake),
//     DailyMaximumTemperature / DailyMinimumTemperature (not DailyTempMax /
//     DailyTempMin), ObservedRunoff (not DailyObservedRunoff),
//     WaterTableCount (not NumberWaterTable), GroundWaterNitrate (not
//     GroundWaterNO3), IrrigationWaterCount / IrrigationWater (not
//     NumberIrrigationChemistry / IrrigationChemistryRecord),
//     MaximumIrrigationNitrate (not MaximumNitrate), CanopySusceptibility* and
//     GreennessSusceptibility* (not CanopySus* / GreennessSus*),
//     DrainageFieldCapacityFraction (not PercentFCBeforeDrainage),
//     MaximumDrainage (not MaxDrainageRate), EvaporationLimit1/2 (not
//     EvapLimit1/2).
// - layer fields follow the layer record of the reader: EffectiveThickness
//   (not SoilThickness), Moisture (not Water), Density (not BulkDensity),
//   WiltingPoint / FieldCapacity (not WP / FC), SalineWiltingPoint (not
//   SalineWP), SaturationLimit (not NearSaturationWater), LowerLimit (not
//   AirDryWater), SaturatedConductivity (not TextureConductivity; it holds the
//   texture equations' value divided by 10).
// - the irrigation fields follow the irrigation scheduler: IrrigationTiming,
//   IrrigationDepthOption, SprinklerIrrigation, IrrigationStartDOY,
//   IrrigationEndDOY, MaximumIrrigation, MinimumIrrigationInterval (not
//   TimingOption, DepthOption, Sprinkler, IrrigationStartDay, IrrigationEndDay,
//   MaximumDepth, MinimumInterval).
// - the sub-daily flow fields follow the redistribution routine: MinimumInterval
//   and MaximumInterval are the shortest and longest sub-daily steps (not
//   MinTimeStep / MaxTimeStep) and TensionTolerance the restart limit; the
//   "Tolerance" input line may change all three. Per layer: Conduction,
//   ConductionTotal, StartMoisture (not IterationFlow, StepFlow,
//   StepStartWater); LayerValueText (not LayerText).
// - the run's own values follow the run: DayNumber (not CurrentDayOfYear),
//   SoilTemperature (not FiveDayMeanTemperature), YearIrrigation (not
//   IrrigationApplied), Layer2FCDepth (not Layer2FieldCapacityWater),
//   DailyAverages (not CalendarDaySums).
// - output files follow the header writers: DetailFile, DetailChemFile,
//   PondFile, AnnualFile, ... (not BudgetFileNo, ...); InputFileName is the
//   path given to Simulate.
// - DailyPET is the year's input series of the "Potential Evap" block (not
//   DailyPotentialEvap); today's potential evapotranspiration is TodayPET.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/OutputFile.h"
#include "soilcalc/SoilHydrologyCalculations.h"

// Missing daily input or observation.
inline constexpr double MissingValue = -999.0;

// One value per day of year; index = day of year - 1 (366 entries in every year).
using DailySeries = std::array<double, 366>;
// One value per month; index = month - 1.
using MonthTable = std::array<double, 12>;

// Soil equations of the texture layers (the published enumeration).
using SoilEquationEnum = SoilHydrologyCalculations::SoilEquationEnum;
using SoilHydrologyCalculations::Saxton1986Texture;
using SoilHydrologyCalculations::Saxton2005Texture;
using SoilHydrologyCalculations::RawlsMorphology;

// One point of a crop curve or of an irrigation list.
struct DayValue {
  int32_t Day = 0;   // day of year from which the entry applies
  double Value = 0;  // unit of the curve
};

// A soil given by index: measured curves instead of texture equations.
struct IndexedSoilProperties {
  int32_t TensionCount = 0;
  std::vector<double> TensionMoisture;       // volume fraction, rising
  std::vector<double> TensionValue;          // mbar, falling
  int32_t ConductivityCount = 0;
  std::vector<double> ConductivityMoisture;  // volume fraction, rising
  std::vector<double> ConductivityValue;     // cm/hr
  double WiltingPoint = 0;                   // volume fraction
  double FieldCapacity = 0;                  // volume fraction
  double Saturation = 0;                     // volume fraction
};

// One observed soil profile of the "Moisture", "Salinity", "NH4", "NO3" and "Tracer" blocks.
struct ObservedLayerValues {
  bool UseObserved = false;    // replace the simulated state by the observation
  int32_t DayOfYear = 0;       // day of year of the observation
  std::vector<double> Values;  // one per layer record (% by volume, dS/m or lb/acre)
};

// One irrigation water analysis.
struct IrrigationWaterRecord {
  int32_t DayOfYear = 0;  // day of year from which it applies
  double Nitrate = 0;     // ppm
  double Tracer = 0;      // ppm
  double Salinity = 0;    // dS/m
};

// Sums of one calendar day over the simulated years (the averages tables).
struct DailySums {
  int32_t DayCount = 0;        // years in which the day was simulated
  std::array<double, 41> Sum{};  // the day's quantities in the order of the averages tables
};

// One soil layer; layer 1 is the evaporative layer, the last one the image layer below the profile.
struct SoilLayer {
  // Read from the layer line and derived when the input is read.
  int32_t SoilIndex = 0;            // indexed soil record; below 1 = texture equations
  double Depth = 0;                 // in, depth to the bottom of the layer
  double Thickness = 0;             // in
  double EffectiveThickness = 0;    // in, thickness less the gravel volume
  int32_t Sand = 0;                 // % by weight
  int32_t Clay = 0;                 // % by weight
  int32_t Gravel = 0;               // % by weight
  double OrganicMatter = 0;         // % by weight
  double Density = 0;               // g/cm3, bulk density
  double TensionA = 0;              // coefficient of the tension curve below field capacity
  double TensionB = 0;              // exponent of the tension curve below field capacity
  double Tension = 0;               // mbar
  double Conductivity = 0;          // cm/hr, frost factor included
  double CentreDistance = 0;        // cm, from this layer's centre to the next layer's
  double SaturationLimit = 0;       // in, 0.9 x Saturation x EffectiveThickness
  double Moisture = 0;              // in, water held (0.7 x FieldCapacity x EffectiveThickness at input)
  double LowerLimit = 0;            // in, 0.25 x WiltingPoint x EffectiveThickness
  double AirEntryTension = 0;       // kPa
  double WiltingPoint = 0;          // volume fraction
  double FieldCapacity = 0;         // volume fraction
  double Saturation = 0;            // volume fraction
  double SaturatedConductivity = 0; // cm/hr (texture equations' value x 0.1)

  // Daily state.
  double SalineWiltingPoint = 0;    // volume fraction, wilting point raised by salinity
  double FrostFactor = 1;           // 1, or 0.1 in a frozen layer
  double RootFraction = 0;          // share of the root system in the layer today
  double MoisturePercent = 0;       // % by volume, 100 x Moisture / EffectiveThickness
  double Transpiration = 0;         // in, today's transpiration from the layer
  double TranspirationFactor = 0;   // water-stress factor today (0 to 1)
  double YearTranspiration = 0;     // in, so far this year
  double YearInflow = 0;            // in, so far this year
  double YearOutflow = 0;           // in, so far this year

  // Sub-daily redistribution.
  double Conduction = 0;            // in, flow into the layer below in the last iteration (down +)
  double ConductionTotal = 0;       // in, Conduction summed over one call of the flow routine
  double StartMoisture = 0;         // in, Moisture when the flow routine's call began
  double Inflow = 0;                // in
  double InflowBefore = 0;          // in
  double Outflow = 0;               // in

  // Chemistry.
  double NO3 = 0;                   // lb/acre nitrate nitrogen
  double NH4 = 0;                   // lb/acre ammonium nitrogen
  double Tracer = 0;                // lb/acre
  double Salt = 0;                  // lb/acre
  double Nitrified = 0;             // lb/acre nitrified today
  double NO3Uptake = 0;             // lb/acre nitrate taken up today

  // Members used by the output writers

  // The flow routine's last texture-equation inputs and results for this
  // layer (tension mbar, conductivity cm/hr before the frost factor): many
  // sub-daily steps leave a layer's water as it was, and the equations then
  // give the same values again.
  struct TextureMemory {
    bool Valid = false;
    double Inputs[13] = {};
    double Tension = 0;
    double Conductivity = 0;
  } LastTexture;
};

// An output file held in the state. A copy of the state (the run checks the
// whole input on one before it touches an output) gets closed files of its own,
// so nothing done to the copy can reach the run's outputs.
struct StateOutputFile : OutputFile {
  StateOutputFile() = default;
  StateOutputFile(const StateOutputFile&) : OutputFile() {}
  StateOutputFile& operator=(const StateOutputFile&) = delete;
  StateOutputFile(StateOutputFile&&) noexcept = default;
  StateOutputFile& operator=(StateOutputFile&&) noexcept = default;
};

// The cells of the day's graph row, kept as the row's line: a hundred cells
// a day copied into strings of their own would cost more than writing them.
// No cell's text holds a TAB, so the cells are found by the line's TABs.
struct GraphRowCells {
  std::string Line;       // the cells joined by TABs
  std::size_t Count = 0;  // number of cells: the TABs in Line + 1, or 0

  // Count empty cells.
  void Reset(std::size_t count) {
    Count = count;
    Line.assign(count > 0 ? count - 1 : 0, '\t');
  }
  // The cells as texts of their own, the date first.
  std::vector<std::string> Cells() const {
    std::vector<std::string> cells;
    if (Count == 0) return cells;
    std::size_t from = 0;
    for (std::size_t tab = Line.find('\t'); tab != std::string::npos; tab = Line.find('\t', from)) {
      cells.emplace_back(Line, from, tab - from);
      from = tab + 1;
    }
    cells.emplace_back(Line, from);
    return cells;
  }
};

// Cells written once a day and copied into the other rows of the day that
// carry them alike: their text, each cell with its TAB, and their count;
// Made once they are today's.
struct DayCells {
  std::string Text;
  std::size_t Count = 0;
  bool Made = false;
};

struct CropSimState {
  // ---- Input text ------------------------------------------------------
  std::array<std::string, 6> Title;     // six title lines; 3 = start date, 4 = end date
  int32_t UserInfoCount = 0;
  std::vector<std::string> UserInfo;    // "User Information" lines (first pass only)
  int32_t FileLineCount = 0;
  std::vector<std::string> FileLines;   // "Files" lines (first pass only)
  bool Echo = false;                    // copy input lines into the detailed budget file

  // ---- Output choices --------------------------------------------------
  bool PrintAnnual = false;
  bool PrintMonthly = false;
  bool PrintDaily = true;
  bool PrintGraph = true;
  bool PrintIrrigation = false;
  bool PrintSalinity = false;
  bool PrintNitrogen = false;
  int32_t PrintLevel = 1;               // detail level of the detailed budget file

  // ---- Dates of the yearly block --------------------------------------
  int32_t Year = 0;                     // 0 until a dates block is read
  int32_t StartDay = 0;                 // day of month
  int32_t StartMonth = 0;
  int32_t EndDay = 0;                   // day of month
  int32_t EndMonth = 0;
  int32_t StartDOY = 1;                 // day of year
  int32_t EndDOY = 365;                 // day of year

  // ---- Soil profile ----------------------------------------------------
  int32_t LayerCount = 0;               // layer records, the image layer included
  int32_t LastConductingLayer = 0;      // LayerCount - 1
  std::vector<SoilLayer> Layers;        // Layers[i - 1] = layer i
  int32_t SoilEquation = Saxton2005Texture;
  int32_t IndexedSoilCount = 10;
  std::vector<IndexedSoilProperties> IndexedSoils;  // IndexedSoils[k - 1] = soil k
  double DrainageFieldCapacityFraction = 1.0;  // fraction of field capacity (0.5 to 3)
  double MaximumDrainage = 100;         // in/day
  double EvaporationConductivity = 0.05;  // fraction (0 to 1)
  double EvaporationLimit1 = 0;         // in
  double EvaporationLimit2 = 0;         // in
  double DrainageThreshold = 0;         // in
  double WPFactor = 1.0;                // multiplier of the saline wilting point

  // ---- Sub-daily flow --------------------------------------------------
  double TensionTolerance = 200;        // mbar
  double MinimumInterval = 0.015625;    // hours, shortest sub-daily step
  double MaximumInterval = 8;           // hours, longest sub-daily step

  // ---- Transpiration stress table -------------------------------------
  std::array<double, 20> StressWaterAxis{};       // relative available water
  std::array<double, 5> StressEvaporationAxis{};  // in/day PET
  std::array<std::array<double, 5>, 20> StressTable{};  // actual / potential transpiration

  // ---- Water table and ground water -----------------------------------
  int32_t WaterTableCount = 0;
  std::vector<int32_t> WaterTableMonth;
  std::vector<int32_t> WaterTableDay;   // day of month
  std::vector<double> WaterTableDepths; // in
  double GroundWaterSalinity = 0;       // dS/m
  double GroundWaterNitrate = 0;        // ppm
  double GroundWaterTracer = 0;         // ppm

  // ---- Snow and frost constants ---------------------------------------
  double SnowTemperature = 0.0;         // deg C
  double MeltBaseTemperature = 0.5;     // deg C
  double MeltFactor = 4.57;             // mm of water per degree-day
  double FrostDecay = 0.97;             // daily factor of the frost index

  // ---- Climate constants -----------------------------------------------
  MonthTable MonthlyEvaporation{};      // in/day, mean daily estimated evaporation
  MonthTable PETCoefficient{0.55, 0.70, 0.78, 0.84, 0.88, 0.88, 0.88, 0.86, 0.80, 0.70, 0.58, 0.53};

  // ---- Crop curves -----------------------------------------------------
  int32_t CanopyCount = 0;
  std::vector<DayValue> CanopyPoints;   // fraction
  DailySeries DailyCanopy{};            // fraction
  double AverageCanopyCover = 0;        // fraction
  int32_t CanopySusceptibilityCount = 0;
  std::vector<double> CanopySusceptibilityX;  // vegetative stress
  std::vector<double> CanopySusceptibilityY;  // response
  int32_t GreennessCount = 0;
  std::vector<DayValue> GreennessPoints;  // fraction
  DailySeries DailyGreenness{};         // fraction
  int32_t GreennessSusceptibilityCount = 0;
  std::vector<double> GreennessSusceptibilityX;
  std::vector<double> GreennessSusceptibilityY;
  int32_t YieldSusceptibilityCount = 0;
  std::vector<DayValue> YieldSusceptibilityPoints;
  DailySeries DailyYieldSusceptibility{};
  int32_t RootDepthCount = 0;
  std::vector<DayValue> RootDepthPoints;  // in
  DailySeries DailyRootDepth{};         // in
  int32_t UptakeCount = 0;
  std::vector<DayValue> UptakePoints;   // fraction
  DailySeries DailyUptake{};            // fraction
  int32_t RootDistributionCount = 0;
  std::vector<double> RootDistributionDays;  // day of year heading each column
  std::vector<std::vector<double>> RootDistribution;  // [layer - 1][column - 1], fraction
  double InterceptionConstant = 0.05;   // in, soil surface storage
  double InterceptionFactor = 0.1;      // in per unit canopy cover

  // ---- Irrigation ------------------------------------------------------
  bool IrrigationOn = false;
  bool SprinklerIrrigation = false;
  int32_t IrrigationTiming = 0;         // 1 to 10
  int32_t IrrigationDepthOption = 0;    // 1 to 6
  int32_t IrrigationStartDOY = 0;       // day of year
  int32_t IrrigationEndDOY = 0;         // day of year
  int32_t MinimumIrrigationInterval = 0;  // days
  double MaximumIrrigation = 0;         // in per year; 0 or less = unlimited
  double MaximumIrrigationNitrate = 0;  // lb/acre
  std::array<bool, 366> IrrigationDays{};  // pre-determined irrigation days
  int32_t IrrigationTimingCount = 0;
  std::vector<DayValue> IrrigationTimingValues;
  int32_t IrrigationDepthCount = 0;
  std::vector<DayValue> IrrigationDepthValues;
  int32_t IrrigationTimingParameter = 0;
  int32_t IrrigationDepthParameter = 0;
  int32_t IrrigationWaterCount = 0;
  std::vector<IrrigationWaterRecord> IrrigationWater;
  int32_t LastIrrigationDay = 0;        // day of year
  double AccumulatedPET = 0;            // in
  double AccumulatedAET = 0;            // in
  double StressAverage = 0;
  std::vector<double> StressWindow;
  int32_t StressCount = 0;

  // ---- Nutrients ---------------------------------------------------------
  double MineralizationRate = 0.8;
  double BypassFieldCapacity = 0;       // fraction of field capacity
  double ResidueNitrogen = 0;           // lb/acre
  double CropNitrogenUptake = 0;        // lb/acre
  int32_t ApplicationCount = 0;
  std::vector<int32_t> ApplicationDay;  // day of year
  std::vector<double> ApplicationNitrate;  // lb/acre
  std::vector<double> ApplicationAmmonia;  // lb/acre
  std::vector<double> ApplicationUrea;     // lb/acre
  std::vector<double> ApplicationTracer;   // lb/acre

  // ---- Runoff --------------------------------------------------------------
  double CurveNumberFallow = 0;
  double CurveNumberCropped = 0;
  bool UseObservedRunoff = false;
  DailySeries ObservedRunoff{};         // in; MissingValue where none

  // ---- Observed soil profiles ------------------------------------------
  int32_t ObservedMoistureCount = 0;
  std::vector<ObservedLayerValues> ObservedMoisture;   // % by volume
  int32_t ObservedSalinityCount = 0;
  std::vector<ObservedLayerValues> ObservedSalinity;   // dS/m
  int32_t ObservedAmmoniumCount = 0;
  std::vector<ObservedLayerValues> ObservedAmmonium;   // lb/acre
  int32_t ObservedNitrateCount = 0;
  std::vector<ObservedLayerValues> ObservedNitrate;    // lb/acre
  int32_t ObservedTracerCount = 0;
  std::vector<ObservedLayerValues> ObservedTracer;     // lb/acre

  // ---- Daily weather of the year ---------------------------------------
  DailySeries DailyPrecipitation{};      // in/day; MissingValue missing
  DailySeries DailyPET{};                // in/day estimated evaporation; MissingValue missing
  DailySeries DailyMaximumTemperature{}; // deg F; MissingValue missing
  DailySeries DailyMinimumTemperature{}; // deg F; MissingValue missing

  // ---- Files -------------------------------------------------------------
  std::string InputFileName;             // path given to Simulate
  std::string BaseName;                  // input folder, "/" and base name (no extension)
  StateOutputFile DetailFile;            // ".bdg"
  StateOutputFile DetailChemFile;        // ".bchm"
  StateOutputFile PondFile;              // ".fpin"
  StateOutputFile AnnualFile;            // ".anl"
  StateOutputFile AnnualChemFile;        // ".achm"
  StateOutputFile MonthlyFile;           // ".mon"
  StateOutputFile MonthlyChemFile;       // ".mchm"
  StateOutputFile DailyFile;             // ".dly"
  StateOutputFile DailyChemFile;         // ".dchm"
  StateOutputFile IrrigationFile;        // ".irr"
  StateOutputFile GraphFile;             // ".grf"

  // ---- Run control -------------------------------------------------------
  bool CancelSimulation = false;         // stop flag of the run

  // ---- Current date ------------------------------------------------------
  int32_t Month = 0;
  int32_t Day = 0;                       // day of month
  int32_t DayNumber = 0;                 // day of year
  std::string DateText;                  // "MMM dd, yyyy"

  // ---- Weather state -------------------------------------------------------
  double TMaxLast = MissingValue, TMaxLastDay = 0, TMaxNext = MissingValue, TMaxNextDay = 0;  // deg F, day
  double TMinLast = MissingValue, TMinLastDay = 0, TMinNext = MissingValue, TMinNextDay = 0;  // deg F, day
  int32_t TempCount = 0;                 // days in the temperature window (0 to 5); kept across runs
  std::array<double, 5> TempWindow{};    // deg C, daily mean air temperatures, oldest first
  double SoilTemperature = 0;            // deg C, mean of TempWindow
  double TodayPET = 0;                   // in, today's potential evapotranspiration

  // ---- Crop and water state of the run ----------------------------------
  double Canopy = 0;                     // fraction, today's canopy cover
  double Greenness = 0;                  // fraction
  double LastDailyCanopy = 0;            // fraction
  double GreennessLoss = 0;              // fraction
  double LastUptakeFraction = 0;         // fraction
  double YieldReduction = 0;
  double VegetativeStress = 0;
  double ActualET = 0;                   // in
  double IrrigationDepth = 0;            // in, applied today
  double YearIrrigation = 0;             // in, applied so far this year
  double Layer2FCDepth = 0;              // in, layer 2 water at field capacity
  double SnowWater = 0;                  // cm of water
  double SnowDepth = 0;                  // in
  double FrostIndex = 0;                 // deg C days
  double FrostDepth = 0;                 // in
  double CurveNumber = 0;
  double EvaporationStage1 = 0;          // in
  double EvaporationStage2 = 0;          // in
  double UreaPool = 0;                   // lb/acre surface urea
  double InterceptionStorage = 0;        // in
  double UptakeDemand = 0;               // lb/acre
  double DarcyInterval = 0;              // hours
  int32_t WaterTableLayer = 0;
  std::vector<std::string> LayerValueText;  // work row of printed profile tables, one per layer
  MonthTable MonthlyWeight{};            // per-day release weight of each month

  // Walking positions of the observed lists and of the nutrient applications (1-based).
  int32_t MoistureIndex = 1, SalinityIndex = 1, NH4Index = 1, NO3Index = 1, TracerIndex = 1,
          ApplicationIndex = 1;

  // ---- Profile totals and period starts -------------------------------
  double ProfileWater = 0, ProfileNO3 = 0, ProfileNH4 = 0, ProfileTracer = 0, ProfileSalt = 0;  // in, lb/acre
  double TotalWater = 0;                 // in, profile plus image layer
  double YearStartWater = 0, YearStartNO3 = 0, YearStartNH4 = 0, YearStartTracer = 0, YearStartSalt = 0;
  double MonthStartWater = 0, MonthStartNO3 = 0, MonthStartNH4 = 0, MonthStartTracer = 0,
         MonthStartSalt = 0;
  double DayStartTotalWater = 0, DayStartWater = 0, DayStartNH4 = 0, DayStartNO3 = 0,
         DayStartTracer = 0, DayStartSalt = 0;

  // ---- Period sums (in) --------------------------------------------------
  double YearPET = 0, YearAET = 0, YearEvap = 0, YearTran = 0, YearInt = 0, YearPrecip = 0,
         YearRunoff = 0, YearInfil = 0, YearPerc = 0, YearDeepDrn = 0, YearStress = 0,
         YearYldRed = 0;
  double MonthPET = 0, MonthAET = 0, MonthEvap = 0, MonthTran = 0, MonthInt = 0, MonthPrecip = 0,
         MonthIrrig = 0, MonthRunoff = 0, MonthInfil = 0, MonthPerc = 0, MonthDeepDrn = 0,
         MonthStress = 0, MonthYldRed = 0;

  // Sums of every calendar day over the run: [month - 1][day of month - 1].
  std::array<std::array<DailySums, 31>, 12> DailyAverages{};

  // Members used by the output writers
  // Year and month sums of the chemistry terms (lb/acre); YearIrrNO3 is kept
  // by the solute process. The annual and monthly row writers, called at the
  // end of every yearly block and month, start the next period's sums at 0.
  double YearUreaAdded = 0, YearTracerAdded = 0, YearNH4Added = 0, YearNO3Added = 0,
         YearHydrolysed = 0, YearMineralized = 0, YearNitrified = 0, YearNO3Uptake = 0,
         YearPrecipNO3 = 0, YearIrrSalt = 0, YearIrrTracer = 0, YearPercSalt = 0,
         YearPercTracer = 0, YearPercNO3 = 0, YearDrainSalt = 0, YearDrainTracer = 0,
         YearDrainNO3 = 0;
  double MonthUreaAdded = 0, MonthTracerAdded = 0, MonthNH4Added = 0, MonthNO3Added = 0,
         MonthHydrolysed = 0, MonthMineralized = 0, MonthNitrified = 0, MonthNO3Uptake = 0,
         MonthPrecipNO3 = 0, MonthIrrSalt = 0, MonthIrrTracer = 0, MonthIrrNO3 = 0,
         MonthPercSalt = 0, MonthPercTracer = 0, MonthPercNO3 = 0, MonthDrainSalt = 0,
         MonthDrainTracer = 0, MonthDrainNO3 = 0;
  GraphRowCells GraphValues;  // cells of the day's graph row, date first
  DayCells DayChemistryCells;  // the day's layer chemistry cells (WriteDayRows), storage kept

  // Members used by the daily processes
  double InterceptionCapacity = 0;       // in, canopy and soil surface storage today
  double Intercepted = 0;                // in, taken into interception storage today
  double Runoff = 0;                     // in, surface runoff today (routing excess included)
  double Infiltration = 0;               // in, water entering the soil today
  double EvapInt = 0;                    // in, evaporation from interception storage today
  double RemainingPET = 0;               // in, potential evaporation left for the soil
  double SoilEvap = 0;                   // in, soil evaporation today (both stages)
  double PotentialTran = 0;              // in, transpiration demand today
  double ActualTran = 0;                 // in, transpiration today
  double TranspirationRatio = 0;         // stress index today: 1 - actual / potential transpiration
  double WaterTableDepth = 0;            // in below the surface
  int32_t SubSteps = 0;                  // sub-daily steps today
  int32_t LastWetLayer = 0;              // last layer the step's infiltration reached
  int32_t DarcyRestarts = 0;             // restarts of the flow routine today
  double Percolation = 0;                // in, net flow out of the last profile layer today
  double UreaAdded = 0, NH4Added = 0, NO3Added = 0, TracerAdded = 0;  // lb/acre, applied today
  double Hydrolysed = 0, Mineralized = 0, NitrifiedDay = 0, NO3UptakeDay = 0;  // lb/acre, today
  double SaltLoad = 0, TracerLoad = 0, NO3Load = 0;  // lb/acre per in of water entering the soil
  double PrecipNO3Load = 0;              // lb/acre per in, rain nitrate
  double IrrSalt = 0, IrrTracer = 0, IrrNO3 = 0, PrecipNO3 = 0;  // lb/acre, brought today
  double PercSalt = 0, PercTracer = 0, PercNO3 = 0;     // lb/acre, out of the profile today
  double DrainSalt = 0, DrainTracer = 0, DrainNO3 = 0;  // lb/acre, out of the image layer today
  double YearIrrNO3 = 0;                 // lb/acre, irrigation nitrate so far this year
};
