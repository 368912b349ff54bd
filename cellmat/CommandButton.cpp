/*
 * Builds a caption button on a display control and works out, separately, the pixel size the
 * caller has to give it.
 */
#include "cellmat/CommandButton.h"

#include <QFontMetrics>
#include <algorithm>

#include "platform/Screen.h"
#include "widgetpack/DisplayControl.h"

namespace CellMat {

WidgetPack::DisplayControl* NewCommandButton(QWidget* parent, const QString& caption) {
  auto* button = new WidgetPack::DisplayControl(parent);
  button->InitProperties();
  button->SetButton(true);
  button->SetCaption(caption);
  button->SetAlignment(6);
  return button;
}

QSize CommandButtonSize(const QFont& font, const QString& caption) {
  const QFontMetrics metrics(font);
  // A long caption widens the button beyond the design size: its text width plus four average
  // characters.
  return {std::max(platform::TwipsToPixelsX(1005), metrics.horizontalAdvance(caption) + 4 * metrics.averageCharWidth()),
          std::max(platform::TwipsToPixelsY(300), metrics.height() + 8)};
}

}  // namespace CellMat
