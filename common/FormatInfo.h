#pragma once
// A format text parsed once (DateTime::ParseFormat) and then applied by the
// number and date formatters and the date readers.

#include <cstdint>
#include <string>

struct FormatInfoType {
  // The format text, set by the caller before DateTime::ParseFormat.
  std::string FormatText;
  // FormatText with month letters written "M", minute letters "m" (an "m" or "mm"
  // right after an hour or right before a second, as in "hh:mm:ss"), day letters
  // "d", year letters "y"; a bare three-letter date format (dmy, ymd, ...) is
  // widened to ddMMyyyy and the like. This is the picture handed to the date and
  // general formatters.
  std::string Normalized;
  // Number of characters (code points) of FormatText.
  int32_t Length = 0;
  // Rank of the day, month and year parts among the date parts (1 = first); 0 absent.
  int32_t DayOrder = 0;
  int32_t MonthOrder = 0;
  int32_t YearOrder = 0;
  // Characters after the first "." (0 without a point): the most decimals shown.
  int32_t Decimals = 0;
  // "0" characters after the first ".": the decimals always shown.
  int32_t MinDecimals = 0;
  // True when the format holds a "0" or a "#".
  bool IsNumber = false;
  // Divisors that bring the day / month / year of a six-digit date number
  // (yymmdd and the like) to its last two digits: 10^(2 * (3 - order)).
  int32_t DayDivisor = 1;
  int32_t MonthDivisor = 1;
  // The same for an eight-digit date number, whose year takes four digits.
  int32_t DayDivisorLong = 1;
  int32_t MonthDivisorLong = 1;
  int32_t YearDivisor = 1;
};
