/*
 * Pins the exact bytes that the text encoders produce for mail: base64, uuencode,
 * quoted-printable, header words, attachment parameters and message lines. The tests share no
 * state. Each hands literal input to a function and compares the whole result, or its size and
 * chosen slices where it is long. Non-ASCII input is UTF-8 written as hex escapes, except for the
 * functions that take single-byte text. Most expected values sit right at a length limit, so an
 * off-by-one in a line or word length shows up here.
 */
#include <gtest/gtest.h>

#include <string>

#include "netpost/Internet.h"

using namespace Internet;

TEST(InternetBase64, EncodesInLinesOf76) {
  EXPECT_EQ(EncodeBase64String("abc"), "YWJj\r\n");
  EXPECT_EQ(EncodeBase64String("a"), "YQ==\r\n");
  EXPECT_EQ(EncodeBase64String(""), "");
  // 57 bytes are 19 groups of three and fill one line: 19 * 4 = 76 characters plus CR LF. The 58th
  // byte opens a second line holding one padded group of 4, so its CR LF starts at 76 + 2 + 4 =
  // 82.
  std::string line57(57, 'x'), line58(58, 'x');
  std::string one = EncodeBase64Byte(line57);
  EXPECT_EQ(one.size(), 78u);
  EXPECT_EQ(one.substr(76), "\r\n");
  std::string two = EncodeBase64Byte(line58);
  EXPECT_EQ(two.size(), 76u + 2 + 4 + 2);
  EXPECT_EQ(two.substr(76, 2), "\r\n");
  EXPECT_EQ(two.substr(82), "\r\n");
}

TEST(InternetBase64, DecodesAndRejectsForeignCharacters) {
  EXPECT_EQ(DecodeBase64String("YWJj"), "abc");
  EXPECT_EQ(DecodeBase64String("YQ=="), "a");
  // The decoder does not skip line ends: one CR LF makes the whole result empty. Text from
  // EncodeBase64String must lose its line end before it is decoded, which is why the round trip
  // below keeps only the first 8 characters.
  EXPECT_EQ(DecodeBase64String("YQ==\r\n"), "");
  EXPECT_EQ(DecodeBase64String("VXNlcm5hbWU6"), "Username:");
  // 8-bit bytes come back as their Windows-1252 characters.
  EXPECT_EQ(DecodeBase64String(EncodeBase64String("caf\xC3\xA9").substr(0, 8)), "caf\xC3\xA9");
}

TEST(InternetUUEncode, Lines) {
  // The first character is the byte count plus 32, so 3 gives "#". The three bytes split into the
  // 6-bit values 24, 22, 9 and 35, which plus 32 are "8", "6", ")" and "C".
  EXPECT_EQ(UUEncodeString("abc"), "#86)C");
  // An input of 64 bytes is refused with an empty result, whereas an empty input still yields a
  // line, its zero count written as a backtick.
  EXPECT_EQ(UUEncodeString(std::string(64, 'a')), "");
  EXPECT_EQ(UUEncodeString(""), "`");
  std::string ab = UUEncodeString("ab");
  ASSERT_EQ(ab.size(), 5u);
  EXPECT_EQ(ab.back(), '=');
  EXPECT_EQ(UUEncodeString(std::string(45, 'x')).size(), 61u);
  // 14 bytes: the length character is ".", which the data phase must stuff.
  EXPECT_EQ(UUEncodeString(std::string(14, 'x'))[0], '.');
}

TEST(InternetBQEncode, QuotesPlainAndEncodesEightBit) {
  // The flag asks for quotes around plain text, with a backslash before inner quotes and
  // backslashes. It has no effect once the text needs an encoded word, as "Jörg" shows.
  EXPECT_EQ(BQEncodeASCII("John Smith", true), "\"John Smith\"");
  EXPECT_EQ(BQEncodeASCII("John Smith", false), "John Smith");
  EXPECT_EQ(BQEncodeASCII("Say \"hi\" \\o/", true), "\"Say \\\"hi\\\" \\\\o/\"");
  EXPECT_EQ(BQEncodeASCII("J\xC3\xB6rg", true), "=?ISO-8859-1?B?SvZyZw==?=");
  std::string longName = "\xC3\xA9" + std::string(50, 'a');  // 51 bytes: two words
  std::string encoded = BQEncodeASCII(longName, false);
  size_t fold = encoded.find("?=\r\n\t=?ISO-8859-1?B?");
  ASSERT_NE(fold, std::string::npos);
  // The first word opens with the 15 characters of "=?ISO-8859-1?B?", and 42 bytes become 56
  // base64 characters. With the closing "?=" that is 73, under the 75 allowed for an encoded word.
  EXPECT_EQ(fold, 15u + 56u);  // a first word of 42 bytes
}

TEST(InternetFormatMail, LineEndsDotsAndLength) {
  // A lone CR, a lone LF and a NUL each become CR LF, while an existing pair stays a single break.
  // 998 characters fit on a line and the 999th moves to the next.
  struct Case {
    std::string in, out;
  } cases[] = {
      {"", ""},
      {"a\r\nb\nc\rd", "a\r\nb\r\nc\r\nd"},
      {".hidden\n..two", "..hidden\r\n...two"},
      {"a\n", "a\r\n"},
      {std::string("x\0y", 3), "x\r\ny"},
      {std::string(998, 'a'), std::string(998, 'a')},
      {std::string(999, 'a'), std::string(998, 'a') + "\r\na"},
      {std::string(999, 'a') + "\n.", std::string(998, 'a') + "\r\na\r\n.."},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatMail(c.in), c.out) << c.in.substr(0, 20);
  // An overlong line breaks after its last blank when it has one: 499 letters, the blank and CR LF
  // make the 502 characters compared.
  std::string spaced = std::string(499, 'a') + " " + std::string(1000, 'b');
  std::string result = FormatMail(spaced);
  EXPECT_EQ(result.substr(0, 502), std::string(499, 'a') + " \r\n");
  // A piece that begins with "." after a break is stuffed too.
  std::string dotted = std::string(998, 'a') + ".b";
  EXPECT_EQ(FormatMail(dotted), std::string(998, 'a') + "\r\n..b");
}

