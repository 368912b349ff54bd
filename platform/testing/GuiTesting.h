#pragma once
// Helpers of the GUI tests: an application object, the fixed test font and the
// classic colours (so that pixels and metrics are the same on every machine), and
// screenshots saved as PNG under build/<config>/screenshots/<module>/, each also
// drawn again with a dark palette (screenshots/dark/<module>/) and with a 14 pt
// application font (screenshots/large-font/<module>/).

#include <QImage>
#include <QPalette>
#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "platform/DeviceContext.h"

class QWidget;

namespace platform::guitest {

// Creates the QApplication when there is none yet (tests run offscreen).
void EnsureApplication();

// The fixed face of the tests ("DejaVu Sans" from fonts-dejavu-core), loaded from
// its file and made the default sans face; the classic system colour table;
// the outlined check boxes and option buttons the programs use
// (platform::UseOutlinedIndicators). Returns false when the font file is missing.
bool UseTestEnvironment();

// The whole fixed setting of the control tests: the application, the test
// environment above and a 96 DPI screen (15 twips a pixel) at ratio 1.
void UseTestScreen();

// A dark desktop scheme: light text on dark grey faces, a blue selection.
QPalette DarkPalette();

// The looks a screenshot is drawn in besides the test's own, and the light
// desktop the programs meet (the application's own palette rather than the
// classic colours the control tests use).
enum class Look { Dark, LargeFont, Light };
// The folder of a look's screenshots beside the plain ones ("dark", "large-font", "light").
QString LookFolder(Look look);

// Puts the application in `look` while it lives: the dark palette with the
// system colours read from it, the application's own palette with the system
// colours read from it, or the application font at 14 pt (the same face).
// Restores the palette, the font and the colour table afterwards; posted events
// are delivered both ways, so that controls redraw and lay out again.
class LookScope {
 public:
  explicit LookScope(Look look);
  ~LookScope();
  LookScope(const LookScope&) = delete;
  LookScope& operator=(const LookScope&) = delete;

 private:
  QPalette palette_;
  QFont font_;
  bool classic_;
};

// The file name (without ".png") of a picture called `name` taken at a device
// pixel ratio of `pixelRatio`: `name` at 1, else `name` with "-dpr2" (for 2)
// added, so that a scaled run's pictures stand beside the plain ones.
QString ScreenshotName(const QString& name, double pixelRatio);

// Saves `image` as <folder>/<module>/<name>.png, creating the folders; returns the
// path written, empty on failure. At a device pixel ratio other than 1 (a run
// with QT_SCALE_FACTOR) the name is ScreenshotName's.
QString SaveScreenshot(const QImage& image, const QString& folder, const QString& module, const QString& name);

// The same, and when the image was drawn by a control's RenderImage or by Grab
// (which remember how, platform/Redraw.h), draws it again in each look and saves
// <folder>/<look>/<module>/<name>.png. In the large-font look a widget laid out
// by its own layout and placed by none (a window, a page on a plain container)
// first takes the size a user at that font would see: the size its layout asks
// for when the test had given it the size asked for, and never less than its
// layout needs. The windows concerned get back their geometry (and their
// children theirs) after each look, so that a test goes on from where it was.
QString SaveScreenshotInLooks(const QImage& image, const QString& folder, const QString& module,
                              const QString& name);
// The looks alone, each drawn by `redraw` (as SaveScreenshotInLooks does), for
// an image drawn by other means than those it remembers.
void SaveScreenshotLooks(const std::function<QImage()>& redraw, const QString& folder, const QString& module,
                         const QString& name);

// A widget rendered as it is shown (at its own size), for screenshots.
QImage Grab(QWidget& widget);

// The picture the widget shows as its mouse pointer (a picture cursor made from
// a control's MouseIcon), in ARGB32; a null image for a shaped pointer.
QImage PointerPicture(const QWidget& widget);

// The texts of `texts` (recorded by a platform::TextProbe while `image` was drawn)
// that do not stand out from what they are drawn on: a text fails when its colour
// has a contrast ratio (WCAG) below `minimum` with the most common other colour
// under its box, or when nothing under its box differs from it. One line each.
std::vector<std::string> ContrastFaults(const QImage& image, const std::vector<DrawnText>& texts,
                                        double minimum = 3.0);

// The texts of the shown plain-text labels in `window` (Qt's own, which no
// TextProbe sees), each with the box its text takes in the label by the label's
// alignment, in `window`'s coordinates, and the label's text colour: what
// ContrastFaults needs to check them on an image of the window (Grab).
std::vector<DrawnText> LabelTexts(const QWidget& window);

#ifdef KOVA_SCREENSHOT_DIR
// The same under the build's screenshot folder, which CMake passes to every test.
inline QString SaveTestScreenshot(const QImage& image, const QString& module, const QString& name) {
  return SaveScreenshotInLooks(image, QStringLiteral(KOVA_SCREENSHOT_DIR), module, name);
}
#endif

}  // namespace platform::guitest
