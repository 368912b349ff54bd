#pragma once
// Dates as day numbers: the whole part counts days from December 30, 1899
// (day 0; January 1, 1900 is day 2), the fraction is the time of day (0.5 is
// noon). Calendar conversions are our own proleptic Gregorian code; names are
// always English whatever the user's locale.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "common/FormatInfo.h"

namespace DateTime {

// Parses Info.FormatText into the other fields of Info.
void ParseFormat(FormatInfoType& Info);

// The current local date and time: Kind < 1 the e-mail form
// "ddd, dd MMM yyyy HH:mm:ss +hhmm", Kind >= 1 the log form "MMM dd, yyyy HH:mm:ss".
std::string DateString(int32_t Kind);

// "Jan" ... "Dec" for 1 ... 12; empty otherwise.
std::string MonthAbbreviation(int32_t Month);

// 28-31, or -1 for a month outside 1 to 12.
int32_t DaysInMonth(int32_t Month, int32_t Year);

// Day of the year (1-366), or 0 for a month outside 1 to 12.
int32_t DayOfYear(int32_t Day, int32_t Month, int32_t Year);

// Reads DateText by Info; true when it stored a date in Result. A number above
// 10000 is a digit date read by the format's divisors (20261214 with yyyymmdd),
// or a day number without a format. Otherwise, without a format, a date text
// (ReadDateText) or a day number; with a format the text is cut at "/", "-", ".",
// "," and blanks and its parts placed by the format's orders, an English month
// name anywhere (Dec 14, 2026 and 14 Dec 2026 and 12/14/2026 all read with
// "MMM dd, yyyy"), with the swaps that repair a day and month given the wrong
// way round. A part that starts with no letter and is no number (a time) is
// skipped; a text without any number or month name is no date. Throws error 6
// when a part does not fit in 16 bits or a day number leaves the date range, 5
// when the date built lies outside the years 100 to 9999.
bool ParseDate(std::string_view DateText, double& Result, const FormatInfoType& Info);

// The date of the spellings that files hold, found by arithmetic without
// building any text: three parts cut by single "/", "-", ".", "," or blanks,
// numbers of one to four digits and at most one word ("Dec 14, 2026",
// "12/14/2026", "2026-12-14", "14 Dec 2026", "December 14, 2026"). True when
// the text is such a date, with the day number ParseDate gives it; false when
// ParseDate has to decide (any other text, one that makes no date, a day or
// month that rolls over). Never throws. ParseDate tries it first.
bool ReadPlainDate(std::string_view DateText, double& Result, const FormatInfoType& Info);

// What ReadPlainDate found for a text spelled "Dec 14, 2026" and gives every
// other day of that month: a column of daily dates changes only the day from
// line to line, and such a day is then read by arithmetic alone. Kept by the
// caller for one format; a new format needs a new memo.
struct PlainDateMonth {
  // The text read; its day digits (the fifth and sixth bytes) are not compared.
  char Text[12] = {};
  // The days read from the memo, 1 to LastDay; 0 when nothing is kept.
  int32_t LastDay = 0;
  // The day number of day 0 of the month (the day before its first).
  double DayZero = 0;

