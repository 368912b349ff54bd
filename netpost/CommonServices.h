#pragma once
// The few shared routines of the common library that NetPost's message writer
// uses, in one place.

#include <cctype>
#include <cstdint>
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
// The text without the spaces at its ends.
inline std::string TrimBlanks(const std::string& text) {
  size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}
// The text in ASCII lower and upper case.
inline std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}
inline std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}
// The length of a UTF-8 text in characters, not bytes.
inline int64_t Characters(const std::string& text) {
  int64_t count = 0;
  for (char c : text) {
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
  }
  return count;
}

}  // namespace NetPostServices
