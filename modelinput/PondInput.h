#pragma once
// The pond model input file (".pnd"): a pond project written as the keyword text
// the pond model reads, in English units, Windows-1252 with CR LF line ends.
//
// The writer works from a snapshot of the project taken on the GUI thread (or
// read from the project file): the project's values with the unit name each was
// stored in, the user record, the program version, and the run descriptions of
// the field and pond files it takes water from. It writes through the replace-file writer, as the
// field writer does: the file appears whole or not at all, and a cancel or an
// error keeps an earlier file byte for byte. Its caller's side, its data error
// and its stamp are those of every model input file (modelinput/InputFile.h).

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "modelinput/InputFile.h"

class Database;
class UnitConversion;

namespace ModelInput {

// A value with the unit name it was stored in.
struct Measure {
  double Value = 0;
  std::string Units;
};

// A table of day-of-year rows ("Pond Bottom Seepage", "Water Table", "Outlet Pipe: Date-Crest").
struct PondDatedRow {
  std::optional<double> Date;  // day number (any year: its month and day count); none when empty
  double Value = 0;
};
struct PondDatedTable {
  std::string Units;  // of the values
  std::vector<PondDatedRow> Rows;  // in stored order
};

// "Pond: Depth-Area" (depth, area) and "Outlet Pipe: Stage-Discharge" (stage, discharge).
struct PondPairTable {
  std::string FirstUnits, SecondUnits;
  std::vector<std::pair<double, double>> Rows;  // in the table's order (the window keeps it sorted on the first)
};

// "External Input", "Supply Pump", "Drawdown Pump".
struct PondEventRow {
  std::optional<double> Start, End;  // day numbers; none when empty
  double Flow = 0;
  std::optional<double> DailyDuration;  // none: the flow runs all day
};
struct PondEventTable {
  std::string FlowUnits, DurationUnits;
  std::vector<PondEventRow> Rows;
};

// "Watershed Fields" and "Irrigated Fields".
struct PondFieldRow {
  std::string File;  // as stored: relative to AppPath or absolute
  std::optional<std::string> Description;  // from the file's run; none when the file is not there
  double Area = 0;
  double Percent = 0;  // deep drainage share, or irrigation efficiency
};
struct PondFieldTable {
  std::string AreaUnits, PercentUnits;
  std::vector<PondFieldRow> Rows;
};

// "Input Ponds": the shares of the upstream pond's outflows, in the file's order.
enum PondShareIndex { ShareSeepage, ShareSupplyPump, ShareDrawdownPump, ShareOutletPipe, ShareSpillway, ShareCount };
struct PondInputRow {
  std::string File;
  std::optional<std::string> Description;  // from the file's run, as a field's
  std::array<double, ShareCount> Shares{};
};
struct PondInputTable {
  std::array<std::string, ShareCount> Units;
  std::vector<PondInputRow> Rows;
};

struct PondProjectSnapshot : InputStamp {
  std::string FileName;  // the project file's absolute path
  std::string BasePath;  // the input file is BasePath + ".pnd"
  std::string Description;
  std::optional<double> StartDate, EndDate;             // day numbers; none when the project leaves one empty
  double GrowingSeasonStart = 0, GrowingSeasonEnd = 0;  // day numbers (month and day count)
  Measure MinInundationDuration;                        // a time, written in days
  Measure IrrigationLowerLimit, SpillwayCrest, InitialWaterDepth, PondBottomInfiltration;
  Measure ExternalInputUpperLimit, ExternalInputLowerLimit, SupplyPumpLowerLimit, DrawdownPumpUpperLimit,
      DrawdownPumpLowerLimit;
  // A new project's choices: every output but the daily table.
  bool OutputAnnual = true, OutputMonthly = true, OutputDaily = false, OutputDepthDuration = true,
       OutputInundation = true, OutputDetailed = true, OutputGraph = true;
  PondPairTable DepthArea;
  PondDatedTable Seepage, WaterTable;
  PondEventTable ExternalInput;
  PondDatedTable DateCrest;
  PondPairTable StageDischarge;
  PondEventTable SupplyPump, DrawdownPump;
  PondFieldTable WatershedFields, IrrigatedFields;
  PondInputTable InputPonds;

  std::string InputFile() const { return BasePath + ".pnd"; }
};

// Fills the project's own values (everything up to InputPonds) from an open pond
// project file, as the project window holds them: a leading empty "General"
// record dropped, the depth-area and stage-discharge tables sorted on depth and
// stage. Descriptions are left unknown; FileName, BasePath and the values beside
// the project are the caller's.
void ReadPondProjectTables(Database& Project, PondProjectSnapshot& Snapshot);

// The snapshot of an open pond project: its own values (ReadPondProjectTables),
// FileName `ProjectPath`, BasePath beside it, AppPath `DataRoot`, and the
// description of each field and pond file it takes water from, read from the
// file (none when it is not there). The rest of the stamp (user, version, write
// time) keeps its defaults: it is the caller's.
PondProjectSnapshot PondProjectOf(Database& Project, const std::string& ProjectPath, const std::string& DataRoot);

// The snapshot of the pond project file at `ProjectPath`, read whole with the
// data root's template of its type (DataRootTemplates). A project file that
// cannot be read whole throws InputError titled "Data Error".
PondProjectSnapshot ReadPondProject(const std::string& ProjectPath, const std::string& DataRoot);

// The first value of the project that is no finite number in the unit the
// input file holds it in (a stored value too large for that unit, such as 1e308
// m in feet, or a value that is not a number), as the text of a "Data Error"
// naming its table and field; none when every value can be written.
std::optional<std::string> PondValueError(const PondProjectSnapshot& Snapshot, UnitConversion& Units);

// Writes Snapshot.InputFile(). True when the file was written whole; false when
// the write was cancelled (the earlier file, if any, is kept). Two rows of a
// dated table on one day of the year, or a value PondValueError names, stop the
// write with an InputError titled "Data Error"; a file that cannot be
// written throws the error of the failing step. Either way the earlier file is kept.
bool WritePondInput(const PondProjectSnapshot& Snapshot, UnitConversion& Units, InputHost& Host);

}  // namespace ModelInput
