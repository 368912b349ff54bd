#pragma once
// What both model input writers stand on: the text helpers of the files'
// layout, and the frame of a write (its lines, its steps, its cancel checks and
// the whole-file replace at the end). Internal to modelinput.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "modelinput/InputFile.h"

class RecordSet;
class UnitConversion;

namespace ModelInput {

// Text helpers of the file's layout.
namespace InputText {
// `Margin` blanks, then the value rounded half away from zero to `Decimals`,
// right-aligned in `Width` (a longer number is written whole). A value that is
// no finite number (a stored value too large for the file's unit, or not a
// number) throws NonFiniteNumber: it is never written as blanks.
std::string Num(double Value, int32_t Decimals, int32_t Width, int32_t Margin = 0);
struct NonFiniteNumber {};
// The "Data Error" that stops a write which met such a value: the writer's step
// and the last heading written before it (the block the value belongs to).
InputError NonFiniteError(const std::string& Step, const std::string& Written);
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
// A print option's switch: "1" on, "0" off.
const char* Flag(bool On);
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
}  // namespace InputText


// Stops the write: the caller's cancel or a "Data Error" answered with Cancel.
struct WriteCancelled {};

// A writer's frame: the file's text gathered in memory, the steps shown to the
// host, and the write of the whole file at the end, or of nothing.
class WriterFrame {
 protected:
  WriterFrame(UnitConversion& Units, InputHost& Host) : units_(Units), host_(Host) {}
  ~WriterFrame() = default;

  // Step 0 before the file, the keyword line that opens every model input file
  // (step 1), the writer's Blocks, then Path replaced by the whole text. True
  // when written; false when cancelled before the end (an earlier file is kept).
  // A value no finite number stops the write with NonFiniteError.
  bool WriteFile(const std::string& Path);
  // The file's blocks after its first line.
  virtual void Blocks() = 0;

  void Line(const std::string& Text = {});
  void Step(const std::string& Text);
  // Steps a block passes over (a file it does not read), so that the later steps keep their places.
  void SkipSteps(int32_t Count);
  // The "User Information" step: the user's block (InputText::UserBlock), then a cancel check.
  void UserStep(const std::optional<UserRecord>& User);
  // Throws WriteCancelled once the host cancelled or a "Data Error" was answered with Cancel.
  void CheckCancel();
  // Asks the host whether a data error may be passed over; a Cancel stops the
  // write at the next check.
  bool ConfirmDataError(const std::string& Title, const std::string& Text);
  double Factor(const std::string& From, const std::string& To);

  UnitConversion& units_;
  InputHost& host_;
  std::string out_;  // UTF-8 lines, converted when the file is written

 private:
  int32_t step_ = 0;
  std::string stepText_;  // the step under way
  bool stopRequested_ = false;  // a "Data Error" answered with Cancel: stop at the next check
};

}  // namespace ModelInput
