/*
 * Checks calendar arithmetic, format parsing, the readers that turn text or numbers into dates,
 * and the writers that turn dates into text, mostly through tables of inputs and expected results.
 * A date is a double: its whole part counts days from December 30, 1899, and its fraction is the
 * time of day. The readers that need a format take the record ParseFormat has filled, while the
 * writers take the picture text itself. Reader results are mostly compared as text through Stamp,
 * so a change in FormatDatePicture can also break the reader tests. Raised errors are compared by
 * number through ErrorNumberOf.
 */
#include "common/DateTime.h"
#include "common/DateFormat.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/ErrorNumber.h"
#include "common/Errors.h"
#include "common/LibraryContext.h"

namespace {

// ParseFormat works in place: it reads FormatText and fills the other fields, so the text has to
// be set before the call.
FormatInfoType Parsed(const std::string& format) {
  FormatInfoType info;
  info.FormatText = format;
  DateTime::ParseFormat(info);
  return info;
}

// A text with every digit written 9, capital A, small letter a and sign +.
std::string Shape(std::string text) {
  // The sign is folded too, so a zone of -0500 and one of +0100 both become +9999 and the expected
  // shape holds in any time zone.
  for (char& c : text) {
    if (c >= '0' && c <= '9') c = '9';
    else if (c >= 'A' && c <= 'Z') c = 'A';
    else if (c >= 'a' && c <= 'z') c = 'a';
    else if (c == '-') c = '+';
  }
  return text;
}

// Shows a date down to the second, so differences below a second vanish in the comparison. The
// year is not padded: the first day allowed gives "100-01-01 00:00:00".
std::string Stamp(double date) { return DateTime::FormatDatePicture(date, "yyyy-MM-dd HH:mm:ss"); }

// Gives the number of the NumberedError the action raises, or 0 when it raises nothing. Any other
// exception type passes through and fails the calling test.
int32_t ErrorNumberOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const NumberedError& error) {
    return error.Number;
  }
  return 0;
}

// ---- Calendar -------------------------------------------------------------

TEST(DateTimeCalendar, DaysInMonth) {
  // A century year is a leap year when 400 divides it: February has 28 days in 1900 and 29 in
  // 2000. A month outside 1 to 12 gives -1, not an error.
  struct Case { int32_t month, year, expected; };
  const Case cases[] = {{2, 1900, 28}, {2, 2000, 29}, {2, 2024, 29}, {2, 2023, 28}, {13, 2000, -1},
                        {0, 2000, -1}, {4, 2001, 30}, {11, 2001, 30}, {12, 2001, 31}, {1, 1, 31}};
  for (const Case& c : cases)
    EXPECT_EQ(DateTime::DaysInMonth(c.month, c.year), c.expected) << c.month << "/" << c.year;
}

