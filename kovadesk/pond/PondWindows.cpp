/*
 * Registers the two pond windows by name with the notices each one hears. Both hear file options
 * and pond views; only the project window hears unit system changes, runs and saves.
 */
#include "kovadesk/pond/PondWindows.h"

#include "kovadesk/pond/FormPondManualRun.h"
#include "kovadesk/pond/FormPondProject.h"
#include "kovadesk/shell/DocumentForm.h"

namespace Pond {

void RegisterPondWindows() {
  Shell::RegisterForm<FormPondManualRun>("FormPondManualRun", Shell::HearsFileOptions | Shell::HearsPondViews);
  Shell::RegisterForm<FormPondProject>("FormPondProject", Shell::HearsUnitSystem | Shell::HearsFileOptions |
                                                               Shell::HearsFieldRun | Shell::HearsPondRun |
                                                               Shell::HearsSave | Shell::HearsPondViews);
}

}  // namespace Pond
