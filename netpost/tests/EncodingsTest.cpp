#include <gtest/gtest.h>

#include <string>

#include "netpost/Internet.h"

using namespace Internet;

TEST(InternetBase64, EncodesInLinesOf76) {
  EXPECT_EQ(EncodeBase64String("abc"), "YWJj\r\n");
  EXPECT_EQ(EncodeBase64String("a"), "YQ==\r\n");
  EXPECT_EQ(EncodeBase64String(""), "");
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
  EXPECT_EQ(DecodeBase64String("YQ==\r\n"), "");
  EXPECT_EQ(DecodeBase64String("VXNlcm5hbWU6"), "Username:");
  // 8-bit bytes come back as their Windows-1252 characters.
  EXPECT_EQ(DecodeBase64String(EncodeBase64String("caf\xC3\xA9").substr(0, 8)), "caf\xC3\xA9");
}

TEST(InternetUUEncode, Lines) {
  EXPECT_EQ(UUEncodeString("abc"), "#86)C");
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
  EXPECT_EQ(BQEncodeASCII("John Smith", true), "\"John Smith\"");
  EXPECT_EQ(BQEncodeASCII("John Smith", false), "John Smith");
  EXPECT_EQ(BQEncodeASCII("Say \"hi\" \\o/", true), "\"Say \\\"hi\\\" \\\\o/\"");
  EXPECT_EQ(BQEncodeASCII("J\xC3\xB6rg", true), "=?ISO-8859-1?B?SvZyZw==?=");
  std::string longName = "\xC3\xA9" + std::string(50, 'a');  // 51 bytes: two words
  std::string encoded = BQEncodeASCII(longName, false);
  size_t fold = encoded.find("?=\r\n\t=?ISO-8859-1?B?");
  ASSERT_NE(fold, std::string::npos);
  EXPECT_EQ(fold, 15u + 56u);  // a first word of 42 bytes
}

TEST(InternetFormatMail, LineEndsDotsAndLength) {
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
  EXPECT_EQ(EightBit("\xE4\xB8\x80"), "?");
  EXPECT_EQ(FromEightBit("\x80\xE9"), "\xE2\x82\xAC\xC3\xA9");
}
