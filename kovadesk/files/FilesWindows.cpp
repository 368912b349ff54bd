#include "kovadesk/files/FilesWindows.h"

#include <QApplication>

#include "kovadesk/files/FormFileSelect.h"
#include "kovadesk/files/FormNewName.h"
#include "kovadesk/files/FormProgramOptions.h"
#include "kovadesk/shell/DocumentForm.h"
#include "kovadesk/shell/FileSelection.h"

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
}

}  // namespace Files
