#include "kovadesk/fieldinputs/FieldInputsWindows.h"

#include "kovadesk/fieldinputs/FormCrop.h"
#include "kovadesk/fieldinputs/FormManagement.h"
#include "kovadesk/fieldinputs/FormSoil.h"
#include "kovadesk/shell/DocumentForm.h"

namespace FieldInputs {

void RegisterFieldInputsWindows() {
  Shell::RegisterForm<FormCrop>("FormCrop");
  Shell::RegisterForm<FormManagement>("FormManagement");
  Shell::RegisterForm<FormSoil>("FormSoil");
}

}  // namespace FieldInputs
