#pragma once
// The files area: the file selector and the new-name prompt, and the program
// options dialog. RegisterFilesWindows() installs the first two into the shell's
// file selection and registers the dialog under its class name at start;
// nothing else of the area is reached from outside.

namespace Files {

void RegisterFilesWindows();

}  // namespace Files
