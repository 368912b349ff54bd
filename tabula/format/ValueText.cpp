#include "tabula/format/ValueText.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "common/DateTime.h"
#include "common/DigitPairs.h"
#include "common/Text.h"

namespace TabulaFormat {

bool ReadNumber(std::string_view text, double& value) {
  if (ReadPlainDecimal(text, value)) return true;
  size_t i = 0;
  size_t n = text.size();
  auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (i < n && blank(text[i])) ++i;
  while (n > i && blank(text[n - 1])) --n;
  if (i >= n) return false;
  // The cleaned text is never longer than the cell. A number of more digits
  // than the buffer holds (the writer spells 1e308 out in 309) takes one of
  // its own, so that no number the writer writes reads back as none.
  char small[128];
  std::unique_ptr<char[]> large;
  char* clean = small;
  size_t capacity = sizeof small;
  if (n - i >= capacity) {
    capacity = n - i + 1;
    large = std::make_unique<char[]>(capacity);
    clean = large.get();
  }
  size_t len = 0;
  auto put = [&](char c) {
    if (len >= capacity - 1) return false;
    clean[len++] = c;
    return true;
  };
  bool negative = false;
  if (text[i] == '+' || text[i] == '-') {
    negative = text[i] == '-';
    ++i;
  }
  size_t mantissaDigits = 0;
  // Whole part: digits, with "," group separators after the first digit.
  while (i < n && ((text[i] >= '0' && text[i] <= '9') || (text[i] == ',' && mantissaDigits > 0))) {
    if (text[i] != ',') {
      if (!put(text[i])) return false;
      ++mantissaDigits;
    }
    ++i;
  }
  if (i < n && text[i] == '.') {
    if (!put('.')) return false;
    ++i;
    while (i < n && text[i] >= '0' && text[i] <= '9') {
      if (!put(text[i])) return false;
      ++mantissaDigits;
      ++i;
    }
  }
  if (mantissaDigits == 0) return false;
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    if (!put('e')) return false;
    ++i;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
      if (!put(text[i])) return false;
      ++i;
    }
    size_t expDigits = 0;
    while (i < n && text[i] >= '0' && text[i] <= '9') {
      if (!put(text[i])) return false;
      ++expDigits;
      ++i;
    }
    if (expDigits == 0) return false;
  }
  if (i != n) return false;
  double result = 0;
  auto [ptr, ec] = std::from_chars(clean, clean + len, result);
  if (ec == std::errc::result_out_of_range) {
    // Too small underflows to zero; too large is no number a field can hold.
    bool tiny = false;
    for (size_t k = 0; k < len && clean[k] != 'e'; ++k) {
      if (clean[k] >= '1' && clean[k] <= '9') tiny = true;
    }
    const char* e = std::find(clean, clean + len, 'e');
    if (tiny && e != clean + len && e + 1 < clean + len && e[1] == '-') {
      result = 0;
    } else {
      return false;
    }
  } else if (ec != std::errc() || ptr != clean + len) {
    return false;
  }
  value = negative ? -result : result;
  return true;
}

double RoundHalfEven(double value, int decimals) { return Text::RoundHalfEven(value, decimals); }

double RoundLongOfFraction(double value) { return std::floor(RoundHalfEven(value, 5) + 0.5); }

namespace {

// Writes the decimal digits of `whole`, at least `minimum` of them (zeros in
// front), so that they end just before `end`; returns where they start.
char* DigitsBefore(char* end, uint64_t whole, size_t minimum) {
  char* p = Digits::WholeBefore(end, whole);
  while (static_cast<size_t>(end - p) < minimum) *--p = '0';
  return p;
}

}  // namespace

bool EightDecimalText::LargeUnits(double magnitude, uint64_t& units) {
  // The magnitude is M x 2^-s, M its 53-bit whole significand; r / 10^8,
  // rounded, is the magnitude when the exact quotient lies within half the
  // gap to the neighbouring doubles, 2^-s / 2. Times 10^8 x 2^s =
  // 390625 x 2^(s' + 8), with s' = s - 8:
  //   |r x 2^s' - M x 390625| < 10^8 / 2 / 2^8 = 195312.5,
  // whole numbers on the left, so "at most 195312": there is never a tie to
  // break. With P = M x 390625 + 195312, r is P / 2^s' when the rest of that
  // division is at most 2 x 195312 (the rest less 195312 is how far r x 2^s'
  // lies above M x 390625). Below 2^26, s' is at least 19, so that no two
  // whole numbers r can both be near enough (2 x 195312 < 2^19); from 2^-19
  // up (here far above) it is at most 63, so that the rest is the lower word of P.
  // A power of two 2^k, whose lower neighbour is nearer (2^-s / 4 the bound
  // below it), needs no bound of its own here: from 2^-8 up it is a whole
  // number of 10^-8, and below, 2^k x 10^8 = 390625 / 2^(-k-8) lies at least
  // 2^(k+8) from every whole number, far beyond either bound (about 2^(k-26)).
  constexpr uint64_t kNear = 195312;
  const uint64_t bits = std::bit_cast<uint64_t>(magnitude);
  const uint64_t fraction = bits & ((uint64_t{1} << 52) - 1);
  const unsigned shift = 1075 - 8 - static_cast<unsigned>(bits >> 52);  // s', from 19 to 63
  const unsigned __int128 product = static_cast<unsigned __int128>(fraction | uint64_t{1} << 52) * 390625 + kNear;
  const auto low = static_cast<uint64_t>(product), high = static_cast<uint64_t>(product >> 64);
  const uint64_t rest = low & ((uint64_t{1} << shift) - 1);
  units = low >> shift | high << (64 - shift);
  return rest <= 2 * kNear;
}


