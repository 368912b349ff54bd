#pragma once
// A large text's line index made off the GUI thread: a host that reads a file on
// a worker (the text viewer) indexes its lines and finds its widest line there
// too, and hands the index to the entry box with the text, so that the box only
// takes it over. The box makes the same index itself for every other text; what
// it is handed is used only when it was made for that very text and the box's
// present font and tab stops, and is otherwise made again.
//
// Nothing here touches a widget or a font: the character advances are copied
// out of the box's font (EntryBox::LineIndexMeasure, on the GUI thread) first.

#include <QString>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "inkwell/EntryBoxLayout.h"
#include "platform/Fonts.h"

namespace InkWell {

// Where a TAB at `x` takes the text: the next stop after it (a text that ends on
// a stop goes on to the next one); `x` itself where there are no stops.
inline double NextTabStopAfter(double x, double stop) {
  return stop > 0 ? (std::floor(x / stop + 1e-9) + 1) * stop : x;
}

// A line longer than this is measured by summing its characters' advances
// rather than by shaping it.
inline constexpr qsizetype kShapedCharacters = 4096;
// A text of at most this many lines has every line measured; a longer one only
// its widest (by estimate) and the lines it shows.
inline constexpr int32_t kMeasuredLines = 2000;

// The advances of every character a Windows-1252 file decodes to, in one font
// at one resolution, with its tab stops: enough to measure a long line and
// estimate the widest line of a file's text on any thread.
struct LineIndexMeasure {
  // What the advances are of: the index is used only where these still hold.
  platform::FontSpec Font;
  double Dpi = 0;
  int32_t TabSpacing = 0;
  std::array<double, 256> Advance{};  // the characters below 256
  std::array<double, 32> High{};      // what the bytes 0x80 to 0x9F decode to
  double TabStop = 0;                 // pixels from one tab stop to the next
  bool operator==(const LineIndexMeasure&) const = default;
  // The width of a line from its characters' advances, tabs expanded (as the
  // box sums a long line); not a number when it holds a character of no file.
  double Sum(QStringView line) const;
};

// A text's lines as the box indexes them: the breaks found, the lines longer
// than kShapedCharacters that the box would measure at once measured, and the
// widest line by estimate named.
struct LineIndex {
  LineIndexMeasure Measure;
  std::vector<EntryLine> Line;
  // The line (from 1) the box measures for its widest width; 0 when the text
  // has few enough lines to measure them all.
  int32_t Widest = 0;
  // The characters indexed (the text's own, shared with what is handed over).
  const QChar* Characters = nullptr;
  qsizetype Size = 0;
  // True when the index was made for exactly these characters.
  bool Of(const QString& text) const { return text.constData() == Characters && text.size() == Size; }
};

// The widest line (from 1) of `lines` of `text` by the sums of their advances,
// four lines walked side by side; a line with a character beyond `advance` or
// an uneven tab is summed again through `sumLine`. 0 when `sumLine` gives not a
// number.
int32_t WidestLineByEstimate(const QString& text, const std::vector<EntryLine>& lines,
                             const std::array<double, 256>& advance, double tabStop,
                             const std::function<double(QStringView)>& sumLine);

// The index of `text` in `measure`; nullopt when the text holds a character no
// Windows-1252 file decodes to (the box then indexes it itself). `text` must
// not change until the index is handed over.
std::optional<LineIndex> IndexText(const QString& text, const LineIndexMeasure& measure);

}  // namespace InkWell
