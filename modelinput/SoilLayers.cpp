/*
 * Judges a soil file's layers before SoilBlocks writes them, each check answering with a text that
 * is empty when nothing is wrong. SoilBlocks throws the first text that is not, so a lacking
 * column is told before a fault in a layer's values.
 */
#include "modelinput/SoilLayers.h"

#include "modelinput/DataFileRead.h"
#include "modelinput/WriterFrame.h"
#include "soilcalc/SoilTexture.h"
#include "tabula/RecordSet.h"

namespace ModelInput {

std::string MissingLayerColumnText(RecordSet& Layers, const std::string& SoilFile) {
  if (Layers.RecordCount() < 1) return {};
  return MissingColumnText("Soil", SoilFile, Layers, {{{"Thickness"}}, {{"Sand"}}, {{"Clay"}}});
}

std::string FindImpossibleLayer(RecordSet& Layers, UnitConversion& Units, const std::string& SoilFile) {
  // The column is looked for as well as the cell: SoilBlocks asks for both texts before it looks
  // at either, so this also runs on tables that lack a column.
  auto given = [&](int32_t record, const std::string& field) {
    return Layers.GetField(field) && !Layers.RecordValue(record, field).IsNull();
  };
  auto value = [&](int32_t record, const std::string& field, const std::string& to) {
    if (!given(record, field)) return 0.0;
    const std::string& from = Layers.FieldUnits(field);
    return Layers.RecordValueNumber(record, field) * (to.empty() ? 1.0 : InputText::UnitFactor(Units, from, to));
  };
  for (int32_t k = 1; k <= Layers.RecordCount(); ++k) {
    SoilHydrologyCalculations::LayerValues layer;
    layer.Sand = value(k, "Sand", "% Wt.");
    layer.Clay = value(k, "Clay", "% Wt.");
    layer.OrganicMatter = value(k, "Organic Matter", "% Wt.");
    layer.Gravel = value(k, "Gravel", {});  // by weight or by volume, a percent either way
    layer.BulkDensity = value(k, "Bulk Density", "g/cm^3");
    // Left unset when empty, so that no thickness is not taken for a thickness of 0.
    if (given(k, "Thickness")) layer.Thickness = value(k, "Thickness", {});
    layer.ThicknessUnits = Layers.GetField("Thickness") ? Layers.FieldUnits("Thickness") : std::string();
    const std::string text = SoilHydrologyCalculations::ImpossibleLayerText(SoilFile, k, layer);
    if (!text.empty()) return text;
  }
  return {};
}

}  // namespace ModelInput
