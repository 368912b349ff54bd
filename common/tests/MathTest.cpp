/*
 * Checks interpolation, rounding to a 32-bit integer and the splitting of unit texts against
 * tables of expected results. The fixture makes its own context current during each test, so
 * reported errors land in prompt_, where the numeric tests count them: valid input must add no
 * call, and refused input must return 0 and add one.
 */
#include "common/Math.h"
#include "common/Unit.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <memory>
#include <vector>

#include "common/Errors.h"
#include "common/LibraryContext.h"

namespace {

// Errors go to a recording prompt and a scratch event log.
class MathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    log_ = std::filesystem::temp_directory_path() / "kova-mathtest.log";
    context_.FileName = "MathTest";
    context_.EventLog.EventLogFile = log_.string();
    context_.Prompt = &prompt_;
    scope_ = std::make_unique<LibraryScope>(context_);
  }
  void TearDown() override {
    // Leaves the context first, so that it is no longer current when its log file is deleted.
    scope_.reset();
    std::filesystem::remove(log_);
  }

  LibraryContext context_;
  Errors::RecordingPrompt prompt_;
  std::unique_ptr<LibraryScope> scope_;
  std::filesystem::path log_;
};

TEST_F(MathTest, InterpolationHoldsTheEndValues) {
  // Index 0 unused.
  const std::vector<double> x = {0, 1, 2, 4};
  const std::vector<double> y = {0, 10, 20, 0};
  // Linear between points: 1.5 lies halfway from (1, 10) to (2, 20) and gives 15.
  const std::pair<double, double> cases[] = {{0.5, 10}, {1, 10}, {1.5, 15}, {2, 20}, {3, 10}, {4, 0}, {5, 0}};
  for (const auto& [at, expected] : cases) EXPECT_DOUBLE_EQ(Math::XYInterpolateDouble(at, x, y, 3), expected) << at;
  EXPECT_DOUBLE_EQ(Math::XYInterpolateDouble(5, x, y, 10), 0);  // lowered to the arrays' bound
  EXPECT_DOUBLE_EQ(Math::XYInterpolateDouble(3, x, y, 2), 20);  // only the first two points
  EXPECT_DOUBLE_EQ(Math::XYInterpolateDouble(3, x, y, 0), 0);
  EXPECT_DOUBLE_EQ(Math::XYInterpolateDouble(3, x, y, -4), 0);
  EXPECT_TRUE(prompt_.Calls.empty());
}

TEST_F(MathTest, InterpolationWithDuplicateX) {
  const std::vector<double> x = {0, 1, 2, 2, 3};
  const std::vector<double> y = {0, 5, 6, 8, 9};
  // At the shared x the later point wins. Right of it the line runs from 8 to 9, so 2.5 gives 8.5;
  // left of it from 5 to 6, so 1.5 gives 5.5.
  EXPECT_DOUBLE_EQ(Math::XYInterpolateDouble(2, x, y, 4), 8);
  EXPECT_DOUBLE_EQ(Math::XYInterpolateDouble(2.5, x, y, 4), 8.5);
  EXPECT_DOUBLE_EQ(Math::XYInterpolateDouble(1.5, x, y, 4), 5.5);
}

TEST_F(MathTest, InterpolationErrorsAreReported) {
  const std::vector<double> empty;
  const std::vector<double> y = {0, 1};
  EXPECT_DOUBLE_EQ(Math::XYInterpolateDouble(1, empty, y, 1), 0);
  EXPECT_DOUBLE_EQ(Math::XYInterpolateDouble(1, y, empty, 1), 0);
  EXPECT_EQ(prompt_.Calls.size(), 2u);
  // Without a count the arrays are never looked at: no error.
  EXPECT_DOUBLE_EQ(Math::XYInterpolateDouble(1, empty, empty, 0), 0);
  EXPECT_EQ(prompt_.Calls.size(), 2u);
}

TEST_F(MathTest, RoundInt) {
  // Halves go up, not away from zero: 2.5 gives 3 but -2.5 gives -2. A value a few millionths
  // below a half counts as one, so 0.499996 gives 1 while 0.49999 gives 0.
  const std::pair<double, int32_t> cases[] = {
      {0.49999, 0}, {0.499996, 1}, {-0.5, 0},     {2.5, 3},      {-2.5, -2},  {2.4999996, 3},
      {1.4, 1},     {-1.6, -2},    {0.0, 0},      {-0.000004, 0}, {2147483646.5, 2147483647},
      {-2147483648.4, -2147483648},
  };
  for (const auto& [value, expected] : cases) EXPECT_EQ(Math::RoundInt(value), expected) << value;
  EXPECT_TRUE(prompt_.Calls.empty());
  // Would round to 2147483648, one past the int32_t maximum.
  EXPECT_EQ(Math::RoundInt(2147483647.5), 0);
  EXPECT_EQ(Math::RoundInt(std::numeric_limits<double>::quiet_NaN()), 0);
  EXPECT_EQ(prompt_.Calls.size(), 2u);
}

TEST_F(MathTest, ParseUnits) {
  struct Case {
    std::string text;
    std::vector<std::string> parts, exponents;  // from index 1
  };
  // A ^ ends a part and the number after it is that part's exponent; what follows starts the next
  // part, so "/s" keeps its slash. Text without ^ is one part with an empty exponent.
  const Case cases[] = {
      {"ft^3/s^2", {"ft", "/s"}, {"3", "2"}},
      {"kg m^-2", {"kg m"}, {"-2"}},
      {"in/hr", {"in/hr"}, {""}},
      {"m^2", {"m"}, {"2"}},
      {"m^", {"m"}, {""}},
      {"", {}, {}},
      {"ft ^3 (x)", {"ft", " (x)"}, {"3", ""}},
      {"g\xC2\xB7m^2\xC2\xB7s^-1", {"g\xC2\xB7m", "\xC2\xB7s"}, {"2", "-1"}},
  };
  for (const Case& c : cases) {
    // Old entries must not survive the call, even for an empty text.
    std::vector<std::string> parts = {"stale"}, exponents = {"stale"};
    int32_t count = Unit::ParseUnits(c.text, parts, exponents);
    SCOPED_TRACE(c.text);
    ASSERT_EQ(count, static_cast<int32_t>(c.parts.size()));
    if (count == 0) {
      EXPECT_TRUE(parts.empty());
      EXPECT_TRUE(exponents.empty());
      continue;
    }
    EXPECT_EQ(std::vector<std::string>(parts.begin() + 1, parts.end()), c.parts);
    EXPECT_EQ(std::vector<std::string>(exponents.begin() + 1, exponents.end()), c.exponents);
  }
}

}  // namespace