TEST(DateTimeCalendar, DayOfYear) {
  // March 1 is day 31 + 29 + 1 = 61 in 2000 but 31 + 28 + 1 = 60 in 1900. The day is not checked
  // against its month, so February 29, 2001 also gives 60. A month outside 1 to 12 gives 0.
  struct Case { int32_t day, month, year, expected; };
  const Case cases[] = {{1, 3, 2000, 61}, {1, 3, 1900, 60}, {31, 12, 2001, 365}, {31, 12, 2000, 366},
                        {1, 1, 2001, 1},  {29, 2, 2001, 60}, {1, 13, 2000, 0},   {1, 0, 2000, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(DateTime::DayOfYear(c.day, c.month, c.year), c.expected) << c.day << "/" << c.month << "/" << c.year;
}

TEST(DateTimeCalendar, DayOfYearOverflowIsTrappedAndGivesZero) {
  // The scope makes this context the current one, so the trapped error reaches the recording
  // prompt and a log in the temporary folder. It is declared last and therefore ends first, while
  // the prompt and the context still exist.
  LibraryContext context;
  context.EventLog.EventLogFile = ::testing::TempDir() + "DateTimeTest.log";
  Errors::RecordingPrompt prompt;
  context.Prompt = &prompt;
  LibraryScope scope(context);
  // The days before December added to the largest 32-bit day do not fit in 32 bits. The caller
  // sees 0, the same value a bad month gives, and the single prompt call is what tells the two
  // apart.
  EXPECT_EQ(DateTime::DayOfYear(2147483647, 12, 2000), 0);
  EXPECT_EQ(prompt.Calls.size(), 1u);
}

TEST(DateTimeCalendar, MonthAbbreviations) {
  EXPECT_EQ(DateTime::MonthAbbreviation(1), "Jan");
  EXPECT_EQ(DateTime::MonthAbbreviation(9), "Sep");
  EXPECT_EQ(DateTime::MonthAbbreviation(12), "Dec");
  // A month past December gives an empty text and raises nothing.
  EXPECT_EQ(DateTime::MonthAbbreviation(13), "");
}

TEST(DateTimeCalendar, DayNumbersAroundDayZero) {
  struct Case { double day; const char* stamp; };
  // Below zero the fraction still counts forward from midnight of the truncated day: -1.25 is day
  // -1, December 29, plus a quarter day, so 06:00. That is why -0.5 is noon of day 0. A time
  // within half a second of midnight rounds into the next day, on both sides of zero: -1.999999999
  // becomes December 30, not December 29.
  const Case cases[] = {
      {0, "1899-12-30 00:00:00"},      {1, "1899-12-31 00:00:00"},      {2, "1900-01-01 00:00:00"},
      {61, "1900-03-01 00:00:00"},     {36526, "2000-01-01 00:00:00"},  {36525.5, "1999-12-31 12:00:00"},
      {-1, "1899-12-29 00:00:00"},     {-1.25, "1899-12-29 06:00:00"},  {-0.5, "1899-12-30 12:00:00"},
      {-36522, "1800-01-01 00:00:00"}, {-657434, "100-01-01 00:00:00"}, {2958465, "9999-12-31 00:00:00"},
      {1.999999999, "1900-01-01 00:00:00"}, {-1.999999999, "1899-12-30 00:00:00"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.day);
    EXPECT_EQ(Stamp(c.day), c.stamp);
  }
}

TEST(DateTimeCalendar, JoinDateInvertsSplitDateBeforeAndAfterDayZero) {
  // (-0.5 and 0.5 name the same moment; JoinDate gives 0.5.)
  for (double day : {-36522.75, -1.25, 0.0, 0.25, 2.0, 36525.5, 46370.90771}) {
    const DateTime::DateParts parts = DateTime::SplitDate(day);
    // The tolerance is one second because a time such as .90771 of a day is not a whole number of
    // seconds, so the round trip need not give back the exact double.
    EXPECT_NEAR(DateTime::JoinDate(parts), day, 1.0 / 86400) << day;
  }
  // Weekdays are numbered from Sunday as 1, so Monday is 2 and Saturday is 7.
  EXPECT_EQ(DateTime::SplitDate(46370).Weekday, 2);  // Monday, December 14, 2026
  EXPECT_EQ(DateTime::SplitDate(0).Weekday, 7);      // Saturday, December 30, 1899
}

TEST(DateTimeCalendar, DateSerialWidensTwoDigitYearsAndRollsOver) {
  struct Case { int32_t year, month, day; const char* stamp; };
  // Years 0 to 29 become 2000 to 2029, and 30 to 99 become 1930 to 1999. The year is widened
  // before months roll over: 99 with month 13 is 1999 plus one year, January 2000. Month 0 is the
  // December before and day 0 the last day of the month before, so 2000, 0, 0 goes to December
  // 1999 and then to November 30.
  const Case cases[] = {{2000, 13, 1, "2001-01-01"}, {2000, 0, 0, "1999-11-30"}, {99, 12, 31, "1999-12-31"},
                        {29, 1, 1, "2029-01-01"},    {30, 1, 1, "1930-01-01"},  {0, 1, 1, "2000-01-01"},
                        {2001, 4, 31, "2001-05-01"}, {2000, 25, 13, "2002-01-13"}, {99, 13, 1, "2000-01-01"},
                        {2000, -11, 1, "1999-01-01"}, {2000, -12, 1, "1998-12-01"}};
  for (const Case& c : cases)
    EXPECT_EQ(Stamp(DateTime::DateSerial(c.year, c.month, c.day)).substr(0, 10), c.stamp)
        << c.year << "/" << c.month << "/" << c.day;
  // The range is checked on the rolled date, not on the arguments: year 100 is allowed, but its
  // month 0 falls in December of year 99 and raises error 5.
  EXPECT_EQ(ErrorNumberOf([] { DateTime::DateSerial(10000, 1, 1); }), 5);
  EXPECT_EQ(ErrorNumberOf([] { DateTime::DateSerial(100, 0, 1); }), 5);
  EXPECT_EQ(ErrorNumberOf([] { DateTime::SplitDate(3e6); }), 5);
}

// ---- Format record --------------------------------------------------------

TEST(DateTimeFormat, ParseFormatFields) {
  // The order fields give the place of day, month and year in the format, counted from 1, with 0
  // for a part that is absent. The divisors cut a date written as one number into its parts; the
  // long ones serve numbers with a four-digit year.
  struct Case {
    const char* format;
    const char* normalized;
    int32_t length, dayOrder, monthOrder, yearOrder, decimals, minDecimals;
    bool isNumber;
    int32_t dayDiv, monthDiv, dayDivLong, monthDivLong, yearDiv;
  };
  // With MM/dd/yyyy, 121426 yields the day by dividing by 100 and the month by dividing by 10000.
  // The long form 12142026 needs 10000 and 1000000 instead. When the year comes first, as in
  // yyyymmdd, both pairs are equal, since the year's digits stand above the month and day. In
  // "0.00##" the two zeros are the decimals required and the two # raise the maximum to 4.
  const Case cases[] = {
      {"", "", 0, 0, 0, 0, 0, 0, false, 1, 1, 1, 1, 1},
      {"yyyymmdd", "yyyyMMdd", 8, 3, 2, 1, 0, 0, false, 1, 100, 1, 100, 10000},
      {"MM/dd/yyyy", "MM/dd/yyyy", 10, 2, 1, 3, 0, 0, false, 100, 10000, 10000, 1000000, 1},
      {"0.00##", "0.00##", 6, 0, 0, 0, 4, 2, true, 1000000, 1000000, 100000000, 100000000, 1000000},
      {"#,##0.0", "#,##0.0", 7, 0, 0, 0, 1, 1, true, 1000000, 1000000, 100000000, 100000000, 1000000},
      {"dmy", "ddMMyyyy", 3, 1, 2, 3, 0, 0, false, 10000, 100, 1000000, 10000, 1},
      {"YMD", "yyyyMMdd", 3, 3, 2, 1, 0, 0, false, 1, 100, 1, 100, 10000},
      {"HH:mm", "HH:mm", 5, 0, 1, 0, 0, 0, false, 1000000, 10000, 100000000, 10000, 1000000},
      {"MMM dd, yyyy", "MMM dd, yyyy", 12, 2, 1, 3, 0, 0, false, 100, 10000, 10000, 1000000, 1},
      {"yymmdd", "yyMMdd", 6, 3, 2, 1, 0, 0, false, 1, 100, 1, 100, 10000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    const FormatInfoType info = Parsed(c.format);
    // The caller's text must survive parsing; the cleaned spelling goes to Normalized. Length
    // belongs to the original text, so "dmy" has length 3 although it normalizes to eight
    // characters.
    EXPECT_EQ(info.FormatText, c.format);
    EXPECT_EQ(info.Normalized, c.normalized);
    EXPECT_EQ(info.Length, c.length);
    EXPECT_EQ(info.DayOrder, c.dayOrder);
    EXPECT_EQ(info.MonthOrder, c.monthOrder);
    EXPECT_EQ(info.YearOrder, c.yearOrder);
    EXPECT_EQ(info.Decimals, c.decimals);
    EXPECT_EQ(info.MinDecimals, c.minDecimals);
    EXPECT_EQ(info.IsNumber, c.isNumber);
    EXPECT_EQ(info.DayDivisor, c.dayDiv);
    EXPECT_EQ(info.MonthDivisor, c.monthDiv);
    EXPECT_EQ(info.DayDivisorLong, c.dayDivLong);
    EXPECT_EQ(info.MonthDivisorLong, c.monthDivLong);
    EXPECT_EQ(info.YearDivisor, c.yearDiv);
  }
}

TEST(DateTimeFormat, ReparsingResetsEveryField) {
  // One record is parsed twice on purpose. The first format leaves IsNumber true, four decimals
  // and large divisors, and a field not reset would carry them into the empty format, whose
  // divisors must be 1.
  FormatInfoType info = Parsed("0.00##");
  info.FormatText = "";
  DateTime::ParseFormat(info);
  EXPECT_FALSE(info.IsNumber);
  EXPECT_EQ(info.Decimals, 0);
  EXPECT_EQ(info.DayDivisor, 1);
  EXPECT_EQ(info.DayDivisorLong, 1);
}

TEST(DateTimeFormat, LengthCountsCharactersNotBytes) {
  // The letter é takes two bytes in UTF-8, so this text has six bytes but five characters.
  EXPECT_EQ(Parsed("d\xC3\xA9.00").Length, 5);  // "dé.00"
  EXPECT_EQ(Parsed("d\xC3\xA9.00").Decimals, 2);
}

// ---- Readers --------------------------------------------------------------

TEST(DateTimeParseDate, Forms) {
  struct Case { const char* text; const char* format; const char* stamp; };
  // A run of digits is cut by the divisors of the format: 991225 with yymmdd gives 99, 12 and 25,
  // and 99 widens to 1999. Without a format, a number is a day number and keeps its fraction, so
  // 20.5 is noon on January 19, 1900, and the comma in "36,526" is a thousands separator. In
  // "13/25/2000" neither number can be the month, so month 25 counts on from 2000 to January 2002.
  const Case cases[] = {
      {"Dec 14, 2026", "MMM dd, yyyy", "2026-12-14 00:00:00"},
      {"14 Dec 2026", "MMM dd, yyyy", "2026-12-14 00:00:00"},
      {"12/14/2026", "MMM dd, yyyy", "2026-12-14 00:00:00"},
      {"december 14 2026", "MMM dd, yyyy", "2026-12-14 00:00:00"},
      {"20261214", "yyyymmdd", "2026-12-14 00:00:00"},
      {"05/03/01", "dd/MM/yy", "2001-03-05 00:00:00"},
      {"12/25/2000", "dd/MM/yyyy", "2000-12-25 00:00:00"},   // month 25 swapped with day 12
      {"13/25/2000", "dd/MM/yyyy", "2002-01-13 00:00:00"},   // no swap: month 25 rolls over
      {"2000", "MMM dd, yyyy", "1999-11-30 00:00:00"},       // month -> day -> year, then roll back
      {"991225", "yymmdd", "1999-12-25 00:00:00"},
      {"12142026", "MM/dd/yyyy", "2026-12-14 00:00:00"},
      {"2026-12-14", "yyyy-MM-dd", "2026-12-14 00:00:00"},
      {"14.12.2026", "dd.MM.yyyy", "2026-12-14 00:00:00"},   {"14.12.2026", "", "2026-12-14 00:00:00"},
      {"Apr 1, 2001", "MMM dd, yyyy", "2001-04-01 00:00:00"},
      {"Aug 1, 2001", "MMM dd, yyyy", "2001-08-01 00:00:00"},
      {"Mar 1, 2001", "MMM dd, yyyy", "2001-03-01 00:00:00"},
      {"May 1, 2001", "MMM dd, yyyy", "2001-05-01 00:00:00"},
      {"Jun 1, 2001", "MMM dd, yyyy", "2001-06-01 00:00:00"},
      {"Jul 1, 2001", "MMM dd, yyyy", "2001-07-01 00:00:00"},
      {"Jan 1, 2001", "MMM dd, yyyy", "2001-01-01 00:00:00"},
      {"12/14/2026 21:47:07", "MM/dd/yyyy", "2026-12-14 00:00:00"},  // a time names no month
      {"36526", "", "2000-01-01 00:00:00"},
      {"36,526", "", "2000-01-01 00:00:00"},
      {"20.5", "", "1900-01-19 12:00:00"},
      {"Dec 14, 2026", "", "2026-12-14 00:00:00"},
      {"12/14/2026 9:47 PM", "", "2026-12-14 21:47:00"},
      {"2026-12-14 21:47:07", "", "2026-12-14 21:47:07"},
      {"Mar 01, 2001 12:00:00", "", "2001-03-01 12:00:00"},        // without a format the time stays
      {"Mar 01, 2001 12:00:00", "MMM dd, yyyy", "2001-03-01 00:00:00"},  // a format places date parts only
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " | " + c.format);
    double result = -1;
    // A failed read ends the test here, because the result would still hold its starting value and
    // the next comparison would mean nothing.
    ASSERT_TRUE(DateTime::ParseDate(c.text, result, Parsed(c.format)));
    EXPECT_EQ(Stamp(result), c.stamp);
  }
}

TEST(DateTimeParseDate, TextThatIsNoDateLeavesResultUntouched) {
  // Without a format the day must exist in the calendar, so 2/30/2001 is refused. With a format, a
  // day past the end of its month rolls into the next one instead.
  for (const char* text : {"hello", "", "2/30/2001", "14 Smarch"}) {
    double result = 123.0;
    EXPECT_FALSE(DateTime::ParseDate(text, result, Parsed(""))) << text;
    EXPECT_EQ(result, 123.0);
  }
  // A format does not make up for missing parts: an empty text or a lone separator is still
  // refused, again without touching the result.
  double result = 123.0;
  EXPECT_FALSE(DateTime::ParseDate("", result, Parsed("MMM dd, yyyy")));
  EXPECT_FALSE(DateTime::ParseDate(" / ", result, Parsed("MMM dd, yyyy")));
  EXPECT_EQ(result, 123.0);
}

TEST(DateTimeParseDate, PartsBeyondSixteenBitsOverflow) {
  double result = 0;
  const FormatInfoType info = Parsed("dd/MM/yyyy");
  // The year 99999 is above 32767, the largest 16-bit value. This raises error 6 instead of
  // returning false, so a caller has to expect an exception as well as a refusal.
  EXPECT_EQ(ErrorNumberOf([&] { DateTime::ParseDate("1/1/99999", result, info); }), 6);
  EXPECT_EQ(ErrorNumberOf([&] { DateTime::ParseDate("1e12", result, info); }), 6);
  EXPECT_EQ(ErrorNumberOf([&] { DateTime::ParseDate("99999999", result, Parsed("")); }), 6);
}

// The spellings files hold are read by arithmetic, to the day ParseDate gives.
TEST(DateTimeReadPlainDate, TakesTheSpellingsFilesHold) {
  struct Case { const char* text; const char* format; const char* stamp; };
  // Without a format the parts are told apart by their values: in 14/12/26 the 14 cannot be a
  // month, so it is the day. With a format its order decides, and 5/3/01 under dd/MM/yy is March
  // 5.
  const Case cases[] = {
      {"Dec 14, 2026", "", "2026-12-14 00:00:00"},         {"December 14, 2026", "", "2026-12-14 00:00:00"},
      {"12/14/2026", "", "2026-12-14 00:00:00"},           {"2026-12-14", "", "2026-12-14 00:00:00"},
      {"14 Dec 2026", "", "2026-12-14 00:00:00"},          {"dec 14 2026", "", "2026-12-14 00:00:00"},
      {"14/12/26", "", "2026-12-14 00:00:00"},             {"2026 Sept 14", "", "2026-09-14 00:00:00"},
      {"Feb 29, 2000", "", "2000-02-29 00:00:00"},         {"Jan 01, 0100", "", "100-01-01 00:00:00"},
      {"Dec 31, 9999", "", "9999-12-31 00:00:00"},         {"Jan 1, 30", "", "1930-01-01 00:00:00"},
      {"Dec 14, 2026", "MMM dd, yyyy", "2026-12-14 00:00:00"},
      {"14 Dec 2026", "MMM dd, yyyy", "2026-12-14 00:00:00"},
      {"2026-12-14", "MMM dd, yyyy", "2026-12-14 00:00:00"},  // repaired: month 2026, day 12, year 14
      {"Xyz 14, 2026", "MMM dd, yyyy", "2026-01-14 00:00:00"},  // any first word names a month
      {"Feb 30, 2026", "MMM dd, yyyy", "2026-03-02 00:00:00"},  // a day past the month's end rolls on
      {"14.12.2026", "dd.MM.yyyy", "2026-12-14 00:00:00"},   {"14.12.2026", "", "2026-12-14 00:00:00"},
      {"5/3/01", "dd/MM/yy", "2001-03-05 00:00:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " | " + c.format);
    // The two starting values differ, so results that were never written could not pass the
    // equality check below.
    double plain = -1, full = -2;
    ASSERT_TRUE(DateTime::ReadPlainDate(c.text, plain, Parsed(c.format)));
    EXPECT_EQ(Stamp(plain), c.stamp);
    ASSERT_TRUE(DateTime::ParseDate(c.text, full, Parsed(c.format)));
    // The doubles are compared exactly, not as stamps, since the short reader must be
    // interchangeable with ParseDate to the last bit.
    EXPECT_EQ(plain, full);
  }
}

// Every other text is left to ParseDate, the result untouched: number texts,
// times, blanks or separators at the ends, more or fewer parts, days that are
// not in the calendar, months and days that roll over into other years.
TEST(DateTimeReadPlainDate, LeavesTheRestToParseDate) {
  struct Case { const char* text; const char* format; };
  // False means "not handled here", not "no date": ParseDate does read 36,526 and 20261214. The
  // roll-over of 13/25/2000 ends in 2002, another year than the one written, and is therefore left
  // alone, whereas February 30 to March 2 stays within its year and is accepted.
  const Case cases[] = {
      {"20261214", "yyyymmdd"}, {"36,526", ""},        {"1,2.5", ""},            {"12/14/2026 21:47", ""},
      {" Dec 14, 2026", ""},    {"Dec 14, 2026 ", ""}, {"-12/14/2026", "MMM dd, yyyy"},
      {"Dec14 2026", ""},       {"Mon Dec 14 2026", ""}, {"Dec 2026", ""},        {"2/30/2026", ""},
      {"Smarch 14, 2026", ""},  {"1/1/12345", "dd/MM/yyyy"}, {"13/25/2000", "dd/MM/yyyy"},
      {"Dec 0, 2026", "MMM dd, yyyy"}, {"1/1/12345678901", ""}, {"Dec 14\t2026", ""}, {"Dec 14, 2026", "0.00"},
  };
  for (const Case& c : cases) {
    double result = 123;
    EXPECT_FALSE(DateTime::ReadPlainDate(c.text, result, Parsed(c.format))) << c.text << " | " << c.format;
    EXPECT_EQ(result, 123) << c.text;
  }
}

// Through the memo of the last month read, every text reads as without it:
// each day of a kept month (the days past its end, "00", letters and blanks
// in the day's place too), and the neighbouring months and years, by formats
// that place the day second and by those that do not.
TEST(DateTimeReadPlainDate, TheMonthMemoGivesTheSameDays) {
  // The first, second and third of the lettered formats put the day second, where the kept texts
  // have it; the others order the parts differently.
  const char* formats[] = {"", "MMM dd, yyyy", "MMM dd, yyyy hh:mm", "dd MMM yyyy", "yyyy MMM dd", "MM/dd/yyyy"};
  const char* kept[] = {"Feb 14, 2000", "Feb 14, 2001", "Apr 10, 2026", "Dec 31, 9999", "Jan 05, 0100",
                        "Xyz 14, 2026", "Jan 05, 0050", "Sep 09, 1999", "feb 01, 2100"};
  std::vector<std::string> texts;
  // Each kept text comes directly before its own variants, so they are read while its month is the
  // last one seen.
  for (const char* k : kept) {
    texts.push_back(k);
    // The day fills characters 4 and 5 in these texts. Adding 100 and dropping the first digit
    // keeps two digits, so 5 becomes 105 and then "05", and the length of the text stays the same.
    for (int day = 0; day <= 39; ++day) texts.push_back(std::string(k).replace(4, 2, std::to_string(100 + day).substr(1)));
    for (const char* day : {"0a", " 5", "5 ", "+1", "-1"}) texts.push_back(std::string(k).replace(4, 2, day));
  }
  // These follow the last kept month and change one thing at a time: month, year, separator,
  // spacing or length. February 2000 returns after February 2002, so a memo that failed to move on
  // would give the wrong year.
  for (const char* other : {"Mar 14, 2000", "Feb 14, 2002", "Feb 14, 2000", "Feb 14; 2000", "Feb 14,  200", "Feb 1, 2000"})
    texts.push_back(other);
  for (const char* format : formats) {
    const FormatInfoType info = Parsed(format);
    // One memo serves the whole list, so what one text leaves behind can affect the next. Each
    // format starts with a fresh one, because the same text can mean another day under another
    // format.
    DateTime::PlainDateMonth memo;
    for (const std::string& text : texts) {
      SCOPED_TRACE(text + " | " + format);
      double expected = -1, result = -1;
      // The call without a memo supplies the expected answer. When it refuses a text, only the
      // refusal is compared.
      const bool read = DateTime::ReadPlainDate(text, expected, info);
      EXPECT_EQ(DateTime::ReadPlainDate(text, result, info, memo), read);
      if (read) {
        EXPECT_EQ(result, expected);
      }
    }
  }
}

TEST(DateTimeDateFromNumber, Forms) {
  struct Case { double value; const char* format; const char* stamp; };
  // With a format the number is cut into parts and its fraction is dropped: 991224.5 is midnight
  // of December 24. Without one the fraction is the time, so 36525.5 is noon. Leading zeros are
  // lost in a number, and 101 under yymmdd is year 0, month 1, day 1, hence January 1, 2000.
  const Case cases[] = {
      {991225, "yymmdd", "1999-12-25 00:00:00"},     {20001225, "yyyymmdd", "2000-12-25 00:00:00"},
      {36525.5, "", "1999-12-31 12:00:00"},          {12252000, "MM/dd/yyyy", "2000-12-25 00:00:00"},
      {101, "yymmdd", "2000-01-01 00:00:00"},        {20.25, "", "1900-01-19 06:00:00"},
      {-1.25, "", "1899-12-29 06:00:00"},            {991224.5, "yymmdd", "1999-12-24 00:00:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(std::to_string(c.value)) + " | " + c.format);
    double result = -1;
    ASSERT_TRUE(DateTime::DateFromNumber(c.value, result, Parsed(c.format)));
    EXPECT_EQ(Stamp(result), c.stamp);
  }
  double result = 7;
  // A day number past the last day, 2958465, is refused quietly here, while FormatDatePicture
  // raises error 5 for one.
  EXPECT_FALSE(DateTime::DateFromNumber(1e9, result, Parsed("")));
  EXPECT_EQ(result, 7);
}

TEST(DateTimeReadDateText, FormsWithoutAFormat) {
  struct Case { const char* text; const char* stamp; };
  // An empty stamp marks a text that must be refused. A time alone falls on day 0, December 30,
  // 1899. A plain 36526 is no date here, although ParseDate takes it as a day number, and a
  // weekday may stand before the date but not after it.
  const Case cases[] = {
      {"Mon, 14 Dec 2026", "2026-12-14 00:00:00"},   {"December 14, 2026", "2026-12-14 00:00:00"},
      {"2026 Dec 14", "2026-12-14 00:00:00"},        {"14-Sept-26", "2026-09-14 00:00:00"},
      {"12/14/26", "2026-12-14 00:00:00"},           {"14/12/2026", "2026-12-14 00:00:00"},
      {"2026-12-14T", ""},                           {"21:47", "1899-12-30 21:47:00"},
      {"12:00 am", "1899-12-30 00:00:00"},           {"2/29/2000 11:59:59 PM", "2000-02-29 23:59:59"},
      {"2/29/2001", ""},                             {"25:00", ""},
      {"1 2", ""},                                   {"36526", ""},
      {"Dec 14, 2026 Mon", ""},
      // The fields of a time are no date numbers; a fourth number is never a date.
      {"12/14/2026 21:47:05", "2026-12-14 21:47:05"}, {"12/14/2026 4", ""},
      {"1 2 3 4 5 6 7 8", ""},
  };
  for (const Case& c : cases) {
    double result = -7;
    const bool read = DateTime::ReadDateText(c.text, result);
    EXPECT_EQ(read, c.stamp[0] != '\0') << c.text;
    if (read) {
      EXPECT_EQ(Stamp(result), c.stamp) << c.text;
    }
  }
}

TEST(DateTimeDateFromText, ReadsOrGivesZero) {
  EXPECT_EQ(DateTime::DateFromText("Jan 01, 2000", "MMM dd, yyyy"), 36526);
  // Zero is also the valid date December 30, 1899, so the result alone cannot tell a caller that
  // the text was unreadable.
  EXPECT_EQ(DateTime::DateFromText("", "MMM dd, yyyy"), 0);
}

// ---- Writers --------------------------------------------------------------

TEST(DateTimeFormatDatePicture, Pictures) {
  // The time is built from whole seconds, 76025 of the 86400 in a day, so the pictures below have
  // exact hours, minutes and seconds to show.
  const double date = 46370 + (21 * 3600 + 7 * 60 + 5) / 86400.0;  // Mon Dec 14, 2026 21:07:05
  struct Case { const char* picture; const char* text; };
  // A single letter writes no leading zero, a lone y gives two digits of the year, and a lone t
  // only the first letter of AM or PM. Text between quotes is copied as it stands, while a doubled
  // quote writes one quote and leaves the d after it active.
  const Case cases[] = {
      {"MMM dd, yyyy", "Dec 14, 2026"},
      {"ddd, dd MMM yyyy", "Mon, 14 Dec 2026"},
      {"dddd d MMMM yy", "Monday 14 December 26"},
      {"M/d/y", "12/14/26"},
      {" HH:mm:ss", " 21:07:05"},
      {"h:m:s tt", "9:7:5 PM"},
      {"hh t", "09 P"},
      {"'day' d", "day 14"},
      {"''d''", "'14'"},
  };
  for (const Case& c : cases) EXPECT_EQ(DateTime::FormatDatePicture(date, c.picture), c.text) << c.picture;
  // On the 12-hour clock, hour 0 is written as 12.
  EXPECT_EQ(DateTime::FormatDatePicture(36526.0, "h tt"), "12 AM");
  // The third argument limits the length of the text. This one would be "Saturday, January 01,
  // 2000 00:00", 32 characters, and it raises error 5 instead of being cut to 24.
  EXPECT_EQ(ErrorNumberOf([] { DateTime::FormatDatePicture(36526.0, "dddd, MMMM dd, yyyy HH:mm", 24); }), 5);
  EXPECT_EQ(ErrorNumberOf([] { DateTime::FormatDatePicture(1e7, "d"); }), 5);
}

TEST(DateTimeFormatDatePicture, CommonPictureOfAWholeDayAsThePictureRulesGiveIt) {
  // "MMM dd, yyyy" of a whole day is made straight from the calendar date; the
  // same picture with its comma quoted takes the general rules. Every day from
  // the first to the last a date may be (years 100 to 9999), a stride apart,
  // and the days around the ends, the leap days and the zero day; a day with
  // a time and a length too short for the text take the general rules.
  auto check = [](double day) {
    ASSERT_EQ(DateTime::FormatDatePicture(day, "MMM dd, yyyy", 24), DateTime::FormatDatePicture(day, "MMM dd',' yyyy"))
        << day;
  };
  // A stride of 97 days tests about 37,000 dates over the whole range and drifts through months
  // and weekdays.
  for (double day = DateTime::FirstDay; day <= DateTime::LastDay; day += 97) check(day);
  for (double day : {DateTime::FirstDay, DateTime::FirstDay + 1, DateTime::LastDay - 1, DateTime::LastDay, -1.0, -0.0,
                     0.0, 1.0, 60.0, 61.0, 36585.0, 36586.0, -657376.0, -621008.0, -620947.0, 2958406.0}) {
    check(day);
  }
  EXPECT_EQ(DateTime::FormatDatePicture(-657434.0, "MMM dd, yyyy"), "Jan 01, 100");
  EXPECT_EQ(DateTime::FormatDatePicture(36585.0, "MMM dd, yyyy"), "Feb 29, 2000");
  // The time is less than a hundredth of a second before midnight, so rounding moves the date to
  // March 1. The day must be taken after rounding, not by cutting off the fraction.
  EXPECT_EQ(DateTime::FormatDatePicture(36585.9999999, "MMM dd, yyyy"), "Mar 01, 2000");
  // The text needs 12 characters, one more than allowed, so the quick way for whole days has to
  // respect the limit too.
  EXPECT_EQ(ErrorNumberOf([] { DateTime::FormatDatePicture(36585.0, "MMM dd, yyyy", 11); }), 5);
  EXPECT_EQ(ErrorNumberOf([] { DateTime::FormatDatePicture(DateTime::LastDay + 1, "MMM dd, yyyy"); }), 5);
}

TEST(DateTimeDateString, FixedForms) {
  const double date = 46370 + (21 * 3600 + 47 * 60 + 7) / 86400.0;
  // Form 1 leaves out the zone. Forms 0 and -3 add it from an offset in minutes, where -210 is
  // three and a half hours and gives -0330. The offset is only written: the clock time stays
  // 21:47:07 whatever it is.
  EXPECT_EQ(DateTime::DateStringFor(1, date, 60), "Dec 14, 2026 21:47:07");
  EXPECT_EQ(DateTime::DateStringFor(0, date, -300), "Mon, 14 Dec 2026 21:47:07 -0500");
  EXPECT_EQ(DateTime::DateStringFor(0, date, 60), "Mon, 14 Dec 2026 21:47:07 +0100");
  EXPECT_EQ(DateTime::DateStringFor(0, date, -210), "Mon, 14 Dec 2026 21:47:07 -0330");
  EXPECT_EQ(DateTime::DateStringFor(-3, date, 0), "Mon, 14 Dec 2026 21:47:07 +0000");
}

TEST(DateTimeDateString, CurrentTimeForms) {
  // The current time cannot be known in advance, so only the pattern of letters, digits and signs
  // is compared.
  EXPECT_EQ(Shape(DateTime::DateString(1)), "Aaa 99, 9999 99:99:99");
  EXPECT_EQ(Shape(DateTime::DateString(0)), "Aaa, 99 Aaa 9999 99:99:99 +9999");
}

// ---- Editor formatters ----------------------------------------------------

TEST(DateTimeEditorFormatters, FormatDateValueKinds) {
  struct Case { VariantValue value; const char* format; const char* text; };
  // Empty and Null give an empty text, but a text that is no date counts as 0 and shows December
  // 30, 1899. True counts as -1, the day before. An empty format means "MMM dd, yyyy".
  const Case cases[] = {
      {VariantValue(), "", ""},
      {VariantValue::Null(), "", ""},
      {VariantValue("36526"), "", "Jan 01, 2000"},
      {VariantValue("36,526.5"), "MMM dd, yyyy HH:mm", "Jan 01, 2000 12:00"},
      {VariantValue("Mar 5, 2001"), "yyyy-MM-dd", "2001-03-05"},
      {VariantValue("no date"), "", "Dec 30, 1899"},
      {VariantValue(true), "", "Dec 29, 1899"},
      {VariantValue(int16_t{2}), "", "Jan 01, 1900"},
      {VariantValue::Date(36955), "", "Mar 05, 2001"},
      {VariantValue::Currency(36526), "dddd", "Saturday"},
  };
  for (const Case& c : cases) EXPECT_EQ(Text::FormatDateValue(c.value, c.format), c.text) << c.text;
  EXPECT_EQ(ErrorNumberOf([] { Text::FormatDateValue(VariantValue(1e9), ""); }), 5);
}

TEST(DateTimeEditorFormatters, FormatDateAndTimeDefaults) {
  EXPECT_EQ(Text::FormatDate(36526.75, ""), "Jan 01, 2000");
  EXPECT_EQ(Text::FormatTime(36526.75, ""), "18:00");
  EXPECT_EQ(Text::FormatTime(36526.75, "h:mm tt"), "6:00 PM");
  // The text would have 32 characters, and the length error reaches the caller instead of a
  // shortened date.
  EXPECT_EQ(ErrorNumberOf([] { Text::FormatDate(36526, "dddd, MMMM dd, yyyy HH:mm"); }), 5);
}

}  // namespace
