/*
 * Turns a keyword text file into a filled MarshSimState and then checks that state for input that
 * can't be run. A main loop takes one line at a time; a line that starts with a known keyword
 * hands control to a block, which itself reads the lines that belong to it before the loop goes
 * on. Blocks write straight into the state, open the source files they name and collect problems
 * as messages instead of stopping. The checks run afterwards on the same state, since they rely on
 * the counts, tables and open readers that reading leaves behind.
 */
#include "marshsim/input/Reader.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <variant>

#include "common/DateTime.h"
#include "common/ErrorNumber.h"
#include "common/FileUtilities.h"
#include "common/InputValues.h"
#include "common/Text.h"

namespace MarshSimInput {
namespace {

using NumberTarget = std::variant<int32_t*, double*>;

// Compares only as far as the keyword goes, so text after the keyword is accepted. Folding covers
// the letters A to Z only, and a line shorter than the keyword doesn't match.
bool StartsWithIgnoringCase(const std::string& Line, const char* Keyword) {
  std::size_t i = 0;
  for (; Keyword[i] != '\0'; ++i) {
    if (i >= Line.size()) return false;
    char a = Line[i], b = Keyword[i];
    if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
    if (b >= 'A' && b <= 'Z') b = static_cast<char>(b - 'A' + 'a');
    if (a != b) return false;
  }
  return true;
}

std::string Number2(double Value) { return Text::NumberFormat(Value, 2, 0, AlignRight, 0, 0, false); }

// Keeps references to the state, the input and both sinks, so it must not outlive them; only the
// folder is copied. ReadInput uses it as a temporary within one statement, which keeps those
// references valid.
class Reader {
 public:
  Reader(MarshSimState& State, InputFile& Input, const std::string& Folder, const LineSink& Echo,
         const RangeSink& Range)
      : s_(State), in_(Input), folder_(Folder), echo_(Echo), range_(Range) {}

  // The loop sees keyword lines and whatever lies between blocks, because a block takes its own
  // data lines from the same input. Data lines are therefore not echoed.
  void Run() {
    while (!in_.AtEnd()) {
      std::string line = in_.ReadLine();
      // Keywords must start in the first column: a line indented by three blanks counts as a
      // comment even if a keyword follows.
      const bool comment = line.empty() || line.rfind("   ", 0) == 0 || line.rfind("***", 0) == 0;
      // Block must run whether or not echo is on, so the echo flag is tested last. An unknown
      // keyword shows up only in the echo, not among the input errors.
      if (!comment && !Block(line) && s_.Echo) Echo(" *** OPTION NOT RECOGNIZED: ");
      // Echoing after the block means the line that switches echo on is itself copied, while the
      // one that switches it off is not.
      if (s_.Echo && !line.empty()) Echo(line);
    }
  }

 private:
  void Echo(const std::string& Line) {
    // The sink may be empty, and calling an empty std::function throws.
    if (echo_) echo_(Line);
  }

  void Error(const std::string& Message) { s_.ReaderErrors.push_back(Message); }

  // One values line into Targets: tokens split at runs of blanks; missing tokens
  // leave their targets, extra ones are dropped; nothing at the end of the file.
  void Values(std::initializer_list<NumberTarget> Targets) {
    if (in_.AtEnd()) return;
    const std::string line = in_.ReadLine();
    // Taken right after the read, so that messages refer to this line.
    const int64_t number = in_.LineCount();
    std::vector<std::string> tokens;
    std::size_t i = 0;
    while (i < line.size()) {
      while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
      std::size_t begin = i;
      while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
      if (i > begin) tokens.push_back(line.substr(begin, i - begin));
    }
    std::size_t k = 0;
    // With targets day, month and value, the line "15 4" sets the day to 15 and the month to 4 and
    // leaves the value as it was.
    for (const NumberTarget& target : Targets) {
      if (k >= tokens.size()) break;
      const std::string& token = tokens[k++];
      // Caught token by token: a bad number uses up its position, so the tokens after it still
      // reach their own targets.
      try {
        // The pointer type held by the variant selects the integer or the double version of
        // StoreValue.
        std::visit([&](auto* value) { InputValues::StoreValue(token, *value); }, target);
      } catch (const NumberedError&) {
        Error("INPUT LINE " + std::to_string(number) + ": \"" + token + "\" IS NOT A VALID NUMBER");
      }
    }
  }

