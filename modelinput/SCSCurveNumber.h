#pragma once
// The SCS runoff curve numbers of the hydrologic soil-cover complexes: land use,
// treatment or practice, hydrologic condition and hydrologic soil group. The
// field project window fills its calculated curve numbers from this table; the
// values are the table's own, never averaged.

#include <cstdint>
#include <string>

namespace SCSCurveNumber {

enum LandUseEnum : int32_t {
  LUFallow = 1,
  LURowCrop = 2,
  LUSmallGrain = 3,
  LUCloseSeedLegume = 4,
  LUPastureRange = 5,
  LUMeadow = 6,
  LUWoods = 7,
  LUFarmsteads = 8,
  LURoads = 9,
};

enum TreatmentEnum : int32_t {
  TNatural = 1,
  TStraightRow = 2,
  TContoured = 3,
  TTerraced = 4,
};

enum ConditionEnum : int32_t {
  HCGood = 1,
  HCFair = 2,
  HCPoor = 3,
};

enum HydroGroupEnum : int32_t {
  HGA = 1,
  HGB = 2,
  HGC = 3,
  HGD = 4,
};

// The curve number of a complex. Every combination gives a number: a land use
// outside 2 to 9 is fallow, a treatment or condition a land use does not know
// takes its "Natural or Straight Row" or "Fair" rows, a group outside 2 to 4 is A.
int32_t SCSCN(LandUseEnum LandUse, TreatmentEnum Treatment, ConditionEnum Condition, HydroGroupEnum HydroGroup);

// The code of a crop file's text (exact comparison; a text not listed takes the default).
int32_t LandUseCode(const std::string& Text);
int32_t TreatmentCode(const std::string& Text);
int32_t ConditionCode(const std::string& Text);
// The group of a soil file's text: its first letter in either case, A to D;
// below A gives A, above D gives D; an empty text gives A.
int32_t HydroGroupOf(const std::string& Text);

// A rotation year's calculated curve numbers: bare (fallow) and under its crop.
struct CalculatedNumbers {
  int32_t Fallow = 0, Crop = 0;
};
// Of a crop's codes (0: the year's crop file is missing) and the soil's group;
// codes outside their ranges are taken as their defaults (fallow, natural, fair, A).
CalculatedNumbers Calculated(int32_t LandUse, int32_t Treatment, int32_t Condition, int32_t HydroGroup);

}  // namespace SCSCurveNumber
