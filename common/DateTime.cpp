#include "common/DateTime.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <vector>

#include "common/ErrorNumber.h"
#include "common/Errors.h"
#include "common/LibraryContext.h"
#include "common/Text.h"

namespace DateTime {

namespace {

// Day number of January 1, 1970 counted from day 0 (December 30, 1899).
constexpr int64_t UnixEpochDay = 25569;
constexpr int32_t SecondsPerDay = 86400;

constexpr std::array<std::string_view, 12> MonthNames = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};
constexpr std::array<std::string_view, 7> WeekdayNames = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                     "Thursday", "Friday", "Saturday"};
constexpr std::array<int32_t, 12> DaysBeforeMonth = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

// Days from 1970-01-01 of a proleptic Gregorian date (month 1-12, any day).
// Inlined always: it is most of the cost of reading a date.
[[gnu::always_inline]] inline int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
  y -= m <= 2 ? 1 : 0;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// The inverse of DaysFromCivil.
void CivilFromDays(int64_t z, int32_t& year, int32_t& month, int32_t& day) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int64_t d = doy - (153 * mp + 2) / 5 + 1;
  const int64_t m = mp < 10 ? mp + 3 : mp - 9;
  year = static_cast<int32_t>(yoe + era * 400 + (m <= 2 ? 1 : 0));
  month = static_cast<int32_t>(m);
  day = static_cast<int32_t>(d);
}

// ---- Text helpers (UTF-8) -------------------------------------------------

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

int32_t CodePointCount(const std::string& text) {
  int32_t count = 0;
  for (char c : text)
    if (!IsContinuationByte(c)) ++count;
  return count;
}

constexpr char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsWhiteSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::string TwoDigits(int32_t value) {
  std::string text(2, '0');
  text[0] = static_cast<char>('0' + (value / 10) % 10);
  text[1] = static_cast<char>('0' + value % 10);
  return text;
}

// ---- Numbers in date texts ------------------------------------------------

// The numeric test and the leading-number reading shared with the text routines
// ("." as the decimal point whatever the locale).
bool IsNumericText(std::string_view text) { return Text::IsNumericText(text); }
double LeadingNumber(const std::string& text) { return Text::LeadingNumber(text); }

std::string WithoutCommas(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  for (char c : text)
    if (c != ',') result.push_back(c);
  return result;
}

// A whole number of a date part, nearest with halves to even; a part that does
// not fit in 16 bits is an overflow.
int32_t PartToInteger(double value) {
  if (!std::isfinite(value)) RaiseRuntimeError(ErrorNumbers::Overflow);
  const double whole = std::nearbyint(value);
  if (whole < -32768.0 || whole > 32767.0) RaiseRuntimeError(ErrorNumbers::Overflow);
  return static_cast<int32_t>(whole);
}

// The month a month name stands for by its first letters (letters compared
// without regard to case): F 2, D 12, S 9, N 11, O 10; A: 4 when the first "r"
// is the third character, else 8; M: 3 when the name holds an "r", else 5; any
// other first letter by the second: U 7 when the name holds an "l", else 6; I 6;
// else 1.
int32_t MonthFromName(std::string_view name) {
  // Where the letter first stands, either case; npos when nowhere.
  auto find = [&](char upper) {
    for (size_t k = 0; k < name.size(); ++k)
      if (AsciiUpper(name[k]) == upper) return k;
    return std::string_view::npos;
  };
  const char first = name.empty() ? '\0' : AsciiUpper(name[0]);
  switch (first) {
    case 'F': return 2;
    case 'D': return 12;
    case 'S': return 9;
    case 'N': return 11;
    case 'O': return 10;
    case 'A': return find('R') == 2 ? 4 : 8;
    case 'M': return find('R') != std::string_view::npos ? 3 : 5;
    default: break;
  }
  const char second = name.size() > 1 ? AsciiUpper(name[1]) : '\0';
  if (second == 'U') return find('L') != std::string_view::npos ? 7 : 6;
  if (second == 'I') return 6;
  return 1;
}

// Whether a word names the month or weekday `name`: its first three letters
// or more, compared without regard to case ("Sept" also names September).
bool NamesWord(std::string_view word, std::string_view name) {
  if (word.size() < 3 || word.size() > name.size()) return false;
  for (size_t k = 0; k < word.size(); ++k)
    if (AsciiUpper(word[k]) != AsciiUpper(name[k])) return false;
  return true;
}

// The first three letters of a word in capitals, one to a byte.
constexpr uint32_t FirstThreeUpper(std::string_view word) {
  return static_cast<uint32_t>(static_cast<unsigned char>(AsciiUpper(word[0]))) |
         static_cast<uint32_t>(static_cast<unsigned char>(AsciiUpper(word[1]))) << 8 |
         static_cast<uint32_t>(static_cast<unsigned char>(AsciiUpper(word[2]))) << 16;
}

