#pragma once
// The study a model input writer's fuzz target writes from: a data root of the
// process, filled once from a study folder of the source tree and removed at
// exit, in which one file at a time is replaced by the fuzzer's bytes.

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace FuzzSupport {

inline std::string Slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void Spit(const std::filesystem::path& path, const std::string& bytes) {
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
}

class ScratchStudy {
 public:
  // `name` names the scratch folder; `study` is the folder copied into it.
  ScratchStudy(const std::string& name, const std::filesystem::path& study) {
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / (name + "-XXXXXX")).string();
    root_ = ::mkdtemp(pattern.data()) ? fs::path(pattern) : fs::path("/nonexistent");
    for (const auto& entry : fs::recursive_directory_iterator(study)) {
      if (!entry.is_regular_file()) continue;
      const std::string relative = fs::relative(entry.path(), study).generic_string();
      files_[relative] = Slurp(entry.path());
      fs::create_directories((root_ / relative).parent_path());
      Spit(root_ / relative, files_[relative]);
    }
  }
  ~ScratchStudy() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  ScratchStudy(const ScratchStudy&) = delete;
  ScratchStudy& operator=(const ScratchStudy&) = delete;
  const std::filesystem::path& Root() const { return root_; }
  // The study's file at `relative` replaced by `bytes`; the one replaced before put back.
  void Replace(const std::string& relative, const std::string& bytes) {
    if (!replaced_.empty()) Spit(root_ / replaced_, files_[replaced_]);
    Spit(root_ / relative, bytes);
    replaced_ = relative;
  }

 private:
  std::filesystem::path root_;
  std::map<std::string, std::string> files_;
  std::string replaced_;
};

}  // namespace FuzzSupport
