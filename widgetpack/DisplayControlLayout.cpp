/*
 * Turns a caption, parsed units and picture sizes into line breaks and pixel sizes, measuring text
 * only through the functions in DisplayMetrics. ParseDisplayUnits supplies the unit lists that go
 * into DisplayLayoutInput. LayOutDisplay then reduces line breaks to carriage returns, has
 * BreakLines cut the caption, and derives the auto-size from the lines. PaintDisplay draws from
 * the result, and both place the exponents with DisplayExponentTop, so a change to that formula
 * affects size and drawing together.
 */
#include "widgetpack/DisplayControlLayout.h"

#include <QStringList>

#include "common/Text.h"
#include "common/Unit.h"
#include "widgetpack/DisplayControlPaint.h"

namespace WidgetPack {

// Fills each line greedily. With room for 7 characters of equal width, "ab cd efg" gives "ab cd"
// and "efg". Empty input gives no lines, and a trailing carriage return adds no empty one, but two
// in a row leave an empty line between them.
std::vector<QString> BreakLines(const QString& input, bool wrap, int32_t available,
                                const std::function<int32_t(const QString&)>& width) {
  std::vector<QString> lines;
  QString text = input;
  const QChar cr('\r');
  while (!text.isEmpty()) {
    const qsizetype space = wrap ? text.indexOf(' ') : -1;
    const qsizetype ret = text.indexOf(cr);
    QString line;
    if (space < 0 && ret < 0) {
      line = text;
      text.clear();
    } else if (space < 0 || (ret >= 0 && ret < space)) {
      line = text.left(ret);
      text = text.mid(ret + 1);
    } else {
      // The first word is taken unmeasured, so a word wider than the room still gets a line and
      // the loop always advances.
      line = text.left(space);
      text = text.mid(space + 1);
      while (!text.isEmpty()) {
        const qsizetype nextSpace = text.indexOf(' ');
        const qsizetype nextRet = text.indexOf(cr);
        if (nextSpace < 0 && nextRet < 0) {
          const QString candidate = line + ' ' + text;
          if (width(candidate) <= available) {
            line = candidate;
            text.clear();
          }
          break;
        }
        if (nextSpace < 0 || (nextRet >= 0 && nextRet < nextSpace)) {
          const QString candidate = line + ' ' + text.left(nextRet);
          if (width(candidate) <= available) {
            line = candidate;
            text = text.mid(nextRet + 1);
          }
          // The line ends here either way: if the word fitted, its carriage return is consumed
          // with it; if not, both stay in the text for the next line.
          break;
        }
        const QString candidate = line + ' ' + text.left(nextSpace);
        if (width(candidate) > available) break;
        line = candidate;
        text = text.mid(nextSpace + 1);
      }
    }
    lines.push_back(line);
  }
  return lines;
}

void ParseDisplayUnits(const std::string& units, std::vector<QString>& parts, std::vector<QString>& exponents) {
  const std::string shown = Text::Trim(Text::ReplaceText(units, "*", "\xC2\xB7", 0));
  std::vector<std::string> rawParts, rawExponents;
  const int32_t count = Unit::ParseUnits(shown, rawParts, rawExponents);
  parts.clear();
  exponents.clear();
  // ParseUnits fills its lists from index 1, while the output lists start at 0.
  for (int32_t i = 1; i <= count; ++i) {
    parts.push_back(QString::fromStdString(rawParts[i]));
    exponents.push_back(QString::fromStdString(rawExponents[i]));
  }
}

DisplayLayout LayOutDisplay(const DisplayLayoutInput& in, const DisplayMetrics& m) {
  DisplayLayout out;
  out.BorderAllowance = in.BorderStyle == BorderStyleEnum::None ? 0 : CheckedInt(2 * int64_t{in.BorderWidth});
  out.LineHeight = m.LineHeight;
  if (!in.UnitParts.empty()) {
    out.UnitsWidth = m.TextWidth(QStringList(in.UnitParts.begin(), in.UnitParts.end()).join(QString()));
    out.UnitsWidth += m.ExponentWidth(QStringList(in.UnitExponents.begin(), in.UnitExponents.end()).join(QString()));
  }
  QString text = in.Caption;
  // Pairs go first; replacing the line feeds first would turn each pair into two breaks and add an
  // empty line.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
  text.replace(QChar('\n'), QChar('\r'));
  // The units line is never wrapped, so the caption may use its width even where the control is
  // narrower: width 50, border 4 and units 60 give 60, not 46.
  const int32_t available = CheckedInt(std::max<int64_t>(int64_t{in.Width} - out.BorderAllowance, out.UnitsWidth));
  out.Lines = BreakLines(text, in.WrapText, available, m.TextWidth);
  for (const QString& line : out.Lines) out.WidestLine = std::max(out.WidestLine, m.TextWidth(line));

  out.Width = in.Width;
  out.Height = in.Height;
  if (in.AutoSize) {
    int32_t contentHeight = 0, contentWidth = 0;
    if (!in.Caption.isEmpty()) {
      contentHeight = out.LineHeight * static_cast<int32_t>(out.Lines.size());
      contentWidth = out.WidestLine + 2;
    }
    if (!in.UnitParts.empty()) {
      // The units take a line plus the quarter by which their exponents are raised: one caption
      // line of 16 pixels gives 16 + 20 = 36.
      contentHeight = RoundEven(contentHeight + 1.25 * out.LineHeight);
      contentWidth = std::max(contentWidth, out.UnitsWidth + 2);
    }
    // Pictures share the area with the text, so the larger size counts, not the sum. A stretched
    // picture takes the control's size and asks for none.
    if (in.DisplayImage && !in.StretchImage)
      for (const QSize& picture : in.PictureSizes) {
        contentHeight = std::max(contentHeight, picture.height());
        contentWidth = std::max(contentWidth, picture.width());
      }
    const int32_t w = CheckedInt(int64_t{contentWidth} + out.BorderAllowance);
    int32_t h = CheckedInt(int64_t{contentHeight} + out.BorderAllowance);
    const QString exponents = QStringList(in.UnitExponents.begin(), in.UnitExponents.end()).join(QString());
    if (!exponents.isEmpty() && m.ExponentInkTop) {
      // The exponents stand a quarter line above the units line; in a face taller
      // than the classic one their ink reaches past the top edge. The control grows
      // until it starts at least one row inside the border.
      const int32_t edge = out.BorderAllowance / 2, inkTop = m.ExponentInkTop(exponents);
      while (DisplayExponentTop(h, edge, out.LineHeight) + inkTop < edge + 1) ++h;
    }
    out.Resize = w != in.Width || h != in.Height;
    out.Width = w;
    out.Height = h;
  }
  return out;
}

}  // namespace WidgetPack
