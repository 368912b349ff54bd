#include "common/DateTime.h"

namespace DateTime {

void ParseFormat(FormatInfoType& Info) {
  Info.Normalized = Info.FormatText;
}
std::string DateString(int32_t) { return {}; }
std::string MonthAbbreviation(int32_t) { return {}; }
int32_t DaysInMonth(int32_t, int32_t) { return -1; }
int32_t DayOfYear(int32_t, int32_t, int32_t) { return 0; }
bool ParseDate(const std::string&, double&, const FormatInfoType&) { return false; }
bool DateFromNumber(double, double&, const FormatInfoType&) { return false; }
double DateFromText(const std::string&, const std::string&) { return 0; }
bool IsLeapYear(int32_t) { return false; }
double DateSerial(int32_t, int32_t, int32_t) { return 0; }
double TimeSerial(int32_t, int32_t, int32_t) { return 0; }
DateParts SplitDate(double) { return {}; }
double JoinDate(const DateParts&) { return 0; }
std::string FormatDatePicture(double, const std::string&) { return {}; }
std::string MonthName(int32_t, bool) { return {}; }
std::string WeekdayName(int32_t, bool) { return {}; }
double Now() { return 0; }
int32_t LocalUtcOffsetMinutes() { return 0; }

}  // namespace DateTime
