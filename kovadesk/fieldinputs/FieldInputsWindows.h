#pragma once
// The field input area: the editors of a field's crop, management and soil
// files, registered with the shell's window registry at start.

namespace FieldInputs {

void RegisterFieldInputsWindows();

}  // namespace FieldInputs
