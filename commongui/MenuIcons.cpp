#include "commongui/MenuIcons.h"

#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>
#include <cmath>

#include "platform/SystemColors.h"

// The pictures are compiled into this static library; its resources are
// registered by hand before the first icon is made.
static void RegisterCommonGuiResources() { Q_INIT_RESOURCE(commongui); }

namespace CommonGui {

namespace {

// A picture's disabled look: the style's own where it reads as disabled,
// standing out from the bar's background clearly less than the picture itself
// (at most 0.6 of it). The style maps a picture onto tones around the
// background; on a dark background those are light greys, as bright as the
// coloured pictures or brighter. Then each pixel is greyed (its lightness) and
// moved most of the way toward the background instead.
constexpr double DisabledShare = 0.6;
constexpr double KeptOfTheDistance = 0.4;

QPixmap Faded(const QPixmap& normal, const QColor& back) {
  QImage image = normal.toImage().convertToFormat(QImage::Format_ARGB32);
  auto toward = [](int from, int grey) {
    return static_cast<int>(std::lround(from + (grey - from) * KeptOfTheDistance));
  };
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      const int grey = qGray(line[x]);
      line[x] = qRgba(toward(back.red(), grey), toward(back.green(), grey), toward(back.blue(), grey), qAlpha(line[x]));
    }
  }
  QPixmap faded = QPixmap::fromImage(image);
  faded.setDevicePixelRatio(normal.devicePixelRatio());
  return faded;
}

QPixmap Greyed(const QPixmap& normal) {
  if (normal.isNull()) return normal;
  const QColor back = QGuiApplication::palette().color(QPalette::Disabled, QPalette::Window);
  if (auto* application = qobject_cast<QApplication*>(QCoreApplication::instance())) {
    QStyleOption option;
    option.palette = QGuiApplication::palette();
    const QPixmap styled = application->style()->generatedIconPixmap(QIcon::Disabled, normal, &option);
    if (StandingOut(styled.toImage(), back) < DisabledShare * StandingOut(normal.toImage(), back)) return styled;
  }
  return Faded(normal, back);
}

// The picture's own engine for every look but the disabled one, which it greys
// afresh each time from the normal look and the palette shown then.
class GreyingIconEngine : public QIconEngine {
 public:
  explicit GreyingIconEngine(const QIcon& icon) : icon_(icon) {}
  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
    painter->drawPixmap(rect, scaledPixmap(rect.size(), mode, state, ratio));
  }
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return icon_.actualSize(size, mode, state);
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return scaledPixmap(size, mode, state, 1.0);
  }
  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
    if (mode == QIcon::Disabled) return Greyed(icon_.pixmap(size, scale, QIcon::Normal, state));
    return icon_.pixmap(size, scale, mode, state);
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    return icon_.availableSizes(mode, state);
  }
  QString key() const override { return QStringLiteral("KovaGreying"); }
  QIconEngine* clone() const override { return new GreyingIconEngine(icon_); }
  bool isNull() override { return icon_.isNull(); }

 private:
  QIcon icon_;
};

}  // namespace

double StandingOut(const QImage& picture, const QColor& back) {
  const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
  const ColorValue background = platform::FromQColor(back);
  double sum = 0, cover = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      const double a = qAlpha(p) / 255.0;
      auto over = [&](int c, int b) { return static_cast<uint8_t>(std::lround(c * a + b * (1 - a))); };
      const ColorValue shown =
          RGBColor(over(qRed(p), back.red()), over(qGreen(p), back.green()), over(qBlue(p), back.blue()));
      sum += a * (platform::ContrastRatio(shown, background) - 1);
      cover += a;
    }
  return cover > 0 ? sum / cover : 0;
}

QString MenuIconPath(const QString& name) {
  static const bool registered = (RegisterCommonGuiResources(), true);
  (void)registered;
  return ":/kova/icons/" + name + ".svg";
}

QIcon MenuIcon(const QString& name) {
  const QString path = MenuIconPath(name);
  return QFileInfo::exists(path) ? QIcon(new GreyingIconEngine(QIcon(path))) : QIcon();
}

}  // namespace CommonGui
