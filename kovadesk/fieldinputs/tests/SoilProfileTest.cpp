// The soil editor's rules without a window: labels, thickness ranges and their
// messages, depth edits, the edge layers that follow their neighbours, adding,
// inserting and deleting layers, and the gravel basis.

#include <gtest/gtest.h>

#include <vector>

#include "kovadesk/fieldinputs/SoilProfile.h"
#include "units/UnitConversion.h"

namespace FieldInputs {
namespace {

using SoilHydrologyCalculations::Volume;
using SoilHydrologyCalculations::Weight;

// Starts from the new profile and copies its last layer into any added places, so everything
// except thickness keeps the new profile's values. Thicknesses are written straight into the
// layers, past the range checks and the carry-over of SetThickness, so a case may start from
// numbers that an edit would refuse.
SoilProfile WithThicknesses(const std::vector<double>& thicknesses) {
  SoilProfile soil = SoilProfile::New();
  soil.Layers.resize(thicknesses.size(), soil.Layers.back());
  for (size_t i = 0; i < thicknesses.size(); ++i) soil.Layers[i].Thickness = thicknesses[i];
  return soil;
}

// An empty thickness comes out as -1, so a comparison with the expected list fails instead of
// throwing.
std::vector<double> Thicknesses(const SoilProfile& soil) {
  std::vector<double> out;
  for (const auto& layer : soil.Layers) out.push_back(layer.Thickness.value_or(-1));
  return out;
}

// Depth takes layer numbers from 1 and gives the bottom of that layer, the running sum of
// thicknesses: 1, 5, 6, 6 gives 1, 6, 12, 18.
std::vector<double> Depths(const SoilProfile& soil) {
  std::vector<double> out;
  for (int k = 1; k <= soil.Count(); ++k) out.push_back(soil.Depth(k));
  return out;
}

TEST(SoilProfileTest, NewProfileLabelsDepthsAndDeletion) {
  SoilProfile soil = SoilProfile::New();
  ASSERT_EQ(soil.Count(), 4);
  EXPECT_EQ(soil.Label(1), "1 (Evap)");
  EXPECT_EQ(soil.Label(2), "2");
  EXPECT_EQ(soil.Label(3), "3");
  EXPECT_EQ(soil.Label(4), "4 (Image)");
  EXPECT_EQ(Depths(soil), (std::vector<double>{1, 6, 12, 18}));
  for (int k = 1; k <= 4; ++k) EXPECT_FALSE(soil.MayDelete(k)) << k;

  soil.Add();
  EXPECT_EQ(Thicknesses(soil), (std::vector<double>{1, 5, 6, 6, 6}));
  EXPECT_EQ(Depths(soil), (std::vector<double>{1, 6, 12, 18, 24}));
  EXPECT_EQ(soil.Label(5), "5 (Image)");
  EXPECT_EQ(soil.Label(4), "4");
  // The first two and the last two layers are held, so four layers leave nothing to delete and a
  // fifth frees only layer 3.
  for (int k = 1; k <= 5; ++k) EXPECT_EQ(soil.MayDelete(k), k == 3) << k;
}

// With ten or more layers only the last one is the image layer.
TEST(SoilProfileTest, LabelsFollowTheNumbersFromTenLayersOn) {
  SoilProfile soil = WithThicknesses(std::vector<double>(11, 6));
  for (int k = 2; k <= 10; ++k) EXPECT_EQ(soil.Label(k), std::to_string(k)) << k;
  EXPECT_EQ(soil.Label(11), "11 (Image)");
  // Deleting an inner layer renumbers those below it, so the image label moves from 11 to 10.
  soil.Delete(5);
  EXPECT_EQ(soil.Label(10), "10 (Image)");
  EXPECT_EQ(soil.Label(9), "9");
}

// Limits are held in inches and multiplied by the factor: layer 2 takes 2 to 5 and layer 3 takes 3
// to 24, both ends included. The message rounds to one decimal, but the check does not: in
// centimetres layer 3 ends at 60.96, which is accepted although the message would show 61.0.
TEST(SoilProfileTest, ThicknessRangesAndTheirMessages) {
  struct Case {
    int layer;
    double thickness;
    double factor;  // from "in" to the thickness unit
    const char* lower;  // empty: accepted
    const char* upper;
  };
  const Case cases[] = {
      {3, 2.5, 1, "3.0", "24.0"}, {2, 5, 1, "", ""},       {2, 5.5, 1, "2.0", "5.0"},
      {3, 24, 1, "", ""},         {3, 3, 1, "", ""},       {2, 13, 2.54, "5.1", "12.7"},
      {3, 7, 2.54, "7.6", "61.0"}, {2, 12.7, 2.54, "", ""}, {3, 60.96, 2.54, "", ""},
  };
  for (const Case& c : cases) {
    SoilProfile soil = WithThicknesses({1, 5, 6, 6, 6});
    const auto before = Thicknesses(soil);
    const auto fault = soil.SetThickness(c.layer, c.thickness, c.factor);
    if (*c.lower) {
      ASSERT_TRUE(fault) << c.layer << " " << c.thickness;
      EXPECT_EQ(fault->Message(), std::string("The value for this field must be between ") + c.lower + " & " +
                                      c.upper + ".\nEnter an appropriate value.");
      // A refused thickness must leave the whole profile as it was, neighbours included.
      EXPECT_EQ(Thicknesses(soil), before);
    } else {
      EXPECT_FALSE(fault) << c.layer << " " << c.thickness;
      EXPECT_DOUBLE_EQ(soil.Layers[c.layer - 1].Thickness.value(), c.thickness);
    }
  }
  // Layer n-1's thickness carries to the image layer; the layers below keep theirs.
  SoilProfile soil = WithThicknesses({1, 5, 6, 6, 6});
  EXPECT_FALSE(soil.SetThickness(4, 10, 1));
  EXPECT_EQ(Thicknesses(soil), (std::vector<double>{1, 5, 6, 10, 10}));
  EXPECT_EQ(Depths(soil), (std::vector<double>{1, 6, 12, 22, 32}));
}

// A new depth changes the layer's own thickness, and the layer below gives or takes the difference
// so that deeper boundaries stay put. Layer 3 moved from 12 to 14 grows to 8 and layer 4 shrinks
// to 4, still ending at 18. At 20 layer 4 would have -2 left, so it gets the minimum of 3, which
// the image layer copies. Layer 2 moved to 10 would be 9 thick, above its limit of 5, so nothing
// changes.
TEST(SoilProfileTest, DepthEditsMoveTheFollowingLayers) {
  struct Case {
    std::vector<double> thicknesses;
    int layer;
    double depth;
    std::vector<double> expected;
  };
  const Case cases[] = {
      {{1, 5, 6, 6, 6, 6}, 3, 14, {1, 5, 8, 4, 6, 6}},
      {{1, 5, 6, 6, 6}, 3, 20, {1, 5, 14, 3, 3}},
      {{1, 5, 6, 6, 6}, 2, 4, {1, 3, 8, 6, 6}},
      {{1, 5, 6, 6, 6}, 2, 10, {1, 5, 6, 6, 6}},
  };
  for (const Case& c : cases) {
    SoilProfile soil = WithThicknesses(c.thicknesses);
    soil.SetDepth(c.layer, c.depth, 1);
    EXPECT_EQ(Thicknesses(soil), c.expected) << c.layer << " to " << c.depth;
  }
  SoilProfile soil = WithThicknesses({1, 5, 6, 6, 6, 6});
  soil.SetDepth(3, 14, 1);
  EXPECT_EQ(Depths(soil), (std::vector<double>{1, 6, 14, 18, 24, 30}));
}

// Layer 1 takes its texture from layer 2 and the last layer from the one above it. An edit to
// layer 3 of five therefore reaches no other layer. Layer numbers count from 1, while indexes into
// Layers count from 0.
TEST(SoilProfileTest, EdgeLayersFollowTheirNeighbours) {
  SoilProfile soil = WithThicknesses({1, 5, 6, 6, 6});
  soil.SetTexture(2, LayerValue::Sand, 40);
  EXPECT_EQ(soil.Layers[0].Sand, 40);
  soil.SetTexture(4, LayerValue::Clay, 33);
  EXPECT_EQ(soil.Layers[4].Clay, 33);
  soil.SetTexture(3, LayerValue::Sand, 50);
  EXPECT_EQ(soil.Layers[0].Sand, 40);
  EXPECT_EQ(soil.Layers[1].Sand, 40);
  EXPECT_EQ(soil.Layers[3].Sand, 20);
  // Three layers: layer 2 is both.
  SoilProfile three = WithThicknesses({1, 5, 5});
  three.SetTextures(2, 30, 25, 1.5, 4, 1.4);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(three.Layers[k].BulkDensity, 1.4) << k;
}

TEST(SoilProfileTest, InsertPlacesACopyBelowWithoutSalinity) {
  SoilProfile soil = WithThicknesses({1, 5, 6, 7, 6});
  soil.Layers[2].Sand = 55;
  soil.Insert(3);
  ASSERT_EQ(soil.Count(), 6);
  EXPECT_EQ(soil.Layers[3].Sand, 55);
  EXPECT_EQ(soil.Layers[3].Thickness, 6);
  EXPECT_FALSE(soil.Layers[3].Salinity.has_value());
  EXPECT_EQ(soil.Layers[4].Thickness, 7);
  // Layer 2 and the last but one are refused even with six layers; deleting the inserted layer 4
  // then restores the original thicknesses.
  EXPECT_FALSE(soil.Delete(2));
  EXPECT_FALSE(soil.Delete(5));
  EXPECT_TRUE(soil.Delete(4));
  EXPECT_EQ(Thicknesses(soil), (std::vector<double>{1, 5, 6, 7, 6}));
}

TEST(SoilProfileTest, GravelBasisThroughTheBulkDensity) {
  UnitConversion units;
  SoilProfile soil = WithThicknesses({1, 5, 6, 6});
  for (auto& layer : soil.Layers) layer.Gravel = 20;
  soil.Layers[2].Gravel = 0;
  soil.Layers[3].BulkDensity.reset();
  // Gravel above 0 without a density cannot be converted: nothing changes, the
  // basis included, so no value stands under the other basis's unit.
  EXPECT_EQ(soil.ConvertGravelTo(Volume, units), 4);
  EXPECT_EQ(soil.GravelBasis, Weight);
  EXPECT_EQ(*soil.Layers[0].Gravel, 20);
  EXPECT_EQ(*soil.Layers[3].Gravel, 20);
  soil.Layers[3].Gravel = 0;  // no gravel needs no density
  EXPECT_EQ(soil.ConvertGravelTo(Volume, units), 0);
  EXPECT_EQ(soil.GravelBasis, Volume);
  EXPECT_NEAR(*soil.Layers[0].Gravel, 11.0738, 1e-4);
  EXPECT_EQ(*soil.Layers[2].Gravel, 0);
  EXPECT_EQ(*soil.Layers[3].Gravel, 0);
  EXPECT_EQ(soil.ConvertGravelTo(Volume, units), 0);  // the basis already held: nothing changes
  EXPECT_NEAR(*soil.Layers[0].Gravel, 11.0738, 1e-4);
  soil.ConvertGravelTo(Weight, units);
  EXPECT_NEAR(*soil.Layers[0].Gravel, 20, 1e-9);

  // A density in lb/ft^3 is taken in g/cm^3.
  SoilProfile english = WithThicknesses({1, 5, 6, 6});
  // The stored density becomes about 82.4 here, so the result below matches only if the conversion
  // turns it back into 1.32 first.
  english.ConvertUnits("in", "lb/ft^3", units);
  english.Layers[1].Gravel = 20;
  english.ConvertGravelTo(Volume, units);
  EXPECT_NEAR(*english.Layers[1].Gravel, 11.0738, 1e-4);

  // By volume without a density, gravel above 0 cannot be written by weight.
  SoilProfile fault = WithThicknesses({1, 5, 6, 6});
  // Setting the basis directly relabels the values without converting them.
  fault.GravelBasis = Volume;
  fault.Layers[2].Gravel = 5;
  // A density of 0 counts as missing, just like an empty one.
  fault.Layers[2].BulkDensity = 0;
  fault.Layers[1].BulkDensity.reset();  // gravel 0: fine
  int layer = 0;
  // Failure shows as an empty list with the layer number in the second argument; success sets that
  // argument back to 0.
  EXPECT_TRUE(fault.GravelByWeight(units, layer).empty());
  EXPECT_EQ(layer, 3);
  fault.Layers[2].BulkDensity = 1.32;
  fault.Layers[2].Gravel = 11.07383;
  const auto weights = fault.GravelByWeight(units, layer);
  EXPECT_EQ(layer, 0);
  ASSERT_EQ(weights.size(), 4u);
  EXPECT_NEAR(*weights[2], 20, 1e-3);
  EXPECT_EQ(*weights[1], 0);
}

// One call converts thicknesses, bulk densities and water table depths together, each from the
// unit the profile currently holds. The way back is compared within a tolerance because repeated
// factors can leave rounding in the last digits.
TEST(SoilProfileTest, UnitSwitchRoundTrip) {
  UnitConversion units;
  SoilProfile soil = SoilProfile::New();
  soil.WaterTable.push_back({36526, 54});
  soil.ConvertUnits("cm", "g/cm^3", units);
  EXPECT_EQ(Thicknesses(soil), (std::vector<double>{2.54, 12.7, 15.24, 15.24}));
  EXPECT_DOUBLE_EQ(*soil.WaterTable[0].Depth, 54 * 2.54);
  soil.ConvertUnits("in", "lb/ft^3", units);
  EXPECT_NEAR(*soil.Layers[1].BulkDensity, 82.4, 0.01);
  soil.ConvertUnits("in", "g/cm^3", units);
  EXPECT_NEAR(*soil.Layers[1].BulkDensity, 1.32, 1e-12);
  EXPECT_NEAR(*soil.Layers[1].Thickness, 5, 1e-12);
  EXPECT_NEAR(*soil.WaterTable[0].Depth, 54, 1e-12);
}

}  // namespace
}  // namespace FieldInputs
