#pragma once
// The soil layers as the field model input writer and the field project's Begin
// check them: the columns the writer needs, and the layers no soil can have
// (the rule: soilcalc/SoilTexture.h).

#include <string>

class RecordSet;
class UnitConversion;

namespace ModelInput {

// The MissingColumnText (modelinput/DataFileRead.h) of a soil file's "Layers"
// table that has layers but lacks its "Thickness", "Sand" or "Clay" column:
// without it every layer would be written with 0. Empty when none is lacking,
// or when the table has no layers.
std::string MissingLayerColumnText(RecordSet& Layers, const std::string& SoilFile);

// The ImpossibleLayerText of the first layer of a soil file's "Layers" table
// that no soil can have, in the table's order (the soil template keeps it in
// "Layer" order): sand, clay and organic matter taken to "% Wt." from their
// stored units, gravel in its own percent, the bulk density to "g/cm^3", an
// empty value as 0 (an empty thickness as none), as the writer takes them;
// empty when every layer can be.
std::string FindImpossibleLayer(RecordSet& Layers, UnitConversion& Units, const std::string& SoilFile);

}  // namespace ModelInput
