#pragma once
// What the file types file says about a document type, asked by any window.
//
// The file types tables (types, locations, extensions) are shared by the whole
// program and edited only by the program options dialog. Windows never walk
// them: they ask these queries, which answer with copies and leave the tables'
// current records, filters and sort as they found them, so that no window's
// question disturbs another's or the options dialog's view.
//
// A type word and an extension compare as the tables' own lookups do: equal as
// text, letter case ignored. Without the tables (a program or a test that never
// read them) every query answers as for an unknown type.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Shell {

// The base directories of the type's locations, absolute (DocumentPath), in the
// tables' order.
std::vector<std::string> TypeFolders(std::string_view typeWord);
// The base directory of the type's primary location, absolute; none when the
// type has no primary location.
std::optional<std::string> TypeFolder(std::string_view typeWord);

// One of a type's extensions.
struct TypeExtension {
  std::string Extension;
  bool Primary = false;
  std::string Template;  // as stored (DocumentPath makes it absolute); empty: none of its own
};
// The type's extensions in the tables' order.
std::vector<TypeExtension> TypeExtensions(std::string_view typeWord);
// The type's primary extension; empty when none is primary.
std::string PrimaryExtension(std::string_view typeWord);
// The type's entry of `extension`, or none when the type does not have it.
std::optional<TypeExtension> FindTypeExtension(std::string_view typeWord, std::string_view extension);
// The type that has `extension` (the first such row); empty when none has it.
std::string TypeOfExtension(std::string_view extension);
// The type's "Default Template" as stored; empty when the type has none.
std::string DefaultTemplate(std::string_view typeWord);
// (The template a given file opens with: TemplateFor, DocumentPaths.h.)

// Where the description the file selector shows for a document comes from.
enum class DescriptionRule {
  None,     // the type's documents carry no description
  General,  // the "Description" of the "General" table, read with the type's template
  Weather,  // the weather data header: the date column's heading before "-date"
  Project,  // as General, for the project files
  Run,      // a model input's line under "TITLE"
};
DescriptionRule DescriptionRuleOf(std::string_view typeWord);

// The two groups of group types (GroupTypes in ProgramState.h), named as the
// file selector names a group folder's documents: "Field" for the field
// project, its manual run and pond input, "Pond" for the pond's three.
// The group of a type ("" for a type outside both), and the types of a group.
std::string_view GroupOf(std::string_view typeWord);
std::vector<std::string_view> TypesOfGroup(std::string_view group);

}  // namespace Shell
