/*
 * Holds a soil profile between reading and writing its file and applies the rules that tie its
 * layers together. Load reads the tables, brings gravel to weight, then turns the values to the
 * units and gravel basis shown; Store writes them in those units but turns gravel back to weight,
 * and gives up before writing if a layer cannot be converted. Layer 1 takes its texture from layer
 * 2 and the last layer copies the one above, so edits belong in the Set methods, which carry those
 * copies. Layer numbers count from 1, the vector from 0, and an empty optional means a blank
 * value.
 */
#include "kovadesk/fieldinputs/SoilProfile.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "common/Text.h"
#include "common/VariantValue.h"
#include "kovadesk/shell/DisplayUnits.h"
#include "kovadesk/shell/NonFiniteValues.h"
#include "tabula/Database.h"
#include "tabula/Field.h"
#include "tabula/GeneralTable.h"
#include "tabula/RecordSet.h"
#include "units/UnitConversion.h"

namespace FieldInputs {

using SoilHydrologyCalculations::ConvertGravel;
using SoilHydrologyCalculations::Volume;
using SoilHydrologyCalculations::Weight;

namespace {

// The particle density of gravel, g/cm^3.
constexpr double kGravelDensity = 2.65;

// std::clamp needs the first bound to be no larger than the second, which the pairs from Range
// meet for any f that is not negative.
double Hold(double value, std::pair<double, double> range) {
  return std::clamp(value, range.first, range.second);
}

// The texture values that layer 1 and layer n take over from their neighbours.
constexpr LayerValue kTextures[] = {LayerValue::Sand, LayerValue::Clay, LayerValue::OrganicMatter,
                                    LayerValue::Gravel, LayerValue::BulkDensity};

using RecordSetPtr = std::shared_ptr<RecordSet>;

// A missing field, a null and a blank text all come back empty, so that a blank is not mistaken
// for a stored 0.
std::optional<double> Stored(RecordSet& table, int record, const std::string& field) {
  if (!table.GetField(field)) return std::nullopt;
  const VariantValue v = table.RecordValue(record, field);
  if (v.IsNull()) return std::nullopt;
  const std::string text = table.RecordValueString(record, field);
  if (text.empty()) return std::nullopt;
  return table.RecordValueNumber(record, field);
}

// Infinity and NaN are written as null. This matters for the depth, a sum that can overflow
// although each thickness is finite.
VariantValue ValueOf(const std::optional<double>& value) {
  return value && std::isfinite(*value) ? VariantValue(*value) : VariantValue::Null();
}

// Brings a field of a table to `to` by the unit table's factor (a field the
// table lacks is left alone).
void Normalise(UnitConversion& units, RecordSet& table, const std::string& field, const std::string& to) {
  if (!table.GetField(field)) return;
  Shell::ConvertShownColumn(units, table, field, to);
}

// The last records deleted or records added until the table holds `count`.
void HoldRecords(RecordSet& table, int count) {
  // Records go from the end, so the remaining ones keep their numbers and Store can overwrite them
  // by layer or row number.
  while (table.RecordCount() > count) {
    table.SetAbsolutePosition(table.RecordCount());
    table.DeleteRecord();
  }
  while (table.RecordCount() < count) table.AddRecord();
}

// Names the unit the values are already in, so the caller has to have converted them before.
void SetUnits(RecordSet& table, const std::string& field, DataTypeEnum type, const std::string& units) {
  RecordSet::FieldPtr f = table.GetField(field);
  if (!f) f = table.AddField(field, type);
  f->SetUnits(units);
}

}  // namespace

// Hands out a reference, which lets SetTexture write through it.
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

// The cast is sound because the other overload only picks a member and changes nothing.
const std::optional<double>& SoilLayer::Value(LayerValue which) const {
  return const_cast<SoilLayer*>(this)->Value(which);
}

// An empty text stands for a missing bound. Limits of 2 and 95 read "between 2 & 95", while a
// lower limit alone reads "greater than or equal to".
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
  // The tolerance grows with the bound but does not fall below 1e-9, so a bound of 0 has some too;
  // for 95 it is 9.5e-8.
  const bool below = Least && value < *Least - slack(*Least);
  const bool above = Most && value > *Most + slack(*Most);
  if (!below && !above) return std::nullopt;
  auto shown = [&](const std::optional<double>& bound) {
    return bound ? Text::NumberFormat(*bound, Decimals, 0, AlignLeft, 0, 0, false) : std::string();
  };
  // Both bounds are reported even when only one was crossed, so that the message can state the
  // whole range.
  return RangeFault{shown(Least), shown(Most)};
}

