#pragma once
// Fonts of the controls. A control's font is a FontSpec (face, size in points,
// style, rotation); the faces the hosts' forms name by default map to the
// desktop's sans face, so stored forms look native here.

#include <QFont>
#include <QString>
#include <cstdint>

class QWidget;

namespace platform {

struct FontSpec {
  QString Name;              // face; empty or a default face: the desktop's sans face
  double Size = 8.25;        // points
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  bool Strikethrough = false;
  int32_t Escapement = 0;    // text rotation in tenths of a degree, counter-clockwise
  friend bool operator==(const FontSpec&, const FontSpec&) = default;

  // A one-line text form for property bags: "Name;Size;Bold;Italic;Underline;Strikethrough;Escapement".
  QString ToText() const;
  // Reads ToText's form; fields that are missing or unreadable keep their defaults.
  static FontSpec FromText(const QString& text);
};

// The desktop's sans face (the application's general font), unless replaced.
QString DefaultSansFace();
// Replaces the sans face (tests set a fixed face so that metrics never differ).
void SetDefaultSansFace(const QString& face);

// The classic desktop font's size, in points: the size the controls' default
// fonts were chosen against.
inline constexpr double ClassicDesktopPoints = 8.25;

// The application font's size in points (a pixel-sized font through the
// screen's logical DPI).
double ApplicationFontPoints();

// How much larger the desktop's font is than the classic one: a control whose
// font was never set scales its default size by this, so that its text grows
// and shrinks with the labels around it.
double DesktopFontScale();

// The size of a mark that stands beside or for a text (a check box's box, an
// option button's circle, a spin button's arrow, a slider's thumb) in a font
// of `points`: its classic size up to the classic desktop font, and in
// proportion to the font above it, so that it grows with the text it goes with.
int32_t GrowWithFont(int32_t classicPixels, double points);

// Texts of a window that have a design size of their own (an About box's title
// in 13.5 pt) keep it in points against the classic desktop font: SetDesignPoints
// gives the widget its size and stores it; FollowDesignPoints sets every such
// child of `window` to its design size scaled by DesktopFontScale, on the
// application font's face (call it again when the window's font changes).
void SetDesignPoints(QWidget& widget, double points);
void FollowDesignPoints(QWidget& window);

// True for the faces that stand for "the desktop's default" (empty, "MS Sans Serif",
// "Microsoft Sans Serif", "Tahoma", "Segoe UI", "System").
bool IsDefaultFace(const QString& face);

// The QFont of a spec at `logicalDpiY` (pixel-sized, so that it does not depend on
// the paint device). Escapement is not part of the QFont: the device context applies it.
QFont ToQFont(const FontSpec& spec, double logicalDpiY);

// Makes a font file's faces available to the application; false when it cannot be read.
bool LoadFontFile(const QString& path);

}  // namespace platform
