#include "kovadesk/shell/DataRoot.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "common/RegularFileStream.h"
#include "common/Text.h"

namespace fs = std::filesystem;

namespace Shell {

namespace {

// A file whose absence is the user's choice: only an unfinished fill adds it.
bool IsUserChoice(const fs::path& relative) {
  return Text::LowerCase(relative.generic_string()) == "system/nutrient.ini";
}

// The temporary name a file is copied under before it is renamed into place.
fs::path PartName(const fs::path& target) { return fs::path(target.string() + ".kova-part"); }

void NotifyFill(const FillObserver& observe, FillStep step, const std::string& relative) {
  if (observe) observe(step, relative);
}

}  // namespace

// Each line after the "File Locations" header up to an empty line.
std::vector<std::string> LocationFolders(std::istream& in) {
  std::vector<std::string> folders;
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
      // Only folders inside the root: no absolute path, no way up out of it.
      const bool up = folder == ".." || folder.rfind("../", 0) == 0 || folder.find("/../") != std::string::npos ||
                      (folder.size() >= 3 && folder.compare(folder.size() - 3, 3, "/..") == 0);
      if (!folder.empty() && folder.front() != '/' && !up) folders.push_back(folder);
    }
  }
  return folders;
}

FillReport FillDataRoot(const std::string& root, const std::string& shipped, const FillObserver& observe) {
  FillReport report;
  fs::path rootPath(root), shippedPath(shipped);
  const fs::path marker = rootPath / FillMarkerName;
  report.FirstStart = !fs::is_regular_file(marker);
  fs::create_directories(rootPath);
  if (fs::is_directory(shippedPath)) {
    // Sorted, so that a fill always runs in the same order (the tests cut it off by count).
    std::vector<fs::path> files;
    for (auto it = fs::recursive_directory_iterator(shippedPath); it != fs::recursive_directory_iterator(); ++it)
      if (it->is_regular_file()) files.push_back(it->path());
    std::sort(files.begin(), files.end());
    for (const fs::path& source : files) {
      const fs::path relative = fs::relative(source, shippedPath);
      if (!report.FirstStart && IsUserChoice(relative)) continue;
      const fs::path target = rootPath / relative;
      const fs::path part = PartName(target);
      std::error_code ignored;
      if (fs::exists(fs::symlink_status(target))) {
        fs::remove(part, ignored);  // left by a fill that was cut off after this file was placed
        continue;
      }
      fs::create_directories(target.parent_path());
      fs::copy_file(source, part, fs::copy_options::overwrite_existing);
      // Shipped files may be read-only where they are installed; the copy is the user's.
      fs::permissions(part, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add);
      NotifyFill(observe, FillStep::Copied, relative.generic_string());
      fs::rename(part, target);
      NotifyFill(observe, FillStep::Placed, relative.generic_string());
      report.Added.push_back(relative.generic_string());
    }
  }
  {
    // Only a regular file: a pipe in its place would hold the start for ever.
    FileUtilities::RegularFileStream files((rootPath / "System" / "Files.ini").string());
    const std::vector<std::string> folders = LocationFolders(files);
    for (size_t i = 0; i < folders.size() && i < MaxLocationFolders; ++i) fs::create_directories(rootPath / folders[i]);
    report.FoldersNotMade = folders.size() > MaxLocationFolders ? folders.size() - MaxLocationFolders : 0;
  }
  NotifyFill(observe, FillStep::FoldersMade, {});
  if (report.FirstStart) {
    const fs::path part = PartName(marker);
    {
      std::ofstream out(part, std::ios::binary | std::ios::trunc);
      out << "The shipped data has been copied here completely.\r\n";
      if (!out.flush()) throw fs::filesystem_error("cannot write the fill marker", part, std::make_error_code(std::errc::io_error));
    }
    fs::rename(part, marker);
    NotifyFill(observe, FillStep::Marked, {});
  }
  return report;
}

std::string FoldersNotMadeMessage(const FillReport& report) {
  return "The file types file names " + std::to_string(MaxLocationFolders + report.FoldersNotMade) +
         " location folders; only the first " + std::to_string(MaxLocationFolders) + " were made.";
}

}  // namespace Shell