constexpr std::array<uint32_t, 12> MonthStarts = [] {
  std::array<uint32_t, 12> starts{};
  for (size_t m = 0; m < 12; ++m) starts[m] = FirstThreeUpper(MonthNames[m]);
  return starts;
}();

// The month a word names (1 to 12), 0 when none. No two month names begin
// with the same three letters, so those pick the one month to compare with.
int32_t NamedMonth(std::string_view word) {
  if (word.size() < 3) return 0;
  const uint32_t start = FirstThreeUpper(word);
  for (size_t m = 0; m < 12; ++m) {
    if (MonthStarts[m] == start) return NamesWord(word, MonthNames[m]) ? static_cast<int32_t>(m) + 1 : 0;
  }
  return 0;
}

bool NamesWeekday(std::string_view word) {
  bool weekday = false;
  for (std::string_view name : WeekdayNames) weekday |= NamesWord(word, name);
  return weekday;
}

// A number of a date text without a format: its value and how many digits it has.
struct DateNumber {
  int32_t value = 0;
  int32_t digits = 0;
};

// The date of the numbers of a date text without a format (and of its month
// name, 0 when it has none) at a time of day; false when they make no date.
bool DateOfNumbers(int32_t monthName, const DateNumber* numbers, size_t count, int32_t hour, int32_t minute,
                   int32_t second, double& result);

// The parts of a date text read by a format, placed one by one: a number
// part by the format's orders, the first word as the month name.
struct FormatDateParts {
  explicit FormatDateParts(const FormatInfoType& info) : Info(info) {}

  // Part i (from 1) is a number.
  void Number(int32_t i, int32_t value) {
    anyNumber = true;
    if (i == Info.DayOrder) {
      day = value;
    } else if (i == Info.MonthOrder) {
      if (!nameSeen) month = value;
      else if (namePart == Info.DayOrder) day = value;
      else if (namePart == Info.YearOrder) year = value;
    } else if (i == Info.YearOrder) {
      year = value;
    } else if (Info.MonthOrder == 0 && !nameSeen) {
      month = value;
    } else if (Info.DayOrder == 0) {
      day = value;
    } else if (Info.YearOrder == 0) {
      year = value;
    }
  }

  // Part i is the first word (a part that starts with a letter): the month name.
  void MonthName(int32_t i, std::string_view part) {
    if (i != Info.MonthOrder) {
      if (i == Info.DayOrder) day = month;
      else if (i == Info.YearOrder) year = month;
    }
    month = MonthFromName(part);
    nameSeen = true;
    namePart = i;
  }

  // The date of the parts placed; false when there were neither a number nor a
  // month name. Throws as DateSerial does.
  bool Date(double& result) {
    // A text with neither a number nor a month name (empty, blanks, separators)
    // holds no date; it would otherwise read as day 0 of month 0 of the year 2000.
    if (!anyNumber && !nameSeen) return false;
    Repair();
    result = DateSerial(year, month, day);
    return true;
  }

  // The swaps that repair a day and month, or a day and year, given the wrong
  // way round.
  void Repair() {
    if (month > 12) {
      if (day <= 12) std::swap(month, day);
      else if (year <= 12) std::swap(month, year);
    }
    if (day >= 32 && year < 32) std::swap(day, year);
  }

  const FormatInfoType& Info;
  int32_t day = 0, month = 0, year = 0;
  bool nameSeen = false;
  int32_t namePart = 0;
  bool anyNumber = false;
};

// Day, month and year of a digit date number N read by the format's divisors.
double DateFromDigits(double n, bool sixDigits, const FormatInfoType& info) {
  if (!(n >= -2147483648.0 && n <= 2147483647.0)) RaiseRuntimeError(ErrorNumbers::Overflow);
  const int64_t value = static_cast<int64_t>(n);
  auto part = [&](int32_t divisor, int32_t modulus) {
    if (divisor == 0) RaiseRuntimeError(ErrorNumbers::DivisionByZero);
    return static_cast<int32_t>((value / divisor) % modulus);
  };
  if (sixDigits)
    return DateSerial(part(info.YearDivisor, 100), part(info.MonthDivisor, 100), part(info.DayDivisor, 100));
  return DateSerial(part(info.YearDivisor, 10000), part(info.MonthDivisorLong, 100),
                    part(info.DayDivisorLong, 100));
}

// A day number read from text or a number; outside the date range it overflows.
double CheckedDayNumber(double value) {
  if (!std::isfinite(value) || value < FirstDay || value >= LastDay + 1.0)
    RaiseRuntimeError(ErrorNumbers::Overflow);
  return value;
}

int32_t Power10(int32_t exponent) {
  int32_t value = 1;
  for (int32_t k = 0; k < exponent; ++k) value *= 10;
  return value;
}

}  // namespace

