#include "modelinput/SoilLayers.h"

#include "common/Text.h"
#include "modelinput/WriterFrame.h"
#include "tabula/RecordSet.h"

namespace ModelInput {

bool ImpossibleTexture(double Sand, double Clay) { return Sand + Clay > 100; }

std::string ImpossibleTextureText(const std::string& SoilFile, int32_t Layer, double Sand, double Clay) {
  return "The soil file \"" + SoilFile + "\" has " + Text::ShortestText(Sand) + " % sand and " +
         Text::ShortestText(Clay) + " % clay in layer " + std::to_string(Layer) +
         "; sand and clay together cannot be more than 100 %.";
}

std::string FindImpossibleTexture(RecordSet& Layers, UnitConversion& Units, const std::string& SoilFile) {
  auto value = [&](int32_t record, const std::string& field) {
    if (!Layers.GetField(field) || Layers.RecordValue(record, field).IsNull()) return 0.0;
    return Layers.RecordValueNumber(record, field) * InputText::UnitFactor(Units, Layers.FieldUnits(field), "% Wt.");
  };
  for (int32_t k = 1; k <= Layers.RecordCount(); ++k) {
    const double sand = value(k, "Sand"), clay = value(k, "Clay");
    if (ImpossibleTexture(sand, clay)) return ImpossibleTextureText(SoilFile, k, sand, clay);
  }
  return {};
}

}  // namespace ModelInput
