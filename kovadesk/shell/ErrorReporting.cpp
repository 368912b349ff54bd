/*
 * Sets up the error prompt, shell dialogs and exception handler behind a use count, and sends a
 * report on request. The first install does the work, and the last uninstall takes the exception
 * handler out. A report goes to the prompt the program context holds at that moment, else to the
 * default one.
 */
#include "kovadesk/shell/ErrorReporting.h"

#include "common/Errors.h"
#include "common/LibraryContext.h"
#include "commongui/ErrorReport.h"
#include "commongui/ShellDialogs.h"
#include "kovadesk/shell/ProgramState.h"
#include "platform/ExceptionFilter.h"

namespace Shell {

namespace {
int& UseCount() {
  static int count = 0;
  return count;
}

ErrorReportPrompt& ReportDialog() {
  static ErrorReportPrompt dialog;
  return dialog;
}
}  // namespace

std::string ReportAddressHelp(const std::string& dataRoot) {
  return "To send reports from here, enter the address as the \"Report EMail\" value of ContactInfo.ini in the "
         "data folder " + dataRoot + " and start the program again.";
}

void InstallErrorReporting(Errors::ErrorPrompt* prompt) {
  // A nested install only raises the count: its `prompt` is not used.
  if (++UseCount() != 1) return;
  ProgramContext().Prompt = prompt ? prompt : &ReportDialog();
  CommonGui::InstallShellDialogs();
  // A crash of an earlier run is offered as a report once the event loop runs.
  Errors::InstallExceptionHandler(ProgramContext());
}

void UninstallErrorReporting() {
  // An uninstall without an install must not take the count below 0.
  if (UseCount() == 0) return;
  if (--UseCount() == 0) Errors::UninstallExceptionHandler(ProgramContext());
}

void SubmitErrorReport() {
  const ProgramState& g = Globals();
  ReportDialog().SetAddressHelp(ReportAddressHelp(g.AppPath));
  Errors::ErrorPrompt* prompt = ProgramContext().Prompt;
  Errors::ErrorPrompt& target = prompt ? *prompt : Errors::DefaultPrompt();
  target.Prompt(g.LogFile, g.ReportEMail, g.AppName, false, false);
}

}  // namespace Shell
