/*
 * Draws the tabs behind in the plan's order, then the selected tab and the page border over them.
 * PaintTabs takes columns from the input and row positions from the plan, draws the edges of each
 * tab as an outer and an inner line through Path, fills the inside through FillPolygon and writes
 * the text through Caption. Caption uses whatever font and text colour the device context holds,
 * so both are selected before it runs.
 */
#include "widgetpack/TabsPaint.h"

#include <initializer_list>

#include "platform/DeviceContext.h"
#include "platform/SystemColors.h"

namespace WidgetPack {

namespace {
using platform::DeviceContext;
using platform::SystemColor;

// Indexes into the system palette, not colours: Path looks them up at each drawing, so the edges
// follow a palette change.
constexpr int32_t HL = platform::ColorButtonHighlight, DS = platform::Color3DDarkShadow, LT = platform::Color3DLight,
                  SH = platform::ColorButtonShadow;

// Only views its points, whose array lives until the end of the call expression; a Leg must not be
// kept beyond it.
struct Leg {
  int32_t color;
  std::initializer_list<QPoint> points;
};

// A path from `start`: each leg draws on to its points in its colour. The
// darkest edge marks a tab against `fill`, what it closes: where the palette's
// shadow is as dark as that (a dark palette, a darker fill behind) it takes the
// palette's disabled text colour, a tone between the face and its text.
void Path(DeviceContext& dc, ColorValue fill, QPoint start, std::initializer_list<Leg> legs) {
  dc.MoveTo(start.x(), start.y());
  for (const Leg& leg : legs) {
    const ColorValue color = leg.color == DS
                                 ? platform::OutlineOn(fill, SystemColor(DS), SystemColor(platform::ColorGrayText))
                                 : SystemColor(leg.color);
    dc.SelectPen({PenLineStyleEnum::Solid, 1, color});
    // The current position carries over to the next leg, so a colour change leaves no gap in the
    // outline.
    for (const QPoint& p : leg.points) dc.LineTo(p.x(), p.y());
  }
}

void FillPolygon(DeviceContext& dc, ColorValue color, const std::vector<QPoint>& points) {
  // The invisible pen keeps the polygon from drawing an outline over the edge lines already there.
  const platform::Pen oldPen = dc.SelectPen({PenLineStyleEnum::Invisible, 1, color});
  const platform::Brush oldBrush = dc.SelectBrush({FillStyleEnum::Solid, color});
  dc.Polygon(points);
  dc.SelectPen(oldPen);
  dc.SelectBrush(oldBrush);
}

void Caption(DeviceContext& dc, const TabsPaintInput& in, int32_t tab, int32_t top, int32_t bottom) {
  const QString& text = in.Captions[tab - 1];
  const QSize size = dc.TextExtent(text);
  const TabPlace& p = in.Tabs[tab - 1];
  const double x = TabCaptionLeft(in.TabAlignment, p.Left, p.Right, in.TabTaper, size.width());
  // Centres the text in the row: top 2, bottom 21 and a height of 13 give 2 + 6 * 0.5 = 5.
  const double y = top + (bottom - top - size.height()) * 0.5;
  dc.SetTextAlign(platform::TextAlignLeft | platform::TextAlignTop);
  dc.TextOut(RoundEven(x), RoundEven(y), text);
}
}  // namespace

void PaintTabs(DeviceContext& dc, const TabsPaintInput& in, const TabDrawOrder& order) {
  const int32_t n = static_cast<int32_t>(in.Tabs.size());
  const ColorValue back = platform::ResolveColor(in.BackColor);
  const ColorValue behind = ColorBehind(back, platform::ResolveColor(in.BackColorBehind), in.BehindFunction);
  const int32_t W = in.Width, Hc = in.Height, P = in.PageTop, t = in.TabTaper;
  const platform::Pen oldPen = dc.CurrentPen();
  const platform::FontSpec oldFont = dc.SelectFont(in.Font);
  dc.SetBkMode(platform::BackgroundMode::Transparent);
  dc.FillRect({0, 0, W, P}, {FillStyleEnum::Solid, back});

  const bool selected = in.CurrentTab >= 1 && in.CurrentTab <= n;
  // A tab whose row lies outside 1 to NumberRows, such as an unplaced one with row 0, gets 0 for
  // both edges instead of reading past the plan's vectors.
  auto rowOf = [&](int32_t tab, int32_t& T, int32_t& B) {
    const int32_t row = in.Tabs[tab - 1].Row;
    T = row >= 1 && row <= in.NumberRows ? order.RowTop[row - 1] : 0;
    B = row >= 1 && row <= in.NumberRows ? order.RowBottom[row - 1] : 0;
  };
  // Captions in their colours where those stand out from the fill, else in black
  // or white; a disabled strip greys them all from the palette's Disabled group,
  // as Qt's own tab bars do, unless a host's fill behind swallows that grey.
  auto captionColor = [&](ColorValue fill, ColorValue fore) {
    return in.Enabled ? platform::ReadableOn(fill, fore) : platform::GreyedOn(fill, fore);
  };
  dc.SetTextColor(captionColor(behind, in.ForeColor));
  for (int32_t tab : order.Order) {
    // The selected tab waits until after the loop, as it overlaps its neighbours and has its own
    // font and colours.
    if (!in.Display[tab - 1] || (selected && tab == in.CurrentTab)) continue;
    int32_t T, B;
    rowOf(tab, T, B);
    const int32_t L = in.Tabs[tab - 1].Left, R = in.Tabs[tab - 1].Right;
    // Runs the full width, not just round the tab. With L 10, R 70, T 2, B 21, taper 4, W 200 and
    // P 40 it climbs from (2,40) to (2,21), goes round the tab by (10,6), (14,2), (66,2) and
    // (70,6), then along to (197,21) and down to (197,40).
    Path(dc, behind, {2, P},
         {{HL, {{2, B}, {L, B}, {L, T + t}, {L + t, T}, {R - t, T}}},
          {DS, {{R, T + t}, {R, B}}},
          {HL, {{W - 3, B}}},
          {DS, {{W - 3, P}}}});
    Path(dc, behind, {3, P},
         {{LT, {{3, B + 1}, {L + 1, B + 1}, {L + 1, T + t}, {L + t, T + 1}, {R - t, T + 1}}},
          {SH, {{R - 1, T + t}, {R - 1, B}, {R - 1, B + 1}}},
          {LT, {{W - 4, B + 1}}},
          {SH, {{W - 4, P}}}});
    // Reaches down to the page top, so it covers what earlier tabs drew in that area; a change in
    // the drawing order changes which row shows.
    FillPolygon(dc, behind,
                {{4, P}, {4, B + 2}, {L + 2, B + 2}, {L + 2, T + t}, {L + t, T + 2}, {R - t + 1, T + 2},
                 {R - 1, T + t}, {R - 1, B + 2}, {W - 4, B + 2}, {W - 4, P}});
    Caption(dc, in, tab, T, B);
  }
  if (selected) {
    // Must come before Caption, which measures the text in the selected font to place it.
    dc.SelectFont(in.FontSelected);
    if (in.Display[in.CurrentTab - 1]) {
      int32_t T, B;
      rowOf(in.CurrentTab, T, B);
      const int32_t L = in.Tabs[in.CurrentTab - 1].Left, R = in.Tabs[in.CurrentTab - 1].Right;
      // Two pixels larger than the tab's place on the left, top and right: L 10 and R 70 give
      // edges at 8 and 72. The same path goes on round the page, so the page border appears only
      // with a displayed selected tab.
      Path(dc, back, {0, Hc - 1},
           {{HL, {{0, B}, {L - 2, B}, {L - 2, T + t - 2}, {L + t - 2, T - 2}, {R - t + 2, T - 2}}},
            {DS, {{R + 2, T + t - 2}, {R + 2, B}}},
            {HL, {{W - 1, B}}},
            {DS, {{W - 1, Hc - 1}, {0, Hc - 1}}}});
      Path(dc, back, {1, Hc - 2},
           {{LT, {{1, B + 1}, {L - 1, B + 1}, {L - 1, T + t - 2}, {L + t - 2, T - 1}, {R - t + 2, T - 1}}},
            {SH, {{R + 1, T + t - 2}, {R + 1, B + 1}}},
            {LT, {{W - 2, B + 1}}},
            {SH, {{W - 2, Hc - 2}, {1, Hc - 2}}}});
      // Ends just below the row's line and wipes the part of it under the tab, which opens the tab
      // onto the page.
      FillPolygon(dc, back,
                  {{L, B + 2}, {L, T + t - 2}, {L + t - 2, T}, {R - t + 3, T}, {R + 1, T + t - 2}, {R + 1, B + 2}});
      dc.SetTextColor(captionColor(back, in.ForeColorSelected));
      Caption(dc, in, in.CurrentTab, T, B);
      if (in.HasFocus) dc.DrawFocusRect({L + t - 2, T + 2, R - t + 3, B - 2});
    }
  }
  // Path leaves its last pen selected, so the caller's pen is put back here.
  dc.SelectPen(oldPen);
  dc.SelectFont(oldFont);
}

}  // namespace WidgetPack
