#include "modelinput/SoilLayers.h"

#include "modelinput/WriterFrame.h"
#include "soilcalc/SoilTexture.h"
#include "tabula/RecordSet.h"

namespace ModelInput {

using SoilHydrologyCalculations::ImpossibleTexture;
using SoilHydrologyCalculations::ImpossibleTextureText;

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
