#pragma once
// The rules every name the user types for a file or folder follows, shared by
// the new-name prompt and the file selector.

#include <string>

class QObject;
class QValidator;

namespace Files {

// A character the name entries refuse as it is typed: the point (the dialogs
// add the extension themselves) and those no file name may hold.
bool IsRefusedKey(char32_t character);

// A validator for a name entry that refuses the characters above, and control
// characters, as they are typed or pasted.
QValidator* NewNameValidator(QObject* parent);

// The longest name in bytes (UTF-8, as the file system counts): a file system
// takes 255 for a file's whole name, which leaves room for the point and an
// extension the dialogs add.
inline constexpr size_t MaxNameBytes = 240;

// Whether a whole name may be used: not empty, not "." or "..", at most
// MaxNameBytes long, and without "/", "\", """, "*", ":", "<", ">", "?", "|"
// or a control character, so that a name never leaves its folder. Points
// inside the name are allowed.
bool IsAcceptableName(const std::string& name);

// The name with "." and the extension appended, unless the extension is empty
// or the name already ends with them (letter case ignored).
std::string WithExtension(const std::string& name, const std::string& extension);

// The message shown when a name is refused.
std::string RefusedNameMessage(const std::string& name);

}  // namespace Files
