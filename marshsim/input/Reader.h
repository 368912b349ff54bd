#pragma once
// The pond model input file reader and the input checks.

#include <functional>
#include <string>
#include <vector>

#include "common/InputFile.h"
#include "marshsim/state.h"

namespace MarshSimInput {

using LineSink = std::function<void(const std::string& Line)>;
using RangeSink = std::function<void(double StartDate, double EndDate)>;

// Reads the keyword input file from its current position to its end into State,
// copies the keyword and comment lines to EchoLine while "Echo" is on, calls
// SetRange for every dates block, and opens the files of the inflow sources.
// Relative source paths are taken from InputFolder. Problems that keep the input
// from being run (a value that is no number, a table that ends before its rows)
// go into State.ReaderErrors.
void ReadInput(MarshSimState& State, InputFile& Input, const std::string& InputFolder,
               const LineSink& EchoLine, const RangeSink& SetRange);

// The input checks, in the order they are listed: the reader's own findings,
// then the pond profile, watershed, outlet pipe, dated table and source file
// checks, and last the problems of the source files' rows (State.SourceErrors). Each message is one line of the list of input errors.
std::vector<std::string> InputChecks(const MarshSimState& State);

}  // namespace MarshSimInput
