#include "netpost/CommonServices.h"

#include <filesystem>
#include <system_error>

#include "common/DateTime.h"

namespace NetPostServices {

// TODO: route FileExists, FileName and ContentType through FileUtilities and
// Registry once those are in the tree.
bool FileExists(const std::string& path) {
  if (path.empty()) return false;
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

std::string FileName(const std::string& path) {
  size_t slash = path.find_last_of('\\');
  if (slash == std::string::npos) slash = path.find_last_of('/');
  if (slash == std::string::npos) return {};
  return path.substr(slash + 1);
}

long long FileSize(const std::string& path) {
  std::error_code error;
  auto size = std::filesystem::file_size(path, error);
  if (error) return -1;
  return static_cast<long long>(size);
}

std::string ContentType(const std::string& name, const std::string& fallback) {
  (void)name;
  return fallback;
}

std::string MailDate() { return DateTime::DateString(0); }

}  // namespace NetPostServices
