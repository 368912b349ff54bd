// The entry box's text files on any bytes: the file's Windows-1252 bytes are
// decoded as the box decodes them, split into the box's line table and laid
// out, and encoded again as a save would. Nothing may crash, hang or leak; the
// line table covers the text exactly, and saving gives back the bytes read.

#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "common/Codepage.h"
#include "inkwell/EntryBoxLayout.h"
#include "inkwell/InkWellTypes.h"

using namespace InkWell;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string utf8 = Codepage::ToUtf8(bytes);
  const QString text = QString::fromStdString(utf8);

  // A save writes the same bytes back: every Windows-1252 byte has a character.
  const std::string saved = Codepage::FromUtf8(text.toStdString(), [](char32_t) { return std::string("?"); });
  if (saved != bytes) std::abort();

  const TextWidthFn width = [](const QString& part) { return static_cast<int32_t>(part.size()) * 7; };
  const EntryLines lines = BuildLines(text, width);
  // The lines follow each other with one break (CR, LF or CR LF) between them
  // and end with the text.
  int32_t expectedStart = 1;
  for (int32_t i = 1; i <= lines.Count(); ++i) {
    const EntryLine& line = lines(i);
    if (line.Start != expectedStart || line.End < line.Start) std::abort();
    if (i == lines.Count()) {
      if (line.End != text.size() + 1) std::abort();
      break;
    }
    const QChar brk = text[line.End - 1];
    if (brk != u'\r' && brk != u'\n') std::abort();
    const bool crlf = brk == u'\r' && line.End < text.size() && text[line.End] == u'\n';
    expectedStart = line.End + (crlf ? 2 : 1);
  }

  // The layout of the text in a small box with both splits, and every caret movement.
  EntryFrame frame;
  frame.ClientWidth = 120;
  frame.ClientHeight = 60;
  frame.BorderSize = 2;
  frame.TextPadding = 1;
  frame.TextMargin = 2;
  frame.Alignment = size > 0 ? data[0] : 0;
  EntryMetrics metrics;
  EntryView view;
  view.HorSplit = view.VerSplit = size > 1 && (data[1] & 1);
  view.HorScroll = view.VerScroll = true;
  EntryGeometry geometry;
  TextRectangle(frame, view, geometry);
  FitTextMargin(frame, lines, geometry);
  LayoutPanes(frame, lines, metrics, geometry, view);
  PlaceCaret(text, frame, lines, metrics, width, geometry, view);
  static const int32_t moves[] = {MTRight, MTDown, MTEnd, MTPageDown, MTLeft | MTShift, MTUp, MTHome | MTShift,
                                  MTPageUp, MTDown | MTShift, MTEnd | MTShift, MTLeft, MTPageDown | MTShift};
  for (int32_t movement : moves) {
    ApplyMovement(movement, text, frame, lines, metrics, width, geometry, view);
    if (view.SelStart < 0 || view.SelStart > text.size()) std::abort();
  }
  return 0;
}
