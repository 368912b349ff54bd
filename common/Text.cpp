/*
 * Formats and reads numbers, dates and texts, working on decimal digits instead of binary values.
 * A double becomes its shortest round-trip digits, these are rounded as digits, laid out with a
 * fixed number of decimals and then padded to a column. AppendNumberCell and NumberCellChars take
 * shorter routes for table cells and fall back to the general one. FormatVariant turns a value
 * into a number and passes it through FormatValue to NumberFormat, DateText or GeneralFormat.
 * Texts are UTF-8, and widths and positions count code points. Some public routines run their body
 * under the current library's trap, while others throw directly to their caller.
 */
#include "common/Text.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <cmath>
#include <iterator>
#include <limits>
#include <optional>
#include <system_error>

#include "common/Codepage.h"
#include "common/DateTime.h"
#include "common/DigitPairs.h"
#include "common/Errors.h"
#include "common/LibraryContext.h"

namespace Text {
namespace {

// Being noreturn, it can stand alone in a body that is declared to return a value.
[[noreturn]] void Raise(int32_t number) { throw Errors::RuntimeError(number); }

constexpr int32_t kInvalidPattern = 93;  // "Invalid pattern string"

// Runs a body under the trap of the library in force. The arguments come as a callable, so that
// building their list for a report is left to the trap, and the type of fallback fixes the type of
// the result.
template <class Body, class MakeArgs, class R>
R TrapText(std::string_view procedure, MakeArgs makeArgs, Body body, R fallback) {
  return Errors::Trap(CurrentLibrary(), "Text", procedure, makeArgs, body, fallback);
}

// ---- Decimal digits of a double ---------------------------------------------------

// value = (negative ? -1 : 1) x 0.D1D2D3... x 10^Exponent; Digits has no leading
// zero and is empty for zero.
struct Decimal {
  // As an example, -12.5 is Negative with Digits "125" and Exponent 2. The sign is kept even
  // without digits, so that DigitsToDouble can give back a negative zero.
  bool Negative = false;
  std::string Digits;
  int Exponent = 0;
};

Decimal FromScientific(const char* begin, const char* end, bool negative) {
  // begin..end holds "d.ddde+XX" or "de-XX" without sign.
  Decimal d;
  d.Negative = negative;
  const char* p = begin;
  for (; p < end && *p != 'e'; ++p) {
    if (*p != '.') d.Digits.push_back(*p);
  }
  int exponent = 0;
  // std::from_chars accepts a minus sign but no plus, so a plus is stepped over.
  if (p < end) std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), end, exponent);
  // The scientific form has one digit before its point and Decimal has none: "1.25e+01" is 0.125 x
  // 10^2, so the exponent grows by one.
  d.Exponent = exponent + 1;
  while (!d.Digits.empty() && d.Digits.back() == '0') d.Digits.pop_back();
  // Zero arrives as "0e+00" and has just lost its only digit.
  if (d.Digits.empty()) d.Exponent = 0;
  return d;
}

// Gives the fewest digits that read back as the same F. The type matters: a float 0.1 gives the
// single digit 1, while the same value widened to double first would give the long tail of its
// binary form.
template <class F>
Decimal ShortestDecimal(F value) {
  char buffer[64];
  F magnitude = std::fabs(value);
  auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific);
  return FromScientific(buffer, result.ptr, std::signbit(value));
}

enum class Halves { AwayFromZero, ToEven };

// Rounds to `decimals` decimals (decimals >= 0) on the digits.
void RoundDigits(Decimal& d, int decimals, Halves halves) {
  if (d.Digits.empty()) return;
  // The number of digits that stay: 12.345 has Exponent 2, so two decimals keep 4 of its 5 digits.
  // The sum is made in long long because decimals may be as large as an int allows.
  long long keepLong = static_cast<long long>(d.Exponent) + decimals;
  if (keepLong >= static_cast<long long>(d.Digits.size())) return;
  // For example 0.004 with one decimal: Exponent -2 plus 1 is -1, and the value becomes zero.
  if (keepLong < 0) {  // below half a unit of the last decimal
    d.Digits.clear();
    d.Exponent = 0;
    return;
  }
  std::size_t keep = static_cast<std::size_t>(keepLong);
  char next = d.Digits[keep];
  bool roundUp = false;
  if (next > '5') {
    roundUp = true;
  } else if (next == '5') {
    // Digits after the 5 put the value above the half, whichever rule is in force.
    bool beyond = d.Digits.find_first_not_of('0', keep + 1) != std::string::npos;
    if (beyond || halves == Halves::AwayFromZero) {
      roundUp = true;
    } else {
      // With no digit kept the neighbour is 0, which is even: under ToEven 0.5 becomes 0, while
      // 1.5 becomes 2.
      int previous = keep > 0 ? d.Digits[keep - 1] - '0' : 0;
      roundUp = (previous % 2) == 1;
    }
  }
  d.Digits.resize(keep);
  if (roundUp) {
    std::size_t i = keep;
    // Carries leftwards through nines. For 9.99 with one decimal, "99" turns into "00", a 1 goes
    // in front and Exponent rises to 2, which reads 10.0.
    while (i > 0) {
      --i;
      if (d.Digits[i] == '9') {
        d.Digits[i] = '0';
      } else {
        ++d.Digits[i];
        break;
      }
      if (i == 0) {
        d.Digits.insert(d.Digits.begin(), '1');
        ++d.Exponent;
        break;
      }
    }
    // The loop above did not run, as there was no digit to raise. 0.07 with one decimal has
    // Exponent -1 and keep 0; it becomes "1" with Exponent 0, that is 0.1.
    if (keep == 0) {  // 0.5 and up rounded to the first kept place
      d.Digits = "1";
      ++d.Exponent;
    }
  }
  while (!d.Digits.empty() && d.Digits.back() == '0') d.Digits.pop_back();
  if (d.Digits.empty()) d.Exponent = 0;
}

// Fixed form of rounded digits: "-"? whole digits (at least "0"), and with
// decimals > 0 a "." and exactly `decimals` digits.
std::string FixedDigits(const Decimal& d, int decimals, bool negativeSign) {
  std::string out;
  if (negativeSign) out.push_back('-');
  // Supplies the zeros that Digits leaves out, both between the point and the first digit and
  // after the last digit.
  const auto digitAt = [&](long long index) -> char {
    if (index < 0 || index >= static_cast<long long>(d.Digits.size())) return '0';
    return d.Digits[static_cast<std::size_t>(index)];
  };
  if (d.Exponent <= 0 || d.Digits.empty()) {
    out.push_back('0');
  } else {
    for (int i = 0; i < d.Exponent; ++i) out.push_back(digitAt(i));
  }
  if (decimals > 0) {
    out.push_back('.');
    // The index of the first decimal, negative for small values: 0.05 has Digits "5" and Exponent
    // -1, so index -1 gives '0' and index 0 gives '5'.
    long long first = d.Digits.empty() ? 0 : d.Exponent;
    for (int i = 0; i < decimals; ++i) out.push_back(d.Digits.empty() ? '0' : digitAt(first + i));
  }
  return out;
}

double DigitsToDouble(const Decimal& d) {
  if (d.Digits.empty()) return d.Negative ? -0.0 : 0.0;
  // Reading the digits back as text gives the double nearest to the decimal value, which scaling
  // by powers of ten would not ensure.
  std::string text = "0." + d.Digits + "e" + std::to_string(d.Exponent);
  double value = 0;
  auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  if (result.ec == std::errc::result_out_of_range) {
    // A positive exponent means too large; otherwise the value was too small and becomes zero.
    if (d.Exponent > 0) Raise(Errors::Overflow);
    value = 0;
  }
  return d.Negative ? -value : value;
}

// The first character of the decimal separator in force.
std::string DecimalSeparator() {
  std::string point = EffectiveDecimalPoint();
  if (point.empty()) return ".";
  std::size_t offset = 0;
  // Moves offset behind the first character, so that a separator of several bytes is taken whole.
  Codepage::DecodeNext(point, offset);
  return point.substr(0, offset);
}

// A count of zero or less gives an empty text, so callers may pass a plain difference.
std::string Spaces(long long count) { return std::string(count > 0 ? static_cast<std::size_t>(count) : 0, ' '); }

