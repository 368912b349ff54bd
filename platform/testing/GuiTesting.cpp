#include "platform/testing/GuiTesting.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QLayout>
#include <QCursor>
#include <QPixmap>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QLabel>
#include <QStyle>
#include <QPointer>
#include <QWidget>
#include <map>
#include <unordered_map>

#include "platform/Fonts.h"
#include "platform/IndicatorStyle.h"
#include "platform/Redraw.h"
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
  KeepRedraws(true);
  // As every program does at its start (it changes nothing on a light palette).
  UseOutlinedIndicators();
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

QPalette DarkPalette() {
  QPalette dark;
  const QColor window(45, 45, 48), base(30, 30, 32), text(230, 230, 230), disabled(130, 130, 130);
  dark.setColor(QPalette::Window, window);
  dark.setColor(QPalette::WindowText, text);
  dark.setColor(QPalette::Base, base);
  dark.setColor(QPalette::AlternateBase, window);
  dark.setColor(QPalette::ToolTipBase, base);
  dark.setColor(QPalette::ToolTipText, text);
  dark.setColor(QPalette::PlaceholderText, disabled);
  dark.setColor(QPalette::Text, text);
  dark.setColor(QPalette::Button, window);
  dark.setColor(QPalette::ButtonText, text);
  dark.setColor(QPalette::BrightText, Qt::red);
  dark.setColor(QPalette::Light, QColor(70, 70, 74));
  dark.setColor(QPalette::Midlight, QColor(60, 60, 64));
  dark.setColor(QPalette::Mid, QColor(35, 35, 38));
  dark.setColor(QPalette::Dark, QColor(20, 20, 22));
  dark.setColor(QPalette::Shadow, Qt::black);
  dark.setColor(QPalette::Highlight, QColor(42, 130, 218));
  dark.setColor(QPalette::HighlightedText, Qt::black);
  dark.setColor(QPalette::Link, QColor(42, 130, 218));
  for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    dark.setColor(QPalette::Disabled, role, disabled);
  return dark;
}

QString LookFolder(Look look) {
  if (look == Look::Light) return QStringLiteral("light");
  return look == Look::Dark ? QStringLiteral("dark") : QStringLiteral("large-font");
}

namespace {
void Settle() {
  for (int i = 0; i < 3; ++i) {
    QApplication::sendPostedEvents();
    QApplication::processEvents();
  }
}
}  // namespace

LookScope::LookScope(Look look)
    : palette_(QApplication::palette()), font_(QApplication::font()), classic_(ClassicSystemColorsInUse()) {
  if (look == Look::Dark) {
    UseClassicSystemColors(false);
    QApplication::setPalette(DarkPalette());
  } else if (look == Look::Light) {
    UseClassicSystemColors(false);
  } else {
    QFont large = font_;
    large.setPointSizeF(14);
    QApplication::setFont(large);
  }
  Settle();
}

LookScope::~LookScope() {
  UseClassicSystemColors(classic_);
  if (QApplication::palette() != palette_) QApplication::setPalette(palette_);
  if (QApplication::font() != font_) QApplication::setFont(font_);
  Settle();
}

QString ScreenshotName(const QString& name, double pixelRatio) {
  if (pixelRatio == 1) return name;
  return name + QStringLiteral("-dpr") + QString::number(pixelRatio, 'g', 3);
}

QString SaveScreenshot(const QImage& image, const QString& folder, const QString& module, const QString& name) {
  QDir dir(folder);
  if (!dir.mkpath(module)) return {};
  const QScreen* screen =
      qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::primaryScreen() : nullptr;
  const double ratio = screen ? screen->devicePixelRatio() : 1.0;
  QString path = dir.filePath(module + '/' + ScreenshotName(name, ratio) + QStringLiteral(".png"));
  return image.save(path, "PNG") ? path : QString();
}

QImage PointerPicture(const QWidget& widget) {
  if (widget.cursor().shape() != Qt::BitmapCursor) return {};
  return widget.cursor().pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
}

namespace {
// A widget that is laid out by its own layout but placed by no layout of its
// parent: a window, or a page set down on a plain container. Its size is the
// test's (or its own show's) choice, so a new font does not change it by itself.
bool SizedByItsOwner(const QWidget& widget) {
  if (!widget.layout()) return false;
  const QWidget* parent = widget.parentWidget();
  return widget.isWindow() || (parent && !parent->layout() && !qobject_cast<const QAbstractScrollArea*>(parent) &&
                               !qobject_cast<const QAbstractScrollArea*>(parent->parentWidget()));
}

// A widget sized by its owner with the size its layout asked for then.
struct OwnSize {
  QPointer<QWidget> widget;
  QSize size;
  QSize hint;
};

std::vector<OwnSize> OwnSizes() {
  std::vector<OwnSize> sizes;
  for (QWidget* widget : QApplication::allWidgets())
    if (SizedByItsOwner(*widget)) sizes.push_back({widget, widget->size(), widget->sizeHint()});
  return sizes;
}

// Brings each widget's layout up to date with the application font, also where
// the widget is hidden (Qt lays out only shown windows by itself).
void Relayout(const std::vector<OwnSize>& sizes) {
  for (const OwnSize& own : sizes) {
    if (!own.widget || !own.widget->layout()) continue;
    own.widget->layout()->invalidate();
    own.widget->layout()->activate();
  }
}

// What a user who runs the desktop at the look's font would see: a window opens
// at the size its layout asks for at that font, and never smaller than the
// layout needs. A widget the test had given the size its layout asked for gets
// the size asked for now; any other keeps its size unless its layout needs more.
void GrowToTheFont(const std::vector<OwnSize>& sizes) {
  Relayout(sizes);
  for (const OwnSize& own : sizes) {
    QWidget* widget = own.widget;
    if (!widget) continue;
    const QSize wanted = (own.size == own.hint ? widget->sizeHint() : own.size)
                             .expandedTo(widget->minimumSizeHint())
                             .expandedTo(widget->minimumSize())
                             .boundedTo(widget->maximumSize());
    if (wanted != widget->size()) widget->resize(wanted);
  }
  Settle();
}
}  // namespace

