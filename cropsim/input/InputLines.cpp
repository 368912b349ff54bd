#include "cropsim/input/InputLines.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>

#include "common/Codepage.h"
#include "common/Errors.h"
#include "common/InputValues.h"

namespace CropSimInput {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Windows-1252 bytes as UTF-8 text.
std::string FromFileBytes(const std::string& Bytes) { return Codepage::ToUtf8(Bytes); }

std::string Where(const char* Block) {
  return std::string("the \"") + Block + "\" block";
}

}  // namespace

void InputLines::Load(const std::string& Path) {
  std::ifstream in(Path, std::ios::binary);
  if (!in) throw Errors::ErrnoError(errno ? errno : ENOENT, Path);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw Errors::ErrnoError(EIO, Path);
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
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      line += c;
    }
  }
  if (!line.empty()) lines_.push_back(line);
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
    if (!std::isfinite(value)) return std::nullopt;
    return value;
  } catch (const NumberedError&) {
    return std::nullopt;
  }
}

std::vector<std::string> InputLines::ReadTokens(std::size_t Count, const char* Block) {
  std::vector<std::string> tokens;
  tokens.reserve(Count);
  while (tokens.size() < Count) {
    auto line = ReadLine();
    if (!line)
      throw InputError("Input Error: the input ends inside " + Where(Block) + " (" +
                       std::to_string(tokens.size()) + " of " + std::to_string(Count) +
                       " values read).");
    for (std::string& token : SplitTokens(*line)) {
      if (tokens.size() == Count) break;
      tokens.push_back(std::move(token));
    }
  }
  return tokens;
}

std::vector<double> InputLines::ReadNumbers(std::size_t Count, const char* Block) {
  std::vector<double> values;
  values.reserve(Count);
  for (const std::string& token : ReadTokens(Count, Block)) {
    auto value = ParseNumberToken(token);
    if (!value)
      throw InputError("Input Error: \"" + token + "\" near line " + std::to_string(LineNumber()) +
                       " is not a number (" + Where(Block) + ").");
    values.push_back(*value);
  }
  return values;
}

std::vector<double> InputLines::ReadLeadingNumbers(std::size_t Count, const char* Block) {
  std::vector<double> values;
  values.reserve(Count);
  while (values.size() < Count) {
    auto line = ReadLine();
    if (!line)
      throw InputError("Input Error: the input ends inside " + Where(Block) + " (" +
                       std::to_string(values.size()) + " of " + std::to_string(Count) +
                       " values read).");
    auto tokens = SplitTokens(*line);
    if (tokens.empty()) continue;
    std::size_t taken = 0;
    for (const std::string& token : tokens) {
      if (values.size() == Count) break;
      auto value = ParseNumberToken(token);
      if (!value) break;
      values.push_back(*value);
      ++taken;
    }
    if (taken == 0)
      throw InputError("Input Error: line " + std::to_string(LineNumber()) + " holds no value of " +
                       Where(Block) + " (" + std::to_string(values.size()) + " of " +
                       std::to_string(Count) + " values read).");
  }
  return values;
}

double InputLines::ReadNumber(const char* Block) { return ReadNumbers(1, Block)[0]; }

int32_t InputLines::ReadWhole(const char* Block) { return WholeNumber(ReadNumber(Block), Block); }

int32_t WholeNumber(double Value, const char* Block) {
  double rounded = std::nearbyint(Value);  // the default rounding mode: halves to even
  if (!(rounded >= std::numeric_limits<int32_t>::min() &&
        rounded <= std::numeric_limits<int32_t>::max()))
    throw InputError("Input Error: a whole number of " + Where(Block) + " is out of range.");
  return static_cast<int32_t>(rounded);
}

double NumberAfterKey(const std::string& Line, const std::string& Key) {
  int32_t start = 1;
  return InputValues::NumParm(Line, Key, start, 1);
}

}  // namespace CropSimInput
