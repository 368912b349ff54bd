/*
 * Looks up runoff curve numbers in constant tables by land use, treatment, condition and
 * hydrologic group. The text functions turn a file's wording into codes, Calculated brings codes
 * into range and asks SCSCN for a fallow and a crop number, and SCSCN picks the table entry. No
 * step reports an error: unknown text or codes fall back to a default.
 */
#include "modelinput/SCSCurveNumber.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace SCSCurveNumber {
namespace {

using Groups = std::array<int32_t, 4>;  // hydrologic groups A to D

// One complex by condition: Good, Fair, Poor.
using ByCondition = std::array<Groups, 3>;

// One row of groups A to D, used whatever the treatment and condition.
constexpr Groups kFallow{77, 86, 91, 94};
constexpr Groups kMeadow{30, 58, 71, 78};
constexpr Groups kFarmsteads{59, 74, 82, 86};
constexpr Groups kRoads{73, 83, 89, 91};
constexpr ByCondition kWoods{{{25, 55, 70, 77}, {36, 60, 73, 79}, {45, 66, 77, 83}}};

// Row crop, small grain and close seed legume: straight row, contoured, terraced.
constexpr std::array<ByCondition, 3> kRowCrop{{
    {{{67, 78, 85, 89}, {70, 80, 87, 90}, {72, 81, 88, 91}}},
    {{{65, 75, 82, 86}, {68, 77, 83, 87}, {70, 79, 84, 88}}},
    {{{62, 71, 78, 81}, {64, 73, 79, 82}, {66, 74, 80, 82}}},
}};
// Indexed like the row crops by practice, condition and group: [1][2][1] is contoured, poor, group
// B, which gives 74.
constexpr std::array<ByCondition, 3> kSmallGrain{{
    {{{63, 75, 83, 87}, {64, 76, 84, 88}, {65, 76, 84, 88}}},
    {{{61, 73, 81, 84}, {62, 74, 82, 85}, {63, 74, 82, 85}}},
    {{{59, 70, 78, 81}, {60, 71, 79, 82}, {61, 71, 79, 82}}},
}};
constexpr std::array<ByCondition, 3> kCloseSeedLegume{{
    {{{58, 72, 81, 85}, {61, 75, 82, 87}, {66, 77, 85, 89}}},
    {{{55, 69, 78, 83}, {60, 72, 81, 84}, {64, 75, 83, 85}}},
    {{{51, 67, 76, 80}, {57, 70, 78, 82}, {63, 73, 80, 83}}},
}};
// Pasture or range: natural or straight row, contoured or terraced.
constexpr std::array<ByCondition, 2> kPasture{{
    {{{39, 61, 74, 80}, {49, 69, 79, 84}, {68, 79, 86, 89}}},
    {{{6, 35, 70, 79}, {25, 59, 75, 83}, {47, 67, 81, 88}}},
}};

// Maps to the row order of the tables, Good, Fair, Poor; anything but good or poor counts as fair.
std::size_t ConditionRow(ConditionEnum condition) {
  if (condition == HCGood) return 0;
  if (condition == HCPoor) return 2;
  return 1;
}

// Natural and straight row share the first practice.
std::size_t CroppedPractice(TreatmentEnum treatment) {
  if (treatment == TContoured) return 1;
  if (treatment == TTerraced) return 2;
  return 0;
}

}  // namespace

// Groups B to D become columns 1 to 3 and anything else column 0. A contoured row crop in good
// condition on group B reads kRowCrop[1][0][1], which is 75.
int32_t SCSCN(LandUseEnum LandUse, TreatmentEnum Treatment, ConditionEnum Condition, HydroGroupEnum HydroGroup) {
  const std::size_t group = (HydroGroup >= HGB && HydroGroup <= HGD) ? static_cast<std::size_t>(HydroGroup - 1) : 0;
  const std::size_t condition = ConditionRow(Condition);
  switch (LandUse) {
    case LURowCrop: return kRowCrop[CroppedPractice(Treatment)][condition][group];
    case LUSmallGrain: return kSmallGrain[CroppedPractice(Treatment)][condition][group];
    case LUCloseSeedLegume: return kCloseSeedLegume[CroppedPractice(Treatment)][condition][group];
    case LUPastureRange:
      return kPasture[(Treatment == TContoured || Treatment == TTerraced) ? 1 : 0][condition][group];
    case LUMeadow: return kMeadow[group];
    case LUWoods: return kWoods[condition][group];
    case LUFarmsteads: return kFarmsteads[group];
    case LURoads: return kRoads[group];
    default: return kFallow[group];
  }
}

// The match is exact, letter case included, and unmatched text counts as fallow. The texts must
// stay in the order of the codes, which start at 2: "Meadow" at index 4 gives 6.
int32_t LandUseCode(const std::string& Text) {
  static const char* const kTexts[] = {"Row Crop", "Small Grain", "Close Seed Legume", "Pasture or Range",
                                       "Meadow",   "Woods",       "Farmsteads",        "Roads"};
  for (int32_t i = 0; i < 8; ++i)
    if (Text == kTexts[i]) return i + 2;
  return LUFallow;
}

int32_t TreatmentCode(const std::string& Text) {
  if (Text == "Straight Row") return TStraightRow;
  if (Text == "Contoured") return TContoured;
  if (Text == "Terraced") return TTerraced;
  return TNatural;
}

int32_t ConditionCode(const std::string& Text) {
  if (Text == "Good") return HCGood;
  if (Text == "Poor") return HCPoor;
  return HCFair;
}

// Only the first letter counts: "b" and "B/D" both give 66 - 64 = 2. Other characters are clamped,
// so "Z" gives 4 and "1" gives 1.
int32_t HydroGroupOf(const std::string& Text) {
  if (Text.empty()) return HGA;
  char first = Text[0];
  if (first >= 'a' && first <= 'z') first = static_cast<char>(first - 'a' + 'A');
  return std::clamp<int32_t>(static_cast<unsigned char>(first) - 64, 1, 4);
}

// Bounds the plain numbers before casting them, so zeros for a missing crop file are accepted. Row
// crop, contoured, good on group B gives 86 for fallow and 75 for the crop.
CalculatedNumbers Calculated(int32_t LandUse, int32_t Treatment, int32_t Condition, int32_t HydroGroup) {
  const auto group = static_cast<HydroGroupEnum>(HydroGroup < 1 || HydroGroup > 4 ? 1 : HydroGroup);
  const auto landUse = static_cast<LandUseEnum>(LandUse < 1 || LandUse > 9 ? 1 : LandUse);
  const auto treatment = static_cast<TreatmentEnum>(Treatment < 1 || Treatment > 4 ? 1 : Treatment);
  const auto condition = static_cast<ConditionEnum>(Condition < 1 || Condition > 3 ? 2 : Condition);
  return {SCSCN(LUFallow, treatment, condition, group), SCSCN(landUse, treatment, condition, group)};
}

}  // namespace SCSCurveNumber
