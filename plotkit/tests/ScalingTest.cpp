// Axis scaling: the worked examples and the edge cases as tables.
#include <gtest/gtest.h>

#include <cmath>

#include "common/DateTime.h"
#include "plotkit/model/Axis.h"

using namespace PlotKit;

namespace {

// Pins down how an Axis turns data statistics and manual settings into a scale, and how its
// setters normalise values and notify listeners. The usual path is to set statistics and options
// on a fresh Axis, call SetScale, and compare the results it writes back through its arguments in
// the order max, min, major, minor. Linear cases run as table rows held in this struct, whose
// expected ends are listed the other way round, minimum first. Logarithmic, stacked, category and
// date axes have tests of their own, because each replaces part of the linear rule. Options that
// change how a value is normalised are set before or after that value on purpose, so the order of
// calls matters.
struct ScaleCase {
  const char* name;
  double minimum, maximum;
  int32_t maxDivisions;
  double expectMajor;
  int32_t expectMinor;
  double expectMin, expectMax;
  bool stacked = false;
  double total = 0;
};

class ScaleTable : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(ScaleTable, WorkedExamples) {
  const ScaleCase& c = GetParam();
  Axis axis;
  axis.SetValueMinimum(c.minimum);
  axis.SetValueMaximum(c.maximum);
  // An unstacked row ignores its total and passes the plain maximum here, so total needs filling
  // in only when stacked is true.
  axis.SetValueTotalMaximum(c.stacked ? c.total : c.maximum);
  axis.SetStackData(c.stacked);
  double max = 0, min = 0, major = 0;
  int32_t minor = 0;
  axis.SetScale(max, min, major, minor, c.maxDivisions);
  EXPECT_DOUBLE_EQ(major, c.expectMajor) << c.name;
  EXPECT_EQ(minor, c.expectMinor) << c.name;
  EXPECT_DOUBLE_EQ(min, c.expectMin) << c.name;
  EXPECT_DOUBLE_EQ(max, c.expectMax) << c.name;
  // Scaling again on the same statistics gives the same scale.
  double max2 = 0, min2 = 0, major2 = 0;
  int32_t minor2 = 0;
  axis.SetScale(max2, min2, major2, minor2, c.maxDivisions);
  // The comparison is exact, so a second call that drifted even by rounding, for example by
  // feeding on the first call's results, would fail.
  EXPECT_EQ(std::tuple(max, min, major, minor), std::tuple(max2, min2, major2, minor2)) << c.name;
}

// Row values after the name are minimum, maximum, divisions allowed, then major, minor, min and
// max. For 3.2 to 87 in at most 10 divisions, 8.7 per division is raised to 10 and the axis runs
// from 0 to 90. With 4 allowed, 21.75 becomes 50 and the end 100. The stacked row scales its
// total: 230 / 10 = 23 becomes 50, ending at 250 although the largest single value is 120.
INSTANTIATE_TEST_SUITE_P(
    Axis, ScaleTable,
    ::testing::Values(ScaleCase{"3.2 to 87", 3.2, 87, 10, 10, 4, 0, 90},
                      ScaleCase{"3.2 to 87 in 4", 3.2, 87, 4, 50, 5, 0, 100},
                      ScaleCase{"0 to 100", 0, 100, 10, 10, 4, 0, 100},
                      ScaleCase{"-12.5 to 40", -12.5, 40, 10, 10, 4, -20, 40},
                      ScaleCase{"-37 to -4", -37, -4, 10, 5, 5, -40, 0},
                      ScaleCase{"stacked 230", 0, 120, 10, 50, 5, 0, 250, true, 230},
                      ScaleCase{"25 divisions as 10", 3.2, 87, 25, 10, 4, 0, 90},
                      ScaleCase{"0 divisions", 0, 87, 0, 100, 4, 0, 100},
                      ScaleCase{"all zero", 0, 0, 10, 1, 4, 0, 0},
                      ScaleCase{"1000 exact", 0, 1000, 10, 100, 4, 0, 1000}),
    [](const auto& info) {
      std::string name = info.param.name;
      // GoogleTest accepts only letters, digits and underscores in a parameter name, and names
      // must be unique. "-12.5 to 40" becomes "_12_5_to_40", so two rows must differ in more than
      // punctuation.
      for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name;
    });

TEST(AxisScaling, ManualMaximumOnNegativeData) {
  Axis axis;
  axis.SetValueMinimum(-37);
  axis.SetValueMaximum(-4);
  axis.SetAutoScaleMax(false);
  // The manual end lies below the largest value, -4, and is still kept. The minimum stays
  // automatic: -37 goes down to -40, which leaves six divisions of 5.
  axis.SetScaleMaximum(-10);
  double max, min, major;
  int32_t minor;
  axis.SetScale(max, min, major, minor);
  EXPECT_EQ(major, 5);
  EXPECT_EQ(min, -40);
  EXPECT_EQ(max, -10);
}

TEST(AxisScaling, LogarithmicAxis) {
  Axis axis;
  axis.SetAxisLog(true);
  axis.SetValueMinimum(0.35);
  axis.SetValueMaximum(870);
  double max, min, major;
  int32_t minor;
  axis.SetScale(max, min, major, minor);
  EXPECT_EQ(major, 10);
  EXPECT_EQ(minor, 10);
  // Both ends move outwards to a power of ten: 0.35 down to 0.1 and 870 up to 1000.
  EXPECT_DOUBLE_EQ(min, 0.1);
  EXPECT_DOUBLE_EQ(max, 1000);

  Axis none;  // no positive value: 1 to 10
  none.SetAxisLog(true);
  none.SetValueMinimum(-5);
  none.SetValueMaximum(0);
  none.SetScale(max, min, major, minor);
  EXPECT_EQ(min, 1);
  EXPECT_EQ(max, 10);

  Axis manual;  // a manual division below 10 becomes 10 on a logarithmic axis only
  manual.SetAutoMajorDivision(false);
  manual.SetMajorDivision(5);
  manual.SetValueMaximum(12);
  manual.SetScale(max, min, major, minor);
  EXPECT_EQ(major, 5);
  // 12 is raised to the next multiple of the manual division, 3 * 5 = 15.
  EXPECT_EQ(max, 15);
  manual.SetAxisLog(true);
  manual.SetScale(max, min, major, minor);
  EXPECT_EQ(major, 10);
}

TEST(AxisScaling, ManualLogarithmicEndsStayAroundTheData) {
  // A manual maximum of 870 set while linear, then made logarithmic, is rounded
  // up to 1000 (rounding it down to 100 would cut off the data below it).
  Axis axis;
  axis.SetAutoScaleMax(false);
  axis.SetAutoScaleMin(false);
  axis.SetScaleMaximum(870);
  axis.SetScaleMinimum(0.35);
  // The switch comes after the manual ends, so they were stored by linear rules and have to be
  // rounded later than their own setters.
  axis.SetAxisLog(true);
  axis.SetValueMaximum(870);
  double max, min, major;
  int32_t minor;
  axis.SetScale(max, min, major, minor);
  EXPECT_DOUBLE_EQ(max, 1000);
  EXPECT_DOUBLE_EQ(min, 0.1);
  // Exact powers of ten keep their value.
  axis.SetScaleMinimum(1000);
  // Rounding down through a logarithm that came out slightly below 3 would give 100 here.
  EXPECT_DOUBLE_EQ(axis.ScaleMinimum(), 1000);
}

TEST(AxisScaling, StackedAxisStartsAtZero) {
  Axis axis;
  axis.SetStackData(true);
  axis.SetAutoScaleMin(false);
  // The manual minimum is overridden, not merely rounded: stacked values build up from zero.
  axis.SetScaleMinimum(-50);
  axis.SetValueTotalMaximum(230);
  double max, min, major;
  int32_t minor;
  axis.SetScale(max, min, major, minor);
  EXPECT_EQ(min, 0);
}

TEST(AxisScaling, CategoryAxis) {
  Axis axis;
  axis.SetCategories(true);
  axis.SetValueMaximum(7);
  double max, min, major;
  int32_t minor;
  axis.SetScale(max, min, major, minor);
  EXPECT_EQ(major, 1);
  EXPECT_EQ(minor, 0);
  // SetScale reports no minor divisions for categories, yet the property itself still reads 1, the
  // least its setter stores.
  EXPECT_EQ(axis.MinorDivisions(), 1);
  EXPECT_EQ(min, 1);
  EXPECT_EQ(max, 7);
}

TEST(AxisScaling, DateGroups) {
  struct Case {
    const char* format;
    double from, to;
    double expectMin, expectMax;
  };
  // 23:59:59 as a fraction of a day, so a group ends on the last second of its last day.
  const double last = 86399.0 / 86400.0;
  // The format selects the group: whole months, days or years around the data. The month row ends
  // 0.00001 day, about 0.86 seconds, before the next month instead of a full second.
  const Case cases[] = {
      {"MMM yyyy", DateTime::DateSerial(2001, 3, 14), DateTime::DateSerial(2001, 8, 2),
       DateTime::DateSerial(2001, 3, 1), DateTime::DateSerial(2001, 9, 1) - 0.00001},
      {"dd MMM", 100.3, 130.6, 100, 130 + last},
      {"yyyy", DateTime::DateSerial(1999, 5, 5), DateTime::DateSerial(2003, 2, 2), DateTime::DateSerial(1999, 1, 1),
       DateTime::DateSerial(2003, 12, 31) + last},
  };
  for (const Case& c : cases) {
    Axis axis;
    axis.SetScaleFormat(c.format);
    axis.SetDateGroup(true);
    axis.SetValueMinimum(c.from);
    axis.SetValueMaximum(c.to);
    double max, min, major;
    int32_t minor;
    axis.SetScale(max, min, major, minor);
    EXPECT_EQ(major, 1) << c.format;
    EXPECT_EQ(minor, 0) << c.format;
    EXPECT_DOUBLE_EQ(min, c.expectMin) << c.format;
    // A tolerance of 1e-9 day still tells the two kinds of group end apart, as they differ by
    // about 1.6e-6 day.
    EXPECT_NEAR(max, c.expectMax, 1e-9) << c.format;
  }
}

TEST(AxisScaling, DateFormatWithoutGroupsEndsOnTheGrid) {
  Axis axis;
  axis.SetScaleFormat("MMM dd, yyyy");
  axis.SetValueMinimum(36000);
  axis.SetValueMaximum(36500);
  double max, min, major;
  int32_t minor;
  axis.SetScale(max, min, major, minor);
  EXPECT_EQ(min, 36000);
  EXPECT_GT(max, 36500);
  // The grid is counted from the minimum, not from 0, so the length of the axis is a whole number
  // of divisions.
  EXPECT_DOUBLE_EQ(std::fmod(max - min, major), 0);
}

// A date axis without date groups measures its division over the dates it
// shows: a year of dates is divided in weeks or months whatever the day
// numbers, with the automatic ends, a manual end or both.
TEST(AxisScaling, DateFormatDividesTheSpanOfItsDates) {
  struct Case {
    const char* what;
    bool autoMin, autoMax;
  };
  const double first = DateTime::DateSerial(2001, 1, 1), last = DateTime::DateSerial(2001, 12, 31);
  const Case cases[] = {{"automatic ends", true, true},
                        {"manual minimum", false, true},
                        {"manual maximum", true, false},
                        {"manual ends", false, false}};
  for (const Case& c : cases) {
    Axis axis;
    axis.SetScaleFormat("MMM dd, yyyy");
    axis.SetValueMinimum(first);
    axis.SetValueMaximum(last);
    axis.SetAutoScaleMin(c.autoMin);
    axis.SetAutoScaleMax(c.autoMax);
    if (!c.autoMin) axis.SetScaleMinimum(first);
    // One day past the last date, because the checks below want the maximum strictly beyond it.
    if (!c.autoMax) axis.SetScaleMaximum(last + 1);
    double max, min, major;
    int32_t minor;
    axis.SetScale(max, min, major, minor);
    // About 365 days in 10 divisions is 36.5 each, raised to 50; eight of those give the 400-day
    // limit below.
    EXPECT_EQ(major, 50) << c.what;
    EXPECT_EQ(min, first) << c.what;
    EXPECT_GT(max, last) << c.what;
    EXPECT_LE(max - min, 400) << c.what;
  }
  // Fewer divisions for wide labels: still a few months at most.
  Axis axis;
  axis.SetScaleFormat("MMM dd, yyyy");
  axis.SetValueMinimum(first);
  axis.SetValueMaximum(last);
  double max, min, major;
  int32_t minor;
  axis.SetScale(max, min, major, minor, 4);
  // 365 / 4 is about 91 days, raised to 100, and four divisions reach day 400.
  EXPECT_EQ(major, 100);
  EXPECT_EQ(max, first + 400);
  // Number axes keep measuring from 0: the same values without a date format.
  Axis number;
  number.SetValueMinimum(first);
  number.SetValueMaximum(last);
  number.SetScale(max, min, major, minor);
  EXPECT_EQ(major, 5000);
  EXPECT_EQ(min, 0);
}

TEST(AxisSetters, NormalisedValues) {
  Axis plain;
  // Zero and negative divisions are replaced by a tiny positive one, so the stored division stays
  // above zero.
  plain.SetMajorDivision(0);
  EXPECT_DOUBLE_EQ(plain.MajorDivision(), 0.000001);
  plain.SetMajorDivision(-5);
  EXPECT_DOUBLE_EQ(plain.MajorDivision(), 0.000001);
  Axis date;
  // With a date format in place first, the same zero becomes one whole day.
  date.SetScaleFormat("dd/MM/yyyy");
  date.SetMajorDivision(0);
  EXPECT_EQ(date.MajorDivision(), 1);
  Axis log;
  log.SetAxisLog(true);
  // On a logarithmic axis a division rises to the next power of ten, at least 10, and an exact
  // power stays as it is.
  for (auto [in, out] : {std::pair{3.0, 10.0}, {50.0, 100.0}, {100.0, 100.0}, {0.5, 10.0}}) {
    log.SetMajorDivision(in);
    EXPECT_EQ(log.MajorDivision(), out) << in;
  }
  log.SetScaleMaximum(870);
  EXPECT_EQ(log.ScaleMaximum(), 1000);
  // A value without a logarithm falls back to 10 as the maximum and to 1 as the minimum.
  log.SetScaleMaximum(-3);
  EXPECT_EQ(log.ScaleMaximum(), 10);
  log.SetScaleMinimum(0.35);
  EXPECT_DOUBLE_EQ(log.ScaleMinimum(), 0.1);
  log.SetScaleMinimum(-3);
  EXPECT_EQ(log.ScaleMinimum(), 1);
  plain.SetMinorDivisions(-2);
  EXPECT_EQ(plain.MinorDivisions(), 1);
  // Angles wrap into one full turn: -90 + 360 = 270 and 450 - 360 = 90.
  plain.SetLabelTextRotation(-90);
  EXPECT_EQ(plain.LabelTextRotation(), 270);
  plain.SetLabelTextRotation(450);
  EXPECT_EQ(plain.LabelTextRotation(), 90);
  plain.SetTitle("a\r\nb\nc");
  EXPECT_EQ(plain.Title(), "a\rb\rc");
  // Outer blanks go, the asterisk becomes a middle dot in UTF-8, and each unit is split into its
  // name and its exponent.
  plain.SetUnits(" m^3 * s^-1 ");
  EXPECT_EQ(plain.Units(), "m^3 \xC2\xB7 s^-1");
  // ASSERT stops the test here, since the lines below index the unit lists.
  ASSERT_EQ(plain.NumberUnits(), 2);
  EXPECT_EQ(plain.Unit()[0], "m");
  EXPECT_EQ(plain.UnitSup()[0], "3");
  EXPECT_EQ(plain.UnitSup()[1], "-1");
}

TEST(AxisSetters, Defaults) {
  Axis a;
  EXPECT_EQ(a.MinorWidth(), 0.0);
  EXPECT_EQ(a.MajorWidth(), 1.0);
  EXPECT_EQ(a.AxisWidth(), 1);
  EXPECT_EQ(a.MajorDivision(), 10);
  EXPECT_EQ(a.MinorDivisions(), 5);
  EXPECT_EQ(a.MajorTickPosition(), TickPositionEnum::Inside);
  EXPECT_EQ(a.TitleAlignment(), 38);
  EXPECT_TRUE(a.WrapTitle() && a.LabelMajorDivision() && a.AutoScaleMax() && a.AutoScaleMin() &&
              a.AutoMajorDivision() && a.AutoMinorDivisions());
}

struct CountingListener : AxisListener {
  int count = 0;
  void RefreshChart() override { ++count; }
};

TEST(AxisSetters, RefreshAndDeferral) {
  Axis a;
  CountingListener l;
  a.AddListener(&l);
  // Switching automatic scaling off refreshes nothing; switching it back on does.
  a.SetAutoScaleMax(false);
  EXPECT_EQ(l.count, 0);
  a.SetAutoScaleMax(true);
  EXPECT_EQ(l.count, 1);
  a.SetAxisColor(0);  // equal value
  a.SetValueAverage(5);
  EXPECT_EQ(l.count, 1);
  a.SetAllowRedraw(false);
  a.SetAxisColor(255);
  a.SetTitle("x");
  a.SetReverseOrder(true);
  EXPECT_EQ(l.count, 1);
  // The three changes made while redrawing was off arrive as a single refresh, taking the count
  // from 1 to 2.
  a.SetAllowRedraw(true);
  EXPECT_EQ(l.count, 2);
}

}  // namespace
