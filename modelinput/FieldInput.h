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

#include "modelinput/TemplateTable.h"

class Database;
class UnitConversion;

namespace ModelInput {

// What the writer asks of its caller while it works.
class FieldInputHost {
 public:
  virtual ~FieldInputHost() = default;
  // True once the write is to stop; tested at the writer's check points.
  virtual bool Cancelled() { return false; }
  // A step of the work: its text and its place (0 to the step count).
  virtual void Step(const std::string& /*Text*/, double /*Value*/) {}
  // A data error the user may pass over (OK, true) or stop the write on (Cancel, false).
  virtual bool ConfirmDataError(const std::string& /*Title*/, const std::string& /*Text*/) { return true; }
};

// A data error that stops the write: its text names what is wrong.
struct FieldInputError {
  std::string Title;
  std::string Text;
};

// The current user's record of the users table.
struct UserRecord {
  std::string Name, Title, Organization, Address;
};

struct ProgramVersion {
  int32_t Major = 1, Minor = 0, Revision = 0;
};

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

struct FieldProjectSnapshot {
  std::string FileName;  // the project file's absolute path
  std::string BasePath;  // the input file is BasePath + ".kvf"
  std::string AppPath;   // the data root, against which stored paths are made absolute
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
  // Beside the project.
  std::optional<UserRecord> User;  // none when the current user has no record
  int32_t SoilEquation = 1;
  ProgramVersion Version;
  TemplateTable Templates;
  double WrittenAt = 0;  // local day number of the write; 0: now

  std::string InputFile() const { return BasePath + ".kvf"; }
};

// Fills the project's own values (everything up to ObservedRunoff) from an open
// field project file; FileName, BasePath and the values beside the project are
// the caller's.
void ReadProjectTables(Database& Project, FieldProjectSnapshot& Snapshot);

// Writes Snapshot.InputFile(). True when the file was written whole; false when
// the write was cancelled (the earlier file, if any, is kept). A data error that
// stops the write throws FieldInputError; a file that cannot be read or written
// throws the error of the failing step. Either way the earlier file is kept.
bool CreateKVFFile(const FieldProjectSnapshot& Snapshot, UnitConversion& Units, FieldInputHost& Host);

}  // namespace ModelInput
