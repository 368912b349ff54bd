// Drawing of the entry box through the platform's device context: background,
// check box, the lines of the panes with their selection and the caret, scroll
// bars, split bars, border and button. Reads state and layout; changes nothing.

#include <QFontMetricsF>
#include <climits>
#include <cmath>

#include "inkwell/EntryBox.h"
#include "platform/Graphic.h"
#include "platform/Screen.h"
#include "platform/SystemColors.h"
#include "widgetpack/ScrollBarLayout.h"
#include "widgetpack/ScrollBarPaint.h"

namespace InkWell {

using platform::Brush;
using platform::DeviceContext;
using platform::Pen;

namespace {

constexpr ColorValue Black = 0x000000, White = 0xFFFFFF, Grey = 0x808080;

void Line(DeviceContext& dc, int x1, int y1, int x2, int y2, ColorValue color) {
  dc.SelectPen(Pen{PenLineStyleEnum::Solid, 1, color});
  dc.MoveTo(x1, y1);
  dc.LineTo(x2, y2);
}

void FillBox(DeviceContext& dc, int l, int t, int r, int b, ColorValue color) {
  dc.FillRect(RectangleType{l, t, r, b}, Brush{FillStyleEnum::Solid, color});
}

void Raised(DeviceContext& dc, int l, int t, int r, int b, bool sunken, uint32_t flags = 0) {
  RectangleType edge{l, t, r, b};
  dc.DrawEdge(edge, sunken ? platform::EdgeSunken : platform::EdgeRaised, platform::BorderRect | flags);
}

}  // namespace

// A text drawn with its tabs expanded, from x at row top y (its top pixel row).
void EntryBox::DrawTabbed(DeviceContext& dc, int32_t x, int32_t y, const QString& text) const {
  int from = 0;
  int32_t cx = x;
  TabbedAdvance(text, [&](int tab, double at) {
    if (tab > from) dc.TextOut(cx, y, text.mid(from, tab - from));
    cx = x + static_cast<int32_t>(std::lround(at));  // as TextWidth of the text up to and with the tab
    from = tab + 1;
  });
  if (from < text.size()) dc.TextOut(cx, y, text.mid(from));
}

// A line too long to be shaped whole: only the characters between `left` and
// `right` are drawn, each run between tabs where the advances of the
// characters before it put it (as TextWidth measures such a line).
void EntryBox::DrawLongLine(DeviceContext& dc, int32_t x, int32_t y, const QString& text, int32_t left,
                            int32_t right) const {
  const FontMeasure& measure = Measure();
  const double stop = tabSpacing_ * measure.TabWidth;
  auto advance = [&](char16_t c) {
    return c < measure.Advance.size() ? measure.Advance[c] : measure.Metrics.horizontalAdvance(QChar(c));
  };
  // A character's ink may reach a little beyond its advance: one more at either end.
  const double slack = 2 * measure.Entry.Avg;
  const qsizetype n = text.size();
  double cx = x;
  qsizetype i = 0;
  while (i < n) {
    const char16_t c = text[i].unicode();
    const double next = c == u'\t' ? x + NextTabStop(cx - x, stop) : cx + advance(c);
    if (next >= left - slack) break;
    cx = next;
    ++i;
  }
  while (i < n && cx <= right + slack) {
    if (text[i] == u'\t') {
      cx = x + NextTabStop(cx - x, stop);
      ++i;
      continue;
    }
    const qsizetype from = i;
    const double at = cx;
    while (i < n && text[i] != u'\t' && cx <= right + slack) cx += advance(text[i++].unicode());
    dc.TextOut(static_cast<int32_t>(std::lround(at)), y, text.mid(from, i - from));
  }
}

// A justified line: the part up to its last tab as usual, then each word of the
// rest where the line's measure and the room given to the blanks before it put it.
void EntryBox::DrawJustified(DeviceContext& dc, int32_t x, int32_t y, const QString& text,
                             const LineJustification& j) const {
  if (j.From > 0) DrawTabbed(dc, x, y, text.left(j.From));
  int32_t from = j.From;
  const int32_t n = static_cast<int32_t>(text.size());
  while (from < n) {
    while (from < n && text[from] == u' ') ++from;
    if (from >= n) break;
    int32_t to = static_cast<int32_t>(text.indexOf(u' ', from));
    if (to < 0) to = n;
    dc.TextOut(x + TextWidth(text.left(from)) + j.Before(text, from), y, text.mid(from, to - from));
    from = to;
  }
}

void EntryBox::PaintControl(DeviceContext& dc) const {
  const int32_t w = width(), h = height();
  const int32_t border = look_.BorderStyle == BorderStyleEnum::None ? 0 : look_.BorderWidth;
  FillBox(dc, 0, 0, w, h, look_.BackColor);
  dc.SetBkMode(platform::BackgroundMode::Transparent);
  dc.SetTextAlign(platform::TextAlignLeft | platform::TextAlignTop);
  platform::FontSpec font = look_.Font;
  dc.SelectFont(font);

  if (entryType_ == Check) {
    const int32_t side = CheckSide();
    const int32_t left = platform::RoundHalfEven((w - side - 4) / 2.0),
                  top = platform::RoundHalfEven((h - side - 4) / 2.0);
    if (focusState_ == FocusEnum::HasFocus && showFocus_)
      dc.DrawFocusRect(RectangleType{left, top, left + side + 4, top + side + 4});
    const int32_t l = left + 2, t = top + 2;
    FillBox(dc, l, t, l + side, t + side, enabled_ ? platform::SystemColor(platform::ColorWindow)
                                                   : platform::SystemColor(platform::ColorButtonFace));
    if (checkValue_) {
      const ColorValue mark = enabled_ ? platform::SystemColor(platform::ColorWindowText)
                                       : platform::SystemColor(platform::ColorGrayText);
      dc.SelectPen(Pen{PenLineStyleEnum::Solid, 1, mark});
      // The tick of the classic 13-pixel box, stretched with the box.
      const double f = side / 13.0;
      auto at = [f](int v) { return static_cast<int32_t>(std::lround(v * f)); };
      for (int k = 0; k < at(3); ++k)
        dc.Polyline({QPoint(l + at(3), t + at(5) + k), QPoint(l + at(5), t + at(7) + k),
                     QPoint(l + at(10), t + at(2) + k)});
    }
    Graphic::DrawBorder(dc, RectangleType{l, t, l + side - 1, t + side - 1}, borderColor_, look_.BorderStyle,
                           PenLineStyleEnum::Solid, look_.BorderWidth);
    // The box must stand out from what it stands on, checked or not: where the
    // palette's shadow does not (a dark palette) its outline takes the text
    // colour, greyed while disabled.
    const ColorValue back = platform::ResolveColor(look_.BackColor);
    const ColorValue shadow = platform::SystemColor(platform::Color3DDarkShadow);
    if (look_.BorderStyle != BorderStyleEnum::None && platform::ContrastRatio(back, shadow) < 3) {
      const ColorValue text = platform::SystemColor(enabled_ ? platform::ColorWindowText : platform::ColorGrayText);
      dc.SelectPen(Pen{PenLineStyleEnum::Solid, 1, platform::OutlineOn(back, shadow, text)});
      dc.SelectBrush(Brush{FillStyleEnum::Transparent, 0});
      dc.Rectangle(l, t, l + side, t + side);
    }
  } else if (entryType_ != Button) {
    PaintText(dc);
    PaintScrollBars(dc);
    PaintSplitBars(dc);
  }
  if (look_.BorderStyle != BorderStyleEnum::None && look_.BorderWidth > 0)
    Graphic::DrawBorder(dc, RectangleType{0, 0, w - 1, h - 1}, borderColor_, look_.BorderStyle, PenLineStyleEnum::Solid,
                           look_.BorderWidth);
  PaintButton(dc, border);
}

void EntryBox::PaintText(DeviceContext& dc) const {
  const EntryFrame f = Frame();
  const EntryMetrics m = Metrics();
  // Greyed while disabled, yet readable on the box's page in any palette.
  const ColorValue text =
      enabled_ ? look_.ForeColor : platform::GreyedOn(platform::ResolveColor(look_.BackColor), look_.ForeColor);
  const ColorValue highlight = platform::SystemColor(platform::ColorHighlight);
  const ColorValue highlightText = platform::SystemColor(platform::ColorHighlightText);
  const int32_t len = static_cast<int32_t>(editText_.size());
  const int32_t selLo = std::clamp(std::min(view_.SelStart, view_.SelStart + view_.SelLength), 0, len);
  const int32_t selHi = std::clamp(std::max(view_.SelStart, view_.SelStart + view_.SelLength), 0, len);
  const bool look = FocusLook();
  // The caret is a mark of the focus; the selection may show without it.
  const bool selection = look || (!hideSelection_ && showFocus_);
  if (len > 0 && !geometry_.TextRectEmpty()) {
    for (int pane = 4; pane >= 1; --pane) {
      PaneRect r = PaneRectangle(pane, f, geometry_, view_);
      // A line longer than its pane is cut where the pane's margin starts, so
      // that it never runs against the frame, the split bar or the button.
      r.Left += geometry_.TextMargin;
      r.Right -= geometry_.TextMargin;
      if (r.Empty()) continue;
      dc.SetClipRect(RectangleType{r.Left, r.Top, r.Right, r.Bottom});
      // Only the pane's rows are laid out and drawn.
      const bool upper = pane <= 2;
      const int32_t first = upper ? view_.VerScrollPosTop : view_.VerScrollPosBottom;
      const int32_t rows = upper ? geometry_.TopPaneLines : std::max(1, geometry_.BottomPaneLines);
      const int32_t last = std::min(lines_.Count(), first + rows - 1);
      for (int32_t i = std::max(1, first); i <= last; ++i) {
        const int32_t top = RowTop(pane, i, f, m, geometry_, view_);
        if (top == INT32_MIN) continue;
        const EntryLine& L = lines_(i);
        const int32_t n = L.End - L.Start;
        const int32_t x0 = LineOrigin(pane, L.Width, f, m, geometry_, view_);
        const QString lineText = SharedPart(editText_, L.Start - 1, n);
        const LineJustification j = JustifyLine(
            alignment_, lineText, (pane == 1 || pane == 3) ? geometry_.LeftPaneWidth : geometry_.RightPaneWidth, L.Width);
        auto drawLine = [&] {
          if (n <= 0) return;
          if (j.Active()) DrawJustified(dc, x0, top - 1, lineText, j);
          else if (n > kShapedCharacters) DrawLongLine(dc, x0, top - 1, lineText, r.Left, r.Right);
          else DrawTabbed(dc, x0, top - 1, lineText);
        };
        dc.SetTextColor(text);
        drawLine();
        // The selected part of the line (the break counts as selected room at its end).
        if (selection && selHi > selLo && selLo <= L.End - 1 && selHi >= L.Start - 1) {
          const int32_t a = std::max(selLo, L.Start - 1) - (L.Start - 1);
          const int32_t b = std::min(selHi, L.End - 1) - (L.Start - 1);
          const int32_t xa = x0 + TextWidth(SharedPart(lineText, 0, a)) + j.Before(lineText, a);
          int32_t xb = x0 + TextWidth(SharedPart(lineText, 0, b)) + j.Before(lineText, b);
          if (selHi > L.End - 1 && i < lines_.Count()) xb += m.Avg / 2;
          if (xb > xa) {
            FillBox(dc, std::max(xa, r.Left), top - 1, std::min(xb, r.Right), top - 1 + m.LineHeight, highlight);
            dc.SetClipRect(RectangleType{std::max(xa, r.Left), std::max(top - 1, r.Top), std::min(xb, r.Right),
                                         std::min(top - 1 + m.LineHeight, r.Bottom)});
            dc.SetTextColor(highlightText);
            drawLine();
            dc.SetClipRect(RectangleType{r.Left, r.Top, r.Right, r.Bottom});
          }
        }
      }
      dc.ResetClip();
    }
  }
  if (dropPos_ >= 0) PaintDropCaret(dc);
  if (look && !locked_ && view_.SelLength == 0 && geometry_.CaretShown) {
    const ColorValue caret = platform::SystemColor(platform::ColorWindowText);
    FillBox(dc, geometry_.CaretX, geometry_.CaretY - 1, geometry_.CaretX + 1, geometry_.CaretY - 2 + m.LineHeight,
            caret);
  }
}

// Where a text dragged over the box would go: a caret at the drop position.
void EntryBox::PaintDropCaret(DeviceContext& dc) const {
  const EntryFrame f = Frame();
  const EntryMetrics m = Metrics();
  const int32_t i = LineOfOffset(lines_, dropPos_);
  const int32_t top = RowTop(dropPane_, i, f, m, geometry_, view_);
  const PaneRect r = PaneRectangle(dropPane_, f, geometry_, view_);
  if (top == INT32_MIN || r.Empty()) return;
  const EntryLine& L = lines_(i);
  const TextWidthFn width = [this](const QString& t) { return TextWidth(t); };
  const int32_t x = LineOrigin(dropPane_, L.Width, f, m, geometry_, view_) +
                    PanePrefixWidth(dropPane_, editText_, L, dropPos_ - L.Start + 1, f, geometry_, width) - 1;
  if (x < r.Left - 1 || x >= r.Right) return;
  FillBox(dc, std::max(x, r.Left), top - 1, std::max(x, r.Left) + 1, top - 2 + m.LineHeight,
          platform::SystemColor(platform::ColorWindowText));
}

// The bars look like the system's own scroll bar control (lightened track,
// raised buttons and thumb, grey arrows that cannot move): each is painted by
// that control's painter, moved to the bar's place.
void EntryBox::PaintScrollBars(DeviceContext& dc) const {
  const EntryFrame f = Frame();
  const PaneRect corner = ScrollCorner(f, geometry_, view_);
  if (!corner.Empty())
    FillBox(dc, corner.Left, corner.Top, corner.Right, corner.Bottom, platform::SystemColor(platform::ColorButtonFace));
  for (const ScrollBarBox& b : ScrollBars(f, geometry_, view_)) {
    const PaneRect& r = b.Rect;
    if (r.Empty()) continue;
    const int32_t w = r.Right - r.Left, h = r.Bottom - r.Top, arrow = b.ArrowLength();
    if (arrow == 0) {  // too short for buttons: only the strip
      FillBox(dc, r.Left, r.Top, r.Right, r.Bottom, WidgetPack::ScrollBarTrack());
      continue;
    }
    WidgetPack::ScrollBarState state;
    state.Orientation = b.Vertical ? WidgetPack::Vertical : WidgetPack::Horizontal;
    state.ArrowWidth = arrow;
    state.Enabled = enabled_;
    state.MinValue = 1;
    state.MaxValue = std::max(1, b.Max);
    state.Value = std::clamp(b.Pos, 1, state.MaxValue);
    // The arrows lie where the control's own layout puts them (the arrow length
    // never exceeds half the bar, so it keeps it); the thumb is the box's own,
    // sized by the visible share of the pane.
    WidgetPack::ScrollBarGeometry g = WidgetPack::LayOutScrollBar(state, w, h);
    const PaneRect t = b.Thumb();
    g.ThumbRect = t.Empty() ? RectangleType{-1, -1, -1, -1}
                            : RectangleType{t.Left - r.Left, t.Top - r.Top, t.Right - r.Left - 1, t.Bottom - r.Top - 1};
    // The arrow held down by the mouse on this bar looks pressed.
    WidgetPack::ScrollBarPart pressed = WidgetPack::PartIdle;
    if (scrollPart_ != 0 && scrollPane_ == b.Pane && (scrollPart_ <= 4) == b.Vertical) {
      const int part = (scrollPart_ - 1) % 4;
      if (part == 0) pressed = WidgetPack::StepDown;
      else if (part == 1) pressed = WidgetPack::StepUp;
    }
    dc.SetViewportOrg(r.Left, r.Top);
    WidgetPack::PaintScrollBar(dc, state, g, pressed, w, h);
    dc.SetViewportOrg(0, 0);
  }
}

void EntryBox::PaintSplitBars(DeviceContext& dc) const {
  const int32_t border = look_.BorderStyle == BorderStyleEnum::None ? 0 : look_.BorderWidth;
  const int32_t tp = textPadding_;
  if (view_.HorSplit) {
    const int32_t right = width() - border - 1 - (HasButton() && buttonVisible_ ? buttonPixelWidth_ : 0);
    Graphic::DrawBorder(dc, RectangleType{geometry_.TextLeft - tp, view_.HorSplitPos - 1, right, view_.HorSplitPos + 1},
                           borderColor_, BorderStyleEnum::Raised, PenLineStyleEnum::Solid, 3);
  }
  if (view_.VerSplit) {
    Graphic::DrawBorder(dc,
                           RectangleType{view_.VerSplitPos - 1, geometry_.TextTop - tp, view_.VerSplitPos + 1,
                                         height() - border - 1},
                           borderColor_, BorderStyleEnum::Raised, PenLineStyleEnum::Solid, 3);
  }
  if (view_.HorSplit && view_.VerSplit) {
    const ColorValue c = dc.GetPixel(view_.VerSplitPos, view_.HorSplitPos);
    dc.SetPixel(view_.VerSplitPos - 1, view_.HorSplitPos, c);
    dc.SetPixel(view_.VerSplitPos + 1, view_.HorSplitPos, c);
  }
}

void EntryBox::PaintButton(DeviceContext& dc, int32_t border) const {
  if (!(HasButton() && buttonVisible_)) return;
  const int32_t L = geometry_.ButtonLeft, T = border, R = width() - border - 1, B = height() - border - 1;
  if (R < L || B < T) return;
  // Held down, a button in the desktop's face sinks onto the palette's pressed
  // face, as the pane arrows do; a face the host chose stays as given.
  const bool pressedFace = buttonDown_ && buttonBackColor_ == platform::ButtonFaceColor;
  const ColorValue face = pressedFace ? platform::PressedFace() : buttonBackColor_;
  FillBox(dc, L, T, R + 1, B + 1, face);
  // The caption and the list arrow in the button text colour the palette pairs
  // with the face (kept readable on a face the host chose), greyed when disabled.
  const ColorValue ink = enabled_ ? platform::ReadableOn(face, platform::SystemColor(platform::ColorButtonText))
                                  : platform::SysColor(platform::ColorGrayText);
  dc.SetTextColor(ink);
  auto caption = [&](const QString& text) {
    if (text.isEmpty()) return;
    QFontMetricsF fm(platform::ToQFont(look_.Font, platform::PrimaryScreen().LogicalDpiY));
    dc.SetTextAlign(platform::TextAlignCenter | platform::TextAlignTop);
    dc.TextOut((L + R) / 2, (T + B - static_cast<int>(std::lround(fm.height())) + 1) / 2, text);
    dc.SetTextAlign(platform::TextAlignLeft | platform::TextAlignTop);
  };
  if (buttonDisplay_ == Caption) {
    caption(buttonCaption_);
  } else if (buttonDisplay_ == Image) {
    if (buttonPicture_) dc.DrawImage(L + 2, T + 2, *buttonPicture_, R - L - 3, B - T - 3);
  } else if (TextKind() == DateTime) {
    // A calendar page of 5 x 4 days, each `c` pixels (2 at the classic font),
    // with a gap in its binding and three days marked. The binding and the
    // page's outline stand on the face and take its ink (black on the classic
    // face); the day lines stand on the white page and stay black.
    const int c = platform::GrowWithFont(2, look_.Font.Size);
    const int x0 = static_cast<int>(std::floor((L + R - (5 * c + 5)) * 0.5 + 0.5)) + 2;
    const int y0 = static_cast<int>(std::floor((T + B - (4 * c + 5)) * 0.5 + 0.5)) + 2;
    Line(dc, x0, y0, x0 + (7 * c) / 2, y0, ink);
    Line(dc, x0 + (9 * c) / 2, y0, x0 + 5 * c + 1, y0, ink);
    dc.SelectPen(Pen{PenLineStyleEnum::Solid, 1, White});
    dc.SelectBrush(Brush{FillStyleEnum::Solid, White});
    dc.Rectangle(x0, y0 + c, x0 + 5 * c, y0 + 4 * c);
    for (int i = 1; i <= 4; ++i) Line(dc, x0 + c * i, y0 + c, x0 + c * i, y0 + 4 * c + 1, Black);
    for (int i = 2; i <= 3; ++i) Line(dc, x0, y0 + c * i, x0 + 5 * c + 1, y0 + c * i, Black);
    for (int i : {0, 5}) Line(dc, x0 + c * i, y0 + c, x0 + c * i, y0 + 4 * c + 1, ink);
    for (int i : {1, 4}) Line(dc, x0, y0 + c * i, x0 + 5 * c + 1, y0 + c * i, ink);
    for (const QPoint day : {QPoint(0, 1), QPoint(1, 1), QPoint(4, 3)})
      FillBox(dc, x0 + c * day.x() + 1, y0 + c * day.y() + 1, x0 + c * (day.x() + 1), y0 + c * (day.y() + 1), Grey);
  } else if (entryType_ & List) {
    const int n = platform::GrowWithFont(3, look_.Font.Size);  // rows of the arrow, 3 at the classic font
    const int ax = (L + R + 1 - (2 * n + 1)) / 2, ay = (T + B + 1 - (n + 1)) / 2;
    for (int i = 0; i < n; ++i) Line(dc, ax + i, ay + i, ax + 2 * n + 1 - i, ay + i, ink);
    dc.SetPixel(ax + n, ay + n, ink);
  } else {
    caption(QStringLiteral("..."));
  }
  Raised(dc, L, T, R + 1, B + 1, buttonDown_, pressedFace ? platform::BorderPressed : 0u);
  if (buttonHasFocus_ && showFocus_ && focusState_ == FocusEnum::HasFocus)
    dc.DrawFocusRect(RectangleType{L + 2, T + 2, R - 1, B - 1});
}

}  // namespace InkWell