// Month/day/year in the United States order, independent of the user's locale.
bool ReadDateText(const std::string& text, double& result) {
  struct Token {
    enum Kind { Number, Word, Time } kind;
    std::string_view text;
    int32_t value = 0;
    int32_t digits = 0;
  };
  std::vector<Token> tokens;
  size_t i = 0;
  const size_t n = text.size();
  bool hasTime = false;
  int32_t hour = 0, minute = 0, second = 0;
  // A date has two or three numbers besides its time: a fourth ends the read
  // there, so a long text (a whole file in a text box) is not tokenized through.
  int32_t numberTokens = 0;
  while (i < n) {
    const char c = text[i];
    if (IsWhiteSpace(c) || c == '/' || c == '-' || c == '.' || c == ',') {
      ++i;
      continue;
    }
    if (IsDigit(c)) {
      size_t j = i;
      int64_t value = 0;
      while (j < n && IsDigit(text[j])) {
        if (value < 100000) value = value * 10 + (text[j] - '0');
        ++j;
      }
      if (j < n && text[j] == ':') {
        // A time: H:mm or H:mm:ss.
        if (hasTime) return false;
        std::array<int64_t, 3> fields = {value, 0, 0};
        int count = 1;
        while (j < n && text[j] == ':' && count < 3) {
          ++j;
          if (j >= n || !IsDigit(text[j])) return false;
          int64_t field = 0;
          while (j < n && IsDigit(text[j])) {
            if (field < 100000) field = field * 10 + (text[j] - '0');
            ++j;
          }
          fields[count++] = field;
        }
        if (j < n && text[j] == ':') return false;
        hour = static_cast<int32_t>(fields[0]);
        minute = static_cast<int32_t>(fields[1]);
        second = static_cast<int32_t>(fields[2]);
        if (hour > 23 || minute > 59 || second > 59) return false;
        size_t k = j;
        while (k < n && IsWhiteSpace(text[k])) ++k;
        if (k < n && (AsciiUpper(text[k]) == 'A' || AsciiUpper(text[k]) == 'P')) {
          const bool pm = AsciiUpper(text[k]) == 'P';
          size_t e = k + 1;
          if (e < n && AsciiUpper(text[e]) == 'M') ++e;
          if (e == n || !IsAsciiLetter(text[e])) {
            if (hour < 1 || hour > 12) return false;
            hour = hour % 12 + (pm ? 12 : 0);
            j = e;
          }
        }
        hasTime = true;
        i = j;
        continue;
      }
      if (++numberTokens > 3) return false;
      tokens.push_back({Token::Number, std::string_view(text).substr(i, j - i), static_cast<int32_t>(value),
                        static_cast<int32_t>(j - i)});
      i = j;
      continue;
    }
    if (IsAsciiLetter(c)) {
      size_t j = i;
      while (j < n && IsAsciiLetter(text[j])) ++j;
      tokens.push_back({Token::Word, std::string_view(text).substr(i, j - i)});
      i = j;
      continue;
    }
    return false;
  }
  // Month and weekday names.
  int32_t monthName = 0;
  std::vector<DateNumber> numbers;
  for (const Token& token : tokens) {
    if (token.kind == Token::Number) {
      numbers.push_back({token.value, token.digits});
      continue;
    }
    const int32_t month = NamedMonth(token.text);
    if (month != 0 && monthName == 0) {
      monthName = month;
      continue;
    }
    // A weekday name is allowed only before everything else.
    if (!NamesWeekday(token.text) || !numbers.empty() || monthName != 0) return false;
  }
  if (numbers.empty() && monthName == 0) {
    if (!hasTime) return false;
    result = (hour * 3600 + minute * 60 + second) / static_cast<double>(SecondsPerDay);
    return true;
  }
  return DateOfNumbers(monthName, numbers.data(), numbers.size(), hour, minute, second, result);
}

namespace {

bool DateOfNumbers(int32_t monthName, const DateNumber* numbers, size_t count, int32_t hour, int32_t minute,
                   int32_t second, double& result) {
  int64_t year = 0, month = 0, day = 0;
  int32_t yearDigits = 0;
  if (monthName != 0) {
    if (count != 2) return false;
    month = monthName;
    // A year of four digits may stand first (2026 Dec 14) or last; otherwise the
    // day comes before the year.
    const bool yearFirst = numbers[0].digits >= 3 && numbers[1].digits <= 2;
    year = numbers[yearFirst ? 0 : 1].value;
    yearDigits = numbers[yearFirst ? 0 : 1].digits;
    day = numbers[yearFirst ? 1 : 0].value;
  } else {
    if (count != 3) return false;
    if (numbers[0].digits >= 3) {
      year = numbers[0].value;
      yearDigits = numbers[0].digits;
      month = numbers[1].value;
      day = numbers[2].value;
    } else {
      month = numbers[0].value;
      day = numbers[1].value;
      year = numbers[2].value;
      yearDigits = numbers[2].digits;
      if (month > 12 && day <= 12) std::swap(month, day);
    }
  }
  if (yearDigits <= 2 && year < 100) year += year < 30 ? 2000 : 1900;
  if (year < 100 || year > 9999 || month < 1 || month > 12) return false;
  if (day < 1 || day > DaysInMonth(static_cast<int32_t>(month), static_cast<int32_t>(year))) return false;
  if (hour == 0 && minute == 0 && second == 0) {
    // JoinDate's day number without a time of day.
    result = static_cast<double>(DaysFromCivil(year, month, day) + UnixEpochDay);
    return true;
  }
  DateParts parts;
  parts.Year = static_cast<int32_t>(year);
  parts.Month = static_cast<int32_t>(month);
  parts.Day = static_cast<int32_t>(day);
  parts.Hour = hour;
  parts.Minute = minute;
  parts.Second = second;
  result = JoinDate(parts);
  return true;
}

// Whether the run of "m" letters at [Start, End) of a format text is the minute:
// one or two letters whose nearest letter before is an hour letter, or whose
// nearest letter after is a second letter ("hh:mm", "h mm", "mm:ss"). Any other
// run, and every run of three or more letters, is the month.
bool IsMinuteRun(std::string_view Text, size_t Start, size_t End) {
  if (End - Start > 2) return false;
  auto isLetter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  size_t before = Start;
  while (before > 0 && !isLetter(Text[before - 1])) --before;
  if (before > 0 && (Text[before - 1] == 'h' || Text[before - 1] == 'H')) return true;
  size_t after = End;
  while (after < Text.size() && !isLetter(Text[after])) ++after;
  return after < Text.size() && (Text[after] == 's' || Text[after] == 'S');
}

}  // namespace

