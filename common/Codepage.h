#pragma once
// Windows-1252, the code page of every file on disk, and the UTF-8 helpers that
// count characters as code points.
//
// Bytes 0x00-0x7F and 0xA0-0xFF are the code points of the same number; 0x80-0x9F
// carry the typographic characters of Windows-1252 (euro sign, quotes, dashes, ...).
// The five bytes that Windows-1252 leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D)
// map to the control characters of the same number and back, so that any byte
// sequence survives a round trip through UTF-8 unchanged.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace Codepage {

// ---- Windows-1252 ----------------------------------------------------------

// The code point of a Windows-1252 byte.
char32_t ByteToCodePoint(unsigned char byte);

// The Windows-1252 byte of a code point, or -1 when it has none.
int CodePointToByte(char32_t codePoint);

// True when the code point has a Windows-1252 byte.
inline bool IsRepresentable(char32_t codePoint) { return CodePointToByte(codePoint) >= 0; }

// True when every byte is ASCII, which is the same in UTF-8 and Windows-1252
// (nearly every file and line is): such a text needs no conversion.
bool IsAscii(std::string_view text);

// True when every character of the UTF-8 text has a Windows-1252 byte.
bool IsRepresentable(std::string_view utf8);

// Windows-1252 bytes as UTF-8. Never fails: every byte has a code point.
std::string ToUtf8(std::string_view cp1252);

// Windows-1252 bytes as UTF-16, written to `out` (room for cp1252.size()
// units): every byte is one unit, since all its code points lie below U+FFFF.
void ToUtf16(std::string_view cp1252, char16_t* out);

// The caller's form of a character that has no Windows-1252 byte: the bytes
// (already Windows-1252) to write in its place, for example a numeric escape.
using EscapeFunction = std::function<std::string(char32_t codePoint)>;

// UTF-8 text as Windows-1252 bytes; every character without a byte goes through
// `escape` (required: an empty one raises error 5). An invalid UTF-8 byte
// counts as the character U+FFFD.
std::string FromUtf8(std::string_view utf8, const EscapeFunction& escape);

// UTF-8 text as Windows-1252 bytes without any replacement. Returns false when a
// character has no byte; `out` then holds the bytes before it and, when given,
// `badOffset` is the byte offset of that character in `utf8`.
bool FromUtf8(std::string_view utf8, std::string& out, std::size_t* badOffset = nullptr);

// ---- UTF-8 -------------------------------------------------------------------

// Decodes the character at `offset` and moves `offset` behind it. An invalid or
// truncated sequence yields U+FFFD and moves one byte. Requires offset < size.
char32_t DecodeNext(std::string_view utf8, std::size_t& offset);

// Appends the UTF-8 form of a code point (U+FFFD for surrogates and values
// beyond U+10FFFF).
void AppendUtf8(std::string& out, char32_t codePoint);

std::u32string DecodeUtf8(std::string_view utf8);
std::string EncodeUtf8(std::u32string_view text);

// Number of characters (code points); each invalid byte counts as one.
std::size_t CodePointCount(std::string_view utf8);

// Byte offset of the character with the 0-based index `index`; the text's size
// when the index lies at or past the end.
std::size_t ByteOffsetOfCodePoint(std::string_view utf8, std::size_t index);

// Up to `count` characters starting at the 0-based character index `start`
// (empty when start lies past the end).
std::string SubstringByCodePoints(std::string_view utf8, std::size_t start,
                                  std::size_t count = std::string_view::npos);

}  // namespace Codepage
