#include "kovadesk/shell/DocumentPaths.h"

#include "common/FileUtilities.h"
#include "kovadesk/shell/ProgramState.h"
#include "tabula/RecordSet.h"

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
  if (g.PathsRelativeToPrimary && typeIndex >= 0 && typeIndex < DocumentTypeCount) {
    const std::string& primary = g.PrimaryBaseDirectory[static_cast<size_t>(typeIndex)];
    if (!primary.empty()) shown = FileUtilities::RelativePath(path, primary);
  }
  if (shown == path && g.PathsRelativeToApp && !g.AppPath.empty()) shown = FileUtilities::RelativePath(path, g.AppPath);
  return ShownPath(shown);
}

std::string TemplateFor(std::string_view typeWord, const std::string& fileName) {
  const ProgramState& g = Globals();
  const VariantValue type{std::string(typeWord)};
  const int32_t equalText = CompareEnum::Equal | CompareEnum::Text;
  if (RecordSet* extensions = g.FileExtensionsRS.get()) {
    extensions->AddFilter("Type", equalText, type, true);
    if (extensions->Find("Extension", equalText, VariantValue(FileUtilities::FileExtension(fileName)),
                         SearchDirectionEnum::Auto, true) >= 1) {
      std::string found = extensions->ValueString("Template");
      if (!found.empty()) return DocumentPath(found);
    }
  }
  if (RecordSet* types = g.FileTypesRS.get()) {
    if (types->Find("Type", equalText, type, SearchDirectionEnum::Auto, true) >= 1) {
      std::string found = types->ValueString("Default Template");
      if (!found.empty()) return DocumentPath(found);
    }
  }
  return {};
}

}  // namespace Shell