// ---- Format record --------------------------------------------------------

void ParseFormat(FormatInfoType& Info) {
  FormatInfoType parsed;
  parsed.FormatText = Info.FormatText;
  parsed.Normalized = Info.FormatText;
  parsed.Length = CodePointCount(Info.FormatText);
  if (parsed.Length > 0) {
    std::string& normalized = parsed.Normalized;
    // An "m" run is written "M" for the month and "m" for the minute.
    for (size_t start = 0; start < normalized.size();) {
      if (normalized[start] != 'm' && normalized[start] != 'M') {
        ++start;
        continue;
      }
      size_t end = start + 1;
      while (end < normalized.size() && (normalized[end] == 'm' || normalized[end] == 'M')) ++end;
      const char letter = IsMinuteRun(Info.FormatText, start, end) ? 'm' : 'M';
      for (size_t k = start; k < end; ++k) normalized[k] = letter;
      start = end;
    }
    // Positions are 1-based character positions; 0 when absent. Every "m"
    // letter, minute or month, places the month part.
    int32_t dayPos = 0, monthPos = 0, yearPos = 0, pointPos = 0;
    int32_t position = 0;
    for (char& c : normalized) {
      if (IsContinuationByte(c)) continue;
      ++position;
      if (c == 'd' || c == 'D') c = 'd';
      else if (c == 'y' || c == 'Y') c = 'y';
      if (c == 'd' && dayPos == 0) dayPos = position;
      if ((c == 'M' || c == 'm') && monthPos == 0) monthPos = position;
      if (c == 'y' && yearPos == 0) yearPos = position;
      if (c == '.' && pointPos == 0) pointPos = position;
      if (c == '0' || c == '#') parsed.IsNumber = true;
      if (c == '0' && pointPos != 0 && position > pointPos) ++parsed.MinDecimals;
    }
    if (pointPos > 0) parsed.Decimals = parsed.Length - pointPos;

    auto rank = [&](int32_t pos) {
      if (pos == 0) return 0;
      int32_t order = 1;
      for (int32_t other : {dayPos, monthPos, yearPos})
        if (other != 0 && other < pos) ++order;
      return order;
    };
    parsed.DayOrder = rank(dayPos);
    parsed.MonthOrder = rank(monthPos);
    parsed.YearOrder = rank(yearPos);

    parsed.DayDivisor = Power10(6 - 2 * parsed.DayOrder);
    parsed.MonthDivisor = Power10(6 - 2 * parsed.MonthOrder);
    parsed.YearDivisor = Power10(6 - 2 * parsed.YearOrder);
    parsed.DayDivisorLong = parsed.YearOrder < parsed.DayOrder ? parsed.DayDivisor : parsed.DayDivisor * 100;
    parsed.MonthDivisorLong =
        parsed.YearOrder < parsed.MonthOrder ? parsed.MonthDivisor : parsed.MonthDivisor * 100;

    if (parsed.Length == 3 && parsed.DayOrder + parsed.MonthOrder + parsed.YearOrder == 6) {
      std::string widened;
      for (char c : normalized) {
        if (c == 'y') widened += "yyyy";
        else if (c == 'M') widened += "MM";
        else if (c == 'd') widened += "dd";
        else widened.push_back(c);
      }
      normalized = widened;
    }
  }
  Info = std::move(parsed);
}

// ---- Calendar -------------------------------------------------------------

bool IsLeapYear(int32_t Year) { return (Year % 4 == 0 && Year % 100 != 0) || Year % 400 == 0; }

std::string MonthAbbreviation(int32_t Month) {
  if (Month < 1 || Month > 12) return {};
  return std::string(MonthNames[Month - 1].substr(0, 3));
}

