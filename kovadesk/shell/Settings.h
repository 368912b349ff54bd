#pragma once
// The files the main program reads at start and writes at the end: the two
// start keys of the settings store, the contact information file, the program
// settings file ("General" and "Recent Files"), the users file, the file types
// file and the two generic fields files. Each routine throws on an error; the
// start-up and shut-down steps that call them trap it.

#include <string>
#include <vector>

#include "kovadesk/shell/ProgramState.h"

class Database;

namespace Shell {

// Where the settings store keeps the two start keys: section "Initialization"
// of the program's title "KOVA", in the current user's store.
inline constexpr const char* StartKeyPath = "Software\\KOVA\\Initialization";

// SettingsTemplate and SettingsFile from the start keys ("Template File Name"
// first, then "File Name"; absent values take "System\KOVAIni.ftmp" and
// "System\KOVA.ini"), made absolute against AppPath.
void ReadStartKeys(ProgramState& state);

// The nine contact values from "ContactInfo.ini" with "ContactInfo.ftmp" in the
// data root, when both exist; "Report EMail" replaces the built-in address.
void ReadContactInfo(ProgramState& state);

// The settings file through `db`: the "General" keys with their defaults and
// corrections (a stray record of only empty or "=" values dropped first), and
// RecentFilesRS sorted by "Order".
void ReadSettings(ProgramState& state, Database& db);

// Writes the settings file: "General" in the write order, and RecentFilesRS.
void WriteSettings(const ProgramState& state);

// UsersRS from the users file through `db`, sorted by "Name", with the current
// user's record current when there is one.
void ReadUsers(ProgramState& state, Database& db);
// Writes UsersRS to the users file.
void WriteUsers(const ProgramState& state);

// The three file type tables through `db`, and the primary folder of each
// document type (types without one keep their entry). FileLocationsRS is left
// filtered on the last type.
void ReadFileTypes(ProgramState& state, Database& db);
void FindPrimaryFolders(ProgramState& state);
// Writes the three file type tables to the file types file, every record
// whatever filter a table holds.
void WriteFileTypes(const ProgramState& state);

// The two "Generic Fields" tables; a missing data file leaves its global empty.
void ReadGenericFields(ProgramState& state, Database& db);
// A "Generic Fields" table of the graph data's own, read from the graph's
// generic fields file on the calling (GUI) thread: a background read walks the
// rules of the table it is given, so two reads at once must never share one.
// Null while the program has none (GraphExtraFieldsRS is empty).
RecordSetPtr ReadGraphExtraFields(const ProgramState& state);

// A settings, users, file types or generic fields file larger than this is not
// read: it would hold the start for minutes and take gigabytes, and no file
// the program writes comes near it.
inline constexpr long long MaxStartFileBytes = 10LL * 1024 * 1024;

// A start file that could not be used: set aside under a new name, so that the
// defaults are used and the user's file is kept for a look; or, when it is not
// one the program may rename (a folder, a device, a file outside the data root
// and the settings folder), or a setting names something that is not a settings
// file, left where it is (NewName empty) and not used.
struct SetAsideFile {
  std::string File;     // where it was
  std::string NewName;  // where it is now; empty when it was left in place
  std::string Reason;   // "is larger than 10 MB", "cannot be read", ...
};
// A file at `path` that is larger than MaxStartFileBytes, or that exists but
// cannot be read, is renamed to "<name>.unusable" (or "<name>.unusable-2", ...)
// and remembered for SetAsideFiles. Only a regular file under the data root or
// the folder of the settings file is renamed; anything else is remembered as
// left in place. False when the file can be read as it is.
bool SetAsideIfUnusable(const std::string& path);
// Whether a settings path (the users, file types or generic fields file) may
// name that file: nothing there yet, or a regular file (a link to one counts)
// whose name ends in ".ini". A folder, a device or a file of another kind never is.
bool IsSettingsFilePath(const std::string& path);
// Whether the file at `path` may be written over with the table `table`: there
// is nothing there, it is empty, or it was read as a file holding that table.
bool MayWriteTable(const std::string& path, const std::string& templateFile, const std::string& table);
// The files set aside since the last call, and forgets them.
std::vector<SetAsideFile> TakeSetAsideFiles();
// The message that tells the user about them, once.
std::string SetAsideMessage(const std::vector<SetAsideFile>& files);

}  // namespace Shell