void ShortNumber::SetOther(double value) {
  double magnitude = std::fabs(value);
  if (!(magnitude < 1e15)) return;
  // The fewest decimals d for which a whole number r gives r / 10^d == value:
  // the text of r with d decimals reads back as the value (r and 10^d are
  // exact, so the division is what reading does), and no text with fewer
  // decimals does. Below 2^40 the product value x 10^d lies so close to such an
  // r (within 2^-12: two roundings of at most 2^-53 relative each) that r is
  // its nearest whole number, and the only one.
  const bool negative = value < 0;  // never for -0, which is not below 0
  double scaled = magnitude * 1e8;
  // Up to 8 decimals at once: an r for d decimals makes r x 10^(8-d) the r
  // for 8 decimals, and back, so d is 8 less the trailing zeros of the r for
  // 8 decimals; without that r no d up to 8 has one. EightDecimalText looked
  // for that r and found none below 2^40 (nor, below 2^26, any larger).
  if (!(scaled < 1099511627776.0)) {
    // Larger numbers, one number of decimals after the other. A product farther
    // from its nearest whole number than 2^-12 has no r, which spares the division.
    for (int d = 0; d <= 8; ++d) {
      double power = kExactPowers[d];
      scaled = magnitude * power;
      if (!(scaled < 1099511627776.0)) break;
      auto whole = static_cast<int64_t>(scaled + 0.5);
      double gap = scaled - static_cast<double>(whole);
      if (gap > 0x1p-11 || gap < -0x1p-11) continue;
      if (static_cast<double>(whole) / power != magnitude) continue;
      // The digits of r, with the point before the last d.
      char digits[24];
      char* end = digits + sizeof digits;
      char* first = DigitsBefore(end, static_cast<uint64_t>(whole), static_cast<size_t>(d) + 1);
      size_t wholeDigits = static_cast<size_t>(end - first) - static_cast<size_t>(d);
      size_t length = 0;
      if (negative) text_[length++] = '-';
      std::memcpy(text_ + length, first, wholeDigits);
      length += wholeDigits;
      if (d > 0) {
        text_[length++] = '.';
        std::memcpy(text_ + length, first + wholeDigits, static_cast<size_t>(d));
        length += static_cast<size_t>(d);
      }
      length_ = length;
      inText_ = true;
      return;
    }
  }
  // The shortest text that reads back as the same double, when it has the form
  // "digits.digits" with up to 15 decimals; the common formatter gives the same
  // text then, at a fraction of the cost.
  auto [end, ec] = std::to_chars(text_, text_ + sizeof text_ - 1, value, std::chars_format::fixed);
  if (ec != std::errc()) return;
  std::string_view digits(text_, static_cast<size_t>(end - text_));
  size_t point = digits.find('.');
  if (point != std::string_view::npos && digits.size() - point - 1 > 15) return;
  inText_ = true;
  if (digits == "-0") {
    text_[0] = '0';
    length_ = 1;
    return;
  }
  length_ = digits.size();
}

size_t ShortNumberChars(double value, char* buffer) {
  ShortNumber number(value);
  if (number.Length() > 0) number.WriteAt(buffer);
  return number.Length();
}

std::string FormatVariantText(const VariantValue& value, const FormatInfoType& info) {
  if (value.IsMissing()) return {};
  if (info.FormatText.empty()) {
    if (value.IsString()) return std::string(value.StringValue());
    if (value.Kind() == VariantKind::Double) {
      char buffer[64];
      if (size_t length = ShortNumberChars(value.DoubleValue(), buffer)) return std::string(buffer, length);
    }
  }
  return Text::FormatVariant(value, info, 10);
}

