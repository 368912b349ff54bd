#pragma once
// The pictures of the programs' menu items and tool buttons, shared by both
// programs: SVG icons set on the Qt actions. A disabled item's picture reads
// as disabled on a light and on a dark palette: it stands out from the
// palette's window colour (what bars and menus are drawn on) clearly less than
// the enabled picture does.

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QString>

namespace CommonGui {

// The icon named `name` ("Save", "Print", "TextureTriangle", ...); a null icon
// for a name that has no picture.
QIcon MenuIcon(const QString& name);
// The resource path of the picture (":/kova/icons/<name>.svg").
QString MenuIconPath(const QString& name);

// How far a picture stands out from the colour `back` it is drawn on: the
// mean, over its pixels weighted by their cover, of the contrast ratio less one.
double StandingOut(const QImage& picture, const QColor& back);

}  // namespace CommonGui
