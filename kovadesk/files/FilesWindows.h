#pragma once
// The files area: the file selector and the new-name prompt (and, later, the
// program options). RegisterFilesWindows() installs them into the shell's file
// selection at start; nothing else of the area is reached from outside.

namespace Files {

void RegisterFilesWindows();

}  // namespace Files
