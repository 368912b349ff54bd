/*
 * Checks how values are read from text files into typed variables: splitting lines, converting
 * each text to its target's type, and finding a number behind a keyword. Most files are built from
 * bytes in memory, so line ends and code page are exact. Errors take two routes, and the tests
 * follow both: the conversions and InputFile throw numbered errors, while the reading routines
 * report to the prompt and log of the current context and then act on the answer. The fixture
 * supplies that context.
 */
#include "common/InputValues.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "common/ErrorNumber.h"
#include "common/Errors.h"
#include "common/InputFile.h"
#include "common/LibraryContext.h"

namespace {

// Gives 0 when nothing was thrown, so comparing with a nonzero number also proves that the action
// failed. Exceptions of other types pass through and fail the test.
int32_t ErrorNumberOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const NumberedError& error) {
    return error.Number;
  }
  return 0;
}

// A missing file reads as empty, which is what Log() returns as long as no error was written.
std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Errors go to a recording prompt (answer Ignore) and a private event log.
class InputValuesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // One log per test and process: CTest runs these tests side by side.
    logPath_ = ::testing::TempDir() + "InputValuesTest-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name() + "-" +
               std::to_string(::getpid()) + ".log";
    // A log left by an earlier process with the same id would let the text searches below succeed
    // on old entries.
    std::remove(logPath_.c_str());
    context_.EventLog.EventLogFile = logPath_;
    context_.Prompt = &prompt_;
  }
  void TearDown() override { std::remove(logPath_.c_str()); }

  std::string Log() const { return ReadWhole(logPath_); }

  Errors::RecordingPrompt prompt_;
  LibraryContext context_;
  // Must stay declared after context_: members are built in this order and destroyed in reverse,
  // so the context exists for as long as the scope does.
  LibraryScope scope_{context_};
  std::string logPath_;
};

// ---- ReadValues -----------------------------------------------------------

TEST_F(InputValuesTest, ReadValuesRunsOnToTheNextLine) {
  InputFile file = InputFile::FromBytes("1 2 3\r\n4\r\n");
  double a = 0, b = 0, c = 0, d = 0;
  // The first line fills a, b and c; d is still open, so reading goes on with the next line and
  // takes 4.
  InputValues::ReadValues(file, " ", true, true, {&a, &b, &c, &d});
  EXPECT_EQ((std::array<double, 4>{a, b, c, d}), (std::array<double, 4>{1, 2, 3, 4}));
  EXPECT_TRUE(file.AtEnd());
  EXPECT_TRUE(prompt_.Calls.empty());
}

TEST_F(InputValuesTest, ReadValuesDropsTheRestOfTheLine) {
  InputFile file = InputFile::FromBytes("  7  8 9 10  \r\n11\r\n");
  int32_t a = 0, b = 0, c = 0, d = 0;
  // Leading, doubled and trailing blanks make no empty values here. Three targets take 7, 8 and 9;
  // the unread 10 goes with its line, so the next call starts at 11.
  InputValues::ReadValues(file, " ", true, true, {&a, &b, &c});
  InputValues::ReadValues(file, " ", true, true, {&d});
  EXPECT_EQ((std::array<int32_t, 4>{a, b, c, d}), (std::array<int32_t, 4>{7, 8, 9, 11}));
}

TEST_F(InputValuesTest, ReadValuesFillsArraysElementByElement) {
  InputFile file = InputFile::FromBytes("1 2\r\n3 4\r\n");
  std::array<double, 4> values{};  // elements 1 to 3 are the array's bounds
  float scalar = 0;
  // A span counts as one target per element: 1 and 2 come from the first line, 3 from the second,
  // and the scalar gets the 4 after it. Element 0 lies outside the span and stays 0.
  InputValues::ReadValues(file, " ", true, true, {std::span<double>(values).subspan(1, 3), &scalar});
  EXPECT_EQ(values, (std::array<double, 4>{0, 1, 2, 3}));
  EXPECT_EQ(scalar, 4.0f);
}

