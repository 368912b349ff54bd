#pragma once
// The self-drawn command buttons of the grid's add-record dialog and of the
// columns page: the design's size (1005 x 300 twips), or more when the
// desktop's font needs it.

#include <QSize>
#include <QString>

class QFont;
class QWidget;
namespace WidgetPack {
class DisplayControl;
}

namespace CellMat {

// A button showing `caption` centred, on `parent`, not yet sized.
WidgetPack::DisplayControl* NewCommandButton(QWidget* parent, const QString& caption);

// The least size of a button showing `caption` in `font` (the button's own
// default font follows the application font, as its parent's does).
QSize CommandButtonSize(const QFont& font, const QString& caption);

}  // namespace CellMat
