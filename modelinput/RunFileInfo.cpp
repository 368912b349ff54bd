#include "modelinput/RunFileInfo.h"

#include <istream>
#include <vector>

#include "common/Codepage.h"
#include "common/DateTime.h"
#include "common/FileUtilities.h"
#include "common/RegularFileStream.h"
#include "common/Text.h"

namespace ModelInput {

namespace {

// The next line of `In` without its CR LF; false at the end of the file.
bool NextLine(std::istream& In, std::string& Line) {
  if (!std::getline(In, Line)) return false;
  if (!Line.empty() && Line.back() == '\r') Line.pop_back();
  return true;
}

std::vector<std::string> Cells(const std::string& Line) {
  std::vector<std::string> cells;
  size_t start = 0;
  for (size_t tab; (tab = Line.find('\t', start)) != std::string::npos; start = tab + 1)
    cells.push_back(Line.substr(start, tab - start));
  cells.push_back(Line.substr(start));
  return cells;
}

// A whole number of at most five digits, or none.
std::optional<int32_t> WholeNumber(const std::string& Cell) {
  const std::string text = Text::Trim(Cell);
  if (text.empty() || text.size() > 5) return std::nullopt;
  int32_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

// The day of a table row from its DAY, MONTH and YEAR cells; none for any other line.
std::optional<double> RowDate(const std::string& Line) {
  const std::vector<std::string> cells = Cells(Line);
  if (cells.size() < 4) return std::nullopt;
  const auto day = WholeNumber(cells[1]), month = WholeNumber(cells[2]), year = WholeNumber(cells[3]);
  if (!day || !month || !year || *day < 1 || *day > 31 || *month < 1 || *month > 12 || *year < 100 || *year > 9999)
    return std::nullopt;
  return DateTime::DateSerial(*year, *month, *day);
}

}  // namespace

RunFileInfo ReadRunFileInfo(const std::string& Path, const std::string& OutputTable, bool Dates) {
  RunFileInfo info;
  // A stored name may hold "\" and differ from the file's name in letter case.
  const std::string native = FileUtilities::ResolvePath(Path);
  if (native.empty()) return info;
  // Only a regular file: a pipe would hold the window waiting for a writer.
  FileUtilities::RegularFileStream file(native);
  if (!file) return info;
  info.Exists = true;
  std::string line;
  bool found = false;
  int64_t number = 0;  // of the line read last
  for (bool inBlock = false; !found && NextLine(file, line);) {
    ++number;
    const std::string text = Text::Trim(line);
    if (text == OutputTable) found = true;
    else if (text == "SIMULATION FOR:") inBlock = true;
    else if (text.empty()) inBlock = false;
    else if (inBlock && text.rfind("Description", 0) == 0 && text.find(':') != std::string::npos)
      info.Description = Codepage::ToUtf8(Text::Trim(text.substr(text.find(':') + 1)));
  }
  info.NoTable = !found;
  if (!found || !Dates) return info;
  // The table's two header lines, then its rows.
  for (int header = 0; header < 2; ++header, ++number)
    if (!NextLine(file, line)) return info;
  // The pond model reads every row to the end of the file: a line that is no
  // row (or any line after an empty one) ends the rows part way.
  int64_t emptyAt = 0;  // the first of the empty lines after the rows
  while (NextLine(file, line)) {
    ++number;
    if (emptyAt == 0) {
      if (const std::optional<double> date = RowDate(line)) {
        if (!info.First) info.First = date;
        info.Last = date;
        continue;
      }
      if (!Text::Trim(line).empty()) {
        info.StoppedAt = number;
        break;
      }
      emptyAt = number;
    } else if (!Text::Trim(line).empty()) {
      info.StoppedAt = emptyAt;
      break;
    }
  }
  return info;
}

}  // namespace ModelInput
