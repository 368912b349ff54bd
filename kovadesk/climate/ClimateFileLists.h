#pragma once
// What the location climate editor's two file lists show of each file: the
// weather data files and the evaporation defaults files of their types'
// folders, read for their headers (station, columns), date range, method and
// annual evaporation.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "modelinput/DataFileRead.h"

class Database;
namespace InkWell {
class EntryList;
}

namespace Climate {

// A database for a document of the type at `path`: the type's template for the
// file, the event log settings; not yet read.
std::shared_ptr<Database> DocumentDatabase(const std::string& typeWord, const std::string& path);

// The columns a weather data file has, as the bits of its list item.
enum ClimateDataBits : int {
  HasPrecipitation = 1,
  HasTemperatures = 2,     // both maximum and minimum
  HasPanEvaporation = 4,
  HasPenmanEvaporation = 8,  // measured or estimated
  NoItemCarries = 16,
};

// The evaporation entry's list: the columns the linked defaults' method needs.
// Exactly "Pan": pan evaporation; a method beginning with "Penman": Penman
// evaporation; anything else (none linked): a bit no file carries.
int EvaporationListID(const std::string& method);

struct ClimateDataInfo {
  bool Exists = false;
  std::string Station;              // before "-date" in the date column's header
  std::optional<double> First, Last;  // read only for a linked file
  int Bits = 0;
  // Why a file that exists has no weather data to read ("the file is empty");
  // empty when it was read. A file whose table has no days is read: it has no
  // dates, and is not unreadable.
  std::string Unreadable;
  // A read that stopped part way, or a file without the weather data table:
  // the dates are then those of the part read, not the file's.
  ModelInput::ReadFault Fault = ModelInput::ReadFault::None;
};
// Reads a weather data file's header, and with `dates` its first and last date.
ClimateDataInfo ReadClimateDataInfo(const std::string& path, bool dates);
// "Jan 01, 2001 - Dec 31, 2020"; "Unreadable: " and why for an unreadable file;
// empty without both dates.
std::string DateRangeText(const ClimateDataInfo& info);
// "Unreadable: " and why (the summary of a file that cannot be read).
std::string UnreadableText(const std::string& why);

struct EvapDefaultsInfo {
  bool Exists = false;
  std::string Description;
  std::string Method;
  double Annual = 0;
  std::string AnnualUnits;
};
EvapDefaultsInfo ReadEvapDefaultsInfo(const std::string& path);

// The "General" "Description" of a document of the type (a leading record of
// "=" gives way to the next); empty when the file is missing or has none.
std::string ReadDescription(const std::string& typeWord, const std::string& path);

// The files of a document type: every regular file (or link to one; never a
// pipe or a device) with one of the type's extensions in one of its folders
// (absolute paths, sorted within each folder); for a group type (a field or
// pond document) every such file two folders below a base directory,
// <location>/<name>/<name>.<extension>, as the file selector keeps them.
std::vector<std::string> TypeFiles(const std::string& typeWord);

// A list item's display text: the display path (for a field or pond
// document, after the file display options of the projects of its group, and
// condensed to its folder and extension when they say so), with " - " and the
// description when the file display option asks for it.
std::string ListDisplayText(const std::string& path, const std::string& typeWord, const std::string& description);

// Rewrites the display texts of a list of the type's files, each item with its
// own description, after the file display options changed.
void RefreshDisplayTexts(InkWell::EntryList& list, const std::string& typeWord);

// Tells the user that a file a list was asked for does not exist: "File
// Missing", `firstLine` ("The selected climate file:"), the path in quotes and
// "does not exist.", each on a line of its own.
void InformFileMissing(const std::string& firstLine, const std::string& path);

// Whether file entries drop down the lists of their type's files ("File
// Selection Method" 1, within the standard folders); else their button opens
// the file selector.
bool DropDownFileLists();

}  // namespace Climate
