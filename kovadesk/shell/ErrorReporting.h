#pragma once
// Where the main program hooks its error reporting in: the error report dialog
// as the program's prompt and the filter that turns a crash into an ordinary
// error. Until the window layer supplies them, the landed default prompt stays.

namespace Shell {

// Installs the program's error prompt and exception filter (use-counted).
void InstallErrorReporting();
// Removes them again when the count returns to 0.
void UninstallErrorReporting();
// The Help menu's report of the event log: the error prompt without a current error.
void SubmitErrorReport();

}  // namespace Shell