bool IsBlankOrLineFeed(char c) { return c == ' ' || c == '\t' || c == '\n'; }

// ---- The untrapped bodies ----------------------------------------------------------

std::string PadBody(std::string_view text, int32_t width, int32_t align, int32_t leadSpaces,
                    int32_t trailSpaces, bool leadingTab) {
  // The TAB first takes a place as one more lead space and is put in at the end, so it comes on
  // top of width.
  long long lead = std::max<int32_t>(leadSpaces, 0) + (leadingTab ? 1 : 0);
  long long trail = std::max<int32_t>(trailSpaces, 0);
  // Counted in characters, since a letter of several bytes still fills one place of the column.
  long long length = static_cast<long long>(Codepage::CodePointCount(text));
  std::string out;
  // A text as long as the field or longer is never cut; it only gets its lead and trail spaces.
  if (length < width) {
    long long total = lead + width + trail;
    long long before;  // spaces before the text
    // A value other than AlignLeft and AlignRight centres the text, Justify included. With width 6
    // and a text of 3 the free room is 3, so (3 + 1) / 2 - 1 = 1 space goes before it and 2 after.
    if (align == AlignLeft) {
      before = lead;
    } else if (align == AlignRight) {
      before = lead + width - length;
    } else {
      // Centred: the text starts at the 1-based position lead + (free room + 1) \ 2,
      // so an odd space goes after the text and with an even free room the text
      // sits one place left of the middle (centred cells keep their established places).
      before = lead + (width - length + 1) / 2 - 1;
    }
    out.reserve(static_cast<std::size_t>(total) + text.size());
    out += Spaces(before);
    out += text;
    out += Spaces(total - before - length);
  } else if (lead <= 0 && trail <= 0) {
    out = std::string(text);
  } else {
    out = Spaces(lead);
    out += text;
    out += Spaces(trail);
  }
  // With leadingTab lead is at least 1, so the first byte is a space in either padded branch and
  // no character of the text is overwritten.
  if (leadingTab && !out.empty()) out[0] = '\t';
  return out;
}

std::string NumberBody(double value, int32_t decimals, int32_t width, int32_t align, int32_t leadSpaces,
                       int32_t trailSpaces, bool leadingTab, int32_t maxDecimals, int32_t base) {
  if (!std::isfinite(value)) Raise(Errors::Overflow);
  if (decimals < 0) decimals = 0;
  // maxDecimals is the number of decimals worked out and decimals the number always shown. With 1
  // and at most 3, the value 2.5 is written "2.500" and then blanked to "2.5" and two spaces, so
  // that points line up in a column.
  if (maxDecimals < decimals) maxDecimals = decimals;
  std::string text;
  if (base <= 1 || base == 10) {
    Decimal d = ShortestDecimal(value);
    RoundDigits(d, maxDecimals, Halves::AwayFromZero);
    // The sign follows the value before rounding, so -0.001 with two decimals gives "-0.00", while
    // a negative zero has no sign.
    text = FixedDigits(d, maxDecimals, value < 0);
    if (maxDecimals > 0) {
      // Trailing zeros beyond Decimals become spaces, the separator too when
      // no decimal is left; the text keeps its length.
      std::size_t stop = text.size() - static_cast<std::size_t>(maxDecimals - decimals);
      std::size_t i = text.size();
      while (i > stop && text[i - 1] == '0') text[--i] = ' ';
      // Counted from the end, because FixedDigits wrote exactly maxDecimals digits after the
      // point.
      std::size_t separator = text.size() - static_cast<std::size_t>(maxDecimals) - 1;
      // True only when decimals is 0 and the decimals were all zeros: 3 with maxDecimals 2 becomes
      // "3" and three spaces. Otherwise the separator in force replaces the point, and only now,
      // since it may be longer than one byte and would shift the positions used above.
      if (i == separator + 1) text[separator] = ' ';
      else text.replace(separator, 1, DecimalSeparator());
    }
  } else {
    double magnitude = std::fabs(value);
    double whole = std::trunc(magnitude);
    // In other bases the whole part is limited to the range of a signed 32-bit number.
    if (whole > 2147483647.0) Raise(Errors::Overflow);
    auto number = static_cast<uint32_t>(whole);
    const auto digit = [](int64_t v) -> char {
      if (v < 10) return static_cast<char>('0' + v);
      if (v < 36) return static_cast<char>('A' + (v - 10));
      return '?';
    };
    std::string digits;
    // Runs at least once, so that a whole part of zero still gives the digit 0.
    do {
      digits.insert(digits.begin(), digit(number % static_cast<uint32_t>(base)));
      number /= static_cast<uint32_t>(base);
    } while (number > 0);
    text = digits;
    double fraction = magnitude - whole;
    // Digits of the fraction are cut at maxDecimals, not rounded. The places are filled with
    // spaces first and overwritten while a fraction remains or decimals asks for a digit: 10.75 in
    // base 2 with decimals 0 and maxDecimals 4 gives "1010.11" and two spaces.
    if (maxDecimals > 0) {
      std::size_t point = text.size();
      text += Spaces(static_cast<long long>(maxDecimals) + 1);
      if (fraction != 0 || decimals > 0) {
        text[point] = '.';
        for (int32_t k = 1; k <= maxDecimals && (fraction != 0 || k <= decimals); ++k) {
          fraction *= base;
          double d = std::trunc(fraction);
          fraction -= d;
          text[point + static_cast<std::size_t>(k)] = digit(static_cast<int64_t>(d));
        }
      }
    }
    if (value < 0) text.insert(text.begin(), '-');
  }
  return PadBody(text, width, align, leadSpaces, trailSpaces, leadingTab);
}

// ---- Wildcards ----------------------------------------------------------------------

struct PatternToken {
  // A Literal uses c, kept in lower case; a Set uses negated and ranges, kept as the pattern wrote
  // them. The other kinds need no data.
  enum Kind { Literal, Any, Star, Digit, Set } kind = Literal;
  char32_t c = 0;
  bool negated = false;
  std::vector<std::pair<char32_t, char32_t>> ranges;
};

// Turns the pattern into tokens once, so that matching need not look at its syntax again. A
// malformed set raises the pattern error before a character of the text is compared.
std::vector<PatternToken> TokenizePattern(const std::u32string& pattern) {
  std::vector<PatternToken> tokens;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    char32_t c = pattern[i];
    PatternToken token;
    if (c == U'?') {
      token.kind = PatternToken::Any;
    } else if (c == U'*') {
      // A run of stars means the same as one, so only the first is kept.
      if (!tokens.empty() && tokens.back().kind == PatternToken::Star) continue;
      token.kind = PatternToken::Star;
    } else if (c == U'#') {
      token.kind = PatternToken::Digit;
    } else if (c == U'[') {
      // The first "]" ends the set, so a set cannot contain that character.
      std::size_t close = pattern.find(U']', i + 1);
      if (close == std::u32string::npos) Raise(kInvalidPattern);
      std::size_t j = i + 1;
      token.kind = PatternToken::Set;
      if (j < close && pattern[j] == U'!') {
        token.negated = true;
        ++j;
      }
      // "[]" adds no token at all, whereas "[!]" stays as a negated set without ranges, which
      // matches one character of whatever kind.
      if (j == close && !token.negated) {  // "[]" matches the empty text
        i = close;
        continue;
      }
      for (; j < close; ++j) {
        char32_t low = pattern[j];
        // A hyphen makes a range only between two characters inside the set; in first or last
        // place it stands for itself, so "[a-]" holds "a" and "-".
        if (j + 2 < close && pattern[j + 1] == U'-') {
          char32_t high = pattern[j + 2];
          if (high < low) Raise(kInvalidPattern);
          token.ranges.emplace_back(low, high);
          j += 2;
        } else {
          token.ranges.emplace_back(low, low);
        }
      }
      i = close;
    } else {
      token.kind = PatternToken::Literal;
      token.c = LowerChar(c);
    }
    tokens.push_back(std::move(token));
  }
  return tokens;
}