std::string MonthName(int32_t Month, bool Abbreviated) {
  if (Month < 1 || Month > 12) return {};
  return std::string(Abbreviated ? MonthNames[Month - 1].substr(0, 3) : MonthNames[Month - 1]);
}

std::string WeekdayName(int32_t Weekday, bool Abbreviated) {
  if (Weekday < 1 || Weekday > 7) return {};
  return std::string(Abbreviated ? WeekdayNames[Weekday - 1].substr(0, 3) : WeekdayNames[Weekday - 1]);
}

int32_t DaysInMonth(int32_t Month, int32_t Year) {
  switch (Month) {
    case 2: return IsLeapYear(Year) ? 29 : 28;
    case 4: case 6: case 9: case 11: return 30;
    case 1: case 3: case 5: case 7: case 8: case 10: case 12: return 31;
    default: return -1;
  }
}

int32_t DayOfYear(int32_t Day, int32_t Month, int32_t Year) {
  if (Month < 1 || Month > 12) return 0;
  const int64_t result =
      static_cast<int64_t>(Day) + DaysBeforeMonth[Month - 1] + (Month >= 3 && IsLeapYear(Year) ? 1 : 0);
  if (result > std::numeric_limits<int32_t>::max()) {
    using Errors::Arg;
    return Errors::Trap(
        CurrentLibrary(), "DateTime", "DayOfYear", {Arg(Day), Arg(Month), Arg(Year)},
        []() -> int32_t { RaiseRuntimeError(ErrorNumbers::Overflow); }, int32_t{0});
  }
  return static_cast<int32_t>(result);
}

double DateSerial(int32_t Year, int32_t Month, int32_t Day) {
  int64_t year = Year;
  if (year >= 0 && year <= 29) year += 2000;
  else if (year >= 30 && year <= 99) year += 1900;
  // Months outside 1-12 roll into the years around.
  const int64_t monthIndex = static_cast<int64_t>(Month) - 1;
  const int64_t yearShift = monthIndex >= 0 ? monthIndex / 12 : -((-monthIndex + 11) / 12);
  year += yearShift;
  const int64_t month = monthIndex - yearShift * 12 + 1;
  if (year < 100 || year > 9999) RaiseRuntimeError(ErrorNumbers::InvalidArgument);
  const int64_t day = DaysFromCivil(year, month, 1) + UnixEpochDay + (static_cast<int64_t>(Day) - 1);
  if (day < FirstDay || day > LastDay) RaiseRuntimeError(ErrorNumbers::InvalidArgument);
  return static_cast<double>(day);
}

double TimeSerial(int32_t Hour, int32_t Minute, int32_t Second) {
  const int64_t seconds = static_cast<int64_t>(Hour) * 3600 + static_cast<int64_t>(Minute) * 60 + Second;
  return static_cast<double>(seconds) / SecondsPerDay;
}

bool IsValidDate(double Date) { return std::isfinite(Date) && Date > FirstDay - 1.0 && Date < LastDay + 1.0; }

DateParts SplitDate(double Date) {
  if (!IsValidDate(Date)) RaiseRuntimeError(ErrorNumbers::InvalidArgument);
  const double whole = std::trunc(Date);
  int64_t day = static_cast<int64_t>(whole);
  int64_t seconds = static_cast<int64_t>(std::round(std::fabs(Date - whole) * SecondsPerDay));
  DateParts parts;
  CivilFromDays(day - UnixEpochDay, parts.Year, parts.Month, parts.Day);
  if (seconds >= SecondsPerDay) {
    // The time rounds up to midnight: the next calendar day.
    seconds -= SecondsPerDay;
    int64_t calendarDay = DaysFromCivil(parts.Year, parts.Month, parts.Day) + 1;
    CivilFromDays(calendarDay, parts.Year, parts.Month, parts.Day);
  }
  parts.Hour = static_cast<int32_t>(seconds / 3600);
  parts.Minute = static_cast<int32_t>(seconds / 60 % 60);
  parts.Second = static_cast<int32_t>(seconds % 60);
  // 1970-01-01 was a Thursday (5).
  const int64_t daysFromEpoch = DaysFromCivil(parts.Year, parts.Month, parts.Day);
  parts.Weekday = static_cast<int32_t>(((daysFromEpoch + 4) % 7 + 7) % 7) + 1;
  return parts;
}

double JoinDate(const DateParts& Parts) {
  const double day = static_cast<double>(DaysFromCivil(Parts.Year, Parts.Month, Parts.Day) + UnixEpochDay);
  const double time = TimeSerial(Parts.Hour, Parts.Minute, Parts.Second);
  return day < 0 ? day - time : day + time;
}

// ---- Formatting -----------------------------------------------------------

