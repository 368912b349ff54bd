/*
 * Forwards file, content type and date questions to the common library's helpers and keeps no
 * state of its own. The file size alone is worked out here, through the standard library's call
 * that reports errors instead of throwing.
 */
#include "netpost/CommonServices.h"

#include <filesystem>
#include <system_error>

#include "common/DateTime.h"
#include "common/FileUtilities.h"
#include "common/Registry.h"

namespace NetPostServices {

bool FileExists(const std::string& path) { return FileUtilities::FileExists(path); }

std::string FileName(const std::string& path) { return FileUtilities::FileName(path); }

long long FileSize(const std::string& path) {
  std::error_code error;
  auto size = std::filesystem::file_size(path, error);
  // -1 keeps a failure apart from an empty file, which gives 0.
  if (error) return -1;
  return static_cast<long long>(size);
}

std::string ContentType(const std::string& name, const std::string& fallback) {
  return Registry::GetContentType(name, fallback);
}

std::string MailDate() { return DateTime::DateString(0); }

}  // namespace NetPostServices
