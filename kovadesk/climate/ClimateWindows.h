#pragma once
// The climate area: the location climate editor ("FormClimate"), the climate
// data editor ("FormClimateData") and the evaporation defaults editor
// ("FormEvaporationDefaults"), registered with the shell's window registry at start.

namespace Climate {

void RegisterClimateWindows();

}  // namespace Climate
