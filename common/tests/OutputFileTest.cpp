// The output file writer: UTF-8 text in memory becomes Windows-1252 bytes with
// CR LF line ends, whether the line is plain ASCII (written as it is) or not.

#include "common/OutputFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "common/ErrorNumber.h"

namespace {

std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(OutputFileTest, LinesBecomeWindows1252WithCrLf) {
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() /
      ("kova-outputfiletest-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + ".txt");
  struct Case {
    std::string Text;
    std::string Bytes;
  };
  const Case cases[] = {
      {"", ""},
      {"plain", "plain"},
      {"0123456789abcdef\tASCII past two words", "0123456789abcdef\tASCII past two words"},
      {"caf\xC3\xA9", "caf\xE9"},                                    // at the tail
      {"0123456789abcdef\xE2\x82\xAC!", "0123456789abcdef\x80!"},   // euro sign after two words
      {"\xE2\x88\x9A x", "? x"},                                   // no Windows-1252 byte
  };
  std::string expected;
  {
    OutputFile file;
    file.Create(path.string());
    for (const Case& c : cases) {
      file.WriteLine(c.Text);
      expected += c.Bytes + "\r\n";
    }
    file.Write("end \xC2\xB0");
    expected += "end \xB0";
    file.Close();
  }
  EXPECT_EQ(ReadBytes(path), expected);
  std::filesystem::remove(path);
}

// Each file writes through a buffer of its own, taken over from files closed
// before: two files open at once, lines longer than a buffer, a moved file
// and a file dropped without Close keep their bytes apart, round after round.
TEST(OutputFileTest, FilesKeepTheirBytesApartWhileBuffersAreReused) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path();
  const std::string seed = std::to_string(::testing::UnitTest::GetInstance()->random_seed());
  const std::filesystem::path pathA = folder / ("kova-outputfiletest-a-" + seed + ".txt");
  const std::filesystem::path pathB = folder / ("kova-outputfiletest-b-" + seed + ".txt");
  const std::filesystem::path pathC = folder / ("kova-outputfiletest-c-" + seed + ".txt");
  std::string longLine;
  for (int i = 0; longLine.size() < 300000; ++i) longLine += std::to_string(i) + '\t';
  for (int round = 0; round < 3; ++round) {
    std::string expectedA, expectedB;
    {
      OutputFile a, b;
      a.Create(pathA.string());
      b.Create(pathB.string());
      for (int i = 0; i < 5000; ++i) {
        const std::string lineA = "a" + std::to_string(round) + "\t" + std::to_string(i);
        const std::string lineB = "b" + std::to_string(i * 7);
        a.WriteLine(lineA);
        b.WriteLine(lineB);
        expectedA += lineA + "\r\n";
        expectedB += lineB + "\r\n";
      }
      a.WriteLine(longLine);
      expectedA += longLine + "\r\n";
      // The moved file writes on while the emptied one is opened anew.
      OutputFile moved(std::move(b));
      b.Create(pathC.string());
      std::string expectedC;
      for (int i = 0; i < 5000; ++i) {
        moved.WriteLine("m" + std::to_string(i));
        b.WriteLine("c" + std::to_string(i));
        expectedB += "m" + std::to_string(i) + "\r\n";
        expectedC += "c" + std::to_string(i) + "\r\n";
      }
      moved.Write("end");
      expectedB += "end";
      moved.Close();
      b.Close();
      EXPECT_EQ(ReadBytes(pathC), expectedC) << "round " << round;
      if (round != 1) a.Close();  // in round 1 the destructor closes it
    }
    EXPECT_EQ(ReadBytes(pathA), expectedA) << "round " << round;
    EXPECT_EQ(ReadBytes(pathB), expectedB) << "round " << round;
  }
  std::filesystem::remove(pathA);
  std::filesystem::remove(pathB);
  std::filesystem::remove(pathC);
}

// Lines built in place in the file's buffer: ended, dropped, grown past the
// buffer (which sends the lines before to the file, or, for a line longer
// than the buffer, enlarges it) and mixed with lines written whole.
TEST(OutputFileTest, LinesBuiltInPlaceKeepTheirBytes) {
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() /
      ("kova-outputfiletest-inplace-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + ".txt");
  const auto build = [](OutputFile& file, const std::string& text, bool commit) {
    std::size_t room = 0;
    char* line = file.OpenLine(room);
    std::size_t used = 0;
    // A few bytes at a time, as a row writes its cells.
    while (used < text.size()) {
      const std::size_t count = std::min<std::size_t>(7, text.size() - used);
      if (room - used < count) line = file.LineRoom(used, count, room);
      std::memcpy(line + used, text.data() + used, count);
      used += count;
    }
    if (commit)
      file.CommitLine(used);
    else
      file.DropLine();
  };
  std::string expected;
  {
    OutputFile file;
    file.Create(path.string());
    std::string huge;
    for (int i = 0; huge.size() < 3 * OutputFile::BufferSize; ++i) huge += std::to_string(i) + '\t';
    for (int i = 0; i < 20000; ++i) {
      const std::string text = "row " + std::to_string(i) + std::string(static_cast<std::size_t>(i % 97), 'x');
      const bool commit = i % 5 != 3;
      build(file, text, commit);
      if (commit) expected += text + "\r\n";
      if (i % 1000 == 0) {
        file.WriteLine("whole " + std::to_string(i));
        expected += "whole " + std::to_string(i) + "\r\n";
      }
      if (i == 12345) {
        build(file, huge, true);
        expected += huge + "\r\n";
      }
    }
    build(file, "", true);
    expected += "\r\n";
    build(file, "dropped at the end", false);
    file.Close();
  }
  EXPECT_EQ(ReadBytes(path), expected);
  std::filesystem::remove(path);
}

// Between OpenLine and CommitLine or DropLine nothing else reaches the file:
// a write or a second line meanwhile throws and leaves the open line as it is.
TEST(OutputFileTest, NothingIsWrittenWhileALineIsOpen) {
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() /
      ("kova-outputfiletest-open-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + ".txt");
  {
    OutputFile file;
    file.Create(path.string());
    std::size_t room = 0;
    char* line = file.OpenLine(room);
    std::memcpy(line, "open", 4);
    const std::vector<std::function<void()>> writes = {
        [&] { file.WriteLine("x"); }, [&] { file.WriteAsciiLine("x"); }, [&] { file.Write("x"); },
        [&] { file.OpenLine(room); }};
    for (std::size_t i = 0; i < writes.size(); ++i) EXPECT_THROW(writes[i](), NumberedError) << i;
    file.CommitLine(4);
    file.WriteLine("after");
    file.Close();
  }
  EXPECT_EQ(ReadBytes(path), "open\r\nafter\r\n");
  std::filesystem::remove(path);
}

}  // namespace
