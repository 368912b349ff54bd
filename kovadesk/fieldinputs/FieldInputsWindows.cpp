/*
 * Registers the three field input forms by class and name, each with or-ed flags for what it
 * hears; of the three, FormManagement alone has HearsCropSaved, FormCrop alone HearsChart and
 * FormSoil alone HearsGravelUnits.
 */
#include "kovadesk/fieldinputs/FieldInputsWindows.h"

#include "kovadesk/fieldinputs/FormCrop.h"
#include "kovadesk/fieldinputs/FormManagement.h"
#include "kovadesk/fieldinputs/FormSoil.h"
#include "kovadesk/shell/DocumentForm.h"

namespace FieldInputs {

void RegisterFieldInputsWindows() {
  Shell::RegisterForm<FormCrop>(
      "FormCrop", Shell::HearsUnitSystem | Shell::HearsFileOptions | Shell::HearsSave | Shell::HearsChart);
  Shell::RegisterForm<FormManagement>(
      "FormManagement", Shell::HearsUnitSystem | Shell::HearsFileOptions | Shell::HearsCropSaved | Shell::HearsSave);
  Shell::RegisterForm<FormSoil>(
      "FormSoil", Shell::HearsUnitSystem | Shell::HearsGravelUnits | Shell::HearsFileOptions | Shell::HearsSave);
}

}  // namespace FieldInputs
