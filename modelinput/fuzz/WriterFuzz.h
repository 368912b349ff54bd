#pragma once
// What the model input writers' fuzz targets share: the study they write from
// (a data root of the process, filled once from a study folder of the source
// tree and removed at exit, in which one file at a time is replaced by the
// fuzzer's bytes), the process set up once to answer errors without a question
// with no event log and no flush to disk, the project opened as its window
// opens it, the snapshot placed and stamped as Begin does, and the writer's
// outcomes. A target includes it with KOVA_SOURCE_DIR defined.

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "common/ErrorNumber.h"
#include "common/Errors.h"
#include "common/LibraryContext.h"
#include "modelinput/InputFile.h"
#include "tabula/Database.h"
#include "tabula/Field.h"
#include "tabula/format/FileText.h"
#include "units/UnitConversion.h"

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

// A writer's fuzz target, made once per process (a function's static).
class WriterFuzz {
 public:
  // `name` is the target's (it names the scratch folder), `study` its study
  // folder under the source tree, `files` the study's files (by their place
  // under the data root, the project first) that the first byte of an input
  // picks among, and `projectTemplate` the project type's shipped template.
  WriterFuzz(const std::string& name, const std::string& study, std::vector<std::string> files,
             const std::string& projectTemplate)
      : scratch_((SetUpProcess(prompt_), name), Source() / study),
        files_(std::move(files)),
        template_((Source() / "share/kova/System" / projectTemplate).string()) {}

  static std::filesystem::path Source() { return KOVA_SOURCE_DIR; }
  const std::filesystem::path& Root() const { return scratch_.Root(); }
  std::filesystem::path ProjectFile() const { return scratch_.Root() / files_[0]; }
  UnitConversion& Units() { return units_; }
  const Errors::RecordingPrompt& Prompt() const { return prompt_; }

  // Takes one input: its first byte (returned in `settings`) picks the file
  // the rest replaces (the byte's bits below the number of files, a power of
  // two) and, with `exitBit`, that the error prompt answers Exit rather than
  // Ignore. The project is then opened into `project` as its window opens
  // it. False when there is no input, or the project was not read whole or
  // holds none of its tables: the window runs only a project it read whole.
  bool Open(const uint8_t* data, size_t size, uint8_t exitBit, uint8_t& settings, Database& project) {
    if (size == 0) return false;
    settings = data[0];
    prompt_.Calls.clear();
    prompt_.Otherwise = (settings & exitBit) ? Errors::ErrorAnswer::Exit : Errors::ErrorAnswer::Ignore;
    scratch_.Replace(files_[settings & (files_.size() - 1)], std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    project.SetTemplateFile(template_);
    project.SetDataFile(ProjectFile().string());
    project.OpenDatabase(Data, false);
    return project.ReadWhole() && project.TablesFound() > 0;
  }

  // The snapshot's project file, input file and data root, and its stamp, as
  // Begin gives them; each input writes its input file anew, so that no file
  // of an earlier input is read.
  template <class Snapshot>
  void Place(Snapshot& snapshot, const std::string& userAddress) const {
    const std::filesystem::path project = ProjectFile();
    snapshot.FileName = project.string();
    snapshot.BasePath = (project.parent_path() / project.stem()).string();
    snapshot.AppPath = scratch_.Root().string();
    std::remove(snapshot.InputFile().c_str());
    snapshot.Version = {1, 0, 0};
    snapshot.WrittenAt = 45000.5;
    snapshot.User = ModelInput::UserRecord{"A. Fuzzer", "Tester", "Kova", userAddress};
  }

  // Runs the writer: its data errors and the numbered errors of a file it
  // cannot use are outcomes; nothing may crash, hang or leak.
  template <class Write>
  static void Outcome(Write&& write) {
    try {
      (void)write();
    } catch (const ModelInput::InputError&) {
    } catch (const NumberedError&) {
    }
  }

 private:
  // Errors are answered by `prompt` without a question, the event logs go
  // nowhere and files are not flushed to disk.
  static void SetUpProcess(Errors::RecordingPrompt& prompt) {
    Errors::SetDefaultPrompt(&prompt);
    for (LibraryContext* context : {&ProgramContext(), &TabulaContext(), &UnitsContext()}) {
      context->EventLog.EventLogFile = "/dev/null";
      context->Prompt = &prompt;
    }
    TabulaFormat::SetFlushToDisk(false);  // the replace-file flush of every save
  }

  Errors::RecordingPrompt prompt_;
  ScratchStudy scratch_;
  std::vector<std::string> files_;
  std::string template_;
  UnitConversion units_;
};

}  // namespace FuzzSupport
