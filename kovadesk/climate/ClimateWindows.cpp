#include "kovadesk/climate/ClimateWindows.h"

#include "kovadesk/climate/FormClimate.h"
#include "kovadesk/climate/FormClimateData.h"
#include "kovadesk/climate/FormEvaporationDefaults.h"

namespace Climate {

void RegisterClimateWindows() {
  Shell::RegisterForm<FormClimate>("FormClimate");
  Shell::RegisterForm<FormClimateData>("FormClimateData");
  Shell::RegisterForm<FormEvaporationDefaults>("FormEvaporationDefaults");
}

}  // namespace Climate
