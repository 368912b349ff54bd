#pragma once
// The soil water area of the main program: registers "FormSoilWater".

namespace SoilWater {

void RegisterSoilWaterWindows();

}  // namespace SoilWater
