#pragma once
// Cell texts of the text-table file: blanks trimmed, escapes written and read,
// widths counted in characters. Text in memory is UTF-8.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "tabula/format/FileText.h"
#include "tabula/format/ValueText.h"

namespace TabulaFormat {

// Number of characters (code points) of a UTF-8 text.
int32_t CharacterCount(std::string_view text);

// The text without blanks (U+0020 only, never TAB) at both ends.
inline std::string_view TrimBlanks(std::string_view text) {
  size_t first = 0;
  size_t last = text.size();
  while (first < last && text[first] == ' ') ++first;
  while (last > first && text[last - 1] == ' ') --last;
  return text.substr(first, last - first);
}

// The escaped form of a cell text: "&" first, then every character of
// `delimiter`, a blank at the first and at the last position, CR and LF.
std::string Encode(std::string_view cellText, std::string_view delimiter);

// The numeric escape of a character: "&#n;", or for a character beyond U+FFFF
// the two escapes of its UTF-16 pair ("&#55357;&#56832;" for U+1F600).
void AppendCharacterEscape(std::string& out, uint32_t code);

// Undoes Encode in place; a text without "&" is left alone. "&#n;" becomes the
// character n of the file's code page for n 1..255, the Unicode character n above;
// the two escapes of a UTF-16 pair become the one character they make.
void Decode(std::string& cellText);

// A cell read from a file: blanks trimmed, unescaped when it holds "&".
std::string CellValue(std::string_view raw);

// The escaped text filled with blanks to `width` characters, right-aligned when
// asked; a longer text is never cut.
void AppendCell(TextOut& out, std::string_view escaped, int32_t width, bool alignRight);

// Escapes `text` with Encode and appends it filled to `width` like AppendCell.
void AppendEncodedCell(TextOut& out, std::string_view text, std::string_view delimiter, int32_t width,
                       bool alignRight);

// AppendCell for a number's text (a ShortNumber or an EightDecimalText), which
// needs no escape (see NumbersNeedNoEscape) and counts one character a byte:
// the cell placed at `w`, which has NumberCellRoom bytes of room; returns
// where it ends. The blanks go in as a block of fixed size, in a few wide
// steps, and the text over or before them.
inline constexpr size_t kNumberCellBlock = 32;

template <class Number>
constexpr size_t NumberCellRoom(int32_t width) {
  return std::max(width > 0 ? static_cast<size_t>(width) : 0, kNumberCellBlock) + Number::kSpan;
}

template <class Number>
[[gnu::always_inline]] inline char* PlaceNumberCell(char* w, const Number& number, int32_t width, bool alignRight) {
  size_t length = number.Length();
  size_t fill = width > 0 && length < static_cast<size_t>(width) ? static_cast<size_t>(width) - length : 0;
  if (fill > kNumberCellBlock) {
    if (alignRight) w = static_cast<char*>(std::memset(w, ' ', fill)) + fill;
    number.WriteAt(w);
    w += length;
    if (!alignRight) w = static_cast<char*>(std::memset(w, ' ', fill)) + fill;
    return w;
  }
  if (alignRight) {
    std::memset(w, ' ', kNumberCellBlock);
    number.WriteAt(w + fill);
  } else {
    number.WriteAt(w);
    std::memset(w + length, ' ', kNumberCellBlock);
  }
  return w + fill + length;
}

template <class Number>
[[gnu::always_inline]] inline void AppendNumberCell(TextOut& out, const Number& number, int32_t width,
                                                    bool alignRight) {
  out.SetEnd(PlaceNumberCell(out.Room(NumberCellRoom<Number>(width)), number, width, alignRight));
}

// True when no number text (digits, "-" and ".") needs an escape with this
// delimiter, so that AppendNumberCell writes it as AppendEncodedCell would.
bool NumbersNeedNoEscape(std::string_view delimiter);

// True when every character of `text` is covered by whole occurrences of `delimiter`
// (zero occurrences included). An empty delimiter covers only the empty text.
bool OnlyDelimiters(std::string_view text, std::string_view delimiter);

// True when `text` holds only blanks and whole occurrences of `delimiter`.
bool OnlyBlanksAndDelimiters(std::string_view text, std::string_view delimiter);

}  // namespace TabulaFormat
