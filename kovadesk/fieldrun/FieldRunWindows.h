#pragma once
// The field run area of the main program: the manual field run window.

namespace FieldRun {

void RegisterFieldRunWindows();

}  // namespace FieldRun
