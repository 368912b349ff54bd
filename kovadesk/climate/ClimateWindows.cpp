#include "kovadesk/climate/ClimateWindows.h"

#include "kovadesk/climate/FormEvaporationDefaults.h"

namespace Climate {

void RegisterClimateWindows() { Shell::RegisterForm<FormEvaporationDefaults>("FormEvaporationDefaults"); }

}  // namespace Climate
