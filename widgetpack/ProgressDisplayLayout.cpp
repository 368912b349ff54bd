/*
 * Computes from the properties and text widths both the size the panel needs and the place of each
 * text, the bar and the button. LayOutProgress first adds up the rows that show, then walks down
 * the same rows inside the given width and height. Both halves repeat the same row heights, so a
 * change in one must be made in the other. Nothing is drawn or kept between calls.
 */
#include "widgetpack/ProgressDisplayLayout.h"

#include <algorithm>
#include <cmath>

#include "common/DateTime.h"
#include "common/Text.h"
#include "widgetpack/SliderLayout.h"  // TextAlignFlags

namespace WidgetPack {

// Even empty formats are parsed, so a new state can be laid out at once.
ProgressDisplayState::ProgressDisplayState() {
  DateTime::ParseFormat(StartFormat);
  DateTime::ParseFormat(CurrentFormat);
  DateTime::ParseFormat(EndFormat);
}

QString ProgressValueText(double value, const FormatInfoType& format) {
  return QString::fromStdString(Text::FormatValue(value, format, 10));
}

QString ProgressPercentText(double fraction) {
  // A fraction of 0.125 gives 12.5 and so "13%".
  const double percent = Text::RoundHalfAway(fraction * 100, 0);
  return QString::fromStdString(Text::FixedText(percent, 0)) + "%";
}

ProgressLayout LayOutProgress(const ProgressDisplayState& s, const ProgressMetrics& m, int32_t width,
                              int32_t height) {
  ProgressLayout out;
  const int32_t L = m.LineHeight;
  auto w = [&](const std::string& text) { return m.Width(QString::fromStdString(text)); };
  const QString startValue = ProgressValueText(s.StartValue, s.StartFormat);
  const QString currentValue = ProgressValueText(s.CurrentValue, s.CurrentFormat);
  const QString endValue = ProgressValueText(s.EndValue, s.EndFormat);

  int32_t H = 0, W = 0, SW = 0, CW = 0, P = 0;
  if (s.CaptionRow()) {
    H += L + 6;
    W = std::max(W, w(s.Caption));
  }
  if (s.LabelRow()) {
    SW = std::max(w(s.StartText), w(s.EndText));
    CW = w(s.CurrentText);
    // With values below, the labels leave out the 6 pixel gap so that both lines read as one
    // block. At a line height of 13 the pair takes 13 + 19 = 32.
    H += s.DisplayValues ? L : L + 6;
  }
  if (s.DisplayValues) {
    H += L + 6;
    SW = std::max({SW, m.Width(startValue), m.Width(endValue), m.Width(currentValue)});
    CW = std::max(CW, m.Width(currentValue));
  }
  // The middle text is centred, so both sides get the width of the wider one. Sides of 30 and 50
  // with a middle of 40 need 2 x 50 + 40 + 12 = 152.
  W = std::max(W, 2 * SW + CW + 12);
  if (s.ProgressBar) {
    P = m.Width("100%");
    H += L + 14;
    W = std::max(W, P + 10);
  }
  if (s.DisplayButton) {
    H += L + 16;
    W = std::max(W, w(s.ButtonText) + 16);
  }
  if (s.Border) {
    H += 12;
    W += 12;
  }
  // With every row and the border shown, a line height of 13 gives 19 + 13 + 19 + 27 + 29 + 12 + 6
  // = 125.
  H += 6;
  W += 12;
  out.NeededHeight = H;
  out.NeededWidth = W;

  RectangleType R{0, 0, width, height};
  out.Outer = R;
  if (s.Border) {
    out.Frame = true;
    R = {R.Left + 3, R.Top + 3, R.Right - 3, R.Bottom - 3};
    out.FrameInner = R;
    R = {R.Left + 2, R.Top + 2, R.Right - 2, R.Bottom - 2};
  }
  const RectangleType C{R.Left + 6, R.Top + 3, R.Right - 6, R.Bottom - 3};
  const int32_t centre = RoundEven((C.Left + C.Right) / 2.0);
  int32_t t = C.Top;
  if (s.CaptionRow()) {
    out.Texts.push_back({QString::fromStdString(s.Caption), centre, t + 3, TextCenter});
    t += L + 6;
  }
  if (s.LabelRow()) {
    out.Texts.push_back({QString::fromStdString(s.StartText), C.Left, t + 3, TextLeft});
    out.Texts.push_back({QString::fromStdString(s.EndText), C.Right, t + 3, TextRight});
    out.Texts.push_back({QString::fromStdString(s.CurrentText), centre, t + 3, TextCenter});
    t += s.DisplayValues ? L : L + 6;
  }
  if (s.DisplayValues) {
    out.Texts.push_back({startValue, C.Left, t + 3, TextLeft});
    out.Texts.push_back({endValue, C.Right, t + 3, TextRight});
    out.Texts.push_back({currentValue, centre, t + 3, TextCenter});
    t += L + 6;
  }
  if (s.ProgressBar) {
    out.Bar = true;
    out.BarRect = {C.Left, t + 3, C.Right, t + L + 11};
    out.BarInner = {C.Left + 3, t + 6, C.Right - 3, t + L + 8};
    const double span = s.EndValue - s.StartValue;
    // An end at or below the start gives 0, which also avoids dividing by zero. Values past the
    // end stop at 1, but those before the start stay negative: -20 on a scale of 0 to 100 gives
    // -0.2.
    out.Fraction = span > 0 ? std::min(1.0, (s.CurrentValue - s.StartValue) / span) : 0.0;
    // Catches a difference that overflowed to minus infinity, which could not be rounded to a
    // pixel.
    if (!std::isfinite(out.Fraction)) out.Fraction = 0;
    // The right edge is that of a centred "100%", so the percent sign stays put as digits are
    // added. With BarInner from 14 to 214 and P = 30, the text ends at 129.
    out.Percentage = {ProgressPercentText(out.Fraction),
                      RoundEven((out.BarInner.Left + out.BarInner.Right + P) / 2.0), out.BarInner.Top + 2,
                      TextRight};
    const double fill = (out.BarInner.Right - out.BarInner.Left) * out.Fraction + out.BarInner.Left;
    // A negative fraction would end left of the bar, so the fill is held at its left edge and is
    // empty. A quarter of 14 to 214 ends at 64.
    out.FillEnd = RoundEven(std::max(fill, static_cast<double>(out.BarInner.Left)));
  }
  if (s.DisplayButton) {
    out.Button = true;
    const int32_t textWidth = w(s.ButtonText);
    RectangleType& b = out.ButtonRect;
    // The button hangs from the bottom edge instead of following t, so any spare height falls
    // above it.
    b.Bottom = C.Bottom - 3;
    b.Top = b.Bottom - L - 10;
    // Centres the text plus 8 pixels on each side. Between 11 and 305, a text of 40 gives a button
    // from 130 to 186.
    b.Left = RoundEven((C.Left + C.Right - textWidth - 16) / 2.0);
    b.Right = b.Left + textWidth + 16;
    out.FocusRect = {b.Left + 4, b.Top + 4, b.Right - 4, b.Bottom - 4};
    out.ButtonLabel = {QString::fromStdString(s.ButtonText), RoundEven((b.Left + b.Right) / 2.0), b.Bottom - 5,
                       TextCenter | TextBottom};
  }
  return out;
}

}  // namespace WidgetPack