TEST_F(InputValuesTest, ReadValuesStopsAtTheEndOfTheFile) {
  InputFile file = InputFile::FromBytes("1 2");
  int16_t a = 0, b = 0, c = -1;
  std::string s = "kept";
  // Running out of values is no error: the targets already filled keep their values, and the
  // others keep what they held before the call.
  InputValues::ReadValues(file, " ", true, true, {&a, &b, &c, &s});
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
  EXPECT_EQ(c, -1);
  EXPECT_EQ(s, "kept");
}

TEST_F(InputValuesTest, EmptyLineGivesOneEmptyValueThatANumberRejects) {
  InputFile file = InputFile::FromBytes("\r\n5\r\n");
  double a = -1, b = -1;
  // The empty line still counts as one value, an empty text, which goes to a. That conversion
  // fails, Ignore moves on, and b is filled from the next line.
  InputValues::ReadValues(file, " ", true, true, {&a, &b});
  EXPECT_EQ(a, -1);  // Ignore left it unchanged
  EXPECT_EQ(b, 5);   // the empty line had one value only
  ASSERT_EQ(prompt_.Calls.size(), 1u);
  EXPECT_NE(Log().find("Type mismatch"), std::string::npos);
  // The log entry names the routine with its arguments. The separator is itself a blank, which
  // gives the two blanks between the commas, and the targets appear only as a type name.
  EXPECT_NE(Log().find("InputValues.ReadValues(" + std::to_string(file.FileNumber()) + ",  , True, True, 'Variant()')"),
            std::string::npos)
      << Log();
}

TEST_F(InputValuesTest, ExitEndsTheReader) {
  prompt_.Answers = {Errors::ErrorAnswer::Exit};
  InputFile file = InputFile::FromBytes("x 2\r\n");
  double a = -1, b = -1;
  // The text "x" is no number. Exit leaves the call at once, so the 2 that would have suited b is
  // not stored, unlike with Ignore.
  InputValues::ReadValues(file, " ", true, true, {&a, &b});
  EXPECT_EQ(a, -1);
  EXPECT_EQ(b, -1);
}

TEST_F(InputValuesTest, TextAndVariantTargetsTakeTheTextAsItIs) {
  // The file's bytes are Windows-1252, where E9 is "é"; in memory the text is UTF-8, where it
  // takes C3 A9. The second text keeps its final zero, because a variant takes the text and not a
  // number made from it.
  InputFile file = InputFile::FromBytes("Soil\xE9 1.50\r\n");
  std::string name;
  VariantValue value;
  InputValues::ReadValues(file, " ", true, true, {&name, &value});
  EXPECT_EQ(name, "Soil\xC3\xA9");
  ASSERT_TRUE(value.IsString());
  EXPECT_EQ(value.StringValue(), "1.50");
}

// ---- ReadLineValues -------------------------------------------------------

TEST_F(InputValuesTest, ReadLineValuesTabLineWithAnEmptyValue) {
  InputFile file = InputFile::FromBytes("1\t\t3\r\n");
  double a = -1, b = -1, c = -1;
  // With false as the third argument two tabs in a row enclose an empty value. So b is offered an
  // empty text, fails and keeps -1, and 3 still reaches c instead of sliding into b.
  InputValues::ReadLineValues(file, "\t", false, true, {&a, &b, &c});
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, -1);
  EXPECT_EQ(c, 3);
  ASSERT_EQ(prompt_.Calls.size(), 1u);
  EXPECT_NE(Log().find("InputValues.ReadLineValues("), std::string::npos);
}