size_t MonthDayYearChars(double Date, char* Text) {
  if (!IsValidDate(Date) || Date != std::trunc(Date)) return 0;
  int32_t year, month, day;
  CivilFromDays(static_cast<int64_t>(Date) - UnixEpochDay, year, month, day);
  std::memcpy(Text, MonthNames[static_cast<size_t>(month - 1)].data(), 3);
  Text[3] = ' ';
  Text[4] = static_cast<char>('0' + day / 10);
  Text[5] = static_cast<char>('0' + day % 10);
  Text[6] = ',';
  Text[7] = ' ';
  // The year without zeros in front, as "yyyy" writes it: 100 to 9999.
  size_t length = 8;
  if (year >= 1000) Text[length++] = static_cast<char>('0' + year / 1000);
  Text[length++] = static_cast<char>('0' + year / 100 % 10);
  Text[length++] = static_cast<char>('0' + year / 10 % 10);
  Text[length++] = static_cast<char>('0' + year % 10);
  return length;
}

std::string FormatDatePicture(double Date, const std::string& Picture, int32_t MaxLength) {
  constexpr std::string_view kMonthDayYear = "MMM dd, yyyy";
  const bool monthDayYear = Picture.size() == kMonthDayYear.size() &&
                            std::memcmp(Picture.data(), kMonthDayYear.data(), kMonthDayYear.size()) == 0;
  if (monthDayYear && (MaxLength <= 0 || MaxLength >= 12)) {
    // A table of daily values writes one on every line.
    char text[12];
    if (size_t length = MonthDayYearChars(Date, text)) return std::string(text, length);
  }
  const DateParts p = SplitDate(Date);
  std::string out;
  const size_t n = Picture.size();
  size_t i = 0;
  while (i < n) {
    const char c = Picture[i];
    if (c == '\'' && i + 1 < n && Picture[i + 1] == '\'') {
      out.push_back('\'');
      i += 2;
      continue;
    }
    if (c == '\'') {
      // Quoted literal; '' inside or outside quotes is one apostrophe.
      ++i;
      while (i < n) {
        if (Picture[i] == '\'') {
          if (i + 1 < n && Picture[i + 1] == '\'') {
            out.push_back('\'');
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        out.push_back(Picture[i++]);
      }
      continue;
    }
    size_t run = 1;
    while (i + run < n && Picture[i + run] == c) ++run;
    switch (c) {
      case 'd':
        if (run == 1) out += std::to_string(p.Day);
        else if (run == 2) out += TwoDigits(p.Day);
        else out += WeekdayName(p.Weekday, run == 3);
        break;
      case 'M':
        if (run == 1) out += std::to_string(p.Month);
        else if (run == 2) out += TwoDigits(p.Month);
        else out += MonthName(p.Month, run == 3);
        break;
      case 'y':
        if (run == 1) out += std::to_string(p.Year % 100);
        else if (run == 2) out += TwoDigits(p.Year % 100);
        else out += std::to_string(p.Year);
        break;
      case 'H':
        out += run == 1 ? std::to_string(p.Hour) : TwoDigits(p.Hour);
        break;
      case 'h': {
        const int32_t hour12 = p.Hour % 12 == 0 ? 12 : p.Hour % 12;
        out += run == 1 ? std::to_string(hour12) : TwoDigits(hour12);
        break;
      }
      case 'm':
        out += run == 1 ? std::to_string(p.Minute) : TwoDigits(p.Minute);
        break;
      case 's':
        out += run == 1 ? std::to_string(p.Second) : TwoDigits(p.Second);
        break;
      case 't':
        out += p.Hour < 12 ? (run == 1 ? "A" : "AM") : (run == 1 ? "P" : "PM");
        break;
      default:
        out.append(run, c);
        break;
    }
    i += run;
  }
  if (MaxLength > 0 && CodePointCount(out) > MaxLength) RaiseRuntimeError(ErrorNumbers::InvalidArgument);
  return out;
}

std::string DateStringFor(int32_t Kind, double LocalDate, int32_t OffsetMinutes) {
  if (Kind >= 1) return FormatDatePicture(LocalDate, "MMM dd, yyyy") + FormatDatePicture(LocalDate, " HH:mm:ss");
  std::string text = FormatDatePicture(LocalDate, "ddd, dd MMM yyyy") + FormatDatePicture(LocalDate, " HH:mm:ss");
  const int32_t magnitude = OffsetMinutes < 0 ? -OffsetMinutes : OffsetMinutes;
  text += OffsetMinutes < 0 ? " -" : " +";
  text += TwoDigits(magnitude / 60 % 100) + TwoDigits(magnitude % 60);
  return text;
}

namespace {
// The local broken-down time now, from the POSIX local time zone.
bool LocalNow(std::tm& local) {
  const std::time_t now = std::time(nullptr);
  return now != static_cast<std::time_t>(-1) && localtime_r(&now, &local) != nullptr;
}

double DateOfTm(const std::tm& local) {
  DateParts parts;
  parts.Year = local.tm_year + 1900;
  parts.Month = local.tm_mon + 1;
  parts.Day = local.tm_mday;
  parts.Hour = local.tm_hour;
  parts.Minute = local.tm_min;
  parts.Second = local.tm_sec > 59 ? 59 : local.tm_sec;  // a leap second shows as :59
  return JoinDate(parts);
}
}  // namespace

double Now() {
  std::tm local{};
  if (!LocalNow(local)) return 0;
  return DateOfTm(local);
}

int32_t LocalUtcOffsetMinutes() {
  std::tm local{};
  if (!LocalNow(local)) return 0;
  return static_cast<int32_t>(local.tm_gmtoff / 60);
}

std::string DateString(int32_t Kind) {
  // Date, time and offset come from one reading of the clock.
  return Errors::Trap(
      CurrentLibrary(), "DateTime", "DateString", {},
      [&] {
        std::tm local{};
        if (!LocalNow(local)) RaiseRuntimeError(ErrorNumbers::InvalidArgument);
        return DateStringFor(Kind, DateOfTm(local), static_cast<int32_t>(local.tm_gmtoff / 60));
      },
      std::string());
}

// ---- Readers --------------------------------------------------------------

namespace {
// Whether a text is spelled as the files of this system spell their dates:
// "Dec 14, 2026" (three letters, a blank, two digits, a comma, a blank and
// four digits).
bool SpelledAsFilesSpellDates(std::string_view text) {
  return text.size() == 12 && IsAsciiLetter(text[0]) && IsAsciiLetter(text[1]) && IsAsciiLetter(text[2]) &&
         text[3] == ' ' && IsDigit(text[4]) && IsDigit(text[5]) && text[6] == ',' && text[7] == ' ' &&
         IsDigit(text[8]) && IsDigit(text[9]) && IsDigit(text[10]) && IsDigit(text[11]);
}
}  // namespace

bool ReadPlainDate(std::string_view DateText, double& Result, const FormatInfoType& Info) {
  // The parts: numbers of one to four digits (their values) and words of
  // letters, never touching each other, cut by single separators.
  struct Part {
    std::string_view word;  // empty for a number
    DateNumber number;
  };
  Part parts[3];
  size_t count = 0;
  bool anyWord = false;
  // A text of numbers cut by commas and one point after them is a number text
  // (a digit date, a day number), which only ParseDate reads: any other
  // separator, or any after a point, makes it none.
  bool dateSeparator = false, point = false;
  const size_t n = DateText.size();
  size_t i = 0;
  auto digit = [&](size_t k) { return static_cast<int32_t>(DateText[k] - '0'); };
  if (SpelledAsFilesSpellDates(DateText)) {
    // "Dec 14, 2026", as the files of this system spell their dates: the
    // parts the loop below would find, found at once.
    parts[0].word = DateText.substr(0, 3);
    parts[1].number = {digit(4) * 10 + digit(5), 2};
    parts[2].number = {((digit(8) * 10 + digit(9)) * 10 + digit(10)) * 10 + digit(11), 4};
    count = 3;
    anyWord = true;
    i = n;
  }
  while (i < n) {
    const char c = DateText[i];
    if (c == '/' || c == '-' || c == '.' || c == ',' || c == ' ') {
      // Not first (the first character always belongs to the first part) nor last.
      if (i == 0 || i + 1 == n) return false;
      dateSeparator |= point || (c != '.' && c != ',');
      point |= c == '.';
      ++i;
      continue;
    }
    if (count == 3) return false;
    Part& part = parts[count++];
    size_t j = i;
    if (IsDigit(c)) {
      int32_t value = 0;
      while (j < n && IsDigit(DateText[j])) {
        if (j - i == 4) return false;  // a fifth digit
        value = value * 10 + (DateText[j++] - '0');
      }
      if (j < n && IsAsciiLetter(DateText[j])) return false;
      part.number = {value, static_cast<int32_t>(j - i)};
    } else if (IsAsciiLetter(c)) {
      while (j < n && IsAsciiLetter(DateText[j])) ++j;
      if (j < n && IsDigit(DateText[j])) return false;
      part.word = DateText.substr(i, j - i);
      anyWord = true;
    } else {
      return false;
    }
    i = j;
  }
  if (count != 3 || (!anyWord && !dateSeparator)) return false;

  if (Info.Length <= 0) {
    // As ReadDateText reads it: a month name and two numbers, or three numbers.
    int32_t monthName = 0;
    DateNumber numbers[3];
    size_t numberCount = 0;
    for (size_t k = 0; k < count; ++k) {
      if (parts[k].word.empty()) {
        numbers[numberCount++] = parts[k].number;
      } else {
        if (monthName != 0) return false;
        monthName = NamedMonth(parts[k].word);
        if (monthName == 0) return false;
      }
    }
    return DateOfNumbers(monthName, numbers, numberCount, 0, 0, 0, Result);
  }
  // As the format places the parts, with the same repairs. A year of up to
  // four digits is always in range (up to two digits are widened to 1930 to
  // 2029); a month or day that would roll over into the years around is left
  // to ParseDate.
  FormatDateParts placed(Info);
  for (size_t k = 0; k < count; ++k) {
    const int32_t position = static_cast<int32_t>(k) + 1;
    if (parts[k].word.empty()) placed.Number(position, parts[k].number.value);
    else if (!placed.nameSeen) placed.MonthName(position, parts[k].word);
  }
  placed.Repair();
  if (placed.month < 1 || placed.month > 12 || placed.day < 1 || placed.day > 31) return false;
  Result = DateSerial(placed.year, placed.month, placed.day);  // cannot fail: the year is 100 to 9999
  return true;
}

bool ReadPlainDate(std::string_view DateText, double& Result, const FormatInfoType& Info, PlainDateMonth& Month) {
  if (Month.Read(DateText, Result)) return true;
  if (!ReadPlainDate(DateText, Result, Info)) return false;
  if (!SpelledAsFilesSpellDates(DateText)) return true;
  const int32_t day = (DateText[4] - '0') * 10 + (DateText[5] - '0');
  int32_t lastDay = 0;
  if (Info.Length <= 0) {
    // Read as a month name, a day and a four-digit year of 100 to 9999: every
    // day of the month reads, and no other.
    const int32_t year = ((DateText[8] - '0') * 10 + (DateText[9] - '0')) * 100 + (DateText[10] - '0') * 10 + (DateText[11] - '0');
    lastDay = DaysInMonth(NamedMonth(DateText.substr(0, 3)), year);
  } else if (Info.MonthOrder == 1 && Info.DayOrder == 2 && Info.YearOrder == 3) {
    // Placed as month, day and year: a day of 1 to 31 is counted on from
    // the month's first, past its end into the next month.
    lastDay = 31;
  }
  if (lastDay <= 0) return true;
  std::memcpy(Month.Text, DateText.data(), sizeof Month.Text);
  Month.LastDay = lastDay;
  Month.DayZero = Result - day;
  return true;
}

bool ParseDate(std::string_view DateText, double& Result, const FormatInfoType& Info) {
  if (ReadPlainDate(DateText, Result, Info)) return true;
  double n = 0;
  const bool numeric = IsNumericText(DateText);
  double number = 0;
  if (numeric) {
    number = LeadingNumber(WithoutCommas(DateText));
    if (!std::isfinite(number)) RaiseRuntimeError(ErrorNumbers::Overflow);
    n = std::floor(number);
  }

  if (n > 10000) {
    if (Info.Length <= 0) {
      Result = CheckedDayNumber(n);
      return true;
    }
    Result = DateFromDigits(n, n < 1000000, Info);
    return true;
  }

  if (Info.Length <= 0) {
    double date = 0;
    if (ReadDateText(std::string(DateText), date)) {
      Result = date;
      return true;
    }
    if (numeric) {
      Result = CheckedDayNumber(number);
      return true;
    }
    return false;
  }

  // Cut into parts at "/", "-", ".", "," and space; the first character always
  // belongs to the first part, so a leading sign stays with its number.
  FormatDateParts placed(Info);
  int32_t position = 0;
  auto place = [&](std::string_view part) {
    if (part.empty()) return;
    ++position;
    if (IsNumericText(part)) {
      placed.Number(position, PartToInteger(LeadingNumber(WithoutCommas(part))));
    } else if (!placed.nameSeen && IsAsciiLetter(part[0])) {
      // The first word is the month name. A part that starts with no letter (a
      // time such as 21:47:07) names no month and is skipped like later words.
      placed.MonthName(position, part);
    }
  };
  size_t partStart = 0;
  for (size_t k = 1; k < DateText.size(); ++k) {
    const char c = DateText[k];
    if (c == '/' || c == '-' || c == '.' || c == ',' || c == ' ') {
      place(DateText.substr(partStart, k - partStart));
      partStart = k + 1;
    }
  }
  if (partStart < DateText.size()) place(DateText.substr(partStart));
  return placed.Date(Result);
}

bool DateFromNumber(double Value, double& Result, const FormatInfoType& Info) {
  if (std::isnan(Value)) return false;
  const bool datePicture = Info.DayOrder + Info.MonthOrder + Info.YearOrder > 0;
  if (Value > 10000 && Info.Length > 0) {
    const double n = std::nearbyint(Value);
    Result = DateFromDigits(n, Value <= 999999, Info);
    return true;
  }
  if (Value <= 10000 && Value >= 0 && datePicture) {
    // A small digit date: a six-digit form whose leading digits are zeros
    // (yymmdd 000101 is January 1, 2000).
    Result = DateFromDigits(std::nearbyint(Value), true, Info);
    return true;
  }
  // A day number with its time of day.
  if (!IsValidDate(Value)) return false;
  Result = Value;
  return true;
}

double DateFromText(const std::string& DateText, const std::string& DateFormat) {
  FormatInfoType info;
  info.FormatText = DateFormat;
  ParseFormat(info);
  double result = 0;
  return ParseDate(DateText, result, info) ? result : 0;
}

}  // namespace DateTime
