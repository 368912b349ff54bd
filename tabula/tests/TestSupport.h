/*
 * Helpers that give a test an isolated folder, exact file contents and one example data set.
 * DefineExample, FillExample and kExampleFile describe the same two tables as layout, records and
 * file text, so a change to one has to be carried into the others. DefineExample comes before
 * FillExample on the same Database, because the filling looks the tables up by name.
 */
#pragma once
// Small helpers shared by the database tests: a scratch folder, file bytes, and
// the tables of the worked example.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "tabula/Database.h"

namespace tabula_test {

// A file that cannot be opened yields an empty string, just as an empty file does.
inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  // Binary mode keeps "\r\n" from being translated on Windows.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Shows control characters so that a byte-for-byte difference is readable.
inline std::string Visible(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\t') out += "<TAB>";
    else if (c == '\r') out += "<CR>";
    else if (c == '\n') out += "<LF>\n";
    else out += c;
  }
  return out;
}

class ScratchFolder {
 public:
  ScratchFolder() {
    // The process id separates test programs running at once; the counter separates folders within
    // one.
    path_ = std::filesystem::temp_directory_path() /
            ("tabula-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~ScratchFolder() {
    std::error_code ec;
    // A test may have taken away write access, which would stop the removal. The error_code
    // overloads keep filesystem errors from throwing out of the destructor.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(path_, ec);
  }
  std::string File(const std::string& name) const { return (path_ / name).string(); }
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
  static inline int counter_ = 0;
};

// The two tables of the worked example: "General" in rows, "Layers" in columns.
inline void DefineExample(Database& db) {
  auto general = db.AddTable("General");
  general->SetTable(DataArrangement::Rows, "\t", false);
  // Pads the names in the file: "Title" gets seven blanks before the tab.
  general->SetNameWidth(12);
  general->AddField("Title", DTString);
  general->AddField("Area", DTDouble);
  general->AddField("Irrigated", DTBoolean);
  auto layers = db.AddTable("Layers");
  layers->SetTable(DataArrangement::Columns, "\t", true);
  layers->AddField("Depth", DTDouble, "", "", "", 6)->SetUnits("in");
  layers->AddField("Sand", DTDouble, "", "", "", 5)->SetUnits("%");
  layers->AddField("Name", DTString);
}

inline void FillExample(Database& db) {
  auto general = db.GetTable("General");
  general->AddRecord(std::vector<VariantValue>{"Title", "Area", "Irrigated"},
                     std::vector<VariantValue>{"North field", 12.5, true});
  auto layers = db.GetTable("Layers");
  layers->AddRecord(std::vector<VariantValue>{"Depth", "Sand", "Name"}, std::vector<VariantValue>{6.0, 40.5, "Top"});
  // The ampersand exercises escaping: the file text holds "A&amp;B".
  layers->AddRecord(std::vector<VariantValue>{"Depth", "Sand", "Name"}, std::vector<VariantValue>{12.0, 35.0, "A&B"});
}

inline const char* kExampleFile =
    "General\r\n"
    "Title       \tNorth field\r\n"
    "Area        \t12.5\r\n"
    "Irrigated   \t-1\r\n"
    "\r\n"
    "Layers\r\n"
    "Depth \tSand \tName\r\n"
    "in    \t%    \t\r\n"
    "     6\t 40.5\tTop\r\n"
    "    12\t   35\tA&amp;B\r\n";

}  // namespace tabula_test