TEST_F(InputValuesTest, ReadLineValuesReadsExactlyOneLine) {
  InputFile file = InputFile::FromBytes("1 2\r\n3 4 5\r\n");
  int32_t a = -1, b = -1, c = -1, d = -1;
  // Unlike ReadValues, this does not run on: the line has two values, so c and d keep -1 and the 3
  // stays for the next call.
  InputValues::ReadLineValues(file, " ", true, true, {&a, &b, &c, &d});
  EXPECT_EQ((std::array<int32_t, 4>{a, b, c, d}), (std::array<int32_t, 4>{1, 2, -1, -1}));
  std::array<int32_t, 2> pair{};
  InputValues::ReadLineValues(file, " ", true, true, {std::span<int32_t>(pair)});
  EXPECT_EQ(pair, (std::array<int32_t, 2>{3, 4}));  // 5 is dropped with its line
  EXPECT_TRUE(file.AtEnd());
  InputValues::ReadLineValues(file, " ", true, true, {&a});  // at the end: nothing happens
  EXPECT_EQ(a, 1);
  EXPECT_TRUE(prompt_.Calls.empty());
}

// ---- Conversions ----------------------------------------------------------

TEST(InputValuesConversion, NumbersOfValueTexts) {
  struct Case { const char* text; double value; };
  // D is accepted as an exponent mark, so "-2D2" is -200. A number too small for a double becomes
  // 0 without an error, while one too large is refused below.
  const Case cases[] = {{"1.5e3", 1500}, {"-2D2", -200}, {"+.5", 0.5}, {"5.", 5},
                        {" 42 ", 42},    {"1e-400", 0},  {"0.1", 0.1}, {"-0", 0}};
  for (const Case& c : cases) EXPECT_EQ(InputValues::ValueNumber(c.text), c.value) << c.text;
  // The whole text has to be one number: "12abc" is refused and not read as 12, and a comma is no
  // decimal point.
  for (const char* text : {"", " ", "abc", "1,5", "1e", "1 2", ".", "-", "1.2.3", "&H10", "12abc"})
    EXPECT_EQ(ErrorNumberOf([&] { InputValues::ValueNumber(text); }), 13) << text;
  EXPECT_EQ(ErrorNumberOf([] { InputValues::ValueNumber("1e400"); }), 6);
}

TEST(InputValuesConversion, WholeNumbersRoundHalvesToEvenAndCheckTheirRange) {
  struct Case { const char* text; int32_t value; };
  // A half goes to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. Other fractions
  // go to the nearest whole number.
  const Case cases[] = {{"2.5", 2}, {"3.5", 4}, {"-2.5", -2}, {"2.6", 3}, {"32767", 32767}};
  for (const Case& c : cases) {
    int16_t small = 0;
    InputValues::StoreValue(c.text, small);
    EXPECT_EQ(small, c.value) << c.text;
  }
  int16_t small = 0;
  int32_t large = 0;
  float single = 0;
  // The target's type sets the limit: 32768 is one more than 16 bits can hold, 3e9 is above
  // 2147483647, and 1e39 is too large for a float though not for a double.
  EXPECT_EQ(ErrorNumberOf([&] { InputValues::StoreValue("32768", small); }), 6);
  EXPECT_EQ(ErrorNumberOf([&] { InputValues::StoreValue("3e9", large); }), 6);
  EXPECT_EQ(ErrorNumberOf([&] { InputValues::StoreValue("1e39", single); }), 6);
  // A failed store leaves the target as it was.
  EXPECT_EQ(small, 0);
}

// ---- NumParm --------------------------------------------------------------

TEST_F(InputValuesTest, NumParm) {
  struct Case { const char* text; const char* keyword; int32_t start, mode; double value; int32_t newStart; };
  // The start counts from 1 and comes back as the place where the keyword was found: in "Output:
  // annual" it is 9. It comes back as 0 when the keyword is not there, which tells that case from
  // "x= none", where the value is 0 as well but the start is 1. Mode 1 ignores case, accented
  // letters included; mode 0 does not.
  const Case cases[] = {
      {"Annual = 1", "Annual =", 1, 1, 1, 1},
      {"Output: annual =   2.5 daily = 1", "ANNUAL =", 1, 1, 2.5, 9},
      {"Output: annual = 2", "ANNUAL =", 1, 0, 0, 0},
      {"Daily = 1", "Annual =", 1, 1, 0, 0},
      {"x=1.5e3", "x=", 1, 0, 1500, 1},
      {"x= none", "x=", 1, 0, 0, 1},
      {"x=1 x=2", "x=", 2, 0, 2, 5},
      {"x=1", "x=", 9, 0, 0, 0},
      {"\xC3\xA9t\xC3\xA9 = 3", "\xC3\x89T\xC3\x89 =", 1, 1, 3, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " | " + c.keyword);
    // The call writes to its start argument, so each row works on a copy.
    int32_t start = c.start;
    EXPECT_EQ(InputValues::NumParm(c.text, c.keyword, start, c.mode), c.value);
    EXPECT_EQ(start, c.newStart);
  }
  EXPECT_TRUE(prompt_.Calls.empty());
}

