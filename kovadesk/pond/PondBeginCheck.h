#pragma once
// The checks Begin makes before it writes a pond project's model input: the
// project must have a watershed field, a depth-area profile and (with an outlet
// pipe) a stage-discharge table reaching the spillway crest, a simulation period
// that does not end before it starts, and simulated field and pond files whose
// outputs cover that period. Pure: the window gathers what it knows of the
// project and of its file lists, and shows the message of the first failure.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Pond {

// A field or pond file of the project's lists, as stored, with what is known of
// its output: whether it exists and, for a watershed field, the first and last
// dates of its output table (none when unknown or unreadable).
struct BeginCheckFile {
  std::string File;
  bool Exists = false;
  std::optional<double> First, Last;
  // The file holds no output table, or its rows stop part way at this line
  // (RunFileInfo): the model would run on part of it, or on none.
  bool NoTable = false;
  int64_t StoppedAt = 0;
};

struct BeginCheckInput {
  double SpillwayCrest = 0;
  std::string CrestUnits;               // as the window shows them
  std::vector<double> Depths;           // the "Depth" values of "Pond: Depth-Area", in the table's order
  std::vector<double> OutletPipeCrests; // "Crest" of "Outlet Pipe: Date-Crest"
  std::vector<double> Stages;           // "Stage" of "Outlet Pipe: Stage-Discharge"
  std::optional<double> StartDate, EndDate;  // none when the project leaves the date empty
  std::vector<BeginCheckFile> WatershedFields, IrrigatedFields, InputPonds;
};

// The period that all of `Files` were simulated for: the latest first day and
// the earliest last day, crossed when the files do not overlap; none when
// there is no file, or a file is missing or has no simulated days.
std::optional<std::pair<double, double>> CommonPeriod(const std::vector<BeginCheckFile>& Files);

// The message of the first failed check (shown with the title "Data Error"),
// a file that cannot be read whole named after every file exists,
// or none when the project can be run. A file is named as stored, with "/"
// between its folders however it was stored (a user reads a Linux path).
std::optional<std::string> BeginCheck(const BeginCheckInput& Input);

}  // namespace Pond
