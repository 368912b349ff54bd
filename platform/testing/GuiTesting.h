#pragma once
// Helpers of the GUI tests: an application object, the fixed test font and the
// classic colours (so that pixels and metrics are the same on every machine), and
// screenshots saved as PNG under build/<config>/screenshots/<module>/.

#include <QImage>
#include <QString>

class QWidget;

namespace platform::guitest {

// Creates the QApplication when there is none yet (tests run offscreen).
void EnsureApplication();

// The fixed face of the tests ("DejaVu Sans" from fonts-dejavu-core), loaded from
// its file and made the default sans face; the classic system colour table.
// Returns false when the font file is missing.
bool UseTestEnvironment();

// The whole fixed setting of the control tests: the application, the test
// environment above and a 96 DPI screen (15 twips a pixel) at ratio 1.
void UseTestScreen();

// Saves `image` as <folder>/<module>/<name>.png, creating the folders; returns the
// path written, empty on failure.
QString SaveScreenshot(const QImage& image, const QString& folder, const QString& module, const QString& name);

// A widget rendered as it is shown (at its own size), for screenshots.
QImage Grab(QWidget& widget);

// The picture the widget shows as its mouse pointer (a picture cursor made from
// a control's MouseIcon), in ARGB32; a null image for a shaped pointer.
QImage PointerPicture(const QWidget& widget);

#ifdef KOVA_SCREENSHOT_DIR
// The same under the build's screenshot folder, which CMake passes to every test.
inline QString SaveTestScreenshot(const QImage& image, const QString& module, const QString& name) {
  return SaveScreenshot(image, QStringLiteral(KOVA_SCREENSHOT_DIR), module, name);
}
#endif

}  // namespace platform::guitest
