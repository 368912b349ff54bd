#include "kovadesk/fieldproject/FieldProjectWindows.h"

#include "kovadesk/fieldproject/FormFieldProject.h"
#include "kovadesk/shell/DocumentForm.h"

namespace FieldProject {

void RegisterFieldProjectWindows() { Shell::RegisterForm<FormFieldProject>("FormFieldProject"); }

}  // namespace FieldProject