TEST(InternetEightBit, RoundTripsWindows1252) {
  EXPECT_EQ(EightBit("\xE2\x82\xAC"), "\x80");
  EXPECT_EQ(EightBit("\xC3\xA9"), "\xE9");
  // A character with no Windows-1252 byte becomes a single "?", not one for each of its UTF-8
  // bytes.
  EXPECT_EQ(EightBit("\xE4\xB8\x80"), "?");
  EXPECT_EQ(FromEightBit("\x80\xE9"), "\xE2\x82\xAC\xC3\xA9");
}

TEST(InternetMailCharset, Latin1WhenItHoldsEveryCharacterElseUtf8) {
  std::string bytes;
  // The literal is split before "e" because a hex escape would swallow it as another digit. The
  // text comes back in `bytes`, in the charset that the result names, and replaces what an earlier
  // call left there.
  EXPECT_EQ(MailCharset("Gr\xC3\xBC\xC3\x9F" "e", bytes), "iso-8859-1");
  EXPECT_EQ(bytes, "Gr\xFC\xDF" "e");
  // The euro sign has a Windows-1252 byte but none in Latin-1: labelled truly, it is UTF-8.
  EXPECT_EQ(MailCharset("5 \xE2\x82\xAC", bytes), "utf-8");
  EXPECT_EQ(bytes, "5 \xE2\x82\xAC");
  EXPECT_TRUE(HasEightBit("caf\xC3\xA9"));
  EXPECT_FALSE(HasEightBit("plain ~ text"));
}

TEST(InternetBQEncode, CharactersBeyondLatin1KeepTheirCharactersInUtf8Words) {
  EXPECT_EQ(BQEncodeASCII("\xE6\xB0\xB4", false), "=?UTF-8?B?5rC0?=");
  EXPECT_EQ(BQEncodeASCII("\xE2\x82\xAC", true), "=?UTF-8?B?4oKs?=");
  // 20 characters of 3 bytes: words of 14 whole characters (42 bytes), then 6.
  std::string water;
  for (int i = 0; i < 20; ++i) water += "\xE6\xB0\xB4";
  std::string words = EncodedWords(water, " ");
  size_t blank = words.find(' ');
  ASSERT_NE(blank, std::string::npos);
  // EncodeBase64Byte ends its line with CR LF, so the slice of 56 keeps only the 42 encoded bytes.
  // The remaining 18 bytes give 24 characters below.
  EXPECT_EQ(words.substr(0, blank), "=?UTF-8?B?" + EncodeBase64Byte(water.substr(0, 42)).substr(0, 56) + "?=");
  EXPECT_EQ(words.substr(blank + 1), "=?UTF-8?B?" + EncodeBase64Byte(water.substr(42)).substr(0, 24) + "?=");
  // A character cut by the 42-byte bound moves whole into the next word.
  std::string shifted = "a" + water;
  // One letter and 13 characters of 3 bytes make 40 bytes; a 14th would end at byte 43. The 40
  // bytes still fill 14 groups, so the slice is 56 again, now with padding.
  words = EncodedWords(shifted, " ");
  EXPECT_EQ(words.substr(0, words.find(' ')),
            "=?UTF-8?B?" + EncodeBase64Byte(shifted.substr(0, 40)).substr(0, 56) + "?=");
}

TEST(InternetParameters, QuotedAndExtendedValues) {
  EXPECT_EQ(QuotedString("say \"hi\" \\o/.txt"), "\"say \\\"hi\\\" \\\\o/.txt\"");
  EXPECT_EQ(ExtendedParameterValue("Pr\xC3\xBC" "f 1;2.txt"), "UTF-8''Pr%C3%BCf%201%3B2.txt");
  // The apostrophe, "*" and "%" have a meaning of their own in the extended form, so they are
  // escaped even though they are plain ASCII.
  EXPECT_EQ(ExtendedParameterValue("a*'%\"b"), "UTF-8''a%2A%27%25%22b");
}

TEST(InternetQuotedPrintable, LinesEscapesAndSoftBreaks) {
  // Blanks and tabs stay as they are inside a line but are escaped at its end. CR LF passes
  // through, while a CR alone becomes =0D. A soft break needs room for its "=", so 77 letters
  // split after 75 and the first line is 76 long.
  struct Case {
    std::string in, out;
  } cases[] = {
      {"Gr\xFC\xDF" "e", "Gr=FC=DFe"},
      {"a=b\tc", "a=3Db\tc"},
      {"end blank \r\nend tab\t", "end blank=20\r\nend tab=09"},
      {"line\r\n", "line\r\n"},
      {"..stuffed\r\n.", "..stuffed\r\n."},  // lines come stuffed already
      {std::string("nul\0cr\r", 7), "nul=00cr=0D"},
      {std::string(76, 'x'), std::string(76, 'x')},
      {std::string(77, 'x'), std::string(75, 'x') + "=\r\nxx"},
      // A piece that a soft break starts never begins with ".".
      {std::string(75, 'x') + ".y", std::string(75, 'x') + "=\r\n=2Ey"},
      // An escape is never split by a soft break.
      {std::string(74, 'x') + "\xE9" "z", std::string(74, 'x') + "=\r\n=E9z"},
  };
  for (const Case& c : cases) EXPECT_EQ(EncodeQuotedPrintable(c.in), c.out) << c.in.substr(0, 20);
}