bool InRanges(const PatternToken& token, char32_t c) {
  // Tries the character as it is and in both cases, because ranges keep the case of the pattern:
  // "[A-Z]" matches "q" and "[a-z]" matches "Q".
  const char32_t forms[3] = {c, LowerChar(c), UpperChar(c)};
  for (const auto& range : token.ranges) {
    for (char32_t form : forms) {
      if (form >= range.first && form <= range.second) return true;
    }
  }
  return false;
}

bool TokenMatches(const PatternToken& token, char32_t c) {
  switch (token.kind) {
    case PatternToken::Any: return true;
    case PatternToken::Digit: return c >= U'0' && c <= U'9';
    case PatternToken::Literal: return LowerChar(c) == token.c;
    case PatternToken::Set: return InRanges(token, c) != token.negated;
    // A star takes no fixed character; LikeBody handles it before it asks here.
    case PatternToken::Star: return false;
  }
  return false;
}

bool LikeBody(std::string_view text, std::string_view pattern) {
  std::u32string t = Codepage::DecodeUtf8(text);
  std::vector<PatternToken> tokens = TokenizePattern(Codepage::DecodeUtf8(pattern));
  // Every token but "*" takes exactly one character, so the classic matcher
  // that backtracks to the last star is complete.
  std::size_t ti = 0, pi = 0;
  // The last star seen, and the place in the text where its match ends at present.
  std::size_t starToken = std::string::npos, starText = 0;
  while (ti < t.size()) {
    if (pi < tokens.size() && tokens[pi].kind == PatternToken::Star) {
      // The star first takes nothing; the branch for a mismatch lets it grow.
      starToken = pi++;
      starText = ti;
    } else if (pi < tokens.size() && TokenMatches(tokens[pi], t[ti])) {
      ++pi;
      ++ti;
    } else if (starToken != std::string::npos) {
      // Lets the last star take one more character and tries again from the token behind it. For
      // "a*bc" on "abxbc" the star first takes nothing and "c" fails on "x"; it then grows to "b"
      // and to "bx", after which "bc" matches.
      pi = starToken + 1;
      ti = ++starText;
    } else {
      return false;
    }
  }
  while (pi < tokens.size() && tokens[pi].kind == PatternToken::Star) ++pi;
  // The text is used up, so a token left over other than a star had nothing to match.
  return pi == tokens.size();
}

// ---- Splitting ----------------------------------------------------------------------

void SplitBody(std::string_view text, std::vector<std::string>& parts, std::string_view delimiter,
               int32_t& count, int32_t& firstPart, int32_t& lastPart, bool skipEmpty) {
  // The parts are numbered from 1 and element 0 of the vector stays empty. count, firstPart and
  // lastPart are both input and output: they come in as numbers of parts, and go out as the number
  // of parts and the first and last character position covered. "a,b,c,d" with count 0, first 2
  // and last 3 gives "b" and "c", count 2 and the positions 3 and 5.
  const std::size_t size = text.size();
  const std::size_t dlen = delimiter.size();
  // The next delimiter at or after `from`; `size` when there is none. An empty
  // delimiter never matches.
  const auto next = [&](std::size_t from) -> std::size_t {
    if (dlen == 0 || from >= size) return size;
    std::size_t found = text.find(delimiter, from);
    return found == std::string_view::npos ? size : found;
  };

  // Turns the number of the last part into how many parts to take, counted from the first: 2 and 3
  // become 2 parts.
  if (lastPart > firstPart) lastPart = lastPart - firstPart + 1;

  std::size_t start = 0;
  if (firstPart > 1) {
    int64_t parts_seen = 1;
    std::size_t previousEnd = 0;
    // A firstPart beyond the last part leaves nothing to scan, and the first part returned is then
    // empty.
    start = size;  // behind the end unless the part is found
    for (std::size_t at = next(0); at < size; at = next(previousEnd)) {
      // With skipEmpty a delimiter directly behind the previous one is passed over without
      // counting, so a run of them separates once.
      if (!(skipEmpty && at == previousEnd)) ++parts_seen;
      previousEnd = at + dlen;
      if (parts_seen >= firstPart) {
        start = previousEnd;
        break;
      }
    }
  }
  const std::size_t scanFrom = start;

  // No count given: the delimiters are counted in a first pass, so that the vector gets its final
  // size at once. The pass stops early when lastPart sets a limit.
  if (count <= 0) {
    int64_t n = 1;
    std::size_t previousEnd = scanFrom;
    for (std::size_t at = next(scanFrom); at < size; at = next(previousEnd)) {
      if (!(skipEmpty && at == previousEnd)) ++n;
      previousEnd = at + dlen;
      if (lastPart > 0 && n >= lastPart) break;
    }
    // One is held back because the vector needs count + 1 elements.
    if (n > std::numeric_limits<int32_t>::max() - 1) Raise(Errors::Overflow);
    count = static_cast<int32_t>(n);
  }

  // When a given count is larger than the number of parts found, the elements left over stay
  // empty.
  parts.assign(static_cast<std::size_t>(count) + 1, std::string());

  int64_t n = 1;
  std::size_t partStart = scanFrom;
  std::size_t previousEnd = scanFrom;
  bool reachedEnd = true;
  std::size_t stopDelimiter = size;
  for (std::size_t at = next(scanFrom); at < size; at = next(previousEnd)) {
    if (!(skipEmpty && at == previousEnd)) {
      parts[static_cast<std::size_t>(n)] = std::string(text.substr(partStart, at - partStart));
      ++n;
    }
    partStart = at + dlen;
    previousEnd = partStart;
    // Tested after n has moved on, so it stops as soon as the last part wanted is stored and its
    // closing delimiter is known.
    if (n > count || (lastPart > 0 && n > lastPart)) {
      reachedEnd = false;
      stopDelimiter = at;
      break;
    }
  }

  // Byte offsets become character positions only here; the scan itself works on bytes.
  firstPart = static_cast<int32_t>(Codepage::CodePointCount(text.substr(0, scanFrom))) + 1;
  // Without an early stop n is at most count, so the index is in range, and what follows the last
  // delimiter becomes the last part.
  if (reachedEnd || n == count) {
    parts[static_cast<std::size_t>(n)] = std::string(text.substr(std::min(partStart, size)));
    lastPart = static_cast<int32_t>(Codepage::CodePointCount(text));
  } else {
    lastPart = static_cast<int32_t>(Codepage::CodePointCount(text.substr(0, stopDelimiter)));
  }
}

// ---- Reading numbers ------------------------------------------------------------------

int DigitValue(char32_t c) {
  if (c >= U'0' && c <= U'9') return static_cast<int>(c - U'0');
  if (c >= U'A' && c <= U'Z') return static_cast<int>(c - U'A') + 10;
  if (c >= U'a' && c <= U'z') return static_cast<int>(c - U'a') + 10;
  // Lets callers tell digits from other characters with one comparison; letters of either case
  // count from 10 up to 35.
  return -1;
}

double ParseBaseBody(std::string_view text, int32_t base) {
  // Base 10 and bases outside 2 to 35 are read as decimal, where the whole text must be a number:
  // "1,234.5" gives 1234.5 and "12 kg" gives 0.
  if (base == 10 || base < 2 || base > 35) {
    if (!IsNumericText(text)) return 0.0;
    return LeadingNumber(ReplaceText(text, ",", "", 0));
  }
  double sign = 1.0;
  bool point = false;
  double result = 0.0;
  double scale = 1.0;
  for (char c : text) {
    int digit = DigitValue(static_cast<unsigned char>(c));
    if (digit >= 0) {
      if (!point) {
        result = result * base + digit;
      } else {
        // Each digit behind the point is divided by the next power of the base: "1.01" in base 2
        // is 1 + 0 / 2 + 1 / 4 = 1.25.
        scale *= base;
        result += digit / scale;
      }
      if (!std::isfinite(result)) Raise(Errors::Overflow);
    } else if (c == '\t' || c == ' ' || c == ',') {
      // Blanks and commas are skipped wherever they stand, as grouping.
      continue;
    } else if (c == '-' && result == 0.0) {
      // A minus counts only while the result is still zero; behind a number it ends the reading.
      sign = -1.0;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      // What was read up to an unknown character stands as the result.
      break;
    }
  }
  return sign * result;
}