// Halves round away from zero: 20.5 in a whole-number column becomes 21.
double ColumnLimits::Taken(double value) const { return Whole ? std::round(value) : value; }

// Only the exact text "% Vol." means volume; anything else, a blank included, counts as weight.
PercentEnum GravelBasisOf(const std::string& units) { return units == "% Vol." ? Volume : Weight; }
std::string GravelUnitsOf(PercentEnum basis) { return basis == Volume ? "% Vol." : "% Wt."; }

// The layers are 1, 5, 6 and 6 in thick, 18 in together. With equal textures throughout and the
// same thickness in layers 3 and 4, the copies that the first and last layers must hold are right
// from the start.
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

// The test for layer 1 comes first, so a profile of one layer is labelled "1 (Evap)" and not as
// the image.
std::string SoilProfile::Label(int k) const {
  if (k == 1) return "1 (Evap)";
  if (k == Count() && k >= 2) return std::to_string(k) + " (Image)";
  return std::to_string(k);
}

// Gives the bottom of layer k. A blank thickness counts as 0, and a k beyond the profile stops at
// the last layer; layers of 1, 5 and 6 give 12 for k = 3.
double SoilProfile::Depth(int k) const {
  double sum = 0;
  for (int i = 1; i <= k && i <= Count(); ++i) sum += Layers[i - 1].Thickness.value_or(0);
  return sum;
}

// f scales the limits to the thickness unit in use. With f = 2.54, layer 2 may run from 5.08 to
// 12.7, which is 2 to 5 in given in cm. Layer 1 has no play and must equal f.
std::pair<double, double> SoilProfile::Range(int k, double f) const {
  if (k <= 1) return {f, f};
  if (k == 2) return {2 * f, 5 * f};
  return {3 * f, 24 * f};
}

// A thickness outside the range is refused and the profile stays unchanged, whereas SetDepth pulls
// it to the nearest limit. A layer number outside the profile also changes nothing, and returns no
// fault.
std::optional<RangeFault> SoilProfile::SetThickness(int k, double t, double f) {
  if (k < 1 || k > Count()) return std::nullopt;
  const auto range = Range(k, f);
  if (auto fault = ColumnLimits{range.first, range.second, false, 1}.Check(t)) return fault;
  Layers[k - 1].Thickness = t;
  // The last layer mirrors the one above it: with four layers, setting layer 3 to 8 sets layer 4
  // to 8 as well.
  if (Count() >= 2 && k == Count() - 1) Layers[Count() - 1].Thickness = t;
  return std::nullopt;
}

// Moves the bottom of layer p and lets the layers below make up for it. With layers 1, 5, 6, 6 and
// f = 1, depth 4 for layer 2 gives it 3; layer 3 grows from 6 to 8, so its bottom stays at 12, and
// layer 4 follows with 8. Layer 1 is fixed and the last layer only copies, so neither can be
// moved.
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
    // With layers 1, 3, 4, 10, 10 and f = 1, depth 6 for layer 2 thickens it by 2. Layer 3 can
    // shrink only from 4 to its least 3, which leaves 1 for layer 4, and that goes from 10 to 9.
    const double tk = Hold(before - delta, Range(k, f));
    delta += tk - before;
    Layers[k - 1].Thickness = tk;
    // Written as a negation so that a NaN ends the loop as well.
    if (!(delta > 0)) break;
  }
  if (n >= 2) Layers[n - 1].Thickness = Layers[n - 2].Thickness;
}

// Each result lists the least, the most, whether whole numbers are wanted, and the decimals.
// Thickness has only a floor here, as its upper limit depends on the layer and is applied by
// SetThickness.
ColumnLimits SoilProfile::Limits(LayerValue which, UnitConversion& units) const {
  switch (which) {
    case LayerValue::Thickness: return {0, std::nullopt, false, 1};
    case LayerValue::Sand: return {2, 95, true, 0};
    case LayerValue::Clay: return {2, 60, true, 0};
    case LayerValue::OrganicMatter: return {0, 8, false, 1};
    case LayerValue::Gravel: return {0, 60, true, 0};
    // The soil cannot be denser than the solid particles, so the ceiling is their density
    // converted to the profile's unit; in g/cm^3 it is 2.65.
    case LayerValue::BulkDensity: return {0, kGravelDensity * units.Conversion("g/cm^3", DensityUnits), false, 2};
  }
  return {};
}

