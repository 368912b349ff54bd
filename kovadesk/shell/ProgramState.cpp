/*
 * Holds the one state object and the two fixed type tables behind the shell, and translates paths
 * between their stored, absolute and shown forms. Lookups walk the tables in order. DocumentPath
 * and StoredPath both read AppPath from the state, so it has to be set before either is called.
 */
#include "kovadesk/shell/ProgramState.h"

#include <algorithm>

#include "common/FileUtilities.h"
#include "tabula/RecordSet.h"
#include "units/UnitConversion.h"

namespace Shell {

const std::array<DocumentType, DocumentTypeCount>& DocumentTypes() {
  static const std::array<DocumentType, DocumentTypeCount> types{{
      {"Field Project", "FormFieldProject", true},
      {"Field Manual Run", "FormFieldManualRun", true},
      {"Pond Project", "FormPondProject", true},
      {"Pond Manual Run", "FormPondManualRun", true},
      {"Climate", "FormClimate", true},
      {"Climate Data", "FormClimateData", true},
      {"Evaporation Defaults", "FormEvaporationDefaults", true},
      {"Crop", "FormCrop", true},
      {"Management", "FormManagement", true},
      {"Soil", "FormSoil", false},
  }};
  return types;
}

const DocumentType* FindDocumentType(std::string_view word) {
  for (const DocumentType& type : DocumentTypes())
    if (type.Word == word) return &type;
  return nullptr;
}

const std::array<std::string_view, GroupTypeCount>& GroupTypes() {
  static const std::array<std::string_view, GroupTypeCount> types{
      "Field Project", "Field Manual Run", "Field Pond Input", "Pond Project", "Pond Manual Run", "Pond Pond Input"};
  return types;
}

bool IsGroupType(std::string_view word) {
  return std::find(GroupTypes().begin(), GroupTypes().end(), word) != GroupTypes().end();
}

ProgramState& Globals() {
  static ProgramState state;
  return state;
}

// Assigns over the existing object, so a reference taken earlier from Globals() stays valid and
// sees the fresh values; the old state's shares in its record sets are released.
void ResetGlobals() { Globals() = ProgramState(); }

std::string DocumentPath(const std::string& path) {
  std::string absolute = FileUtilities::AbsolutePath(path, Globals().AppPath);
  // A path such as "C:\Data" does not start with "/" and keeps its backslashes.
  if (!absolute.empty() && absolute.front() == '/') std::replace(absolute.begin(), absolute.end(), '\\', '/');
  return absolute;
}

std::string StoredPath(const std::string& path) {
  const std::string& root = Globals().AppPath;
  std::string absolute = DocumentPath(path);
  if (root.empty() || absolute.size() <= root.size() + 1) return absolute;
  std::string base = root.back() == '/' ? root : root + "/";
  // The base ends in "/", so with the root "/data" the path "/database/a.ini" stays whole, while
  // "/data/System/a.ini" becomes "System\a.ini".
  if (absolute.compare(0, base.size(), base) != 0) return absolute;
  std::string rest = absolute.substr(base.size());
  std::replace(rest.begin(), rest.end(), '/', '\\');
  return rest;
}

std::string ShownPath(const std::string& path) {
  std::string native = FileUtilities::NativePath(path);
  return native.empty() ? path : native;
}

}  // namespace Shell