// ---- Format texts -------------------------------------------------------------------

// The clock of a format's picture: "AM/PM" and "A/P" (either case) become the
// markers "tt" and "t"; "h" is the 12-hour clock only beside a marker ("t" too),
// else the 24-hour one, so that "hh:mm:ss" shows midnight as 00:00:00. Text in
// single quotes is copied as it is.
std::string ClockPicture(std::string_view picture) {
  // The words are ASCII: compare bytes, upper-casing ASCII letters only.
  auto startsWith = [&](std::size_t at, std::string_view word) {
    // The caller keeps at below the length of the picture, so the subtraction cannot wrap.
    if (picture.size() - at < word.size()) return false;
    for (std::size_t k = 0; k < word.size(); ++k) {
      char c = picture[at + k];
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      if (c != word[k]) return false;
    }
    return true;
  };
  std::string out;
  out.reserve(picture.size());
  bool quoted = false;
  bool marker = false;
  for (std::size_t i = 0; i < picture.size();) {
    const char c = picture[i];
    if (c == '\'') quoted = !quoted;  // '' inside or outside quotes toggles twice
    if (!quoted && startsWith(i, "AM/PM")) {
      out += "tt";
      i += 5;
      marker = true;
    } else if (!quoted && startsWith(i, "A/P")) {
      out += "t";
      i += 3;
      marker = true;
    } else {
      // A plain "t" outside quotes is already a marker and is copied as it stands.
      marker = marker || (!quoted && c == 't');
      out.push_back(c);
      ++i;
    }
  }
  // The marker may stand behind the hours, so the clock is settled only after the whole picture is
  // read: "h:mm AM/PM" becomes "h:mm tt", and "hh:mm" becomes "HH:mm".
  if (!marker) {
    // The second pass goes over the text from its start and must follow the quotes anew.
    quoted = false;
    for (char& c : out) {
      if (c == '\'') quoted = !quoted;
      if (!quoted && c == 'h') c = 'H';
    }
  }
  return out;
}

// A day number by a format's date picture; at most 24 characters (error 5
// beyond, and for a value that is no valid date).
std::string DateText(double date, const std::string& picture) {
  if (!std::isfinite(date)) Raise(Errors::InvalidArgument);
  // A picture without a 12-hour clock as it stands (one test a character: a
  // column of dates asks for this on every line).
  if (std::none_of(picture.begin(), picture.end(), [](char c) { return c == 'h' || c == 'A' || c == 'a'; }))
    return DateTime::FormatDatePicture(date, picture, 24);
  return DateTime::FormatDatePicture(date, ClockPicture(picture), 24);
}

bool HasDatePart(const FormatInfoType& info) { return info.DayOrder + info.MonthOrder + info.YearOrder > 0; }

std::string WithSeparator(std::string text) {
  // Expects a number written with "."; a text without one comes back unchanged.
  std::size_t point = text.find('.');
  if (point != std::string::npos) text.replace(point, 1, DecimalSeparator());
  return text;
}

bool EqualsNoCase(std::string_view a, std::string_view b) { return CompareText(a, b, true) == 0; }

// A text the platform would read as a date (month names, m/d/y, y-m-d, times).
bool ReadDateText(std::string_view text, double& result) {
  FormatInfoType noFormat;
  try {
    return DateTime::ParseDate(std::string(text), result, noFormat);
  } catch (const std::exception&) {
    return false;  // a date outside the calendar's range is no date
  }
}

}  // namespace

// ---- Public routines --------------------------------------------------------------------

bool LikeTextPattern(std::string_view text, std::string_view pattern) {
  // A malformed pattern raises inside the body; when the trap answers by going on, the result is
  // false.
  return TrapText(
      "LikeTextPattern", [&] { return std::vector<Errors::Arg>{Errors::Arg(text), Errors::Arg(pattern)}; },
      [&] { return LikeBody(text, pattern); }, false);
}

void SplitText(std::string_view text, std::vector<std::string>& parts, std::string_view delimiter,
               int32_t& count, int32_t& firstPart, int32_t& lastPart, bool skipEmpty) {
  // The body overwrites these three, so copies keep the caller's values for the error report.
  const int32_t givenCount = count, givenFirst = firstPart, givenLast = lastPart;
  const auto args = [&] {
    return std::vector<Errors::Arg>{Errors::Arg(text),      Errors::Arg::Type("String()"), Errors::Arg(delimiter),
                                    Errors::Arg(givenCount), Errors::Arg(givenFirst),      Errors::Arg(givenLast),
                                    Errors::Arg(skipEmpty)};
  };
  if (delimiter.empty()) {
    // No first character to compare with: report it; the text is then one part.
    TrapText(
        "SplitText", args, [&]() -> bool { Raise(Errors::SubscriptOutOfRange); }, false);
  }
  TrapText(
      "SplitText", args,
      [&] {
        // Starting from the copies again gives the body the caller's values even if the trap has
        // it run once more.
        count = givenCount;
        firstPart = givenFirst;
        lastPart = givenLast;
        SplitBody(text, parts, delimiter, count, firstPart, lastPart, skipEmpty);
        return true;
      },
      false);
}

std::vector<std::string> SplitText(std::string_view text, std::string_view delimiter) {
  std::vector<std::string> parts;
  int32_t count = 0, first = 0, last = 0;
  SplitText(text, parts, delimiter, count, first, last, false);
  // Holds when the trapped split left no parts; the whole text is then the only part. Otherwise
  // the unused element 0 is dropped, so "a,b" gives two elements.
  if (parts.size() <= 1) return {std::string(text)};
  return std::vector<std::string>(parts.begin() + 1, parts.end());
}

std::string PadText(std::string_view text, int32_t width, int32_t align, int32_t leadSpaces, int32_t trailSpaces,
                    bool leadingTab) {
  return TrapText(
      "PadText",
      [&] {
        return std::vector<Errors::Arg>{Errors::Arg(text), Errors::Arg(width), Errors::Arg::Type("HorizontalAlignEnum"),
                                        Errors::Arg(leadSpaces), Errors::Arg(trailSpaces), Errors::Arg(leadingTab)};
      },
      [&] { return PadBody(text, width, align, leadSpaces, trailSpaces, leadingTab); }, std::string());
}

std::string NumberFormat(double value, int32_t decimals, int32_t width, int32_t align, int32_t leadSpaces,
                         int32_t trailSpaces, bool leadingTab, int32_t maxDecimals, int32_t base) {
  return TrapText(
      "NumberFormat",
      [&] {
        return std::vector<Errors::Arg>{Errors::Arg(value),      Errors::Arg(decimals),
                                        Errors::Arg(width),      Errors::Arg::Type("HorizontalAlignEnum"),
                                        Errors::Arg(leadSpaces), Errors::Arg(trailSpaces),
                                        Errors::Arg(leadingTab)};
      },
      [&] { return NumberBody(value, decimals, width, align, leadSpaces, trailSpaces, leadingTab, maxDecimals, base); },
      std::string());
}

std::string NumberCell(double value, int32_t decimals, int32_t width, bool leadingTab) {
  return NumberFormat(value, decimals, width, AlignRight, 0, 0, leadingTab);
}

namespace {
// The shortest round-trip digits of a finite double's magnitude in a fixed
// buffer: value = 0.D1D2...Dn x 10^Exponent, no trailing zero, n = 0 for zero.
// The same digits as ShortestDecimal, without its heap string.
struct ShortDigits {
  // The shortest form of a double has at most 17 digits, so the buffer cannot overflow.
  char Digits[32];
  int Count = 0;
  int Exponent = 0;
};

void ShortestDigits(double value, ShortDigits& d) {
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific);
  const char* p = buffer;
  const char* end = result.ptr;
  d.Count = 0;
  for (; p < end && *p != 'e'; ++p) {
    if (*p != '.') d.Digits[d.Count++] = *p;
  }
  int exponent = 0;
  if (p < end) std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), end, exponent);
  d.Exponent = exponent + 1;
  while (d.Count > 0 && d.Digits[d.Count - 1] == '0') --d.Count;
  if (d.Count == 0) d.Exponent = 0;
}

