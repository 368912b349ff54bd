#pragma once
// What the soil editor edits, and its rules: the layers from the surface down
// with the evaporation layer on top and the image layer below the profile, both
// following their neighbours; the thickness range of each layer; depth edits that
// move the following layers; adding, inserting and deleting layers; and the
// switch of the gravel basis. With the general values and the description it is
// one SoilDocument, loaded and stored apart from the widget. The window holds
// one SoilDocument and shows it; every rule here is tested without a window.
//
// Values are held in the units shown: thickness and depths in "in" or "cm",
// bulk density in "lb/ft^3" or "g/cm^3", gravel by volume or by weight.

#include <optional>
#include <string>
#include <vector>

#include "soilcalc/SoilTexture.h"

class Database;
class UnitConversion;

namespace FieldInputs {

using SoilHydrologyCalculations::PercentEnum;

// The layer grid's value columns, in their order.
enum class LayerValue { Thickness, Sand, Clay, OrganicMatter, Gravel, BulkDensity };

struct SoilLayer {
  std::optional<double> Thickness, Sand, Clay, OrganicMatter, Gravel, BulkDensity, Salinity;

  std::optional<double>& Value(LayerValue which);
  const std::optional<double>& Value(LayerValue which) const;
};

struct WaterTableRow {
  std::optional<double> Date;   // day number in the year 2000
  std::optional<double> Depth;  // in the thickness unit
};

// A value typed outside the limits of its grid column (a thickness outside its
// layer's range among them): the bounds as the message shows them.
struct RangeFault {
  std::string Lower, Upper;  // "3.0", "24.0"; one of them empty: the column has no such bound
  // "The value for this field must be between 3.0 & 24.0." and "Enter an appropriate value."
  std::string Message() const;
};

// What a column of the layer or water table grid takes: its least and greatest
// value (none: no bound), whether whole numbers, and the decimals of its bounds
// in the message (those of the column's display format).
struct ColumnLimits {
  std::optional<double> Least, Most;
  bool Whole = false;
  int Decimals = 0;
  // The fault of a typed value outside the limits; none within them.
  std::optional<RangeFault> Check(double value) const;
  // The value as the column takes it: rounded to a whole number where it takes whole numbers.
  double Taken(double value) const;
};

class SoilProfile {
 public:
  std::vector<SoilLayer> Layers;  // from the surface down
  std::vector<WaterTableRow> WaterTable;

  // Units of the held values.
  std::string ThicknessUnits = "in";
  std::string DensityUnits = "g/cm^3";
  PercentEnum GravelBasis = SoilHydrologyCalculations::Weight;
  std::string SalinityUnits = "dS/m";

  // The four layers of a new file (1, 5, 6, 6 in; sand and clay 20, organic
  // matter 0.7, gravel 0, bulk density 1.32 g/cm^3, salinity 0).
  static SoilProfile New();

  int Count() const { return static_cast<int>(Layers.size()); }
  // "1 (Evap)", "2", …, "n (Image)".
  std::string Label(int k) const;
  // Depth of the bottom of layer k (1-based): the sum of the thicknesses down to it.
  double Depth(int k) const;
  // The thickness range of layer k in the held unit: [f, f], [2f, 5f], [3f, 24f]
  // with f the factor from "in" to the thickness unit.
  std::pair<double, double> Range(int k, double inchFactor) const;

  // Thickness t typed for layer k: the fault when outside the range (nothing
  // changes), else the thickness is set and the image layer follows layer n-1.
  std::optional<RangeFault> SetThickness(int k, double t, double inchFactor);
  // The bottom of layer p (2 to n-1) moved to `depth`: its thickness follows, held
  // to its range; the following layers absorb the change down to their limits.
  void SetDepth(int p, double depth, double inchFactor);
  // The limits of a layer value's grid column in the held units: sand 2 to 95,
  // clay 2 to 60 and gravel 0 to 60 whole percents, organic matter 0 to 8 %, bulk
  // density 0 to the density of the gravel particles (2.65 g/cm^3), thickness not
  // below 0 (each layer's own range is Range()).
  ColumnLimits Limits(LayerValue which, UnitConversion& units) const;
  // Depths (of a layer's bottom, of the water table): not below 0.
  static ColumnLimits DepthLimits();

