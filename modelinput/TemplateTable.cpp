#include "modelinput/TemplateTable.h"

#include "common/FileUtilities.h"

namespace ModelInput {
namespace {

std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

}  // namespace

void TemplateTable::AddExtension(const std::string& Type, const std::string& Extension, const std::string& Template) {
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

}  // namespace ModelInput
