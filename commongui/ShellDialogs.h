#pragma once
// The window parts of the file and system routines: the folder browser, the
// questions the copy and delete routines ask before they replace or delete
// anything, and the message of the system information routine.
//
// The core (common/FileUtilities.h, common/Registry.h) asks these questions
// through hooks that answer headlessly; a GUI host plugs the dialogs below into
// them once, after creating its QApplication:
//
//   CommonGui::InstallShellDialogs();
//
// Every dialog is shown on the GUI thread; asked from another thread, the asking
// thread waits for the answer.

#include <QMessageBox>

#include <cstdint>
#include <string>

class QWidget;

namespace FileUtilities {

// Browser flags that mean something here (the rest are accepted and ignored):
// the browser never offers files, and without the new-folder button (0x200) the
// user cannot make a folder in it.
inline constexpr int32_t BrowseNoNewFolderButton = 0x200;

// Shows the folder browser owned by `OwnerWindow`, starting at the desktop
// folder (else the home folder), with `Title` as its caption. Returns the chosen
// folder, or an empty text when the user cancels.
std::string SelectFolder(QWidget* OwnerWindow, const std::string& Title, int32_t Flags);

}  // namespace FileUtilities

namespace CommonGui {

// Plugs the dialogs below into the core's hooks: FileUtilities::ConfirmReplace,
// FileUtilities::ConfirmDelete, ConfirmTrash, ConfirmPermanentDelete and
// Registry::ShowMessage.
void InstallShellDialogs();

// The message box of Registry::ShowMessage: the text with an OK button, captioned
// with the application's name.
void ShowMessage(const std::string& text);

// "Confirm File Replace": may the existing file `path` be replaced? (Yes, No)
bool ConfirmReplace(const std::string& path);
// "Confirm File Delete" / "Confirm Folder Delete": may `path` (a file, a folder
// with its content, or the items a wildcard name matches) be deleted? (Yes, No)
bool ConfirmDelete(const std::string& path);
// The same question for a delete that moves `path` to the desktop's trash, which
// says so: "Are you sure you want to move '<path>' to the trash?"
bool ConfirmTrash(const std::string& path);
// An item the trash cannot take: delete it for good? `question` is the core's
// text (FileUtilities::PermanentDeleteQuestion). No is the default button.
bool ConfirmPermanentDelete(const std::string& question);

}  // namespace CommonGui
