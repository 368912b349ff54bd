#pragma once
// The field project area's windows, registered with the shell by class name.
namespace FieldProject {
void RegisterFieldProjectWindows();
}
