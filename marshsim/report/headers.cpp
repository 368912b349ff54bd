// Heads of the pond output files and the common output header block.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "common/Codepage.h"
#include "common/DateTime.h"
#include "common/ErrorNumber.h"
#include "common/FileUtilities.h"
#include "common/LibraryContext.h"
#include "common/NumberCell.h"
#include "common/Text.h"
#include "marshsim/MarshSim.h"
#include "marshsim/report/Report.h"

namespace MarshSimOutput {
namespace {

// Puts a tab between cells by testing the index, not the text, so an empty cell still holds its
// column: {"A", "", "B"} gives two tabs between A and B. No cells give an empty line.
std::string Join(const std::vector<std::string>& Cells) {
  std::string line;
  for (std::size_t i = 0; i < Cells.size(); ++i) {
    if (i > 0) line += '\t';
    line += Cells[i];
  }
  return line;
}

// A number right-aligned in Width characters after LeadingBlanks blanks.
std::string Number(double Value, int32_t Decimals, int32_t Width, int32_t LeadingBlanks = 0) {
  return Text::NumberFormat(Value, Decimals, Width, AlignRight, LeadingBlanks, 0, false);
}

// The count is raised to zero before the cast, because a negative number cast to std::size_t would
// ask for an enormous string.
std::string Blanks(int32_t Count) { return std::string(static_cast<std::size_t>(std::max(Count, 0)), ' '); }

// Blanks that bring a text of up to 80 characters to column 86 (one when longer).
std::string PadTo80(const std::string& Text) {
  // A text of 75 characters gets 5 blanks, one of exactly 80 gets none, and one of 81 gets a
  // single blank, so that an overlong text still stands apart from the area or date after it.
  const int32_t length = Text::Length(Text);
  return length > 80 ? " " : Blanks(80 - length);
}

// Date and time texts of a day number; empty for a value outside the calendar.
std::string DateTimeText(double Date, const char* TimePicture) {
  try {
    std::string text = DateTime::FormatDatePicture(Date, "MMM dd, yyyy");
    // The time picture brings its own leading blank, as in " HH:mm", since nothing is put between
    // the two parts here.
    if (TimePicture) text += DateTime::FormatDatePicture(Date, TimePicture);
    return text;
  } catch (const NumberedError&) {
    // A failure in either part gives up the whole text: a date already formatted is not returned
    // without its time.
    return {};
  }
}

// Has its own try because DateSerial runs while the argument is being made, before DateTimeText's
// try is entered. An impossible year, month or day that raises a NumberedError thus leaves the
// header line with its label alone.
std::string SerialDateText(int32_t Year, int32_t Month, int32_t Day) {
  try {
    return DateTimeText(DateTime::DateSerial(Year, Month, Day), nullptr);
  } catch (const NumberedError&) {
    return {};
  }
}

// The day takes three characters after the month, one blank and then two for the number, so day 5
// and day 15 end in the same column.
std::string SeasonDay(int32_t Month, int32_t Day) {
  return DateTime::MonthAbbreviation(Month) + Number(Day, 0, 2, 1);
}

// Shared by the annual, monthly and daily heads. Names are tied to values by position alone, so
// the order must stay that of the values in AddVolumeFields and, after the day number, in
// DayRow::Daily. Each name is as wide as the cells under it.
const char* const VolumeNames[24] = {" Inflow",   "Outflow",   " Change",   " Precip",   "Precip Vol",
                                     "WS Runoff", "Bank Runoff", "Interflow", "Ext Input", "  Seep In",
                                     "Supply In", "Drwdwn In", "  Pipe In", " Spill In", "Vol Evap",
                                     "Vol Infil", "Vol Seep",  "  Irrig",   "Irrig Def", "Sup Pump",
                                     "Sup Pump Def", "Drdn Pump", "Pipe Out", "Spillway"};
// Runs parallel to VolumeNames. The fourth entry is in inches because the precipitation depth is
// the one value of these rows that is not divided into acre-feet.
const char* const VolumeUnits[24] = {
    "  ac\u00b7ft",      "  ac\u00b7ft",    "  ac\u00b7ft",    "     in",        "     ac\u00b7ft",
    "    ac\u00b7ft",    "      ac\u00b7ft", "    ac\u00b7ft",  "    ac\u00b7ft", "    ac\u00b7ft",
    "    ac\u00b7ft",    "    ac\u00b7ft",  "    ac\u00b7ft",  "    ac\u00b7ft", "   ac\u00b7ft",
    "    ac\u00b7ft",    "   ac\u00b7ft",   "  ac\u00b7ft",    "    ac\u00b7ft", "   ac\u00b7ft",
    "       ac\u00b7ft", "    ac\u00b7ft",  "   ac\u00b7ft",   "   ac\u00b7ft"};

// Takes the table as a reference to an array of exactly 24, so a names or units table of another
// length does not compile. The leading cells differ by file: the year, the month and year, or the
// date and day number.
std::vector<std::string> WithVolumeColumns(std::vector<std::string> Leading, const char* const (&Columns)[24]) {
  for (const char* column : Columns) Leading.emplace_back(column);
  return Leading;
}

std::vector<std::string> DepthColumns(const MarshSimState& s) {
  std::vector<std::string> cells;
  for (int k = 1; k <= 10; ++k) cells.push_back(Number(k * s.SpillwayCrest / 10, 2, 6));
  return cells;
}

// The number is joined to the prefix before padding, so "WF " and 1 in width 6 become "  WF 1".
// Inside this function the parameter hides the formatting function Number, hence std::to_string.
std::string SourceName(const std::string& Prefix, int32_t Number, int32_t Width) {
  return Text::PadText(Prefix + std::to_string(Number), Width, AlignRight, 0, 0, false);
}

// Builds the three head lines side by side, and every column must be added to all of them or the
// lines drift apart. The columns follow DayRow::Detailed: 16 fixed ones, then two for each
// watershed, one for each irrigated field and five for each input pond. Two watersheds, one field
// and one pond give 16 + 4 + 1 + 5 = 26.
void DetailedColumns(const MarshSimState& s, OutputFile& f) {
  std::vector<std::string> names = {"        DATE", "DOY",    "   Depth", "    Volume", "WT Depth", "Pipe Crest",
                                    "    Inflow",   "   Outflow", "    Change", " Budget", "Case",  "Precip",
                                    "Acc Precip",   "  Evap",  "Acc Evap", "Pot Infil"};
  std::vector<std::string> second = {"            ", "   ",        "        ", "          ", "        ",
                                     "          ",   "          ", "          ", "          ", "       ",
                                     "    ",         "      ",     "          ", "      ",     "        ",
                                     "         "};
  std::vector<std::string> units = {"            ", "   ",        "    (FT)",   "    (FT^3)", "    (FT)",
                                    "      (FT)",   "    (FT^3)", "    (FT^3)", "    (FT^3)", "       ",
                                    "    ",         "  (IN)",     "      (IN)", "  (IN)",     "    (IN)",
                                    "     (IN)"};
  // The smaller of the stated count and the list's length, the same limit as DayRow::Detailed
  // uses, so the head has as many columns as the rows and the rows never index past the list.
  const int32_t watersheds = std::min<int32_t>(s.WatershedCount, static_cast<int32_t>(s.Watersheds.size()));
  for (int32_t k = 1; k <= watersheds; ++k) {
    names.push_back(SourceName("WF ", k, 6));
    names.push_back(SourceName("WF", k, 7));
    second.insert(second.end(), {"RUNOFF", "DEEP DRN"});
    units.insert(units.end(), {"  (IN)", "  (IN)"});
  }
  const int32_t irrigated = std::min<int32_t>(s.IrrigatedCount, static_cast<int32_t>(s.Irrigated.size()));
  for (int32_t k = 1; k <= irrigated; ++k) {
    names.push_back(SourceName("IF ", k, 6));
    second.push_back(" IRRIG");
    units.push_back("  (IN)");
  }
  const int32_t ponds = std::min<int32_t>(s.InputPondCount, static_cast<int32_t>(s.InputPonds.size()));
  for (int32_t k = 1; k <= ponds; ++k) {
    names.push_back(SourceName("POND ", k, 10));
    // The first of a pond's five columns carries the long name, which lines up with "   SEEPAGE"
    // below; the other four repeat the short one. Five second lines and five units follow to
    // match.
    for (int i = 0; i < 4; ++i) names.push_back(SourceName("PI", k, 6));
    second.insert(second.end(), {"   SEEPAGE", "SUPPLY PMP", "DRWDWN PMP", "OUTLT PIPE", "  SPILLWAY"});
    for (int i = 0; i < 5; ++i) units.push_back("    (FT^3)");
  }
  f.WriteLine(Join(names));
  f.WriteLine(Join(second));
  f.WriteLine(Join(units));
}

// The date and the 51 values of DayRow::Graph, in the same order. The units are assembled from
// repeated pieces and must come to 52 as well: 19 listed, 7 pairs, 3 single ones and 8 pairs, or
// 19 + 14 + 3 + 16.
void GraphColumns(OutputFile& f) {
  static const char* const names[52] = {
      "        Date",  "  Depth",       "   Area",         "     Volume",   "WT Depth",      "   Inflow",
      "   Acc Inflow", "  Outflow",     "  Acc Outflow",   "   Precip",     "Acc Precip",    "Precip Vol",
      "Acc Precip Vol", "     Evap",    "     Acc Evap",   "WS Runoff",     "Acc WS Runoff", "Bank Runoff",
      "Acc Bank Runoff", "Interflow",   "Acc Interflow",   "Ext Input",     "Acc Ext Input", "  Seep In",
      "  Acc Seep In", "Supply In",     "Acc Supply In",   "Drwdwn In",     "Acc Drwdwn In", "  Pipe In",
      "  Acc Pipe In", " Spill In",     " Acc Spill In",   "    Infil",     "    Acc Infil", "Pot Infil",
      "  Seepage",     "  Acc Seepage", "    Irrig",       "    Acc Irrig", "Irrig Def",     "Acc Irrig Def",
      " Sup Pump",     " Acc Sup Pump", "  Sup Def",       "  Acc Sup Def", "Drdn Pump",     "Acc Drdn Pump",
      " Pipe Out",     " Acc Pipe Out", " Spillway",       " Acc Spillway"};
  // Nine characters wide, and 13 with the four blanks of the year's sum, which are the widths of
  // most of the day and year cells under them.
  const std::string af = "(acre\u00b7ft)";
  const std::string acc = "    " + af;
  std::vector<std::string> units = {"            ", "   (ft)", " (acre)", "  " + af, "    (ft)", af, acc, af, acc,
                                    "       in", "        in", " " + af, "     " + af, af, acc, af, acc,
                                    "  " + af, "      " + af};
  for (int i = 0; i < 7; ++i) {  // interflow to spill in, each with its year's sum
    units.push_back(af);
    units.push_back(acc);
  }
  // Infiltration is written out apart from the two loops because the potential infiltration
  // follows its pair, in inches and without a sum for the year.
  units.insert(units.end(), {af, acc, "     (in)"});
  for (int i = 0; i < 8; ++i) {  // seepage to spillway
    units.push_back(af);
    units.push_back(acc);
  }
  f.WriteLine(Join(std::vector<std::string>(std::begin(names), std::end(names))));
  f.WriteLine(Join(units));
}

}  // namespace

// The date without a time. The result is empty for a day number outside the calendar, so callers
// must accept an empty first cell.
std::string DateText(double Date) { return DateTimeText(Date, nullptr); }

// For rows kept in a plain string, such as the inundation and duration rows. Row::GeneralNumber
// formats through the same call with the same last argument, so both kinds of row get the same
// cell text.
void AddCell(std::string& Row, double Value, int32_t Decimals, int32_t Width) {
  Text::AppendNumberCell(Row, Value, Decimals, Width, true);
}

namespace {
// The rows' buffer of this thread: long enough for a detailed row of many sources without growing.
std::string& RowBuffer() {
  // One buffer serves every Row of the thread that is not built in a file, so two such rows must
  // not be filled at the same time: the second would write over the first. It keeps the size it
  // has grown to.
  thread_local std::string buffer(4096, ' ');
  return buffer;
}
}  // namespace

// Builds the line in the thread's buffer rather than in a file, as WritePondRow does. The pointer
// and capacity must be set before Start, which already copies the first cell through Room.
Row::Row(std::string_view First) {
  std::string& buffer = RowBuffer();
  data_ = buffer.data();
  capacity_ = buffer.size();
  Start(First, Codepage::IsAscii(First));
}

// Tests the first text itself. The constructor below takes the answer from the caller, which lets
// the day's rows share one test of the same date.
Row::Row(OutputFile& File, std::string_view First) : Row(File, First, Codepage::IsAscii(First)) {}

Row::Row(OutputFile& File, std::string_view First, bool FirstAscii) {
  // The cells go straight into the file's own line, and OpenLine reports through capacity_ how
  // much fits. From here on the line is open, and file_ records that it has to be written or
  // dropped.
  data_ = File.OpenLine(capacity_);
  file_ = &File;
  Start(First, FirstAscii);
}

void Row::Start(std::string_view First, bool FirstAscii) {
  // Zero means that numbers cannot be written in place; Numbers and OtherNumber then send each
  // cell through the general formatter.
  point_ = Text::InlineDecimalPoint();
  // (An empty view may have no characters to point to: nothing is copied.)
  if (!First.empty()) std::memcpy(Room(First.size()), First.data(), First.size());
  // Assigned, not added, as the first text begins the line; the cells after it add to this size.
  size_ = First.size();
  ascii_ = FirstAscii;
}

// Also covers a row left early, for example by an exception while its cells are formatted.
// WriteOther clears file_ after dropping the line itself, so the line is not dropped twice.
Row::~Row() {
  // A line never written leaves nothing in its file.
  if (file_) file_->DropLine();
}

// Makes room for Count characters beyond size_, in the file's line or in the thread's buffer,
// whichever holds the text. The text may move, so a pointer obtained from Room before this call
// must not be used after it.
void Row::Grow(std::size_t Count) {
  if (file_) {
    data_ = file_->LineRoom(size_, Count, capacity_);
    return;
  }
  std::string& buffer = RowBuffer();
  // Doubling keeps repeated growth rare, and the second term covers a single large request: with
  // 4096 characters, 4090 used and 5000 wanted, the buffer becomes 9090 and not 8192. resize keeps
  // the text already written.
  buffer.resize(std::max(2 * buffer.size(), size_ + Count));
  data_ = buffer.data();
  capacity_ = buffer.size();
}

// Handles two cases: a row built in this very file, which is first moved out of the file's line,
// and a row built elsewhere, which is written from where it stands.
void Row::WriteOther(OutputFile& File) {
  if (file_ == &File) {
    // A cell that is not ASCII: the line goes through the file's conversion,
    // from the thread's buffer, where a retried write still finds it.
    std::string& buffer = RowBuffer();
    if (buffer.size() < size_) buffer.resize(size_);
    // The copy has to come before DropLine, since data_ still points into the line that is about
    // to be given up.
    std::memcpy(buffer.data(), data_, size_);
    File.DropLine();
    // Cleared so that the destructor does not drop a line again, and so that any later growth uses
    // the thread's buffer, where the text now is.
    file_ = nullptr;
    data_ = buffer.data();
    capacity_ = buffer.size();
  }
  // True only while the first text and all cells since were ASCII. A single other character sends
  // the whole line through WriteLine.
  if (ascii_)
    File.WriteAsciiLine(Line());
  else
    File.WriteLine(Line());
}

// Tries the in-place formatter first and falls back to the general one. A failed try leaves size_
// as it was, so the general cell starts at the same place and covers anything already put there.
void Row::OtherNumber(double Value, int32_t Decimals, int32_t Width) {
  char* const at = Room(Text::kNumberCellRoom);
  if (point_ != 0) {
    if (const char* end = Text::NumberCellChars(at, Value, Decimals, Width, true, point_)) {
      // Measured from data_, which is current because Room, the one step that can move the line,
      // ran before the cell was written.
      size_ = static_cast<std::size_t>(end - data_);
      return;
    }
  }
  GeneralNumber(Value, Decimals, Width);
}

void Row::Numbers(const double* Values, const CellShape* Shapes, std::size_t Count, std::size_t Chars) {
  if (point_ == 0) {
    // Shown applies the shape's divisor first, so a volume in ft^3 reaches the formatter in
    // acre-feet on this path too.
    for (std::size_t i = 0; i < Count; ++i) Number(Shapes[i].Shown(Values[i]), Shapes[i].Decimals, Shapes[i].Width);
    return;
  }
  // A cell the loop leaves is written through the row, whose room is then
  // made again for the cells after it.
  char* const end = Text::PlannedCells(Room(Chars + Text::kNumberCellRoom), point_, Values, Shapes, Count,
                                       [this, Chars](char* out, double value, int32_t decimals, int32_t width) {
                                         // The loop advances its own pointer and leaves size_
                                         // behind, so size_ is brought up to date first; otherwise
                                         // OtherNumber would overwrite the cells already written.
                                         size_ = static_cast<std::size_t>(out - data_);
                                         OtherNumber(value, decimals, width);
                                         // The loop has to go on from this new pointer, because
                                         // writing the cell may have moved the line.
                                         return Room(Chars + Text::kNumberCellRoom);
                                       });
  // data_ is read after the loop has ended, so it belongs to the same storage as end even if the
  // line moved on the way.
  size_ = static_cast<std::size_t>(end - data_);
}

// The slow way for any number: formats into a string and copies it in. It is the one cell path
// that can add characters other than ASCII, so it is also the one that updates ascii_, which never
// turns true again once it is false.
void Row::GeneralNumber(double Value, int32_t Decimals, int32_t Width) {
  std::string cell;
  Text::AppendNumberCell(cell, Value, Decimals, Width, true);
  if (!cell.empty()) std::memcpy(Room(cell.size()), cell.data(), cell.size());
  size_ += cell.size();
  ascii_ = ascii_ && Codepage::IsAscii(cell);
}

namespace {
// The pond's profile, its limits, seepage rates and outlet pipe: the same
// lines close every file's common header, made once for all the files.
std::vector<std::string> ProfileLines(const MarshSimState& s);
// Takes the profile ready made, so Headers formats it once for up to eight files. The overload
// without it makes its own.
void WriteCommonHeader(const MarshSimState& s, OutputFile& f, const std::vector<std::string>& Profile);
}  // namespace

// Writes the head of each open file and passes over the closed ones. The pattern is a title, the
// common header, a section title and the column lines, whose order the row writers must keep. It
// has to run before the first row is written.
void Headers(MarshSimState& s, const std::vector<std::string>& ErrorList) {
  const std::vector<std::string> profile = ProfileLines(s);
  if (s.PondFile.IsOpen()) {
    OutputFile& f = s.PondFile;
    f.WriteLine("OUTPUT FROM POND FOR POND SIMULATION");
    WriteCommonHeader(s, f, profile);
    f.WriteLine("Pond Output");
    // Matches WritePondRow cell for cell. The five volumes stay in ft^3 here, while the annual,
    // monthly and daily files show acre-feet.
    f.WriteLine(Join({"        DATE", "DAY", "MONTH", "YEAR", "    Seep", "Sup Pump", "Drd Pump", "Pipe Out",
                      "Spillway"}));
    f.WriteLine(Join({"            ", "   ", "     ", "    ", "    ft^3", "    ft^3", "    ft^3", "    ft^3",
                      "    ft^3"}));
  }
  if (s.AnnualFile.IsOpen()) {
    OutputFile& f = s.AnnualFile;
    f.WriteLine("A SUMMARY OF ACCUMULATIVE ANNUAL POND VOLUMES");
    WriteCommonHeader(s, f, profile);
    f.WriteLine("ANNUAL VOLUMES BY MAJOR IMPOUNDMENT PROCESSES");
    f.WriteLine(Join(WithVolumeColumns({"Year"}, VolumeNames)));
    f.WriteLine(Join(WithVolumeColumns({"    "}, VolumeUnits)));
  }
  if (s.DurationFile.IsOpen()) {
    OutputFile& f = s.DurationFile;
    f.WriteLine("A DEPTH-DURATION ANNUAL SUMMARY");
    WriteCommonHeader(s, f, profile);
    f.WriteLine("NUMBER OF DAYS POND DEPTH GREATER THAN GIVEN DEPTHS (10% INTERVALS)");
    // The dry column stands before the ten depths, so 11 day counts follow the label in each row.
    std::vector<std::string> cells = {"YEAR", "DEPTH (FT):", "   DRY"};
    for (const std::string& cell : DepthColumns(s)) cells.push_back(cell);
    f.WriteLine(Join(cells));
  }
  if (s.InundationFile.IsOpen()) {
    OutputFile& f = s.InundationFile;
    f.WriteLine("SUMMARY OF EACH SEPARABLE INUNDATION PERIOD");
    WriteCommonHeader(s, f, profile);
    // The season is judged by its end date alone, as in WriteWetlandSummary. Without one, the
    // title keeps blanks where the two dates would be.
    const bool season = s.SeasonEndMonth >= 1 && s.SeasonEndMonth <= 12 && s.SeasonEndDay >= 1;
    // The two empty cells move "DAYS INUNDATED" to the fourth column, above "  TOTAL", and the
    // season title to the fifth.
    f.WriteLine(Join({"INUNDATION PERIODS", "", "", "DAYS INUNDATED",
                      season ? "WETLAND GROWING SEASON DEPTH-DURATION SUMMARY (" +
                                   SeasonDay(s.SeasonStartMonth, s.SeasonStartDay) + " TO " +
                                   SeasonDay(s.SeasonEndMonth, s.SeasonEndDay) + ")"
                             : "WETLAND GROWING SEASON DEPTH-DURATION SUMMARY (       TO       )"}));
    f.WriteLine(Join({"YEAR", "  BEGIN", "    END", "  TOTAL", "GROWING",
                      "DAYS POND DEPTH GREATER THAN GIVEN DEPTHS (10% INCREMENTS)"}));
    std::vector<std::string> cells = {"    ", "       ", "       ", "       ", " SEASON", "   DRY"};
    for (const std::string& cell : DepthColumns(s)) cells.push_back(cell);
    f.WriteLine(Join(cells));
  }
  if (s.MonthlyFile.IsOpen()) {
    OutputFile& f = s.MonthlyFile;
    f.WriteLine("A SUMMARY OF ACCUMULATIVE MONTHLY POND VOLUMES");
    WriteCommonHeader(s, f, profile);
    f.WriteLine("MONTHLY VOLUMES BY MAJOR IMPOUNDMENT PROCESSES");
    f.WriteLine(Join(WithVolumeColumns({"Mon", "Year"}, VolumeNames)));
    f.WriteLine(Join(WithVolumeColumns({"   ", "    "}, VolumeUnits)));
  }
  if (s.DailyFile.IsOpen()) {
    OutputFile& f = s.DailyFile;
    f.WriteLine("A SUMMARY OF DAILY PROCESSES FOR POND VOLUMES");
    WriteCommonHeader(s, f, profile);
    f.WriteLine("DAILY VOLUMES BY MAJOR IMPOUNDMENT PROCESSES");
    f.WriteLine(Join(WithVolumeColumns({"        Date", "DOY"}, VolumeNames)));
    f.WriteLine(Join(WithVolumeColumns({"            ", "   "}, VolumeUnits)));
  }

  // The detailed budget file: title, the list of input errors, then its head.
  if (s.DetailedFile.IsOpen()) {
    OutputFile& f = s.DetailedFile;
    // The file can be open without the daily budget being asked for. The title and head are then
    // left out, but the input errors are still written.
    if (s.PrintDetailed) f.WriteLine("A DAILY WATER BUDGET FOR POND SIMULATION");
    for (const std::string& line : InputErrorLines(ErrorList)) f.WriteLine(line);
    if (s.PrintDetailed) {
      WriteCommonHeader(s, f, profile);
      f.WriteLine("DAILY VOLUMES BY MAJOR IMPOUNDMENT PROCESSES");
      DetailedColumns(s, f);
    }
  }
  // Set whether or not the detailed file is open, so the count does not depend on which output was
  // chosen.
  s.InputErrors = static_cast<int32_t>(ErrorList.size());

  if (s.GraphFile.IsOpen()) {
    OutputFile& f = s.GraphFile;
    f.WriteLine("DETAILED VALUES FROM POND SIMULATION FOR GRAPHING");
    WriteCommonHeader(s, f, profile);
    f.WriteLine("Pond Output");
    GraphColumns(f);
  }
}

std::vector<std::string> EchoLines(const MarshSimState& s, const std::vector<std::string>& Echo) {
  // Works on a copy, so the caller's echo does not gain the form feed.
  std::vector<std::string> lines = Echo;
  // The echo ends with a form feed when the detailed budget is printed as well.
  if (s.PrintDetailed && s.Echo) lines.push_back("\f");
  return lines;
}

// Without errors there are no lines at all, not even the heading, so callers can write the result
// untested. Two errors give four lines: a blank one, the heading and a tabbed line for each.
std::vector<std::string> InputErrorLines(const std::vector<std::string>& ErrorList) {
  if (ErrorList.empty()) return {};
  std::vector<std::string> lines = {"", "DATA INPUT ERROR(S):"};
  for (const std::string& message : ErrorList) lines.push_back("\t" + message);
  return lines;
}

void WriteCommonHeader(const MarshSimState& s, OutputFile& f) { WriteCommonHeader(s, f, ProfileLines(s)); }

namespace {

// The first `count` (at most all) of `rows` under a blank line, `title` and
// `heads`: a line each, `indent`, the date and the value with two decimals in
// `width`. False, with nothing added, when there are none.
bool AddDatedValues(std::vector<std::string>& lines, const char* title, const char* heads,
                    const std::vector<DatedValue>& rows, int32_t count, const std::string& indent, int32_t width) {
  // A count of 5 with 3 rows shows 3. Zero, a negative count or an empty list returns below before
  // anything is added, so no heading stands without values.
  const int32_t shown = std::min<int32_t>(count, static_cast<int32_t>(rows.size()));
  if (shown <= 0) return false;
  lines.push_back("");
  lines.push_back(title);
  lines.push_back(heads);
  for (int32_t k = 0; k < shown; ++k) {
    const DatedValue& row = rows[static_cast<size_t>(k)];
    lines.push_back(indent + DateTime::MonthAbbreviation(row.Month) + Number(row.Day, 0, 2, 1) +
                    Number(row.Value, 2, width, 1));
  }
  return true;
}

// Builds text only and writes to no file, so one result can serve them all. Each block begins with
// a blank line of its own, which keeps the blocks apart whichever optional ones are present.
std::vector<std::string> ProfileLines(const MarshSimState& s) {
  std::vector<std::string> lines;
  lines.push_back("");
  lines.push_back("POND PROFILE:");
  lines.push_back("     DEPTH (FT)    AREA (AC)    VOLUME (AC-FT)");
  // The table is used from index 1, so a vector of 9 holds 8 rows. An empty vector gives -1 and
  // the loop does not run.
  const int32_t rows = std::min<int32_t>(s.DepthAreaCount, static_cast<int32_t>(s.PondDepth.size()) - 1);
  for (int32_t k = 1; k <= rows; ++k)
    lines.push_back(Number(s.PondDepth[k], 2, 12, 1) + Number(s.PondArea[k], 2, 12, 1) +
                    Number(s.PondVolume[k] / SquareFeetPerAcre, 2, 17, 1));

  lines.push_back("");
  lines.push_back("POND PROFILE");
  // The labels are padded to one length so that the numbers line up. The spillway crest is listed
  // twice, since it is also the pond's maximum depth.
  const std::pair<const char*, double> values[] = {
      {"MAX AREA (AC)                  = ", s.CrestAreaAcres},
      {"MAX DEPTH (FT)                 = ", s.SpillwayCrest},
      {"MAX VOLUME (AC-FT)             = ", s.CrestVolumeAcreFeet},
      {"IRRIGATION LIMIT (FT)          = ", s.IrrigationLimit},
      {"EXTERNAL INPUT UPPER LIMIT (FT)= ", s.ExternalUpperLimit},
      {"EXTERNAL INPUT LOWER LIMIT (FT)= ", s.ExternalLowerLimit},
      {"SUPPLY PUMP LOWER LIMIT (FT)   = ", s.SupplyLowerLimit},
      {"DRAWDOWN PUMP UPPER LIMIT (FT) = ", s.DrawdownUpperLimit},
      {"DRAWDOWN PUMP LOWER LIMIT (FT) = ", s.DrawdownLowerLimit},
      {"SPILLWAY CREST (FT)            = ", s.SpillwayCrest},
      {"INITIAL DEPTH (FT)             = ", s.InitialDepth},
      {"INFIL. INTO DRY SOIL (IN)      = ", s.DryInfiltration},
  };
  for (const auto& [label, value] : values) lines.push_back(label + Number(value, 2, 10));

  AddDatedValues(lines, "SEEPAGE RATE (IN/DAY)", "  DATE   RATE", s.Seepage, s.SeepageCount, "", 6);
  // The result decides whether the stage-discharge table follows: without dated crests the whole
  // outlet pipe part is left out.
  if (AddDatedValues(lines, "OUTLET PIPE: DATE-CREST", "   DATE         CREST (FT)", s.Crests, s.CrestCount, "     ",
                     10)) {
    lines.push_back("");
    lines.push_back("OUTLET PIPE: STAGE-DISCHARGE");
    lines.push_back("  STAGE (FT)    RATE (CFS)");
    // Read from index 1 like the depth table, hence the one taken from the size.
    const int32_t stages = std::min<int32_t>(s.DischargeCount, static_cast<int32_t>(s.DischargeStage.size()) - 1);
    for (int32_t k = 1; k <= stages; ++k)
      lines.push_back(Number(s.DischargeStage[k], 1, 11) + Number(s.DischargeRate[k], 2, 10, 1));
  }
  return lines;
}

// Sections come in a fixed order: user, simulation, the sources that exist, then the profile. Each
// section begins with a blank line, so a missing one leaves no gap.
void WriteCommonHeader(const MarshSimState& s, OutputFile& f, const std::vector<std::string>& Profile) {
  const LibraryContext& library = MarshSim::Context();
  f.WriteLine("");
  f.WriteLine("SIMULATION BY:");
  for (const std::string& line : s.UserInfo) f.WriteLine("     " + line);
  f.WriteLine("");
  f.WriteLine("SIMULATION FOR:");
  f.WriteLine("     File                    : " + s.InputFileName);
  f.WriteLine("     File Creation Date      : " +
              DateTimeText(FileUtilities::CreationDate(s.InputFileName), " HH:mm:ss"));
  f.WriteLine("     File Last Modified Date : " +
              DateTimeText(FileUtilities::LastModifiedDate(s.InputFileName), " HH:mm:ss"));
  f.WriteLine("     Description             : " + s.Title[1]);
  f.WriteLine("     Simulation Start Date   : " + SerialDateText(s.StartYear, s.StartMonth, s.StartDay));
  f.WriteLine("     Simulation End Date     : " + SerialDateText(s.EndYear, s.EndMonth, s.EndDay));
  // The clock is read anew for each file, so heads written on either side of a full minute can
  // differ.
  f.WriteLine("     Simulation Run Date     : " + DateTimeText(DateTime::Now(), " HH:mm"));
  f.WriteLine("     KOVA Interface Version  : " + s.Title[3]);
  // Pads the minor and revision numbers but not the major one: 2, 5 and 12 are written as 2.05.12.
  // Negative numbers are left as they are.
  const auto twoDigits = [](int32_t v) { return v >= 0 && v < 10 ? "0" + std::to_string(v) : std::to_string(v); };
  f.WriteLine("     Pond Model Version      : " + std::to_string(library.VersionMajor) + "." +
              twoDigits(library.VersionMinor) + "." + twoDigits(library.VersionRevision));

  const int32_t watersheds = std::min<int32_t>(s.WatershedCount, static_cast<int32_t>(s.Watersheds.size()));
  if (watersheds > 0) {
    f.WriteLine("");
    f.WriteLine("WATERSHED FIELDS:");
    // Five blanks, 23 characters of heading and 55 blanks make 83, so "AREA (AC)" starts in column
    // 84, over areas that stand in columns 86 to 91.
    f.WriteLine("     DESCRIPTION/FILE (DATE)" + Blanks(55) + "AREA (AC)");
    for (int32_t k = 0; k < watersheds; ++k) {
      const WatershedSource& w = s.Watersheds[k];
      f.WriteLine("     " + w.Description + PadTo80(w.Description) + Number(w.Area, 2, 6));
      f.WriteLine("     " + w.File + PadTo80(w.File) + w.FileDate);
    }
  }
  const int32_t irrigated = std::min<int32_t>(s.IrrigatedCount, static_cast<int32_t>(s.Irrigated.size()));
  if (irrigated > 0) {
    f.WriteLine("");
    f.WriteLine("IRRIGATED FIELDS:");
    f.WriteLine("     DESCRIPTION/FILE (DATE)" + Blanks(55) + "AREA (AC)");
    for (int32_t k = 0; k < irrigated; ++k) {
      const IrrigatedSource& w = s.Irrigated[k];
      f.WriteLine("     " + w.Description + PadTo80(w.Description) + Number(w.Area, 2, 6));
      f.WriteLine("     " + w.File + PadTo80(w.File) + w.FileDate);
    }
  }
  const int32_t ponds = std::min<int32_t>(s.InputPondCount, static_cast<int32_t>(s.InputPonds.size()));
  if (ponds > 0) {
    f.WriteLine("");
    f.WriteLine("INPUT PONDS:");
    f.WriteLine("     DESCRIPTION/FILE (DATE)");
    for (int32_t k = 0; k < ponds; ++k) {
      const InputPondSource& p = s.InputPonds[k];
      // No padding here, as input ponds have no area after the description.
      f.WriteLine("     " + p.Description);
      f.WriteLine("     " + p.File + PadTo80(p.File) + p.FileDate);
    }
  }

  for (const std::string& line : Profile) f.WriteLine(line);
  // Parts the common header from the section title that Headers writes next.
  f.WriteLine("");
}

}  // namespace

}  // namespace MarshSimOutput