  // The day number of a text that differs from the kept one in its day
  // digits at most, with a day the memo covers; false otherwise.
  bool Read(std::string_view DateText, double& Result) const {
    if (LastDay == 0 || DateText.size() != sizeof Text) return false;
    const unsigned tens = static_cast<unsigned char>(DateText[4]) - '0', ones = static_cast<unsigned char>(DateText[5]) - '0';
    if (tens > 9 || ones > 9) return false;
    const int32_t day = static_cast<int32_t>(tens * 10 + ones);
    if (day < 1 || day > LastDay) return false;
    if (std::memcmp(DateText.data(), Text, 4) != 0 || std::memcmp(DateText.data() + 6, Text + 6, 6) != 0) return false;
    Result = DayZero + day;
    return true;
  }
};

// ReadPlainDate through a memo of the last month read: a day of the kept
// month is read from the memo, any other text as ReadPlainDate reads it, the
// memo then kept for its month. The same answers as ReadPlainDate.
bool ReadPlainDate(std::string_view DateText, double& Result, const FormatInfoType& Info, PlainDateMonth& Month);

// A date from a number: above 10000 with a format a digit date such as 20261214
// read by Info (up to 999999 as six digits); up to 10000 with a format that has
// date parts a six-digit date with leading zeros (yymmdd 101 is January 1, 2000);
// otherwise a day number with its time of day, false when outside the date range.
// Throws as ParseDate does for a digit date that builds no date.
bool DateFromNumber(double Value, double& Result, const FormatInfoType& Info);

// A text that reads as a date without a format: three date parts (month/day/year,
// year-month-day, or with an English month name anywhere and an English weekday
// name allowed in front; two-digit years widened), a time (H:mm or H:mm:ss, with
// AM/PM allowed), or a date and a time. The date must exist in the calendar; plain
// numbers are no date texts. True when Result was set.
bool ReadDateText(const std::string& Text, double& Result);

// The date DateText reads as with the format DateFormat; 0 when it is no date.
double DateFromText(const std::string& DateText, const std::string& DateFormat);

// ---- Calendar arithmetic -------------------------------------------------

bool IsLeapYear(int32_t Year);

// Builds a day number from year, month and day the way stored dates expect:
// a year 0-29 means 2000-2029, 30-99 means 1930-1999; a month or day outside its
// range rolls over (month 13 = January of the next year, day 0 = last day of the
// month before). Throws an invalid-argument error (5) when the result leaves the
// date range (years 100 to 9999).
double DateSerial(int32_t Year, int32_t Month, int32_t Day);

// Day number of a time of day (fraction only).
double TimeSerial(int32_t Hour, int32_t Minute, int32_t Second);

// Broken-down date and time of a day number.
struct DateParts {
  int32_t Year = 1899;
  int32_t Month = 12;
  int32_t Day = 30;
  int32_t Hour = 0;
  int32_t Minute = 0;
  int32_t Second = 0;
  int32_t Weekday = 7;  // 1 = Sunday ... 7 = Saturday
};

// First and last day numbers of the date range: January 1, 100 and December 31, 9999.
inline constexpr double FirstDay = -657434.0;
inline constexpr double LastDay = 2958465.0;

// True when Date is a number whose whole part lies in the date range.
bool IsValidDate(double Date);

// Splits a day number into its parts. A negative day number counts its whole
// part back from day 0 and its fraction, taken without its sign, as the time of
// day: -1.25 is December 29, 1899, 06:00. The time is rounded to the nearest
// second. Throws an invalid-argument error (5) for a value outside the date range.
DateParts SplitDate(double Date);

// Builds a day number from its parts exactly (no two-digit year widening, no
// rollover; the caller passes a calendar date). Inverse of SplitDate: a time on a
// day before day 0 is subtracted (December 29, 1899, 06:00 is -1.25).
double JoinDate(const DateParts& Parts);

// Formats a day number with a picture: d dd (day), ddd dddd (weekday name),
// M MM (month), MMM MMMM (month name), y yy (two-digit year), yyy and more (full
// year), H HH (hour 0-23), h hh (hour 1-12), m mm (minute), s ss (second),
// t tt (A/P, AM/PM); text in single quotes is copied ('' is one quote); every
// other character is copied. English names. Throws an invalid-argument error (5)
// for an invalid date, or when MaxLength > 0 and the result has more characters.
std::string FormatDatePicture(double Date, const std::string& Picture, int32_t MaxLength = 0);

// FormatDatePicture(Date, "MMM dd, yyyy") of a whole day in the date range
// ("Mar 07, 1951"), made straight from the calendar date and written to Text
// (12 bytes of room): its length, 11 before the year 1000. 0, nothing
// written, for a day with a time and any value outside the range.
size_t MonthDayYearChars(double Date, char* Text);

// DateString for a given local date and offset from universal time (minutes, east
// positive); DateString takes both from the clock and the POSIX local time zone.
std::string DateStringFor(int32_t Kind, double LocalDate, int32_t OffsetMinutes);

// English names: 1 = January / Sunday.
std::string MonthName(int32_t Month, bool Abbreviated);
std::string WeekdayName(int32_t Weekday, bool Abbreviated);

// Current local time as a day number, and the local offset from universal time
// in minutes (east positive).
double Now();
int32_t LocalUtcOffsetMinutes();

}  // namespace DateTime
