#pragma once
// The display control's layout apart from its widget: the caption broken into
// lines that fit, the width of the units line, and the size an auto-sizing
// control takes.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <QSize>
#include <QString>

#include "widgetpack/Constants.h"

namespace WidgetPack {

// What the layout reads of the control.
struct DisplayLayoutInput {
  QString Caption;
  bool WrapText = false;
  bool AutoSize = false;
  BorderStyleEnum BorderStyle = BorderStyleEnum::Raised;
  int32_t BorderWidth = 2;
  std::vector<QString> UnitParts;      // parsed units: base texts
  std::vector<QString> UnitExponents;  // and the exponent after each
  bool DisplayImage = false;
  bool StretchImage = false;
  std::vector<QSize> PictureSizes;     // pixel sizes of the pictures that are set
  int32_t Width = 0;                   // the control's width in pixels
  int32_t Height = 0;
};

struct DisplayMetrics {
  std::function<int32_t(const QString&)> TextWidth;      // caption font
  std::function<int32_t(const QString&)> ExponentWidth;  // exponent font
  int32_t LineHeight = 0;  // height of "Test String" in the caption font
  // Exponent font: rows from the top of a text's cell to its first row of ink
  // (unset: the auto-size keeps no room above the exponents).
  std::function<int32_t(const QString&)> ExponentInkTop;
};

struct DisplayLayout {
  int32_t LineHeight = 0;
  std::vector<QString> Lines;
  int32_t WidestLine = 0;
  int32_t UnitsWidth = 0;
  int32_t BorderAllowance = 0;
  bool Resize = false;  // AutoSize asks for a new size
  int32_t Width = 0;    // the size then (otherwise the given size)
  int32_t Height = 0;
};

DisplayLayout LayOutDisplay(const DisplayLayoutInput& input, const DisplayMetrics& metrics);

// Breaks `text` (line breaks already carriage returns) into lines no wider than
// `available`, at spaces when `wrap` is set; words are never split.
std::vector<QString> BreakLines(const QString& text, bool wrap, int32_t available,
                                const std::function<int32_t(const QString&)>& width);

// The units text as the control parses it: "*" shown as a middle dot, trimmed,
// then cut into base texts and exponents.
void ParseDisplayUnits(const std::string& units, std::vector<QString>& parts, std::vector<QString>& exponents);

}  // namespace WidgetPack
