// loamcurve: the standalone soil water program. Its windows each hold the soil
// water panel; the command line presets the first one ("Sand=65 Clay=10").
#include <QApplication>
#include <string>

#include "commongui/ErrorReport.h"
#include "commongui/ProgramArguments.h"
#include "commongui/ShellDialogs.h"
#include "common/Registry.h"
#include "common/Errors.h"
#include "common/LibraryContext.h"
#include "loamcurve/program/MDIFormSoilWater.h"
#include "loamcurve/program/SoilWaterGlobals.h"
#include "platform/ExceptionFilter.h"
#include "platform/IndicatorStyle.h"

namespace {

const CommonGui::ProgramUse Use{
    "loamcurve", "[Sand=N] [Clay=N] [Gravel=N] [Salinity=N] [Moisture=N]",
    "  Sand=N, Clay=N   the texture of the first window, in % (0 to 100)\n"
    "  Gravel=N         its gravel, in % by weight\n"
    "  Salinity=N       its salinity, in dS/m\n"
    "  Moisture=N       its moisture, in % of saturation\n"};

}  // namespace

int main(int argc, char* argv[]) {
  if (const auto answered = CommonGui::AnswerInformationOptions(argc, argv, Use)) return *answered;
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
  for (const QString& argument : arguments)
    if (argument.startsWith('-')) return CommonGui::RefuseOption(Use, "unknown option " + argument.toStdString());
  globals.Main(arguments).showMaximized();
  const int result = app.exec();
  Errors::UninstallExceptionHandler(ProgramContext());
  return result;
}
