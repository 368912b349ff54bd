/*
 * Turns an input file into a list of lines and hands out lines, tokens and numbers from a single
 * cursor. Load reads the bytes and passes them to LoadText, which converts and splits them and
 * works out how many values the remaining lines could hold. ReadNumber, ReadWhole and ReadNumbers
 * go through ReadTokens, which checks that bound before it reserves memory; ReadLeadingNumbers
 * takes lines itself. Both get their lines from ReadLine, which moves next_ on, so a new call
 * starts on a new line and drops what the last one left over.
 */
#include "cropsim/input/InputLines.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <limits>

#include "common/Codepage.h"
#include "common/Errors.h"
#include "common/FileUtilities.h"
#include "common/InputValues.h"

namespace CropSimInput {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Windows-1252 bytes as UTF-8 text; pure ASCII (nearly every input) is the same in both.
std::string FromFileBytes(const std::string& Bytes) {
  return Codepage::IsAscii(Bytes) ? Bytes : Codepage::ToUtf8(Bytes);
}

std::string Where(const char* Block) {
  return std::string("the \"") + Block + "\" block";
}

}  // namespace

void InputLines::Load(const std::string& Path) {
  // Only a regular file: a pipe would hold the run waiting for a writer, a
  // device such as /dev/zero would never end.
  const int fd = FileUtilities::OpenRegularFile(Path, O_RDONLY);
  if (fd < 0) throw Errors::ErrnoError(errno, Path);
  std::string bytes;
  char block[1 << 16];
  while (true) {
    const ssize_t n = ::read(fd, block, sizeof block);
    // A signal that interrupts the read before any data arrives is no failure: the same read is
    // tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // close may overwrite errno, so the error of the read is kept first.
      const int error = errno;
      ::close(fd);
      throw Errors::ErrnoError(error, Path);
    }
    if (n == 0) break;
    bytes.append(block, static_cast<std::size_t>(n));
  }
  ::close(fd);
  // The lines are replaced only after the whole file has been read: a failed open or read leaves
  // the earlier lines and position as they were.
  LoadText(bytes);
}

void InputLines::LoadText(const std::string& Bytes) {
  lines_.clear();
  next_ = 0;
  std::string text = FromFileBytes(Bytes);
  std::string line;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r' || c == '\n') {
      lines_.push_back(line);
      line.clear();
      // CR LF is one line end. Without the skip, CR LF between "a" and "b" would add an empty line
      // and shift the line numbers after it.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      line += c;
    }
  }
  // Text after the last line end still counts as a line; a file that finishes with a line end
  // gains no empty one.
  if (!line.empty()) lines_.push_back(line);
  // A line of n characters holds at most (n + 1) / 2 values: each needs a
  // character and a blank or the line end after it.
  valuesFrom_.assign(lines_.size() + 1, 0);
  // Summed from the back, with 0 for the position after the last line: the lines "1 2 3" and "40"
  // can hold 3 and 1 values, so the array becomes 4, 1, 0.
  for (std::size_t i = lines_.size(); i-- > 0;)
    valuesFrom_[i] = valuesFrom_[i + 1] + (lines_[i].size() + 1) / 2;
}

void InputLines::RequireValues(uint64_t Count, const char* Block) const {
  const uint64_t left = next_ < valuesFrom_.size() ? valuesFrom_[next_] : 0;
  if (Count > left)
    throw InputError("the input ends inside " + Where(Block) + " (it needs " + std::to_string(Count) +
                         " more values than its " + std::to_string(lines_.size() - next_) +
                         " remaining lines can hold).",
                     true);
}

InputError NotANumber(const std::string& Token, std::size_t Line, const char* Block) {
  return InputError("\"" + Token + "\" on line " + std::to_string(Line) + " is not a number (" + Where(Block) + ").");
}

std::optional<std::string> InputLines::ReadLine() {
  if (AtEnd()) return std::nullopt;
  return lines_[next_++];
}

std::vector<std::string> SplitTokens(const std::string& Line) {
  std::vector<std::string> tokens;
  std::size_t i = 0;
  while (i < Line.size()) {
    while (i < Line.size() && IsBlank(Line[i])) ++i;
    std::size_t start = i;
    while (i < Line.size() && !IsBlank(Line[i])) ++i;
    if (i > start) tokens.push_back(Line.substr(start, i - start));
  }
  return tokens;
}

