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

}  // namespace ModelInput
