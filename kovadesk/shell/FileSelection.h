#pragma once
// Asking the user for a file of a document type: the one entry point every
// window calls. It picks one of three roads from the file types tables and the
// DirectoryAccess option:
//  - the program's own file selector, which shows only the type's standard
//    folders (with descriptions, new, copy and delete);
//  - the new-name prompt, for Save As of the types the selector does not save;
//  - the desktop's common file dialog, which reaches any folder.
// The selector and the prompt live in the files area, which installs them at
// start through SetFileSelector and SetNewNamePrompt; without them (a program
// or a test without that area) those roads fall back to the common dialog.

#include <functional>
#include <string>
#include <vector>

namespace Shell {

// FileOperationEnum.
inline constexpr int FOEOpen = 1, FOESelect = 2, FOESaveAs = 3;

enum class FileRoad { Selector, NewName, CommonDialog };

// One entry of the common dialog's type list: the text shown, and the
// extensions it matches (letter case ignored); no extension matches every file.
struct FileFilter {
  std::string Text;
  std::vector<std::string> Extensions;
};

// Everything a file selection will ask, worked out before any window opens.
struct FileRequest {
  FileRoad Road = FileRoad::CommonDialog;
  std::string Type;
  int Operation = FOEOpen;
  std::string CurrentFile;
  std::string Folder;     // the initial folder, absolute, with "/"
  std::string Name;       // the default name (the current file's name part)
  std::string Extension;  // the new-name road: the extension a new name takes
  // The common-dialog road:
  std::string Title;      // "Open Soil File", "Select Soil File", "Save Soil File As"
  std::vector<FileFilter> Filters;
  int SelectedFilter = 0;     // index into Filters
  std::string DefaultSuffix;  // given to a typed name without extension
  bool Save = false;          // a save dialog that asks before overwriting
};

// The road and everything it will show for this type, operation and current
// file, from the program-wide state (FileLocationsRS, FileExtensionsRS,
// DirectoryAccess, AppPath). Leaves both tables filtered to the type.
FileRequest PlanFileSelection(const std::string& typeWord, int operation, const std::string& currentFile);

// The chosen file as an absolute path, or empty when the user cancelled.
std::string FileSelection(const std::string& typeWord, int operation, const std::string& currentFile);

// The name the common dialog returned, completed with the extension of the
// chosen filter entry when it has none of its own (a filter with no or several
// extensions adds nothing).
std::string WithFilterExtension(const std::string& path, const FileFilter& chosen);

// The pattern of the desktop dialog that matches `extension` in any letter
// case: "ksl" gives "*.[kK][sS][lL]".
std::string CaseFreePattern(const std::string& extension);

// --- The two windows of the files area ---

// The file selector: type, operation, current file; the chosen absolute path or "".
using FileSelectorHook = std::function<std::string(const std::string& typeWord, int operation,
                                                   const std::string& currentFile)>;
// The new-name prompt for a file: folder, extension, type, ask before replacing,
// suggestion, Save As wording; the accepted name relative to the folder or "".
using NewNamePromptHook =
    std::function<std::string(const std::string& folder, const std::string& extension, const std::string& typeWord,
                              bool confirmReplace, const std::string& defaultName, bool saveAs)>;
// Installs (null removes) the selector and the prompt.
void SetFileSelector(FileSelectorHook selector);
void SetNewNamePrompt(NewNamePromptHook prompt);

// The common dialog, replaceable by tests (null restores the desktop's dialog).
using CommonDialogHook = std::function<std::string(const FileRequest& request)>;
void SetCommonDialog(CommonDialogHook dialog);

}  // namespace Shell
