#include "kovadesk/viewers/ViewersWindows.h"

#include "kovadesk/shell/DocumentForm.h"
#include "kovadesk/viewers/FormFind.h"
#include "kovadesk/viewers/FormViewGraph.h"
#include "kovadesk/viewers/FormViewText.h"

namespace Viewers {

void RegisterViewersWindows() {
  Shell::RegisterForm<FormViewText>("FormViewText");
  Shell::RegisterForm<FormFind>("FormFind");
  Shell::RegisterForm<FormViewGraph>("FormViewGraph");
}

}  // namespace Viewers
