// The inflow series: the field-to-pond files of the watershed and irrigated
// fields and the pond-to-pond files of the input ponds, read in step with the
// pond's calendar, and the hourly rates made from the day's rows.

#include <algorithm>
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

using Target = std::variant<std::string*, int32_t*, double*>;

// One row split at TAB characters, pieces trimmed, into the targets in order.
// A row with fewer cells than its table (Cells, at least the targets) is an
// error naming the file and line: its missing cells would silently keep the
// day before's values. Nothing at the end of the file.
bool ReadRow(InputFile& File, std::size_t Cells, std::initializer_list<Target> Targets) {
  if (!File.IsOpen() || File.AtEnd()) return false;
  const std::string line = File.ReadLine();
  std::vector<std::string> pieces = Text::SplitText(line, "\t");
  const std::size_t required = std::max(Cells, Targets.size());
  if (pieces.size() < required)
    throw Errors::RuntimeError(Errors::InvalidArgument, {},
                               "line " + std::to_string(File.LineCount()) + " of " + File.Path() + " has " +
                                   std::to_string(pieces.size()) + " of its " + std::to_string(required) + " cells");
  std::size_t k = 0;
  for (const Target& target : Targets) {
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

// A row's date comes from its day, month and year; at the end of a file the
// source keeps the date of its last row, so it has no row for any later day.
double RowDate(MarshSimState&, int32_t Day, int32_t Month, int32_t Year) {
  return DateTime::DateSerial(Year, Month, Day);
}

void ReadWatershedRow(MarshSimState& s, WatershedSource& f) {
  std::string dateText;  // the row's day, month and year make its date
  int32_t day = 0, month = 0, year = 0;
  if (!ReadRow(f.Reader, f.RowCells, {&dateText, &day, &month, &year, &f.PET, &f.Precip, &f.Runoff, &f.Drainage}))
    return;
  f.Date = RowDate(s, day, month, year);
}

void ReadIrrigatedRow(MarshSimState& s, IrrigatedSource& f) {
  std::string dateText;
  int32_t day = 0, month = 0, year = 0;
  double pet = 0, precip = 0, runoff = 0, drainage = 0;  // in, not used here
  if (!ReadRow(f.Reader, f.RowCells, {&dateText, &day, &month, &year, &pet, &precip, &runoff, &drainage, &f.Depth}))
    return;
  f.Date = RowDate(s, day, month, year);
}

void ReadInputPondRow(MarshSimState& s, InputPondSource& p) {
  std::string dateText;
  int32_t day = 0, month = 0, year = 0;
  if (!ReadRow(p.Reader, p.RowCells,
               {&dateText, &day, &month, &year, &p.Seepage, &p.Supply, &p.Drawdown, &p.Pipe, &p.Spillway}))
    return;
  p.Date = RowDate(s, day, month, year);
}

template <class Source, class ReadNext>
void AdvanceSource(MarshSimState& s, Source& Src, const char* Kind, int32_t Number, const char* Effect,
                   std::vector<std::string>& Warnings, ReadNext Read) {
  while (Src.Reader.IsOpen() && !Src.Reader.AtEnd() && Src.Date < s.CurrentDate) Read(s, Src);
  Src.InStep = Src.Date == s.CurrentDate;
  if (Src.InStep) {
    Src.Warned = false;
  } else if (!Src.Warned) {
    Src.Warned = true;
    Warnings.push_back("WARNING: " + std::string(Kind) + " " + std::to_string(Number) + " HAS NO ROW FOR " +
                       s.DateText + "; " + Effect + " ON THE DAYS WITHOUT A ROW");
  }
}

// Reads a source's file through, in a reader of its own, as the run will read
// it: from its head to the first row after the run's end. A row that the run
// could not take goes into Errors. Returns the date of the first row, if any.
template <class Source, class ReadNext>
std::optional<double> ScanSource(MarshSimState& s, const Source& Real, const char* Marker, const char* Kind,
                                 int32_t Number, std::vector<std::string>& Errors, ReadNext Read) {
  if (!Real.Reader.IsOpen()) return std::nullopt;  // the input checks report a missing file
  Source probe;
  std::optional<double> first;
  try {
    probe.Reader.Open(Real.Reader.Path());
    probe.RowCells = SkipHead(probe.Reader, Marker);
    while (!probe.Reader.AtEnd()) {
      Read(s, probe);
      if (!first) first = probe.Date;
      if (probe.Date > s.EndDate) break;  // the run reads no further
    }
  } catch (const NumberedError& error) {
    // A row the run could not read is an input error of the pond.
    Errors.push_back(std::string(Kind) + " " + std::to_string(Number) + ": " + error.Description);
  }
  return first;
}

}  // namespace

std::vector<std::string> CheckSources(MarshSimState& s) {
  std::vector<std::string> errors;
  double runStart = s.StartDate;
  const int32_t watersheds = std::min<int32_t>(s.WatershedCount, static_cast<int32_t>(s.Watersheds.size()));
  for (int32_t k = 0; k < watersheds; ++k) {
    auto first = ScanSource(s, s.Watersheds[k], "Field Output", "WATERSHED FIELD", k + 1, errors, ReadWatershedRow);
    if (first && *first > runStart) runStart = *first;
  }
  const int32_t irrigated = std::min<int32_t>(s.IrrigatedCount, static_cast<int32_t>(s.Irrigated.size()));
  for (int32_t k = 0; k < irrigated; ++k)
    ScanSource(s, s.Irrigated[k], "Field Output", "IRRIGATED FIELD", k + 1, errors, ReadIrrigatedRow);
  const int32_t ponds = std::min<int32_t>(s.InputPondCount, static_cast<int32_t>(s.InputPonds.size()));
  for (int32_t k = 0; k < ponds; ++k)
    ScanSource(s, s.InputPonds[k], "Pond Output", "INPUT POND", k + 1, errors, ReadInputPondRow);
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
    f.RowCells = SkipHead(f.Reader, "Field Output");
    ReadWatershedRow(s, f);
    if (f.Date > s.RunStart) s.RunStart = f.Date;
  }
  if (s.RunStart > s.EndDate) return false;
  const int32_t irrigated = std::min<int32_t>(s.IrrigatedCount, static_cast<int32_t>(s.Irrigated.size()));
  for (int32_t k = 0; k < irrigated; ++k) {
    s.Irrigated[k].RowCells = SkipHead(s.Irrigated[k].Reader, "Field Output");
    ReadIrrigatedRow(s, s.Irrigated[k]);
  }
  const int32_t ponds = std::min<int32_t>(s.InputPondCount, static_cast<int32_t>(s.InputPonds.size()));
  for (int32_t k = 0; k < ponds; ++k) {
    s.InputPonds[k].RowCells = SkipHead(s.InputPonds[k].Reader, "Pond Output");
    ReadInputPondRow(s, s.InputPonds[k]);
  }
  for (int32_t k = 0; k < watersheds; ++k) s.Watersheds[k].Area *= SquareFeetPerAcre;
  return true;
}

bool ReadWatershedDay(MarshSimState& s, std::string& Missing) {
  const int32_t watersheds = std::min<int32_t>(s.WatershedCount, static_cast<int32_t>(s.Watersheds.size()));
  for (int32_t k = 0; k < watersheds; ++k) {
    WatershedSource& f = s.Watersheds[k];
    while (f.Reader.IsOpen() && !f.Reader.AtEnd() && f.Date < s.CurrentDate) ReadWatershedRow(s, f);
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
    AdvanceSource(s, s.Irrigated[k], "IRRIGATED FIELD", k + 1, "IT WITHDRAWS NOTHING", Warnings, ReadIrrigatedRow);
  const int32_t ponds = std::min<int32_t>(s.InputPondCount, static_cast<int32_t>(s.InputPonds.size()));
  for (int32_t k = 0; k < ponds; ++k)
    AdvanceSource(s, s.InputPonds[k], "INPUT POND", k + 1, "IT BRINGS NOTHING", Warnings, ReadInputPondRow);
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
