#include "kovadesk/soilwater/SoilWaterWindows.h"

#include "inkwell/InkWellTypes.h"
#include "kovadesk/shell/DocumentForm.h"
#include "kovadesk/shell/InterfaceGlobals.h"
#include "kovadesk/soilwater/DeskSoilWater.h"
#include "loamview/LoamViewTypes.h"
#include "plotkit/PlotKitTypes.h"
#include "widgetpack/ControlFrame.h"

namespace SoilWater {

void RegisterSoilWaterWindows() {
  Shell::RegisterForm<DeskSoilWater>(
      "FormSoilWater", Shell::HearsUnitSystem | Shell::HearsGravelUnits | Shell::HearsTensionRange |
                           Shell::HearsSoilEquation | Shell::HearsSave | Shell::HearsChart | Shell::HearsImage |
                           Shell::HearsPrintData);
  // The panel and its controls report to the program's event log.
  Shell::FollowProgramEventLog("soilwater", [](const std::string& log, const std::string& mail, const std::string& app) {
    for (LibraryContext* library : {&LoamViewContext(), &PlotKit::PlotKitContext(), &InkWellContext(), &WidgetPackContext()})
      Errors::SetEventLogInformation(*library, log, mail, app);
  });
}

}  // namespace SoilWater
