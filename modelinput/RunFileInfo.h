#pragma once
// What a pond project knows of the output files it takes water from: a field
// run's field-to-pond file (".fpin", table "Field Output") or a pond run's
// pond-to-pond file (".ppin", table "Pond Output"). The project's lists show a
// file's run description and simulated dates, its snapshot takes the
// description, and Begin checks that the watershed fields cover the simulation
// period.
#include <cstdint>
#include <optional>
#include <string>

namespace ModelInput {

struct RunFileInfo {
  bool Exists = false;
  std::string Description;           // "Description" of the block "SIMULATION FOR:"; empty when none
  std::optional<double> First, Last;  // the first and last day of the output table; none when it has no rows
  // What the pond model would meet reading it: a file that exists but holds no
  // output table (empty, binary, another kind's), or whose table's rows stop
  // before the file's end at a line that is no row (the line's number, from 1;
  // 0 when the rows run to the end, or to empty lines that end the file).
  bool NoTable = false;
  int64_t StoppedAt = 0;
};

// Reads the file at `Path` (Windows-1252 text): its description and the dates
// of the rows of `OutputTable`, which follow the table's name and two header
// lines, each row's date made of its DAY, MONTH and YEAR cells. The table ends
// at an empty line, at the end of the file or at a row that is not a date row;
// ended anywhere but at the end of the file (empty lines may follow it), the
// rows stopped part way (StoppedAt). Without `Dates` the reading stops at the
// table's name: the description only.
RunFileInfo ReadRunFileInfo(const std::string& Path, const std::string& OutputTable, bool Dates = true);

}  // namespace ModelInput
