// AppendNumberCell must give exactly the text of NumberCell: the model output
// files are compared byte for byte, so the fast path is checked against the
// general one on edge values and on many values of every magnitude.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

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
                           0.1 + 0.2, 1.0 / 3, -2.0 / 3, 4.412799827537228, 0.0015625};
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
