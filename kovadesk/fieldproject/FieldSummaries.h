#pragma once
// What the field project window knows of its linked data files: the climate
// data's date range, the rotation's crops (their curve number codes and the
// deepest root), and the soil's description, hydrologic group, layers and depth.
// Every "General" table is read with the library's leading-record clean-up, as
// the model input writer reads it, so the window shows what a run will use.
// Also the rebuild of the project's curve number table from these summaries.
// A summary read from a file that could not be read whole, or that holds none
// of its type's tables, says so (its Fault): Begin stops on it before anything
// is written.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "modelinput/SCSCurveNumber.h"

class RecordSet;
class UnitConversion;

namespace FieldProject {

struct ClimateSummary {
  bool Exists = false;
  std::string ClimateDataFile;      // absolute; empty when the climate file links none
  std::string EvapDefaultsFile;     // absolute; empty when none
  std::optional<double> First, Last;  // the weather data's first and last date
  std::string Unreadable;  // why the climate data file cannot be read; empty when it was read
  // The "Data Error" text of the climate or climate data file that was not
  // read whole (the dates are then those of the part read); empty when both were.
  std::string Fault;
};
// Reads the climate file's links and its climate data file's date range.
// `linked`, when given, is told the links (the summary so far) before the
// climate data file is read: Begin offers that file's open editor to save
// there, so that one read of each file serves its checks.
ClimateSummary ReadClimateSummary(const std::string& climateFile,
                                  const std::function<void(const ClimateSummary&)>& linked = {});
// "Jan 01, 2003 - Dec 31, 2004"; " - " without both dates; "Unreadable: " and
// why for a climate data file that cannot be read.
std::string RangeText(const ClimateSummary& summary);

struct RotationYear {
  int32_t LandUse = 0, Treatment = 0, Condition = 0;  // 0: the year's crop file is missing
};
struct RotationSummary {
  bool Exists = false;
  std::vector<RotationYear> Years;
  double MaxRootDepth = 0;  // inches
  // The first crop file (absolute) with a root depth that is no finite number in
  // inches (too large for its unit, or not a number); empty when there is none.
  std::string NonFiniteRootCrop;
  std::string Fault;  // the first of the management and crop files not read whole; empty when all were
};
// The codes of a crop file's texts and the group of a soil's, as the model input library reads them.
using SCSCurveNumber::ConditionCode;
using SCSCurveNumber::HydroGroupOf;
using SCSCurveNumber::LandUseCode;
using SCSCurveNumber::TreatmentCode;
// Reads the management file's rotation and each year's crop file. `checkCrop`
// is asked first for every crop file that exists (an open, changed crop editor
// is offered to save).
RotationSummary ReadRotationSummary(const std::string& managementFile, UnitConversion& units,
                                    bool (*checkCrop)(const std::string&) = nullptr);

struct SoilSummary {
  bool Exists = false;
  std::string Description;
  std::string GroupText;
  int32_t HydroGroup = 1;  // 1 to 4 (A to D)
  int32_t Layers = 0;
  double Depth = 0;  // inches, without the last (image) layer
  // The "Data Error" of a "Layers" table that lacks a column the field model
  // input needs, else of the first layer no soil can have; empty: none.
  std::string LayerError;
  std::string Fault;  // when the soil file was not read whole
};
SoilSummary ReadSoilSummary(const std::string& soilFile, UnitConversion& units);
// The soil's layers as the summary names them: the last layer of a file is the
// image layer below the profile, which the model does not count among the soil
// layers ("7 layers over the image layer" for a file of 8).
std::string SoilLayersText(int32_t layers);

// The "Data Error" text of the first column of its weather data files that
// the field model input needs and the climate file's files lack, in the
// writer's order: "Precipitation" of the climate data file; with the
// evaporation file in use, the evaporation column(s) of the method of the
// evaporation defaults at `evapDefaultsFile`; with the temperature file in
// use, both temperatures. Empty when none is lacking (a file that does not
// exist is not read: the writer passes it over too).
std::string WeatherColumnFault(const std::string& climateFile, const std::string& evapDefaultsFile);

// Reads the whole document of `typeWord` at `path` (which exists) as the model
// input writer does, only to learn whether it can be: the "Data Error" text
// naming the file when it cannot be read whole or holds none of the type's
// tables, else empty.
std::string WholeReadFault(const char* typeWord, const std::string& path);

// Rebuilds the curve number table: one row per rotation year ("Rotation Year"
// 1 to N; rows beyond N dropped from the end, missing rows added), each row's
// calculated fallow and crop numbers from the table of complexes and the soil's
// group. The manual entries stay with their row. Codes outside their ranges are
// taken as their defaults.
void RebuildCurveNumbers(RecordSet& table, const std::vector<RotationYear>& years, int32_t hydroGroup);

}  // namespace FieldProject