  // A table's rows end with the file: the count becomes the rows found.
  bool RowAvailable(const char* Table, int32_t Row, int32_t& Count) {
    // Row counts from 1. If 5 rows are announced and the file ends before row 4, the message says
    // 3 of 5 and Count becomes 3, so later loops over Count stay within the rows read.
    if (!in_.AtEnd()) return true;
    Error(std::string(Table) + " ENDS AFTER " + std::to_string(Row - 1) + " OF ITS " + std::to_string(Count) +
          " ROWS");
    // Overwritten only after the message has used the announced count.
    Count = Row - 1;
    return false;
  }

  // Keeps the blanks inside the line, which descriptions and paths need and Values would split.
  std::string WholeLine() { return in_.AtEnd() ? std::string() : in_.ReadLine(); }

  // Opens a source's file when it exists: its date text and its reader.
  void OpenSource(const std::string& Path, std::string& FileDate, InputFile& File) {
    // Cleared first, so that each early return below leaves an empty date and a closed reader.
    FileDate.clear();
    File.Close();
    std::string native = FileUtilities::NativePath(Path);
    // Without this return an empty path would be joined to the folder and become the folder
    // itself.
    if (native.empty()) return;
    if (native.front() != '/' && !folder_.empty()) native = folder_ + "/" + native;
    const std::string resolved = FileUtilities::ResolvePath(native);
    // No message here: the reader stays closed, and CheckSourceFiles reports that later.
    if (resolved.empty() || !FileUtilities::FileExists(resolved)) return;
    const double modified = FileUtilities::LastModifiedDate(resolved);
    try {
      File.Open(resolved);
      FileDate = DateTime::FormatDatePicture(modified, "MMM dd, yyyy") +
                 DateTime::FormatDatePicture(modified, " HH:mm");
    } catch (const NumberedError& error) {
      // Undoes a partial success, so a source has either an open reader with its date or neither.
      File.Close();
      FileDate.clear();
      Error("CANNOT OPEN " + Path + ": " + error.Description);
    }
  }

  // The count stands on a line of its own, followed by one row per line. A count below 1 leaves
  // the old rows in place, so users of the table must go by the count as well as the vector's
  // size.
  void DatedRows(const char* Table, int32_t& Count, std::vector<DatedValue>& Rows) {
    Values({&Count});
    if (Count < 1) return;
    Rows.clear();
    // Count is passed by reference and may shrink inside RowAvailable, hence the break straight
    // after it.
    for (int32_t k = 1; k <= Count; ++k) {
      if (!RowAvailable(Table, k, Count)) break;
      DatedValue row;
      Values({&row.Day, &row.Month, &row.Value});
      Rows.push_back(row);
    }
  }

  // The caller has already read Count, because it shares a line with the limits. Rows are stored
  // from index 0.
  void Events(const char* Table, int32_t& Count, std::vector<PondEvent>& Rows, bool WholeRate) {
    if (Count < 1) return;
    Rows.clear();
    for (int32_t k = 1; k <= Count; ++k) {
      if (!RowAvailable(Table, k, Count)) break;
      PondEvent row;
      // The rate goes through an integer target and is widened afterwards; a missing rate gives 0.
      if (WholeRate) {
        int32_t rate = 0;
        Values({&row.StartDay, &row.StartMonth, &row.StopDay, &row.StopMonth, &rate});
        row.Rate = rate;
      } else {
        Values({&row.StartDay, &row.StartMonth, &row.StopDay, &row.StopMonth, &row.Rate});
      }
      Rows.push_back(row);
    }
  }

