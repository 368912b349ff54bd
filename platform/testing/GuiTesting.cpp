#include "platform/testing/GuiTesting.h"

#include <QApplication>
#include <QCursor>
#include <QPixmap>
#include <QDir>
#include <QFileInfo>
#include <QWidget>

#include "platform/Fonts.h"
#include "platform/Screen.h"
#include "platform/SystemColors.h"

namespace platform::guitest {

void EnsureApplication() {
  if (QCoreApplication::instance()) return;
  static int argc = 1;
  static char name[] = "kova-test";
  static char* argv[] = {name, nullptr};
  static QApplication* application = new QApplication(argc, argv);
  (void)application;
}

bool UseTestEnvironment() {
  EnsureApplication();
  UseClassicSystemColors(true);
  static const bool loaded = LoadFontFile(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
  if (!loaded) return false;
  SetDefaultSansFace(QStringLiteral("DejaVu Sans"));
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(11);
  QApplication::setFont(font);
  return true;
}

void UseTestScreen() {
  EnsureApplication();
  UseTestEnvironment();
  static ScreenMetrics metrics;
  OverrideScreenMetrics(&metrics);
}

QString SaveScreenshot(const QImage& image, const QString& folder, const QString& module, const QString& name) {
  QDir dir(folder);
  if (!dir.mkpath(module)) return {};
  QString path = dir.filePath(module + '/' + name + QStringLiteral(".png"));
  return image.save(path, "PNG") ? path : QString();
}

QImage PointerPicture(const QWidget& widget) {
  if (widget.cursor().shape() != Qt::BitmapCursor) return {};
  return widget.cursor().pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
}

QImage Grab(QWidget& widget) {
  QImage image(widget.size(), QImage::Format_RGB32);
  image.fill(Qt::white);
  widget.render(&image);
  return image;
}

}  // namespace platform::guitest
