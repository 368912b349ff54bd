/*
 * Checks the conversions between Windows-1252 bytes and Unicode, in UTF-8 and UTF-16, against
 * fixed values and by sweeping bytes, lengths and positions. The mapping is pinned first, byte by
 * byte in both directions; the later cases cover what cannot map: characters with no byte,
 * malformed UTF-8 and lone surrogates. The tests share no state, so they can run in any order.
 */
#include "common/Codepage.h"

#include <gtest/gtest.h>

#include <string>

#include "common/ErrorNumber.h"

namespace {

// The count of 256 shows that each byte, NUL included, becomes exactly one code point; the
// comparison after the way back shows that no two bytes share one.
TEST(Codepage, EveryByteRoundTrips) {
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  std::string utf8 = Codepage::ToUtf8(all);
  EXPECT_EQ(Codepage::CodePointCount(utf8), 256u);
  std::string back;
  ASSERT_TRUE(Codepage::FromUtf8(utf8, back));
  EXPECT_EQ(back, all);
}

TEST(Codepage, HighControlRangeDiffersFromLatin1) {
  const std::pair<unsigned char, char32_t> cases[] = {
      {0x80, 0x20AC}, {0x85, 0x2026}, {0x8A, 0x0160}, {0x92, 0x2019}, {0x96, 0x2013}, {0x9F, 0x0178},
      {0x81, 0x0081}, {0x8D, 0x008D}, {0x8F, 0x008F}, {0x90, 0x0090}, {0x9D, 0x009D},  // undefined: same number
      {0xA0, 0x00A0}, {0xE4, 0x00E4}, {0x41, 0x0041},
  };
  for (const auto& [byte, codePoint] : cases) {
    EXPECT_EQ(Codepage::ByteToCodePoint(byte), codePoint) << int(byte);
    EXPECT_EQ(Codepage::CodePointToByte(codePoint), byte) << int(byte);
  }
  EXPECT_EQ(Codepage::ToUtf8("\x80"), "\xE2\x82\xAC");
}

TEST(Codepage, UnrepresentableCharactersAreNeverReplacedSilently) {
  // Latin-1 controls that Windows-1252 uses for other characters have no byte.
  EXPECT_FALSE(Codepage::IsRepresentable(char32_t{0x80}));
  EXPECT_FALSE(Codepage::IsRepresentable(char32_t{0x3B1}));  // Greek alpha
  EXPECT_TRUE(Codepage::IsRepresentable(char32_t{0x20AC}));
  EXPECT_TRUE(Codepage::IsRepresentable(std::string("a\xE2\x82\xAC")));
  EXPECT_FALSE(Codepage::IsRepresentable(std::string("a\xCE\xB1")));

  const std::string text = "a\xCE\xB1" "b";  // "aαb"
  std::string out;
  std::size_t bad = 0;
  // Conversion stops at the first character without a byte: `out` keeps the "a" before it, and
  // `bad` gives its position, 1.
  EXPECT_FALSE(Codepage::FromUtf8(text, out, &bad));
  EXPECT_EQ(bad, 1u);
  EXPECT_EQ(out, "a");

  // With an escape function the conversion carries on past alpha: 0x3B1 is 945 in decimal. An
  // empty function leaves no way to write it, so the call throws.
  std::string escaped = Codepage::FromUtf8(text, [](char32_t c) { return "&#" + std::to_string(c) + ";"; });
  EXPECT_EQ(escaped, "a&#945;b");
  EXPECT_THROW(Codepage::FromUtf8(text, Codepage::EscapeFunction()), NumberedError);
}

TEST(Codepage, InvalidUtf8CountsAsReplacementCharacter) {
  std::size_t offset = 0;
  EXPECT_EQ(Codepage::DecodeNext("\xC3", offset), char32_t{0xFFFD});
  EXPECT_EQ(offset, 1u);
  // DecodeNext reads from `offset` and moves it on, so each case must start again at 0.
  offset = 0;
  EXPECT_EQ(Codepage::DecodeNext("\xC0\x80", offset), char32_t{0xFFFD});  // overlong
  offset = 0;
  EXPECT_EQ(Codepage::DecodeNext("\xED\xA0\x80", offset), char32_t{0xFFFD});  // surrogate
  EXPECT_EQ(Codepage::CodePointCount("a\xFF" "b"), 3u);
  std::string out;
  EXPECT_FALSE(Codepage::FromUtf8("a\xFF", out));
}

TEST(Codepage, CodePointHelpers) {
  const std::string text = "x\xC3\xA4\xF0\x9F\x98\x80y";  // x ä 😀 y
  EXPECT_EQ(Codepage::CodePointCount(text), 4u);
  EXPECT_EQ(Codepage::SubstringByCodePoints(text, 1, 2), "\xC3\xA4\xF0\x9F\x98\x80");
  EXPECT_EQ(Codepage::SubstringByCodePoints(text, 3), "y");
  EXPECT_EQ(Codepage::SubstringByCodePoints(text, 9), "");
  // x takes one byte and ä two, so code point 2 starts at byte 3.
  EXPECT_EQ(Codepage::ByteOffsetOfCodePoint(text, 2), 3u);
  EXPECT_EQ(Codepage::EncodeUtf8(Codepage::DecodeUtf8(text)), text);
  std::string encoded;
  Codepage::AppendUtf8(encoded, 0xD800);
  EXPECT_EQ(encoded, "\xEF\xBF\xBD");
}

}  // namespace

TEST(Codepage, ToUtf16GivesEachBytesCodePointAtEveryPlace) {
  // Every byte, at every place of texts up to past two 16-byte blocks, among
  // ASCII letters (the widened blocks) and on its own; nothing written past the end.
  for (size_t length = 1; length <= 40; ++length) {
    for (int b = 0; b < 256; ++b) {
      // Length stays below 256, so the remainder reaches every place; at length 40, byte 128 lands
      // at place 8.
      const size_t at = static_cast<size_t>(b) % length;
      std::string text(length, 'q');
      text[at] = static_cast<char>(b);
      // ToUtf16 is given no buffer size, so the caller provides one unit per byte; the extra '#'
      // shows a write past them.
      std::u16string out(length + 1, u'#');
      Codepage::ToUtf16(text, out.data());
      for (size_t k = 0; k < length; ++k)
        ASSERT_EQ(out[k], k == at ? Codepage::ByteToCodePoint(static_cast<unsigned char>(b)) : u'q')
            << length << " " << b << " " << k;
      ASSERT_EQ(out[length], u'#') << length;
    }
  }
}

TEST(Codepage, IsAsciiFindsAHighByteAnywhere) {
  // Every length up to past two of the widest steps, a high byte at every place.
  for (size_t length = 0; length <= 140; ++length) {
    std::string text(length, 'a');
    ASSERT_TRUE(Codepage::IsAscii(text)) << length;
    for (size_t at = 0; at < length; ++at) {
      text[at] = '\x80';
      ASSERT_FALSE(Codepage::IsAscii(text)) << length << " " << at;
      // Back to ASCII before the next place, or a leftover high byte would let later checks pass
      // without theirs being found.
      text[at] = '\x7f';
    }
  }
}
