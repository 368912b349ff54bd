/*
 * Builds the model input as one text in memory and puts it in its file only when it is complete.
 * WriteFile runs Blocks, which adds text through Line and reports progress through Step. A cancel
 * or a number that is not finite leaves the blocks as an exception, which WriteFile turns into its
 * result or into an error naming the step and heading. The InputText functions shape the numbers,
 * dates and texts that go into the lines.
 */
#include "modelinput/WriterFrame.h"

#include <cmath>

#include "common/Codepage.h"
#include "common/DateTime.h"
#include "common/Errors.h"
#include "common/FileUtilities.h"
#include "common/ReplaceFile.h"
#include "common/SharedEnums.h"
#include "common/Text.h"
#include "tabula/RecordSet.h"
#include "units/UnitConversion.h"

namespace ModelInput {

namespace InputText {

// Thrown without a place, because only WriteFile knows the step and the text written so far.
std::string Num(double Value, int32_t Decimals, int32_t Width, int32_t Margin) {
  if (!std::isfinite(Value)) throw NonFiniteNumber{};
  return Text::NumberFormat(Value, Decimals, Width, AlignRight, Margin, 0, false);
}

// Walks the text backwards line by line. After "PRECIPITATION DATA (in/day)" and "1995", a bad
// value in January passes over the empty end and the year, which has no letter, and names the
// precipitation heading.
InputError NonFiniteError(const std::string& Step, const std::string& Written) {
  // The last line with a letter: the heading of the block being written.
  std::string heading;
  for (size_t end = Written.size(); end > 0 && heading.empty();) {
    const size_t start = Written.rfind('\n', end - 1);
    const size_t from = start == std::string::npos ? 0 : start + 1;
    std::string line = Written.substr(from, end - from);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    for (char c : line)
      if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
        heading = line;
        break;
      }
    // The next search ends before this line break, so each turn moves towards the start and the
    // loop ends.
    end = start == std::string::npos ? 0 : start;
  }
  std::string text = "The model input cannot be written: a value of \"" + Step + "\"";
  if (!heading.empty()) text += " (after \"" + heading + "\")";
  return {"Data Error", text + " is too large for a number in the unit the file holds it in, or is not a number."};
}

// Puts the whole number at the first "@", filled with blanks to as many places as there are "@": 7
// in "@@@ days" gives "  7 days". A longer number is not cut: 1234 in "@@@" gives "1234".
std::string Count(int64_t Value, const std::string& Pattern) {
  const std::string digits = std::to_string(Value);
  size_t places = 0;
  for (char c : Pattern) places += c == '@';
  std::string filled = digits.size() < places ? std::string(places - digits.size(), ' ') + digits : digits;
  std::string result;
  bool done = false;
  for (char c : Pattern) {
    if (c != '@') {
      result += c;
    } else if (!done) {
      result += filled;
      done = true;
    }
  }
  return result;
}

std::string Date(double Day, const std::string& Picture) { return DateTime::FormatDatePicture(Day, Picture); }

// Only month and day of the stored date count, placed in the given year: March 1 is day 60 in 2001
// and day 61 in 2000.
int32_t DayOfYear(double StoredDate, int32_t Year) {
  const DateTime::DateParts parts = DateTime::SplitDate(std::round(StoredDate));
  return static_cast<int32_t>(DateTime::DateSerial(Year, parts.Month, parts.Day) - DateTime::DateSerial(Year, 1, 1)) + 1;
}

std::string OneLine(const std::string& Text) {
  std::string result;
  for (size_t i = 0; i < Text.size(); ++i) {
    if (Text[i] == '\r') {
      result += ' ';
      // A CR LF pair becomes one blank, not two.
      if (i + 1 < Text.size() && Text[i + 1] == '\n') ++i;
    } else if (Text[i] == '\n') {
      result += ' ';
    } else {
      result += Text[i];
    }
  }
  return result;
}

const char* Flag(bool On) { return On ? "1" : "0"; }

std::string Lower(std::string Text) {
  for (char& c : Text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return Text;
}

// An empty cell is false; a text other than "true" or "yes" is judged by its number, so -1 is
// true.
bool IsTrue(RecordSet& Table, const std::string& Field) {
  if (Table.ValueIsNull(Field)) return false;
  const std::string text = Lower(Table.ValueString(Field));
  if (text == "true" || text == "yes") return true;
  return Table.ValueNumber(Field) != 0;
}

// The empty piece between CR and LF is dropped like an empty line; a line of blanks is kept.
std::vector<std::string> NonEmptyLines(const std::string& Text) {
  std::vector<std::string> lines;
  std::string current;
  auto flush = [&] {
    if (!current.empty()) lines.push_back(current);
    current.clear();
  };
  for (char c : Text) {
    if (c == '\r' || c == '\n')
      flush();
    else
      current += c;
  }
  flush();
  return lines;
}

void ReplaceWhole(const std::string& Path, const std::string& Utf8) {
  // Characters without a Windows-1252 byte are written as "?", as every text file of the system.
  const std::string bytes = Codepage::FromUtf8(Utf8, [](char32_t) { return std::string("?"); });
  int error = 0;
  if (!FileUtilities::ReplaceFile(Path, bytes, &error)) throw Errors::ErrnoError(error, Path);
}

std::vector<std::string> UserBlock(const std::optional<UserRecord>& User) {
  if (!User) return {};
  std::vector<std::string> lines = {"", "User Information"};
  for (const std::string* value : {&User->Name, &User->Title, &User->Organization, &User->Address})
    for (const std::string& line : NonEmptyLines(*value)) lines.push_back(line);
  return lines;
}

// March 5 gives 305 and December 30 gives 1230, so dates of different years sort by their place in
// the year.
int32_t MonthDayKey(const std::optional<double>& Date, int32_t EmptyKey) {
  if (!Date) return EmptyKey;
  const DateTime::DateParts parts = DateTime::SplitDate(std::round(*Date));
  return parts.Month * 100 + parts.Day;
}

double UnitFactor(UnitConversion& Units, const std::string& From, const std::string& To) {
  UnitChange change = Units.Change(From, To, ValueMeaning::Difference);
  if (change.Match == UnitMatch::Unconverted) {
    auto plain = [](std::string units) {
      if (!units.empty() && units.back() == '.') units.pop_back();
      return units;
    };
    // A second try without the closing point, "% Wt." as "% Wt", made only if that changes a name.
    // Units that still do not convert give 1, which leaves the number as stored.
    if (plain(From) != From || plain(To) != To) change = Units.Change(plain(From), plain(To), ValueMeaning::Difference);
  }
  return change.Converts() ? change.Factor : 1.0;
}

}  // namespace InputText

using namespace InputText;

void WriterFrame::Line(const std::string& Text) {
  out_ += Text;
  out_ += "\r\n";
}

void WriterFrame::Step(const std::string& Text) {
  // Kept for NonFiniteError, which names the step a bad number occurred in.
  stepText_ = Text;
  host_.Step(Text, step_);
  ++step_;
}

void WriterFrame::UserStep(const std::optional<UserRecord>& User) {
  Step("User Information");
  for (const std::string& line : UserBlock(User)) Line(line);
  CheckCancel();
}

void WriterFrame::SkipSteps(int32_t Count) { step_ += Count; }

void WriterFrame::CheckCancel() {
  if (stopRequested_ || host_.Cancelled()) throw WriteCancelled{};
}

bool WriterFrame::ConfirmDataError(const std::string& Title, const std::string& Text) {
  if (host_.ConfirmDataError(Title, Text)) return true;
  // A refusal does not stop the writer here; the next CheckCancel throws.
  stopRequested_ = true;
  return false;
}

double WriterFrame::Factor(const std::string& From, const std::string& To) { return UnitFactor(units_, From, To); }

// False means cancelled, with the file at Path untouched; other errors reach the caller as
// exceptions.
bool WriterFrame::WriteFile(const std::string& Path) {
  try {
    host_.Step(" ", 0);
    CheckCancel();
    step_ = 1;
    Line("NOECHO  keyword lines to report file");
    CheckCancel();
    Blocks();
    // A cancel up to here keeps the earlier file.
    CheckCancel();
  } catch (const WriteCancelled&) {
    return false;
  } catch (const NonFiniteNumber&) {
    throw NonFiniteError(stepText_, out_);
  }
  // Reached only after all blocks are done, so a half-built text never replaces the earlier file.
  ReplaceWhole(Path, out_);
  return true;
}

}  // namespace ModelInput
