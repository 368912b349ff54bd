#pragma once
// The texture no soil layer can have: sand and clay are both shares of the fine
// earth by weight, so together they are never more than 100 %. The soil editor
// refuses to save such a layer, the field project's Begin to run it and the
// field model input writer to write it, each with this one message.

#include <cstdint>
#include <string>

class RecordSet;
class UnitConversion;

namespace ModelInput {

// True when sand and clay (% by weight) together exceed 100 %.
bool ImpossibleTexture(double Sand, double Clay);

// The "Data Error" text of such a layer, naming the soil file and the layer
// (numbered from the top, the evaporation layer 1).
std::string ImpossibleTextureText(const std::string& SoilFile, int32_t Layer, double Sand, double Clay);

// The text for the first such layer of a soil file's "Layers" table in the
// table's order (the soil template keeps it in "Layer" order), with sand and
// clay taken to "% Wt." from their stored units and an empty value as 0, as the
// writer takes them; empty when no layer has an impossible texture.
std::string FindImpossibleTexture(RecordSet& Layers, UnitConversion& Units, const std::string& SoilFile);

}  // namespace ModelInput
