/*
 * Registers the area's three forms with the shell, two of them with flags for the messages they
 * hear, and passes the program's event log settings on to the models and control libraries.
 */
#include "kovadesk/viewers/ViewersWindows.h"

#include "inkwell/InkWellTypes.h"
#include "kovadesk/runs/RunWorker.h"
#include "kovadesk/shell/DocumentForm.h"
#include "kovadesk/shell/InterfaceGlobals.h"
#include "kovadesk/viewers/FormFind.h"
#include "kovadesk/viewers/FormViewGraph.h"
#include "kovadesk/viewers/FormViewText.h"
#include "plotkit/PlotKitTypes.h"
#include "widgetpack/ControlFrame.h"

namespace Viewers {

void RegisterViewersWindows() {
  // Shell::LoadForm finds a form by this string, so it must match what callers pass.
  Shell::RegisterForm<FormViewText>("FormViewText", Shell::HearsSave | Shell::HearsPrintData | Shell::HearsPassToParent);
  Shell::RegisterForm<FormFind>("FormFind");
  Shell::RegisterForm<FormViewGraph>("FormViewGraph", Shell::HearsChart | Shell::HearsPassToParent);
  // The models and the viewers' controls report to the program's event log.
  Shell::FollowProgramEventLog("viewers", [](const std::string& log, const std::string& mail, const std::string& app) {
    Runs::SetModelEventLog(log, mail, app);
    // Pointers, so that the settings reach each library's own context.
    for (LibraryContext* library : {&PlotKit::PlotKitContext(), &InkWellContext(), &WidgetPackContext()})
      Errors::SetEventLogInformation(*library, log, mail, app);
  });
}

}  // namespace Viewers
