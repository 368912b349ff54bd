#include "kovadesk/soilwater/SoilWaterWindows.h"

#include "kovadesk/shell/DocumentForm.h"
#include "kovadesk/soilwater/DeskSoilWater.h"

namespace SoilWater {

void RegisterSoilWaterWindows() { Shell::RegisterForm<DeskSoilWater>("FormSoilWater"); }

}  // namespace SoilWater
