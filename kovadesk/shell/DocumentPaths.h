#pragma once
// How every window names and opens its document files: the display path shown
// in captions, lists and questions, and the template a data file is opened with.

#include <string>
#include <string_view>

namespace Shell {

// The index of a document type word in DocumentTypes() (the order of
// PrimaryBaseDirectory); -1 for a word outside the ten.
int DocumentTypeIndex(std::string_view typeWord);

// The display path of `path` (absolute) for the document type at `typeIndex`
// (DocumentTypeIndex): relative to the type's primary folder when the option
// PathsRelativeToPrimary is on and the file lies under that folder; else, when
// that left the path as it was, relative to the data root when
// PathsRelativeToApp is on and the file lies under it; else the full path.
// Folders compare without regard to letter case. An index outside the ten
// types has no primary folder. The result is in the form a user reads
// (ShownPath: "/" between the folders). Project windows condense the result further
// themselves when CondenseFieldPondPath is on.
std::string DisplayPath(const std::string& path, int typeIndex);

// A display path of a field or pond document condensed to its folder and, in
// brackets, its extension: "Field/a/a.fpin" is shown as "Field/a (fpin)". Such
// a document lies in a folder of its own and bears the folder's name.
std::string CondensedPath(const std::string& shown);

// The template a data file of document type `typeWord` is opened with, made
// absolute against the data root: the "Template" of the type's row in the file
// extensions table whose "Extension" is the file's extension (letter case
// ignored); when there is no such row, or its "Template" is empty, the type's
// "Default Template" of the file types table; else empty: no template (a new
// Database then opens the file without one, one that has a template keeps it).
// Asked through the file type queries: the shared tables are left as they were.
std::string TemplateFor(std::string_view typeWord, const std::string& fileName);

}  // namespace Shell
