#pragma once
// The field model input reader: one keyword line at a time, each keyword's
// handler reading the value lines that follow it.

#include <functional>
#include <string>

#include "cropsim/input/InputLines.h"
#include "cropsim/state.h"

namespace CropSimInput {

// Largest count of a list the reader sizes: far above any real input, small
// enough that a mistyped count cannot exhaust memory.
inline constexpr int32_t kLargestCount = 100000;

// A whole number as the reader's messages quote it.
inline std::string Plain(int64_t value) { return std::to_string(value); }

// What a pass met at its end.
enum class PassEnd {
  Go,         // a "GO" line: the block is to be simulated
  Stop,       // a "STOP" line
  EndOfFile,  // the input ended before a "GO"
};

class InputReader {
 public:
  // RaiseRange is called with the title's start and end dates.
  InputReader(CropSimState& State, InputLines& Lines,
              std::function<void(double, double)> RaiseRange)
      : s_(State), in_(Lines), raiseRange_(std::move(RaiseRange)) {}

  // Reads up to the next "GO" or "STOP" line or the end of the input. Throws
  // InputError for an input that cannot be run.
  PassEnd ReadPass(bool FirstPass);

  // Writes a line into the detailed budget file when it is open.
  void Detail(const std::string& Line);

 private:
  // Header blocks.
  void Title();
  void TextLines(std::vector<std::string>& List, int32_t& Count, bool Store);
  void PrintOptions(const std::string& Line, bool FirstPass);
  void SoilEquations(const std::string& Line);
  void SoilProperties(const std::string& Line);
  void LayersBlock();
  void WaterTable();
  void Freeze();
  void Monthly();
  void Stress();
  void Tolerance();
  // Yearly blocks.
  void Dates();
  void CropCurve(int32_t& Count, std::vector<DayValue>& Points, DailySeries& Daily,
                 bool ZeroWhenEmpty, const char* Block);
  void Susceptibility(int32_t& Count, std::vector<double>& X, std::vector<double>& Y, bool Canopy);
  void RootDistribution();
  void Interception();
  void WPFactor();
  void Irrigation();
  void Nutrient();
  void CurveNumbers();
  void Observed(int32_t& Count, std::vector<ObservedLayerValues>& List, const char* Block);
  void Runoff();
  void Weather(DailySeries* First, DailySeries* Second, const char* Block);

  // The day of year of a date; InputError when it falls outside 1 to 366.
  int32_t CheckedDayOfYear(int32_t Day, int32_t Month, int32_t Year, const char* Block);
  // Reads a count (a whole number); InputError when negative or beyond Limit.
  int32_t ReadCount(const char* Block, bool AllowNegative = true);
  std::vector<DayValue> ReadPairs(int32_t Count, const char* Block);

  CropSimState& s_;
  InputLines& in_;
  std::function<void(double, double)> raiseRange_;
};

}  // namespace CropSimInput