// RoundDigits with halves away from zero, on the fixed buffer.
void RoundShortAway(ShortDigits& d, int decimals) {
  if (d.Count == 0) return;
  const long long keepLong = static_cast<long long>(d.Exponent) + decimals;
  if (keepLong >= d.Count) return;
  if (keepLong < 0) {
    d.Count = 0;
    d.Exponent = 0;
    return;
  }
  const int keep = static_cast<int>(keepLong);
  // Halves go away from zero, so the first dropped digit decides alone and the digits behind it
  // need no look.
  const bool roundUp = d.Digits[keep] >= '5';
  d.Count = keep;
  if (roundUp) {
    // Turns nines into zeros from the right. For 0.96 with one decimal the only digit kept is a 9;
    // it becomes a new first digit 1 with Exponent 1, which reads 1.0.
    int i = keep;
    while (i > 0 && d.Digits[i - 1] == '9') d.Digits[--i] = '0';
    if (i > 0) {
      ++d.Digits[i - 1];
    } else {  // all nines, or nothing kept: a carry into a new first digit
      d.Digits[0] = '1';
      d.Count = 1;
      ++d.Exponent;
    }
  }
  while (d.Count > 0 && d.Digits[d.Count - 1] == '0') --d.Count;
  if (d.Count == 0) d.Exponent = 0;
}
using Digits::NearestUnits;

// The first character of the decimal separator in force, without copying the
// context's text where it is an ASCII character.
void AppendSeparator(std::string& out) {
  const std::string& point = CurrentLibrary().DecimalPoint;
  if (!point.empty() && static_cast<unsigned char>(point[0]) < 0x80)
    out += point[0];
  else
    out += DecimalSeparator();
}

constexpr char kBlanks[] = "                                ";  // 32 blanks

}  // namespace

// Returns the end of the text written, without a closing null, or nullptr when the caller must
// build the cell another way. In that case a TAB may already stand in out, so its content must be
// dropped. The TAB comes on top of width, as in PadBody.
char* NumberCellChars(char* out, double value, int32_t decimals, int32_t width, bool leadingTab, char point) {
  if (decimals < 0) decimals = 0;
  std::uint64_t units = 0;
  // A value that is not finite fails here too: its product is not below 2^50.
  if (!NearestUnits(std::fabs(value), decimals, units)) return nullptr;
  const bool negative = value < 0;
  char* p = out;
  if (leadingTab) *p++ = '\t';
  // The common cell: a value whose text fits a width of at most 32 (the
  // digits of the units, at least one before the point, beside the point and
  // the sign), written in place, right-aligned over 32 blanks.
  const int places = width - (decimals > 0 ? 1 : 0) - (negative ? 1 : 0);
  // For a negative value with width 8 and two decimals, 6 places are left for digits. That places
  // exceeds decimals is tested first: it leaves room for a digit before the point and keeps a
  // negative number from being used as an index.
  if (width <= 32 && places > decimals && units < Digits::kUnitPowers[static_cast<std::size_t>(std::min(places, 15))]) {
    // Copies 32 bytes whatever the width, so out must have that room behind the TAB even for a
    // narrow cell; the returned end marks which of them count.
    std::memcpy(p, kBlanks, 32);
    char* const end = p + width;
    char* const first = Digits::UnitsBefore(end, units, decimals, point);
    // The sign goes directly before the first digit, in the place that was set aside for it.
    if (negative) first[-1] = '-';
    return end;
  }
  // A longer text, or a wider cell: built aside, then placed.
  char text[24];  // sign, up to 16 digits, point
  char* const end = text + sizeof text;
  char* first = Digits::UnitsBefore(end, units, decimals, point);
  if (negative) *--first = '-';
  const int length = static_cast<int>(end - first);
  // A number longer than the width is written in full, without padding.
  const int pad = width > length ? width - length : 0;
  if (pad > 64) return nullptr;  // TAB, 64 blanks, sign, 16 digits and point fit the room
  std::memset(p, ' ', static_cast<std::size_t>(pad));
  p += pad;
  std::memcpy(p, first, static_cast<std::size_t>(length));
  return p + length;
}

void AppendNumberCell(std::string& out, double value, int32_t decimals, int32_t width, bool leadingTab) {
  // The common cell: an ASCII decimal point, a value whose rounding the scaled
  // value settles, and a short padding; built whole and appended at once.
  const std::string& point = CurrentLibrary().DecimalPoint;
  // A separator of several bytes cannot go through the single point character, so it takes the
  // longer route below.
  if (!point.empty() && static_cast<unsigned char>(point[0]) < 0x80) {
    char cell[kNumberCellRoom];
    if (const char* end = NumberCellChars(cell, value, decimals, width, leadingTab, point[0])) {
      out.append(cell, static_cast<std::size_t>(end - cell));
      return;
    }
  }
  // Only a value that is not finite can fail; it takes the trapped route.
  // Decimals beyond what a double can show (more than 340) take it as well.
  if (!std::isfinite(value) || decimals > 340) {
    out += NumberCell(value, decimals, width, leadingTab);
    return;
  }
  if (decimals < 0) decimals = 0;
  // The fixed text: "-"? whole digits (at least "0"), then the decimals.
  char text[704];  // "-", up to 309 whole digits, up to 340 decimals
  int n = 0;
  if (value < 0) text[n++] = '-';
  std::uint64_t units = 0;
  // units is the magnitude counted in units of the last decimal, so 12.34 with one decimal is 123.
  // When the scaled value does not settle the rounding, the shortest digits are rounded instead.
  if (NearestUnits(std::fabs(value), decimals, units)) {
    char digits[24];
    const int count = static_cast<int>(std::to_chars(digits, digits + sizeof digits, units).ptr - digits);
    // Zeros in front bring the digits to decimals + 1, so that one stands before the point: 0.05
    // with two decimals has units 5, written "005" and later split into "0" and "05".
    for (int i = count; i < decimals + 1; ++i) text[n++] = '0';
    for (int i = 0; i < count; ++i) text[n++] = digits[i];
  } else {
    ShortDigits d;
    ShortestDigits(value, d);
    RoundShortAway(d, decimals);
    // Works like the digitAt of FixedDigits, on the fixed buffer.
    const auto digitAt = [&](long long index) -> char {
      return index < 0 || index >= d.Count ? '0' : d.Digits[static_cast<std::size_t>(index)];
    };
    if (d.Exponent <= 0 || d.Count == 0) {
      text[n++] = '0';
    } else {
      if (d.Exponent > 340) {  // cannot happen for a finite double; kept safe
        out += NumberCell(value, decimals, width, leadingTab);
        return;
      }
      for (int i = 0; i < d.Exponent; ++i) text[n++] = digitAt(i);
    }
    const long long first = d.Count == 0 ? 0 : d.Exponent;
    for (int i = 0; i < decimals; ++i) text[n++] = d.Count == 0 ? '0' : digitAt(first + i);
  }
  // Both branches wrote exactly decimals digits after the whole part, so the split can be counted
  // from the end.
  const int wholeEnd = n - decimals;
  long long length = n;
  if (decimals > 0) {
    // The separator counts as one character when it is ASCII.
    const std::string& point = CurrentLibrary().DecimalPoint;
    // A separator of several bytes still counts as one place; adding its byte length would shift
    // the column.
    length = n + (!point.empty() && static_cast<unsigned char>(point[0]) < 0x80
                      ? 1
                      : static_cast<long long>(Codepage::CodePointCount(DecimalSeparator())));
  }
  if (leadingTab) out += '\t';
  if (length < width) out.append(static_cast<std::size_t>(width - length), ' ');
  out.append(text, static_cast<std::size_t>(wholeEnd));
  if (decimals > 0) {
    AppendSeparator(out);
    out.append(text + wholeEnd, static_cast<std::size_t>(decimals));
  }
}

std::string BlankCell(int32_t width, bool leadingTab) {
  std::string cell = leadingTab ? "\t" : "";
  // As wide as a number cell of the same width, with the TAB on top of it.
  return cell + Spaces(width);
}

