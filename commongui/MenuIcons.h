#pragma once
// The pictures of the programs' menu items and tool buttons, shared by both
// programs: SVG icons set on the Qt actions, so the style draws the disabled
// look of a disabled item from the same picture.

#include <QIcon>
#include <QString>

namespace CommonGui {

// The icon named `name` ("Save", "Print", "TextureTriangle", ...); a null icon
// for a name that has no picture.
QIcon MenuIcon(const QString& name);
// The resource path of the picture (":/kova/icons/<name>.svg").
QString MenuIconPath(const QString& name);

}  // namespace CommonGui
