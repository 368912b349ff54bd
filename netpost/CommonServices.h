#pragma once
// The few shared routines of the common library that NetPost's message writer
// uses, in one place.

#include <string>

namespace NetPostServices {

// True when the path names an existing file (not a folder).
bool FileExists(const std::string& path);
// The name part of a path (after the last "\" or "/").
std::string FileName(const std::string& path);
// Size of a file in bytes; -1 when it cannot be read.
long long FileSize(const std::string& path);
// The MIME type of a file name by its extension, else `fallback`.
std::string ContentType(const std::string& name, const std::string& fallback);
// The present local date and time in the e-mail header form.
std::string MailDate();

}  // namespace NetPostServices
