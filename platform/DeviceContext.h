#pragma once
// A device context over QPainter on an off-screen QImage: the drawing operations
// the self-drawn controls use, with the pixel rules those controls were drawn by.
//
// - Coordinates are logical units of the mapping mode (Pixels unless set), mapped
//   to the image's logical pixels; the image may carry a device pixel ratio, so a
//   control drawn at ratio 2 is sharp on a high-DPI screen.
// - Lines leave out their end point: MoveTo(0, 0); LineTo(5, 0) sets pixels 0 to 4.
// - Rectangle, FillRect and Ellipse take right and bottom as outside the figure.
// - Pens: PenLineStyleEnum; wider than one pixel, every style but Invisible is solid.
// - Brushes: solid, hatched (FillStyleEnum 0 to 5, 8-pixel cells anchored at the
//   image's origin) or none (Transparent). In opaque background mode the gaps of a
//   hatch and of a styled pen are filled with the background colour.
// - TextOut places the reference point by the text alignment flags and turns the
//   text by the font's escapement about that point.

#include <QImage>
#include <QLine>
#include <QPainter>
#include <QPoint>
#include <QString>
#include <QTransform>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Fonts.h"
#include "platform/Types.h"

namespace platform {

struct Pen {
  PenLineStyleEnum Style = PenLineStyleEnum::Solid;
  int32_t Width = 1;            // logical units; 0 is one pixel
  ColorValue Color = 0;         // system colours allowed
  friend bool operator==(const Pen&, const Pen&) = default;
};

struct Brush {
  FillStyleEnum Style = FillStyleEnum::Solid;  // Transparent: no fill
  ColorValue Color = 0xFFFFFF;
  friend bool operator==(const Brush&, const Brush&) = default;
};

enum class BackgroundMode : int32_t { Transparent = 1, Opaque = 2 };

// Text alignment flags (sums of one horizontal and one vertical value).
enum TextAlignFlags : int32_t {
  TextAlignLeft = 0,
  TextAlignRight = 2,
  TextAlignCenter = 6,
  TextAlignTop = 0,
  TextAlignBottom = 8,
  TextAlignBaseline = 24
};

// Edge kinds and sides of DrawEdge.
enum EdgeFlags : uint32_t {
  EdgeRaisedOuter = 0x1,
  EdgeSunkenOuter = 0x2,
  EdgeRaisedInner = 0x4,
  EdgeSunkenInner = 0x8,
  EdgeRaised = EdgeRaisedOuter | EdgeRaisedInner,  // 5
  EdgeSunken = EdgeSunkenOuter | EdgeSunkenInner,  // 10
  EdgeEtched = EdgeSunkenOuter | EdgeRaisedInner,  // 6
  EdgeBump = EdgeRaisedOuter | EdgeSunkenInner     // 9
};
enum BorderFlags : uint32_t {
  BorderLeft = 0x1,
  BorderTop = 0x2,
  BorderRight = 0x4,
  BorderBottom = 0x8,
  BorderRect = 0xF,
  BorderMiddle = 0x800,  // fill the inside with the face colour
  BorderAdjust = 0x2000, // shrink the rectangle by what was drawn
  BorderFlat = 0x4000,   // flat shades: shadow outside (a tone that shows where it would not), face inside
  BorderMono = 0x8000,   // one colour: window frame outside, window inside
  // A pressed button: the palette's pressed face inside (with BorderMiddle) and,
  // where the palette's shadow does not stand out from that face, flat shades
  // instead of the bevel asked for.
  BorderPressed = 0x10000
};

// Formats of DrawText (sums of one horizontal, one vertical value and options).
enum DrawTextFlags : uint32_t {
  DrawTextLeft = 0x0,
  DrawTextCenter = 0x1,
  DrawTextRight = 0x2,
  DrawTextTop = 0x0,
  DrawTextVCenter = 0x4,       // single lines only
  DrawTextBottom = 0x8,        // single lines only
  DrawTextWordBreak = 0x10,    // break lines between words to fit the width
  DrawTextSingleLine = 0x20,   // line breaks are shown as they are, not broken
  DrawTextExpandTabs = 0x40,
  DrawTextNoClip = 0x100,
  DrawTextCalcRect = 0x400,    // measure only: the rectangle's right and bottom fit the text
  DrawTextNoPrefix = 0x800,    // "&" is a character, not the mark of an underlined letter
  DrawTextEndEllipsis = 0x8000 // a line too long ends in "..."
};

struct TextMetric {
  int32_t Height = 0;  // ascent + descent
  int32_t Ascent = 0;
  int32_t Descent = 0;
  int32_t InternalLeading = 0;
  int32_t ExternalLeading = 0;
  int32_t AverageCharWidth = 0;
  int32_t MaxCharWidth = 0;
};

// A text that a device context drew: its box in the target's logical pixels
// (cut to the clip region) and its colour (RGB). Recorded only while a
// TextProbe lives on the drawing thread.
struct DrawnText {
  QRect Box;
  ColorValue Color = 0;
  QString Text;
};

// Records every text the device contexts of this thread draw while it lives
// (probes nest; the innermost records). Tests use it to check what each text
// is drawn on without knowing how a control lays its texts out.
class TextProbe {
 public:
  TextProbe();
  ~TextProbe();
  TextProbe(const TextProbe&) = delete;
  TextProbe& operator=(const TextProbe&) = delete;
  const std::vector<DrawnText>& Texts() const { return texts_; }
  static void Note(DrawnText text);