  // A texture value of layer k: layer 1 follows layer 2, layer n follows layer n-1.
  void SetTexture(int k, LayerValue which, std::optional<double> value);
  // The five texture values written at once, each as SetTexture writes it.
  void SetTextures(int k, double sand, double clay, double organicMatter, double gravel, double bulkDensity);

  // A copy of the last layer below it (the new image layer).
  void Add();
  // A copy of layer k directly below it.
  void Insert(int k);
  // Layers 3 to n-2 of a profile of 5 or more may be deleted.
  bool MayDelete(int k) const;
  bool Delete(int k);

  // Layer k's values as the impossible-layer check takes them (soilcalc/SoilTexture.h):
  // the held shares, the bulk density in g/cm^3, the thickness in the held unit.
  SoilHydrologyCalculations::LayerValues Checked(int k, UnitConversion& units) const;
  // Bulk density of layer k in g/cm^3 (nothing when empty or not above 0).
  std::optional<double> DensityGramsPerCm3(int k, UnitConversion& units) const;
  // Every layer's gravel to `basis`, with its bulk density / 2.65 as the density
  // ratio. When a layer holds gravel other than 0 without a bulk density above 0,
  // nothing changes, the basis included, and that layer's number is returned; 0
  // when converted.
  int ConvertGravelTo(PercentEnum basis, UnitConversion& units);
  // The gravel of each layer by weight, for the file; the number of the first
  // layer whose gravel by volume cannot be turned into weight (gravel above 0 and
  // no bulk density above 0) is returned in `faultLayer` and the result is empty.
  std::vector<std::optional<double>> GravelByWeight(UnitConversion& units, int& faultLayer) const;

  // Thickness, bulk density and water table depth to the given units.
  void ConvertUnits(const std::string& thicknessUnits, const std::string& densityUnits, UnitConversion& units);
};

// The general values of a soil file.
struct SoilGeneral {
  std::string HydrologicGroup = "A";
  std::optional<double> FC = 100, MaxDrainageRate = 1, EvaporationConductivity = 5;
  std::optional<double> Salinity, Nitrate, Tracer;
  std::string DrainageUnits = "in/day";
};

// What the soil editor edits: a soil file's description, general values and
// profile, in the units and on the gravel basis shown. The file holds gravel
// by weight, converted with each layer's bulk density.
struct SoilDocument {
  // None: the file holds no general record (the description stays as it was).
  std::optional<std::string> Description;
  SoilGeneral General;
  SoilProfile Profile;

  // The units the values are shown in.
  struct Shown {
    std::string Thickness, Density, Drainage;
    PercentEnum GravelBasis = SoilHydrologyCalculations::Weight;
  };

  // From the document's tables (a new profile when the file holds no layer),
  // to the units shown; values past a number are emptied and noted with the
  // action under way (EmptyNonFinite).
  static SoilDocument Load(Database& data, UnitConversion& units, const Shown& shown);
  // Into the document's tables, gravel by weight. The number of the first layer
  // whose gravel cannot be turned into weight is returned and nothing is stored;
  // 0 when stored.
  int Store(Database& data, UnitConversion& units) const;
  // Thickness, density and water table depths, and the drainage rate, to the units given.
  void ConvertUnits(const std::string& thickness, const std::string& density, const std::string& drainage,
                    UnitConversion& units);
  // Empties the values a conversion carried past a number (and notes them, and
  // the depths that sum past one, with the action under way).
  void EmptyNonFinite();
};

// The gravel basis from a unit name ("% Vol." is Volume, anything else Weight) and back.
PercentEnum GravelBasisOf(const std::string& units);
std::string GravelUnitsOf(PercentEnum basis);

}  // namespace FieldInputs
