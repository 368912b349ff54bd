#pragma once
// The field model input writer's working state, shared by the files that write
// its blocks (one file per block family). Internal to modelinput.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "modelinput/FieldInput.h"

class Database;
class RecordSet;
class UnitConversion;

namespace ModelInput {

// Text helpers of the file's layout.
namespace Kvf {
// `Margin` blanks, then the value rounded half away from zero to `Decimals`,
// right-aligned in `Width` (a longer number is written whole). A value that is
// no finite number (a stored value too large for the file's unit, or not a
// number) throws NonFiniteNumber: it is never written as blanks.
std::string Num(double Value, int32_t Decimals, int32_t Width, int32_t Margin = 0);
struct NonFiniteNumber {};
// The "Data Error" that stops a write which met such a value: the writer's step
// and the last heading written before it (the block the value belongs to).
FieldInputError NonFiniteError(const std::string& Step, const std::string& Written);
// A count in a pattern whose "@" places are filled from the right ("  @@").
std::string Count(int64_t Value, const std::string& Pattern);
// A day number by an English date picture.
std::string Date(double Day, const std::string& Picture);
// The day of the year, in `Year`, of a stored date's month and day (29 February
// falls on 1 March in a common year).
int32_t DayOfYear(double StoredDate, int32_t Year);
// A text for a single-line slot: each line break (CR LF, LF or CR) one blank.
std::string OneLine(const std::string& Text);
// A Boolean field of the current record ("True", "Yes" or a number other than 0); empty is false.
bool IsTrue(RecordSet& Table, const std::string& Field);
// The text with ASCII capitals made small.
std::string Lower(std::string Text);
// The non-empty lines of a text.
std::vector<std::string> NonEmptyLines(const std::string& Text);
// Writes a model input file's UTF-8 text as Windows-1252 through the replace-file
// writer: the file appears whole or not at all. Throws the failing step's error.
void ReplaceWhole(const std::string& Path, const std::string& Utf8);
// The "User Information" block of a model input file: an empty line, the keyword
// and the user's name, title, organization and address, one line per non-empty
// line (the readers end the block at its first empty line); nothing without a user.
std::vector<std::string> UserBlock(const std::optional<UserRecord>& User);
// The month and day of a stored date as one number that sorts through the year
// (month * 100 + day); `EmptyKey` for an empty date.
int32_t MonthDayKey(const std::optional<double>& Date, int32_t EmptyKey);
// The factor from a stored unit to a file's unit (1 when the units do not
// convert). The data files name percentages "% Vol." and "% Wt.", which the unit
// table knows without their abbreviation's point.
double UnitFactor(UnitConversion& Units, const std::string& From, const std::string& To);
}  // namespace Kvf

// Stops the write: the caller's cancel or a "Data Error" answered with Cancel.
struct WriteCancelled {};

// A data file read whole with its template.
struct DataFile {
  std::string Path;  // absolute, as written into the file
  std::shared_ptr<Database> Data;
  std::shared_ptr<RecordSet> General;  // after the leading-record clean-up
  std::shared_ptr<RecordSet> Table(const std::string& Name) const;
};

// The days of one weather kind, read once for the simulated years.
struct WeatherSeries {
  bool Present = false;
  std::string Path;
  double First = 0, Last = -1;  // the file's first and last date; none: Last < First
  std::string Range;            // the files block's text of the dates
  // Day number -> the kind's values (precipitation: one; evaporation: measured,
  // estimated; temperature: maximum, minimum). A day without a record is absent.
  std::map<int32_t, std::array<std::optional<double>, 2>> Days;
  double Factor[2] = {1, 1};  // per value
  double Offset[2] = {0, 0};  // temperatures: added after the factor
};

class FieldInputWriter {
 public:
  FieldInputWriter(const FieldProjectSnapshot& Project, UnitConversion& Units, FieldInputHost& Host);
  bool Write();

 private:
  // Frame (FieldInputWriter.cpp).
  void Line(const std::string& Text = {});
  void Step(const std::string& Text);
  void CheckCancel();
  std::string Absolute(const std::string& Stored) const;
  std::string PathLine(const std::string& Path) const;
  DataFile Open(const std::string& Type, const std::string& Path, bool WholeFile = true);
  double Factor(const std::string& From, const std::string& To);
  double FieldFactor(RecordSet& Table, const std::string& Field, const std::string& To);
  void Header();
  void FilesBlock();
  void Year(int32_t Y);
  // Weather (WeatherBlocks.cpp).
  void ReadWeather();
  void WeatherBlocks(int32_t Y);
  // Soil (SoilBlocks.cpp).
  void SoilBlocks();
  // Climate (ClimateBlock.cpp).
  void ClimateBlock();
  // Crop (CropBlock.cpp).
  void CropBlock(int32_t Y);
  void Curve(int32_t Y, const std::string& Table, const std::string& ValueField, const std::string& To,
             int32_t Decimals, int32_t Width, const std::string& CountText, const std::string& RepeatText);
  // Irrigation (IrrigationBlock.cpp).
  void IrrigationBlock(int32_t Y);
  // Nutrients and curve numbers (NutrientBlocks.cpp).
  void NutrientBlock(int32_t Y);
  void CurveNumberBlock();
  // Observed data (ObservedBlocks.cpp).
  void ObservedBlocks(int32_t Y);

  const FieldProjectSnapshot& p_;
  UnitConversion& units_;
  FieldInputHost& host_;
  std::string out_;  // UTF-8 lines, converted when the file is written
  int32_t step_ = 0;
  std::string stepText_;  // the step under way
  int32_t startYear_ = 0, endYear_ = 0;
  int32_t rotation_ = 1;  // the rotation index of the year
  int32_t layerCount_ = 0;
  bool stopRequested_ = false;  // a "Data Error" answered with Cancel: stop at the next check

  DataFile climate_, evaporation_, management_, soil_, crop_;
  bool pan_ = false, penman_ = false;
  WeatherSeries precipitation_, evaporationData_, temperature_;
  double temperatureDifference_ = 0;  // deg F
  std::string previousCrop_, currentCrop_;
};

}  // namespace ModelInput
