/*
 * Registers FormFieldProject with the shell in one call; its Hears flags are joined into one
 * value, so a further kind of notice needs its own flag added here.
 */
#include "kovadesk/fieldproject/FieldProjectWindows.h"

#include "kovadesk/fieldproject/FormFieldProject.h"
#include "kovadesk/shell/DocumentForm.h"

namespace FieldProject {

void RegisterFieldProjectWindows() {
  Shell::RegisterForm<FormFieldProject>(
      "FormFieldProject", Shell::HearsUnitSystem | Shell::HearsFileOptions | Shell::HearsClimateSaved |
                              Shell::HearsClimateDataSaved | Shell::HearsSoilSaved | Shell::HearsCropSaved |
                              Shell::HearsManagementSaved | Shell::HearsSave | Shell::HearsFieldViews);
}

}  // namespace FieldProject
