// The output file writer: UTF-8 text in memory becomes Windows-1252 bytes with
// CR LF line ends, whether the line is plain ASCII (written as it is) or not.

#include "common/OutputFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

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

}  // namespace