  // Returns false only if no keyword matches; problems inside a block are recorded and still give
  // true. No keyword here is the beginning of another, so the order of the tests is free; a new
  // one that extends an existing keyword would have to be tested before it.
  bool Block(const std::string& Line) {
    if (StartsWithIgnoringCase(Line, "Dates")) {
      Values({&s_.StartDay, &s_.StartMonth, &s_.StartYear});
      Values({&s_.EndDay, &s_.EndMonth, &s_.EndYear});
      try {
        s_.StartDate = DateTime::DateSerial(s_.StartYear, s_.StartMonth, s_.StartDay);
        s_.EndDate = DateTime::DateSerial(s_.EndYear, s_.EndMonth, s_.EndDay);
      } catch (const NumberedError&) {
        Error("SIMULATION DATES OUTSIDE THE CALENDAR");
        // Both dates are reset together, so that one valid date is not left paired with a failed
        // one.
        s_.StartDate = s_.EndDate = 0;
      }
      // Called after a failed conversion too, then with 0 for both dates.
      if (range_) range_(s_.StartDate, s_.EndDate);
    } else if (StartsWithIgnoringCase(Line, "Depths")) {
      Values({&s_.IrrigationLimit, &s_.SpillwayCrest, &s_.InitialDepth, &s_.DryInfiltration});
    } else if (StartsWithIgnoringCase(Line, "Echo")) {
      s_.Echo = true;
    } else if (StartsWithIgnoringCase(Line, "Growing Season")) {
      Values({&s_.SeasonStartDay, &s_.SeasonStartMonth});
      Values({&s_.SeasonEndDay, &s_.SeasonEndMonth});
    } else if (StartsWithIgnoringCase(Line, "Input Ponds")) {
      Values({&s_.InputPondCount});
      if (s_.InputPondCount >= 1) {
        s_.InputPonds.clear();
        for (int32_t k = 1; k <= s_.InputPondCount; ++k) {
          if (!RowAvailable("INPUT PONDS", k, s_.InputPondCount)) break;
          // Each pond takes three lines: description, path and five shares. The reference stays
          // valid because nothing is added to the vector until the next pass.
          InputPondSource& pond = s_.InputPonds.emplace_back();
          pond.Description = WholeLine();
          pond.File = WholeLine();
          OpenSource(pond.File, pond.FileDate, pond.Reader);
          Values({&pond.SeepageShare, &pond.SupplyShare, &pond.DrawdownShare, &pond.PipeShare,
                  &pond.SpillwayShare});
          // Shares are written in percent and kept as fractions, so 25 becomes 0.25. A share
          // missing from the line keeps its initial value, which is divided too.
          for (double* share : {&pond.SeepageShare, &pond.SupplyShare, &pond.DrawdownShare, &pond.PipeShare,
                                &pond.SpillwayShare})
            *share /= 100;
        }
      }
    } else if (StartsWithIgnoringCase(Line, "Inundation Limit")) {
      Values({&s_.InundationLimit});
    } else if (StartsWithIgnoringCase(Line, "External Input")) {
      Values({&s_.ExternalUpperLimit, &s_.ExternalLowerLimit, &s_.ExternalCount});
      Events("EXTERNAL INPUT", s_.ExternalCount, s_.External, false);
    } else if (StartsWithIgnoringCase(Line, "Irrigated Fields")) {
      Values({&s_.IrrigatedCount});
      if (s_.IrrigatedCount >= 1) {
        s_.Irrigated.clear();
        for (int32_t k = 1; k <= s_.IrrigatedCount; ++k) {
          if (!RowAvailable("IRRIGATED FIELDS", k, s_.IrrigatedCount)) break;
          IrrigatedSource& field = s_.Irrigated.emplace_back();
          field.Description = WholeLine();
          field.File = WholeLine();
          OpenSource(field.File, field.FileDate, field.Reader);
          Values({&field.Area, &field.Efficiency});
          // Percent to fraction: 80 becomes 0.8.
          field.Efficiency /= 100;
        }
      }
    } else if (StartsWithIgnoringCase(Line, "Noecho")) {
      s_.Echo = false;
    } else if (StartsWithIgnoringCase(Line, "Outlet Pipe: Date-Crest")) {
      DatedRows("OUTLET PIPE: DATE-CREST", s_.CrestCount, s_.Crests);
    } else if (StartsWithIgnoringCase(Line, "Outlet Pipe: Stage-Discharge")) {
      Values({&s_.DischargeCount});
      if (s_.DischargeCount >= 1) {
        // Element 0 is a filler, so row k sits at index k and the number of rows is the vector's
        // size less one. The dated and event tables, in contrast, start at index 0.
        s_.DischargeStage.assign(1, 0.0);
        s_.DischargeRate.assign(1, 0.0);
        for (int32_t k = 1; k <= s_.DischargeCount; ++k) {
          if (!RowAvailable("OUTLET PIPE: STAGE-DISCHARGE", k, s_.DischargeCount)) break;
          double stage = 0, rate = 0;
          Values({&stage, &rate});
          s_.DischargeStage.push_back(stage);
          s_.DischargeRate.push_back(rate);
        }
        // The pipe discharges nothing at its crest: a table that starts above
        // stage 0 gets the zero row in front.
        if (s_.DischargeCount >= 1 && s_.DischargeStage[1] > 0) {
          s_.DischargeStage.insert(s_.DischargeStage.begin() + 1, 0.0);
          s_.DischargeRate.insert(s_.DischargeRate.begin() + 1, 0.0);
          ++s_.DischargeCount;
        }
      }
    } else if (StartsWithIgnoringCase(Line, "Supply Pump")) {
      Values({&s_.SupplyLowerLimit, &s_.SupplyCount});
      Events("SUPPLY PUMP", s_.SupplyCount, s_.Supply, true);
    } else if (StartsWithIgnoringCase(Line, "Drawdown Pump")) {
      Values({&s_.DrawdownUpperLimit, &s_.DrawdownLowerLimit, &s_.DrawdownCount});
      Events("DRAWDOWN PUMP", s_.DrawdownCount, s_.Drawdown, false);
    } else if (StartsWithIgnoringCase(Line, "Pond Depth-Area")) {
      Values({&s_.DepthAreaCount});
      if (s_.DepthAreaCount >= 1) {
        // Depth, area and volume share one index and the same filler element 0, so the three must
        // grow together.
        s_.PondDepth.assign(1, 0.0);
        s_.PondArea.assign(1, 0.0);
        s_.PondVolume.assign(1, 0.0);
        for (int32_t k = 1; k <= s_.DepthAreaCount; ++k) {
          if (!RowAvailable("POND DEPTH-AREA", k, s_.DepthAreaCount)) break;
          double depth = 0, area = 0;
          Values({&depth, &area});
          s_.PondDepth.push_back(depth);
          s_.PondArea.push_back(area);
          // Trapezoid rule from the first row, which counts as the pond base.
          double volume = 0;
          // Needs this row's depth and area already stored. Areas of 2 and 4 acres at depths 0 and
          // 3 feet give (4 + 2) / 2 * 3 = 9 acre-feet, which SquareFeetPerAcre turns into cubic
          // feet. The first row has volume 0 whatever its depth.
          if (k > 1)
            volume = s_.PondVolume[k - 1] +
                     (s_.PondArea[k] + s_.PondArea[k - 1]) / 2 * (s_.PondDepth[k] - s_.PondDepth[k - 1]) *
                         SquareFeetPerAcre;
          s_.PondVolume.push_back(volume);
        }
      }
    } else if (StartsWithIgnoringCase(Line, "Print Options")) {
      // The options stand on the keyword line itself. Keys and flags are paired by position, so a
      // new option needs an entry at the same place in both arrays and a higher loop bound.
      const char* keys[] = {"Annual =", "Monthly =", "Daily =", "Depth Duration =",
                            "Inundation =", "Graph =", "Detailed ="};
      bool* options[] = {&s_.PrintAnnual, &s_.PrintMonthly,    &s_.PrintDaily,   &s_.PrintDepthDuration,
                         &s_.PrintInundation, &s_.PrintGraph, &s_.PrintDetailed};
      for (int i = 0; i < 7; ++i) {
        // Set again for each key, so that no search starts from a position left by the one before.
        int32_t start = 1;
        *options[i] = InputValues::NumParm(Line, keys[i], start, 1) != 0;
      }
    } else if (StartsWithIgnoringCase(Line, "Seepage Rate")) {
      DatedRows("SEEPAGE RATE", s_.SeepageCount, s_.Seepage);
    } else if (StartsWithIgnoringCase(Line, "Title")) {
      // Takes as many lines as the state has title entries, whatever they contain; entries beyond
      // the end of the file become empty.
      for (std::string& title : s_.Title) title = WholeLine();
    } else if (StartsWithIgnoringCase(Line, "User Information")) {
      s_.UserInfo.clear();
      while (!in_.AtEnd()) {
        std::string line = in_.ReadLine();
        // Only an empty line or the end of the file closes this block, so a line that looks like a
        // comment or a keyword is stored as text.
        if (line.empty()) break;
        s_.UserInfo.push_back(line);
      }
    } else if (StartsWithIgnoringCase(Line, "Water Table")) {
      DatedRows("WATER TABLE", s_.WaterTableCount, s_.WaterTable);
    } else if (StartsWithIgnoringCase(Line, "Watershed Fields")) {
      Values({&s_.WatershedCount});
      if (s_.WatershedCount >= 1) {
        s_.Watersheds.clear();
        for (int32_t k = 1; k <= s_.WatershedCount; ++k) {
          if (!RowAvailable("WATERSHED FIELDS", k, s_.WatershedCount)) break;
          WatershedSource& field = s_.Watersheds.emplace_back();
          field.Description = WholeLine();
          field.File = WholeLine();
          OpenSource(field.File, field.FileDate, field.Reader);
          Values({&field.Area, &field.Interflow});
          field.Interflow /= 100;
        }
      }
    } else {
      return false;
    }
    return true;
  }