ColumnLimits SoilProfile::DepthLimits() { return {0, std::nullopt, false, 1}; }

// Stores the value without checking it against Limits; an empty one clears the cell. With three
// layers, layer 2 is both the source of layer 1 and the neighbour of the last, so one edit fills
// all three. Thickness is turned away because its rules for copying differ.
void SoilProfile::SetTexture(int k, LayerValue which, std::optional<double> value) {
  if (k < 1 || k > Count()) return;
  if (which == LayerValue::Thickness) return;
  Layers[k - 1].Value(which) = value;
  if (k == 2) Layers[0].Value(which) = value;
  if (Count() >= 2 && k == Count() - 1) Layers[Count() - 1].Value(which) = value;
}

// Going through SetTexture keeps the first and last layers in step. The numbers are stored as
// given, so gravel must be on the profile's current basis and the density in its DensityUnits.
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

// The old last layer becomes an ordinary one and its copy the new last layer, so the two already
// match in thickness and texture. An empty profile has nothing to copy and stays empty.
void SoilProfile::Add() {
  if (Layers.empty()) return;
  Layers.push_back(CopyOf(Layers.back()));
}

// The copy lands directly below layer k and becomes layer k + 1. It is a finished object before
// the vector grows, so moving the storage cannot disturb it.
void SoilProfile::Insert(int k) {
  if (k < 1 || k > Count()) return;
  Layers.insert(Layers.begin() + k, CopyOf(Layers[k - 1]));
}

// Leaves at least four layers and protects both mirrored pairs, the first two and the last two.
// With five layers only layer 3 may go; with six, 3 or 4.
bool SoilProfile::MayDelete(int k) const { return Count() >= 5 && k >= 3 && k <= Count() - 2; }

// No values need copying afterwards, because MayDelete keeps the erased layer out of both mirrored
// pairs.
bool SoilProfile::Delete(int k) {
  if (!MayDelete(k)) return false;
  Layers.erase(Layers.begin() + (k - 1));
  return true;
}

// Prepares a layer for the soil hydrology calculations, with k already known to be valid. Blanks
// become 0, except the thickness, which stays optional; the density is turned to g/cm^3, while
// gravel keeps the profile's current basis.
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

// Empty for a blank, zero, negative or NaN density, none of which can serve to convert gravel.
std::optional<double> SoilProfile::DensityGramsPerCm3(int k, UnitConversion& units) const {
  const auto& density = Layers[k - 1].BulkDensity;
  if (!density || !(*density > 0)) return std::nullopt;
  double value = *density;
  units.ConvertValue(value, DensityUnits, "g/cm^3");
  return value;
}

// Returns 0 on success, or the first layer that has gravel but no usable density, in which case no
// value has been changed.
int SoilProfile::ConvertGravelTo(PercentEnum basis, UnitConversion& units) {
  if (basis == GravelBasis) return 0;
  // All or nothing: a basis switched over a value left as it was would relabel it.
  for (int k = 1; k <= Count(); ++k) {
    const auto& gravel = Layers[k - 1].Gravel;
    // No gravel is 0 on either basis, so such a layer needs no density.
    if (gravel && *gravel != 0 && !DensityGramsPerCm3(k, units)) return k;
  }
  for (int k = 1; k <= Count(); ++k) {
    auto& gravel = Layers[k - 1].Gravel;
    const auto density = DensityGramsPerCm3(k, units);
    if (!gravel || !density) continue;
    // The conversion works on fractions and on the bulk density relative to the particles: 1.32
    // g/cm^3 goes in as about 0.498.
    gravel = 100 * ConvertGravel(*gravel / 100, GravelBasis, *density / kGravelDensity);
  }
  GravelBasis = basis;
  return 0;
}

// Builds the column for the file and leaves the profile on its shown basis. On a fault the result
// is empty, so faultLayer has to be checked before the list is indexed.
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

