/*
 * Pins the exact text that the Text routines produce and accept: padded cells, rounded numbers,
 * other number bases, splitting, patterns, and pictures for numbers, dates and strings. Most tests
 * run a table of inputs through one routine and compare whole strings, blanks included, since
 * output columns depend on them. The fixture makes a library context current, with "." as decimal
 * point and a recording prompt. Routines that trap their errors are therefore checked by counting
 * prompt calls, and those that pass errors on by the NumberedError they throw.
 */
#include "common/Text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/DateTime.h"
#include "common/Errors.h"
#include "common/LibraryContext.h"

namespace {

// Errors of the trapped routines go to a recording prompt and a scratch event log.
class TextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    log_ = std::filesystem::temp_directory_path() /
           ("kova-texttest-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + ".log");
    context_.FileName = "TextTest";
    context_.DecimalPoint = ".";
    context_.EventLog.EventLogFile = log_.string();
    context_.Prompt = &prompt_;
    // Made last, when the context is filled in. From here on the Text routines take their decimal
    // point and error handling from it.
    scope_ = std::make_unique<LibraryScope>(context_);
  }
  void TearDown() override {
    // The scope ends while the context and prompt it relies on still exist, and before the log
    // file is deleted.
    scope_.reset();
    std::filesystem::remove(log_);
  }

  // The context holds a plain pointer to prompt_, so both must live as long as scope_ does.
  LibraryContext context_;
  Errors::RecordingPrompt prompt_;
  std::unique_ptr<LibraryScope> scope_;
  std::filesystem::path log_;
};

// Turns a picture into the parsed form that FormatValue and FormatVariant expect. ParseFormat
// works in place on the record, so FormatText must be set first.
FormatInfoType Parsed(const std::string& format) {
  FormatInfoType info;
  info.FormatText = format;
  DateTime::ParseFormat(info);
  return info;
}

// The width covers the text alone: the lead and trail blanks and the tab come on top, so "ab" with
// width 5, lead 1 and trail 2 takes 8 places. Text wider than the field is kept whole. Centring
// puts (free - 1) / 2 blanks on the left: 3 free places give 1 left and 2 right, 4 give 1 and 3.
// Justify and an unknown alignment such as 99 are centred too.
TEST_F(TextTest, PadTextPlacesWithoutCutting) {
  struct Case {
    std::string text;
    int32_t width, align, lead, trail;
    bool tab;
    std::string expected;
  };
  const Case cases[] = {
      {"abc", 2, AlignRight, 0, 0, false, "abc"},
      {"", 4, AlignLeft, 0, 0, true, "\t    "},
      {"ab", 5, AlignCenter, 0, 0, false, " ab  "},
      {"ab", 5, Justify, 0, 0, false, " ab  "},
      {"ab", 4, 99, 0, 0, false, "ab  "},  // even free room: one place left of the middle
      {"ab", 6, AlignCenter, 0, 0, false, " ab   "},
      {"ab", 5, AlignCenter, 1, 0, true, "\t  ab  "},
      {"ab", 5, AlignRight, 0, 0, false, "   ab"},
      {"ab", 5, AlignLeft, 1, 2, false, " ab     "},
      {"ab", 5, AlignRight, 1, 0, true, "\t    ab"},
      {"abc", 3, AlignLeft, 2, 1, false, "  abc "},
      {"abcdef", 3, AlignRight, 0, 0, true, "\tabcdef"},
      {"\xC3\xA4" "b", 4, AlignRight, 0, 0, false, "  \xC3\xA4" "b"},  // widths count characters
      {"ab", 5, AlignRight, -3, -3, false, "   ab"},                  // negative counts as 0
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Text::PadText(c.text, c.width, c.align, c.lead, c.trail, c.tab), c.expected)
        << c.text << " width " << c.width << " align " << c.align;
  }
}

