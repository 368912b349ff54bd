#include "kovadesk/shell/DataRoot.h"

#include <filesystem>
#include <fstream>

#include "common/Text.h"

namespace fs = std::filesystem;

namespace Shell {

namespace {

bool IsTemplate(const fs::path& path) {
  return Text::LowerCase(path.extension().string()) == ".ftmp";
}

// The "Base Directory" values of the data root's file types file's "File
// Locations" table: each line after that table's header up to an empty line.
std::vector<std::string> LocationFolders(const fs::path& filesFile) {
  std::vector<std::string> folders;
  std::ifstream in(filesFile, std::ios::binary);
  std::string line;
  bool inTable = false, header = false;
  int column = -1;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!inTable) {
      inTable = line == "File Locations";
      header = inTable;
      continue;
    }
    if (line.empty()) break;
    // A TAB at the line's end gives an empty last cell, which names no folder.
    const std::vector<std::string> cells = Text::SplitText(line, "\t");
    if (header) {
      header = false;
      for (size_t i = 0; i < cells.size(); ++i)
        if (cells[i].find("Base Directory") == 0) column = static_cast<int>(i);
      continue;
    }
    if (column >= 0 && static_cast<size_t>(column) < cells.size()) {
      std::string folder = cells[column];
      while (!folder.empty() && folder.back() == ' ') folder.pop_back();
      for (char& c : folder)
        if (c == '\\') c = '/';
      if (!folder.empty() && folder.front() != '/') folders.push_back(folder);
    }
  }
  return folders;
}

}  // namespace

std::string DefaultEventLogFile() { return CommonGui::UserStateFolder() + "/KOVA.log"; }

FillReport FillDataRoot(const std::string& root, const std::string& shipped) {
  FillReport report;
  fs::path rootPath(root), shippedPath(shipped);
  report.FirstStart = !fs::is_directory(rootPath / "System");
  fs::create_directories(rootPath);
  if (fs::is_directory(shippedPath)) {
    for (auto it = fs::recursive_directory_iterator(shippedPath); it != fs::recursive_directory_iterator(); ++it) {
      if (!it->is_regular_file()) continue;
      if (!report.FirstStart && !IsTemplate(it->path())) continue;
      fs::path relative = fs::relative(it->path(), shippedPath);
      fs::path target = rootPath / relative;
      if (fs::exists(target)) continue;
      fs::create_directories(target.parent_path());
      fs::copy_file(it->path(), target);
      // Shipped files may be read-only where they are installed; the copy is the user's.
      fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add);
      report.Added.push_back(relative.generic_string());
    }
  }
  for (const std::string& folder : LocationFolders(rootPath / "System" / "Files.ini"))
    fs::create_directories(rootPath / folder);
  return report;
}

}  // namespace Shell
