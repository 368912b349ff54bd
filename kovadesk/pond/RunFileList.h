#pragma once
// A pond project's list of the run output files it can take water from: the
// field-to-pond files of field runs or the pond-to-pond files of pond runs.
// Each item is keyed by the file's path as the project stores it and carries
// the run's description, a display text after the file display options, and,
// read when first asked for, the first and last simulated day (Value1, Value2)
// with their range as link text ("Jan 01, 1990 - Dec 31, 2001").
//
// The list fills itself from the type's folders, adds a file it is asked for
// and does not hold (with a warning when the file is missing), and reads an
// item again after a run rewrote its file.
#include <cstdint>
#include <map>
#include <string>

#include "kovadesk/pond/RunFileInfo.h"
#include "kovadesk/shell/TypeFileList.h"

namespace Pond {

enum class RunFileKind { Field, Pond };

// The shell's list of a type's files (List(), TypeWord(), RefreshDisplayTexts())
// whose items carry a run's simulated days.
class RunFileList : public Shell::TypeFileList {
 public:
  explicit RunFileList(RunFileKind kind);

  // The output table whose dates a file is simulated for: "Field Output" or "Pond Output".
  const char* OutputTable() const;

  // Lists every file of the type in its folders anew (Shell::TypeFiles).
  void Scan();
  // Adds or refreshes the item of the file at `path` (absolute) and of every
  // item that names the same file: the description and display text are read
  // anew, the dates again at the next lookup. A path without the extension
  // the model writes (".fpin", ".ppin") is a run's base path: the file that
  // run wrote is meant. Returns the number of the file's item; 0 while an
  // update is under way.
  int32_t Update(const std::string& path) { return Refresh(path); }
  // What the list holds of the file `path` (stored or absolute), looked up
  // under the key of its item (a file not listed is added), with what the
  // read of its dates found of its table; nothing for a missing file.
  RunFileInfo Info(const std::string& path);

 protected:
  int32_t RefreshFile(const std::string& path) override;
  void ItemNotFound(int32_t& Add, const std::string& Key, std::string& Description, std::string& DisplayText,
                    std::string& LinkText, InkWell::ItemValue& Value1, InkWell::ItemValue& Value2,
                    int32_t& DisplayListID) override;
  void MissingValues(const std::string& Key, std::string& Description, std::string& DisplayText,
                     std::string& LinkText, InkWell::ItemValue& Value1, InkWell::ItemValue& Value2) override;

 private:
  // The key of the item that names the file at `file` (absolute), whatever
  // form it was stored in; else the stored form of the path.
  std::string KeyOf(const std::string& file) const;

  RunFileKind kind_;
  // Of each item whose dates were read, by key: whether that read found the
  // output table whole (RunFileInfo's NoTable and StoppedAt).
  std::map<std::string, std::pair<bool, int64_t>> tableRead_;
};

}  // namespace Pond
