#pragma once
// The pond model's output writers. They read the state and write rows; the only
// state they change is the bookkeeping of what they wrote (sums, row flags).

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/CellPlan.h"
#include "common/Codepage.h"
#include "common/NumberCell.h"
#include "marshsim/state.h"

namespace MarshSimOutput {

// "MMM dd, yyyy" of a day number (English month abbreviations).
std::string DateText(double Date);
// Appends a number cell to Row: a TAB, then the value with Decimals decimals
// right-aligned in Width characters. Written in place (Text::AppendNumberCell):
// the rows have tens of cells a day, and a string per cell would cost more
// than writing the file.
void AddCell(std::string& Row, double Value, int32_t Decimals, int32_t Width);

// The rows' planned cells (see common/CellPlan.h).
using Text::CellPlan;
using Text::CellShape;
using Text::MakeCellPlan;

// A row of an output file built in place: a first text, then number cells,
// each written straight into a buffer without a string per cell. A row made
// for a file is built in the file's buffer, where writing it costs no copy;
// the file takes no other line while the row lives. Any other row is built
// in a buffer kept from row to row (one per thread): one such row at a time
// on a thread, written before the next one is begun.
class Row {
 public:
  explicit Row(std::string_view First);
  Row(OutputFile& File, std::string_view First);
  // A row in File whose first text the caller has looked through: FirstAscii
  // tells whether it is ASCII (the day rows share the day's date).
  Row(OutputFile& File, std::string_view First, bool FirstAscii);
  ~Row();
  Row(const Row&) = delete;
  Row& operator=(const Row&) = delete;

  // A number cell, the same text as AddCell's. Written inline in the row
  // writers' cell helpers, without a further call for the room or the cell.
#if defined(__GNUC__)
  [[gnu::always_inline]]
#endif
  void Number(double Value, int32_t Decimals, int32_t Width) {
    if (capacity_ - size_ >= Text::kNumberCellRoom && point_ != 0) {
      if (const char* end = Text::CommonNumberCellChars(data_ + size_, Value, Decimals, Width, true, point_)) {
        size_ = static_cast<std::size_t>(end - data_);
        return;
      }
    }
    OtherNumber(Value, Decimals, Width);
  }
  // A number cell for each of Values, in the shape of the plan's cell of
  // the same place: the same text as Number for each, while the row's room
  // and its decimal point are looked at once for all of them.
  template <std::size_t N>
  void Numbers(const double (&Values)[N], const CellPlan<N>& Plan) {
    Numbers(Values, Plan.Shapes.data(), N, Plan.Chars);
  }
  // The first text and the cells; valid while the row lives and, for a row
  // built in a file, until the file is written again.
  std::string_view Line() const { return std::string_view(data_, size_); }
  // Writes the line to File: in place when it was built there. A row whose
  // first text is ASCII and whose cells have a decimal point of one ASCII
  // character is ASCII throughout, which the file then need not look for.
  void WriteTo(OutputFile& File) {
    if (file_ == &File && ascii_) {
      File.CommitLine(size_);
      file_ = nullptr;
      return;
    }
    WriteOther(File);
  }

 private:
  // Room for Count more characters at the line's end.
  char* Room(std::size_t Count) {
    if (capacity_ - size_ < Count) Grow(Count);
    return data_ + size_;
  }
  void Start(std::string_view First, bool FirstAscii);
  // WriteTo for a row not built in File or not ASCII throughout.
  void WriteOther(OutputFile& File);
  // Count cells of Shapes that take Chars characters when each has its width.
  void Numbers(const double* Values, const CellShape* Shapes, std::size_t Count, std::size_t Chars);
  void Grow(std::size_t Count);
  // A cell other than the common one: room made, then Text::NumberCellChars
  // or GeneralNumber.
  void OtherNumber(double Value, int32_t Decimals, int32_t Width);
  // The rare cell (not finite, very long): the general writer, errors included.
  void GeneralNumber(double Value, int32_t Decimals, int32_t Width);

