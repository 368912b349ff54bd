// AppendNumberCell must give exactly the text of NumberCell: the model output
// files are compared byte for byte, so the fast path is checked against the
// general one on edge values and on many values of every magnitude.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "common/LibraryContext.h"
#include "common/NumberCell.h"
#include "common/Text.h"

namespace {

// The cell of AppendNumberCell and, with a point of one ASCII character, of
// the inline writer the model rows use.
void ExpectSame(double value, int32_t decimals, int32_t width, bool tab) {
  std::string fast = "x";
  Text::AppendNumberCell(fast, value, decimals, width, tab);
  const std::string expected = Text::NumberCell(value, decimals, width, tab);
  EXPECT_EQ(fast, "x" + expected) << "value " << Text::ShortestText(value) << " decimals " << decimals << " width "
                                  << width;
  char room[Text::kNumberCellRoom];
  const std::string& point = CurrentLibrary().DecimalPoint;
  if (point.size() != 1 || static_cast<unsigned char>(point[0]) >= 0x80) return;
  if (const char* end = Text::NumberCellCharsInline(room, value, decimals, width, tab, point[0])) {
    EXPECT_EQ(std::string(static_cast<const char*>(room), end), expected)
        << "inline: value " << Text::ShortestText(value) << " decimals " << decimals << " width " << width;
  }
}

// A library whose decimal point is set, as every model's is.
class NumberCellFastTest : public ::testing::Test {
 protected:
  NumberCellFastTest() { context_.DecimalPoint = "."; }
  LibraryContext context_;
  LibraryScope scope_{context_};
};

TEST_F(NumberCellFastTest, EdgeValuesMatchTheGeneralCell) {
  const double values[] = {0.0, -0.0, 0.5, -0.5, 0.005, -0.005, 0.004999, 0.0049999999999999,
                           0.015, 1.005, 2.675, 9.995, 99.995, 999.9995, -9.995, 0.95, 9.5,
                           123456789.125, 1e15, 1e21, 1e300, -1e300, 5e-324, 1e-7,
                           std::numeric_limits<double>::max(), std::numeric_limits<double>::lowest(),
                           0.1 + 0.2, 1.0 / 3, -2.0 / 3, 4.412799827537228, 0.0015625,
                           // Exact halves, which round away from zero without decimals.
                           12.5, -13.5, 0x1p49 + 0.5, -(0x1p50 - 0.5), 0x1p50 + 0.5, 0x1p52 + 0.5};
  for (double value : values)
    for (int32_t decimals : {-1, 0, 1, 2, 3, 6, 17, 30})
      for (int32_t width : {-3, 0, 3, 7, 9, 31, 32, 33, 40})
        for (bool tab : {false, true}) ExpectSame(value, decimals, width, tab);
}

TEST_F(NumberCellFastTest, RandomValuesMatchTheGeneralCell) {
  std::mt19937_64 random(20261216);
  std::uniform_real_distribution<double> mantissa(-10, 10);
  std::uniform_int_distribution<int> exponent(-8, 16);
  std::uniform_int_distribution<int> decimalCount(0, 17);
  std::uniform_int_distribution<int> width(3, 12);
  for (int i = 0; i < 300000; ++i) {
    double value = mantissa(random) * std::pow(10.0, exponent(random));
    const int decimals = i % 3 == 0 ? decimalCount(random) : decimalCount(random) % 5;
    // Values on or next to a half of the last decimal, where the rounding decides.
    if (i % 4 == 0) {
      const double unit = std::pow(10.0, -decimals);
      value = (std::round(value / unit) + 0.5) * unit;
      if (i % 8 == 0) value = std::nextafter(value, i % 16 == 0 ? 0.0 : 1e300);
    }
    ExpectSame(value, decimals, width(random), i % 2 == 0);
  }
}

// The digit writer of the common cell, which writes the digits in place over
// blanks: every count of whole digits and of decimals, every width that holds
// the text (and the narrower ones), both signs.
TEST_F(NumberCellFastTest, EveryDigitCountMatchesTheGeneralCell) {
  std::mt19937_64 random(39);
  for (int decimals = 0; decimals <= 10; ++decimals) {
    for (int digits = 1; digits <= 16; ++digits) {
      std::uniform_int_distribution<std::int64_t> units(digits == 1 ? 0 : static_cast<std::int64_t>(std::pow(10.0, digits - 1)),
                                                        static_cast<std::int64_t>(std::pow(10.0, digits)) - 1);
      for (int i = 0; i < 40; ++i) {
        const std::int64_t count = i == 0 ? units.min() : i == 1 ? units.max() : units(random);
        const double value = static_cast<double>(count) / std::pow(10.0, decimals);
        for (int32_t width = 1; width <= 33; ++width) {
          ExpectSame(value, decimals, width, true);
          ExpectSame(-value, decimals, width, false);
        }
      }
    }
  }
}

// Many random values through the cell writer itself, against the general
// cell, with the widths and decimals of the model tables.
TEST_F(NumberCellFastTest, CellCharsMatchTheGeneralCellOnRandomValues) {
  std::mt19937_64 random(2026);
  std::uniform_real_distribution<double> mantissa(-1, 1);
  std::uniform_int_distribution<int> exponent(-6, 9);
  std::uniform_int_distribution<int> decimalCount(0, 9);
  std::uniform_int_distribution<int> width(1, 32);
  for (int i = 0; i < 1000000; ++i) {
    const double value = mantissa(random) * std::pow(10.0, exponent(random));
    const int decimals = decimalCount(random);
    const int cellWidth = width(random);
    char room[Text::kNumberCellRoom];
    const char* end = Text::NumberCellChars(room, value, decimals, cellWidth, true, '.');
    if (!end) continue;  // the general route, checked above
    const std::string expected = Text::NumberCell(value, decimals, cellWidth, true);
    ASSERT_EQ(std::string(static_cast<const char*>(room), end), expected)
        << "value " << Text::ShortestText(value) << " decimals " << decimals << " width " << cellWidth;
    end = Text::NumberCellCharsInline(room, value, decimals, cellWidth, true, '.');
    ASSERT_EQ(std::string(static_cast<const char*>(room), end), expected)
        << "inline: value " << Text::ShortestText(value) << " decimals " << decimals << " width " << cellWidth;
  }
}

// The rounding of the common cell answers only where NearestUnits, the
// general writer's rounding, answers too, and then with the same units: on
// halves and their binary neighbours (which both must refuse), on values
// just far enough from a half, at the ends of its range and on millions of
// values of every size below it.
TEST(NearestUnitsBelow2p27, AnswersOnlyWhereTheGeneralRoundingDoesAndAlike) {
  std::size_t answered = 0, checked = 0;
  const auto check = [&](double x) {
    ASSERT_TRUE(x >= 0 && x < 0x1p27) << x;
    std::uint64_t fast = 0, general = 0;
    ++checked;
    if (!Digits::NearestUnitsBelow2p27(x, fast)) return;
    ++answered;
    ASSERT_TRUE(Digits::NearestUnits(x, 0, general)) << "refused by the general rounding: " << Text::ShortestText(x);
    ASSERT_EQ(fast, general) << Text::ShortestText(x);
  };
  for (double whole : {0.0, 1.0, 2.0, 9.0, 99.0, 12345.0, 999999.0, 16777215.0, 0x1p26, 0x1p27 - 2}) {
    const double half = whole + 0.5;
    std::uint64_t units = 0;
    EXPECT_FALSE(Digits::NearestUnitsBelow2p27(half, units)) << "a tie: " << whole;
    double below = half, above = half;
    for (int step = 0; step < 4; ++step) {
      below = std::nextafter(below, 0.0);
      above = std::nextafter(above, 1e300);
      EXPECT_FALSE(Digits::NearestUnitsBelow2p27(below, units)) << "next to a tie: " << whole;
      EXPECT_FALSE(Digits::NearestUnitsBelow2p27(above, units)) << "next to a tie: " << whole;
    }
    // Far enough from the half to be answered, on either side.
    for (double offset : {-0x1p-20, 0x1p-20, -0.25, 0.25, -0.5, 0.4999}) {
      const double x = half + offset;
      check(x);
      if (x < 0x1p20) {
        EXPECT_TRUE(Digits::NearestUnitsBelow2p27(x, units)) << Text::ShortestText(x);
        EXPECT_EQ(units, static_cast<std::uint64_t>(std::floor(x + 0.5))) << Text::ShortestText(x);
      }
    }
  }
  for (double x : {0.0, 5e-324, 1e-300, 0x1p-30, 0.49, 0.51, std::nextafter(0x1p27, 0.0), 0x1p27 - 0.75})
    check(x);
  std::mt19937_64 random(27);
  std::uniform_real_distribution<double> fraction(0, 1);
  std::uniform_int_distribution<int> exponent(-12, 26);
  std::uniform_int_distribution<int> nudge(-40, 40);
  for (int i = 0; i < 3000000; ++i) {
    double x = std::ldexp(1 + fraction(random), exponent(random));
    if (i % 3 == 0) {  // a few places in the last bit from a half
      x = std::floor(x) + 0.5;
      for (int n = nudge(random); n != 0; n += n < 0 ? 1 : -1) x = std::nextafter(x, n < 0 ? 0.0 : 1e300);
    }
    if (x >= 0x1p27) continue;
    check(x);
    if (HasFatalFailure()) return;
  }
  // Away from halves it answers, so the common cell is written inline.
  EXPECT_GT(answered, checked / 2);
}

// The common cell against the general writer on the values that decide its
// text: halves of the last decimal and their binary neighbours, the ends of
// its range (2^27 units) and of the general writer's (2^50, 2^51), zeros of
// both signs, negatives, widths too small, just wide enough and too wide,
// every count of decimals, a point that is not ".", huge and tiny values.
TEST_F(NumberCellFastTest, CommonCellMatchesTheGeneralWriterOnHardValues) {
  std::vector<double> values = {0.0, -0.0, 5e-324, -5e-324, 1e-7, 1e300, -1e300, std::numeric_limits<double>::max(),
                                std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN(),
                                0.995, 9.995, 99.995, 999.995, 9999.995, 0.0049999999999999, 2.675, 1.005};
  for (int decimals = 0; decimals <= 6; ++decimals) {
    const double unit = std::pow(10.0, -decimals);
    for (double units : {0.0, 1.0, 4.0, 9.0, 99.0, 100.0, 999.0, 1000.0, 9999.0, 10000.0, 12344.0, 99999.0, 0x1p27 - 1,
                          0x1p27, 0x1p50, 0x1p51}) {
      const double half = (units + 0.5) * unit;
      double below = half, above = half;
      for (int step = 0; step < 3; ++step) {
        values.insert(values.end(), {below, above, -below, -above});
        below = std::nextafter(below, 0.0);
        above = std::nextafter(above, 1e300);
      }
      values.insert(values.end(), {units * unit, -units * unit, (units + 0.25) * unit, (units + 0.75) * unit});
    }
  }
  char common[Text::kNumberCellRoom], general[Text::kNumberCellRoom];
  std::size_t inline_ = 0;
  for (double value : values)
    for (int32_t decimals : {-1, 0, 1, 2, 3, 4, 5, 6, 7})
      for (int32_t width : {0, 1, 3, 4, 5, 6, 7, 8, 9, 12, 31, 32, 33})
        for (char point : {'.', ','})
          for (bool tab : {true, false}) {
            const char* end = Text::CommonNumberCellChars(common, value, decimals, width, tab, point);
            if (!end) continue;
            ++inline_;
            const char* expected = Text::NumberCellChars(general, value, decimals, width, tab, point);
            ASSERT_NE(expected, nullptr) << "the general writer refuses " << Text::ShortestText(value);
            ASSERT_EQ(std::string_view(common, static_cast<std::size_t>(end - common)),
                      std::string_view(general, static_cast<std::size_t>(expected - general)))
                << "value " << Text::ShortestText(value) << " decimals " << decimals << " width " << width
                << " point " << point;
            if (point == '.' && !tab) ExpectSame(value, decimals, width, tab);  // and the string cell
          }
  EXPECT_GT(inline_, values.size());
}

// Millions of random values through the common cell and the general writer:
// every size from tiny to beyond the common range, every count of decimals
// the common cell takes, narrow and wide cells, a third of the values on or
// next to a half of their last decimal.
TEST(CommonNumberCell, MatchesTheGeneralWriterOnRandomValues) {
  std::mt19937_64 random(271828);
  std::uniform_real_distribution<double> mantissa(-10, 10);
  std::uniform_int_distribution<int> exponent(-9, 9);
  std::uniform_int_distribution<int> decimalCount(0, 6);
  std::uniform_int_distribution<int> width(1, 33);
  char common[Text::kNumberCellRoom], general[Text::kNumberCellRoom];
  for (int i = 0; i < 4000000; ++i) {
    double value = mantissa(random) * std::pow(10.0, exponent(random));
    const int decimals = decimalCount(random);
    if (i % 3 == 0) {
      const double unit = std::pow(10.0, -decimals);
      value = (std::round(value / unit) + 0.5) * unit;
      if (i % 6 == 0) value = std::nextafter(value, i % 12 == 0 ? 0.0 : 1e300);
    }
    const int32_t cellWidth = width(random);
    const char* end = Text::CommonNumberCellChars(common, value, decimals, cellWidth, true, '.');
    if (!end) continue;
    const char* expected = Text::NumberCellChars(general, value, decimals, cellWidth, true, '.');
    ASSERT_NE(expected, nullptr) << "the general writer refuses " << Text::ShortestText(value);
    ASSERT_EQ(std::string_view(common, static_cast<std::size_t>(end - common)),
              std::string_view(general, static_cast<std::size_t>(expected - general)))
        << "value " << Text::ShortestText(value) << " decimals " << decimals << " width " << cellWidth;
  }
}

TEST_F(NumberCellFastTest, FollowsTheDecimalPointInForce) {
  for (const char* point : {".", ",", "\xC2\xB7", ""}) {
    LibraryContext context;
    context.DecimalPoint = point;
    LibraryScope scope(context);
    for (double value : {1.25, -0.004, 12345.678, 0.0})
      for (int32_t decimals : {0, 2}) ExpectSame(value, decimals, 9, true);
  }
}

}  // namespace
