#pragma once
// Dates as day numbers: the whole part counts days from December 30, 1899
// (day 0; January 1, 1900 is day 2), the fraction is the time of day (0.5 is
// noon). Calendar conversions are our own proleptic Gregorian code; names are
// always English whatever the user's locale.

#include <cstdint>
#include <string>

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

// Reads DateText by Info; true when it stored a date in Result.
bool ParseDate(const std::string& DateText, double& Result, const FormatInfoType& Info);

// A date from a number (a digit date such as 20261214 read by Info, or a day number).
bool DateFromNumber(double Value, double& Result, const FormatInfoType& Info);

// The date DateText reads as with the format DateFormat; 0 when it is no date.
double DateFromText(const std::string& DateText, const std::string& DateFormat);

// ---- Calendar arithmetic -------------------------------------------------

bool IsLeapYear(int32_t Year);

// Builds a day number from year, month and day the way stored dates expect:
// a year 0-29 means 2000-2029, 30-99 means 1930-1999; a month or day outside its
// range rolls over (month 13 = January of the next year, day 0 = last day of the
// month before). Throws an overflow error when the result leaves the date range.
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
  int32_t Millisecond = 0;
  int32_t Weekday = 7;  // 1 = Sunday ... 7 = Saturday
};

// Splits a day number into its parts. Throws an invalid-argument error for a
// value outside the date range (years 100 to 9999) or not a number.
DateParts SplitDate(double Date);

// Builds a day number from its parts exactly (no two-digit year widening).
double JoinDate(const DateParts& Parts);

// Formats a day number with a picture (d dd ddd dddd M MM MMM MMMM y yy yyyy
// H HH h hh m mm s ss t tt; other characters copied, text in '...' or "..."
// copied literally). English names. Throws an invalid-argument error for an
// invalid date.
std::string FormatDatePicture(double Date, const std::string& Picture);

// English names: 1 = January / Sunday.
std::string MonthName(int32_t Month, bool Abbreviated);
std::string WeekdayName(int32_t Weekday, bool Abbreviated);

// Current local time as a day number, and the local offset from universal time
// in minutes (east positive).
double Now();
int32_t LocalUtcOffsetMinutes();

}  // namespace DateTime
