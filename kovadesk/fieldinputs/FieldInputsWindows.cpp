#include "kovadesk/fieldinputs/FieldInputsWindows.h"

#include "kovadesk/fieldinputs/FormCrop.h"
#include "kovadesk/shell/DocumentForm.h"

namespace FieldInputs {

void RegisterFieldInputsWindows() {
  Shell::RegisterForm<FormCrop>("FormCrop");
}

}  // namespace FieldInputs
