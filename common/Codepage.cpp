/*
 * Converts text between Windows-1252 bytes and UTF-8 or UTF-16, and counts and cuts UTF-8 by code
 * point. ByteToCodePoint and CodePointToByte hold the single-byte mapping around one table,
 * DecodeNext and AppendUtf8 hold the UTF-8 rules, and the string functions loop over these.
 * DecodeNext advances the caller's offset by at least one byte, which is what ends those loops.
 * Malformed UTF-8 raises no error: it becomes U+FFFD, which has no Windows-1252 byte, so the
 * conversions to bytes treat it like any other unrepresentable character.
 */
#include "common/Codepage.h"

#include <array>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "common/ErrorNumber.h"

namespace Codepage {
namespace {

// Code points of bytes 0x80-0x9F. The undefined bytes keep their own number.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

constexpr char32_t kReplacement = 0xFFFD;

}  // namespace

bool IsAscii(std::string_view text) {
  // Any byte with its high bit set leaves a bit in the mask: 64 bytes a step
  // where the machine ORs 16 at once, then eight, then one.
  std::size_t i = 0;
#if defined(__SSE2__)
  __m128i any16 = _mm_setzero_si128();
  for (; i + 64 <= text.size(); i += 64) {
    auto at = [&](std::size_t k) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i + k)); };
    any16 = _mm_or_si128(any16, _mm_or_si128(_mm_or_si128(at(0), at(16)), _mm_or_si128(at(32), at(48))));
  }
  // The mask takes the top bit of each of the 16 ORed bytes. It is tested once after the loop, so
  // long texts are read through even when an early byte is not ASCII.
  if (_mm_movemask_epi8(any16) != 0) return false;
#endif
  std::uint64_t any = 0;
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t word;
    // The copy reads eight bytes from any address; a cast to a 64-bit pointer would break the
    // alignment and aliasing rules.
    std::memcpy(&word, text.data() + i, 8);
    any |= word;
  }
  // Leftover bytes land in the lowest byte of the word, whose top bit the final mask also covers.
  // An empty text leaves 0 and counts as ASCII.
  for (; i < text.size(); ++i) any |= static_cast<unsigned char>(text[i]);
  return (any & 0x8080808080808080ULL) == 0;
}

char32_t ByteToCodePoint(unsigned char byte) {
  // Byte 0x85 takes entry 5, U+2026; byte 0xE9 lies outside the range and is U+00E9 itself.
  if (byte >= 0x80 && byte <= 0x9F) return kHighControls[byte - 0x80];
  return byte;
}

int CodePointToByte(char32_t codePoint) {
  // U+0080 to U+009F must go to the table search: U+0080 is not in it and gives -1, while U+0081
  // stands at index 1 and gives 0x81.
  if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF)) return static_cast<int>(codePoint);
  for (std::size_t i = 0; i < kHighControls.size(); ++i) {
    if (kHighControls[i] == codePoint) return static_cast<int>(0x80 + i);
  }
  return -1;
}

bool IsRepresentable(std::string_view utf8) {
  std::size_t offset = 0;
  while (offset < utf8.size()) {
    // An invalid byte decodes as U+FFFD, which has no byte either.
    if (CodePointToByte(DecodeNext(utf8, offset)) < 0) return false;
  }
  return true;
}

std::string ToUtf8(std::string_view cp1252) {
  std::string out;
  out.reserve(cp1252.size() + cp1252.size() / 8);
  for (char ch : cp1252) AppendUtf8(out, ByteToCodePoint(static_cast<unsigned char>(ch)));
  return out;
}

void ToUtf16(std::string_view cp1252, char16_t* out) {
  const auto* in = reinterpret_cast<const unsigned char*>(cp1252.data());
  const std::size_t n = cp1252.size();
  std::size_t i = 0;
  auto one = [&](std::size_t k) { out[k] = static_cast<char16_t>(ByteToCodePoint(in[k])); };
#if defined(__SSE2__)
  // Sixteen ASCII bytes (nearly every run of a file) widen in two stores; a
  // block with any other byte goes one byte at a time.
  const __m128i zero = _mm_setzero_si128();
  for (; i + 16 <= n; i += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
    if (_mm_movemask_epi8(bytes) != 0) {
      for (std::size_t k = i; k < i + 16; ++k) one(k);
      continue;
    }
    // Interleaving with zeros puts each byte in the low half of a little-endian unit, so 0x41
    // becomes 0x0041. The low eight bytes fill the first store, the high eight the second.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi8(bytes, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 8), _mm_unpackhi_epi8(bytes, zero));
  }
#endif
  for (; i < n; ++i) one(i);
}