TEST_F(InputValuesTest, NumParmWithStartBelowOneIsAnInvalidArgument) {
  int32_t start = 0;
  // Positions begin at 1, so 0 is reported as an error, while a start beyond the text in the table
  // above simply finds nothing.
  EXPECT_EQ(InputValues::NumParm("Annual = 1", "Annual =", start, 1), 0);
  ASSERT_EQ(prompt_.Calls.size(), 1u);
  EXPECT_NE(Log().find("InputValues.NumParm(Annual = 1, Annual =, 0, 'VbCompareMethod')"), std::string::npos)
      << Log();
}

// ---- InputFile ------------------------------------------------------------

TEST(InputFile, LineEndingsAndCodePage) {
  // CR LF, a lone LF and a lone CR each end one line, and a pair is not counted twice. The empty
  // line counts, as does the last one without a line end. Byte 80 is the euro sign in Windows-1252
  // and takes three bytes in UTF-8.
  InputFile file = InputFile::FromBytes("a\r\nb\nc\rd\r\n\r\ne\x80\xE9");
  std::vector<std::string> lines;
  while (!file.AtEnd()) lines.push_back(file.ReadLine());
  EXPECT_EQ(lines, (std::vector<std::string>{"a", "b", "c", "d", "", "e\xE2\x82\xAC\xC3\xA9"}));
  EXPECT_EQ(file.LineCount(), 6);
  // Reading on past the end is an error of its own, so callers must ask AtEnd first.
  EXPECT_EQ(ErrorNumberOf([&] { file.ReadLine(); }), 62);
}

TEST(InputFile, LinesAcrossReadBlocks) {
  const std::string path = ::testing::TempDir() + "InputFileBlocks.txt";
  const std::string longLine(65535, 'a');  // its CR ends the first block, its LF starts the next
  {
    std::ofstream out(path, std::ios::binary);
    // The second line is longer than a block of 65536 bytes, so it has to be pieced together from
    // more than one read.
    out << longLine << "\r\n" << std::string(70000, 'b') << "\r\nlast";
  }
  InputFile file(path);
  EXPECT_GT(file.FileNumber(), 0);
  EXPECT_EQ(file.ReadLine(), longLine);
  EXPECT_EQ(file.ReadLine(), std::string(70000, 'b'));
  EXPECT_FALSE(file.AtEnd());
  EXPECT_EQ(file.ReadLine(), "last");
  EXPECT_TRUE(file.AtEnd());
  file.Close();
  // A closed file gives another error than one read to its end, so the two cases stay apart.
  EXPECT_EQ(ErrorNumberOf([&] { file.ReadLine(); }), 52);
  std::remove(path.c_str());
}

TEST(InputFile, OpenFailuresAndFileNumbers) {
  EXPECT_EQ(ErrorNumberOf([] { InputFile file(::testing::TempDir() + "no-such-file.txt"); }), 53);
  InputFile first = InputFile::FromBytes("");
  InputFile second = InputFile::FromBytes("");
  EXPECT_NE(first.FileNumber(), second.FileNumber());
  // No bytes means no lines at all, not one empty line.
  EXPECT_TRUE(first.AtEnd());
  // Taken while the file is open, since closing it gives the number back.
  const int32_t number = first.FileNumber();
  first.Close();
  InputFile third = InputFile::FromBytes("x");
  EXPECT_EQ(third.FileNumber(), number);  // the lowest free number is taken again
}

}  // namespace