std::string FixedText(double value, int32_t decimals) {
  // Thrown straight to the caller, since this routine has no trap.
  if (!std::isfinite(value)) Raise(Errors::Overflow);
  if (decimals < 0) decimals = 0;
  Decimal d = ShortestDecimal(value);
  RoundDigits(d, decimals, Halves::AwayFromZero);
  return FixedDigits(d, decimals, value < 0);
}

namespace {
template <class F>
std::string ShortestOf(F value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
  Decimal d = ShortestDecimal(value);
  if (d.Digits.empty()) return "0";
  std::string out = value < 0 ? "-" : "";
  // Plain digits are used for magnitudes from 0.00001 up to below 1E+15: 1E14 has Exponent 15 and
  // is written out, while 1E15 has 16 and becomes "1E+15". At the small end 0.000001 has Exponent
  // -5 and becomes "1E-06".
  if (d.Exponent > 15 || d.Exponent < -4) {
    out.push_back(d.Digits[0]);
    if (d.Digits.size() > 1) {
      out.push_back('.');
      out.append(d.Digits, 1);
    }
    int exponent = d.Exponent - 1;
    out += exponent < 0 ? "E-" : "E+";
    std::string e = std::to_string(exponent < 0 ? -exponent : exponent);
    // The exponent has at least two digits.
    if (e.size() < 2) e.insert(e.begin(), '0');
    return out + e;
  }
  // Just enough decimals to show the digits there are: 12.5 has 3 digits and Exponent 2, so one
  // decimal; 1200 has 2 digits and Exponent 4, so none.
  int decimals = std::max<int>(0, static_cast<int>(d.Digits.size()) - d.Exponent);
  return out + FixedDigits(d, decimals, false);
}
}  // namespace

std::string ShortestText(double value) { return ShortestOf(value); }
std::string ShortestText(float value) { return ShortestOf(value); }

double SingleToDouble(float value) {
  if (!std::isfinite(value)) return static_cast<double>(value);
  // Goes by the float's own shortest digits: a float 0.1 becomes the double 0.1, where a plain
  // cast would give 0.10000000149.
  return DigitsToDouble(ShortestDecimal(value));
}

double RoundHalfEven(double value, int32_t decimals) {
  if (!std::isfinite(value)) return value;
  Decimal d = ShortestDecimal(value);
  // The half is judged on the decimal digits: 2.675 with two decimals is an exact half here and
  // goes to 2.68, though its binary value lies slightly below. 2.5 with no decimals gives 2.
  RoundDigits(d, std::max(decimals, 0), Halves::ToEven);
  return DigitsToDouble(d);
}

double RoundHalfAway(double value, int32_t decimals) {
  if (!std::isfinite(value)) return value;
  Decimal d = ShortestDecimal(value);
  // The same path with the other rule for halves, so 2.5 gives 3 and -2.5 gives -3.
  RoundDigits(d, std::max(decimals, 0), Halves::AwayFromZero);
  return DigitsToDouble(d);
}

// Reads the number at the start of a text and ignores what follows it. Blanks and line feeds may
// also stand between the digits, so "1 234" is 1234. consumed receives the offset behind the
// number, or 0 when no number was found.
double LeadingNumber(std::string_view text, std::size_t* consumed) {
  std::size_t i = 0;
  const auto skipBlanks = [&] {
    while (i < text.size() && IsBlankOrLineFeed(text[i])) ++i;
  };
  skipBlanks();
  if (i + 1 < text.size() && text[i] == '&') {
    // Setting this bit turns an ASCII capital into its small letter, so "&H" and "&h" are alike.
    char prefix = static_cast<char>(text[i + 1] | 0x20);
    int radix = prefix == 'h' ? 16 : prefix == 'o' ? 8 : 0;
    if (radix != 0) {
      i += 2;
      double result = 0;
      for (;;) {
        skipBlanks();
        if (i >= text.size()) break;
        int digit = DigitValue(static_cast<unsigned char>(text[i]));
        // The first character that is no digit of the radix ends the number: "&HFFz" gives 255.
        if (digit < 0 || digit >= radix) break;
        result = result * radix + digit;
        ++i;
      }
      if (!std::isfinite(result)) Raise(Errors::Overflow);
      if (consumed) *consumed = i;
      return result;
    }
  }
  // Gather the number's characters without the blanks, then convert.
  std::string number;
  std::size_t end = i;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
    // A plus is dropped, because std::from_chars would refuse it.
    if (text[i] == '-') number.push_back('-');
    ++i;
  }
  bool anyDigit = false, point = false;
  for (;;) {
    skipBlanks();
    if (i >= text.size()) break;
    char c = text[i];
    if (c >= '0' && c <= '9') {
      number.push_back(c);
      anyDigit = true;
    } else if (c == '.' && !point) {
      number.push_back('.');
      point = true;
    } else {
      break;
    }
    ++i;
    // Moves only behind characters that were used, so blanks after the number are not counted as
    // consumed.
    end = i;
  }
  // A sign or a point alone is no number.
  if (!anyDigit) {
    if (consumed) *consumed = 0;
    return 0.0;
  }
  // Exponent: only when digits follow the letter (and its sign).
  std::size_t j = i;
  // D marks an exponent as E does, and is written as "e" for the conversion.
  if (j < text.size() && (text[j] == 'E' || text[j] == 'e' || text[j] == 'D' || text[j] == 'd')) {
    std::string exponent = "e";
    ++j;
    while (j < text.size() && IsBlankOrLineFeed(text[j])) ++j;
    if (j < text.size() && (text[j] == '-' || text[j] == '+')) {
      if (text[j] == '-') exponent.push_back('-');
      ++j;
    }
    bool exponentDigit = false;
    for (;;) {
      while (j < text.size() && IsBlankOrLineFeed(text[j])) ++j;
      if (j >= text.size() || text[j] < '0' || text[j] > '9') break;
      exponent.push_back(text[j]);
      exponentDigit = true;
      ++j;
      end = j;
    }
    // Without digits the letter belongs to what follows: "1E" and "1e+" give 1, and consumed ends
    // before the letter.
    if (exponentDigit) number += exponent;
  }
  if (consumed) *consumed = end;
  double value = 0;
  const char* first = number.data();
  // The sign is taken off here and put back on the result, so "-0" gives a negative zero.
  if (*first == '-') ++first;
  auto result = std::from_chars(first, number.data() + number.size(), value);
  if (result.ec == std::errc::result_out_of_range) {
    // Beyond the range: overflow for a large number, zero for a tiny one.
    std::size_t e = number.find('e');
    // A negative exponent marks a value too small for a double, so "1e-400" gives 0 while "1e400"
    // is an overflow.
    bool tiny = e != std::string::npos && number.compare(e, 2, "e-") == 0;
    if (!tiny) Raise(Errors::Overflow);
    value = 0;
  }
  return number[0] == '-' ? -value : value;
}

// Asks whether the whole text is a number, more strictly than LeadingNumber: blanks may stand only
// around it, and "1E" fails.
bool IsNumericText(std::string_view text) {
  std::size_t begin = 0, end = text.size();
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (begin < end && blank(text[begin])) ++begin;
  while (end > begin && blank(text[end - 1])) --end;
  std::string_view t = text.substr(begin, end - begin);
  if (t.empty()) return false;
  std::size_t i = 0;
  if (t.size() > 2 && t[0] == '&') {
    char prefix = static_cast<char>(t[1] | 0x20);
    int radix = prefix == 'h' ? 16 : prefix == 'o' ? 8 : 0;
    if (radix == 0) return false;
    for (i = 2; i < t.size(); ++i) {
      int digit = DigitValue(static_cast<unsigned char>(t[i]));
      if (digit < 0 || digit >= radix) return false;
    }
    return true;
  }
  if (t[i] == '+' || t[i] == '-') ++i;
  bool digits = false;
  // Commas may follow a digit in the whole part only. Their spacing is not checked, so "1,2,3"
  // passes; callers take them out before they convert.
  while (i < t.size() && ((t[i] >= '0' && t[i] <= '9') || (t[i] == ',' && digits))) {
    digits = digits || t[i] != ',';
    ++i;
  }
  if (i < t.size() && t[i] == '.') {
    ++i;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') {
      digits = true;
      ++i;
    }
  }
  if (!digits) return false;
  if (i < t.size() && (t[i] == 'E' || t[i] == 'e' || t[i] == 'D' || t[i] == 'd')) {
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    bool exponentDigits = false;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') {
      exponentDigits = true;
      ++i;
    }
    if (!exponentDigits) return false;
  }
  // Characters left over mean that the text only begins with a number.
  return i == t.size();
}

