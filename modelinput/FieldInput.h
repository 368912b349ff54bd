#pragma once
// The field model input file (".kvf"): a field project and the data files it
// links (location climate, daily weather data, evaporation defaults,
// management, crop and soil files) written as the keyword text the field model
// reads, in English units, Windows-1252 with CR LF line ends.
//
// The writer works from a snapshot of the project taken on the GUI thread (the
// project's values, the user record, the soil equation set, the program version
// and the templates of the data file types), so that it can run on a worker
// thread; it reads the data files itself. It writes through the replace-file
// writer: the file appears whole or not at all, and a cancel or an error keeps
// an earlier file byte for byte.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "modelinput/InputFile.h"
#include "modelinput/TemplateTable.h"

class Database;
class UnitConversion;

namespace ModelInput {

// One rotation year's row of the project's curve numbers.
struct CurveNumberRow {
  int32_t RotationYear = 0;
  std::optional<double> FallowCalculated, CropCalculated, FallowManual, CropManual;
};

// One observation date of a soil kind and its layer values.
struct ObservedDate {
  std::optional<double> Date;  // day number; none when empty
  bool SetToObserved = false;
  std::vector<std::pair<int32_t, double>> Layers;  // (layer, value) in stored order
};

struct ObservedKind {
  std::string Units;  // unit of the values
  std::vector<ObservedDate> Dates;  // in stored order
};

struct ObservedRunoffDay {
  std::optional<double> Date;
  double Value = 0;
};

// The five soil kinds in the file's order.
enum ObservedKindIndex { Moisture, Salinity, Nitrate, Ammonium, Tracer, ObservedKindCount };

struct FieldProjectSnapshot : InputStamp {
  std::string FileName;  // the project file's absolute path
  std::string BasePath;  // the input file is BasePath + ".kvf"
  std::string Description;
  double StartDate = 0, EndDate = 0;  // day numbers
  std::string ClimateFile, ManagementFile, SoilFile;  // as stored: relative to AppPath or absolute
  bool OutputAnnual = false, OutputMonthly = false, OutputDaily = false, OutputIrrigation = false,
       OutputGraph = false, OutputSalinity = false, OutputNitrogen = false;
  int32_t DetailedLevel = 0;
  bool UseManualCurveNumbers = false;
  bool UseObservedRunoff = false;
  std::vector<CurveNumberRow> CurveNumbers;
  ObservedKind Observed[ObservedKindCount];
  std::string RunoffUnits;
  std::vector<ObservedRunoffDay> ObservedRunoff;
  // Beside the project (with the stamp).
  int32_t SoilEquation = 1;  // the program's setting
  TemplateTable Templates;

  std::string InputFile() const { return BasePath + ".kvf"; }
};

// Fills the project's own values (everything up to ObservedRunoff) from an open
// field project file; FileName, BasePath and the values beside the project are
// the caller's.
void ReadProjectTables(Database& Project, FieldProjectSnapshot& Snapshot);

// The snapshot of an open field project: its own values (ReadProjectTables),
// FileName `ProjectPath`, BasePath beside it, AppPath `DataRoot` and the data
// files' `Templates`. The rest of the stamp (user, version, write time) and the
// soil equation keep their defaults: they are the caller's.
FieldProjectSnapshot FieldProjectOf(Database& Project, const std::string& ProjectPath, const std::string& DataRoot,
                                    TemplateTable Templates);

// The project's calculated curve numbers from its linked management, crop and
// soil files (stored paths made absolute against AppPath, read with Templates),
// as the project window keeps them: one row per rotation year of the
// management file (rows beyond dropped, missing ones added), each row's manual
// entries kept with it.
void CalculateCurveNumbers(FieldProjectSnapshot& Snapshot);

// The snapshot of the field project file at `ProjectPath`, read whole with the
// data root's template of its type, the data files' templates taken from the
// data root's file types file (DataRootTemplates), its curve numbers calculated
// again (CalculateCurveNumbers). A project file that cannot be read whole throws
// InputError titled "Data Error".
FieldProjectSnapshot ReadFieldProject(const std::string& ProjectPath, const std::string& DataRoot);

// Writes Snapshot.InputFile(). True when the file was written whole; false when
// the write was cancelled (the earlier file, if any, is kept). A data error that
// stops the write throws InputError; a file that cannot be read or written
// throws the error of the failing step. Either way the earlier file is kept.
bool WriteFieldInput(const FieldProjectSnapshot& Snapshot, UnitConversion& Units, InputHost& Host);

}  // namespace ModelInput
