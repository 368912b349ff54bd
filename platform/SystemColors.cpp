#include "platform/SystemColors.h"

#include <QColorDialog>
#include <QGuiApplication>
#include <QPalette>
#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>

namespace platform {

namespace {

std::atomic<bool> classic{false};

// The classic desktop scheme: grey faces, navy selection, black text on white.
constexpr std::array<ColorValue, 31> ClassicTable = {
    RGBColor(0xC0, 0xC0, 0xC0),  // scroll bar
    RGBColor(0x00, 0x80, 0x80),  // desktop
    RGBColor(0x00, 0x00, 0x80),  // active caption
    RGBColor(0x80, 0x80, 0x80),  // inactive caption
    RGBColor(0xC0, 0xC0, 0xC0),  // menu
    RGBColor(0xFF, 0xFF, 0xFF),  // window
    RGBColor(0x00, 0x00, 0x00),  // window frame
    RGBColor(0x00, 0x00, 0x00),  // menu text
    RGBColor(0x00, 0x00, 0x00),  // window text
    RGBColor(0xFF, 0xFF, 0xFF),  // caption text
    RGBColor(0xC0, 0xC0, 0xC0),  // active border
    RGBColor(0xC0, 0xC0, 0xC0),  // inactive border
    RGBColor(0x80, 0x80, 0x80),  // application workspace
    RGBColor(0x00, 0x00, 0x80),  // highlight
    RGBColor(0xFF, 0xFF, 0xFF),  // highlight text
    RGBColor(0xC0, 0xC0, 0xC0),  // button face
    RGBColor(0x80, 0x80, 0x80),  // button shadow
    RGBColor(0x80, 0x80, 0x80),  // grey text
    RGBColor(0x00, 0x00, 0x00),  // button text
    RGBColor(0xC0, 0xC0, 0xC0),  // inactive caption text
    RGBColor(0xFF, 0xFF, 0xFF),  // button highlight
    RGBColor(0x00, 0x00, 0x00),  // 3-D dark shadow
    RGBColor(0xDF, 0xDF, 0xDF),  // 3-D light
    RGBColor(0x00, 0x00, 0x00),  // tooltip text
    RGBColor(0xFF, 0xFF, 0xE1),  // tooltip background
    RGBColor(0xB5, 0xB5, 0xB5),  // (unused index 25)
    RGBColor(0x00, 0x00, 0xFF),  // hot-tracked item
    RGBColor(0x10, 0x84, 0xD0),  // gradient of the active caption
    RGBColor(0xB5, 0xB5, 0xB5),  // gradient of the inactive caption
    RGBColor(0x00, 0x00, 0x80),  // menu highlight
    RGBColor(0xC0, 0xC0, 0xC0),  // menu bar
};

ColorValue FromPalette(const QPalette& palette, QPalette::ColorGroup group, QPalette::ColorRole role) {
  return FromQColor(palette.color(group, role));
}

ColorValue PaletteColor(int32_t index) {
  QPalette palette = QGuiApplication::palette();
  using P = QPalette;
  switch (index) {
    case ColorScrollBar: return FromPalette(palette, P::Active, P::Mid);
    case ColorBackground: return FromPalette(palette, P::Active, P::Dark);
    case ColorActiveCaption: return FromPalette(palette, P::Active, P::Highlight);
    case ColorInactiveCaption: return FromPalette(palette, P::Inactive, P::Highlight);
    case ColorMenu: return FromPalette(palette, P::Active, P::Window);
    case ColorWindow: return FromPalette(palette, P::Active, P::Base);
    case ColorWindowFrame: return FromPalette(palette, P::Active, P::Shadow);
    case ColorMenuText: return FromPalette(palette, P::Active, P::WindowText);
    case ColorWindowText: return FromPalette(palette, P::Active, P::Text);
    case ColorCaptionText: return FromPalette(palette, P::Active, P::HighlightedText);
    case ColorActiveBorder: return FromPalette(palette, P::Active, P::Window);
    case ColorInactiveBorder: return FromPalette(palette, P::Inactive, P::Window);
    case ColorAppWorkspace: return FromPalette(palette, P::Active, P::Dark);
    case ColorHighlight: return FromPalette(palette, P::Active, P::Highlight);
    case ColorHighlightText: return FromPalette(palette, P::Active, P::HighlightedText);
    case ColorButtonFace: return FromPalette(palette, P::Active, P::Button);
    case ColorButtonShadow: return FromPalette(palette, P::Active, P::Dark);
    case ColorGrayText: return FromPalette(palette, P::Disabled, P::Text);
    case ColorButtonText: return FromPalette(palette, P::Active, P::ButtonText);
    case ColorInactiveCaptionText: return FromPalette(palette, P::Inactive, P::HighlightedText);
    case ColorButtonHighlight: return FromPalette(palette, P::Active, P::Light);
    case Color3DDarkShadow: return FromPalette(palette, P::Active, P::Shadow);
    case Color3DLight: return FromPalette(palette, P::Active, P::Midlight);
    case ColorInfoText: return FromPalette(palette, P::Active, P::ToolTipText);
    case ColorInfoBackground: return FromPalette(palette, P::Active, P::ToolTipBase);
    case ColorHotLight: return FromPalette(palette, P::Active, P::Link);
    case ColorGradientActiveCaption: return FromPalette(palette, P::Active, P::Highlight);
    case ColorGradientInactiveCaption: return FromPalette(palette, P::Inactive, P::Highlight);
    case ColorMenuHighlight: return FromPalette(palette, P::Active, P::Highlight);
    case ColorMenuBar: return FromPalette(palette, P::Active, P::Window);
    default: return 0;
  }
}

}  // namespace

void UseClassicSystemColors(bool on) { classic = on; }
bool ClassicSystemColorsInUse() { return classic; }

ColorValue SysColor(int32_t index) {
  if (index < 0 || index >= static_cast<int32_t>(ClassicTable.size())) return 0;
  if (classic || !QGuiApplication::instance()) return ClassicTable[static_cast<size_t>(index)];
  return PaletteColor(index);
}

ColorValue ResolveColor(ColorValue color) {
  if (IsSystemColor(color)) return SysColor(static_cast<int32_t>(color & 0xFF));
  return color & 0xFFFFFFu;
}

double RelativeLuminance(ColorValue color) {
  const ColorValue rgb = ResolveColor(color);
  auto channel = [](uint8_t value) {
    const double c = value / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(RedPart(rgb)) + 0.7152 * channel(GreenPart(rgb)) + 0.0722 * channel(BluePart(rgb));
}

double ContrastRatio(ColorValue a, ColorValue b) {
  const double la = RelativeLuminance(a), lb = RelativeLuminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

ColorValue ReadableOn(ColorValue back, ColorValue preferred, double minimum) {
  const ColorValue wanted = ResolveColor(preferred);
  if (ContrastRatio(back, wanted) >= minimum) return wanted;
  const ColorValue black = RGBColor(0, 0, 0), white = RGBColor(255, 255, 255);
  return ContrastRatio(back, black) >= ContrastRatio(back, white) ? black : white;
}

ColorValue GreyedOn(ColorValue back, ColorValue ink) {
  const ColorValue grey = SysColor(ColorGrayText), face = SysColor(ColorButtonFace);
  // On the face the palette's grey stands as the desktop draws its own
  // disabled buttons; elsewhere (a box's white page) it must stand out as
  // plainly as text has to: a light palette's grey all but vanishes there.
  const double wanted = ResolveColor(back) == face ? std::min(ContrastRatio(grey, face), 3.0) : 3.0;
  if (ContrastRatio(back, grey) >= wanted) return grey;
  // From the fill toward the readable ink, the first step that stands out enough;
  // the ink itself (at least 4.5) always does.
  return StandingOutToward(back, ResolveColor(back), ReadableOn(back, ink), wanted);
}

ColorValue StandingOutToward(ColorValue back, ColorValue from, ColorValue to, double wanted) {
  constexpr int Steps = 64;
  auto step = [&](int n) {
    auto channel = [&](uint8_t a, uint8_t b) {
      return static_cast<uint8_t>(std::lround(a + (b - a) * static_cast<double>(n) / Steps));
    };
    return RGBColor(channel(RedPart(from), RedPart(to)), channel(GreenPart(from), GreenPart(to)),
                    channel(BluePart(from), BluePart(to)));
  };
  for (int n = 1; n < Steps; ++n)
    if (ContrastRatio(back, step(n)) >= wanted) return step(n);
  return to;
}

ColorValue PressedFace() { return SysColor(ColorScrollBar); }

ColorValue BevelOn(ColorValue face, int32_t index) {
  const ColorValue own = SysColor(index);
  const auto classic = [](int32_t i) { return ClassicTable[static_cast<size_t>(i)]; };
  const bool light = index == ColorButtonHighlight || index == Color3DLight;
  // The light edges as plainly as the classic ones, the highlight brightest: on
  // a dark face the shadows all end near black, and only the two light tones
  // still tell a raised side from a sunken one and an etched frame from a bump.
  const double classicRatio = ContrastRatio(classic(index), classic(ColorButtonFace));
  const double wanted = light ? classicRatio : std::min(classicRatio, 1.5);
  if (ContrastRatio(face, own) >= wanted) return own;
  const ColorValue white = RGBColor(255, 255, 255);
  if (index == ColorButtonHighlight) {  // also a plain step above the 3-D light beside it
    const ColorValue light3D = BevelOn(face, Color3DLight);
    const ColorValue fromFace = StandingOutToward(face, own, white, wanted);
    const ColorValue aboveLight = StandingOutToward(light3D, light3D, white, 1.5);
    return RelativeLuminance(aboveLight) > RelativeLuminance(fromFace) ? aboveLight : fromFace;
  }
  return StandingOutToward(face, own, light ? white : RGBColor(0, 0, 0), wanted);
}

ColorValue OutlineOn(ColorValue back, ColorValue preferred, ColorValue fallback, double minimum) {
  const ColorValue wanted = ResolveColor(preferred);
  if (ContrastRatio(back, wanted) >= minimum) return wanted;
  return ReadableOn(back, fallback, minimum);
}

QColor ToQColor(ColorValue color) {
  ColorValue rgb = ResolveColor(color);
  return QColor(RedPart(rgb), GreenPart(rgb), BluePart(rgb));
}

ColorValue FromQColor(const QColor& color) {
  QColor c = color.toRgb();
  return RGBColor(static_cast<uint8_t>(c.red()), static_cast<uint8_t>(c.green()), static_cast<uint8_t>(c.blue()));
}

std::optional<ColorValue> ChooseColor(QWidget* owner, ColorValue initial, CustomColors& custom) {
  // The dialog's custom colours are one set for the program; the caller's set is
  // put in before and taken back after, so each keeper sees its own.
  for (int i = 0; i < static_cast<int>(custom.size()); ++i)
    QColorDialog::setCustomColor(i, ToQColor(custom[static_cast<size_t>(i)] & 0xFFFFFFu));
  QColorDialog dialog(ToQColor(initial), owner);
  dialog.setObjectName(QStringLiteral("ChooseColor"));
  dialog.setOption(QColorDialog::DontUseNativeDialog);
  const bool confirmed = dialog.exec() == QDialog::Accepted;
  for (int i = 0; i < static_cast<int>(custom.size()); ++i)
    custom[static_cast<size_t>(i)] = FromQColor(QColorDialog::customColor(i));
  if (!confirmed) return std::nullopt;
  return FromQColor(dialog.selectedColor());
}

}  // namespace platform