 private:
  TextProbe* previous_;
  std::vector<DrawnText> texts_;
};

class DeviceContext {
 public:
  // Draws on `image` (kept by reference; it must outlive the context).
  explicit DeviceContext(QImage& image);
  // Draws on another paint device (a printer, an SVG generator) in its own pixels;
  // GetPixel reads nothing there.
  explicit DeviceContext(QPaintDevice& device);
  ~DeviceContext();
  DeviceContext(const DeviceContext&) = delete;
  DeviceContext& operator=(const DeviceContext&) = delete;

  QImage& Image() { return image_; }
  // The painter, for drawing that this layer does not offer (identity world transform).
  QPainter& Painter() { return painter_; }

  // --- Mapping ---
  MappingModeEnum MapMode() const { return mapMode_; }
  MappingModeEnum SetMapMode(MappingModeEnum mode);  // returns the previous mode
  void SetWindowOrg(int32_t x, int32_t y);
  void SetViewportOrg(int32_t x, int32_t y);
  void SetWindowExt(int32_t cx, int32_t cy);
  void SetViewportExt(int32_t cx, int32_t cy);
  QPoint LogicalToDevice(int32_t x, int32_t y) const;
  QPoint DeviceToLogical(int32_t x, int32_t y) const;
  // DPI the fixed mapping modes and fonts use (the screen's, unless set).
  void SetLogicalDpi(double dpiX, double dpiY);

  // --- Drawing objects (each setter returns the previous one) ---
  Pen SelectPen(const Pen& pen);
  Brush SelectBrush(const Brush& brush);
  FontSpec SelectFont(const FontSpec& font);
  const Pen& CurrentPen() const { return pen_; }
  const Brush& CurrentBrush() const { return brush_; }
  const FontSpec& CurrentFont() const { return font_; }
  ColorValue SetTextColor(ColorValue color);
  ColorValue SetBkColor(ColorValue color);
  BackgroundMode SetBkMode(BackgroundMode mode);
  int32_t SetTextAlign(int32_t flags);
  ColorValue TextColor() const { return textColor_; }
  ColorValue BkColor() const { return bkColor_; }
  int32_t TextAlign() const { return textAlign_; }