std::string FromUtf8(std::string_view utf8, const EscapeFunction& escape) {
  // Without an escape a character could only be dropped or replaced unseen.
  if (!escape) RaiseRuntimeError(ErrorNumbers::InvalidArgument, "Codepage");
  std::string out;
  out.reserve(utf8.size());
  std::size_t offset = 0;
  while (offset < utf8.size()) {
    char32_t c = DecodeNext(utf8, offset);
    int byte = CodePointToByte(c);
    if (byte >= 0) {
      out.push_back(static_cast<char>(byte));
    } else {
      out += escape(c);
    }
  }
  return out;
}

bool FromUtf8(std::string_view utf8, std::string& out, std::size_t* badOffset) {
  // `out` is emptied before any reading, so `utf8` must not be a view of it.
  out.clear();
  out.reserve(utf8.size());
  std::size_t offset = 0;
  while (offset < utf8.size()) {
    // DecodeNext moves the offset past the character, so its start is kept for badOffset.
    std::size_t start = offset;
    char32_t c = DecodeNext(utf8, offset);
    int byte = CodePointToByte(c);
    if (byte < 0) {
      if (badOffset) *badOffset = start;
      return false;
    }
    out.push_back(static_cast<char>(byte));
  }
  return true;
}

char32_t DecodeNext(std::string_view utf8, std::size_t& offset) {
  const auto byteAt = [&](std::size_t i) { return static_cast<unsigned char>(utf8[i]); };
  unsigned char lead = byteAt(offset);
  if (lead < 0x80) {
    ++offset;
    return lead;
  }
  std::size_t length = 0;
  char32_t value = 0;
  char32_t minimum = 0;
  // 0xC0 and 0xC1 could only begin overlong forms, so they fall to the last branch with stray
  // continuation bytes and 0xF5 to 0xFF.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    value = lead & 0x1F;
    minimum = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    value = lead & 0x0F;
    minimum = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    value = lead & 0x07;
    minimum = 0x10000;
  } else {
    ++offset;
    return kReplacement;
  }
  // This check keeps the reads below inside the text.
  if (offset + length > utf8.size()) {
    ++offset;
    return kReplacement;
  }
  for (std::size_t i = 1; i < length; ++i) {
    unsigned char next = byteAt(offset + i);
    if ((next & 0xC0) != 0x80) {
      // Only the lead is skipped, so the byte that broke the sequence is decoded afresh: E2 41
      // gives U+FFFD and then "A".
      ++offset;
      return kReplacement;
    }
    // For E2 82 AC the value goes from 0x2 to 0x82 to 0x20AC.
    value = (value << 6) | (next & 0x3F);
  }
  // The lead and continuation tests still let through overlong forms (E0 80 80), surrogates (ED A0
  // 80) and values past the end (F4 90 80 80).
  if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
    ++offset;
    return kReplacement;
  }
  offset += length;
  return value;
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = kReplacement;
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    // U+00E9 gives C3 (0xC0 | 3) and A9 (0x80 | 0x29).
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

std::u32string DecodeUtf8(std::string_view utf8) {
  std::u32string out;
  // A character takes at least one byte, so this is room enough for all of them.
  out.reserve(utf8.size());
  std::size_t offset = 0;
  while (offset < utf8.size()) out.push_back(DecodeNext(utf8, offset));
  return out;
}

std::string EncodeUtf8(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t c : text) AppendUtf8(out, c);
  return out;
}

std::size_t CodePointCount(std::string_view utf8) {
  std::size_t count = 0;
  std::size_t offset = 0;
  // Fast path for the ASCII bytes that make up nearly all text.
  while (offset < utf8.size()) {
    if (static_cast<unsigned char>(utf8[offset]) < 0x80) {
      ++offset;
    } else {
      DecodeNext(utf8, offset);
    }
    ++count;
  }
  return count;
}

std::size_t ByteOffsetOfCodePoint(std::string_view utf8, std::size_t index) {
  std::size_t offset = 0;
  for (std::size_t i = 0; i < index && offset < utf8.size(); ++i) DecodeNext(utf8, offset);
  return offset;
}

std::string SubstringByCodePoints(std::string_view utf8, std::size_t start, std::size_t count) {
  std::size_t begin = ByteOffsetOfCodePoint(utf8, start);
  if (begin >= utf8.size()) return {};
  std::size_t end = begin;
  // In "aéb" with start 1 and count 1, begin is 1 and end moves to 3, past both bytes of "é". A
  // count of npos simply runs to the end of the text.
  for (std::size_t i = 0; i < count && end < utf8.size(); ++i) DecodeNext(utf8, end);
  return std::string(utf8.substr(begin, end - begin));
}

}  // namespace Codepage