  MarshSimState& s_;
  InputFile& in_;
  std::string folder_;
  const LineSink& echo_;
  const RangeSink& range_;
};

// The rows of a dated table must run through the calendar year, each on its own
// day: the interpolation between neighbouring rows divides by their distance.
void CheckDatedTable(const char* Table, int32_t Count, const std::vector<DatedValue>& Rows,
                     std::vector<std::string>& Errors) {
  // Takes the smaller of count and size, since a count can be set without matching rows.
  const int32_t n = std::min<int32_t>(Count, static_cast<int32_t>(Rows.size()));
  for (int32_t k = 0; k < n; ++k) {
    const DatedValue& row = Rows[k];
    // 2000 is a leap year, so 29 February is accepted in a table that holds for many years.
    if (row.Month < 1 || row.Month > 12 || row.Day < 1 || row.Day > DateTime::DaysInMonth(row.Month, 2000)) {
      Errors.push_back(std::string(Table) + " ROW " + std::to_string(k + 1) + ": " + std::to_string(row.Day) +
                       "/" + std::to_string(row.Month) + " IS NO DAY OF THE YEAR");
      // Stops at the first bad row, as the order of later rows can't be judged against it.
      return;
    }
    if (k > 0) {
      const DatedValue& before = Rows[k - 1];
      // Equal dates are refused as well as falling ones. A table that crosses the year's end must
      // still be listed from January on: 31/12 followed by 1/1 is an error.
      if (row.Month < before.Month || (row.Month == before.Month && row.Day <= before.Day)) {
        Errors.push_back(std::string(Table) + " ROW " + std::to_string(k + 1) +
                         ": DATES MUST RUN THROUGH THE YEAR, ONE ROW A DAY");
        return;
      }
    }
  }
}

// Works for source types with a Reader and a File. It looks at whether the reader is open now, so
// it belongs after ReadInput, and a reader closed in the meantime would be listed as well.
template <class Source>
void CheckSourceFiles(const char* Kind, int32_t Count, const std::vector<Source>& Sources,
                      std::vector<std::string>& Errors) {
  const int32_t n = std::min<int32_t>(Count, static_cast<int32_t>(Sources.size()));
  for (int32_t k = 0; k < n; ++k)
    if (!Sources[k].Reader.IsOpen())
      Errors.push_back(std::string(Kind) + " " + std::to_string(k + 1) + " FILE NOT FOUND: " + Sources[k].File);
}

}  // namespace

void ReadInput(MarshSimState& State, InputFile& Input, const std::string& InputFolder, const LineSink& EchoLine,
               const RangeSink& SetRange) {
  Reader(State, Input, InputFolder, EchoLine, SetRange).Run();
}

// Leaves the state unchanged and goes on after a finding, so one call can list several independent
// problems.
std::vector<std::string> InputChecks(const MarshSimState& State) {
  const MarshSimState& s = State;
  std::vector<std::string> errors = s.ReaderErrors;
  // The relative tests below divide by the crest, so they are skipped unless it is above zero.
  const bool crestValid = s.SpillwayCrest > 0;
  if (!crestValid)
    errors.push_back("SPILLWAY CREST (" + Number2(s.SpillwayCrest) + ") FEET MUST BE ABOVE THE POND BASE");

  // Less one for the filler element; an empty vector gives -1 and ends in the "not described"
  // message.
  const int32_t rows = std::min<int32_t>(s.DepthAreaCount, static_cast<int32_t>(s.PondDepth.size()) - 1);
  if (s.DepthAreaCount >= 1 && rows >= 1) {
    const double last = s.PondDepth[rows];
    // Allows a gap of 1 percent of the crest. With a crest of 5 feet, a table ending at 4.96
    // passes (0.008) and one ending at 4.90 is reported (0.02).
    if (crestValid && (s.SpillwayCrest - last) / s.SpillwayCrest > 0.01)
      errors.push_back("POND AREA NOT FULLY DESCRIBED FROM THE BASE TO THE SPILLWAY CREST (" +
                       Number2(s.SpillwayCrest) + ") FEET, POND ONLY DESCRIBED TO " + Number2(last) + " FEET");
    for (int32_t k = 1; k <= rows; ++k) {
      // Equal depths are refused too, as interpolation by depth needs a distance between rows. The
      // first row has no predecessor, so only its area is tested.
      if (s.PondArea[k] < 0 || (k > 1 && s.PondDepth[k] <= s.PondDepth[k - 1])) {
        errors.push_back("POND DEPTH-AREA ROW " + std::to_string(k) +
                         ": DEPTHS MUST RISE FROM ROW TO ROW AND AREAS MUST NOT BE NEGATIVE");
        break;
      }
    }
  } else {
    errors.push_back("POND AREA NOT DESCRIBED");
  }
  if (crestValid && s.InitialDepth > s.SpillwayCrest)
    errors.push_back("INITIAL DEPTH (" + Number2(s.InitialDepth) + ") FEET IS ABOVE THE SPILLWAY CREST (" +
                     Number2(s.SpillwayCrest) + ") FEET");

  if (s.WatershedCount < 1) errors.push_back("NO WATERSHED FIELD SPECIFIED");

  // No subtraction here, because crest rows start at index 0, unlike the stage rows below.
  const int32_t crests = std::min<int32_t>(s.CrestCount, static_cast<int32_t>(s.Crests.size()));
  if (crests >= 1) {
    const int32_t stages = std::min<int32_t>(s.DischargeCount, static_cast<int32_t>(s.DischargeStage.size()) - 1);
    if (s.DischargeCount < 1 || stages < 1) {
      errors.push_back("OUTLET PIPE DISCHARGE RATE NOT DESCRIBED.");
    } else if (crestValid) {
      // The lowest crest of the year puts the most water above the pipe, so it sets how far the
      // stage table must reach.
      double lowest = s.Crests[0].Value;
      for (int32_t k = 1; k < crests; ++k) lowest = std::min(lowest, s.Crests[k].Value);
      const double lastStage = s.DischargeStage[stages];
      // The gap is measured against the spillway crest, not the pipe's own range. With a spillway
      // at 5, a lowest crest of 3 and a last stage of 1.9, (5 - 3 - 1.9) / 5 = 0.02 is reported.
      if ((s.SpillwayCrest - lowest - lastStage) / s.SpillwayCrest > 0.01)
        errors.push_back("OUTLET PIPE DISCHARGE RATE NOT FULLY DESCRIBED, ONLY DESCRIBED FOR " + Number2(lastStage) +
                         " FEET FROM THE OUTLET PIPE CREST TO THE SPILLWAY CREST " +
                         Number2(s.SpillwayCrest - lowest) + " FEET.");
    }
  }

  CheckDatedTable("SEEPAGE RATE", s.SeepageCount, s.Seepage, errors);
  CheckDatedTable("WATER TABLE", s.WaterTableCount, s.WaterTable, errors);
  CheckDatedTable("OUTLET PIPE: DATE-CREST", s.CrestCount, s.Crests, errors);

  CheckSourceFiles("WATERSHED FIELD", s.WatershedCount, s.Watersheds, errors);
  CheckSourceFiles("IRRIGATED FIELD", s.IrrigatedCount, s.Irrigated, errors);
  CheckSourceFiles("INPUT POND", s.InputPondCount, s.InputPonds, errors);
  // Only holds what was put into the state before this call, so the source rows must have been
  // checked by then for their messages to appear.
  errors.insert(errors.end(), s.SourceErrors.begin(), s.SourceErrors.end());
  return errors;
}

}  // namespace MarshSimInput
