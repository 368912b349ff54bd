#include "kovadesk/shell/ErrorReporting.h"

#include "common/Errors.h"
#include "common/LibraryContext.h"
#include "commongui/ErrorReport.h"
#include "commongui/ExceptionFilter.h"
#include "commongui/ShellDialogs.h"
#include "kovadesk/shell/ProgramState.h"

namespace Shell {

namespace {
int& UseCount() {
  static int count = 0;
  return count;
}
}  // namespace

void InstallErrorReporting(Errors::ErrorPrompt* prompt) {
  if (++UseCount() != 1) return;
  static ErrorReportPrompt dialog;
  ProgramContext().Prompt = prompt ? prompt : &dialog;
  CommonGui::InstallShellDialogs();
  // A crash of an earlier run is offered as a report once the event loop runs.
  Errors::InstallExceptionHandler(ProgramContext());
}

void UninstallErrorReporting() {
  if (UseCount() == 0) return;
  if (--UseCount() == 0) Errors::UninstallExceptionHandler(ProgramContext());
}

void SubmitErrorReport() {
  const ProgramState& g = Globals();
  Errors::ErrorPrompt* prompt = ProgramContext().Prompt;
  Errors::ErrorPrompt& target = prompt ? *prompt : Errors::DefaultPrompt();
  target.Prompt(g.LogFile, g.ReportEMail, g.AppName, false, false);
}

}  // namespace Shell
