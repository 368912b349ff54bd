// The evaporation defaults calculation: the rows derived from the annual value
// and the distribution, and the changes typed into the derived rows.

#include <gtest/gtest.h>

#include "common/DateTime.h"
#include "kovadesk/climate/EvaporationDefaults.h"

namespace {

using Climate::EvaporationDefaults;

TEST(EvaporationDefaults, NewDocumentIsPanWithTheDefaultDistribution) {
  EvaporationDefaults d = EvaporationDefaults::New();
  EXPECT_EQ(d.Method, Climate::Pan);
  EXPECT_DOUBLE_EQ(d.Distribution[0], 2.1);
  EXPECT_DOUBLE_EQ(d.Distribution[11], 2.5);
  EXPECT_NEAR(d.DistributionTotal(), 100.0, 1e-9);
  EXPECT_DOUBLE_EQ(d.Coefficient[0], 0.55);
  EXPECT_DOUBLE_EQ(d.Coefficient[11], 0.53);
  d.SetMethod(Climate::PenmanLake);
  for (double c : d.Coefficient) EXPECT_EQ(c, 1.0);
  EXPECT_EQ(Climate::MethodOf("Penman (Lake)"), Climate::PenmanLake);
  // Matching is case-sensitive, and a name that matches no method here comes back as Pan rather
  // than as an error.
  EXPECT_EQ(Climate::MethodOf("penman (lake)"), Climate::Pan);
}

TEST(EvaporationDefaults, DerivedRowsOfTheEdgeCases) {
  struct Case {
    const char* name;
    // Months count from 1 here and in SetMonthly and SetDaily, while the row arrays count from 0,
    // hence the month - 1 below.
    int month;          // the month given 10 %
    double monthly;     // expected monthly value of that month
    double daily;       // expected daily value
  };
  const Case cases[] = {
      {"January, 31 days", 1, 5.0, 5.0 / 31},
      {"February, 28 days", 2, 5.0, 5.0 / 28},
  };
  for (const Case& c : cases) {
    EvaporationDefaults d = EvaporationDefaults::New();
    d.Annual = 50;
    // Written straight into the row, so the other eleven shares stay as they were and the total is
    // no longer 100. Derive still takes 10 % of the annual 50, which is 5.0, without normalising.
    d.Distribution[c.month - 1] = 10;
    d.Derive();
    EXPECT_DOUBLE_EQ(d.Monthly[c.month - 1], c.monthly) << c.name;
    EXPECT_DOUBLE_EQ(d.Daily[c.month - 1], c.daily) << c.name;
  }
  EvaporationDefaults d = EvaporationDefaults::New();
  d.Annual = 50;
  d.Distribution[0] = 10;
  d.Derive();
  EXPECT_NEAR(d.Daily[0], 0.161, 0.0005);  // shown "0.161"
}

TEST(EvaporationDefaults, TypingAMonthlyValueRebalancesTheDistribution) {
  EvaporationDefaults d = EvaporationDefaults::New();
  d.Annual = 40;
  d.Derive();
  // A copy from before the edit, to show that the other eleven months keep their values. January
  // was 2.1 % of 40, or 0.84, so typing 3.1 moves the annual value to 42.26 and January's share to
  // about 7.34 %.
  const auto before = d.Monthly;
  d.SetMonthly(1, 3.1);
  EXPECT_DOUBLE_EQ(d.Daily[0], 0.1);
  double sum = 3.1;
  for (int k = 1; k < 12; ++k) sum += before[k];
  EXPECT_DOUBLE_EQ(d.Annual, sum);
  EXPECT_NEAR(d.DistributionTotal(), 100.0, 1e-9);
  for (int k = 0; k < 12; ++k) EXPECT_NEAR(d.Distribution[k], d.Monthly[k] / sum * 100, 1e-12);

  // Every month 0: every share and the annual value 0.
  for (int m = 1; m <= 12; ++m) d.SetMonthly(m, 0);
  // With a zero sum each share would be 0 / 0. The exact comparisons also rule out NaN, which
  // equals nothing.
  EXPECT_EQ(d.Annual, 0);
  EXPECT_EQ(d.DistributionTotal(), 0);

  // A daily value of 0.2 in April makes its monthly value 6.
  d = EvaporationDefaults::New();
  // April has 30 days, so 0.2 * 30 gives 6.
  d.SetDaily(4, 0.2);
  EXPECT_DOUBLE_EQ(d.Monthly[3], 6.0);
}

TEST(EvaporationDefaults, AnnualPetAndUnevenDistribution) {
  EvaporationDefaults d = EvaporationDefaults::New();
  d.Annual = 50;
  d.Distribution.fill(10);  // 120 %: accepted, the total shows it
  d.Derive();
  EXPECT_DOUBLE_EQ(d.DistributionTotal(), 120);
  double pet = 0;
  for (int k = 0; k < 12; ++k) pet += d.Monthly[k] * d.Coefficient[k];
  EXPECT_NEAR(d.AnnualPET(), pet, 1e-9);
}

TEST(EvaporationDefaults, ChartStepsEndFebruaryOnThe28th) {
  EvaporationDefaults d = EvaporationDefaults::New();
  d.Annual = 36.5;
  d.Derive();
  const auto points = d.Chart();
  // Each month gives two points, its first day at 2 * m and its last at 2 * m + 1. A wrong size
  // must stop the test before the indexing below.
  ASSERT_EQ(points.size(), 24u);
  EXPECT_EQ(points[0].Date, DateTime::DateSerial(2000, 1, 1));
  // 2000 is a leap year, yet the step ends on the 28th, in line with the 28 days that divide
  // February's monthly value.
  EXPECT_EQ(points[3].Date, DateTime::DateSerial(2000, 2, 28));
  EXPECT_EQ(points[23].Date, DateTime::DateSerial(2000, 12, 31));
  for (int m = 0; m < 12; ++m) {
    EXPECT_EQ(points[2 * m].Estimated, points[2 * m + 1].Estimated);
    EXPECT_DOUBLE_EQ(points[2 * m].Potential, d.Daily[m] * d.Coefficient[m]);
  }
}

}  // namespace
