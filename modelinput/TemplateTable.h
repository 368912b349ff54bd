#pragma once
// The templates of the document types, copied from the program's file types
// tables on the GUI thread so that a writer on another thread can open data
// files without them: a type's template for a file is the one its extension
// names, else the type's default template.

#include <map>
#include <string>

namespace ModelInput {

class TemplateTable {
 public:
  // The template of the files of `Type` with `Extension` (compared without
  // regard to ASCII letter case); an empty template adds nothing.
  void AddExtension(const std::string& Type, const std::string& Extension, const std::string& Template);
  void SetDefault(const std::string& Type, const std::string& Template);
  // The template for `FileName` of `Type`; empty when none is known.
  std::string For(const std::string& Type, const std::string& FileName) const;

 private:
  std::map<std::string, std::string> byExtension_;  // "type\nextension" in lower case
  std::map<std::string, std::string> defaults_;     // type in lower case
};

// The templates of every type of the data root's file types file
// ("System\Files.ini", read with "System\Files.ftmp"), absolute against the
// data root with "/": the templates the program takes from its file types
// tables when the user's settings name no other file types file. None when the
// file cannot be read.
TemplateTable DataRootTemplates(const std::string& DataRoot);

// A stored path of the data root's files (relative to `DataRoot`, with "\" or
// "/") made absolute with "/" throughout.
std::string DataRootPath(const std::string& Stored, const std::string& DataRoot);

}  // namespace ModelInput
