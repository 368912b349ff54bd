#pragma once
// Asking the user for a file of a document type. The program's own file
// selector replaces the default, which is the desktop's file dialog opened in
// the type's primary folder with the type's extensions.

#include <functional>
#include <string>

namespace Shell {

// FileOperationEnum.
inline constexpr int FOEOpen = 1, FOESelect = 2, FOESaveAs = 3;

// The chosen path, or empty when the user cancelled.
std::string FileSelection(const std::string& typeWord, int operation, const std::string& currentName);

// Replaces the file selection (null restores the default).
void SetFileSelection(std::function<std::string(const std::string&, int, const std::string&)> selection);

}  // namespace Shell
