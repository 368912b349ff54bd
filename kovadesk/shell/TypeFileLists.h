#pragma once
// The lists of a document type's files that file entries drop down: which files
// of the type's folders they hold, what each item shows (its display path and
// description), and whether entries drop them down at all.

#include <memory>
#include <string>
#include <vector>

class Database;
namespace InkWell {
class EntryList;
}

namespace Shell {

// The description of a document, by its type's rule (DescriptionRuleOf): the
// "General" "Description" (a leading record of "=" gives way to the next),
// read with the type's template; a weather data file's date column heading
// before "-date"; a model input's line under its "TITLE". Empty for a type
// without descriptions, and for a file that is missing, no regular file (a
// pipe, a device: never read) or has none. One reader serves a walk over many
// files: the template is loaded only when it changes.
class DescriptionReader {
 public:
  DescriptionReader();
  ~DescriptionReader();
  DescriptionReader(const DescriptionReader&) = delete;
  DescriptionReader& operator=(const DescriptionReader&) = delete;
  std::string Read(const std::string& typeWord, const std::string& path);

 private:
  std::unique_ptr<Database> general_;
};
// The description of one document (a reader of its own).
std::string ReadDescription(const std::string& typeWord, const std::string& path);

// The files of a document type: every regular file (or link to one; never a
// pipe or a device) with one of the type's extensions in one of its folders
// (absolute paths, sorted within each folder); for a group type (a field or
// pond document) every such file two folders below a base directory,
// <location>/<name>/<name>.<extension>, as the file selector keeps them.
std::vector<std::string> TypeFiles(const std::string& typeWord);

// A list item's display text: the display path (for a field or pond
// document, after the file display options of the projects of its group, and
// condensed to its folder and extension when they say so), with " - " and the
// description when the file display option asks for it.
std::string ListDisplayText(const std::string& path, const std::string& typeWord, const std::string& description);

// Rewrites the display texts of a list of the type's files, each item with its
// own description, after the file display options changed.
void RefreshDisplayTexts(InkWell::EntryList& list, const std::string& typeWord);

// Tells the user that a file a list was asked for does not exist: "File
// Missing", `firstLine` ("The selected climate file:"), the path in quotes and
// "does not exist.", each on a line of its own.
void InformFileMissing(const std::string& firstLine, const std::string& path);
// Tells the user, as a list's lookup of a linked file does once, that the file
// cannot be used: a missing one with InformFileMissing; one that is no
// regular file (a device, a pipe) with the same first line and path, then "is
// not a regular file.", under the same title. True when told; nothing for a
// regular file.
bool InformUnusableFile(const std::string& firstLine, const std::string& path);

// Whether file entries drop down the lists of their type's files ("File
// Selection Method" 1, within the standard folders); else their button opens
// the file selector.
bool DropDownFileLists();

}  // namespace Shell
