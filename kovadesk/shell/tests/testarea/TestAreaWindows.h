#pragma once
// A window area as the real ones are built, for the shell's tests: a static
// library whose only way in is its registration function. Its one window is
// the reference editor (ChartEditor.h).

#include <string>

class QWidget;

namespace TestArea {

// Registers the area's one window class, the reference editor, under
// "FormEvaporationDefaults", hearing the unit system, the file options and Save.
void RegisterTestAreaWindows();

// Writes the template of the editor's document type into the data root
// ("System/EvaporationDefaults.ftmp", which the file types file names), as the
// shipped data does for the real types.
void InstallTemplate(const std::string& dataRoot);
// The folder that holds the area's help pages (its "KOVA" folder inside).
std::string HelpFolder();

// How often the area's windows were asked for their own menu items.
extern int ToggleMenuCalls;

// Makes an edit in a window of the area, as a user typing "saved" as its
// description does: the document then holds unsaved changes.
void MarkChanged(QWidget* window);

}  // namespace TestArea