std::optional<double> ParseNumberToken(const std::string& Token) {
  try {
    double value = InputValues::ValueNumber(Token);
    // Infinities and NaN count as not a number, so callers receive finite values only.
    if (!std::isfinite(value)) return std::nullopt;
    return value;
  } catch (const NumberedError&) {
    return std::nullopt;
  }
}

std::vector<std::string> InputLines::ReadTokens(std::size_t Count, const char* Block) {
  std::vector<std::size_t> lines;
  return ReadTokens(Count, Block, lines);
}

std::vector<std::string> InputLines::ReadTokens(std::size_t Count, const char* Block,
                                                std::vector<std::size_t>& Lines) {
  // Comes before the reserves, so that a huge Count taken from the file raises an InputError and
  // not a huge allocation. It is an upper bound only: the loop can still run out of lines.
  RequireValues(Count, Block);
  std::vector<std::string> tokens;
  tokens.reserve(Count);
  Lines.clear();
  Lines.reserve(Count);
  while (tokens.size() < Count) {
    auto line = ReadLine();
    if (!line)
      throw InputError("the input ends inside " + Where(Block) + " (" + std::to_string(tokens.size()) + " of " +
                           std::to_string(Count) + " values read).",
                       true);
    for (std::string& token : SplitTokens(*line)) {
      if (tokens.size() == Count) break;
      tokens.push_back(std::move(token));
      // ReadLine has already moved next_ on, so LineNumber is the 1-based number of the line just
      // split.
      Lines.push_back(LineNumber());
    }
  }
  return tokens;
}

std::vector<double> InputLines::ReadNumbers(std::size_t Count, const char* Block) {
  std::vector<std::size_t> lines;
  std::vector<std::string> tokens = ReadTokens(Count, Block, lines);
  std::vector<double> values;
  values.reserve(Count);
  for (std::size_t k = 0; k < tokens.size(); ++k) {
    auto value = ParseNumberToken(tokens[k]);
    if (!value) throw NotANumber(tokens[k], lines[k], Block);
    values.push_back(*value);
  }
  return values;
}

std::vector<double> InputLines::ReadLeadingNumbers(std::size_t Count, const char* Block) {
  std::vector<double> values;  // grows with the values read: Count may be more than the file holds
  while (values.size() < Count) {
    auto line = ReadLine();
    if (!line)
      throw InputError("the input ends inside " + Where(Block) + " (" + std::to_string(values.size()) + " of " +
                           std::to_string(Count) + " values read).",
                       true);
    auto tokens = SplitTokens(*line);
    if (tokens.empty()) continue;
    std::size_t taken = 0;
    for (const std::string& token : tokens) {
      if (values.size() == Count) break;
      auto value = ParseNumberToken(token);
      // The first word ends the values of its line: "12 30 cm 7" gives 12 and 30, and reading goes
      // on with the next line. ReadNumbers would throw on "cm" if it still needed a value there.
      if (!value) break;
      values.push_back(*value);
      ++taken;
    }
    if (taken == 0)
      throw InputError("line " + std::to_string(LineNumber()) + " holds no value of " + Where(Block) + " (" +
                       std::to_string(values.size()) + " of " + std::to_string(Count) + " values read).");
  }
  return values;
}

double InputLines::ReadNumber(const char* Block) { return ReadNumbers(1, Block)[0]; }

int32_t InputLines::ReadWhole(const char* Block) { return WholeNumber(ReadNumber(Block), Block); }

int32_t WholeNumber(double Value, const char* Block) {
  double rounded = std::nearbyint(Value);  // the default rounding mode: halves to even
  // Written as a negated test so that NaN, which fails both comparisons, is rejected before the
  // cast. Halves go to even: 2.5 gives 2 and 3.5 gives 4.
  if (!(rounded >= std::numeric_limits<int32_t>::min() &&
        rounded <= std::numeric_limits<int32_t>::max()))
    throw InputError("a whole number of " + Where(Block) + " is out of range.");
  return static_cast<int32_t>(rounded);
}

double NumberAfterKey(const std::string& Line, const std::string& Key) {
  int32_t start = 1;
  return InputValues::NumParm(Line, Key, start, 1);
}

}  // namespace CropSimInput
