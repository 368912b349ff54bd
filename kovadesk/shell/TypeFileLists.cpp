#include "kovadesk/shell/TypeFileLists.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

#include "common/ErrorNumber.h"
#include "common/FileUtilities.h"
#include "common/Text.h"
#include "inkwell/EntryList.h"
#include "kovadesk/shell/Document.h"
#include "kovadesk/shell/DocumentPaths.h"
#include "kovadesk/shell/FileTypeQueries.h"
#include "kovadesk/shell/InterfaceGlobals.h"
#include "kovadesk/shell/ProgramState.h"
#include "kovadesk/shell/ShellTrap.h"
#include "tabula/Database.h"
#include "tabula/Descriptions.h"
#include "tabula/EventBlockers.h"
#include "tabula/Field.h"
#include "tabula/GeneralTable.h"
#include "tabula/RecordSet.h"
#include "tabula/format/FileText.h"

namespace Shell {

namespace {

// The line `below` lines under the line `heading` among the first 50 lines of
// the file, none when there is none. The lines are read as every reader of
// the documents reads them (the code page turned into UTF-8, a line longer
// than kDocumentLineCharacters never gathered: the head of a file of one
// endless line ends there), and a file that cannot be read has none.
std::optional<std::string> LineUnder(const std::string& path, std::string_view heading, int below) {
  try {
    TabulaFormat::LineReader in(TabulaFormat::FileSource{FileUtilities::NativePath(path)});
    in.SetLineLimit(kDocumentLineCharacters);
    for (int count = 0; count < 50 && !in.Exhausted(); ++count) {
      if (in.Next() != heading) continue;
      std::string_view line;
      for (int k = 0; k < below; ++k) {
        if (in.Exhausted()) return std::nullopt;
        line = in.Next();
      }
      return std::string(line);
    }
  } catch (const NumberedError&) {
    // The reader's own errors: the file could not be opened or read.
  }
  return std::nullopt;
}

// A model input's description: the line after the title under its "TITLE"
// line (the lines before it, "NOECHO" or "***" notes, are passed over). Only
// the head of the file is read.
std::string TitleDescription(const std::string& path) { return LineUnder(path, "TITLE", 2).value_or(""); }

// A weather data file's description: its editor writes it into the header of
// the date column, followed by "-date" (letter case ignored).
std::string WeatherDescription(const std::string& path) {
  const std::optional<std::string> line = LineUnder(path, "Weather Data", 1);
  if (!line) return {};
  for (size_t start = 0; start <= line->size();) {
    const size_t end = line->find('\t', start);
    const std::string station = Descriptions::StationFromDateHeader(
        line->substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (!station.empty()) return station;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return {};
}

}  // namespace

DescriptionReader::DescriptionReader() = default;
DescriptionReader::~DescriptionReader() = default;

std::string DescriptionReader::Read(const std::string& typeWord, const std::string& path) {
  const DescriptionRule rule = DescriptionRuleOf(typeWord);
  if (rule == DescriptionRule::None || !FileUtilities::IsRegularFile(path)) return {};
  if (rule == DescriptionRule::Run) return TitleDescription(path);
  if (rule == DescriptionRule::Weather) return WeatherDescription(path);
  if (!general_) {
    // Read as a document of the type is (Document::PrepareRead), within its bounds.
    const ProgramState& g = Globals();
    general_ = std::make_unique<Database>();
    general_->SetEventLogInformation(g.LogFile, g.ReportEMail, g.AppName);
    general_->SetReadBounds(kDocumentBytes, kDocumentLineCharacters);
  }
  Database& db = *general_;
  const std::string templateFile = TemplateFor(typeWord, path);
  if (db.TemplateFile() != templateFile) db.SetTemplateFile(templateFile);
  db.SetDataFile(path);
  std::shared_ptr<RecordSet> general = db.AddTable("General");
  general->SkipAll();
  general->AddField("Description", DTString)->SetSkip(false);
  std::shared_ptr<RecordSet> table = GeneralTable::ReadGeneral(db);
  return table->RecordCount() < 1 ? std::string() : table->ValueString("Description");
}

std::string ReadDescription(const std::string& typeWord, const std::string& path) {
  return DescriptionReader().Read(typeWord, path);
}

std::vector<std::string> TypeFiles(const std::string& typeWord) {
  std::vector<std::string> files;
  const std::vector<Shell::TypeExtension> extensions = Shell::TypeExtensions(typeWord);
  const auto ofType = [&](const std::string& name) {
    const std::string extension = FileUtilities::FileExtension(name);
    return std::any_of(extensions.begin(), extensions.end(), [&](const Shell::TypeExtension& e) {
      return Text::CompareText(e.Extension, extension, true) == 0;
    });
  };
  const auto entries = [](const std::string& folder, bool folders) {
    std::vector<std::string> names;
    std::error_code error;
    // Of the files only regular ones (or links to them): a pipe or a device is
    // never offered as a document.
    for (const auto& entry : std::filesystem::directory_iterator(FileUtilities::NativePath(folder), error))
      if (folders ? entry.is_directory(error) : entry.is_regular_file(error))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  };
  const auto join = [](const std::string& folder, const std::string& name) {
    return folder + (folder.empty() || folder.back() == '/' ? "" : "/") + name;
  };
  // A group type's documents lie two folders down: <location>/<name>/<name>.<extension>.
  const bool group = Shell::IsGroupType(typeWord);
  for (const std::string& base : Shell::TypeFolders(typeWord)) {
    std::vector<std::string> folders{base};
    if (group) {
      std::vector<std::string> names;
      for (const std::string& location : entries(base, true))
        for (const std::string& name : entries(join(base, location), true)) names.push_back(join(join(base, location), name));
      folders = std::move(names);
    }
    for (const std::string& folder : folders)
      for (const std::string& name : entries(folder, false))
        if (ofType(name)) files.push_back(join(folder, name));
  }
  return files;
}

std::string ListDisplayText(const std::string& path, const std::string& typeWord, const std::string& description) {
  const Shell::ProgramState& g = Shell::Globals();
  std::string text;
  if (Shell::IsGroupType(typeWord)) {
    // A run's files are shown beside the projects of their group.
    int type = Shell::DocumentTypeIndex(typeWord);
    if (type < 0) type = Shell::DocumentTypeIndex(std::string(Shell::GroupOf(typeWord)) + " Project");
    text = Shell::DisplayPath(path, type);
    if (g.CondenseFieldPondPath) text = Shell::CondensedPath(text);
  } else {
    text = Shell::DisplayPath(path, Shell::DocumentTypeIndex(typeWord));
  }
  if (g.ShowFileDescription && !description.empty()) text += " - " + description;
  return text;
}

void RefreshDisplayTexts(InkWell::EntryList& list, const std::string& typeWord) {
  {
    const EventSwitchBlocker quiet(list.RaiseEvents);
    for (int32_t n = 1; n <= list.NumberEntries(); ++n)
      list.SetDisplayText(n, ListDisplayText(Shell::DocumentPath(list.Key(n)), typeWord, list.Description(n)));
  }
  list.Refresh();
}

void InformFileMissing(const std::string& firstLine, const std::string& path) {
  Shell::Inform("File Missing", Shell::Q(firstLine + "\n'" + path + "'\ndoes not exist."));
}

bool InformUnusableFile(const std::string& firstLine, const std::string& path) {
  if (!FileUtilities::FileExists(path)) {
    InformFileMissing(firstLine, path);
    return true;
  }
  if (!FileUtilities::NotRegularFile(path)) return false;
  Shell::Inform("File Missing", Shell::Q(firstLine + "\n'" + path + "'\nis not a regular file."));
  return true;
}

bool DropDownFileLists() {
  const Shell::ProgramState& g = Shell::Globals();
  return g.FileSelectionMethod == 1 && g.DirectoryAccess != 2;
}

}  // namespace Shell
