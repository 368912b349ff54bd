/*
 * Answers questions about document types from the shared tables in Globals() and from fixed type
 * names. Table questions about a known type go through RowsOfType, which hands back copied rows
 * already matched to the type; each query then picks cells by position. TypeOfExtension reads its
 * table directly because it searches by extension. The grouping and description queries work from
 * type names, IsGroupType and GroupTypes instead.
 */
#include "kovadesk/shell/FileTypeQueries.h"

#include "kovadesk/shell/ProgramState.h"
#include "tabula/RecordSet.h"
#include "tabula/format/ValueText.h"

namespace Shell {

namespace {

bool SameText(const VariantValue& stored, std::string_view text) {
  return TabulaFormat::CompareTextNoCase(stored.ToText(), text) == 0;
}

// A "Primary" cell: a Boolean, or a number that is not 0.
bool IsSet(const VariantValue& value) {
  // A cell that is neither Boolean nor readable by NumericValue counts as not set.
  if (value.IsBoolean()) return value.BooleanValue();
  double number = 0;
  return TabulaFormat::NumericValue(value, number) && number != 0;
}

// The rows of a shared table whose "Type" is the type word: copies of the
// fields asked for (the "Type" is field 0 of the copy and left out).
std::vector<RecordSet::Record> RowsOfType(const RecordSetPtr& table, std::string_view typeWord,
                                          std::vector<std::string> fields) {
  std::vector<RecordSet::Record> rows;
  if (!table) return rows;
  // The type goes in front so that row.front() can be tested, and is erased again below. Callers
  // therefore index only what they asked for: with {"Base Directory", "Primary"}, row[0] is the
  // directory and row[1] the flag.
  fields.insert(fields.begin(), "Type");
  for (RecordSet::Record& row : table->CopyStoredRecords(fields)) {
    if (!SameText(row.front(), typeWord)) continue;
    row.erase(row.begin());
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace

std::vector<std::string> TypeFolders(std::string_view typeWord) {
  std::vector<std::string> folders;
  for (const RecordSet::Record& row : RowsOfType(Globals().FileLocationsRS, typeWord, {"Base Directory"}))
    folders.push_back(DocumentPath(row[0].ToText()));
  return folders;
}

std::optional<std::string> TypeFolder(std::string_view typeWord) {
  for (const RecordSet::Record& row : RowsOfType(Globals().FileLocationsRS, typeWord, {"Base Directory", "Primary"}))
    if (IsSet(row[1])) return DocumentPath(row[0].ToText());
  return std::nullopt;
}

std::vector<TypeExtension> TypeExtensions(std::string_view typeWord) {
  std::vector<TypeExtension> extensions;
  for (const RecordSet::Record& row :
       RowsOfType(Globals().FileExtensionsRS, typeWord, {"Extension", "Primary", "Template"}))
    extensions.push_back({row[0].ToText(), IsSet(row[1]), row[2].IsMissing() ? std::string() : row[2].ToText()});
  return extensions;
}

std::string PrimaryExtension(std::string_view typeWord) {
  for (const TypeExtension& entry : TypeExtensions(typeWord))
    if (entry.Primary) return entry.Extension;
  return {};
}

std::optional<TypeExtension> FindTypeExtension(std::string_view typeWord, std::string_view extension) {
  // The list is a temporary that lives only for this loop, so the match can be moved out.
  for (TypeExtension& entry : TypeExtensions(typeWord))
    if (TabulaFormat::CompareTextNoCase(entry.Extension, extension) == 0) return std::move(entry);
  return std::nullopt;
}

std::string TypeOfExtension(std::string_view extension) {
  if (const RecordSetPtr& table = Globals().FileExtensionsRS)
    for (const RecordSet::Record& row : table->CopyStoredRecords({"Type", "Extension"}))
      if (SameText(row[1], extension)) return row[0].ToText();
  return {};
}

std::string DefaultTemplate(std::string_view typeWord) {
  // Returns on the first pass: a first row without a template gives an empty answer even if a
  // later row has one.
  for (const RecordSet::Record& row : RowsOfType(Globals().FileTypesRS, typeWord, {"Default Template"}))
    return row[0].IsMissing() ? std::string() : row[0].ToText();
  return {};
}

DescriptionRule DescriptionRuleOf(std::string_view typeWord) {
  // These comparisons respect letter case, unlike the table lookups: "soil" does not match "Soil".
  if (typeWord == "Climate" || typeWord == "Evaporation Defaults" || typeWord == "Crop" || typeWord == "Management" ||
      typeWord == "Soil")
    return DescriptionRule::General;
  // The project names below must be tested before IsGroupType, which would otherwise turn a
  // project that is a group type into Run.
  if (typeWord == "Climate Data") return DescriptionRule::Weather;
  if (typeWord == "Field Project" || typeWord == "Pond Project") return DescriptionRule::Project;
  if (IsGroupType(typeWord)) return DescriptionRule::Run;
  return DescriptionRule::None;
}

std::string_view GroupOf(std::string_view typeWord) {
  // Only the Field types are named; every other group type falls through to "Pond", so a new Field
  // type must be added here.
  if (typeWord == "Field Project" || typeWord == "Field Manual Run" || typeWord == "Field Pond Input") return "Field";
  if (IsGroupType(typeWord)) return "Pond";
  return {};
}

std::vector<std::string_view> TypesOfGroup(std::string_view group) {
  // An empty group yields no types, rather than matching a type for which GroupOf returns "".
  std::vector<std::string_view> types;
  for (std::string_view type : GroupTypes())
    if (!group.empty() && GroupOf(type) == group) types.push_back(type);
  return types;
}

}  // namespace Shell