CellFormatter::CellFormatter(const FormatInfoType& info) : info_(&info) {}

std::string_view CellFormatter::Text(const VariantValue& value) {
  if (value.IsMissing()) return {};
  if (info_->FormatText.empty()) {
    if (value.IsString()) return value.StringValue();
    if (value.Kind() == VariantKind::Double) {
      if (size_t length = ShortNumberChars(value.DoubleValue(), number_)) return std::string_view(number_, length);
    }
  }
  if (value.IsDate()) {
    if (!haveDate_ || value.DateDay() != day_ || std::signbit(value.DateDay()) != std::signbit(day_)) {
      haveDate_ = false;
      dateText_ = Text::FormatVariant(value, *info_, 10);
      day_ = value.DateDay();
      haveDate_ = true;
    }
    return dateText_;
  }
  text_ = Text::FormatVariant(value, *info_, 10);
  return text_;
}

bool DatesAsMonthDayYear(const FormatInfoType& info) {
  // A format of date parts writes by its picture; without a format, a date
  // takes the common picture unless the format record says number.
  const bool dateParts = info.DayOrder + info.MonthOrder + info.YearOrder > 0;
  if (info.FormatText.empty()) return !dateParts && !info.IsNumber;
  return dateParts && info.Normalized == "MMM dd, yyyy";
}

std::string FormatNumberText(double value, const FormatInfoType& info) {
  return Text::FormatValue(value, info, 10);
}

namespace {

uint32_t Next(std::string_view s, size_t& i) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  size_t extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
  uint32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
  ++i;
  for (size_t k = 0; k < extra && i < s.size(); ++k, ++i) cp = (cp << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
  return cp;
}

uint32_t Fold(uint32_t c) { return static_cast<uint32_t>(Text::LowerChar(static_cast<char32_t>(c))); }

std::vector<uint32_t> CodePoints(std::string_view s) {
  std::vector<uint32_t> out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) out.push_back(Next(s, i));
  return out;
}

}  // namespace

int CompareTextNoCase(std::string_view a, std::string_view b) { return Text::CompareText(a, b, true); }

bool MatchesPattern(std::string_view textIn, std::string_view patternIn, bool ignoreCase) {
  std::vector<uint32_t> t = CodePoints(textIn);
  std::vector<uint32_t> p = CodePoints(patternIn);
  if (ignoreCase) {
    for (auto& c : t) c = Fold(c);
    for (auto& c : p) c = Fold(c);
  }
  // Matches one character against the element of the pattern at pi; returns the
  // length of that element in the pattern, 0 when the character does not match.
  auto element = [&](size_t pi, uint32_t c, bool& ok) -> size_t {
    uint32_t pc = p[pi];
    if (pc == '?') {
      ok = true;
      return 1;
    }
    if (pc == '#') {
      ok = c >= '0' && c <= '9';
      return 1;
    }
    if (pc == '[') {
      size_t close = pi + 1;
      // A "]" right after "[" or "[!" belongs to the list.
      size_t first = pi + 1;
      bool negate = first < p.size() && p[first] == '!';
      if (negate) ++first;
      close = first;
      if (close < p.size() && p[close] == ']') ++close;
      while (close < p.size() && p[close] != ']') ++close;
      if (close >= p.size()) {
        // No closing bracket: the "[" stands for itself.
        ok = c == '[';
        return 1;
      }
      bool in = false;
      for (size_t k = first; k < close; ++k) {
        if (k + 2 < close && p[k + 1] == '-') {
          if (c >= p[k] && c <= p[k + 2]) in = true;
          k += 2;
        } else if (p[k] == c) {
          in = true;
        }
      }
      ok = negate ? !in : in;
      return close - pi + 1;
    }
    ok = pc == c;
    return 1;
  };
  // Iterative matching with backtracking to the last "*".
  size_t ti = 0, pi = 0;
  size_t starP = std::string::npos, starT = 0;
  while (ti < t.size()) {
    if (pi < p.size() && p[pi] == '*') {
      starP = ++pi;
      starT = ti;
      continue;
    }
    if (pi < p.size()) {
      bool ok = false;
      size_t len = element(pi, t[ti], ok);
      if (ok) {
        pi += len;
        ++ti;
        continue;
      }
    }
    if (starP == std::string::npos) return false;
    pi = starP;
    ti = ++starT;
  }
  while (pi < p.size() && p[pi] == '*') ++pi;
  return pi == p.size();
}

bool NumericValue(const VariantValue& value, double& number) {
  if (value.IsNumber() || value.IsBoolean()) {
    number = value.ToDouble();
    return true;
  }
  if (value.IsString()) return ReadNumber(value.StringValue(), number);
  return false;
}

}  // namespace TabulaFormat
