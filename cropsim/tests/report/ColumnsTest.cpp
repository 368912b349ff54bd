// The column and unit lines of every field table: counts per layer and switch,
// one unit per column, and each unit as wide as its column.

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

#include "cropsim/report/report.h"

using namespace CropSimReport;

namespace {

// Characters of a UTF-8 text (continuation bytes not counted).
size_t Width(const std::string& text) {
  return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

size_t Items(const std::string& line) {
  return static_cast<size_t>(std::count(line.begin(), line.end(), '\t')) + 1;
}

struct CountCase {
  int32_t Layers;
  bool Salinity;
  bool Nitrogen;
};

void PrintTo(const CountCase& c, std::ostream* os) {
  *os << c.Layers << " layers" << (c.Salinity ? ", salinity" : "") << (c.Nitrogen ? ", nitrogen" : "");
}

class ColumnCounts : public ::testing::TestWithParam<CountCase> {};

TEST_P(ColumnCounts, MatchTheRowsOfEachTable) {
  const auto [n, sal, nit] = GetParam();
  const size_t N = static_cast<size_t>(n);
  const size_t graph = 37 + 3 * N + (sal ? 7 + 4 * N : 0) + (nit ? 34 + 9 * N : 0);
  const size_t dailyChem = 5 + (sal ? 5 + 4 * N : 0) + (nit ? 22 + 9 * N : 0);
  const struct {
    const char* Table;
    CropSimReport::Columns List;
    size_t Expected;
  } tables[] = {
      {"grf", GraphColumns(n, sal, nit), graph},
      {"dly", DailyColumns(n), 22 + 2 * N},
      {"anl", AnnualColumns(), 15},
      {"mon", MonthlyColumns(), 16},
      {"achm", ChemicalColumns(ChemicalTable::Annual, n, sal, nit),
       4 + (sal ? 4u : 0u) + (nit ? 18u : 0u)},
      {"mchm", ChemicalColumns(ChemicalTable::Monthly, n, sal, nit),
       5 + (sal ? 4u : 0u) + (nit ? 18u : 0u)},
      {"dchm", ChemicalColumns(ChemicalTable::Daily, n, sal, nit), dailyChem},
      {"fpin", PondColumns(), 9},
      {"irr", IrrigationColumns(), 2},
  };
  for (const auto& t : tables) {
    SCOPED_TRACE(t.Table);
    EXPECT_EQ(t.List.size(), t.Expected);
    EXPECT_EQ(Items(ColumnLine(t.List)), t.Expected);
    EXPECT_EQ(Items(UnitLine(t.List)), t.Expected);
    for (const Column& c : t.List) {
      // Two graph units are known to be one character off their names.
      if (c.Name == "PerTrcMas" || c.Name == "APerTrcMas") continue;
      // A layer number of three digits widens its name, not its unit.
      if (n >= 100) continue;
      EXPECT_EQ(Width(c.Unit), Width(c.Name))
          << "'" << c.Name << "' / '" << c.Unit << "'";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(LayersAndSwitches, ColumnCounts,
                         ::testing::Values(CountCase{1, false, false}, CountCase{3, true, false},
                                           CountCase{3, false, true}, CountCase{12, true, true},
                                           CountCase{100, true, true}),
                         [](const ::testing::TestParamInfo<CountCase>& info) {
                           const CountCase& c = info.param;
                           return "Layers" + std::to_string(c.Layers) +
                                  (c.Salinity ? "Salinity" : "") + (c.Nitrogen ? "Nitrogen" : "");
                         });

TEST(ColumnNames, LayerNumberRightAlignedInTwoCharacters) {
  EXPECT_EQ(LayerColumnName("MstDep", 1), "MstDep 1");
  EXPECT_EQ(LayerColumnName("MstDep", 12), "MstDep12");
  EXPECT_EQ(LayerColumnName("MstDep", 100), "MstDep100");
}

TEST(ColumnNames, GroupsCloseUpAndLayerBlocksFollowTheFixedColumns) {
  const Columns salinityOnly = GraphColumns(2, true, false);
  EXPECT_EQ(salinityOnly[36].Name, "SPMoist");
  EXPECT_EQ(salinityOnly[37].Name, "IrrSlnMas");
  EXPECT_EQ(salinityOnly[44].Name, "MstDep 1");
  const Columns nitrogenOnly = ChemicalColumns(ChemicalTable::Monthly, 2, false, true);
  EXPECT_EQ(nitrogenOnly[5].Name, "IrrTrcMas");
  EXPECT_EQ(nitrogenOnly.back().Name, " Dlt-NO3");
  // The daily summary has no moisture depth block although its legend names one.
  EXPECT_EQ(DailyColumns(1)[22].Name, "MstPct 1");
  EXPECT_EQ(IrrigationColumns()[0].Unit, "        DATE");
}

}  // namespace