double ParseBase(std::string_view text, int32_t base) {
  return TrapText(
      "ParseBase", [&] { return std::vector<Errors::Arg>{Errors::Arg(text), Errors::Arg(base)}; },
      [&] { return ParseBaseBody(text, base); }, 0.0);
}

std::string FormatValue(double value, const FormatInfoType& info, int32_t base) {
  // The date test comes first, so a format with a day, month or year is never treated as a number.
  if (HasDatePart(info)) return DateText(value, info.Normalized);
  if (info.IsNumber) {
    // MinDecimals are always shown, and further ones up to Decimals only where they are not
    // trailing zeros.
    return NumberFormat(value, info.MinDecimals, info.Length, AlignRight, 0, 0, false, info.Decimals, base);
  }
  // Without a format up to 15 decimals are worked out and the blanks left by trailing zeros are
  // trimmed, so 2.5 gives "2.5" and 3 gives "3".
  if (info.FormatText.empty()) return Trim(NumberFormat(value, 0, 0, AlignRight, 0, 0, false, 15, base));
  return GeneralFormat(value, info.Normalized);
}

std::string FormatVariant(const VariantValue& value, const FormatInfoType& info, int32_t base) {
  if (value.IsMissing()) return {};
  const bool emptyFormat = info.FormatText.empty();
  double number = 0;
  bool isNumber = true;
  switch (value.Kind()) {
    case VariantKind::Byte: number = value.ByteValue(); break;
    case VariantKind::Integer: number = value.IntegerValue(); break;
    case VariantKind::Long: number = value.LongValue(); break;
    // Not a plain cast, which would bring out the binary tail of the float in the result.
    case VariantKind::Single: number = SingleToDouble(value.SingleValue()); break;
    case VariantKind::Double: number = value.DoubleValue(); break;
    case VariantKind::Currency: number = value.CurrencyData().ToDouble(); break;
    case VariantKind::Decimal: number = value.DecimalData(); break;
    case VariantKind::Date: number = value.DateDay(); break;
    // True counts as -1, the value TSETrue has as well.
    case VariantKind::Boolean: number = value.BooleanValue() ? -1.0 : 0.0; break;
    case VariantKind::String: {
      const std::string_view text = value.StringValue();
      if (emptyFormat) return std::string(text);
      // A text is read as a number first and only then as a date; one that is neither comes back
      // unchanged.
      if (IsNumericText(text)) {
        number = LeadingNumber(ReplaceText(text, ",", "", 0));
      } else if (!ReadDateText(std::string(text), number)) {
        return std::string(text);
      }
      break;
    }
    default: isNumber = false; break;
  }
  // The kinds not named in the switch give an empty text.
  if (!isNumber) return {};
  if (HasDatePart(info) || info.IsNumber) return FormatValue(number, info, base);
  if (emptyFormat) {
    switch (value.Kind()) {
      case VariantKind::Date: return DateText(number, "MMM dd, yyyy");
      case VariantKind::Currency:
      case VariantKind::Boolean:
      case VariantKind::Decimal: return WithSeparator(ShortestText(number));
      default: return FormatValue(number, info, base);
    }
  }
  // A picture of text placeholders takes a text as it is, anything else its number.
  if (value.IsString() && info.Normalized.find_first_of("@&") != std::string::npos) {
    return FormatTextPlaceholders(value.StringValue(), info.Normalized);
  }
  return GeneralFormat(number, info.Normalized);
}

std::string FormatTextPlaceholders(std::string_view value, std::string_view picture) {
  if (picture.find_first_of("@&") == std::string_view::npos) return std::string(value);
  std::u32string pic = Codepage::DecodeUtf8(picture);
  std::u32string text = Codepage::DecodeUtf8(value);
  bool leftToRight = false;
  int caseMode = 0;  // -1 lower, 1 upper
  // Counted in a first pass, since the text is laid out against the number of placeholders. That
  // pass also finds "!", "<" and ">", which act on the whole picture wherever they stand.
  std::size_t placeholders = 0;
  for (std::size_t i = 0; i < pic.size(); ++i) {
    char32_t c = pic[i];
    if (c == U'\\') {
      ++i;
    } else if (c == U'"') {
      std::size_t close = pic.find(U'"', i + 1);
      // A quote that is never closed reaches to the end of the picture.
      i = close == std::u32string::npos ? pic.size() : close;
    } else if (c == U'@' || c == U'&') {
      ++placeholders;
    } else if (c == U'!') {
      leftToRight = true;
    } else if (c == U'<') {
      caseMode = -1;
    } else if (c == U'>') {
      caseMode = 1;
    }
  }
  if (caseMode != 0) {
    for (char32_t& c : text) c = caseMode < 0 ? LowerChar(c) : UpperChar(c);
  }
  std::u32string out;
  std::size_t index = 0;  // placeholder number
  const std::size_t length = text.size();
  for (std::size_t i = 0; i < pic.size(); ++i) {
    char32_t c = pic[i];
    if (c == U'\\') {
      if (i + 1 < pic.size()) out.push_back(pic[++i]);
    } else if (c == U'"') {
      std::size_t close = pic.find(U'"', i + 1);
      std::size_t stop = close == std::u32string::npos ? pic.size() : close;
      out.append(pic, i + 1, stop - i - 1);
      i = stop;
    } else if (c == U'@' || c == U'&') {
      if (leftToRight) {
        if (index < length) out.push_back(text[index]);
        else if (c == U'@') out.push_back(U' ');
        // Filled from the left, what is left of a longer text follows the last placeholder, so
        // nothing is lost.
        if (index + 1 == placeholders && length > placeholders) out.append(text, placeholders);
      } else {
        // Filled from the right, the surplus goes before the first placeholder: "@@" with "abcd"
        // writes "ab", then "c" and "d". A shorter text leaves the first places empty: "@@@" with
        // "ab" gives a space and "ab", while "&&&" gives just "ab".
        if (index == 0 && length > placeholders) out.append(text, 0, length - placeholders);
        // Placeholder `index` takes character length - placeholders + index.
        if (index + length >= placeholders) out.push_back(text[index + length - placeholders]);
        else if (c == U'@') out.push_back(U' ');
      }
      ++index;
    } else if (c == U'!' || c == U'<' || c == U'>') {
      continue;
    } else {
      out.push_back(c);
    }
  }
  return Codepage::EncodeUtf8(out);
}

namespace {
// The text a picture of nothing but literals shows in place of any value: its
// blanks, signs and punctuation, its quoted texts without their quotes and its
// escaped characters; nothing when any other character would read the value.
// The decimal point, the thousands separator and the percent sign belong to a
// number's picture, so they read the value too.
std::optional<std::string> LiteralPicture(std::string_view picture) {
  // An empty picture is not taken as an empty literal, so the value itself is shown.
  if (picture.empty()) return std::nullopt;
  std::string out;
  for (std::size_t i = 0; i < picture.size(); ++i) {
    const char c = picture[i];
    if (c == '\\') {
      if (i + 1 < picture.size()) out.push_back(picture[++i]);  // a character of several bytes: its rest is copied next
    } else if (c == '"') {
      const std::size_t close = picture.find('"', i + 1);
      // As in FormatTextPlaceholders, an unclosed quote runs to the end.
      const std::size_t stop = close == std::string_view::npos ? picture.size() : close;
      out.append(picture.substr(i + 1, stop - i - 1));
      i = stop;
    } else if (static_cast<unsigned char>(c) >= 0x80 || std::isalnum(static_cast<unsigned char>(c)) || c == '.' ||
               c == ',' || c == '%') {
      return std::nullopt;
    } else {
      out.push_back(c);
    }
  }
  return out;
}
}  // namespace