// Water table depths share the thickness unit and must be converted together with the layers.
// Salinity and the percentages are not touched.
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
  // The old names serve as the source unit for every value above, so they are replaced only at the
  // end.
  ThicknessUnits = thicknessUnits;
  DensityUnits = densityUnits;
}

// The order matters: units are read before the values that depend on them, gravel goes to weight
// using the file's own densities, and only then does everything move to what the window shows.
SoilDocument SoilDocument::Load(Database& data, UnitConversion& units, const Shown& shown) {
  SoilDocument d;
  RecordSetPtr general = data.AddTable("General");
  GeneralTable::DropLeadingRecord(*general);
  if (general->RecordCount() > 0) {
    general->MoveFirst();
    Normalise(units, *general, "FC", "% Vol.");
    Normalise(units, *general, "Evaporation Conductivity", "%");
    Normalise(units, *general, "Ground Water Salinity", "dS/m");
    Normalise(units, *general, "Ground Water Nitrate", "ppm");
    Normalise(units, *general, "Ground Water Tracer", "ppm");
    SoilGeneral& g = d.General;
    const std::string group = general->GetField("Hydrologic Group") ? general->ValueString("Hydrologic Group") : "";
    // Only a leading capital A to D counts: "C/D" is read as "C", and a blank or a small letter
    // gives "A".
    g.HydrologicGroup = !group.empty() && group[0] >= 'A' && group[0] <= 'D' ? group.substr(0, 1) : "A";
    g.FC = Stored(*general, 1, "FC");
    g.MaxDrainageRate = Stored(*general, 1, "Max Drainage Rate");
    g.DrainageUnits = general->GetField("Max Drainage Rate") ? general->FieldUnits("Max Drainage Rate") : "";
    if (g.DrainageUnits.empty()) g.DrainageUnits = "in/day";
    g.EvaporationConductivity = Stored(*general, 1, "Evaporation Conductivity");
    // The default fills a missing value only; a stored 0 stays 0.
    if (!g.EvaporationConductivity) g.EvaporationConductivity = 5;
    g.Salinity = Stored(*general, 1, "Ground Water Salinity");
    g.Nitrate = Stored(*general, 1, "Ground Water Nitrate");
    g.Tracer = Stored(*general, 1, "Ground Water Tracer");
    d.Description = general->GetField("Description") ? general->ValueString("Description") : std::string();
  }

  RecordSetPtr layers = data.AddTable("Layers");
  RecordSetPtr water = data.AddTable("Water Table");
  SoilProfile& profile = d.Profile;
  // A file without layers gets the starting profile, which is in inches and g/cm^3 and passes
  // through the same conversion below as one that was read.
  if (layers->RecordCount() == 0) {
    profile = SoilProfile::New();
  } else {
    // Percentages by weight; gravel by weight too: a file that holds it by volume is
    // turned into weight with each layer's bulk density, never by a unit factor.
    for (const char* field : {"Sand", "Clay", "Organic Matter"}) Normalise(units, *layers, field, "% Wt.");
    profile.ThicknessUnits = layers->GetField("Thickness") ? layers->FieldUnits("Thickness") : "in";
    if (profile.ThicknessUnits.empty()) profile.ThicknessUnits = "in";
    profile.DensityUnits = layers->GetField("Bulk Density") ? layers->FieldUnits("Bulk Density") : "g/cm^3";
    if (profile.DensityUnits.empty()) profile.DensityUnits = "g/cm^3";
    // Salinity is not converted; its unit is kept so that Store can write it back under the same
    // name.
    profile.SalinityUnits = layers->GetField("Salinity") ? layers->FieldUnits("Salinity") : "dS/m";
    profile.GravelBasis = layers->GetField("Gravel") ? GravelBasisOf(layers->FieldUnits("Gravel")) : Weight;
    for (int r = 1; r <= layers->RecordCount(); ++r) {
      SoilLayer layer;
      layer.Thickness = Stored(*layers, r, "Thickness");
      layer.Sand = Stored(*layers, r, "Sand");
      layer.Clay = Stored(*layers, r, "Clay");
      layer.OrganicMatter = Stored(*layers, r, "Organic Matter");
      layer.Gravel = Stored(*layers, r, "Gravel");
      layer.BulkDensity = Stored(*layers, r, "Bulk Density");
      layer.Salinity = Stored(*layers, r, "Salinity");
      profile.Layers.push_back(layer);
    }
    // If a layer with gravel has no density, nothing is converted and the basis stays at volume,
    // so the numbers still agree with it.
    profile.ConvertGravelTo(Weight, units);
  }
  const std::string waterUnits =
      water->GetField("Depth") && !water->FieldUnits("Depth").empty() ? water->FieldUnits("Depth") : "in";
  for (int r = 1; r <= water->RecordCount(); ++r) {
    WaterTableRow row;
    if (water->GetField("Date") && !water->RecordValue(r, "Date").IsNull())
      row.Date = water->RecordValueNumber(r, "Date");
    row.Depth = Stored(*water, r, "Depth");
    // Depths may come in a unit of their own. They are brought to the layers' unit first, because
    // the conversion below treats both as one.
    if (row.Depth) Shell::ConvertShown(units, *row.Depth, waterUnits, profile.ThicknessUnits);
    profile.WaterTable.push_back(row);
  }
  // To the units and gravel basis shown.
  d.ConvertUnits(shown.Thickness, shown.Density, shown.Drainage, units);
  profile.ConvertGravelTo(shown.GravelBasis, units);
  // Runs last so that it also catches a value that overflowed in one of the conversions.
  d.EmptyNonFinite();
  return d;
}

