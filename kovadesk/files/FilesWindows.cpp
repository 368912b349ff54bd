#include "kovadesk/files/FilesWindows.h"

#include <QApplication>

#include "cellmat/CellMatTypes.h"
#include "inkwell/InkWellTypes.h"
#include "kovadesk/files/FormFileSelect.h"
#include "kovadesk/files/FormNewName.h"
#include "kovadesk/files/FormProgramOptions.h"
#include "kovadesk/shell/DocumentForm.h"
#include "kovadesk/shell/FileSelection.h"
#include "kovadesk/shell/InterfaceGlobals.h"
#include "widgetpack/ControlFrame.h"

namespace Files {

void RegisterFilesWindows() {
  // Each call gets a window of its own, unloaded before the answer returns.
  Shell::SetFileSelector([](const std::string& typeWord, int operation, const std::string& currentFile) {
    FormFileSelect selector(QApplication::activeWindow());
    return selector.Prompt(typeWord, operation, currentFile);
  });
  Shell::SetNewNamePrompt([](const std::string& folder, const std::string& extension, const std::string& typeWord,
                             bool confirmReplace, const std::string& defaultName, bool saveAs) {
    FormNewName prompt(QApplication::activeWindow());
    return prompt.NewFileName(folder, extension, typeWord, confirmReplace, defaultName, saveAs);
  });
  // The options command shows it as a dialog and deletes it when it has closed.
  Shell::RegisterForm<FormProgramOptions>("FormProgramOptions");
  // The controls of these windows report to the program's event log.
  Shell::FollowProgramEventLog("files", [](const std::string& log, const std::string& mail, const std::string& app) {
    for (LibraryContext* library : {&CellMatContext(), &InkWellContext(), &WidgetPackContext()})
      Errors::SetEventLogInformation(*library, log, mail, app);
  });
}

}  // namespace Files
