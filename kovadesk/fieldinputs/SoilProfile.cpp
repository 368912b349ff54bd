#include "kovadesk/fieldinputs/SoilProfile.h"

#include <algorithm>
#include <cmath>

#include "common/Text.h"
#include "kovadesk/shell/DisplayUnits.h"
#include "units/UnitConversion.h"

namespace FieldInputs {

using SoilHydrologyCalculations::ConvertGravel;
using SoilHydrologyCalculations::Volume;
using SoilHydrologyCalculations::Weight;

namespace {

// The particle density of gravel, g/cm^3.
constexpr double kGravelDensity = 2.65;

double Hold(double value, std::pair<double, double> range) {
  return std::clamp(value, range.first, range.second);
}

// The texture values that layer 1 and layer n take over from their neighbours.
constexpr LayerValue kTextures[] = {LayerValue::Sand, LayerValue::Clay, LayerValue::OrganicMatter,
                                    LayerValue::Gravel, LayerValue::BulkDensity};

}  // namespace

std::optional<double>& SoilLayer::Value(LayerValue which) {
  switch (which) {
    case LayerValue::Thickness: return Thickness;
    case LayerValue::Sand: return Sand;
    case LayerValue::Clay: return Clay;
    case LayerValue::OrganicMatter: return OrganicMatter;
    case LayerValue::Gravel: return Gravel;
    case LayerValue::BulkDensity: return BulkDensity;
  }
  return Thickness;
}

const std::optional<double>& SoilLayer::Value(LayerValue which) const {
  return const_cast<SoilLayer*>(this)->Value(which);
}

std::string RangeFault::Message() const {
  // The entry grid's own words for a cell outside its column's limits.
  std::string text;
  if (Upper.empty()) text = "greater than or equal to " + Lower;
  else if (Lower.empty()) text = "less than or equal to " + Upper;
  else text = "between " + Lower + " & " + Upper;
  return "The value for this field must be " + text + ".\nEnter an appropriate value.";
}

std::optional<RangeFault> ColumnLimits::Check(double value) const {
  // A bound converted to another unit is no exact decimal: a tiny tolerance keeps
  // a value typed as the bound shows (12.7 cm for 5 in) inside.
  auto slack = [](double bound) { return 1e-9 * std::max(1.0, std::fabs(bound)); };
  const bool below = Least && value < *Least - slack(*Least);
  const bool above = Most && value > *Most + slack(*Most);
  if (!below && !above) return std::nullopt;
  auto shown = [&](const std::optional<double>& bound) {
    return bound ? Text::NumberFormat(*bound, Decimals, 0, AlignLeft, 0, 0, false) : std::string();
  };
  return RangeFault{shown(Least), shown(Most)};
}

double ColumnLimits::Taken(double value) const { return Whole ? std::round(value) : value; }

PercentEnum GravelBasisOf(const std::string& units) { return units == "% Vol." ? Volume : Weight; }
std::string GravelUnitsOf(PercentEnum basis) { return basis == Volume ? "% Vol." : "% Wt."; }

SoilProfile SoilProfile::New() {
  SoilProfile soil;
  for (int i = 1; i <= 4; ++i) {
    SoilLayer layer;
    layer.Thickness = i == 1 ? 1 : i == 2 ? 5 : 6;
    layer.Sand = 20;
    layer.Clay = 20;
    layer.OrganicMatter = 0.7;
    layer.Salinity = 0;
    layer.Gravel = 0;
    layer.BulkDensity = 1.32;
    soil.Layers.push_back(layer);
  }
  soil.ThicknessUnits = "in";
  soil.DensityUnits = "g/cm^3";
  soil.GravelBasis = Weight;
  return soil;
}

std::string SoilProfile::Label(int k) const {
  if (k == 1) return "1 (Evap)";
  if (k == Count() && k >= 2) return std::to_string(k) + " (Image)";
  return std::to_string(k);
}

double SoilProfile::Depth(int k) const {
  double sum = 0;
  for (int i = 1; i <= k && i <= Count(); ++i) sum += Layers[i - 1].Thickness.value_or(0);
  return sum;
}

std::pair<double, double> SoilProfile::Range(int k, double f) const {
  if (k <= 1) return {f, f};
  if (k == 2) return {2 * f, 5 * f};
  return {3 * f, 24 * f};
}

std::optional<RangeFault> SoilProfile::SetThickness(int k, double t, double f) {
  if (k < 1 || k > Count()) return std::nullopt;
  const auto range = Range(k, f);
  if (auto fault = ColumnLimits{range.first, range.second, false, 1}.Check(t)) return fault;
  Layers[k - 1].Thickness = t;
  if (Count() >= 2 && k == Count() - 1) Layers[Count() - 1].Thickness = t;
  return std::nullopt;
}

void SoilProfile::SetDepth(int p, double depth, double f) {
  const int n = Count();
  if (p < 2 || p > n - 1) return;
  const double top = Depth(p - 1);
  const double old = Layers[p - 1].Thickness.value_or(0);
  const double t = Hold(depth - top, Range(p, f));
  double delta = t - old;
  Layers[p - 1].Thickness = t;
  // The next layer absorbs the change, held to its range; what is left goes on
  // down only while the bottom moved deeper.
  for (int k = p + 1; k <= n - 1; ++k) {
    const double before = Layers[k - 1].Thickness.value_or(0);
    const double tk = Hold(before - delta, Range(k, f));
    delta += tk - before;
    Layers[k - 1].Thickness = tk;
    if (!(delta > 0)) break;
  }
  if (n >= 2) Layers[n - 1].Thickness = Layers[n - 2].Thickness;
}

ColumnLimits SoilProfile::Limits(LayerValue which, UnitConversion& units) const {
  switch (which) {
    case LayerValue::Thickness: return {0, std::nullopt, false, 1};
    case LayerValue::Sand: return {2, 95, true, 0};
    case LayerValue::Clay: return {2, 60, true, 0};
    case LayerValue::OrganicMatter: return {0, 8, false, 1};
    case LayerValue::Gravel: return {0, 60, true, 0};
    case LayerValue::BulkDensity: return {0, kGravelDensity * units.Conversion("g/cm^3", DensityUnits), false, 2};
  }
  return {};
}

ColumnLimits SoilProfile::DepthLimits() { return {0, std::nullopt, false, 1}; }

void SoilProfile::SetTexture(int k, LayerValue which, std::optional<double> value) {
  if (k < 1 || k > Count()) return;
  if (which == LayerValue::Thickness) return;
  Layers[k - 1].Value(which) = value;
  if (k == 2) Layers[0].Value(which) = value;
  if (Count() >= 2 && k == Count() - 1) Layers[Count() - 1].Value(which) = value;
}

void SoilProfile::SetTextures(int k, double sand, double clay, double organicMatter, double gravel,
                              double bulkDensity) {
  SetTexture(k, LayerValue::Sand, sand);
  SetTexture(k, LayerValue::Clay, clay);
  SetTexture(k, LayerValue::OrganicMatter, organicMatter);
  SetTexture(k, LayerValue::Gravel, gravel);
  SetTexture(k, LayerValue::BulkDensity, bulkDensity);
}

namespace {
SoilLayer CopyOf(const SoilLayer& from) {
  SoilLayer copy = from;
  copy.Salinity.reset();  // not copied: the new layer's salinity stays empty
  return copy;
}
}  // namespace

void SoilProfile::Add() {
  if (Layers.empty()) return;
  Layers.push_back(CopyOf(Layers.back()));
}

void SoilProfile::Insert(int k) {
  if (k < 1 || k > Count()) return;
  Layers.insert(Layers.begin() + k, CopyOf(Layers[k - 1]));
}

bool SoilProfile::MayDelete(int k) const { return Count() >= 5 && k >= 3 && k <= Count() - 2; }

bool SoilProfile::Delete(int k) {
  if (!MayDelete(k)) return false;
  Layers.erase(Layers.begin() + (k - 1));
  return true;
}

SoilHydrologyCalculations::LayerValues SoilProfile::Checked(int k, UnitConversion& units) const {
  const SoilLayer& layer = Layers[k - 1];
  SoilHydrologyCalculations::LayerValues values;
  values.Sand = layer.Sand.value_or(0);
  values.Clay = layer.Clay.value_or(0);
  values.OrganicMatter = layer.OrganicMatter.value_or(0);
  values.Gravel = layer.Gravel.value_or(0);
  values.BulkDensity = layer.BulkDensity.value_or(0);
  if (values.BulkDensity != 0) units.ConvertValue(values.BulkDensity, DensityUnits, "g/cm^3");
  values.Thickness = layer.Thickness;
  values.ThicknessUnits = ThicknessUnits;
  return values;
}

std::optional<double> SoilProfile::DensityGramsPerCm3(int k, UnitConversion& units) const {
  const auto& density = Layers[k - 1].BulkDensity;
  if (!density || !(*density > 0)) return std::nullopt;
  double value = *density;
  units.ConvertValue(value, DensityUnits, "g/cm^3");
  return value;
}

void SoilProfile::ConvertGravelTo(PercentEnum basis, UnitConversion& units) {
  if (basis == GravelBasis) return;
  for (int k = 1; k <= Count(); ++k) {
    auto& gravel = Layers[k - 1].Gravel;
    const auto density = DensityGramsPerCm3(k, units);
    if (!gravel || !density) continue;
    gravel = 100 * ConvertGravel(*gravel / 100, GravelBasis, *density / kGravelDensity);
  }
  GravelBasis = basis;
}

std::vector<std::optional<double>> SoilProfile::GravelByWeight(UnitConversion& units, int& faultLayer) const {
  faultLayer = 0;
  std::vector<std::optional<double>> out;
  for (int k = 1; k <= Count(); ++k) {
    const auto& gravel = Layers[k - 1].Gravel;
    if (GravelBasis == Weight || !gravel) {
      out.push_back(gravel);
      continue;
    }
    const auto density = DensityGramsPerCm3(k, units);
    if (!density) {
      if (*gravel > 0) {
        faultLayer = k;
        return {};
      }
      out.push_back(gravel);
      continue;
    }
    out.push_back(100 * ConvertGravel(*gravel / 100, Volume, *density / kGravelDensity));
  }
  return out;
}

void SoilProfile::ConvertUnits(const std::string& thicknessUnits, const std::string& densityUnits,
                               UnitConversion& units) {
  auto convert = [&](std::optional<double>& value, const std::string& from, const std::string& to) {
    if (!value) return;
    double v = *value;
    Shell::ConvertShown(units, v, from, to);
    value = v;
  };
  for (auto& layer : Layers) {
    convert(layer.Thickness, ThicknessUnits, thicknessUnits);
    convert(layer.BulkDensity, DensityUnits, densityUnits);
  }
  for (auto& row : WaterTable) convert(row.Depth, ThicknessUnits, thicknessUnits);
  ThicknessUnits = thicknessUnits;
  DensityUnits = densityUnits;
}

}  // namespace FieldInputs
