/*
 * Works out a tab strip's geometry and colours as plain calculations, with no widget touched and
 * no state kept between calls. LayOutTabRows gives each tab a row and a left and right pixel, and
 * the top of the page below the strip. PlanTabDrawing takes those rows and the selection and
 * decides the drawing order and each row's vertical extent. The remaining functions stand apart:
 * they mix two colours, place a caption inside its tab, and move contained controls and lines when
 * the container's size changes.
 */
#include "widgetpack/TabsLayout.h"

#include <algorithm>

namespace WidgetPack {

namespace {
// Lays the tabs from..to out again in one row from the left margin.
void LayOutRun(std::vector<TabPlace>& places, const std::vector<TabMeasure>& tabs, size_t from, size_t to) {
  // Left and Right are both inclusive, so a tab 50 wide at 2 ends at 51 and the next begins at 52.
  int32_t running = 2;
  for (size_t i = from; i <= to; ++i) {
    if (tabs[i].Display) {
      places[i].Left = running;
      places[i].Right = CheckedInt(int64_t{running} + places[i].MinWidth - 1);
      running = CheckedInt(int64_t{places[i].Right} + 1);
    } else {
      // A hidden tab collapses to the pixel before the next free one and uses no room.
      places[i].Left = places[i].Right = running - 1;
    }
  }
}
}  // namespace

TabRows LayOutTabRows(const std::vector<TabMeasure>& tabs, const TabRowOptions& o) {
  TabRows out;
  const size_t n = tabs.size();
  out.Tabs.resize(n);
  std::vector<TabPlace>& p = out.Tabs;
  // Both scales end up as divisors, so zero or less is raised to 1.
  const int32_t tppX = std::max(1, o.TwipsPerPixelX);
  const int32_t tppY = std::max(1, o.TwipsPerPixelY);

  int32_t widest = 0;
  if (o.TabsAutoSize)
    for (size_t i = 0; i < n; ++i) p[i].MinWidth = tabs[i].CaptionWidth;
  for (size_t i = 0; i < n; ++i) {
    if (!tabs[i].Display) {
      p[i].MinWidth = 0;
      continue;
    }
    if (o.TabsAutoSize) {
      // The larger of the normal and selected caption widths is kept, so selecting a tab does not
      // change its width and reflow the strip.
      p[i].MinWidth = std::max(p[i].MinWidth, tabs[i].CaptionWidthSelected);
      if (tabs[i].PictureWidth > 0) p[i].MinWidth = CheckedInt(int64_t{p[i].MinWidth} + tabs[i].PictureWidth + 1);
    } else {
      p[i].MinWidth = IntDivide(tabs[i].WidthTwips, tppX);
    }
    widest = std::max(widest, p[i].MinWidth);
  }

  int32_t running = 2, row = 1;
  const int64_t available = int64_t{o.ControlWidth} - 3;
  for (size_t i = 0; i < n; ++i) {
    if (!tabs[i].Display) {
      p[i].Row = row;
      p[i].Left = p[i].Right = running - 1;
      continue;
    }
    if (o.TabsSameSize) p[i].MinWidth = widest;
    // Padding is added after the common width is applied, so equal tabs stay equal. With a taper
    // of 4, a tab of 50 becomes 50 + (4 + 2) * 2 = 62.
    p[i].MinWidth = CheckedInt(int64_t{p[i].MinWidth} + (int64_t{o.TabTaper} + 2) * 2);
    if (o.SelectedPictureWidth > 0) p[i].MinWidth = CheckedInt(int64_t{p[i].MinWidth} + o.SelectedPictureWidth + 1);
    p[i].Left = running;
    p[i].Right = CheckedInt(int64_t{running} + p[i].MinWidth - 1);
    const int32_t number = static_cast<int32_t>(i) + 1;
    if (o.MultipleRows && number > 1) {
      // Without a fixed count, a tab that would pass the right limit starts a new row. With a
      // count of 3, tabs 4, 7 and 10 start rows, as their remainder is 1; a count of 1 needs its
      // own test because that remainder is always 0.
      const bool breaks = o.TabsPerRow < 1 ? p[i].Right > available
                                           : (o.TabsPerRow == 1 || number % o.TabsPerRow == 1);
      if (breaks) {
        p[i].Left = 2;
        p[i].Right = CheckedInt(int64_t{p[i].MinWidth} + 1);
        ++row;
      }
    }
    p[i].Row = row;
    running = CheckedInt(int64_t{p[i].Right} + 1);
  }
  out.NumberRows = row;

  if (o.JustifyTabMargin && n > 0) {
    if (o.MultipleRows && o.TabsPerRow < 1) {
      // Evens out the rows by handing the last tab of a row down to the row below, until a full
      // pass moves nothing. It ends because a tab only ever moves to a higher row number.
      for (bool moved = true; moved;) {
        moved = false;
        for (int32_t r = out.NumberRows; r >= 2; --r) {
          int32_t last = -1, prev = -1;
          for (int32_t i = static_cast<int32_t>(n) - 1; i >= 0; --i)
            if (p[i].Row == r) {
              last = i;
              break;
            }
          for (int32_t i = last - 1; i >= 0; --i)
            if (p[i].Row == r - 1) {
              prev = i;
              break;
            }
          // A row keeps its first tab: moving it would leave the row empty.
          if (last < 0 || prev <= 0 || p[prev - 1].Row != r - 1) continue;
          // The lower row must still end short of where the upper one ended. If they end at 60 and
          // 200 and the tab is 50 wide, 110 < 200 and it moves.
          if (int64_t{p[last].Right} + p[prev].MinWidth < p[prev].Right) {
            p[prev].Row = r;
            // Rows are unbroken runs of tabs, so prev to last is the whole lower row with its new
            // first tab; the upper row only lost its end and keeps its positions.
            LayOutRun(p, tabs, prev, last);
            moved = true;
          }
        }
      }
    }
    for (int32_t r = 1; r <= out.NumberRows; ++r) {
      int32_t first = -1, last = -1;
      for (size_t i = 0; i < n; ++i)
        if (p[i].Row == r) {
          if (first < 0) first = static_cast<int32_t>(i);
          last = static_cast<int32_t>(i);
        }
      if (first < 0) continue;
      const int32_t rowLength = CheckedInt(int64_t{p[last].Right} - 1);
      // The free pixels are shared in proportion to tab width. For a control 204 wide with two
      // tabs of 50, rowLength is 100 and extra is 100, so the first tab spans 2 to 101 and the
      // last 102 to 201.
      const int32_t extra = CheckedInt(int64_t{o.ControlWidth} - rowLength - 4);
      int32_t left = 2;
      for (int32_t i = first; i < last; ++i) {
        if (tabs[i].Display) {
          // A row of no length (only hidden or empty tabs) has nothing to share out.
          const double share = rowLength > 0 ? static_cast<double>(p[i].MinWidth) / rowLength * extra : 0.0;
          p[i].Left = left;
          p[i].Right = RoundEven(static_cast<double>(left) + p[i].MinWidth + share - 1);
          left = CheckedInt(int64_t{p[i].Right} + 1);
        } else {
          p[i].Left = p[i].Right = left - 1;
        }
      }
      // The last tab takes whatever is left instead of a computed share, so rounding cannot leave
      // the row short of the right margin.
      p[last].Left = left;
      p[last].Right = tabs[last].Display ? CheckedInt(int64_t{o.ControlWidth} - 3) : left;
    }
  }
  // Multiplying before dividing keeps the fraction of a pixel per row: three rows of 290 twips at
  // 15 per pixel give 58, not 57, plus 4.
  out.PageTop = CheckedInt(int64_t{out.NumberRows} * o.TabHeight / tppY + 4);
  return out;
}

TabDrawOrder PlanTabDrawing(const std::vector<TabPlace>& tabs, const std::vector<bool>& display,
                            int32_t numberRows, int32_t current, int32_t taper, int32_t rowHeight) {
  TabDrawOrder out;
  const int32_t n = static_cast<int32_t>(tabs.size());
  out.RowTop.assign(std::max(numberRows, 0), 0);
  out.RowBottom.assign(std::max(numberRows, 0), 0);
  // start is the last tab before the selected tab's row, or n when that row comes first. Counting
  // down from start and then from n to start + 1 puts the selected row at the end. With rows 1-2,
  // 3-4, 5-6 and tab 3 selected, the order is 2, 1, 6, 5, 4, 3.
  int32_t start = n;
  const bool selected = current >= 1 && current <= n;
  if (selected) {
    const int32_t row = tabs[current - 1].Row;
    for (int32_t i = current - 1; i >= 1; --i)
      if (tabs[i - 1].Row != row) {
        start = i;
        break;
      }
  }
  for (int32_t i = start; i >= 1; --i) out.Order.push_back(i);
  for (int32_t i = n; i > start; --i) out.Order.push_back(i);
  // The selected tab is drawn last, over the others.
  if (selected) {
    out.Order.erase(std::find(out.Order.begin(), out.Order.end(), current));
    out.Order.push_back(current);
  }
  const int32_t s = taper / 2;
  int32_t lastRow = 0, bottom = s + 2;
  for (int32_t t : out.Order) {
    if (!display[t - 1]) continue;
    const int32_t row = tabs[t - 1].Row;
    // Tabs of a row are adjacent in the order, so a change of row is enough to count each row
    // once. Rows with only hidden tabs take no height and keep 0.
    if (row == lastRow) continue;
    lastRow = row;
    // Each row overlaps the one above by half the taper. With taper 4 and height 19, the first row
    // spans 2 to 23 and the second 21 to 42.
    const int32_t top = CheckedInt(int64_t{bottom} - s);
    bottom = CheckedInt(int64_t{bottom} + rowHeight);
    if (row >= 1 && row <= numberRows) {
      out.RowTop[row - 1] = top;
      out.RowBottom[row - 1] = bottom;
    }
  }
  return out;
}

uint32_t ColorBehind(uint32_t c1, uint32_t c2, int32_t function) {
  auto channel = [](uint32_t c, int shift) { return static_cast<int32_t>((c >> shift) & 0xFF); };
  auto combine = [&](auto op) {
    uint32_t out = 0;
    // Channels are combined one at a time and clamped by the operation, so 200 + 100 gives 255
    // without carrying into the next channel.
    for (int shift : {0, 8, 16}) out |= static_cast<uint32_t>(op(channel(c1, shift), channel(c2, shift))) << shift;
    return out;
  };
  switch (function) {
    case ActualColor: return c2 & 0xFFFFFF;
    case Addition: return combine([](int32_t a, int32_t b) { return std::min(a + b, 255); });
    case Subtraction: return combine([](int32_t a, int32_t b) { return std::max(a - b, 0); });
    case AndMask: return (c1 & c2) & 0xFFFFFF;
    case OrMask: return (c1 | c2) & 0xFFFFFF;
    default: return c1 & 0xFFFFFF;
  }
}

double TabCaptionLeft(int32_t alignment, int32_t left, int32_t right, int32_t taper, int32_t textWidth) {
  // In doubles: a stored taper may be any 32-bit value.
  const double l = left, r = right;
  if (alignment == static_cast<int32_t>(HorizontalAlignEnum::AlignLeft)) return l + taper + 3;
  if (alignment == static_cast<int32_t>(HorizontalAlignEnum::AlignRight)) return r - taper - 3 - textWidth;
  return (l + r - textWidth) * 0.5;
}

// Right and Bottom in the bounds are margins from the container's far edges, not coordinates. A
// width or height is filled in only when the position stretches the control or needs both.
std::optional<ControlMove> PlaceByPosition(const ControlBounds& b, int32_t position, double SW, double SH,
                                           double w, double h, ContainedKind kind) {
  const int32_t horizontal = position & (6 | 64);
  const int32_t vertical = position & (8 | 32 | 128);
  static const int32_t members[] = {0, 8, 128, 32, 2, 10, 130, 34, 6, 14, 134, 38, 64, 72, 192, 96};
  // Other bit mixes must be refused here: 4, for instance, would fall into the default case below
  // and stretch the control.
  if (std::find(std::begin(members), std::end(members), position) == std::end(members)) return std::nullopt;
  auto sized = [](double v) {
    const int32_t r = RoundEven(v);
    return r > 0 ? static_cast<double>(r) : 0.0;
  };
  ControlMove m;
  switch (horizontal) {
    case 0: m.X = b.Left; break;
    case 2: m.X = SW - b.Right - (position == static_cast<int32_t>(AlignmentEnum::RightMiddle) ? b.Width : w); break;
    // Keeps the difference between the two side margins. With margins 100 and 300, SW 1400 and w
    // 600, X is 300 and the right margin 500, still 200 apart.
    case 6: m.X = (SW + b.Left - b.Right - w) * 0.5; break;
    default:
      m.X = b.Left;
      m.Width = sized(SW - b.Left - b.Right);
  }
  switch (vertical) {
    case 0: m.Y = b.Top; break;
    case 8: m.Y = SH - b.Bottom - h; break;
    case 32: m.Y = (SH + b.Top - b.Bottom - h) * 0.5; break;
    default:
      m.Y = b.Top;
      // A combo box takes no height from outside.
      if (kind != ContainedKind::ComboBox) {
        m.Height = sized(SH - b.Top - b.Bottom);
        // A new height goes out together with a width, so the current one is used when the
        // horizontal part set none.
        if (!m.Width) m.Width = w;
      }
  }
  return m;
}

// Width and height are signed here, since a line's second end may lie left of or above its first.
std::optional<LineEnds> PlaceLineByPosition(const ControlBounds& b, int32_t position, double SW, double SH) {
  static const int32_t members[] = {0, 8, 128, 32, 2, 10, 130, 34, 6, 14, 134, 38, 64, 72, 192, 96};
  if (std::find(std::begin(members), std::end(members), position) == std::end(members)) return std::nullopt;
  LineEnds e;
  const double L = b.Left, T = b.Top, R = b.Right, B = b.Bottom, W = b.Width, H = b.Height;
  switch (position & (6 | 64)) {
    case 0: e.X1 = L, e.X2 = L + W; break;
    case 2: e.X1 = SW - R - W, e.X2 = SW - R; break;
    case 6: e.X1 = (SW + L - W - R) * 0.5, e.X2 = (SW + L + W - R) * 0.5; break;
    default:
      if (W >= 0) e.X1 = L, e.X2 = SW - R;
      else e.X1 = SW - R - W, e.X2 = L + W;
  }
  switch (position & (8 | 32 | 128)) {
    case 0: e.Y1 = T, e.Y2 = T + H; break;
    case 8: e.Y1 = SH - B - H, e.Y2 = SH - B; break;
    case 32: e.Y1 = (SH + T - H - B) * 0.5, e.Y2 = (SH + T + H - B) * 0.5; break;
    default:
      if (H >= 0) e.Y1 = T, e.Y2 = SH - B;
      else e.Y1 = SH - B - H, e.Y2 = T + H;
  }
  return e;
}

}  // namespace WidgetPack