void SoilDocument::ConvertUnits(const std::string& thickness, const std::string& density, const std::string& drainage,
                                UnitConversion& units) {
  Profile.ConvertUnits(thickness, density, units);
  if (General.MaxDrainageRate) Shell::ConvertShown(units, *General.MaxDrainageRate, General.DrainageUnits, drainage);
  // The name changes even when the rate is empty, so that a rate entered later belongs to the unit
  // shown.
  General.DrainageUnits = drainage;
}

// Clears each infinite or NaN value and notes its table and field. A depth is computed and not
// held, so an overflowing sum is only noted here and ValueOf writes it as null.
void SoilDocument::EmptyNonFinite() {
  const auto empty = [](std::optional<double>& value, const char* table, const char* field) {
    if (!value || std::isfinite(*value)) return;
    value.reset();
    Shell::NonFiniteAction::Note(table, field);
  };
  // The pairs hold pointers, so a reset reaches the document and not a copy.
  for (auto [value, field] : {std::pair{&General.FC, "FC"}, std::pair{&General.MaxDrainageRate, "Max Drainage Rate"},
                              std::pair{&General.EvaporationConductivity, "Evaporation Conductivity"},
                              std::pair{&General.Salinity, "Ground Water Salinity"},
                              std::pair{&General.Nitrate, "Ground Water Nitrate"},
                              std::pair{&General.Tracer, "Ground Water Tracer"}})
    empty(*value, "General", field);
  for (SoilLayer& layer : Profile.Layers)
    for (auto [value, field] : {std::pair{&layer.Thickness, "Thickness"}, std::pair{&layer.Sand, "Sand"},
                                std::pair{&layer.Clay, "Clay"}, std::pair{&layer.OrganicMatter, "Organic Matter"},
                                std::pair{&layer.Gravel, "Gravel"}, std::pair{&layer.BulkDensity, "Bulk Density"},
                                std::pair{&layer.Salinity, "Salinity"}})
      empty(*value, "Layers", field);
  for (WaterTableRow& row : Profile.WaterTable) empty(row.Depth, "Water Table", "Depth");
  // A depth is the sum of the thicknesses above it: shown and saved empty when past a number.
  for (int k = 1; k <= Profile.Count(); ++k)
    if (!std::isfinite(Profile.Depth(k))) Shell::NonFiniteAction::Note("Layers", "Depth");
}

