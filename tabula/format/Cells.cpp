#include "tabula/format/Cells.h"

#include <algorithm>
#include <cstring>

#include "common/Codepage.h"
#include "tabula/format/FileText.h"

namespace TabulaFormat {

int32_t CharacterCount(std::string_view text) {
  // Every byte but the continuation bytes (10xxxxxx) starts a character; eight
  // bytes a step, a continuation byte leaves its top bit in the mask, and the
  // bits are added up by one multiplication (no popcount instruction assumed).
  size_t continuation = 0;
  size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    uint64_t word;
    std::memcpy(&word, text.data() + i, 8);
    uint64_t marks = (word & ~(word << 1) & 0x8080808080808080ULL) >> 7;
    continuation += static_cast<size_t>((marks * 0x0101010101010101ULL) >> 56);
  }
  for (; i < text.size(); ++i) continuation += (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80;
  return static_cast<int32_t>(text.size() - continuation);
}



namespace {

void AppendNumericEscape(std::string& out, uint32_t code) {
  out += "&#";
  out += std::to_string(code);
  out += ';';
}

// Decodes the UTF-8 sequence at text[i]; returns its code point and advances i.
uint32_t NextCodePoint(std::string_view text, size_t& i) {
  unsigned char c = static_cast<unsigned char>(text[i]);
  size_t extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
  uint32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
  ++i;
  for (size_t k = 0; k < extra && i < text.size(); ++k, ++i) {
    cp = (cp << 6) | (static_cast<unsigned char>(text[i]) & 0x3F);
  }
  return cp;
}

}  // namespace

namespace {
bool NeedsEscape(std::string_view cellText, std::string_view delimiter) {
  if (cellText.empty()) return false;
  if (cellText.front() == ' ' || cellText.back() == ' ') return true;
  if (delimiter.size() == 1) {
    // One pass for the usual one-character delimiter.
    const char d = delimiter[0];
    for (char c : cellText) {
      if (c == '&' || c == '\r' || c == '\n' || c == d) return true;
    }
    return false;
  }
  for (char c : cellText) {
    if (c == '&' || c == '\r' || c == '\n') return true;
  }
  for (char d : delimiter) {
    if (cellText.find(d) != std::string_view::npos) return true;
  }
  return false;
}
}  // namespace

void AppendEncodedCell(TextOut& out, std::string_view text, std::string_view delimiter, int32_t width,
                       bool alignRight) {
  if (NeedsEscape(text, delimiter)) AppendCell(out, Encode(text, delimiter), width, alignRight);
  else AppendCell(out, text, width, alignRight);
}

bool NumbersNeedNoEscape(std::string_view delimiter) {
  return delimiter.find_first_of("0123456789-.") == std::string_view::npos;
}

std::string Encode(std::string_view cellText, std::string_view delimiter) {
  if (!NeedsEscape(cellText, delimiter)) return std::string(cellText);

  // Step 1 and 2: "&", then each character of the delimiter (as characters, not bytes).
  std::string text;
  text.reserve(cellText.size() + 16);
  for (char c : cellText) {
    if (c == '&') text += "&amp;";
    else text += c;
  }
  size_t d = 0;
  while (d < delimiter.size()) {
    size_t start = d;
    uint32_t code = NextCodePoint(delimiter, d);
    std::string_view ch = delimiter.substr(start, d - start);
    if (ch == "&") continue;  // already escaped in step 1
    std::string replaced;
    replaced.reserve(text.size());
    size_t pos = 0;
    while (true) {
      size_t hit = text.find(ch, pos);
      if (hit == std::string::npos) break;
      replaced.append(text, pos, hit - pos);
      AppendCharacterEscape(replaced, code);
      pos = hit + ch.size();
    }
    replaced.append(text, pos);
    text.swap(replaced);
  }
  // Step 3: a blank at the first, then at the last position.
  if (!text.empty() && text.front() == ' ') text.replace(0, 1, "&#32;");
  if (!text.empty() && text.back() == ' ') text.replace(text.size() - 1, 1, "&#32;");
  // Step 4: CR and LF.
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '\r') out += "&#13;";
    else if (c == '\n') out += "&#10;";
    else out += c;
  }
  return out;
}

