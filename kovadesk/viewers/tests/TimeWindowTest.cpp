// The graph viewer's time window: spans, steps, the ends of the data, the axis
// labels and titles, and which buttons are enabled.

#include <gtest/gtest.h>

#include "common/DateTime.h"
#include "kovadesk/viewers/TimeWindow.h"

namespace Viewers {
namespace {

// Builds the expected dates with the same serial dates the window works in, so they can be
// compared with EXPECT_EQ.
double D(int y, int m, int d) { return DateTime::DateSerial(y, m, d); }

// The day is cut to the length of the target month, leap years included: January 31 plus one month
// is February 28 in 1990 but 29 in 1992. MonthDifference compares only year and month, so January
// 31 to February 1 counts as 1, and March 1990 to December 1992 as 2 * 12 + 9 = 33.
TEST(MonthArithmetic, KeepsTheDayOrTheLastDayOfAShorterMonth) {
  EXPECT_EQ(AddMonths(D(1990, 1, 31), 1), D(1990, 2, 28));
  EXPECT_EQ(AddMonths(D(1992, 1, 31), 1), D(1992, 2, 29));
  EXPECT_EQ(AddMonths(D(1992, 12, 31), -11), D(1992, 1, 31));
  EXPECT_EQ(AddMonths(D(1990, 3, 15), -3), D(1989, 12, 15));
  EXPECT_EQ(MonthDifference(D(1990, 1, 31), D(1990, 2, 1)), 1);
  EXPECT_EQ(MonthDifference(D(1990, 3, 15), D(1992, 12, 31)), 33);
}

// One row sets a span, makes at most one move on a freshly loaded window, and lists the axis and
// button state expected. End is the last day shown, not the first day after it.
struct WindowCase {
  const char* What;
  int SpanValue;        // 0: the span of a new file
  int Action;           // 0 none, 1 Ending, 2 forward small, 3 backward large, 4 forward large
  double Start, End;
  const char* Title;
  const char* Format;
  bool Back, Forward;
  const char* Units;
};

class ThirtyFourMonths : public ::testing::TestWithParam<WindowCase> {};

// Data from March 15, 1990 to December 31, 1992.
TEST_P(ThirtyFourMonths, ShowsTheWindow) {
  const WindowCase& c = GetParam();
  TimeWindow w;
  w.NewData(D(1990, 3, 15), D(1992, 12, 31), true);
  // Both end months count, even the half-covered March: a difference of 33 months plus 1.
  EXPECT_EQ(w.DataMonths, 34);
  if (c.SpanValue) w.SetSpan(c.SpanValue);
  switch (c.Action) {
    case 1: w.Ending(); break;
    case 2: w.Step(w.SmallStep(1)); break;
    case 3: w.Step(-12); break;
    case 4: w.Step(12); break;
    default: break;
  }
  EXPECT_EQ(w.Axis().ScaleMinimum, c.Start) << c.What;
  EXPECT_EQ(w.Axis().ScaleMaximum, c.End) << c.What;
  EXPECT_EQ(w.Axis().Title, c.Title) << c.What;
  EXPECT_EQ(w.Axis().ScaleFormat, c.Format) << c.What;
  EXPECT_EQ(w.BackwardEnabled(), c.Back) << c.What;
  EXPECT_EQ(w.ForwardEnabled(), c.Forward) << c.What;
  EXPECT_EQ(w.SpanUnits(), c.Units) << c.What;
}

// Windows counted in months begin on the first of a month, so data from March 15 shows from March
// 1. Moves are held to the data: going back 12 months from the first window leaves it where it
// was. Above 24 months the span turns into whole calendar years, rounded up, so 25 becomes 3
// years, 1990 to 1992; that covers all the data and turns both buttons off.
INSTANTIATE_TEST_SUITE_P(
    Examples, ThirtyFourMonths,
    ::testing::Values(
        WindowCase{"first window", 0, 0, D(1990, 3, 1), D(1991, 2, 28), "1990 - 1991", "mmm", false, true, "Months"},
        WindowCase{"to the end", 0, 1, D(1992, 1, 1), D(1992, 12, 31), "1992", "mmm", true, false, "Months"},
        WindowCase{"one month on", 0, 2, D(1990, 4, 1), D(1991, 3, 31), "1990 - 1991", "mmm", true, true, "Months"},
        WindowCase{"a year on", 0, 4, D(1991, 3, 1), D(1992, 2, 29), "1991 - 1992", "mmm", true, true, "Months"},
        WindowCase{"back past the start", 0, 3, D(1990, 3, 1), D(1991, 2, 28), "1990 - 1991", "mmm", false, true,
                   "Months"},
        WindowCase{"25 months is 3 years", 25, 0, D(1990, 1, 1), D(1992, 12, 31), "", " yyyy", false, false,
                   "Years"},
        WindowCase{"24 months", 24, 0, D(1990, 3, 1), D(1992, 2, 29), "1990 - 1992", "mmm", false, true, "Months"}));

// The number given to SetSpan is read in the unit the bar shows at that moment. After 25 has
// switched the bar to years, 2 means two years, which brings back months with a value of 24 and
// the full 34 months as maximum.
TEST(TimeWindow, TwoYearsSwitchBackTo24MonthsOrTheWholeData) {
  TimeWindow w;
  w.NewData(D(1990, 3, 15), D(1992, 12, 31), true);
  w.SetSpan(25);
  EXPECT_EQ(w.Bar().Value, 3);
  EXPECT_EQ(w.Bar().Max, 3);
  EXPECT_TRUE(w.YearTicks);
  w.SetSpan(2);
  EXPECT_TRUE(w.SpanInMonths);
  EXPECT_EQ(w.Bar().Max, 34);
  EXPECT_EQ(w.Bar().Value, 24);
  EXPECT_EQ(w.SpanMonths, 24);
  EXPECT_EQ(w.Axis().LabelTextRotation, 90);
}

// Data shorter than the usual 12 months pulls the bar's value and maximum down to its own length,
// and its minimum to 1.
TEST(TimeWindow, EightMonthsShowWhole) {
  TimeWindow w;
  w.NewData(D(2001, 1, 1), D(2001, 8, 31), true);
  EXPECT_EQ(w.Bar().Min, 1);
  EXPECT_EQ(w.Bar().Max, 8);
  EXPECT_EQ(w.Bar().Value, 8);
  EXPECT_EQ(w.Axis().ScaleMinimum, D(2001, 1, 1));
  EXPECT_EQ(w.Axis().ScaleMaximum, D(2001, 8, 31));
  EXPECT_FALSE(w.BackwardEnabled());
  EXPECT_FALSE(w.ForwardEnabled());
}

TEST(TimeWindow, YearStepsStartOnJanuaryFirst) {
  TimeWindow w;
  w.NewData(D(2001, 1, 1), D(2020, 12, 31), true);
  w.SetSpan(25);  // 3 years
  // Steps are given in months in either unit, so one small step while counting years is 12.
  EXPECT_EQ(w.SmallStep(1), 12);
  w.Step(w.SmallStep(1));
  EXPECT_EQ(w.Axis().ScaleMinimum, D(2002, 1, 1));
  EXPECT_EQ(w.Axis().ScaleMaximum, D(2004, 12, 31));
  w.Step(12);
  EXPECT_EQ(w.Axis().ScaleMinimum, D(2003, 1, 1));
  EXPECT_EQ(w.Axis().ScaleFormat, " yyyy");
  EXPECT_EQ(w.Axis().Title, "");
}

TEST(TimeWindow, TwentyOneYearsOrMoreUseTheDefaultLabelsAndNameBothYears) {
  TimeWindow w;
  w.NewData(D(2000, 1, 1), D(2021, 12, 31), true);
  // Switches the bar to years first; on a bar still counting months, 22 would mean 22 months.
  w.SetSpan(25);
  w.SetSpan(22);
  EXPECT_FALSE(w.YearTicks);
  EXPECT_EQ(w.Axis().ScaleFormat, "");
  EXPECT_EQ(w.Axis().Title, "2000 - 2021");
  EXPECT_FALSE(w.Axis().LabelMajorDivision);
  EXPECT_EQ(w.Axis().LabelTextRotation, 90);
}

TEST(TimeWindow, HoldingForwardStopsAtTheEnd) {
  TimeWindow w;
  w.NewData(D(1990, 3, 15), D(1992, 12, 31), true);
  int steps = 0;
  // The limit of 100 makes a forward button that never turns off fail the test instead of hanging
  // it.
  while (w.ForwardEnabled() && steps < 100) {
    w.Step(w.SmallStep(1));
    ++steps;
  }
  // The first window ends in February 1991, and 34 - 12 = 22 single months remain before December
  // 1992.
  EXPECT_EQ(steps, 22);
  EXPECT_EQ(w.Axis().ScaleMaximum, D(1992, 12, 31));
}

TEST(TimeWindow, WithoutDataEverythingIsOffAndANewFileStartsOver) {
  TimeWindow w;
  w.NewData(0, 0, false);
  EXPECT_FALSE(w.BackwardEnabled());
  EXPECT_FALSE(w.ForwardEnabled());
  EXPECT_EQ(w.Bar().Min, 12);
  EXPECT_EQ(w.Bar().Value, 12);
  EXPECT_EQ(w.Axis().Title, "");
  // Years counted, then a new file: months again, the first window shown.
  w.NewData(D(1990, 3, 15), D(1992, 12, 31), true);
  w.SetSpan(25);
  // The same dates are loaded again on purpose: the years chosen before must be dropped even when
  // the data is unchanged.
  w.NewData(D(1990, 3, 15), D(1992, 12, 31), true);
  EXPECT_EQ(w.SpanUnits(), "Months");
  EXPECT_EQ(w.Bar().Value, 12);
  EXPECT_EQ(w.Axis().ScaleMinimum, D(1990, 3, 1));
}

}  // namespace
}  // namespace Viewers
