/*
 * Keeps one high-resolution printer, created on first use, and converts twips: 720 at 96 dpi make
 * 48 pixels.
 */
#include "kovadesk/shell/Printer.h"

#include <QPrinter>
#include <QWidget>
#include <cmath>

namespace Shell {

QPrinter& SharedPrinter() {
  static QPrinter printer(QPrinter::HighResolution);
  return printer;
}

int TwipsToPixels(int twips, const QWidget* widget) {
  int dpi = widget ? widget->logicalDpiX() : 96;
  return static_cast<int>(std::lround(twips * dpi / 1440.0));
}

}  // namespace Shell