// Digits between decimals and maxDecimals appear only when they are needed, and their room stays
// blank so that decimal points line up. With 0 and 3, the value 2.5 becomes "2.5" plus two blanks,
// and 2 becomes "2" plus four, one of them for the point. Both are then 5 wide and get one more
// blank on the left in a field of 6.
TEST_F(TextTest, NumberFormatBase10) {
  struct Case {
    double value;
    int32_t decimals, width, align, lead, trail;
    bool tab;
    int32_t maxDecimals;
    std::string expected;
  };
  const Case cases[] = {
      {3.14159, 2, 8, AlignRight, 0, 0, true, 0, "\t    3.14"},
      {2.5, 0, 6, AlignRight, 0, 0, false, 3, " 2.5  "},
      {2, 0, 6, AlignRight, 0, 0, false, 3, " 2    "},
      {0.5, 0, 0, AlignRight, 0, 0, false, 15, "0.5" + std::string(14, ' ')},
      {12, 0, 0, AlignRight, 0, 0, false, 15, "12" + std::string(16, ' ')},
      {1.25, 2, 0, AlignRight, 0, 0, false, 4, "1.25  "},
      {1.2, 2, 0, AlignRight, 0, 0, false, 4, "1.20  "},
      {0.05, 0, 0, AlignRight, 0, 0, false, 1, "0.1"},
      {-0.05, 0, 0, AlignRight, 0, 0, false, 1, "-0.1"},
      {1234567.891, 2, 0, AlignRight, 0, 0, false, 0, "1234567.89"},  // no grouping
      {-12.5, 0, 5, AlignRight, 0, 0, false, 0, "  -13"},
      {0.4, 0, 3, AlignRight, 0, 0, false, 0, "  0"},
      {1e20, 0, 0, AlignRight, 0, 0, false, 0, "100000000000000000000"},
      {0.1 + 0.2, 2, 0, AlignRight, 0, 0, false, 0, "0.30"},
      {123.456, 1, 3, AlignRight, 0, 0, false, 0, "123.5"},  // wider than the field: not cut
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Text::NumberFormat(c.value, c.decimals, c.width, c.align, c.lead, c.trail, c.tab, c.maxDecimals),
              c.expected)
        << c.value;
  }
}

// Halves are judged on the decimal value the double stands for, not on its
// binary expansion (2.675 is 2.67499999... in binary).
TEST_F(TextTest, RoundingHalvesAwayFromZeroOnTheDecimalValue) {
  struct Case {
    double value;
    int32_t decimals;
    std::string expected;
  };
  // The pair 1.005 and 1.0049 shows the limit of the rule: the first is a half and goes up to
  // 1.01, the second is below it and stays 1.00. A carry may lengthen the number, as 9.995 to
  // 10.00. A negative value that rounds to zero keeps its sign.
  const Case cases[] = {
      {2.675, 2, "2.68"},  {1.005, 2, "1.01"},   {-2.675, 2, "-2.68"}, {0.125, 2, "0.13"},
      {2.5, 0, "3"},       {-2.5, 0, "-3"},      {0.5, 0, "1"},        {9.995, 2, "10.00"},
      {99.5, 0, "100"},    {1.0049, 2, "1.00"},  {0.045, 2, "0.05"},   {1e-10, 2, "0.00"},
      {-0.001, 2, "-0.00"}, {0.0, 3, "0.000"},   {123456789.125, 2, "123456789.13"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Text::NumberFormat(c.value, c.decimals, 0, AlignRight, 0, 0, false), c.expected) << c.value;
    // FixedText and NumberFormat without a width must agree, or the same value would differ
    // between two outputs.
    EXPECT_EQ(Text::FixedText(c.value, c.decimals), c.expected) << c.value;
  }
  // 0.125 lies midway between 0.12 and 0.13 and goes to the even digit 2, where the table above
  // rounds away from zero to 0.13. For 0.135 the even neighbour is the upper one, 0.14.
  EXPECT_DOUBLE_EQ(Text::RoundHalfEven(0.125, 2), 0.12);
  EXPECT_DOUBLE_EQ(Text::RoundHalfEven(0.135, 2), 0.14);
  EXPECT_DOUBLE_EQ(Text::RoundHalfAway(2.675, 2), 2.68);
}

TEST_F(TextTest, NumberFormatOtherBases) {
  EXPECT_EQ(Text::NumberFormat(255, 0, 0, AlignRight, 0, 0, false, 0, 16), "FF");
  // The sign is written apart from the digits, and the fraction is converted by multiplying: 0.5
  // times 16 is the digit 8.
  EXPECT_EQ(Text::NumberFormat(-10.5, 1, 0, AlignRight, 0, 0, false, 0, 16), "-A.8");
  EXPECT_EQ(Text::NumberFormat(5, 0, 0, AlignRight, 0, 0, false, 0, 2), "101");
  EXPECT_EQ(Text::NumberFormat(0, 0, 0, AlignRight, 0, 0, false, 0, 16), "0");
  EXPECT_EQ(Text::NumberFormat(35, 0, 0, AlignRight, 0, 0, false, 0, 36), "Z");
  // Digits run from 0 to 9 and A to Z, which covers values up to 35. A digit of 36 has no
  // character and shows as "?".
  EXPECT_EQ(Text::NumberFormat(36, 0, 0, AlignRight, 0, 0, false, 0, 37), "?");
  // Room for the decimals stays blank when the fraction ends early.
  EXPECT_EQ(Text::NumberFormat(10, 0, 0, AlignRight, 0, 0, false, 2, 16), "A   ");
  // The fraction ends after the digit 8, so two of the three possible places stay blank. In the
  // next case three decimals are required, and 0.01 in base 2 is filled with a zero instead.
  EXPECT_EQ(Text::NumberFormat(10.5, 0, 0, AlignRight, 0, 0, false, 3, 16), "A.8  ");
  EXPECT_EQ(Text::NumberFormat(0.25, 3, 0, AlignRight, 0, 0, false, 3, 2), "0.010");
  // In other bases the fraction is cut, not rounded. Rounding up would give 2147483648, one more
  // than a signed 32-bit number can hold.
  EXPECT_EQ(Text::NumberFormat(2147483647.5, 0, 0, AlignRight, 0, 0, false, 0, 16), "7FFFFFFF");
  EXPECT_TRUE(prompt_.Calls.empty());
}

