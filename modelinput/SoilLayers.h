#pragma once
// The soil layers' texture as the field model input writer and the field
// project's Begin check it (the rule: soilcalc/SoilTexture.h).

#include <string>

class RecordSet;
class UnitConversion;

namespace ModelInput {

// The ImpossibleTextureText of the first layer of a soil file's "Layers" table
// with an impossible texture, in the table's order (the soil template keeps it
// in "Layer" order), with sand and clay taken to "% Wt." from their stored
// units and an empty value as 0, as the writer takes them; empty when no layer
// has an impossible texture.
std::string FindImpossibleTexture(RecordSet& Layers, UnitConversion& Units, const std::string& SoilFile);

}  // namespace ModelInput