// Returns 0 when stored, or the number of the layer whose gravel has no usable density. The
// document itself stays on its shown units and basis.
int SoilDocument::Store(Database& data, UnitConversion& units) const {
  // The gravel by weight, as the file holds it; a layer that cannot be converted
  // stops the write before anything is stored.
  int gravelFault = 0;
  const std::vector<std::optional<double>> gravel = Profile.GravelByWeight(units, gravelFault);
  if (gravelFault) return gravelFault;

  RecordSetPtr general = data.AddTable("General");
  // An existing first record is reused, so fields that are not set here keep what they hold.
  if (general->RecordCount() < 1) general->AddRecord();
  general->MoveFirst();
  general->SetValueString(Description.value_or(std::string()), "Description");
  general->SetValueString(General.HydrologicGroup, "Hydrologic Group");
  const std::pair<const char*, const std::optional<double>*> values[] = {
      {"FC", &General.FC},
      {"Max Drainage Rate", &General.MaxDrainageRate},
      {"Evaporation Conductivity", &General.EvaporationConductivity},
      {"Ground Water Salinity", &General.Salinity},
      {"Ground Water Nitrate", &General.Nitrate},
      {"Ground Water Tracer", &General.Tracer}};
  for (const auto& [field, value] : values) {
    if (!general->GetField(field)) general->AddField(field, DTDouble);
    general->SetValue(ValueOf(*value), field);
  }
  general->UpdateRecord();
  SetUnits(*general, "FC", DTDouble, "% Vol.");
  SetUnits(*general, "Max Drainage Rate", DTDouble, General.DrainageUnits);
  SetUnits(*general, "Evaporation Conductivity", DTDouble, "%");
  SetUnits(*general, "Ground Water Salinity", DTDouble, "dS/m");
  SetUnits(*general, "Ground Water Nitrate", DTDouble, "ppm");
  SetUnits(*general, "Ground Water Tracer", DTDouble, "ppm");

  RecordSetPtr layers = data.AddTable("Layers");
  for (const char* field : {"Layer", "Depth", "Thickness", "Sand", "Clay", "Organic Matter", "Gravel", "Bulk Density",
                            "Salinity"})
    if (!layers->GetField(field)) layers->AddField(field, DTDouble);
  const int n = Profile.Count();
  HoldRecords(*layers, n);
  for (int k = 1; k <= n; ++k) {
    const SoilLayer& layer = Profile.Layers[k - 1];
    layers->SetRecordValue(k, VariantValue(static_cast<double>(k)), "Layer");
    // Derived for whoever reads the file; Load ignores it and sums the thicknesses again.
    layers->SetRecordValue(k, ValueOf(Profile.Depth(k)), "Depth");
    layers->SetRecordValue(k, ValueOf(layer.Thickness), "Thickness");
    layers->SetRecordValue(k, ValueOf(layer.Sand), "Sand");
    layers->SetRecordValue(k, ValueOf(layer.Clay), "Clay");
    layers->SetRecordValue(k, ValueOf(layer.OrganicMatter), "Organic Matter");
    // Taken from the list made at the start, which has one entry per layer, since layer.Gravel may
    // be by volume.
    layers->SetRecordValue(k, ValueOf(gravel[k - 1]), "Gravel");
    layers->SetRecordValue(k, ValueOf(layer.BulkDensity), "Bulk Density");
    layers->SetRecordValue(k, ValueOf(layer.Salinity), "Salinity");
  }
  SetUnits(*layers, "Depth", DTDouble, Profile.ThicknessUnits);
  SetUnits(*layers, "Thickness", DTDouble, Profile.ThicknessUnits);
  for (const char* field : {"Sand", "Clay", "Organic Matter", "Gravel"}) SetUnits(*layers, field, DTDouble, "% Wt.");
  SetUnits(*layers, "Bulk Density", DTDouble, Profile.DensityUnits);
  SetUnits(*layers, "Salinity", DTDouble, Profile.SalinityUnits);

  RecordSetPtr water = data.AddTable("Water Table");
  if (!water->GetField("Date")) water->AddField("Date", DTDate);
  if (!water->GetField("Depth")) water->AddField("Depth", DTDouble);
  const int rows = static_cast<int>(Profile.WaterTable.size());
  // Matching the record count first drops rows the user deleted and makes room for new ones.
  HoldRecords(*water, rows);
  for (int r = 1; r <= rows; ++r) {
    const WaterTableRow& row = Profile.WaterTable[r - 1];
    water->SetRecordValue(r, row.Date ? VariantValue::Date(*row.Date) : VariantValue::Null(), "Date");
    water->SetRecordValue(r, ValueOf(row.Depth), "Depth");
  }
  // Load has put these depths in the layers' unit and ConvertUnits keeps them there, so both
  // columns carry the same name.
  SetUnits(*water, "Depth", DTDouble, Profile.ThicknessUnits);
  return 0;
}

}  // namespace FieldInputs
