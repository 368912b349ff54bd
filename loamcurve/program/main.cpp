// loamcurve: the standalone soil water program. Its windows each hold the soil
// water panel; the command line presets the first one ("Sand=65 Clay=10").
#include <QApplication>

#include "commongui/ErrorReport.h"
#include "commongui/ShellDialogs.h"
#include "common/Registry.h"
#include "common/Errors.h"
#include "common/LibraryContext.h"
#include "loamcurve/program/MDIFormSoilWater.h"
#include "loamcurve/program/SoilWaterGlobals.h"
#include "platform/ExceptionFilter.h"
#include "platform/IndicatorStyle.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("Loam Curve");
  QApplication::setDesktopFileName("loamcurve");
  // Unchecked check boxes and option buttons stay visible on a dark palette.
  platform::UseOutlinedIndicators();
  static ErrorReportPrompt prompt;
  Errors::SetDefaultPrompt(&prompt);
  // The About box's System Info button says in a message box when no tool is found.
  Registry::ShowMessage = [](const std::string& text) { CommonGui::ShowMessage(text); };
  LoamCurve::SoilWaterGlobals& globals = LoamCurve::Globals();
  globals.Initialise(QCoreApplication::applicationDirPath());
  Errors::InstallExceptionHandler(ProgramContext());
  QStringList arguments = QCoreApplication::arguments();
  arguments.removeFirst();
  globals.Main(arguments).showMaximized();
  const int result = app.exec();
  Errors::UninstallExceptionHandler(ProgramContext());
  return result;
}
