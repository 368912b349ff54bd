#pragma once
// The data root: the folder that stands for the program folder of the documents.
// It is $XDG_DATA_HOME/kova (else ~/.local/share/kova) or the folder given on
// the command line. The first start fills it from the shipped data; later starts
// add the shipped files that are missing, never replacing a file, so a user's
// settings and documents are never overwritten.
//
// A fill can be cut off at any moment (the program killed, the machine off):
// each file is copied under a temporary name beside its place and renamed into
// it, so no file is ever half there, and a marker written last says that the
// fill is complete. A start that finds no marker finishes the fill.

#include <functional>
#include <istream>
#include <string>
#include <vector>

#include "commongui/DataFolders.h"

namespace Shell {

// The folders both programs share (commongui/DataFolders.h).
using CommonGui::DefaultDataRoot;
using CommonGui::ShippedDataFolder;
using CommonGui::UserConfigFolder;

// $XDG_STATE_HOME/kova/KOVA.log, else ~/.local/state/kova/KOVA.log. Inline, so
// that the headless fuzz build of the fill code needs no GUI library.
inline std::string DefaultEventLogFile() { return CommonGui::UserStateFolder() + "/KOVA.log"; }

// The marker of a complete fill, directly in the root.
inline constexpr const char* FillMarkerName = ".kova-filled";

// What FillDataRoot did, for the tests and the event log.
struct FillReport {
  bool FirstStart = false;         // no complete fill was found
  std::vector<std::string> Added;  // paths below the root, "/" separated
  size_t FoldersNotMade = 0;       // location folders beyond MaxLocationFolders, not made
};

// The most location folders a start makes from the file types file: a file
// naming hundreds of thousands would otherwise fill the root with them.
inline constexpr size_t MaxLocationFolders = 1000;
// What the user is told when a start made only the first MaxLocationFolders.
std::string FoldersNotMadeMessage(const FillReport& report);

// The moments of a fill, for tests that cut a fill off: a file copied under its
// temporary name, the same file renamed into place, the folders made, the marker.
enum class FillStep { Copied, Placed, FoldersMade, Marked };
using FillObserver = std::function<void(FillStep step, const std::string& relative)>;

// Fills `root` from `shipped`: every shipped file that is missing. The nutrient
// marker "System/Nutrient.ini" is added only by a fill that has not completed,
// because a user removes it to hide the nutrient inputs. Creates the base
// folders that the file types file names (the first MaxLocationFolders), then
// writes the fill marker. Throws
// std::filesystem errors.
FillReport FillDataRoot(const std::string& root, const std::string& shipped, const FillObserver& observe = {});

// The "Base Directory" values of a file types file's "File Locations" table
// that are relative paths, with "/" separators.
std::vector<std::string> LocationFolders(std::istream& filesFile);

}  // namespace Shell
