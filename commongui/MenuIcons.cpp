#include "commongui/MenuIcons.h"

#include <QFileInfo>

// The pictures are compiled into this static library; its resources are
// registered by hand before the first icon is made.
static void RegisterCommonGuiResources() { Q_INIT_RESOURCE(commongui); }

namespace CommonGui {

QString MenuIconPath(const QString& name) {
  static const bool registered = (RegisterCommonGuiResources(), true);
  (void)registered;
  return ":/kova/icons/" + name + ".svg";
}

QIcon MenuIcon(const QString& name) {
  const QString path = MenuIconPath(name);
  return QFileInfo::exists(path) ? QIcon(path) : QIcon();
}

}  // namespace CommonGui