QString SaveScreenshotInLooks(const QImage& image, const QString& folder, const QString& module,
                              const QString& name) {
  const QString path = SaveScreenshot(image, folder, module, name);
  if (const Redraw redraw = RedrawOf(image)) SaveScreenshotLooks(redraw, folder, module, name);
  return path;
}

void SaveScreenshotLooks(const std::function<QImage()>& redraw, const QString& folder, const QString& module,
                         const QString& name) {
  // Every widget's place, to be put back after each look.
  std::vector<std::pair<QPointer<QWidget>, QRect>> places;
  for (QWidget* widget : QApplication::allWidgets()) places.emplace_back(widget, widget->geometry());
  const std::vector<OwnSize> ownSizes = OwnSizes();
  auto restore = [&] {
    // The layouts first, so that the least sizes they set at the look's font go.
    Relayout(ownSizes);
    for (const auto& [widget, rect] : places)
      if (widget && widget->geometry() != rect) widget->setGeometry(rect);
    Settle();
  };
  for (Look look : {Look::Dark, Look::LargeFont}) {
    QImage drawn;
    {
      LookScope scope(look);
      if (look == Look::LargeFont) GrowToTheFont(ownSizes);
      drawn = redraw();
    }
    restore();
    if (!drawn.isNull()) SaveScreenshot(drawn, folder + '/' + LookFolder(look), module, name);
  }
}

QImage Grab(QWidget& widget) {
  QImage image(widget.size(), QImage::Format_RGB32);
  image.fill(Qt::white);
  widget.render(&image);
  if (KeepingRedraws())
    NoteRedraw(image, [target = QPointer<QWidget>(&widget)] { return target ? Grab(*target) : QImage(); });
  return image;
}

std::vector<DrawnText> LabelTexts(const QWidget& window) {
  std::vector<DrawnText> texts;
  for (const QLabel* label : window.findChildren<QLabel*>()) {
    if (!label->isVisibleTo(&window) || label->text().isEmpty() || Qt::mightBeRichText(label->text())) continue;
    const int flags = static_cast<int>(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0);
    const QRect inside = label->style()->itemTextRect(label->fontMetrics(), label->contentsRect(), flags,
                                                      label->isEnabled(), label->text());
    DrawnText text;
    text.Box = QRect(label->mapTo(&window, inside.topLeft()), inside.size());
    text.Color = FromQColor(label->palette().color(label->isEnabled() ? QPalette::Active : QPalette::Disabled,
                                                   label->foregroundRole()));
    text.Text = label->text();
    texts.push_back(text);
  }
  return texts;
}

std::vector<std::string> ContrastFaults(const QImage& image, const std::vector<DrawnText>& texts, double minimum) {
  std::vector<std::string> faults;
  const double ratio = image.devicePixelRatio();
  for (const DrawnText& text : texts) {
    const QRect box = QRect(QPoint(static_cast<int>(text.Box.left() * ratio), static_cast<int>(text.Box.top() * ratio)),
                            QSize(static_cast<int>(text.Box.width() * ratio), static_cast<int>(text.Box.height() * ratio)))
                          .intersected(image.rect());
    if (box.isEmpty()) continue;
    std::unordered_map<QRgb, int> counts;
    for (int y = box.top(); y <= box.bottom(); ++y)
      for (int x = box.left(); x <= box.right(); ++x) ++counts[image.pixel(x, y) & 0xFFFFFFu];
    // The background: the most common colour that is not the text's own or nearly so.
    QRgb background = 0;
    int most = 0;
    for (const auto& [rgb, count] : counts) {
      const ColorValue color = FromQColor(QColor::fromRgb(rgb));
      if (ContrastRatio(color, text.Color) < 1.1) continue;
      if (count > most || (count == most && rgb < background)) {
        most = count;
        background = rgb;
      }
    }
    const QString where = QStringLiteral("\"%1\" at (%2, %3, %4x%5)")
                              .arg(text.Text)
                              .arg(text.Box.x())
                              .arg(text.Box.y())
                              .arg(text.Box.width())
                              .arg(text.Box.height());
    if (most == 0) {
      faults.push_back((where + QStringLiteral(": nothing under it differs from its colour")).toStdString());
      continue;
    }
    const double contrast = ContrastRatio(FromQColor(QColor::fromRgb(background)), text.Color);
    if (contrast < minimum)
      faults.push_back((where + QStringLiteral(": text #%1 on #%2, contrast %3")
                                    .arg(QColor(ToQColor(text.Color)).name().mid(1))
                                    .arg(QColor::fromRgb(background).name().mid(1))
                                    .arg(contrast, 0, 'f', 2))
                           .toStdString());
  }
  return faults;
}

}  // namespace platform::guitest