  // The line is at data_, of which size_ characters are in use and
  // capacity_ may be written: the file's buffer for a row built in a file
  // (file_), else the thread's buffer.
  OutputFile* file_ = nullptr;
  char* data_ = nullptr;
  std::size_t capacity_ = 0;
  std::size_t size_ = 0;
  char point_ = 0;  // the decimal point where it is one ASCII character, else 0
  bool ascii_ = true;  // every character of the line so far is ASCII
};
// The pond rows' cells have none to four decimals: each of those counts
// takes a writer in which the count is fixed, which writes the digits
// without a further call.
inline void AddCell(Row& R, double Value, int32_t Decimals, int32_t Width) {
  switch (Decimals) {
    case 0:
      R.Number(Value, 0, Width);
      break;
    case 4:
      R.Number(Value, 4, Width);
      break;
    case 2:
      R.Number(Value, 2, Width);
      break;
    case 3:
      R.Number(Value, 3, Width);
      break;
    default:
      R.Number(Value, Decimals, Width);
      break;
  }
}

// Heads of every open output file, with ErrorList (the input checks' list;
// empty when the input can be run) in the detailed budget file after its
// title. State.InputErrors holds the list's length.
void Headers(MarshSimState& State, const std::vector<std::string>& ErrorList);
// The lines of the detailed budget file that echo the input: Echo, then a form
// feed when the detailed budget follows it.
std::vector<std::string> EchoLines(const MarshSimState& State, const std::vector<std::string>& Echo);
// The list of input errors in the detailed budget file: nothing for an empty
// list, else an empty line, the heading and each message after a TAB.
std::vector<std::string> InputErrorLines(const std::vector<std::string>& ErrorList);
// The common output header block of one output file.
void WriteCommonHeader(const MarshSimState& State, OutputFile& File);

// The day's sums and rows (the pond-to-pond row, which every run writes, and
// the rows of the optional files), the month's and year's rows.
void AddDaySums(MarshSimState& State);
void WritePondRow(MarshSimState& State);
// The day's rows of the daily, detailed and graph files; DateAscii tells
// whether the day's date, which begins each of them, is ASCII.
namespace DayRow {
void Daily(MarshSimState& State, bool DateAscii);
void Detailed(MarshSimState& State, bool DateAscii);
void Graph(MarshSimState& State, bool DateAscii);
}  // namespace DayRow
// Each of the day's rows is written through `Step`, which is given a callable
// that writes the row (Step(Write) runs Write()), so that a write that fails
// and is retried writes that row again, not the rows before it. A template,
// so that no row takes a std::function on its way.
template <class RowStep>
void WriteDayRows(MarshSimState& State, RowStep&& Step) {
  // The rows begin with the day's date, looked through once for them all.
  MarshSimState& s = State;
  const bool ascii = Codepage::IsAscii(s.DateText);
  if (s.PrintDaily && s.DailyFile.IsOpen()) Step([&s, ascii] { DayRow::Daily(s, ascii); });
  if (s.PrintDetailed && s.DetailedFile.IsOpen()) Step([&s, ascii] { DayRow::Detailed(s, ascii); });
  if (s.PrintGraph && s.GraphFile.IsOpen()) Step([&s, ascii] { DayRow::Graph(s, ascii); });
}
inline void WriteDayRows(MarshSimState& State) {
  WriteDayRows(State, [](const auto& Write) { Write(); });
}
void WriteMonthlyRow(MarshSimState& State);
void WriteAnnualRow(MarshSimState& State);

// Depth-duration and inundation rows, and the wetland summary.
void WritePeriodRow(MarshSimState& State);
void WriteDurationRow(MarshSimState& State);
void WriteWetlandSummary(MarshSimState& State);

// The average tables at the end of the ".dly", ".mon" and ".anl" files. Sums is
// the run's calendar-day sums; the writer turns them into averages in place.
void WriteAverages(MarshSimState& State, std::array<std::array<PondDaySums, 31>, 12>& Sums);

}  // namespace MarshSimOutput
