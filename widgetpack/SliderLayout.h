#pragma once
// The slider's geometry apart from its widget: tick count, label extents, track
// length and control size (the layout pass), where track, ticks and labels go
// (placement), and the two rules between values and track pixels.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <QSize>
#include <QString>

#include "common/FormatInfo.h"
#include "widgetpack/Constants.h"

namespace WidgetPack {

// The published properties a layout reads (defaults of a new control).
struct SliderState {
  bool Enabled = true;
  bool ReverseOrder = false;
  OrientationEnum Orientation = Horizontal;
  TickPositionEnum TickPosition = BottomRight;
  LabelEnum Label = Numbers;
  int32_t LabelRotation = 0;  // degrees counter-clockwise, 0 to 359
  FormatInfoType LabelFormat;  // FormatText "0", parsed
  double LargeChange = 10;
  double SmallChange = 1;
  double MinValue = 0;
  double MaxValue = 100;
  double Value = 0;
  double TickResolution = 10;  // no ticks when 0 or less
  std::vector<std::string> CustomLabels;  // NumberCustomLabels entries
  int32_t SliderFixedLength = 0;  // 0: the track fills the control; at most MaxSliderFixedLength
  // How much larger than the classic size the thumb, the ticks and the room
  // around them are drawn: 1, or the font's growth over the classic desktop
  // font while the slider's font follows the desktop (not a property).
  double MarkScale = 1;

  SliderState();
};

// The longest fixed track: longer than any screen, short enough that the
// control's size and its drawing stay within what a window can hold. A stored
// length beyond it is taken as it.
inline constexpr int32_t MaxSliderFixedLength = 10000;
// The fixed length as it is laid out (0 when the track fills the control).
inline int32_t SliderFixedLengthOf(const SliderState& s) {
  return s.SliderFixedLength <= 0 ? 0 : std::min(s.SliderFixedLength, MaxSliderFixedLength);
}

// A length across the track (or the thumb's half width) at the state's mark
// scale: `classic` at scale 1.
int32_t SliderMark(const SliderState& state, int32_t classic);

// Text alignment flags at a reference point, as the device context takes them.
enum TextAlignFlags : int32_t {
  TextLeft = 0,
  TextRight = 2,
  TextCenter = 6,
  TextTop = 0,
  TextBottom = 8,
};

// Label extent in the label font: width and height of the unrotated text.
using MeasureText = std::function<QSize(const QString&)>;

// Ticks shown; 0 without ticks. A count too large to draw (a tiny resolution
// over a wide range) shows no ticks rather than millions of them.
int32_t SliderTickCount(const SliderState& state);
inline constexpr int32_t MaxSliderTicks = 4096;

// Whether labels are measured and drawn.
bool SliderShowsLabels(const SliderState& state);

// The text of tick i (empty for a custom label beyond the list).
std::string SliderLabelText(const SliderState& state, int32_t tick);

struct SliderSize {
  int32_t MaxLabelWidth = 0;   // widest label after rotation
  int32_t MaxLabelHeight = 0;  // tallest label after rotation
  // The wider of the two end labels of a horizontal slider with level labels
  // (half of each reaches past the track's ends); the widest label otherwise.
  int32_t EndLabelWidth = 0;
  int32_t SliderLength = 0;
  int32_t Width = 0;   // the control's size after the layout
  int32_t Height = 0;
};

// The layout pass for a control of width x height pixels: label extents, track
// length and the size the control gives itself (it only grows along the track;
// across it the size is set).
SliderSize LayOutSlider(const SliderState& state, int32_t width, int32_t height,
                        const MeasureText& measure);

struct SliderPlacement {
  int32_t TickCount = 0;
  int32_t SliderLength = 0;
  int32_t TrackLeft = 0;
  int32_t TrackTop = 0;
  bool Ticks = false;   // tick marks drawn
  bool Labels = false;  // labels drawn
  int32_t TickStart = 0;
  int32_t LabelLine = 0;
  int32_t LabelOffset = 0;
  int32_t LabelAlign = TextCenter | TextTop;
  int32_t Rotation = 0;  // degrees in effect
};

// The gap a vertical slider keeps between its labels and its ticks and between
// its labels and its edge, and a horizontal one between its end labels and its
// ends: a quarter of the label font's line, at least 2 pixels.
int32_t SliderLabelGap(int32_t textHeight);
// The gap a horizontal slider keeps between its labels and its ticks. At the
// classic size (a line of 13 pixels) the room the label font leaves above its
// letters parts them from the ticks; a taller line adds what the quarter-line
// gap grows by, so that larger labels keep clear of the ticks too.
int32_t SliderHorizontalLabelGap(int32_t textHeight);

// The track length at which a horizontal slider's neighbouring labels stand a
// label gap apart (each tick as far from the next as the widest pair of
// neighbours needs, half of each label and the gap; the widest label where the
// labels are turned); 0 without labels drawn along a track, where the layout
// pass alone rules.
int32_t SliderSpacedLabelsLength(const SliderState& state, const MeasureText& measure);

// Placement in a drawing pass: maxLabel* and endLabelWidth from the last layout
// pass (a negative endLabelWidth: the widest label), textHeight the height of
// "Text" in the label font.
SliderPlacement PlaceSlider(const SliderState& state, int32_t width, int32_t height, int32_t maxLabelWidth,
                            int32_t maxLabelHeight, int32_t textHeight, int32_t endLabelWidth = -1);

// Whether values grow with the pixel coordinate along the track.
bool SliderRunsForward(const SliderState& state);

// Along-track pixel of the thumb for `value` (Math.RoundInt rounding).
int32_t SliderThumbPosition(const SliderState& state, const SliderPlacement& placement, double value);
// Along-track pixel of tick i (halves to even).
int32_t SliderTickPosition(const SliderState& state, const SliderPlacement& placement, int32_t tick);
// The value under along-track coordinate a, not yet clamped.
double SliderPointerValue(const SliderState& state, const SliderPlacement& placement, double a);
// A value clamped to MaxValue, then to MinValue.
double ClampSliderValue(const SliderState& state, double value);

// Hit areas: the band around the track where a press counts, and the thumb in it.
bool SliderInTrackBand(const SliderState& state, const SliderPlacement& placement, double x, double y);
bool SliderOnThumb(const SliderState& state, const SliderPlacement& placement, double x, double y);

// The focus rectangle around the track band (right and bottom excluded).
RectangleType SliderFocusRect(const SliderState& state, const SliderPlacement& placement);

// The value a key gives (Windows key codes: arrows 37-40, Page Up 33, Page Down
// 34, End 35, Home 36); false for any other key.
bool SliderKeyValue(const SliderState& state, int32_t keyCode, double& value);

}  // namespace WidgetPack