std::string GeneralFormat(double value, std::string_view picture) {
  // The named pictures must be tested before the time pictures: "Percent", "Scientific",
  // "True/False" and "On/Off" contain an n or an s and would otherwise be taken for times.
  if (EqualsNoCase(picture, "Percent")) return WithSeparator(FixedText(value * 100.0, 2)) + "%";
  if (EqualsNoCase(picture, "Scientific")) {
    if (!std::isfinite(value)) Raise(Errors::Overflow);
    // Zero has no digits and Exponent 0, which would come out as an exponent of -1.
    if (value == 0) return WithSeparator("0.00E+00");
    Decimal d = ShortestDecimal(value);
    int exponent = d.Exponent - 1;
    // Mantissa with two decimals: round the digits at the third significant place.
    Decimal m = d;
    // Puts the point behind the first digit, so rounding to two decimals keeps three digits.
    m.Exponent = 1;
    RoundDigits(m, 2, Halves::AwayFromZero);
    // For 99960 the digits 9996 round to 10.00 with exponent 4; the point moves back and the
    // result is "1.00E+05".
    if (m.Exponent > 1) {  // 9.995 became 10.00
      m.Exponent = 1;
      ++exponent;
    }
    std::string e = std::to_string(exponent < 0 ? -exponent : exponent);
    if (e.size() < 2) e.insert(e.begin(), '0');
    return WithSeparator(FixedDigits(m, 2, value < 0)) + (exponent < 0 ? "E-" : "E+") + e;
  }
  if (EqualsNoCase(picture, "True/False")) return value != 0 ? "True" : "False";
  if (EqualsNoCase(picture, "On/Off")) return value != 0 ? "On" : "Off";
  if (picture.find_first_of("@&") != std::string_view::npos) {
    return FormatTextPlaceholders(WithSeparator(ShortestText(value)), picture);
  }
  if (picture.find_first_of("hHnNsS") != std::string_view::npos) {
    // A time picture: minutes are written "n" here and "m" in the date picture.
    std::string time(picture);
    for (char& c : time) {
      // The letters are renamed throughout, because an "n" would mean nothing as minutes in the
      // date picture.
      if (c == 'n' || c == 'N') c = 'm';
    }
    return DateText(value, time);
  }
  if (std::optional<std::string> literal = LiteralPicture(picture)) return *literal;
  return WithSeparator(ShortestText(value));
}

std::string ReplaceText(std::string_view text, std::string_view find, std::string_view replacement,
                        int32_t compareMode) {
  // An empty search text would be found at the same place again and again, and the loops below
  // would never end.
  if (find.empty()) return std::string(text);
  // Comparing bytes is enough here, because in UTF-8 no character's bytes begin inside another
  // character.
  if (compareMode == 0) {
    std::size_t at = text.find(find);
    if (at == std::string_view::npos) return std::string(text);
    std::string out;
    out.reserve(text.size());
    std::size_t from = 0;
    while (at != std::string_view::npos) {
      out.append(text, from, at - from);
      out.append(replacement);
      // The search goes on behind the match, so the replacement is not searched itself.
      from = at + find.size();
      at = text.find(find, from);
    }
    out.append(text, from);
    return out;
  }
  std::u32string t = Codepage::DecodeUtf8(text);
  std::u32string f = Codepage::DecodeUtf8(find);
  // LowerChar gives one character for one, so a position in folded is the same position in t. The
  // search runs on folded while the output is copied from t, which keeps the case of the text
  // around the matches.
  std::u32string folded = t;
  for (char32_t& c : folded) c = LowerChar(c);
  for (char32_t& c : f) c = LowerChar(c);
  std::size_t at = folded.find(f);
  if (at == std::u32string::npos) return std::string(text);
  std::u32string r = Codepage::DecodeUtf8(replacement);
  std::u32string out;
  std::size_t from = 0;
  while (at != std::u32string::npos) {
    out.append(t, from, at - from);
    out.append(r);
    from = at + f.size();
    at = folded.find(f, from);
  }
  out.append(t, from);
  return Codepage::EncodeUtf8(out);
}

// Covers ASCII, Latin-1, Latin Extended-A and the basic Greek and Cyrillic letters, one character
// for one and without regard to the locale; other characters come back unchanged.
char32_t LowerChar(char32_t c) {
  if (c < 0x80) return (c >= U'A' && c <= U'Z') ? c + 32 : c;
  // 0xD7 is the multiplication sign, which lies among the capitals.
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
  if (c >= 0x100 && c <= 0x17F) {
    // These have no partner one step away in the block, so the even and odd rule below must not
    // reach them.
    if (c == 0x130 || c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F) return c;
    if (c == 0x178) return 0xFF;
    // In these two stretches the capitals have odd codes, elsewhere in the block even ones: 0x139
    // becomes 0x13A, and 0x100 becomes 0x101.
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c % 2 == 1) ? c + 1 : c;
    return (c % 2 == 0) ? c + 1 : c;
  }
  if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return c + 32;
  if (c >= 0x410 && c <= 0x42F) return c + 32;
  if (c >= 0x400 && c <= 0x40F) return c + 80;
  return c;
}

char32_t UpperChar(char32_t c) {
  if (c < 0x80) return (c >= U'a' && c <= U'z') ? c - 32 : c;
  // 0xF7 is the division sign; the sharp s at 0xDF lies below the range and stays as it is.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
  if (c == 0xFF) return 0x178;
  if (c >= 0x100 && c <= 0x17F) {
    if (c == 0x130 || c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F) return c;
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c % 2 == 0) ? c - 1 : c;
    return (c % 2 == 1) ? c - 1 : c;
  }
  // The final sigma 0x3C2 is left alone, since 32 below it there is no letter.
  if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return c - 32;
  if (c >= 0x430 && c <= 0x44F) return c - 32;
  if (c >= 0x450 && c <= 0x45F) return c - 80;
  return c;
}

std::string LowerCase(std::string_view text) {
  std::u32string t = Codepage::DecodeUtf8(text);
  for (char32_t& c : t) c = LowerChar(c);
  return Codepage::EncodeUtf8(t);
}

std::string UpperCase(std::string_view text) {
  std::u32string t = Codepage::DecodeUtf8(text);
  for (char32_t& c : t) c = UpperChar(c);
  return Codepage::EncodeUtf8(t);
}

// Orders by code point, not by the rules of a language, and decodes as it goes, so that an early
// difference ends the work. The result is -1, 0 or 1.
int CompareText(std::string_view a, std::string_view b, bool ignoreCase) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    char32_t ca = Codepage::DecodeNext(a, i);
    char32_t cb = Codepage::DecodeNext(b, j);
    if (ignoreCase) {
      ca = LowerChar(ca);
      cb = LowerChar(cb);
    }
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  // With equal beginnings the longer text is the greater.
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

int32_t Length(std::string_view text) { return static_cast<int32_t>(Codepage::CodePointCount(text)); }

std::string Mid(std::string_view text, int32_t start, int32_t count) {
  // Positions count from 1, so 0 is an error; a negative count takes the rest of the text.
  if (start < 1) Raise(Errors::InvalidArgument);
  return Codepage::SubstringByCodePoints(text, static_cast<std::size_t>(start - 1),
                                         count < 0 ? std::string_view::npos : static_cast<std::size_t>(count));
}

std::string Left(std::string_view text, int32_t count) {
  if (count < 0) Raise(Errors::InvalidArgument);
  return Codepage::SubstringByCodePoints(text, 0, static_cast<std::size_t>(count));
}

std::string Right(std::string_view text, int32_t count) {
  if (count < 0) Raise(Errors::InvalidArgument);
  std::size_t length = Codepage::CodePointCount(text);
  // A count above the length is cut down to it, which returns the whole text and keeps length - n
  // from wrapping.
  std::size_t n = std::min<std::size_t>(length, static_cast<std::size_t>(count));
  return Codepage::SubstringByCodePoints(text, length - n);
}

// Takes off spaces only; TABs and line ends stay.
std::string Trim(std::string_view text) { return TrimRight(TrimLeft(text)); }

std::string TrimLeft(std::string_view text) {
  std::size_t begin = text.find_first_not_of(' ');
  return begin == std::string_view::npos ? std::string() : std::string(text.substr(begin));
}

std::string TrimRight(std::string_view text) {
  std::size_t end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string() : std::string(text.substr(0, end + 1));
}

}  // namespace Text