namespace {

void ReplaceAll(std::string& text, std::string_view find, std::string_view replacement) {
  size_t pos = text.find(find);
  if (pos == std::string::npos) return;
  std::string out;
  out.reserve(text.size());
  size_t from = 0;
  while (pos != std::string::npos) {
    out.append(text, from, pos - from);
    out.append(replacement);
    from = pos + find.size();
    pos = text.find(find, from);
  }
  out.append(text, from);
  text.swap(out);
}

// The escape "&#n;" at text[i] with n 1..0x10FFFF: n and the position after it.
bool ReadNumericEscape(std::string_view text, size_t i, uint32_t& n, size_t& next) {
  if (i + 1 >= text.size() || text[i] != '&' || text[i + 1] != '#') return false;
  size_t j = i + 2;
  n = 0;
  bool tooBig = false;
  while (j < text.size() && text[j] >= '0' && text[j] <= '9') {
    n = n * 10 + static_cast<uint32_t>(text[j] - '0');
    if (n > 0x10FFFF) tooBig = true, n = 0x110000;
    ++j;
  }
  if (j == i + 2 || tooBig || j >= text.size() || text[j] != ';' || n < 1) return false;
  next = j + 1;
  return true;
}

}  // namespace

void AppendCharacterEscape(std::string& out, uint32_t code) {
  if (code > 0xFFFF) {
    // Two escapes, the character's UTF-16 pair, so that readers that hold
    // text in 16-bit units read the file too.
    code -= 0x10000;
    AppendNumericEscape(out, 0xD800 + (code >> 10));
    AppendNumericEscape(out, 0xDC00 + (code & 0x3FF));
    return;
  }
  AppendNumericEscape(out, code);
}

void Decode(std::string& cellText) {
  if (cellText.find('&') == std::string::npos) return;
  // Step 1: the three escapes the writer makes of line ends and edge blanks.
  ReplaceAll(cellText, "&#10;", "\n");
  ReplaceAll(cellText, "&#13;", "\r");
  ReplaceAll(cellText, "&#32;", " ");
  // Step 2: every other numeric escape; anything that is not one stays as it is.
  // A high surrogate escape followed at once by a low one is the pair of a
  // character beyond U+FFFF, as the writer makes it; a lone surrogate stays text.
  if (cellText.find("&#") != std::string::npos) {
    std::string out;
    out.reserve(cellText.size());
    size_t i = 0;
    while (i < cellText.size()) {
      size_t next = 0;
      uint32_t n = 0;
      if (ReadNumericEscape(cellText, i, n, next)) {
        uint32_t low = 0;
        size_t after = 0;
        if (n >= 0xD800 && n <= 0xDBFF && ReadNumericEscape(cellText, next, low, after) && low >= 0xDC00 &&
            low <= 0xDFFF) {
          Codepage::AppendUtf8(out, 0x10000 + ((n - 0xD800) << 10) + (low - 0xDC00));
          i = after;
          continue;
        }
        if (!(n >= 0xD800 && n <= 0xDFFF)) {
          if (n <= 255) Codepage::AppendUtf8(out, CodePageToUnicode(static_cast<unsigned char>(n)));
          else Codepage::AppendUtf8(out, n);
          i = next;
          continue;
        }
      }
      out += cellText[i];
      ++i;
    }
    cellText.swap(out);
  }
  // Step 3: "&" last, so that an escaped escape comes back unchanged.
  ReplaceAll(cellText, "&amp;", "&");
}

std::string CellValue(std::string_view raw) {
  std::string text(TrimBlanks(raw));
  Decode(text);
  return text;
}

void AppendCell(TextOut& out, std::string_view escaped, int32_t width, bool alignRight) {
  int32_t length = width > 0 ? CharacterCount(escaped) : 0;
  size_t fill = length < width ? static_cast<size_t>(width - length) : 0;
  if (alignRight) out.AppendFill(fill);
  out.Append(escaped);
  if (!alignRight) out.AppendFill(fill);
}

bool OnlyDelimiters(std::string_view text, std::string_view delimiter) {
  if (text.empty()) return true;
  if (delimiter.empty()) return false;
  size_t pos = 0;
  while (pos < text.size()) {
    if (text.compare(pos, delimiter.size(), delimiter) != 0) return false;
    pos += delimiter.size();
  }
  return true;
}

bool OnlyBlanksAndDelimiters(std::string_view text, std::string_view delimiter) {
  size_t pos = 0;
  while (pos < text.size()) {
    if (text[pos] == ' ') {
      ++pos;
    } else if (!delimiter.empty() && text.compare(pos, delimiter.size(), delimiter) == 0) {
      pos += delimiter.size();
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace TabulaFormat
