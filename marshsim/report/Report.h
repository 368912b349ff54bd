#pragma once
// The pond model's output writers. They read the state and write rows; the only
// state they change is the bookkeeping of what they wrote (sums, row flags).

#include <string>
#include <vector>

#include "marshsim/state.h"

namespace MarshSimOutput {

// "MMM dd, yyyy" of a day number (English month abbreviations).
std::string DateText(double Date);
// Appends a number cell to Row: a TAB, then the value with Decimals decimals
// right-aligned in Width characters. Written in place (Text::AppendNumberCell):
// the rows have tens of cells a day, and a string per cell would cost more
// than writing the file.
void AddCell(std::string& Row, double Value, int32_t Decimals, int32_t Width);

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

// The day's sums and rows, the month's and year's rows.
void AddDaySums(MarshSimState& State);
void WriteDayRows(MarshSimState& State);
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
