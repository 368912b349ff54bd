/*
 * Answers which template a data file of a given type opens with. DataRootTemplates fills a table
 * from the data root's file types file, and For looks up the type with the file's extension first,
 * then the type alone. Names are put in lower case both when stored and when looked up, so the two
 * sides must keep using the same Lower.
 */
#include "modelinput/TemplateTable.h"

#include <algorithm>
#include <set>

#include "common/FileUtilities.h"
#include "tabula/Database.h"
#include "tabula/RecordSet.h"

namespace ModelInput {
namespace {

std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

}  // namespace

void TemplateTable::AddExtension(const std::string& Type, const std::string& Extension, const std::string& Template) {
  // The line break keeps type and extension apart, so that "ab" with "c" and "a" with "bc" are two
  // keys. A later call for the same key replaces the template.
  if (!Template.empty()) byExtension_[Lower(Type) + "\n" + Lower(Extension)] = Template;
}

void TemplateTable::SetDefault(const std::string& Type, const std::string& Template) {
  if (!Template.empty()) defaults_[Lower(Type)] = Template;
}

std::string TemplateTable::For(const std::string& Type, const std::string& FileName) const {
  auto found = byExtension_.find(Lower(Type) + "\n" + Lower(FileUtilities::FileExtension(FileName)));
  if (found != byExtension_.end()) return found->second;
  auto fallback = defaults_.find(Lower(Type));
  return fallback != defaults_.end() ? fallback->second : std::string();
}

std::string DataRootPath(const std::string& Stored, const std::string& DataRoot) {
  std::string absolute = FileUtilities::AbsolutePath(Stored, DataRoot);
  // Only a path that starts with "/" has its "\" changed; one with a drive letter keeps them.
  if (!absolute.empty() && absolute.front() == '/') std::replace(absolute.begin(), absolute.end(), '\\', '/');
  return absolute;
}

TemplateTable DataRootTemplates(const std::string& DataRoot) {
  TemplateTable templates;
  Database files;
  files.SetTemplateFile(DataRootPath("System\\Files.ftmp", DataRoot));
  files.SetDataFile(DataRootPath("System\\Files.ini", DataRoot));
  if (!files.OpenDatabase(Data, false)) return templates;
  // As the program's queries answer: a type's default is its first row's, an
  // extension's template its last row's.
  auto types = files.AddTable("File Types");
  std::set<std::string> seen;
  for (types->MoveFirst(); types->AbsolutePosition() > 0; types->MoveNext()) {
    const std::string type = types->ValueString("Type");
    // A type counts as seen even when its first row has no default template, so a later row of
    // that type cannot supply one.
    if (!seen.insert(Lower(type)).second) continue;
    if (!types->ValueIsNull("Default Template"))
      templates.SetDefault(type, DataRootPath(types->ValueString("Default Template"), DataRoot));
  }
  auto extensions = files.AddTable("File Extensions");
  for (extensions->MoveFirst(); extensions->AbsolutePosition() > 0; extensions->MoveNext())
    if (!extensions->ValueIsNull("Template"))
      templates.AddExtension(extensions->ValueString("Type"), extensions->ValueString("Extension"),
                             DataRootPath(extensions->ValueString("Template"), DataRoot));
  return templates;
}

}  // namespace ModelInput
