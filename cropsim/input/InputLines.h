#pragma once
// The field model input file as a sequence of lines, read one pass at a time:
// every pass of the reader continues on the line after the one where the last
// pass stopped. Values are read the way the input writer lays them out: tokens
// separated by runs of blanks, a call starting on a new line and running over as
// many lines as it needs, trailing comment words after the values dropped.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/ErrorNumber.h"

namespace CropSimInput {

// An input the model cannot run: the message goes to the detailed budget file
// and the run fails. Thrown by the reader for the faults it checks itself. The
// description is the message after its label ("Input Error: " unless told).
struct InputError : NumberedError {
  explicit InputError(const std::string& message, bool endOfInput = false)
      : InputError("Input Error: ", message, endOfInput) {}
  // A message under a label of its own.
  static InputError Labelled(const std::string& label, const std::string& message) {
    return InputError(label, message, false);
  }
  // The message without its label (an early end of the run names it so).
  std::string Message;
  // The input ended before the block had its values (a file cut short).
  bool EndOfInput = false;

 private:
  InputError(const std::string& label, const std::string& message, bool endOfInput)
      : NumberedError(5, label + message, "CropSim"), Message(message), EndOfInput(endOfInput) {}
};

class InputLines {
 public:
  // Reads the whole file (Windows-1252 bytes; lines end in CR LF, LF or CR).
  // Throws NumberedError (53 file not found, ...) when it cannot be read.
  void Load(const std::string& Path);
  // For tests: the file's text as it would be read from disk.
  void LoadText(const std::string& Bytes);

  bool AtEnd() const { return next_ >= lines_.size(); }
  // Starts again at the first line.
  void Rewind() { next_ = 0; }
  // The next line whole, or nothing at the end of the file.
  std::optional<std::string> ReadLine();
  // Number of the line last read (1-based; 0 before the first).
  std::size_t LineNumber() const { return next_; }

  // Throws the InputError of a file that ends inside Block when the lines left
  // cannot hold Count more values (each takes a character and a separator), so
  // that a table is never sized beyond what the file can still fill.
  void RequireValues(uint64_t Count, const char* Block) const;

  // Reads Count numbers starting on the next line, skipping lines without
  // tokens and continuing on the following lines; tokens left on the last line
  // are dropped. Throws InputError when the file ends first or a token is not a
  // number (Block names the block in the message, the token's own line number).
  std::vector<double> ReadNumbers(std::size_t Count, const char* Block);
  // Reads Count tokens the same way, without converting them.
  std::vector<std::string> ReadTokens(std::size_t Count, const char* Block);
  // The same, with the number of the line of each token in Lines.
  std::vector<std::string> ReadTokens(std::size_t Count, const char* Block, std::vector<std::size_t>& Lines);
  // One number / a whole number (nearest, halves to even) on the next line.
  double ReadNumber(const char* Block);
  int32_t ReadWhole(const char* Block);

  // Reads the leading numeric tokens of the next lines until Count numbers are
  // gathered: a line's words after its numbers are a comment. A line without a
  // leading number, or the end of the file, before Count is reached is an
  // InputError.
  std::vector<double> ReadLeadingNumbers(std::size_t Count, const char* Block);

 private:
  std::vector<std::string> lines_;
  // valuesFrom_[i]: most values that lines i and after can hold.
  std::vector<uint64_t> valuesFrom_;
  std::size_t next_ = 0;
};

// The InputError of a token that is not a number, naming its line.
InputError NotANumber(const std::string& Token, std::size_t Line, const char* Block);

// The nearest whole number (halves to even); InputError when it does not fit 32 bits.
int32_t WholeNumber(double Value, const char* Block);

// Parses a whole token as a number ("." decimal point, optional sign and exponent).
std::optional<double> ParseNumberToken(const std::string& Token);

// The number written after Key in Line (Key found without regard to case,
// blanks after it skipped, read up to the first character that cannot continue
// the number); 0 when Key is absent or no number follows.
double NumberAfterKey(const std::string& Line, const std::string& Key);

// Tokens of a line separated by runs of blanks (tabs count as blanks).
std::vector<std::string> SplitTokens(const std::string& Line);

}  // namespace CropSimInput