  // --- Lines and figures ---
  QPoint MoveTo(int32_t x, int32_t y);  // returns the previous position
  QPoint CurrentPosition() const { return position_; }
  void LineTo(int32_t x, int32_t y);    // end point left out
  void Polyline(const std::vector<QPoint>& points);  // the last point left out
  void Rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom);
  void Ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom);
  void Polygon(const std::vector<QPoint>& points);
  // The wedge of the ellipse in the box from the radial through (x1, y1)
  // counter-clockwise to the radial through (x2, y2); the same points: the whole ellipse.
  void Pie(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
  void FillRect(const RectangleType& rect, const Brush& brush);
  // FillRect for each rectangle, in one call to the painter where it can.
  void FillRects(const std::vector<RectangleType>& rects, const Brush& brush);
  void SetPixel(int32_t x, int32_t y, ColorValue color);
  ColorValue GetPixel(int32_t x, int32_t y) const;

  // --- Text ---
  void TextOut(int32_t x, int32_t y, const QString& text);
  QSize TextExtent(const QString& text) const;  // logical pixels, unrotated
  // Width of `text` with each TAB advancing to the next multiple of `tabWidth`
  // pixels from the text's start (tabWidth 0 or less: eight average characters).
  int32_t TabbedTextWidth(const QString& text, int32_t tabWidth) const;
  // Draws `text` in `rect` (right and bottom outside) by DrawTextFlags; returns the
  // height of the text. With DrawTextCalcRect nothing is drawn and `rect` gets the
  // text's size (its width kept when words are broken).
  int32_t DrawText(const QString& text, RectangleType& rect, uint32_t format);
  TextMetric GetTextMetrics() const;
  QFont CurrentQFont() const;

  // --- Edges, focus, pictures, clipping ---
  // Draws the edge kinds on the flagged sides of `rect` (right and bottom outside)
  // in the 3-D system colours; with BorderAdjust, `rect` becomes what is left inside.
  bool DrawEdge(RectangleType& rect, uint32_t edge, uint32_t flags);
  // Inverts every other pixel of the rectangle's outline; drawing it twice removes it.
  void DrawFocusRect(const RectangleType& rect);
  // Copies `picture` with its top left at (x, y), scaled to `width` by `height` when given.
  void DrawImage(int32_t x, int32_t y, const QImage& picture, int32_t width = -1, int32_t height = -1);
  void SetClipRect(const RectangleType& rect);  // right and bottom outside
  void ResetClip();

 private:
  QTransform Mapping() const;
  QPointF Map(int32_t x, int32_t y) const;
  int32_t PenPixels() const;
  QPen MakeQPen(bool forFigure) const;
  QBrush MakeQBrush(const Brush& brush) const;
  void StrokeLine(QPoint from, QPoint to);
  // A one-pixel line as the raster engine is to draw it: start pixel set, end pixel left out.
  static QLine OnePixelLine(QPoint from, QPoint to);
  void FillDeviceRect(const QRect& rect, const Brush& brush);
  // Whether the painter fills a whole-pixel rectangle on the image's own
  // pixels: no antialiasing, no scale, the plain source-over mode.
  bool PixelExact() const;
  // Solid rectangles of device pixels in one colour, as fillRect fills each.
  void FillSolidDeviceRects(const std::vector<QRect>& rects, const QColor& color);

  QImage noImage_;  // the image of a context on another paint device: empty
  QImage& image_;
  QPainter painter_;
  double dpr_ = 1;
  double dpiX_ = 96, dpiY_ = 96;
  MappingModeEnum mapMode_ = MappingModeEnum::Pixels;
  QPoint windowOrg_, viewportOrg_;
  QSize windowExt_{1, 1}, viewportExt_{1, 1};
  Pen pen_;
  Brush brush_;
  FontSpec font_;
  ColorValue textColor_ = 0;
  ColorValue bkColor_ = 0xFFFFFF;
  BackgroundMode bkMode_ = BackgroundMode::Opaque;
  int32_t textAlign_ = TextAlignLeft | TextAlignTop;
  QPoint position_;
  double styleOffset_ = 0;  // where the pen style's pattern goes on along connected lines
};

// The 8 by 8 cell of a hatch style: true where the hatch draws, at (x mod 8, y mod 8).
bool HatchCell(FillStyleEnum style, int32_t x, int32_t y);

// The on-off pattern of a one-pixel pen style in pixels (empty: solid; Invisible: none drawn).
std::vector<double> PenPattern(PenLineStyleEnum style);

}  // namespace platform
