#include "kovadesk/fieldinputs/FieldInputsWindows.h"

#include "kovadesk/fieldinputs/FormSoil.h"
#include "kovadesk/shell/DocumentForm.h"

namespace FieldInputs {

void RegisterFieldInputsWindows() {
  Shell::RegisterForm<FormSoil>("FormSoil");
}

}  // namespace FieldInputs
