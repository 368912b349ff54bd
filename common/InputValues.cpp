/*
 * Turns delimited text into typed values. ReadValues and ReadLineValues take lines from an
 * InputFile through FetchLine, which splits them into a LineValues, and hand one part after
 * another to the elements of the targets. Each part passes through TrappedStore to the StoreValue
 * overload of the element's type, where the numeric ones rely on ValueNumber for strict parsing.
 * The reader state lives only for one call, so the next call begins on a new line. NumParm works
 * apart from this, finding a number behind a keyword in a text.
 */
#include "common/InputValues.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <type_traits>

#include "common/Codepage.h"
#include "common/ErrorNumber.h"
#include "common/Errors.h"
#include "common/LibraryContext.h"
#include "common/Text.h"

namespace InputValues {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsSpaceOrTab(char c) { return c == ' ' || c == '\t'; }

// Strips spaces (not TABs, which may delimit values) from both ends.
std::string TrimSpaces(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  const size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

// Simple case folding of the letters a Windows-1252 text can hold.
char32_t Fold(char32_t c) {
  if (c >= U'A' && c <= U'Z') return c + 32;
  // The accented capitals lie 32 below their small letters. 0xD7 is the multiplication sign, which
  // would otherwise fold to the division sign 0xF7.
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
  switch (c) {
    case 0x152: return 0x153;  // OE ligature
    case 0x160: return 0x161;  // S caron
    case 0x17D: return 0x17E;  // Z caron
    case 0x178: return 0xFF;   // Y diaeresis
    default: return c;
  }
}

// 0-based character index of Keyword in Text at or after `from`, or npos.
size_t FindText(const std::u32string& text, const std::u32string& keyword, size_t from, bool ignoreCase) {
  if (from > text.size()) return std::u32string::npos;
  // An empty keyword matches at the start position, provided a character stands there.
  if (keyword.empty()) return from < text.size() ? from : std::u32string::npos;
  if (keyword.size() > text.size()) return std::u32string::npos;
  for (size_t i = from; i + keyword.size() <= text.size(); ++i) {
    size_t k = 0;
    while (k < keyword.size() &&
           (ignoreCase ? Fold(text[i + k]) == Fold(keyword[k]) : text[i + k] == keyword[k]))
      ++k;
    if (k == keyword.size()) return i;
  }
  return std::u32string::npos;
}

// The values of the line being read and the position in them (1-based; 0 before
// the first; `Parts[0]` is always empty).
struct LineValues {
  std::vector<std::string> Parts;
  int32_t Count = 0;
  int32_t Index = 0;
};

// Reads the next line into `values`; false at the end of the file.
bool FetchLine(InputFile& file, const std::string& delimiter, bool skipEmpty, bool trimValues,
               LineValues& values) {
  if (file.AtEnd()) return false;
  std::string line = file.ReadLine();
  if (trimValues) line = TrimSpaces(line);
  int32_t count = 0, first = 0, last = 0;
  Text::SplitText(line, values.Parts, delimiter, count, first, last, skipEmpty);
  // Element 0 is not a value, hence the 1 taken off. The smaller of the two counts is kept, so
  // that Parts[Index] exists for every Index from 1 to Count.
  values.Count = static_cast<int32_t>(values.Parts.size()) - 1;
  if (count < values.Count) values.Count = count;
  values.Index = 0;
  return true;
}

// Calls `element` for each variable of the target in order; stops and returns
// false as soon as it returns false.
template <class F>
bool ForEachElement(const Target& target, F&& element) {
  return std::visit(
      [&](auto&& t) -> bool {
        using T = std::decay_t<decltype(t)>;
        // A target is either a pointer to one variable or a range of elements. A null pointer is
        // passed over without using up a value, and so is an empty range.
        if constexpr (std::is_pointer_v<T>) {
          return t == nullptr || element(*t);
        } else {
          for (auto& item : t)
            if (!element(item)) return false;
          return true;
        }
      },
      target);
}

// Stores the current value into a target element inside the reader's trap:
// Retry stores again, Ignore leaves the element unchanged.
template <class T>
void TrappedStore(const std::string& value, bool trimValues, T& element) {
  // FetchLine trims only the ends of the line, so the inner values need their own trim: " 1 , 2 "
  // split at "," would otherwise leave "1 " and " 2".
  const std::string text = trimValues ? TrimSpaces(value) : value;
  Errors::Step([&] { StoreValue(text, element); });
}

template <class T>
T ParseWholeNumber(const std::string& value) {
  // Rounding comes before the range check: for int16_t, "32767.4" is stored as 32767, while
  // "32767.5" rounds to 32768 and overflows. With halves going to even, "2.5" gives 2 and "3.5"
  // gives 4.
  const double number = std::nearbyint(ValueNumber(value));  // halves to even
  if (number < static_cast<double>(std::numeric_limits<T>::min()) ||
      number > static_cast<double>(std::numeric_limits<T>::max()))
    RaiseRuntimeError(ErrorNumbers::Overflow);
  return static_cast<T>(number);
}

// The arguments of the readers' procedure texts, built only when an error is reported.
auto ReaderArgs(const InputFile& file, const std::string& delimiter, bool skipEmpty, bool trimValues) {
  // The file and delimiter are held by reference, so the returned function must not outlive the
  // reader call that made it.
  return [&file, &delimiter, skipEmpty, trimValues] {
    return std::vector<Errors::Arg>{Errors::Arg(file.FileNumber()), Errors::Arg(delimiter),
                                    Errors::Arg(skipEmpty), Errors::Arg(trimValues),
                                    Errors::Arg::Type("Variant()")};
  };
}

}  // namespace

// Accepts blanks or TABs around an optional sign, digits with at most one point, and an optional
// exponent, and the whole text must fit this form. "-1.5D2" becomes the digits "1.5e2" and gives
// -150. An empty text, "inf" or "12 mm" raises a type mismatch.
double ValueNumber(const std::string& Value) {
  size_t i = 0, n = Value.size();
  while (i < n && IsSpaceOrTab(Value[i])) ++i;
  while (n > i && IsSpaceOrTab(Value[n - 1])) --n;
  bool negative = false;
  // The sign is kept aside because from_chars does not accept a leading plus.
  if (i < n && (Value[i] == '+' || Value[i] == '-')) negative = Value[i++] == '-';
  // Normalised for from_chars: no sign, exponent letter "e".
  std::string digits;
  int32_t wholeDigits = 0, leadingFractionZeros = 0;
  bool anyDigit = false, nonZeroSeen = false;
  while (i < n && IsDigit(Value[i])) {
    if (Value[i] != '0') nonZeroSeen = true;
    if (nonZeroSeen) ++wholeDigits;
    digits.push_back(Value[i++]);
    anyDigit = true;
  }
  if (i < n && Value[i] == '.') {
    digits.push_back(Value[i++]);
    while (i < n && IsDigit(Value[i])) {
      if (Value[i] != '0') nonZeroSeen = true;
      else if (!nonZeroSeen) ++leadingFractionZeros;
      digits.push_back(Value[i++]);
      anyDigit = true;
    }
  }
  if (!anyDigit) RaiseRuntimeError(ErrorNumbers::TypeMismatch);
  int64_t exponent = 0;
  if (i < n && (Value[i] == 'E' || Value[i] == 'e' || Value[i] == 'D' || Value[i] == 'd')) {
    digits.push_back('e');
    ++i;
    bool expNegative = false;
    if (i < n && (Value[i] == '+' || Value[i] == '-')) {
      expNegative = Value[i] == '-';
      digits.push_back(Value[i++]);
    }
    if (i == n || !IsDigit(Value[i])) RaiseRuntimeError(ErrorNumbers::TypeMismatch);
    while (i < n && IsDigit(Value[i])) {
      // The cap keeps a very long exponent from overflowing this counter, which serves only to
      // judge the magnitude. All its digits still go to from_chars.
      if (exponent < 100000) exponent = exponent * 10 + (Value[i] - '0');
      digits.push_back(Value[i++]);
    }
    if (expNegative) exponent = -exponent;
  }
  if (i != n) RaiseRuntimeError(ErrorNumbers::TypeMismatch);
  double number = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  // from_chars reports too large and too small alike, so the decimal position of the first
  // non-zero digit decides. "1e400" gives 1 + 400 = 401 and overflows, while "0.001e-400" gives -2
  // - 400 = -402 and becomes zero.
  if (error == std::errc::result_out_of_range) {
    // Beyond the double range: an overflow when large, zero when tiny.
    const int64_t magnitude = (wholeDigits > 0 ? wholeDigits : -leadingFractionZeros) + exponent;
    if (magnitude > 0) RaiseRuntimeError(ErrorNumbers::Overflow);
    number = 0;
  } else if (error != std::errc() || end != digits.data() + digits.size()) {
    RaiseRuntimeError(ErrorNumbers::TypeMismatch);
  }
  return negative ? -number : number;
}

void StoreValue(const std::string& Value, int16_t& Target) { Target = ParseWholeNumber<int16_t>(Value); }
void StoreValue(const std::string& Value, int32_t& Target) { Target = ParseWholeNumber<int32_t>(Value); }

void StoreValue(const std::string& Value, float& Target) {
  const double number = ValueNumber(Value);
  // The check is made in double because converting a value outside the float range is undefined
  // behaviour.
  if (std::fabs(number) > static_cast<double>(std::numeric_limits<float>::max()))
    RaiseRuntimeError(ErrorNumbers::Overflow);
  Target = static_cast<float>(number);
}

void StoreValue(const std::string& Value, double& Target) { Target = ValueNumber(Value); }
void StoreValue(const std::string& Value, std::string& Target) { Target = Value; }
void StoreValue(const std::string& Value, VariantValue& Target) { Target = VariantValue(Value); }

// Start counts characters from 1 and is also a result: it becomes the position of the keyword
// found, or 0 when there is none, which tells a missing keyword from a number that is 0. It points
// at the keyword and not behind it, so a caller looking for the next occurrence must advance it
// first.
double NumParm(const std::string& Text, const std::string& Keyword, int32_t& Start, int32_t CompareMode) {
  using Errors::Arg;
  // Start is overwritten during the search, so the error text needs the value as given.
  const int32_t startGiven = Start;
  const auto makeArgs = [&] {
    return std::vector<Arg>{Arg(Text), Arg(Keyword), Arg(startGiven), Arg::Type("VbCompareMethod")};
  };
  return Errors::Trap(
      CurrentLibrary(), "InputValues", "NumParm", makeArgs,
      [&]() -> double {
        if (Start < 1) RaiseRuntimeError(ErrorNumbers::InvalidArgument);
        // Decoding makes positions count characters, not UTF-8 bytes, so an accented letter before
        // the keyword does not shift the result.
        const std::u32string text = Codepage::DecodeUtf8(Text);
        const std::u32string keyword = Codepage::DecodeUtf8(Keyword);
        const size_t found = FindText(text, keyword, static_cast<size_t>(Start) - 1, CompareMode != 0);
        if (found == std::u32string::npos) {
          Start = 0;
          return 0.0;
        }
        Start = static_cast<int32_t>(found) + 1;
        const std::string rest = Codepage::EncodeUtf8(std::u32string_view(text).substr(found + keyword.size()));
        return Text::LeadingNumber(rest);
      },
      0.0);
}

// Values may run over several lines: three targets reading "1,2" and then "3,4" with "," get 1, 2
// and 3, and the 4 is dropped. At the end of the file the remaining targets keep their old
// contents.
void ReadValues(InputFile& File, const std::string& Delimiter, bool SkipEmpty, bool TrimValues,
                const TargetList& Targets) {
  const auto makeArgs = ReaderArgs(File, Delimiter, SkipEmpty, TrimValues);
  Errors::Trap(CurrentLibrary(), "InputValues", "ReadValues", makeArgs, [&] {
    LineValues values;
    for (const Target& target : Targets) {
      const bool more = ForEachElement(target, [&](auto& element) {
        if (++values.Index > values.Count) {
          // The flag starts as false, so a fetch that fails and is ignored looks like the end of
          // the file.
          bool fetched = false;
          // A read error that is ignored ends the reader like the end of the file.
          Errors::Step([&] { fetched = FetchLine(File, Delimiter, SkipEmpty, TrimValues, values); });
          if (!fetched) return false;
          values.Index = 1;
        }
        TrappedStore(values.Parts[values.Index], TrimValues, element);
        return true;
      });
      if (!more) return;
    }
  });
}

// Takes a single line, even when there are no targets. Surplus values are dropped, and targets
// beyond the last value stay unchanged.
void ReadLineValues(InputFile& File, const std::string& Delimiter, bool SkipEmpty, bool TrimValues,
                    const TargetList& Targets) {
  const auto makeArgs = ReaderArgs(File, Delimiter, SkipEmpty, TrimValues);
  Errors::Trap(CurrentLibrary(), "InputValues", "ReadLineValues", makeArgs, [&] {
    LineValues values;
    bool fetched = false;
    Errors::Step([&] { fetched = FetchLine(File, Delimiter, SkipEmpty, TrimValues, values); });
    if (!fetched) return;
    for (const Target& target : Targets) {
      const bool more = ForEachElement(target, [&](auto& element) {
        if (++values.Index > values.Count) return false;
        TrappedStore(values.Parts[values.Index], TrimValues, element);
        return true;
      });
      if (!more) return;
    }
  });
}

}  // namespace InputValues
