/*
 * Shortens document paths for display and finds the template a data file opens with. A type word
 * becomes an index into the type list, and that index picks the primary folder a path is shortened
 * against. The shortened text is for display, while a template name goes through DocumentPath
 * before it is returned.
 */
#include "kovadesk/shell/DocumentPaths.h"

#include "common/FileUtilities.h"
#include "kovadesk/shell/FileTypeQueries.h"
#include "kovadesk/shell/ProgramState.h"

namespace Shell {

int DocumentTypeIndex(std::string_view typeWord) {
  const auto& types = DocumentTypes();
  for (size_t i = 0; i < types.size(); ++i)
    if (types[i].Word == typeWord) return static_cast<int>(i);
  return -1;
}

std::string DisplayPath(const std::string& path, int typeIndex) {
  const ProgramState& g = Globals();
  std::string shown = path;
  // The range test comes before the array access, so the -1 of an unknown type word skips the
  // primary folder.
  if (g.PathsRelativeToPrimary && typeIndex >= 0 && typeIndex < DocumentTypeCount) {
    const std::string& primary = g.PrimaryBaseDirectory[static_cast<size_t>(typeIndex)];
    if (!primary.empty()) shown = FileUtilities::RelativePath(path, primary);
  }
  if (shown == path && g.PathsRelativeToApp && !g.AppPath.empty()) shown = FileUtilities::RelativePath(path, g.AppPath);
  return ShownPath(shown);
}

std::string CondensedPath(const std::string& shown) {
  return FileUtilities::ParentFolder(shown) + " (" + FileUtilities::FileExtension(shown) + ")";
}

std::string TemplateFor(std::string_view typeWord, const std::string& fileName) {
  std::optional<TypeExtension> entry = FindTypeExtension(typeWord, FileUtilities::FileExtension(fileName));
  if (entry && !entry->Template.empty()) return DocumentPath(entry->Template);
  std::string found = DefaultTemplate(typeWord);
  return found.empty() ? std::string() : DocumentPath(found);
}

}  // namespace Shell
