#pragma once
// Where the main program hooks its error reporting in: the error report dialog
// as the program's prompt, the crash handler (whose log line a crash leaves is
// offered as a report at the next start), and the shell's questions as dialogs.

#include <string>

namespace Errors {
class ErrorPrompt;
}

namespace Shell {

// Installs the program's error prompt (`prompt`, or the error report dialog when
// null), the shell dialogs and the crash handler (use-counted).
void InstallErrorReporting(Errors::ErrorPrompt* prompt = nullptr);
// Removes them again when the count returns to 0.
void UninstallErrorReporting();
// The Help menu's report of the event log: the error prompt without a current error.
void SubmitErrorReport();
// Where the report address of the program on `dataRoot` is set, as the report
// without an address says it.
std::string ReportAddressHelp(const std::string& dataRoot);

}  // namespace Shell