TEST_F(TextTest, NumberFormatReportsOverflowAndReturnsEmpty) {
  // The whole part goes through a 32-bit integer here, so 3e9 overflows, although base 10 handles
  // 1e20. The error is trapped: the caller gets an empty string and the user one prompt.
  EXPECT_EQ(Text::NumberFormat(3e9, 0, 0, AlignRight, 0, 0, false, 0, 16), "");
  EXPECT_EQ(Text::NumberFormat(std::numeric_limits<double>::quiet_NaN(), 2, 6, AlignRight, 0, 0, false), "");
  ASSERT_EQ(prompt_.Calls.size(), 2u);
  // The event log names the procedure with its arguments.
  std::ifstream log(log_);
  // The extra parentheses keep this from being read as the declaration of a function.
  std::string content((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  EXPECT_NE(content.find("Text.NumberFormat("), std::string::npos);
  // The matched text is the tail of the first call, with 0 decimals and width 0. The alignment is
  // logged as its type name in quotes, not as its value, and the optional arguments after the tab
  // flag are not logged.
  EXPECT_NE(content.find(", 0, 0, 'HorizontalAlignEnum', 0, 0, False)"), std::string::npos);
}

TEST_F(TextTest, DecimalPointIsIndependentOfTheLocale) {
  // The separator function is a global hook that the fixture does not restore, so it is put back
  // on the last line of this test.
  auto saved = LocaleDecimalSeparator;
  LocaleDecimalSeparator = [] { return std::string(","); };
  // This library's context sets "."; the locale's "," does not leak in.
  EXPECT_EQ(Text::NumberFormat(1.5, 2, 0, AlignRight, 0, 0, false), "1.50");
  EXPECT_EQ(Text::NumberCell(-0.25, 3, 7), "\t -0.250");
  {
    LibraryContext program;  // a program leaves DecimalPoint empty: the locale's separator
    // The inner scope takes precedence over the fixture's. When the block ends the outer context
    // applies again, so the order of the blocks matters.
    LibraryScope scope(program);
    EXPECT_EQ(Text::NumberFormat(1.5, 2, 0, AlignRight, 0, 0, false), "1,50");
    EXPECT_EQ(Text::NumberFormat(2.0, 0, 0, AlignRight, 0, 0, false, 2), "2   ");
  }
  {
    LibraryContext other;
    other.DecimalPoint = ";x";  // only the first character counts
    LibraryScope scope(other);
    EXPECT_EQ(Text::NumberFormat(1.5, 1, 0, AlignRight, 0, 0, false), "1;5");
  }
  LocaleDecimalSeparator = saved;
}

// A cell is a tab followed by the number set right in its width, and the last argument drops the
// tab. Too wide a number is not cut: 123456.7 needs 8 places and takes them in a field of 6.
TEST_F(TextTest, CellsForOutputTables) {
  EXPECT_EQ(Text::NumberCell(1.234, 2, 6), "\t  1.23");
  EXPECT_EQ(Text::NumberCell(1.234, 2, 6, false), "  1.23");
  EXPECT_EQ(Text::NumberCell(123456.7, 1, 6), "\t123456.7");
  EXPECT_EQ(Text::BlankCell(6), "\t      ");
  EXPECT_EQ(Text::BlankCell(3, false), "   ");
}

struct SplitCase {
  std::string text;
  // These three are both input and output of SplitText. On input 0 means no limit; first and last
  // then number parts, so 2 and 3 pick "b" and "c" from "a,b,c,d".
  int32_t count, first, last;
  bool skipEmpty;
  std::vector<std::string> parts;  // 1..Count
  // On return the count is the number of parts delivered, while first and last have become
  // character positions in the text. For parts 2 to 3 of "a,b,c,d" they are 3 and 5. An empty
  // range has last one below first, as 1 and 0 for empty text, or 4 and 3 when the first part
  // asked for lies beyond "a,b".
  int32_t countOut, firstOut, lastOut;
};

// A count above the number of parts found is met with empty parts at the end, and a lower one cuts
// the list. Skipping empty parts does not move the reported positions: ",a" gives the single part
// "a" but still reports 1 to 2.
TEST_F(TextTest, SplitText) {
  const SplitCase cases[] = {
      {"a,,b", 0, 0, 0, false, {"a", "", "b"}, 3, 1, 4},
      {"a,,b", 0, 0, 0, true, {"a", "b"}, 2, 1, 4},
      {"", 0, 0, 0, false, {""}, 1, 1, 0},
      {"abc", 0, 0, 0, false, {"abc"}, 1, 1, 3},
      {"a,b", 3, 0, 0, false, {"a", "b", ""}, 3, 1, 3},
      {"a,b,c", 2, 0, 0, false, {"a", "b"}, 2, 1, 3},
      {"a,b,c", 2, 1, 1, false, {"a", "b,c"}, 2, 1, 5},
      {"a,b,c", 0, 0, 1, false, {"a", "b"}, 2, 1, 3},
      {"a,b,c", 0, 2, 0, false, {"b", "c"}, 2, 3, 5},
      {"a,b,c,d", 0, 2, 3, false, {"b", "c"}, 2, 3, 5},
      {",a", 0, 0, 0, true, {"a"}, 1, 1, 2},
      {"a,", 0, 0, 0, false, {"a", ""}, 2, 1, 2},
      {"a,b", 0, 5, 0, false, {""}, 1, 4, 3},
  };
  for (const SplitCase& c : cases) {
    std::vector<std::string> parts;
    // The call overwrites these, so they are copies and the table keeps the inputs for the trace
    // text.
    int32_t count = c.count, first = c.first, last = c.last;
    Text::SplitText(c.text, parts, ",", count, first, last, c.skipEmpty);
    SCOPED_TRACE(c.text + " count " + std::to_string(c.count) + " first " + std::to_string(c.first) + " last " +
                 std::to_string(c.last));
    EXPECT_EQ(count, c.countOut);
    // Parts are numbered from 1 and slot 0 stays empty, hence the extra element. This is an ASSERT
    // because the slice below starts at the second element and must not run on an empty vector.
    ASSERT_EQ(parts.size(), c.parts.size() + 1);
    EXPECT_EQ(parts[0], "");
    EXPECT_EQ(std::vector<std::string>(parts.begin() + 1, parts.end()), c.parts);
    EXPECT_EQ(first, c.firstOut);
    EXPECT_EQ(last, c.lastOut);
  }
}

TEST_F(TextTest, SplitTextDelimiterOfSeveralCharactersAndNonAscii) {
  // The short overload returns a plain vector without the empty slot 0.
  EXPECT_EQ(Text::SplitText("a<>b<>c", "<>"), (std::vector<std::string>{"a", "b", "c"}));
  std::vector<std::string> parts;
  int32_t count = 0, first = 0, last = 0;
  // Positions count characters: "ä" is one character.
  Text::SplitText("\xC3\xA4\xC3\xA4,b,c", parts, ",", count, first, last, false);
  // The call before left its results in these variables. They have to be set anew, or the
  // positions would be taken as part numbers.
  count = 2;
  first = 0;
  last = 0;
  Text::SplitText("\xC3\xA4\xC3\xA4,b,c", parts, ",", count, first, last, false);
  // "b" is the fourth character, but the sixth byte because each "ä" takes two. A byte count would
  // give 6.
  EXPECT_EQ(last, 4);
}

// An empty delimiter is an error that is reported but not thrown. The caller still gets a usable
// result: one part with the whole text.
TEST_F(TextTest, SplitTextWithEmptyDelimiterReportsAndKeepsTheText) {
  std::vector<std::string> parts;
  int32_t count = 0, first = 0, last = 0;
  Text::SplitText("a,b", parts, "", count, first, last, false);
  EXPECT_EQ(prompt_.Calls.size(), 1u);
  EXPECT_EQ(count, 1);
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_EQ(parts[1], "a,b");
}

// "?" stands for one character, "#" for one digit and "*" for any run, even an empty one; inside
// brackets the three stand for themselves. Letter case is ignored, in ranges too. An empty pair of
// brackets matches nothing and takes no character. With "*abd", the "ab" at the start of
// "abcabcabd" is a false start, so the matcher must go back and let the star take more.
TEST_F(TextTest, LikeTextPattern) {
  struct Case {
    std::string text, pattern;
    bool expected;
  };
  const Case cases[] = {
      {"Soil.INI", "*.ini", true},
      {"Soil.INI", "*.txt", false},
      {"abc", "a?c", true},
      {"ac", "a?c", false},
      {"a1c", "a#c", true},
      {"abc", "a#c", false},
      {"", "*", true},
      {"", "", true},
      {"a", "", false},
      {"b", "[a-c]", true},
      {"B", "[a-c]", true},
      {"d", "[a-c]", false},
      {"d", "[!a-c]", true},
      {"b", "[!a-c]", false},
      {"*", "[*]", true},
      {"x", "[*]", false},
      {"a?", "a[?]", true},
      {"#1", "[#]#", true},
      {"a-", "a[-]", true},
      {"DESC", "DESC*", true},
      {"descending", "DESC*", true},
      {"ASC", "DESC*", false},
      {"abcabcabd", "*abd", true},
      {"aXbXc", "a*b*c", true},
      {"\xC3\x84rger", "\xC3\xA4*", true},  // case folding beyond ASCII
      {"ab", "a[]b", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Text::LikeTextPattern(c.text, c.pattern), c.expected) << c.text << " like " << c.pattern;
  }
  // Checked before the invalid pattern is tried, so the one call counted afterwards can only come
  // from that pattern.
  EXPECT_TRUE(prompt_.Calls.empty());
  EXPECT_FALSE(Text::LikeTextPattern("a", "[a"));  // invalid pattern: reported
  EXPECT_EQ(prompt_.Calls.size(), 1u);
}

// Mode 0 compares exactly, mode 1 ignores letter case. The search runs from left to right without
// overlaps: in "aaa" the first "aa" becomes "b" and the last "a" stays. An empty search text
// changes nothing, where a plain loop would never get past it.
TEST_F(TextTest, ReplaceText) {
  struct Case {
    std::string text, find, replacement;
    int32_t mode;
    std::string expected;
  };
  const Case cases[] = {
      {"1,234,567", ",", "", 0, "1234567"},
      {"aaa", "aa", "b", 0, "ba"},
      {"abc", "", "x", 0, "abc"},
      {"Hello hello", "HELLO", "bye", 1, "bye bye"},
      {"Hello hello", "HELLO", "bye", 0, "Hello hello"},
      {"abcabc", "b", "X", 0, "aXcaXc"},
      {"\xC3\x84pfel", "\xC3\xA4", "ae", 1, "aepfel"},
      {"none", "x", "y", 1, "none"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Text::ReplaceText(c.text, c.find, c.replacement, c.mode), c.expected) << c.text;
  }
}

// Reading stops at a second point, or at a minus sign after digits, and keeps the value so far:
// "12-3" in base 16 is 18. Blanks are skipped. A letter is not checked against the base: in "12x3"
// the x counts as 33, so 18 * 16 + 33 = 321 and 321 * 16 + 3 = 5139.
TEST_F(TextTest, ParseBase) {
  struct Case {
    std::string text;
    int32_t base;
    double expected;
  };
  const Case cases[] = {
      {"1F", 16, 31},  {"101", 2, 5},      {"-0.8", 16, -0.5}, {"10", 10, 10},    {"1,234.5", 10, 1234.5},
      {"abc", 10, 0},  {"ff", 16, 255},    {"1 0", 2, 2},      {"1.1.1", 2, 1.5}, {"12x3", 16, 5139}, {"12-3", 16, 18},
      {"5-3", 16, 5},  {"1e3", 10, 1000},  {"7", 1, 7},        {"Z", 36, 0},      {"0-1", 16, -1},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(Text::ParseBase(c.text, c.base), c.expected) << c.text << " base " << c.base;
  }
}

// Reads as much of the start as makes a number and never complains about the rest, so "abc" is 0.
// Blanks, tabs and line ends are skipped even between digits. A comma ends the number, "D" works
// as "E", an exponent without digits is ignored, and &H and &O introduce hexadecimal and octal.
TEST_F(TextTest, LeadingNumberReading) {
  struct Case {
    std::string text;
    double expected;
  };
  const Case cases[] = {
      {" 1 2 3", 123},      {"1.5e3xyz", 1500},  {"abc", 0},      {"-.5", -0.5},   {"&HFF", 255},
      {"&O17", 15},         {"1E", 1},           {"1.2.3", 1.2},  {"1D2", 100},    {"  -  4", -4},
      {"\t12\n3", 123},     {"2.5e-2", 0.025},   {"", 0},         {"+7", 7},       {"1,5", 1},
      {"1e-400", 0},        {"12abc", 12},       {"-", 0},        {"1.5 E 2", 150},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(Text::LeadingNumber(c.text), c.expected) << c.text;
  }
  // Too small a number quietly becomes 0, as 1e-400 in the table, but too large a one throws.
  EXPECT_THROW(Text::LeadingNumber("1e400"), NumberedError);
}

// Stricter than LeadingNumber, since the whole text has to be a number: "12a" and "1 2" fail here
// though their start can be read. Grouping commas pass here but end the number there, so a true
// result does not mean that LeadingNumber reads the full value.
TEST_F(TextTest, NumericTest) {
  const std::pair<std::string, bool> cases[] = {
      {"12", true},     {" 12 ", true},  {"1,234.5", true}, {"-1e5", true}, {".5", true},  {"1.", true},
      {"&HFF", true},   {"", false},     {"-", false},      {".", false},   {"12a", false}, {"1e", false},
      {"1 2", false},   {",1", false},   {"1.2.3", false},  {"&HFG", false},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(Text::IsNumericText(text), expected) << text;
}

TEST_F(TextTest, FormatValue) {
  EXPECT_EQ(Text::FormatValue(3.14159, Parsed("0.00"), 10), "3.14");
  // In "0.0##" one decimal is required and two are optional. The two unused places stay blank, so
  // the text is always 5 wide; the next line states the same as a NumberFormat call.
  EXPECT_EQ(Text::FormatValue(2.5, Parsed("0.0##"), 10), "2.5  ");
  EXPECT_EQ(Text::FormatValue(2.5, Parsed("0.0##"), 10), Text::NumberFormat(2.5, 1, 5, AlignRight, 0, 0, false, 3));
  EXPECT_EQ(Text::FormatValue(0.1, Parsed(""), 10), "0.1");
  EXPECT_EQ(Text::FormatValue(-12, Parsed(""), 10), "-12");
  // Without a picture a number shows at most 15 significant digits.
  EXPECT_EQ(Text::FormatValue(1.0 / 3.0, Parsed(""), 10), "0.333333333333333");
  // A date is an ordinary double. Only the picture decides whether it is shown as a date or as a
  // number.
  double date = DateTime::DateSerial(2001, 3, 5);
  EXPECT_EQ(Text::FormatValue(date, Parsed("MMM dd, yyyy"), 10), "Mar 05, 2001");
  EXPECT_EQ(Text::FormatValue(date, Parsed("yyyymmdd"), 10), "20010305");
  EXPECT_EQ(Text::FormatValue(0.25, Parsed("Percent"), 10), "25.00%");
  EXPECT_EQ(Text::FormatValue(12345, Parsed("Scientific"), 10), "1.23E+04");
}

// In a format's picture "m"/"mm" after an hour or before a second is the minute,
// and the hour is the 24-hour clock unless an AM/PM marker asks for 12 hours.
TEST_F(TextTest, FormatValueTimePictures) {
  // Month 3, minute 5 and second 9 all differ, so an "m" taken for the wrong unit shows at once:
  // 03 in place of 05. Midnight and noon are there because the 12-hour clock shows both as 12.
  const double midnight = DateTime::DateSerial(2001, 3, 1);
  // The fraction of a date value is the part of the day gone by, so half a day is 12:00.
  const double noon = midnight + 0.5;
  const double afternoon = midnight + DateTime::TimeSerial(13, 5, 9);
  struct Case { const char* picture; double value; const char* shown; };
  const Case cases[] = {
      {"mmm dd, yyyy hh:mm:ss", midnight, "Mar 01, 2001 00:00:00"},
      {"mmm dd, yyyy hh:mm:ss", noon, "Mar 01, 2001 12:00:00"},
      {"mmm dd, yyyy hh:mm:ss", afternoon, "Mar 01, 2001 13:05:09"},
      {"mm/dd/yy h:mm", afternoon, "03/01/01 13:05"},
      {"hh:mm", midnight, "00:00"},
      {"hh:mm", afternoon, "13:05"},
      {"mm:ss", afternoon, "05:09"},
      {"mm", afternoon, "03"},           // alone: the month
      {"dd mm yyyy", afternoon, "01 03 2001"},
      {"hh mmm", afternoon, "13 Mar"},   // a month name stays the month
      {"h:mm AM/PM", midnight, "12:00 AM"},
      {"h:mm AM/PM", noon, "12:00 PM"},
      {"h:mm AM/PM", afternoon, "1:05 PM"},
      {"hh:mm:ss am/pm", afternoon, "01:05:09 PM"},
      {"hh:mm A/P", afternoon, "01:05 P"},
      {"hh:mm tt", afternoon, "01:05 PM"},
      {"'at' hh:mm", afternoon, "at 13:05"},  // a quoted "t" is no marker
      {"hh:nn", afternoon, "13:05"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Text::FormatValue(c.value, Parsed(c.picture), 10), c.shown) << c.picture << " " << c.value;
  }
}

TEST_F(TextTest, FormatValueDateErrorsReachTheCaller) {
  // Unlike NumberFormat, which traps its errors and returns an empty string, FormatValue lets date
  // errors through. Callers have to expect the exception; here the day number lies beyond the
  // calendar's range.
  EXPECT_THROW(Text::FormatValue(1e9, Parsed("MMM dd, yyyy"), 10), NumberedError);
  // A picture whose result exceeds 24 characters.
  EXPECT_THROW(Text::FormatValue(0, Parsed("dddd dddd dddd dddd dddd"), 10), NumberedError);
}

// The type held by the variant picks the route. Without a picture a date gets the default date
// form, text stays as it is, and a Boolean shows as -1 or 0. With a picture, text is first read as
// a number or a date to suit it. Text that cannot be read, such as "abc", comes back unchanged,
// and Empty and Null give an empty string.
TEST_F(TextTest, FormatVariant) {
  const FormatInfoType none = Parsed("");
  double date = DateTime::DateSerial(2001, 3, 5);
  EXPECT_EQ(Text::FormatVariant(VariantValue::Date(date), none, 10), "Mar 05, 2001");
  EXPECT_EQ(Text::FormatVariant(VariantValue("1,234.5"), Parsed("0.0"), 10), "1234.5");
  EXPECT_EQ(Text::FormatVariant(VariantValue("1,234.5"), none, 10), "1,234.5");
  EXPECT_EQ(Text::FormatVariant(VariantValue("abc"), Parsed("0.0"), 10), "abc");
  EXPECT_EQ(Text::FormatVariant(VariantValue(), none, 10), "");
  EXPECT_EQ(Text::FormatVariant(VariantValue::Null(), Parsed("0.0"), 10), "");
  EXPECT_EQ(Text::FormatVariant(VariantValue(true), none, 10), "-1");
  EXPECT_EQ(Text::FormatVariant(VariantValue(false), none, 10), "0");
  EXPECT_EQ(Text::FormatVariant(VariantValue(int32_t{42}), none, 10), "42");
  EXPECT_EQ(Text::FormatVariant(VariantValue(int16_t{-7}), none, 10), "-7");
  // The single-precision value must not show its widened digits, 0.100000001490116.
  EXPECT_EQ(Text::FormatVariant(VariantValue(0.1f), none, 10), "0.1");
  EXPECT_EQ(Text::FormatVariant(VariantValue(2.675), Parsed("0.00"), 10), "2.68");
  EXPECT_EQ(Text::FormatVariant(VariantValue::Currency(1.5), none, 10), "1.5");
  EXPECT_EQ(Text::FormatVariant(VariantValue::Decimal(0.25), none, 10), "0.25");
  EXPECT_EQ(Text::FormatVariant(VariantValue("Mar 05, 2001"), Parsed("yyyy-mm-dd"), 10), "2001-03-05");
  EXPECT_EQ(Text::FormatVariant(VariantValue::Date(date), Parsed("dd.MM.yy"), 10), "05.03.01");
  EXPECT_EQ(Text::FormatVariant(VariantValue("0.25"), Parsed("Percent"), 10), "25.00%");
  // A placeholder picture works on characters, not on the value, so text and numbers are treated
  // alike: two characters in three places leave one blank on the left.
  EXPECT_EQ(Text::FormatVariant(VariantValue("12"), Parsed("(@@@)"), 10), "( 12)");
  EXPECT_EQ(Text::FormatVariant(VariantValue(7), Parsed("(@@@)"), 10), "(  7)");
}

// "@" shows a character or a blank, and "&" a character or nothing. Places are filled from the
// right, so spare ones are on the left, unless "!" turns that round. A value with more characters
// than places is not cut: 12345 in "(@@@)" keeps all five digits.
TEST_F(TextTest, PlaceholderPictures) {
  EXPECT_EQ(Text::GeneralFormat(1, "       (@@@)"), "       (  1)");
  EXPECT_EQ(Text::GeneralFormat(366, "       (@@@)"), "       (366)");
  EXPECT_EQ(Text::GeneralFormat(12345, "(@@@)"), "(12345)");
  EXPECT_EQ(Text::FormatTextPlaceholders("ab", "!@@@|"), "ab |");
  EXPECT_EQ(Text::FormatTextPlaceholders("ab", "&&&"), "ab");
  EXPECT_EQ(Text::FormatTextPlaceholders("ab", ">@@"), "AB");
  // The backslash makes the first "@" literal, which leaves one place for the 7.
  EXPECT_EQ(Text::FormatTextPlaceholders("7", "\\@@"), "@7");
  EXPECT_EQ(Text::GeneralFormat(0.5, "hh:nn"), "12:00");
  // This picture tests for nonzero, so -1, the number that stands for true, shows as "True".
  EXPECT_EQ(Text::GeneralFormat(-1, "True/False"), "True");
  EXPECT_EQ(Text::GeneralFormat(2.5, "xyz?"), "2.5");  // an unknown picture never loses the value
}

// A picture of only blanks, signs, punctuation and quoted or escaped text shows
// itself in place of the value, through FormatValue as well.
TEST_F(TextTest, LiteralPicturesShowThemselves) {
  struct Case {
    const char* picture;
    const char* shown;
  } cases[] = {
      {" ", " "},
      {" -", " -"},
      {"\"\"", ""},
      {"\"to\"", "to"},
      {"(\\x)", "(x)"},
      {"\"to\" -", "to -"},
      // The decimal point, the separator and the percent sign read the value.
      {".", "186"},
      {",", "186"},
      {"%", "186"},
      {"-.", "186"},
  };
  for (const Case& c : cases) {
    // Both routes are checked because FormatValue receives the picture through ParseFormat, which
    // must not lose or reinterpret a literal one.
    EXPECT_EQ(Text::GeneralFormat(186, c.picture), c.shown) << c.picture;
    EXPECT_EQ(Text::FormatValue(186, Parsed(c.picture), 10), c.shown) << c.picture;
  }
}

TEST_F(TextTest, CharacterRoutines) {
  // Three characters in four bytes, so a routine that counted bytes would fail the checks below.
  const std::string text = "\xC3\xA4" "bc";  // "äbc"
  EXPECT_EQ(Text::Length(text), 3);
  EXPECT_EQ(Text::Mid(text, 2, 1), "b");
  EXPECT_EQ(Text::Mid(text, 1, 1), "\xC3\xA4");
  // A start beyond the end gives an empty string, and Right with too large a count gives the whole
  // text. Positions begin at 1, so a start of 0 is an error and throws.
  EXPECT_EQ(Text::Mid(text, 5), "");
  EXPECT_EQ(Text::Left(text, 2), "\xC3\xA4" "b");
  EXPECT_EQ(Text::Right(text, 5), text);
  EXPECT_THROW(Text::Mid(text, 0), NumberedError);
  EXPECT_EQ(Text::Trim("  a b  "), "a b");
  // Only blanks are trimmed. The tab stays, and cells that begin with one keep it.
  EXPECT_EQ(Text::Trim("\ta "), "\ta");
  EXPECT_EQ(Text::CompareText("abc", "ABD", true), -1);
  // With the last argument false the character codes decide: "a" is 97 and "A" is 65, so the
  // lower-case text comes after. With true, letter case is ignored beyond ASCII as well.
  EXPECT_EQ(Text::CompareText("abc", "ABC", false), 1);
  EXPECT_EQ(Text::CompareText("\xC3\x84", "\xC3\xA4", true), 0);
  // The sharp s stays as it is, so the character count does not change; the ligature after it does
  // have a single capital.
  EXPECT_EQ(Text::UpperCase("stra\xC3\x9F" "e \xC5\x93"), "STRA\xC3\x9F" "E \xC5\x92");
}

// Shows the fewest digits that still stand for the value. Large and small numbers switch to an
// exponent with a sign and at least two digits, while 15 whole digits and 0.0001 are still written
// out.
TEST_F(TextTest, ShortestText) {
  EXPECT_EQ(Text::ShortestText(0.1), "0.1");
  EXPECT_EQ(Text::ShortestText(-3.0), "-3");
  EXPECT_EQ(Text::ShortestText(1e20), "1E+20");
  EXPECT_EQ(Text::ShortestText(1.5e-7), "1.5E-07");
  EXPECT_EQ(Text::ShortestText(123456789012345.0), "123456789012345");
  EXPECT_EQ(Text::ShortestText(0.0001), "0.0001");
  EXPECT_EQ(Text::ShortestText(0.1f), "0.1");
  // A plain cast would give 0.10000000149011612. The conversion yields the double for the decimal
  // number that the single shows.
  EXPECT_DOUBLE_EQ(Text::SingleToDouble(0.1f), 0.1);
}

}  // namespace
