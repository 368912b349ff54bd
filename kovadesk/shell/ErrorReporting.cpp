#include "kovadesk/shell/ErrorReporting.h"

#include "common/Errors.h"
#include "common/LibraryContext.h"
#include "kovadesk/shell/ProgramState.h"

namespace Shell {

namespace {
int& UseCount() {
  static int count = 0;
  return count;
}
}  // namespace

void InstallErrorReporting() {
  if (++UseCount() != 1) return;
  // The error report dialog and the crash filter are installed here once the
  // window layer offers them; the landed default prompt answers meanwhile.
}

void UninstallErrorReporting() {
  if (UseCount() == 0) return;
  --UseCount();
}

void SubmitErrorReport() {
  const ProgramState& g = Globals();
  Errors::ErrorPrompt* prompt = ProgramContext().Prompt;
  Errors::ErrorPrompt& target = prompt ? *prompt : Errors::DefaultPrompt();
  target.Prompt(g.LogFile, g.ReportEMail, g.AppName, false, false);
}

}  // namespace Shell
