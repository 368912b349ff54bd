/*
 * Registers the three climate editors with the shell under their window names, with flags for the
 * events they take in.
 */
#include "kovadesk/climate/ClimateWindows.h"

#include "kovadesk/climate/FormClimate.h"
#include "kovadesk/climate/FormClimateData.h"
#include "kovadesk/climate/FormEvaporationDefaults.h"

namespace Climate {

void RegisterClimateWindows() {
  // This window also hears saves of climate data and evaporation defaults, because it shows dates,
  // a method and an annual value read from those files.
  Shell::RegisterForm<FormClimate>("FormClimate", Shell::HearsUnitSystem | Shell::HearsFileOptions |
                                                       Shell::HearsClimateDataSaved | Shell::HearsEvapDefaultsSaved |
                                                       Shell::HearsSave);
  Shell::RegisterForm<FormClimateData>("FormClimateData",
                                       Shell::HearsUnitSystem | Shell::HearsFileOptions | Shell::HearsSave);
  Shell::RegisterForm<FormEvaporationDefaults>(
      "FormEvaporationDefaults", Shell::HearsUnitSystem | Shell::HearsFileOptions | Shell::HearsSave);
}

}  // namespace Climate
