#pragma once
// The progress panel's layout apart from its widget: which rows show, the size
// the panel needs, and where every text, the bar and the button go.

#include <cstdint>
#include <functional>
#include <string>

#include <QString>

#include "common/FormatInfo.h"
#include "widgetpack/Constants.h"

namespace WidgetPack {

// The published properties the layout reads (defaults of a new control).
struct ProgressDisplayState {
  bool Border = true;
  std::string Caption = "Progress";
  std::string ButtonText = "Cancel";
  std::string StartText = "Start";
  std::string CurrentText = "Current";
  std::string EndText = "End";
  FormatInfoType StartFormat, CurrentFormat, EndFormat;  // parsed
  double StartValue = 0;
  double CurrentValue = 50;
  double EndValue = 100;
  bool ProgressBar = true;
  bool DisplayValues = true;
  bool DisplayButton = true;

  ProgressDisplayState();
  bool CaptionRow() const { return !Caption.empty(); }
  bool LabelRow() const { return !StartText.empty() || !CurrentText.empty() || !EndText.empty(); }
};

// Width of a text in the panel's font; every text has the same line height.
struct ProgressMetrics {
  std::function<int32_t(const QString&)> Width;
  int32_t LineHeight = 0;
};

// One text at a reference point with its alignment (TextLeft, TextRight,
// TextCenter; TextBottom for the button).
struct PlacedText {
  QString Text;
  int32_t X = 0;
  int32_t Y = 0;
  int32_t Align = 0;
};

struct ProgressLayout {
  int32_t NeededWidth = 0;   // the panel grows to this width
  int32_t NeededHeight = 0;  // and takes exactly this height
  RectangleType Outer;       // (0, 0, width, height), right and bottom excluded
  bool Frame = false;        // raised edge on Outer, sunken edge on FrameInner
  RectangleType FrameInner;
  std::vector<PlacedText> Texts;  // caption, labels and values, in drawing order
  bool Bar = false;
  RectangleType BarRect;     // sunken edge
  RectangleType BarInner;    // highlighted-text fill; right and bottom excluded
  double Fraction = 0;       // 0 to 1, or below 0 when the current value is below the start
  PlacedText Percentage;     // right-aligned
  int32_t FillEnd = 0;       // columns BarInner.Left to FillEnd - 1 exchange colours
  bool Button = false;
  RectangleType ButtonRect;  // edge rectangle (right and bottom excluded)
  RectangleType FocusRect;
  PlacedText ButtonLabel;    // bottom-centre
};

// The text of a value under its format record.
QString ProgressValueText(double value, const FormatInfoType& format);

// The percentage of fraction f: f x 100 rounded (halves away from zero) and "%".
QString ProgressPercentText(double fraction);

// Lays the panel out for a control now width x height pixels; NeededWidth and
// NeededHeight say the size the control sets before it draws (the height both
// ways, the width only growing); the rest is placed for width x height.
ProgressLayout LayOutProgress(const ProgressDisplayState& state, const ProgressMetrics& metrics,
                              int32_t width, int32_t height);

}  // namespace WidgetPack
