#include "kovadesk/shell/TypeFileLists.h"

#include <algorithm>
#include <filesystem>
#include <memory>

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
#include "tabula/EventBlockers.h"
#include "tabula/Field.h"
#include "tabula/GeneralTable.h"
#include "tabula/RecordSet.h"

namespace Shell {

std::string ReadDescription(const std::string& typeWord, const std::string& path) {
  if (!FileUtilities::IsRegularFile(path)) return {};
  Document document(typeWord);
  document.SetPath(path);
  std::shared_ptr<Database> db = document.PrepareRead();
  std::shared_ptr<RecordSet> general = db->AddTable("General");
  general->SkipAll();
  general->AddField("Description", DTString)->SetSkip(false);
  std::shared_ptr<RecordSet> table = GeneralTable::ReadGeneral(*db);
  return table->RecordCount() < 1 ? std::string() : table->ValueString("Description");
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
