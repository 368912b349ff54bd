// The icons and pictures are compiled into the shell library; a static library's
// resources are registered by hand before the first window uses them.
#include <QtGlobal>
#include <QDir>

static void RegisterShellResources() { Q_INIT_RESOURCE(shell); }

namespace Shell {
void InitShellResources() {
  static const bool registered = (RegisterShellResources(), true);
  (void)registered;
}
}  // namespace Shell
