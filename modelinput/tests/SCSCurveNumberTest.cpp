#include <gtest/gtest.h>

#include "modelinput/SCSCurveNumber.h"

using namespace SCSCurveNumber;

namespace {

struct Case {
  int32_t landUse, treatment, condition, group, expected;
};

}  // namespace

// The table's own numbers, the examples of the lookup and the values outside
// each enumeration's range.
TEST(SCSCN, LooksUpTheTablesNumbers) {
  const Case cases[] = {
      {LURowCrop, TStraightRow, HCPoor, HGB, 81},   // a row crop, straight row, poor, group B
      {LUFallow, TStraightRow, HCPoor, HGB, 86},    // its fallow
      {LURowCrop, TStraightRow, HCGood, HGB, 78},
      {LUPastureRange, TTerraced, HCGood, HGA, 6},
      {LUCloseSeedLegume, TNatural, HCFair, HGA, 61},
      {LUCloseSeedLegume, TStraightRow, HCFair, HGD, 87},
      {LUSmallGrain, TTerraced, HCPoor, HGB, 71},
      {LURoads, TNatural, HCGood, HGD, 91},
      {LUMeadow, TTerraced, HCPoor, HGC, 71},
      {LUWoods, TContoured, HCPoor, HGD, 83},
      {LUFarmsteads, TNatural, HCFair, HGB, 74},
      {LURowCrop, TContoured, HCFair, HGC, 83},
      {0, 0, 0, 0, 77},                 // every value out of range: fallow, group A
      {12, TTerraced, HCGood, 7, 77},   // a land use above 9 is fallow
      {LURowCrop, 9, 9, HGB, 80},       // unknown treatment and condition: straight row, fair
      {LUPastureRange, TContoured, 0, HGC, 75},
      {LUWoods, TNatural, -1, HGA, 36},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.landUse << " " << c.treatment << " " << c.condition << " " << c.group);
    EXPECT_EQ(SCSCN(static_cast<LandUseEnum>(c.landUse), static_cast<TreatmentEnum>(c.treatment),
                    static_cast<ConditionEnum>(c.condition), static_cast<HydroGroupEnum>(c.group)),
              c.expected);
  }
}

// Good never gives a higher number than fair, nor fair than poor.
TEST(SCSCN, ABetterConditionNeverRaisesTheNumber) {
  for (int use = LUFallow; use <= LURoads; ++use)
    for (int treatment = TNatural; treatment <= TTerraced; ++treatment)
      for (int group = HGA; group <= HGD; ++group) {
        auto cn = [&](int condition) {
          return SCSCN(static_cast<LandUseEnum>(use), static_cast<TreatmentEnum>(treatment),
                       static_cast<ConditionEnum>(condition), static_cast<HydroGroupEnum>(group));
        };
        EXPECT_LE(cn(HCGood), cn(HCFair)) << use << " " << treatment << " " << group;
        EXPECT_LE(cn(HCFair), cn(HCPoor)) << use << " " << treatment << " " << group;
      }
}
