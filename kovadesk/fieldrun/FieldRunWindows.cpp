/*
 * Registers the manual field run window by class name, as one that hears file options and field
 * views.
 */
#include "kovadesk/fieldrun/FieldRunWindows.h"

#include "kovadesk/fieldrun/FormFieldManualRun.h"
#include "kovadesk/shell/DocumentForm.h"

namespace FieldRun {

void RegisterFieldRunWindows() {
  Shell::RegisterForm<FormFieldManualRun>("FormFieldManualRun", Shell::HearsFileOptions | Shell::HearsFieldViews);
}

}  // namespace FieldRun
