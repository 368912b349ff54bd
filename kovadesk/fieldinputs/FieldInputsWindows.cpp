#include "kovadesk/fieldinputs/FieldInputsWindows.h"

#include "kovadesk/shell/DocumentForm.h"

namespace FieldInputs {

void RegisterFieldInputsWindows() {
}

}  // namespace FieldInputs
