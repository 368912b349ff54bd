#pragma once
// What the renderer reads of a ChartDisplay: its charts, global X axis, fonts,
// arrangement, legend and title settings and the device measures it draws at.
// The control owns one; printing and saving draw from the same state at the
// printer's or bitmap's measures.

#include <QFont>
#include <QHash>
#include <QSize>
#include <QString>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Fonts.h"
#include "plotkit/PlotKitTypes.h"

class RecordSet;

namespace platform {
class DeviceContext;
}

namespace PlotKit {

class Axis;
class Chart;

// One of the control's fonts as it is stored: a 32-character face-name field
// (the name, a NUL character, spaces), flags of 0 or 255, whole points.
struct FontRecord {
  QString FaceName;
  int32_t CharSet = 0;
  int32_t Italic = 0;
  int32_t Size = 8;  // whole points
  int32_t Weight = 400;
  int32_t Underline = 0;
  int32_t Strikethrough = 0;
  // Drawn at Size x Scale: a font nobody set follows the desktop's font size
  // (the application font against the classic 8.25 pt). Not stored.
  double Scale = 1;

  // The face-name field of a name: the name, one NUL, spaces to 32 characters (cut at 32).
  static QString FaceField(const QString& name);
  // The name without its NUL and padding.
  QString Name() const;
  // The font to draw with at `points` (0: the record's size, scaled), turned by `escapement` tenths of a degree.
  platform::FontSpec Spec(int32_t escapement = 0, double points = 0) const;
  friend bool operator==(const FontRecord&, const FontRecord&) = default;
};

// The sizes of texts measured in a font, kept for the next measuring: laying
// out an axis measures each of its labels, and drawing a date axis measures
// them again, frame after frame. Kept per font (the face, size, style and
// resolution it is drawn in); emptied when it grows large.
class TextSizes {
 public:
  // dc.TextExtent(text) in the context's current font.
  QSize Of(const platform::DeviceContext& dc, const QString& text);
  void Clear() {
    sizes_.clear();
    count_ = 0;
  }

 private:
  QHash<QFont, QHash<QString, QSize>> sizes_;
  int count_ = 0;
};

struct ChartDisplayState {
  std::vector<std::shared_ptr<Chart>> Charts;  // top to bottom
  std::shared_ptr<Axis> GlobalXAxis;
  std::shared_ptr<RecordSet> DataRecordSource;
  std::string Title;
  std::vector<std::string> TitleLines;
  ChartArrangementEnum ChartArrangement = ChartArrangementEnum::None;
  SeriesLabelEnum SeriesLabelPosition = SeriesLabelEnum::None;
  int32_t SeriesLabelAlign = 6;          // AlignEnum
  int32_t FootnoteHorizontalAlign = 0;   // AlignEnum, read with the HorizontalAlignEnum values
  uint32_t TextColor = 0x80000012u;
  // The RGB colour of the page the charts are drawn on, not stored: the
  // control's BackColor on the screen, white on paper and in saved pictures.
  uint32_t PageColor = 0xFFFFFF;
  FontRecord TitleFont, FootnoteFont, SeriesFont, AxisTitleFont, AxisLabelFont;
  // Resolution-dependent measures (the screen's, or the printer's while printing).
  int32_t PixelsPerInchX = 96;
  int32_t PixelsPerInchY = 96;
  int32_t Spacing = 4;  // 3 points
  int32_t Margin = 4;   // the spacing on the screen, 0 on paper
  // The superscript of axis titles: three quarters of the axis title size, halves to even.
  int32_t SuperscriptSize() const;
  // Axis labels measured so far (a cache: the drawing reads the state as const).
  mutable TextSizes LabelSizes;
};

}  // namespace PlotKit
