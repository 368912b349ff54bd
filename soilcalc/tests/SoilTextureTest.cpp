// The texture limits of the equation sets and the gravel conversion that the soil
// water panel, the texture triangle, the soil editor and soil-properties share.

#include "soilcalc/SoilTexture.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>

#include "common/ErrorNumber.h"

namespace shc = SoilHydrologyCalculations;

TEST(TextureLimits, EachEquationSetOffersItsTextures) {
  EXPECT_EQ(shc::TextureLimitsOf(shc::Saxton1986Texture).SandMinimum, 5);
  EXPECT_EQ(shc::TextureLimitsOf(shc::Saxton1986Texture).ClayMinimum, 5);
  for (int32_t equation : {0, 1, 3, 7}) {
    EXPECT_EQ(shc::TextureLimitsOf(equation).SandMinimum, 2) << equation;
    EXPECT_EQ(shc::TextureLimitsOf(equation).SandMaximum(), 96) << equation;
  }
  const shc::TextureLimits& any = shc::ComputedTextures;
  EXPECT_TRUE(any.Holds(2, 2));
  EXPECT_TRUE(any.Holds(60, 38));
  EXPECT_FALSE(any.Holds(60, 39));
  EXPECT_FALSE(any.Holds(38, 61));
  EXPECT_FALSE(any.Holds(1, 20));
  EXPECT_FALSE(shc::TextureLimitsOf(shc::Saxton1986Texture).Holds(4, 20));
  EXPECT_EQ(shc::MaximumGravel(shc::Volume), 50);
  EXPECT_EQ(shc::MaximumGravel(shc::Weight), 65);
  EXPECT_EQ(shc::MaximumGravel(9), 65);
}

TEST(TextureLimits, LimitBringsATextureWithin) {
  struct Case {
    int32_t SandMinimum, ClayMinimum, Sand, Clay, WantSand, WantClay;
    bool Adjusted;
  };
  for (const Case& c : {Case{2, 2, 97, 5, 96, 2, true}, {2, 2, 1, 99, 2, 60, true}, {2, 2, 50, 40, 50, 40, false},
                        {2, 2, 60, 39, 60, 38, false}, {2, 2, 38, 61, 38, 60, false}, {50, 50, 10, 10, 50, 48, true},
                        {5, 5, 3, 3, 5, 5, true}, {2, 2, INT32_MIN, INT32_MAX, 2, 60, true},
                        {2, 2, INT32_MAX, INT32_MAX, 96, 2, true}}) {
    const shc::TextureLimits limits{c.SandMinimum, c.ClayMinimum};
    int32_t sand = c.Sand, clay = c.Clay;
    EXPECT_EQ(limits.Limit(sand, clay), c.Adjusted) << c.Sand << "," << c.Clay;
    EXPECT_EQ(sand, c.WantSand) << c.Sand << "," << c.Clay;
    EXPECT_EQ(clay, c.WantClay) << c.Sand << "," << c.Clay;
  }
}

TEST(GravelConversion, VolumeAndWeightByTheDensityRatio) {
  // A layer of bulk density 1.325 g/cm^3 (half the gravel's 2.65): 20 % of the volume
  // is a third of the weight.
  EXPECT_DOUBLE_EQ(shc::ConvertGravel(0.2, shc::Volume, 0.5), 0.2 / 0.6);
  EXPECT_NEAR(shc::ConvertGravel(0.2 / 0.6, shc::Weight, 0.5), 0.2, 1e-15);
  EXPECT_EQ(shc::ConvertGravel(0, shc::Weight, 0.5), 0);
  // Gravel as dense as the fine earth: the shares are the same.
  EXPECT_DOUBLE_EQ(shc::ConvertGravel(0.3, shc::Weight, 1.0), 0.3);
  for (double ratio : {0.4, 0.55, 0.7})
    for (double volume : {0.05, 0.25, 0.5}) {
      const double weight = shc::ConvertGravel(volume, shc::Volume, ratio);
      EXPECT_GT(weight, volume);  // gravel is the denser part
      EXPECT_NEAR(shc::ConvertGravel(weight, shc::Weight, ratio), volume, 1e-14);
    }
  EXPECT_THROW(shc::ConvertGravel(1, shc::Weight, 0), NumberedError);
}

// The first fault of a layer, in the order the checks take them; the bounds
// themselves, a bulk density of 0 and an empty thickness are no fault.
TEST(ImpossibleLayer, TheFirstFaultIsNamed) {
  auto layer = [](double sand, double clay, double organic, double gravel, double density,
                  std::optional<double> thickness) {
    return shc::LayerValues{sand, clay, organic, gravel, density, thickness, "cm"};
  };
  const struct {
    shc::LayerValues Values;
    std::string Fault;  // after "layer 4; ", empty: none
  } cases[] = {
      {layer(0, 100, 0, 100, 2.65, 0.5), ""},
      {layer(40, 20, 2, 0, 0, std::nullopt), ""},
      {layer(-0.5, 120, 0, 0, 1.4, 10), "-0.5 % sand"},
      {layer(40, 100.5, 0, 0, 1.4, 10), "100.5 % clay"},
      {layer(40, 20, 2, -3, 3, -1), "-3 % gravel"},
      {layer(60, 50, 2, 0, 3, -1), "60 % sand and 50 % clay"},
      {layer(40, 20, 2, 0, 2.651, -1), "a bulk density of 2.651 g/cm^3"},
      {layer(40, 20, 2, 0, -1, -1), "a bulk density of -1 g/cm^3"},
      {layer(40, 20, 2, 0, 1.4, -1), "a thickness of -1 cm"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Fault);
    const std::string text = shc::ImpossibleLayerText("s.ksl", 4, c.Values);
    if (c.Fault.empty()) {
      EXPECT_EQ(text, "");
    } else {
      EXPECT_EQ(text.rfind("The soil file \"s.ksl\" has " + c.Fault + " in layer 4; ", 0), 0u) << text;
    }
  }
}
