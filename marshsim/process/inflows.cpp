// The inflow series: the field-to-pond files of the watershed and irrigated
// fields and the pond-to-pond files of the input ponds, read in step with the
// pond's calendar, and the hourly rates made from the day's rows.

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <variant>

#include "common/DateTime.h"
#include "common/Errors.h"
#include "common/InputValues.h"
#include "common/Text.h"
#include "marshsim/process/Processes.h"

namespace MarshSimProcess {
namespace {

bool MarkerLine(const std::string& Line, const std::string& Marker) {
  if (Line.size() < Marker.size()) return false;
  return Text::CompareText(Line.substr(0, Marker.size()), Marker, true) == 0;
}

// Reads up to the marker line, then drops the column and unit lines. Returns
// the number of cells of the column line: every row of the table has as many.
std::size_t SkipHead(InputFile& File, const std::string& Marker) {
  if (!File.IsOpen() || File.AtEnd()) return 0;
  std::string line = File.ReadLine();
  while (!File.AtEnd() && !MarkerLine(line, Marker)) line = File.ReadLine();
  std::size_t cells = 0;
  if (!File.AtEnd()) cells = Text::SplitText(File.ReadLine(), "\t").size();
  if (!File.AtEnd()) File.ReadLine();
  return cells;
}

using FieldTarget = std::variant<std::string*, int32_t*, double*>;

// One row split at TAB characters, pieces trimmed, into the targets in order.
// A row with fewer cells than its table (Cells, at least the targets) is an
// error naming the file and line: its missing cells would silently keep the
// day before's values. Nothing at the end of the file.
bool ReadRow(InputFile& File, std::size_t Cells, std::initializer_list<FieldTarget> Targets) {
  if (!File.IsOpen() || File.AtEnd()) return false;
  const std::string line = File.ReadLine();
  std::vector<std::string> pieces = Text::SplitText(line, "\t");
  const std::size_t required = std::max(Cells, Targets.size());
  if (pieces.size() < required)
    throw Errors::RuntimeError(Errors::InvalidArgument, {},
                               "line " + std::to_string(File.LineCount()) + " of " + File.Path() + " has " +
                                   std::to_string(pieces.size()) + " of its " + std::to_string(required) + " cells");
  std::size_t k = 0;
  for (const FieldTarget& target : Targets) {
    if (k >= pieces.size()) break;
    const std::string piece = Text::Trim(pieces[k++]);
    try {
      std::visit([&](auto* value) { InputValues::StoreValue(piece, *value); }, target);
    } catch (const NumberedError& error) {
      throw Errors::RuntimeError(error.Number, {},
                                 error.Description + ": \"" + piece + "\" in line " +
                                     std::to_string(File.LineCount()) + " of " + File.Path());
    }
  }
  return true;
}

// A row's date comes from its day, month and year.
double RowDate(int32_t Day, int32_t Month, int32_t Year) { return DateTime::DateSerial(Year, Month, Day); }

// The next row of a source's file into Row; false at the end of the file.
// Each kind of source has its cells; only the values the run uses are kept.
bool ParseWatershedRow(InputFile& File, std::size_t Cells, SourceRow& Row) {
  std::string dateText;  // the row's day, month and year make its date
  int32_t day = 0, month = 0, year = 0;
  double& pet = Row.Values[0];
  double& precip = Row.Values[1];
  double& runoff = Row.Values[2];
  double& drainage = Row.Values[3];
  if (!ReadRow(File, Cells, {&dateText, &day, &month, &year, &pet, &precip, &runoff, &drainage})) return false;
  Row.Date = RowDate(day, month, year);
  return true;
}

bool ParseIrrigatedRow(InputFile& File, std::size_t Cells, SourceRow& Row) {
  std::string dateText;
  int32_t day = 0, month = 0, year = 0;
  double pet = 0, precip = 0, runoff = 0, drainage = 0;  // in, not used here
  double& depth = Row.Values[0];
  if (!ReadRow(File, Cells, {&dateText, &day, &month, &year, &pet, &precip, &runoff, &drainage, &depth}))
    return false;
  Row.Date = RowDate(day, month, year);
  return true;
}

bool ParseInputPondRow(InputFile& File, std::size_t Cells, SourceRow& Row) {
  std::string dateText;
  int32_t day = 0, month = 0, year = 0;
  double* const values = Row.Values.data();
  if (!ReadRow(File, Cells, {&dateText, &day, &month, &year, values, values + 1, values + 2, values + 3, values + 4}))
    return false;
  Row.Date = RowDate(day, month, year);
  return true;
}

// The row after the last one the run took, into the source; at the end of its
// rows the source keeps the date of its last row, so it has no row for any
// later day.
const SourceRow* NextRow(SourceRows& Table) {
  return Table.Taken < Table.Rows.size() ? &Table.Rows[Table.Taken++] : nullptr;
}

void TakeWatershedRow(WatershedSource& f) {
  if (const SourceRow* row = NextRow(f.Table)) {
    f.Date = row->Date;
    f.PET = row->Values[0];
    f.Precip = row->Values[1];
    f.Runoff = row->Values[2];
    f.Drainage = row->Values[3];
  }
}

void TakeIrrigatedRow(IrrigatedSource& f) {
  if (const SourceRow* row = NextRow(f.Table)) {
    f.Date = row->Date;
    f.Depth = row->Values[0];
  }
}

void TakeInputPondRow(InputPondSource& p) {
  if (const SourceRow* row = NextRow(p.Table)) {
    p.Date = row->Date;
    p.Seepage = row->Values[0];
    p.Supply = row->Values[1];
    p.Drawdown = row->Values[2];
    p.Pipe = row->Values[3];
    p.Spillway = row->Values[4];
  }
}

bool HasRowsLeft(const SourceRows& Table) { return Table.Taken < Table.Rows.size(); }

template <class Source, class TakeNext>
void AdvanceSource(MarshSimState& s, Source& Src, const char* Kind, int32_t Number, const char* Effect,
                   std::vector<std::string>& Warnings, TakeNext Take) {
  while (HasRowsLeft(Src.Table) && Src.Date < s.CurrentDate) Take(Src);
  Src.InStep = Src.Date == s.CurrentDate;
  if (Src.InStep) {
    Src.Warned = false;
  } else if (!Src.Warned) {
    Src.Warned = true;
    Warnings.push_back("WARNING: " + std::string(Kind) + " " + std::to_string(Number) + " HAS NO ROW FOR " +
                       s.DateText + "; " + Effect + " ON THE DAYS WITHOUT A ROW");
  }
}

// Reads a source's file through once, from its head to the first row after
// the run's end (the run reads no further), and keeps its rows for the run. A
// row that the run could not take goes into Errors and ends the reading.
// Returns the date of the first row, if any.
template <class Source, class ParseNext>
std::optional<double> LoadSource(MarshSimState& s, Source& Src, const char* Marker, const char* Kind,
                                 int32_t Number, std::vector<std::string>& Errors, ParseNext Parse) {
  Src.Table = SourceRows{};
  if (!Src.Reader.IsOpen()) return std::nullopt;  // the input checks report a missing file
  // Room for every row a file of its size can hold (a row has at least eight
  // cells and their TABs), taken at once: grown step by step, the rows would
  // be copied into fresh memory again and again.
  std::error_code unknown;
  const std::uintmax_t bytes = std::filesystem::file_size(Src.Reader.Path(), unknown);
  if (!unknown) Src.Table.Rows.reserve(static_cast<std::size_t>(bytes / 16 + 1));
  try {
    Src.RowCells = SkipHead(Src.Reader, Marker);
    SourceRow row;
    while (!Src.Reader.AtEnd()) {
      row = SourceRow{};
      if (!Parse(Src.Reader, Src.RowCells, row)) break;
      Src.Table.Rows.push_back(row);
      if (row.Date > s.EndDate) break;  // the run reads no further
    }
  } catch (const NumberedError& error) {
    // A row the run could not read is an input error of the pond.
    Errors.push_back(std::string(Kind) + " " + std::to_string(Number) + ": " + error.Description);
  }
  if (Src.Table.Rows.empty()) return std::nullopt;
  return Src.Table.Rows.front().Date;
}

}  // namespace

std::vector<std::string> CheckSources(MarshSimState& s) {
  std::vector<std::string> errors;
  double runStart = s.StartDate;
  const int32_t watersheds = std::min<int32_t>(s.WatershedCount, static_cast<int32_t>(s.Watersheds.size()));
  for (int32_t k = 0; k < watersheds; ++k) {
    auto first = LoadSource(s, s.Watersheds[k], "Field Output", "WATERSHED FIELD", k + 1, errors, ParseWatershedRow);
    if (first && *first > runStart) runStart = *first;
  }
  const int32_t irrigated = std::min<int32_t>(s.IrrigatedCount, static_cast<int32_t>(s.Irrigated.size()));
  for (int32_t k = 0; k < irrigated; ++k)
    LoadSource(s, s.Irrigated[k], "Field Output", "IRRIGATED FIELD", k + 1, errors, ParseIrrigatedRow);
  const int32_t ponds = std::min<int32_t>(s.InputPondCount, static_cast<int32_t>(s.InputPonds.size()));
  for (int32_t k = 0; k < ponds; ++k)
    LoadSource(s, s.InputPonds[k], "Pond Output", "INPUT POND", k + 1, errors, ParseInputPondRow);
  if (errors.empty() && runStart > s.EndDate) {
    errors.push_back("Not all files simulated or compatible for the simulation period.");
    errors.push_back("Rerun all watershed field simulations and retry simulation.");
  }
  return errors;
}

bool AlignInflows(MarshSimState& s) {
  s.RunStart = s.StartDate;
  s.InflowsInStep = true;
  const int32_t watersheds = std::min<int32_t>(s.WatershedCount, static_cast<int32_t>(s.Watersheds.size()));
  for (int32_t k = 0; k < watersheds; ++k) {
    WatershedSource& f = s.Watersheds[k];
    f.Table.Taken = 0;
    TakeWatershedRow(f);
    if (f.Date > s.RunStart) s.RunStart = f.Date;
  }
  if (s.RunStart > s.EndDate) return false;
  const int32_t irrigated = std::min<int32_t>(s.IrrigatedCount, static_cast<int32_t>(s.Irrigated.size()));
  for (int32_t k = 0; k < irrigated; ++k) {
    s.Irrigated[k].Table.Taken = 0;
    TakeIrrigatedRow(s.Irrigated[k]);
  }
  const int32_t ponds = std::min<int32_t>(s.InputPondCount, static_cast<int32_t>(s.InputPonds.size()));
  for (int32_t k = 0; k < ponds; ++k) {
    s.InputPonds[k].Table.Taken = 0;
    TakeInputPondRow(s.InputPonds[k]);
  }
  for (int32_t k = 0; k < watersheds; ++k) s.Watersheds[k].Area *= SquareFeetPerAcre;
  return true;
}

bool ReadWatershedDay(MarshSimState& s, std::string& Missing) {
  const int32_t watersheds = std::min<int32_t>(s.WatershedCount, static_cast<int32_t>(s.Watersheds.size()));
  for (int32_t k = 0; k < watersheds; ++k) {
    WatershedSource& f = s.Watersheds[k];
    while (HasRowsLeft(f.Table) && f.Date < s.CurrentDate) TakeWatershedRow(f);
    if (f.Date != s.CurrentDate) {
      s.InflowsInStep = false;
      Missing = "WATERSHED FIELD " + std::to_string(k + 1) + " (" + f.File + ") HAS NO ROW FOR " + s.DateText;
      return false;
    }
  }
  return true;
}

void ReadOtherSourcesDay(MarshSimState& s, std::vector<std::string>& Warnings) {
  const int32_t irrigated = std::min<int32_t>(s.IrrigatedCount, static_cast<int32_t>(s.Irrigated.size()));
  for (int32_t k = 0; k < irrigated; ++k)
    AdvanceSource(s, s.Irrigated[k], "IRRIGATED FIELD", k + 1, "IT WITHDRAWS NOTHING", Warnings, TakeIrrigatedRow);
  const int32_t ponds = std::min<int32_t>(s.InputPondCount, static_cast<int32_t>(s.InputPonds.size()));
  for (int32_t k = 0; k < ponds; ++k)
    AdvanceSource(s, s.InputPonds[k], "INPUT POND", k + 1, "IT BRINGS NOTHING", Warnings, TakeInputPondRow);
}

void SourceRates(MarshSimState& s) {
  const double precip = s.Watersheds.empty() ? 0 : s.Watersheds[0].Precip;  // in
  const double pet = s.Watersheds.empty() ? 0 : s.Watersheds[0].PET;        // in
  s.HourlyPrecip = precip * FeetPerInch / 24;
  s.HourlyEvaporation = pet * FeetPerInch / 24;
  s.HourlyNetRain = (precip - pet) / 24;

  s.HourlyRunoff = s.HourlyInterflow = 0;
  const int32_t watersheds = std::min<int32_t>(s.WatershedCount, static_cast<int32_t>(s.Watersheds.size()));
  for (int32_t k = 0; k < watersheds; ++k) {
    const WatershedSource& f = s.Watersheds[k];
    s.HourlyRunoff += f.Runoff / 24 * FeetPerInch * f.Area;
    if (f.Drainage > 0) s.HourlyInterflow += f.Drainage * FeetPerInch * f.Interflow * f.Area / 24;
  }

  s.HourlyIrrigation = 0;
  const int32_t irrigated = std::min<int32_t>(s.IrrigatedCount, static_cast<int32_t>(s.Irrigated.size()));
  for (int32_t k = 0; k < irrigated; ++k) {
    const IrrigatedSource& f = s.Irrigated[k];
    if (f.InStep && f.Efficiency > 0)
      s.HourlyIrrigation += f.Depth * FeetPerInch * f.Area * SquareFeetPerAcre / f.Efficiency / 24;
  }

  s.HourlySeepIn = s.HourlySupplyIn = s.HourlyDrawdownIn = s.HourlyPipeIn = s.HourlySpillIn = 0;
  const int32_t ponds = std::min<int32_t>(s.InputPondCount, static_cast<int32_t>(s.InputPonds.size()));
  for (int32_t k = 0; k < ponds; ++k) {
    const InputPondSource& p = s.InputPonds[k];
    if (!p.InStep) continue;
    s.HourlySeepIn += p.Seepage / 24 * p.SeepageShare;
    s.HourlySupplyIn += p.Supply / 24 * p.SupplyShare;
    s.HourlyDrawdownIn += p.Drawdown / 24 * p.DrawdownShare;
    s.HourlyPipeIn += p.Pipe / 24 * p.PipeShare;
    s.HourlySpillIn += p.Spillway / 24 * p.SpillwayShare;
  }
}

}  // namespace MarshSimProcess
