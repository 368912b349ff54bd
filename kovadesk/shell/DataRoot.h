#pragma once
// The data root: the folder that stands for the program folder of the documents.
// It is $XDG_DATA_HOME/kova (else ~/.local/share/kova) or the folder given on
// the command line. The first start fills it from the shipped data; later starts
// only add the shipped templates that are missing, never replacing a file, so a
// user's settings and documents are never overwritten.

#include <string>
#include <vector>

#include "commongui/DataFolders.h"

namespace Shell {

// The folders both programs share (commongui/DataFolders.h).
using CommonGui::DefaultDataRoot;
using CommonGui::ShippedDataFolder;
using CommonGui::UserConfigFolder;

// $XDG_STATE_HOME/kova/KOVA.log, else ~/.local/state/kova/KOVA.log.
std::string DefaultEventLogFile();

// What FillDataRoot did, for the tests and the event log.
struct FillReport {
  bool FirstStart = false;
  std::vector<std::string> Added;  // paths below the root, "/" separated
};

// Fills `root` from `shipped`: everything on a first start (the root has no
// System folder yet), else only the missing "*.ftmp" files. Creates the base
// folders that the shipped file types file names. Throws std::filesystem errors.
FillReport FillDataRoot(const std::string& root, const std::string& shipped);

}  // namespace Shell
