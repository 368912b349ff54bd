/*
 * Converts font descriptions to and from a one-line text, builds Qt fonts from them, and scales
 * sizes against the classic 8.25-point desktop font. The replacement face held here takes
 * precedence whenever a default face is resolved, so it affects fonts built after it is set and
 * not those already made. Scaling runs from the application font's size through DesktopFontScale
 * to SetDesignPoints, which keeps the unscaled size on the widget so that FollowDesignPoints can
 * apply it again later.
 */
#include "platform/Fonts.h"

#include <QFontDatabase>
#include <QApplication>
#include <QGuiApplication>
#include <QVariant>
#include <QWidget>
#include <QStringList>
#include <cmath>
#include <string>

#include "common/Text.h"
#include "platform/Screen.h"

namespace platform {

namespace {
// Empty means no replacement, so setting an empty face brings the application's own face back.
QString replacedFace;

QString BoolText(bool value) { return value ? QStringLiteral("1") : QStringLiteral("0"); }
}  // namespace

QString FontSpec::ToText() const {
  QString size = QString::fromStdString(Text::ShortestText(Size));
  return Name + ';' + size + ';' + BoolText(Bold) + ';' + BoolText(Italic) + ';' + BoolText(Underline) + ';' +
         BoolText(Strikethrough) + ';' + QString::fromStdString(std::to_string(Escapement));
}

FontSpec FontSpec::FromText(const QString& text) {
  FontSpec spec;
  // Splitting an empty text still yields one empty part, so Name is then empty, which stands for
  // the default face.
  QStringList parts = text.split(';');
  if (parts.size() > 0) spec.Name = parts[0];
  // A number beyond the double range is as unreadable as no number: the default stays.
  auto number = [&](int index, double fallback) {
    if (parts.size() <= index) return fallback;
    try {
      return Text::LeadingNumber(parts[index].toStdString());
    } catch (...) {
      return fallback;
    }
  };
  double size = number(1, spec.Size);
  // The bounds also turn away NaN, whose comparisons are false: "12" gives 12 points, while "0"
  // leaves 8.25.
  if (size > 0 && size < 2000) spec.Size = size;
  auto flag = [&](int index, bool& field) {
    // A flag that is present but not "1" becomes false; spaces around it are ignored.
    if (parts.size() > index) field = parts[index].trimmed() == QStringLiteral("1");
  };
  flag(2, spec.Bold);
  flag(3, spec.Italic);
  flag(4, spec.Underline);
  flag(5, spec.Strikethrough);
  double escapement = number(6, 0);
  // The range is checked on the double, so the cast cannot overflow; it drops the fraction, and
  // 450.9 becomes 450.
  if (escapement > -36000 && escapement < 36000) spec.Escapement = static_cast<int32_t>(escapement);
  return spec;
}

QString DefaultSansFace() {
  if (!replacedFace.isEmpty()) return replacedFace;
  if (!QGuiApplication::instance()) return QStringLiteral("Sans Serif");
  // The application font is the desktop's general font unless the program or
  // the desktop changed it since; either way it is the face the labels use.
  return QGuiApplication::font().family();
}

double ApplicationFontPoints() {
  if (!QGuiApplication::instance()) return ClassicDesktopPoints;
  const QFont font = QGuiApplication::font();
  if (font.pointSizeF() > 0) return font.pointSizeF();
  // A font sized in pixels reports no positive point size. At 96 DPI, 11 pixels give 11 * 72 / 96
  // = 8.25 points.
  if (font.pixelSize() > 0) return font.pixelSize() * 72.0 / PrimaryScreen().LogicalDpiY;
  return ClassicDesktopPoints;
}

double DesktopFontScale() { return ApplicationFontPoints() / ClassicDesktopPoints; }

int32_t GrowWithFont(int32_t classicPixels, double points) {
  // Written as a negation so that NaN also returns the classic size. At 16.5 points, 13 pixels
  // become 26.
  if (!(points > ClassicDesktopPoints)) return classicPixels;
  return static_cast<int32_t>(std::lround(classicPixels * points / ClassicDesktopPoints));
}

void SetDefaultSansFace(const QString& face) { replacedFace = face; }

bool IsDefaultFace(const QString& face) {
  static const QStringList defaults = {QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                                       QStringLiteral("Tahoma"), QStringLiteral("Segoe UI"), QStringLiteral("System"),
                                       QStringLiteral("MS Shell Dlg"), QStringLiteral("MS Shell Dlg 2")};
  return face.trimmed().isEmpty() || defaults.contains(face.trimmed(), Qt::CaseInsensitive);
}

QFont ToQFont(const FontSpec& spec, double logicalDpiY) {
  QFont font(IsDefaultFace(spec.Name) ? DefaultSansFace() : spec.Name);
  int pixels = static_cast<int>(std::lround(spec.Size * logicalDpiY / 72.0));
  // Qt takes only pixel sizes above zero, so tiny sizes end at 1. 8.25 points at 96 DPI give 11.
  font.setPixelSize(std::max(1, pixels));
  font.setBold(spec.Bold);
  font.setItalic(spec.Italic);
  font.setUnderline(spec.Underline);
  font.setStrikeOut(spec.Strikethrough);
  return font;
}

bool LoadFontFile(const QString& path) { return QFontDatabase::addApplicationFont(path) >= 0; }

namespace {
constexpr const char* kDesignPoints = "kovaDesignPoints";
}  // namespace

void SetDesignPoints(QWidget& widget, double points) {
  // The size is stored before scaling, so repeated calls do not compound: 13.5 points under a
  // 16.5-point application font are set as 27, and the property stays 13.5.
  widget.setProperty(kDesignPoints, points);
  QFont font = widget.font();
  font.setFamily(QApplication::font().family());
  font.setPointSizeF(points * DesktopFontScale());
  widget.setFont(font);
}

void FollowDesignPoints(QWidget& window) {
  // The search covers nested children but not the window itself.
  for (QWidget* widget : window.findChildren<QWidget*>()) {
    const QVariant points = widget->property(kDesignPoints);
    if (points.isValid()) SetDesignPoints(*widget, points.toDouble());
  }
}

}  // namespace platform
