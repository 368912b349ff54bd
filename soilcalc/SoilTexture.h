#pragma once
// What every user of the texture equations shares about a soil's inputs: the
// choices a soil is described and shown with (unit system, gravel units, equation
// set), the texture limits of each equation set, and the conversion of gravel
// between its share of the volume and its share of the weight.

#include <cstdint>
#include <optional>
#include <string>

namespace SoilHydrologyCalculations {

// The units a soil's figures are shown in.
enum UnitSystemEnum : int32_t { English = 1, SI = 2 };
// Whether gravel is given as a share of the volume or of the weight.
enum PercentEnum : int32_t { Volume = 1, Weight = 2 };
// Which texture equations give a soil's properties.
enum SoilEquationEnum : int32_t {
  Saxton2005Texture = 1,  // the 2004 routines (Saxton and Rawls)
  Saxton1986Texture = 2,  // the 1986 routines (Saxton)
  RawlsMorphology = 3,    // no texture estimate: callers skip the property routines
};

// The texture limits in whole percent: clay at most 60, sand and clay together at
// most 98 (silt never below 2), and a least sand and clay that is never below 2.
inline constexpr int32_t MaximumClay = 60;
inline constexpr int32_t MaximumSandPlusClay = 98;
inline constexpr int32_t LeastTextureMinimum = 2;

struct TextureLimits {
  int32_t SandMinimum = LeastTextureMinimum;
  int32_t ClayMinimum = LeastTextureMinimum;
  // The most sand: what the sum leaves beside the least clay.
  int32_t SandMaximum() const { return MaximumSandPlusClay - ClayMinimum; }
  // True when the texture lies within the limits.
  bool Holds(int32_t sand, int32_t clay) const {
    return sand >= SandMinimum && clay >= ClayMinimum && clay <= MaximumClay &&
           static_cast<int64_t>(sand) + clay <= MaximumSandPlusClay;
  }
  // Brings a texture within the limits, in this order: clay above 60 becomes 60 and
  // a sum above 98 lowers the clay; a value below its minimum is raised and sand
  // above its maximum lowered; a sum still above 98 (minimums that add up to more)
  // lowers the larger of the two, the clay on a tie. Returns true when the second
  // or third step moved a value.
  bool Limit(int32_t& sand, int32_t& clay) const;
};

// The textures the equations compute: sand and clay from 2 %. The 1986 equations
// take sand and clay below 5 % as 5 %, so they are offered textures from 5 % on;
// the other sets (and a value outside 1 to 3) from 2 %.
inline constexpr TextureLimits ComputedTextures{};
TextureLimits TextureLimitsOf(int32_t equation);

// The most gravel, in whole percent: 50 by volume, 65 by weight (any other units count as weight).
inline constexpr int32_t MaximumGravel(int32_t units) { return units == Volume ? 50 : 65; }

// The same gravel in the other unit: a volume fraction (`given` Volume) becomes the
// weight fraction, a weight fraction (`given` Weight) the volume fraction.
// `densityRatio` is the bulk density of the fine earth over the density of the
// gravel (2.65 g/cm^3): a layer's bulk density / 2.65, or 1 - saturation of the
// fine earth. Fractions 0 to 1; 0 stays 0.
double ConvertGravel(double fraction, PercentEnum given, double densityRatio);

// The texture no soil layer can have: sand and clay are both shares of the fine
// earth by weight, so together they are never more than 100 %. The soil editor
// refuses to save such a layer, the field project's Begin to run it and the
// field model input writer to write it, each with ImpossibleTextureText.
inline bool ImpossibleTexture(double sand, double clay) { return sand + clay > 100; }

// The "Data Error" text of such a layer (% by weight), naming the soil file and
// the layer (numbered from the top, the evaporation layer 1).
std::string ImpossibleTextureText(const std::string& soilFile, int32_t layer, double sand, double clay);

// The most a fine earth's bulk density can be: that of the stones, in g/cm^3.
inline constexpr double MaximumBulkDensity = 2.65;

// One layer's values as the checks take them: the shares in percent (sand, clay
// and organic matter by weight, gravel by weight or by volume), the bulk density
// in g/cm^3 and the thickness in `ThicknessUnits`. An empty share or bulk
// density is 0, as the writer takes it; an empty thickness is none (no value
// was given, and the writer's 0 for it stays as it is).
struct LayerValues {
  double Sand = 0, Clay = 0, OrganicMatter = 0, Gravel = 0, BulkDensity = 0;
  std::optional<double> Thickness;
  std::string ThicknessUnits;
};

// The "Data Error" text of a layer no soil can have, naming the soil file and
// the layer, for the first of these faults: a share below 0 % or above 100 %
// (in the order sand, clay, organic matter, gravel), sand and clay together
// above 100 % (ImpossibleTextureText), a bulk density below 0 or above
// MaximumBulkDensity (0 is a value the soil equations derive), a thickness of
// 0 or less. Empty when the layer can be. The soil editor's Save, the field
// project's Begin and the field model input writer refuse such a layer with it.
std::string ImpossibleLayerText(const std::string& soilFile, int32_t layer, const LayerValues& values);

}  // namespace SoilHydrologyCalculations
