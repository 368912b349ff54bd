#include "kovadesk/pond/PondWindows.h"

#include "kovadesk/pond/FormPondManualRun.h"
#include "kovadesk/shell/DocumentForm.h"

namespace Pond {

void RegisterPondWindows() { Shell::RegisterForm<FormPondManualRun>("FormPondManualRun"); }

}  // namespace Pond
