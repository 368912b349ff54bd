#pragma once
// A window area as the real ones are built, for the shell's tests: a static
// library whose only way in is its registration function.

class QWidget;

namespace TestArea {

// Registers the area's one window class, a chart editor, under
// "FormEvaporationDefaults".
void RegisterTestAreaWindows();

// How often the area's windows were asked for their own menu items.
extern int ToggleMenuCalls;

// Marks a window of the area as holding unsaved changes.
void MarkChanged(QWidget* window);

}  // namespace TestArea
