// The writer never writes a model input from a linked file it could not read
// whole, or from one that holds none of its type's tables: the write stops
// with a "Data Error" naming the file, and the earlier input stays byte for
// byte. What a whole file leaves empty or unconverted keeps its rules.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "common/Errors.h"
#include "modelinput/tests/FieldInputTestSupport.h"
#include "tabula/Database.h"
#include "tabula/RecordSet.h"

using namespace FieldInputTest;
namespace fs = std::filesystem;

namespace {

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteBytes(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// The file's bytes with the first `from` replaced by `to`; with `from` empty, `to` alone.
void Spoil(const fs::path& path, const std::string& from, const std::string& to) {
  std::string bytes = ReadBytes(path);
  if (from.empty()) {
    bytes = to;
  } else {
    const size_t at = bytes.find(from);
    ASSERT_NE(at, std::string::npos) << from << " not in " << path;
    bytes.replace(at, from.size(), to);
  }
  WriteBytes(path, bytes);
}

// Records the trap's reports and answers them as a user who passes over them.
struct PromptScope {
  Errors::RecordingPrompt prompt;
  PromptScope() { Errors::SetDefaultPrompt(&prompt); }
  ~PromptScope() { Errors::SetDefaultPrompt(nullptr); }
};

const char kBinary[] = "\x7f" "ELF\x02\x01\x01\0\0\0\r\n\x03\0>\0\xff\xfe garbage\r\n";
const std::string kBinaryBytes(kBinary, sizeof kBinary - 1);

}  // namespace

TEST(LinkedFileRead, ASpoiledLinkedFileStopsTheWriteAndKeepsTheEarlierInput) {
  const std::string stopped = "could not be read whole: the read stopped at an error.";
  const std::string none = "holds none of the tables of";
  struct Case {
    const char* name;
    std::function<void(Study&)> prepare;  // before the spoiling
    std::string file;                     // under the study's root
    std::string from, to;                 // the spoiling (`from` empty: the whole file)
    std::string kind;                     // how the message names the file
    std::string fault;
    size_t reports;  // the trap's reports of the read
  };
  const Case cases[] = {
      // Read as far as the bad row, the days after it would be written as missing.
      {"a climate data date of year 99999", {}, "Climate Data/wx.kcd", "06/01/2003", "06/01/99999",
       "The climate data file", stopped, 1},
      {"climate data with no weather table", {}, "Climate Data/wx.kcd", "", "General\r\nDescription\r\nx\r\n",
       "The climate data file", none, 0},
      // Read as empty tables, the monthly lines would be written as zeros.
      {"an empty evaporation defaults file", {}, "Evaporation Defaults/pan.ked", "", "",
       "The evaporation defaults file", "holds none of the tables of an evaporation defaults file", 0},
      {"a binary evaporation defaults file", {}, "Evaporation Defaults/pan.ked", "", kBinaryBytes,
       "The evaporation defaults file", none, 0},
      {"a crop curve date of year 99999", {}, "Crop/corn.kcr", "Jun 01, 2000", "Jun 01, 99999", "The crop file",
       stopped, 1},
      // The tables after the bad date would be lost.
      {"a management file cut by a bad date",
       [](Study& study) {
         study.WriteManagement([](Database& d) {
           Add(d, "Irrigation", {{"Rotation Year", 1}, {"Irrigation Method", "None"},
                                 {"Start Date", VariantValue::Date(Day(2003, 6, 1))}});
           Add(d, "Applied Chemicals", {{"Rotation Year", 1}, {"Date", VariantValue::Date(Day(2003, 5, 1))},
                                        {"Nitrate", 40.0}});
         });
       },
       "Management/m.kmg", "Jun 01, 2003", "Jun 01, 99999", "The management file", stopped, 1},
      {"an empty soil file", {}, "Soil/s.ksl", "", "", "The soil file", none, 0},
      {"a binary climate file", {}, "Climate/site.kcl", "", kBinaryBytes, "The climate file", none, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Study study;
    study.WriteAll();
    if (c.prepare) c.prepare(study);
    // The same project writes its input while the files are whole.
    ASSERT_TRUE(study.Write());
    const std::string earlier = study.Bytes();
    const fs::path file = study.Root() / c.file;
    Spoil(file, c.from, c.to);

    PromptScope prompts;
    RecordingHost host;
    try {
      study.Write(host);
      ADD_FAILURE() << "the write did not stop";
    } catch (const ModelInput::InputError& error) {
      EXPECT_EQ(error.Title, "Data Error");
      EXPECT_NE(error.Text.find(c.kind + " \"" + file.string() + "\""), std::string::npos) << error.Text;
      EXPECT_NE(error.Text.find(c.fault), std::string::npos) << error.Text;
    }
    EXPECT_EQ(prompts.prompt.Calls.size(), c.reports);
    EXPECT_TRUE(host.questions.empty());
    EXPECT_TRUE(study.Bytes() == earlier) << "the earlier input was written over";
    size_t files = 0;
    for (const auto& entry : fs::directory_iterator(study.Root() / "Field/f")) files += entry.is_regular_file();
    EXPECT_EQ(files, 1u);
  }
}

// A whole file keeps the rules of its tables: empty distribution and
// coefficient tables give the fixed zero lines, and a weather cell that
// converts to no number is a missing day, written "-999".
TEST(LinkedFileRead, WhatAWholeFileLeavesEmptyOrUnconvertedKeepsItsRules) {
  Study study;
  study.WriteAll();
  study.WriteEvaporationDefaults([](Database& d) {
    for (const char* table : {"Monthly Distribution", "PET Coefficient"}) {
      auto set = d.AddTable(table);
      set->MoveFirst();
      set->DeleteRecord();
    }
  });
  std::string weather = ReadBytes(study.Root() / "Climate Data/wx.kcd");
  const size_t row = weather.find("\r\n06/01/2003\t");
  ASSERT_NE(row, std::string::npos);
  const size_t cell = weather.find('\t', row + 2) + 1;
  weather.replace(cell, weather.find('\t', cell) - cell, "n/a");
  WriteBytes(study.Root() / "Climate Data/wx.kcd", weather);

  PromptScope prompts;
  ASSERT_TRUE(study.Write());
  EXPECT_TRUE(prompts.prompt.Calls.empty());
  const std::vector<std::string> lines = study.Lines();
  const int monthly = Find(lines, "MONTHLY - Mean daily estimated evap (inch/day) for each month, for missing daily "
                                  "evap values, and estimated evap to PET coefficient.");
  ASSERT_NE(monthly, -1);
  EXPECT_EQ(lines[static_cast<size_t>(monthly) + 1],
            "   0.0000 0.0000 0.0000 0.0000 0.0000 0.0000 0.0000 0.0000 0.0000 0.0000 0.0000 0.0000");
  EXPECT_EQ(lines[static_cast<size_t>(monthly) + 2],
            "   0.00   0.00   0.00   0.00   0.00   0.00   0.00   0.00   0.00   0.00   0.00   0.00");
  const std::vector<std::string> precipitation = study.Block("PRECIPITATION DATA (in/day)");
  ASSERT_GE(precipitation.size(), 8u);
  EXPECT_EQ(precipitation[7].substr(0, 12), "  -999  0.10");  // Jun 01 missing, Jun 02 read
}
