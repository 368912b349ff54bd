/*
 * Registers the window classes of eight areas by calling each area's own registration function
 * once, in a fixed order; it keeps no state and returns nothing, so a new area needs both its
 * header included here and its call added below.
 */
#include "kovadesk/WindowAreas.h"

#include "kovadesk/climate/ClimateWindows.h"
#include "kovadesk/fieldinputs/FieldInputsWindows.h"
#include "kovadesk/fieldproject/FieldProjectWindows.h"
#include "kovadesk/fieldrun/FieldRunWindows.h"
#include "kovadesk/files/FilesWindows.h"
#include "kovadesk/pond/PondWindows.h"
#include "kovadesk/soilwater/SoilWaterWindows.h"
#include "kovadesk/viewers/ViewersWindows.h"

namespace KovaDesk {

void RegisterWindowAreas() {
  // The shell's own windows (main window, About box, user dialog) need no registration.
  Files::RegisterFilesWindows();
  SoilWater::RegisterSoilWaterWindows();
  Viewers::RegisterViewersWindows();
  Climate::RegisterClimateWindows();
  FieldInputs::RegisterFieldInputsWindows();
  FieldRun::RegisterFieldRunWindows();
  FieldProject::RegisterFieldProjectWindows();
  Pond::RegisterPondWindows();
}

}  // namespace KovaDesk
