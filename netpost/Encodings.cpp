// Mail text encodings: 8-bit text, base64, UU lines, encoded header words and the
// preparation of a message body for the SMTP data phase.

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/Codepage.h"
#include "netpost/Internet.h"

namespace Internet {
namespace {

// Turns UTF-8 program text into forms that survive mail headers and the SMTP data phase, and reads
// base64 back. The functions keep no state between calls and build on one another: BQEncodeASCII
// chooses plain, quoted or encoded output by HasEightBit, and EncodedWords takes charset and bytes
// from MailCharset and its letters from EncodeBase64Byte. The base64 string pair goes through the
// Windows-1252 code page instead. A body that needs both steps passes FormatMail before
// EncodeQuotedPrintable, which splits lines at CR LF only.
constexpr std::string_view kBase64 =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

}  // namespace

std::string EightBit(std::string_view utf8) {
  return Codepage::FromUtf8(utf8, [](char32_t) { return std::string("?"); });
}

std::string FromEightBit(std::string_view bytes) { return Codepage::ToUtf8(bytes); }

std::string EncodeBase64Byte(std::string_view bytes) {
  std::string out;
  if (bytes.empty()) return out;
  size_t groups = (bytes.size() + 2) / 3;
  // Four letters per group and a CR LF per line: 20 groups reserve 80 + 4 bytes.
  out.reserve(groups * 4 + (groups / 19 + 1) * 2);
  int inLine = 0;
  for (size_t g = 0; g < groups; ++g) {
    // The break waits until another group follows, so exactly 19 groups (76 letters) get just the
    // final CR LF and no empty line.
    if (inLine == 19) {
      out += "\r\n";
      inLine = 0;
    }
    size_t i = g * 3;
    size_t have = bytes.size() - i;
    uint32_t b0 = static_cast<unsigned char>(bytes[i]);
    // Missing bytes count as zero, which fills the unused low bits of the last letter: the single
    // byte "A" (65) gives 16 and 16, so "QQ==".
    uint32_t b1 = have > 1 ? static_cast<unsigned char>(bytes[i + 1]) : 0;
    uint32_t b2 = have > 2 ? static_cast<unsigned char>(bytes[i + 2]) : 0;
    out += kBase64[b0 >> 2];
    out += kBase64[((b0 & 3) << 4) | (b1 >> 4)];
    out += have > 1 ? kBase64[((b1 & 15) << 2) | (b2 >> 6)] : '=';
    out += have > 2 ? kBase64[b2 & 63] : '=';
    ++inLine;
  }
  out += "\r\n";
  return out;
}

std::string EncodeBase64String(const std::string& text) {
  if (text.empty()) return {};
  return EncodeBase64Byte(EightBit(text));
}

// Works on strict groups of four letters, so the CR LF that EncodeBase64String puts after each
// line must be removed before its output is passed in.
std::string DecodeBase64String(const std::string& text) {
  std::string bytes;
  for (size_t start = 0; start < text.size(); start += 4) {
    uint32_t values[4] = {0, 0, 0, 0};
    int count = 0;  // data characters of this group
    for (int k = 0; k < 4 && start + k < text.size(); ++k) {
      char c = text[start + k];
      if (c == '=') break;
      size_t place = kBase64.find(c);
      if (place == std::string_view::npos) return {};
      values[k] = static_cast<uint32_t>(place);
      ++count;
    }
    // A "=" inside the group is still checked: any other character there is invalid.
    for (int k = count; k < 4 && start + k < text.size(); ++k) {
      char c = text[start + k];
      if (c != '=' && kBase64.find(c) == std::string_view::npos) return {};
    }
    uint32_t b[3] = {(values[0] << 2 | values[1] >> 4) & 0xFF, ((values[1] & 15) << 4 | values[2] >> 2) & 0xFF,
                     ((values[2] & 3) << 6 | values[3]) & 0xFF};
    // n letters carry n - 1 whole bytes: "QQ==" has two data letters and yields one byte. A group
    // with one letter or none adds nothing.
    for (int k = 0; k < count - 1; ++k) bytes += static_cast<char>(b[k]);
  }
  return FromEightBit(bytes);
}

std::string UUEncodeString(std::string_view bytes) {
  // Zero becomes the grave accent instead of a blank, because blanks at a line end can get lost in
  // transit.
  auto table = [](uint32_t v) { return static_cast<char>(v == 0 ? 96 : 32 + v); };
  // The length must fit one six-bit character; 63 is written as 32 + 63 = 95, the underscore.
  if (bytes.size() > 63) return {};
  std::string out(1, table(static_cast<uint32_t>(bytes.size())));
  size_t lastPiece = 0;
  for (size_t i = 0; i < bytes.size(); i += 3) {
    size_t n = bytes.size() - i < 3 ? bytes.size() - i : 3;
    uint32_t b0 = static_cast<unsigned char>(bytes[i]);
    uint32_t b1 = n > 1 ? static_cast<unsigned char>(bytes[i + 1]) : 0;
    uint32_t b2 = n > 2 ? static_cast<unsigned char>(bytes[i + 2]) : 0;
    uint32_t v[4] = {b0 >> 2, ((b0 & 3) << 4) | (b1 >> 4), ((b1 & 15) << 2) | (b2 >> 6), b2 & 63};
    // n bytes spread over n + 1 six-bit values: the single byte "A" gives 16 and 16, written "00".
    for (size_t k = 0; k <= n; ++k) out += table(v[k]);
    lastPiece = n;
  }
  if (lastPiece == 1) out += "==";
  if (lastPiece == 2) out += "=";
  return out;
}

// One character above U+00FF moves the whole text to UTF-8. The euro sign does so too, although
// Windows-1252 has a byte for it, because the test is on the code point and not on what EightBit
// can map.
std::string MailCharset(const std::string& utf8, std::string& bytes) {
  std::u32string text = Codepage::DecodeUtf8(utf8);
  bool latin1 = true;
  for (char32_t c : text) {
    if (c > 0xFF) latin1 = false;
  }
  if (!latin1) {
    bytes = Codepage::EncodeUtf8(text);
    return "utf-8";
  }
  bytes.clear();
  bytes.reserve(text.size());
  for (char32_t c : text) bytes += static_cast<char>(c);
  return "iso-8859-1";
}

bool HasEightBit(std::string_view bytes) {
  for (char c : bytes) {
    // DEL (127) counts as well, so a text holding it is encoded even though it is ASCII.
    if (static_cast<unsigned char>(c) > 126) return true;
  }
  return false;
}

std::string EncodedWords(const std::string& utf8, const std::string& separator) {
  std::string bytes;
  const std::string charset = MailCharset(utf8, bytes);
  const std::string prefix = charset == "utf-8" ? "=?UTF-8?B?" : "=?ISO-8859-1?B?";
  std::string out;
  size_t i = 0;
  while (i < bytes.size()) {
    // 42 bytes become 56 letters; with the 15-character ISO-8859-1 prefix and "?=" a word has 73
    // characters, within the 75 that RFC 2047 allows. The loop below moves the end back while the
    // next word would start on a continuation byte. Latin-1 bytes 0x80 to 0xBF match that test
    // too, which merely shortens the word, and at least one byte is always taken, so the outer
    // loop advances.
    size_t end = std::min(bytes.size(), i + 42);
    // A UTF-8 character stays whole inside one word.
    while (end < bytes.size() && end > i + 1 && (static_cast<unsigned char>(bytes[end]) & 0xC0) == 0x80) --end;
    std::string encoded = EncodeBase64Byte(std::string_view(bytes).substr(i, end - i));
    // 42 bytes are at most 14 groups, fewer than the 19 of a full line, so the only CR LF is the
    // one at the end.
    encoded.resize(encoded.size() - 2);  // the final CR LF
    if (!out.empty()) out += separator;
    out += prefix + encoded + "?=";
    i = end;
  }
  return out;
}

std::string QuotedString(const std::string& text) {
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

std::string PercentEncoded(std::string_view bytes, std::string_view kept) {
  static constexpr std::string_view kHex = "0123456789ABCDEF";
  std::string out;
  out.reserve(bytes.size());
  for (char c : bytes) {
    unsigned char u = static_cast<unsigned char>(c);
    // The range test comes first so that the locale cannot make isalnum accept a byte above 127.
    if ((u < 128 && std::isalnum(u)) || (u < 128 && kept.find(c) != std::string_view::npos)) {
      out += c;
    } else {
      out += '%';
      out += kHex[u >> 4];
      out += kHex[u & 15];
    }
  }
  return out;
}

// The value is percent-encoded from UTF-8 whatever its characters: "é" gives UTF-8''%C3%A9.
std::string ExtendedParameterValue(const std::string& utf8) {
  return "UTF-8''" + PercentEncoded(Codepage::EncodeUtf8(Codepage::DecodeUtf8(utf8)), kAttributeCharacters);
}

std::string EncodeQuotedPrintable(std::string_view bytes) {
  static constexpr std::string_view kHex = "0123456789ABCDEF";
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 8 + 16);
  size_t start = 0;
  for (;;) {
    size_t end = bytes.find("\r\n", start);
    // Only the CR LF pair separates lines. A lone CR or LF stays in the line and is written as =0D
    // or =0A.
    std::string_view line = bytes.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    size_t column = 0;
    for (size_t i = 0; i < line.size(); ++i) {
      unsigned char c = static_cast<unsigned char>(line[i]);
      bool lastOfLine = i + 1 == line.size();
      // A blank or tab is literal only when something follows it on the line.
      bool literal = (c >= 33 && c <= 126 && c != '=') || ((c == ' ' || c == '\t') && !lastOfLine);
      std::string token = literal ? std::string(1, static_cast<char>(c))
                                  : std::string{'=', kHex[c >> 4], kHex[c & 15]};
      // Room for the token, and for the "=" of a soft break unless the line ends here.
      if (column + token.size() > (lastOfLine ? 76u : 75u)) {
        // The token moves to the next line whole, so an "=XX" is never split. A line of 76 plain
        // characters fits unbroken; with 77, the break comes after the 75th.
        out += "=\r\n";
        column = 0;
        // FormatMail doubled points only at the line starts it saw; a point brought to a line
        // start by this break would be taken for stuffing and removed by the receiver.
        if (token == ".") token = "=2E";
      }
      out += token;
      column += token.size();
    }
    // Input that ends with CR LF reaches this with an empty last line and adds nothing more.
    if (end == std::string_view::npos) break;
    out += "\r\n";
    start = end + 2;
  }
  return out;
}

std::string BQEncodeASCII(const std::string& text, bool quote) {
  bool plain = !HasEightBit(text);  // UTF-8: every character beyond ASCII has a byte above 127
  if (plain) {
    std::string bytes = EightBit(text);
    // A quoted display name may itself hold quotes or backslashes: escape them so
    // the header keeps its shape.
    return quote ? QuotedString(bytes) : bytes;
  }
  // The tab after CR LF makes each further word a folded continuation of the same header field.
  return EncodedWords(text, "\r\n\t");
}

std::string FormatMail(const std::string& text) {
  if (text.empty()) return {};
  std::u32string in = Codepage::DecodeUtf8(text);
  // Every line end (CR LF, LF, CR or NUL) becomes one CR.
  std::u32string marked;
  marked.reserve(in.size());
  for (size_t i = 0; i < in.size(); ++i) {
    char32_t c = in[i];
    // The pair is consumed together; otherwise the LF would count as a second line end and add an
    // empty line. A lone CR falls through to the last branch unchanged.
    if (c == U'\r' && i + 1 < in.size() && in[i + 1] == U'\n') {
      marked += U'\r';
      ++i;
    } else if (c == U'\n' || c == U'\0') {
      marked += U'\r';
    } else {
      marked += c;
    }
  }
  std::u32string out;
  out.reserve(marked.size() + marked.size() / 64 + 16);
  size_t pos = 0;
  bool more = true;
  while (more) {
    size_t end = marked.find(U'\r', pos);
    bool hasEnd = end != std::u32string::npos;
    std::u32string line = marked.substr(pos, hasEnd ? end - pos : std::u32string::npos);
    // A long line is broken into pieces, each of which is a line of its own.
    for (;;) {
      // Runs again for each piece, since a cut can bring a point to the start of a line. The
      // doubled point counts towards the length: 998 characters starting with "." become 999 and
      // are broken.
      if (!line.empty() && line[0] == U'.') line.insert(line.begin(), U'.');
      if (line.size() <= 998) break;
      // Searching up to index 997 keeps the piece, including its blank, within 998 characters. As
      // the line is longer than that, the rest is never empty.
      size_t blank = line.find_last_of(U' ', 997);
      size_t cut = blank != std::u32string::npos ? blank + 1 : 998;
      out += line.substr(0, cut);
      out += U"\r\n";
      line.erase(0, cut);
    }
    out += line;
    if (!hasEnd) break;
    out += U"\r\n";
    pos = end + 1;
    // A line end that closes the text does not open another empty line.
    more = pos < marked.size();
  }
  return Codepage::EncodeUtf8(out);
}

}  // namespace Internet
