// The data root's scan of the file types file on any bytes: the folders the
// start makes from its "File Locations" table. Nothing may crash, hang or
// leak, and every folder lies inside the data root.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "kovadesk/shell/DataRoot.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  const std::filesystem::path root("/data/root");
  for (const std::string& folder : Shell::LocationFolders(in)) {
    if (folder.empty() || folder.front() == '/') std::abort();
    const std::string inside = (root / folder).lexically_normal().generic_string();
    if (inside.rfind("/data/root/", 0) != 0 && inside != "/data/root") std::abort();
  }
  return 0;
}
