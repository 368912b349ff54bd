// Planned cells must give exactly the general writer's text: the model output
// files are compared byte for byte, and a plan's cell takes none of the
// general writer's checks.

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <string>

#include "common/CellPlan.h"
#include "common/LibraryContext.h"
#include "common/Text.h"

namespace {

// The cells of a plan as Text::PlannedCells writes them, with the cells it
// leaves written by the general writer.
template <std::size_t N>
std::string PlannedRow(const double (&values)[N], const Text::CellPlan<N>& plan, char point) {
  std::string line(plan.Chars + Text::kNumberCellRoom, '?');
  std::size_t size = 0;
  char* const end = Text::PlannedCells(line.data(), point, values, plan.Shapes.data(), N,
                                       [&](char* out, double value, int32_t decimals, int32_t width) {
                                         size = static_cast<std::size_t>(out - line.data());
                                         line.resize(size);
                                         Text::AppendNumberCell(line, value, decimals, width, true);
                                         size = line.size();
                                         line.resize(size + plan.Chars + Text::kNumberCellRoom, '?');
                                         return line.data() + size;
                                       });
  line.resize(static_cast<std::size_t>(end - line.data()));
  return line;
}

}  // namespace

// Every shape's cell holds the general writer's text for every kind of
// value: zeros of either sign, values on a half of their last decimal, values
// whose units are just below or above the common cell's range, too wide for
// their cell or for any cell the common one takes; divided or not; for every
// count of decimals; with the usual decimal point and another.
TEST(CellPlan, PlannedCellsAreTheGeneralWritersCells) {
  static constexpr auto kPlan = Text::MakeCellPlan(
      {{0, 1}, {0, 3}, {0, 10}, {1, 3}, {1, 5}, {1, 7}, {2, 3}, {2, 4}, {2, 6}, {2, 7, 43560.0}, {2, 8}, {3, 4},
       {3, 5}, {3, 7}, {3, 9, 43560.0}, {4, 6}, {4, 13, 43560.0}, {5, 8}, {6, 8}, {6, 31}, {2, 31, 3.0}});
  const double values[] = {0.0,          -0.0,         1089.0,      -1089.0,      0.125,        -0.125,  0.005,
                           2.675,        1.0005,       -0.004,      -0.0004,      0.05,         -0.05,   99.995,
                           999.995,      -9.995,       9999.95,     134217727.0,  134217728.0,  13421.77275,
                           0x1p27 / 1e6, 123456789.0,  1e15,        -1e15,        5e-324,       -5e-324, 1e-7,
                           12.5,         -12.5,        43560.0 * 0.0125, 1e300,   -1e300};
  for (const char* point : {".", ","}) {
    LibraryContext context;
    context.DecimalPoint = point;
    LibraryScope scope{context};
    for (double value : values) {
      double row[std::size(kPlan.Shapes)];
      std::string expected;
      for (std::size_t i = 0; i < std::size(row); ++i) {
        const Text::CellShape& shape = kPlan.Shapes[i];
        row[i] = value;
        Text::AppendNumberCell(expected, shape.Shown(value), shape.Decimals, shape.Width, true);
      }
      EXPECT_EQ(PlannedRow(row, kPlan, point[0]), expected)
          << "value " << Text::ShortestText(value) << " point " << point;
    }
  }
}
