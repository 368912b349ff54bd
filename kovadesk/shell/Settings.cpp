/*
 * Loads the program's start files into a ProgramState and writes the settings, users and file
 * types back. ReadStartKeys finds the settings file, ReadSettings takes from it the paths and user
 * number that the later readers need, so they must run in that order. Before a start file is
 * opened it is checked, and one that cannot be used is renamed or left unused and put on a list
 * that the user is told about afterwards. The readers share the caller's database and point it at
 * one file after another, while each writer opens a database of its own.
 */
#include "kovadesk/shell/Settings.h"

#include <QTemporaryFile>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "common/Errors.h"
#include "common/FileUtilities.h"
#include "common/Registry.h"
#include "common/Text.h"
#include "tabula/Database.h"
#include "tabula/RecordSet.h"

namespace Shell {

namespace {

// A stored whole number: rounded to the nearest, halves to even.
int32_t SettingNumber(RecordSet& rs, const char* key) {
  // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
  double value = Text::RoundHalfEven(rs.ValueNumber(key), 0);
  // Written as a negated comparison so that a value that is not a number, for which every such
  // comparison is false, also ends as 0. Casting it, or a value beyond the int32 range, would be
  // undefined.
  if (!(std::fabs(value) < 2147483647.0)) return 0;
  return static_cast<int32_t>(value);
}

// The default stands in for a missing value alone: a stored 0 stays false even where `whenNull` is
// true.
bool Flag(RecordSet& rs, const char* key, bool whenNull) {
  if (rs.ValueIsNull(key)) return whenNull;
  return rs.ValueNumber(key) != 0;
}

// An empty value counts as missing and takes the default; either one is then made absolute against
// the data root.
std::string PathSetting(RecordSet& rs, const char* key, const char* defaultValue) {
  std::string value = rs.ValueString(key);
  if (value.empty()) value = defaultValue;
  return DocumentPath(value);
}

std::vector<SetAsideFile>& SetAside();

// A settings path that names something other than a settings file (a folder,
// a device, a file of another kind) is refused: the default file is used and
// the user told with the set-aside files.
std::string SettingsFileSetting(RecordSet& rs, const char* key, const char* defaultValue) {
  // Both paths are made absolute first, so that a setting that merely spells out the default
  // compares equal to it.
  const std::string path = PathSetting(rs, key, defaultValue);
  const std::string fallback = DocumentPath(defaultValue);
  // The default passes without a check, as there is nothing else to fall back on. Should it be a
  // folder or unreadable, SetAsideIfUnusable deals with it when its reader runs.
  if (path == fallback || IsSettingsFilePath(path)) return path;
  SetAside().push_back({path, {}, std::string("is named by \"") + key +
                                      "\" but is not a settings file (a folder, or a file of another kind): \"" +
                                      fallback + "\" is used instead"});
  return fallback;
}

// Fields are numbered from 1 and asked for by position, with an empty name. A single value other
// than null or "=" makes the record a real one that must be kept.
bool NullOrEquals(RecordSet& rs) {
  for (int32_t i = 1; i <= rs.FieldCount(); ++i) {
    if (rs.ValueIsNull({}, i)) continue;
    if (rs.ValueString({}, i) != "=") return false;
  }
  return true;
}

// One list for the whole process. Entries gather here in the order they were found until
// TakeSetAsideFiles empties it.
std::vector<SetAsideFile>& SetAside() {
  static std::vector<SetAsideFile> files;
  return files;
}

void PointAt(Database& db, const std::string& templateFile, const std::string& dataFile) {
  db.SetTemplateFile(templateFile);
  db.SetDataFile(dataFile);
}

}  // namespace

namespace {

namespace fs = std::filesystem;

// Only the program's own files may be renamed out of the way: a regular file
// (not a link, a folder or a device) under the data root or beside the settings file.
bool MaySetAside(const std::string& path) {
  // Judged by the program-wide state, not by a state handed to a reader: AppPath and SettingsFile
  // must already be set in Globals() for a file to qualify. An unset folder is skipped instead of
  // being compared as an empty path.
  std::error_code ec;
  // symlink_status looks at the link itself, so a link to a regular file is refused here although
  // the size and read checks of SetAsideIfUnusable follow it.
  if (!fs::is_regular_file(fs::symlink_status(path, ec))) return false;
  const ProgramState& g = Globals();
  return (!g.AppPath.empty() && FileUtilities::IsInside(path, g.AppPath)) ||
         (!g.SettingsFile.empty() && FileUtilities::IsInside(path, FileUtilities::ParentFolder(g.SettingsFile)));
}

}  // namespace

// Works out a reason first and acts on it afterwards; an empty reason means the file can be used.
// True covers both outcomes for an unusable file, renamed or left in place, so a caller that must
// know which has to look at NewName in the list.
bool SetAsideIfUnusable(const std::string& path) {
  std::error_code ec;
  // A link whose target is gone still counts as present. It then fails the regular file test, gets
  // the reason "cannot be read" and is left in place.
  if (path.empty() || !fs::exists(fs::symlink_status(path, ec))) return false;
  std::string reason;
  const bool regular = fs::is_regular_file(path, ec);
  // The limit itself is allowed: 10485760 bytes pass and 10485761 do not. If the size cannot be
  // found, the trial read below decides.
  const auto size = regular ? fs::file_size(path, ec) : 0;
  if (!regular) {
    reason = fs::is_directory(path, ec) ? "is a folder, not a settings file" : "cannot be read";
  } else if (!ec && static_cast<long long>(size) > MaxStartFileBytes) {
    reason = "is larger than 10 MB";
  } else {
    // Opening alone does not prove that a file can be read, so one byte is fetched too. An empty
    // file yields no byte but no error either, and counts as usable.
    std::FILE* file = std::fopen(path.c_str(), "rb");
    char byte;
    if (!file || (std::fread(&byte, 1, 1, file) == 0 && std::ferror(file))) reason = "cannot be read";
    if (file) std::fclose(file);
  }
  if (reason.empty()) return false;
  if (!MaySetAside(path)) {
    SetAside().push_back({path, {}, reason + "; the settings it would hold start from their defaults"});
    return true;
  }
  std::string newName = path + ".unusable";
  // Earlier set-aside files are kept: with "KOVA.ini.unusable" and "KOVA.ini.unusable-2" in place,
  // the next name is "KOVA.ini.unusable-3". A dangling link also occupies its name.
  for (int n = 2; fs::exists(fs::symlink_status(newName, ec)); ++n) newName = path + ".unusable-" + std::to_string(n);
  // The rename comes before the entry in the list, so the user is not told of a new name that the
  // file did not get.
  if (FileUtilities::RenameItem(path, newName) != 0)
    throw Errors::RuntimeError(Errors::PermissionDenied, {}, path + " " + reason + " and cannot be renamed");
  SetAside().push_back({path, newName, reason});
  return true;
}

bool IsSettingsFilePath(const std::string& path) {
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  // status follows a link and reports a dangling one as missing, which would let it pass as a free
  // name. The second test catches it, and it is refused below because it is no regular file.
  if (!fs::exists(status) && !fs::is_symlink(fs::symlink_status(path, ec))) return true;
  std::string extension = FileUtilities::FileExtension(path);
  // The extension is compared without regard to case, so "Users.INI" passes. tolower is undefined
  // for negative char values, hence the cast to unsigned char.
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return fs::is_regular_file(status) && extension == "ini";
}

// The cheap tests come first, and the file is parsed only when they leave the answer open. The
// size limit is checked before that, so an oversized file is refused without being read.
bool MayWriteTable(const std::string& path, const std::string& templateFile, const std::string& table) {
  std::error_code ec;
  if (!fs::exists(fs::symlink_status(path, ec))) return true;
  if (!fs::is_regular_file(path, ec)) return false;
  if (fs::file_size(path, ec) == 0 && !ec) return true;
  if (static_cast<long long>(fs::file_size(path, ec)) > MaxStartFileBytes) return false;
  // The trial read has a database of its own, which leaves the caller's pointed where it was. The
  // record set is dropped at once; only whether the table could be opened matters.
  Database db;
  PointAt(db, templateFile, path);
  return db.OpenRecordset(table, Data, false) != nullptr;
}

// Swapping hands the list over and leaves an empty one behind, so a second call returns nothing
// until another file is set aside.
std::vector<SetAsideFile> TakeSetAsideFiles() {
  std::vector<SetAsideFile> files;
  files.swap(SetAside());
  return files;
}

// Each reason is placed right after the file's name and must therefore begin with a verb, as in
// "is larger than 10 MB". A blank line parts the entries, and an empty list gives an empty text.
std::string SetAsideMessage(const std::vector<SetAsideFile>& files) {
  std::string text;
  for (const SetAsideFile& file : files) {
    if (!text.empty()) text += "\r\n\r\n";
    if (file.NewName.empty())
      text += "The file \"" + file.File + "\" " + file.Reason + ". It is left as it is.";
    else
      text += "The file \"" + file.File + "\" " + file.Reason + ". It has been renamed to \"" + file.NewName +
              "\", and the settings it held start from their defaults.";
  }
  return text;
}

// Both variables hold their defaults before the store is asked, so an absent key leaves a usable
// name. DocumentPath resolves against Globals().AppPath, which must be set by then even if `state`
// is another object.
void ReadStartKeys(ProgramState& state) {
  std::string templateName = "System\\KOVAIni.ftmp";
  std::string fileName = "System\\KOVA.ini";
  Registry::GetRegistryValue(Registry::HKeyCurrentUser, StartKeyPath, "Template File Name", templateName);
  Registry::GetRegistryValue(Registry::HKeyCurrentUser, StartKeyPath, "File Name", fileName);
  state.SettingsTemplate = DocumentPath(templateName);
  state.SettingsFile = DocumentPath(fileName);
}

// If either file or the "General" table is missing, the state keeps the contact values it had.
// Once the table is open, an empty value replaces the old one, except for the report address.
void ReadContactInfo(ProgramState& state) {
  std::string templateFile = DocumentPath("ContactInfo.ftmp");
  std::string dataFile = DocumentPath("ContactInfo.ini");
  if (!FileUtilities::FileExists(templateFile) || !FileUtilities::FileExists(dataFile)) return;
  Database db;
  db.SetEventLogInformation(state.LogFile, state.ReportEMail, state.AppName);
  PointAt(db, templateFile, dataFile);
  RecordSetPtr general = db.OpenRecordset("General", Data, false);
  if (!general) return;
  general->MoveFirst();
  // An empty address in the contact file keeps the build's report address.
  if (std::string mail = general->ValueString("Report EMail"); !mail.empty()) state.ReportEMail = mail;
  state.PrimaryCompany = general->ValueString("Primary Company");
  state.SecondaryCompany = general->ValueString("Secondary Company");
  state.PrimaryWebPage = general->ValueString("Primary Web Page");
  state.SecondaryWebPage = general->ValueString("Secondary Web Page");
  state.ContactName = general->ValueString("Contact Name");
  state.ContactPhone = general->ValueString("Contact Phone");
  state.ContactEMail = general->ValueString("Contact EMail");
  state.ProgramWebPage = general->ValueString("Program Web Page");
}

namespace {

// The program writes its settings in lines ended by CR LF, and a CR inside a
// value (a recent file's name may hold one) as "&#13;". A settings file made
// elsewhere may hold such a CR raw, which the table reader takes for the end
// of a line: the entry would be cut in two, or end its table at an empty line,
// and every entry after it would move. In a file of CR LF lines, a CR that no
// LF follows is read as the escape the program would have written. The file
// is read whole: a settings file is at most MaxStartFileBytes.
std::string WithLoneReturnsEscaped(const std::string& path) {
  // An empty result means that the file can be read as it stands, whether because nothing needs
  // escaping or because the file is missing, too large or not regular.
  std::error_code ec;
  if (!fs::is_regular_file(path, ec) || static_cast<long long>(fs::file_size(path, ec)) > MaxStartFileBytes || ec)
    return {};
  std::string bytes;
  if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, n);
    std::fclose(file);
  }
  // Without a single CR LF pair, a lone CR may itself be the line end, so nothing is escaped.
  if (bytes.find("\r\n") == std::string::npos) return {};
  std::string escaped;
  bool lone = false;
  for (size_t i = 0; i < bytes.size(); ++i) {
    // A CR ending the file ends its last line.
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] != '\n') {
      // Copying starts at the first lone CR, taking everything before it in one go; a file without
      // one is never copied. For example, "a\rb\r\n" becomes "a&#13;b\r\n", and of the CRs in
      // "\r\r\n" only the first is escaped.
      if (!lone) escaped.assign(bytes, 0, i);
      lone = true;
      escaped += "&#13;";
    } else if (lone) {
      escaped += bytes[i];
    }
  }
  return lone ? escaped : std::string();
}

}  // namespace

// The file is set aside, if need be, before the database is pointed at it, so that a renamed file
// is simply missing and the defaults apply. Both tables are fetched before the routine returns,
// because the temporary copy is deleted at that point.
void ReadSettings(ProgramState& state, Database& db) {
  SetAsideIfUnusable(state.SettingsFile);
  PointAt(db, state.SettingsTemplate, state.SettingsFile);
  // A file with a CR alone in a line is read from a private copy that holds it
  // escaped; the file itself is left as it is until the program writes it.
  QTemporaryFile repaired;
  if (const std::string escaped = WithLoneReturnsEscaped(state.SettingsFile); !escaped.empty() && repaired.open()) {
    const auto size = static_cast<qint64>(escaped.size());
    // The database is switched to the copy only after every byte has been written and flushed; on
    // a full disk it stays with the original file.
    if (repaired.write(escaped.data(), size) == size && repaired.flush())
      db.SetDataFile(repaired.fileName().toStdString());
  }
  db.OpenDatabase(Data, false);
  RecordSetPtr general = db.AddTable("General");
  general->MoveFirst();
  // A blank record is dropped only when another one exists to take its place; a lone blank record
  // stays and is read through the defaults below. The second MoveFirst makes the remaining record
  // current.
  if (general->RecordCount() > 1 && general->AbsolutePosition() > 0 && NullOrEquals(*general)) {
    general->DeleteRecord();
    general->MoveFirst();
  }
  state.NutrientsEnabled = FileUtilities::FileExists(DocumentPath("System\\Nutrient.ini"));

  RecordSet& g = *general;
  state.CurrentUserID = SettingNumber(g, "Current User ID");
  state.SavedUnitSystem = SettingNumber(g, "Units");
  state.ShowRecentFiles = Flag(g, "Show Recent Files", true);
  state.NumberRecentFiles = SettingNumber(g, "Number Recent Files");
  // Numbers out of range are corrected here so that windows need not check them: a recent file
  // count of 0 or -3 becomes 4, while 12 stays.
  if (state.NumberRecentFiles < 1) state.NumberRecentFiles = 4;
  state.DirectoryAccess = SettingNumber(g, "Directory Access");
  if (state.DirectoryAccess < 1 || state.DirectoryAccess > 2) state.DirectoryAccess = 1;
  state.FileSelectionMethod = SettingNumber(g, "File Selection Method");
  if (state.FileSelectionMethod != 1 && state.FileSelectionMethod != 2) state.FileSelectionMethod = 2;
  state.PathsRelativeToApp = Flag(g, "Paths Relative To App", true);
  state.PathsRelativeToPrimary = Flag(g, "Paths Relative To Primary", true);
  state.CondenseFieldPondPath = Flag(g, "Condense Field/Pond Path", true);
  // The two choices exclude each other and the primary folder wins. With both keys missing, both
  // flags start as true and PathsRelativeToApp ends as false.
  if (state.PathsRelativeToPrimary) state.PathsRelativeToApp = false;
  state.ShowFileDescription = Flag(g, "Show File Description", false);
  // Templates get just a default, since their ".ftmp" names would fail the ".ini" test that
  // SettingsFileSetting applies to the data files.
  state.UsersTemplate = PathSetting(g, "Users Template", "System\\Users.ftmp");
  state.UsersFile = SettingsFileSetting(g, "Users File", "System\\Users.ini");
  state.FilesTemplate = PathSetting(g, "Files Template", "System\\Files.ftmp");
  state.FilesFile = SettingsFileSetting(g, "Files File", "System\\Files.ini");
  state.GenericFieldsTemplate = PathSetting(g, "Generic Fields Template", "System\\GenericFields.ftmp");
  state.GraphExtraFieldsFile = SettingsFileSetting(g, "Graph Extra Fields File", "System\\GraphExtraFields.ini");
  state.ClimateDataExtraFieldsFile =
      SettingsFileSetting(g, "Climate Data Extra Fields File", "System\\ClimateDataExtraFields.ini");

  state.RecentFilesRS = db.AddTable("Recent Files");
  state.RecentFilesRS->SetRaiseEvents(false);
  state.RecentFilesRS->SetSort("[Order]");
}

void WriteSettings(const ProgramState& state) {
  // Without both names, as when start-up stopped before ReadStartKeys, there is nowhere to write
  // and the call does nothing.
  if (state.SettingsTemplate.empty() || state.SettingsFile.empty()) return;
  Database db;
  db.SetEventLogInformation(state.LogFile, state.ReportEMail, state.AppName);
  PointAt(db, state.SettingsTemplate, state.SettingsFile);
  RecordSetPtr general = db.AddTable("General");
  // Keys and values are matched by position, so an entry added to or moved in one list needs the
  // same change in the other.
  std::vector<VariantValue> keys{"Current User ID",
                                 "Show Recent Files",
                                 "Number Recent Files",
                                 "Directory Access",
                                 "File Selection Method",
                                 "Paths Relative To App",
                                 "Paths Relative To Primary",
                                 "Condense Field/Pond Path",
                                 "Show File Description",
                                 "Units",
                                 "Users Template",
                                 "Users File",
                                 "Files Template",
                                 "Files File",
                                 "Generic Fields Template",
                                 "Graph Extra Fields File",
                                 "Climate Data Extra Fields File"};
  // "Units" is taken from UnitSystem, the choice now in force, and not from SavedUnitSystem, which
  // keeps what was read. Paths go through StoredPath, so those below the data root are written
  // relative to it.
  std::vector<VariantValue> values{state.CurrentUserID,
                                   state.ShowRecentFiles,
                                   state.NumberRecentFiles,
                                   state.DirectoryAccess,
                                   state.FileSelectionMethod,
                                   state.PathsRelativeToApp,
                                   state.PathsRelativeToPrimary,
                                   state.CondenseFieldPondPath,
                                   state.ShowFileDescription,
                                   state.UnitSystem,
                                   StoredPath(state.UsersTemplate),
                                   StoredPath(state.UsersFile),
                                   StoredPath(state.FilesTemplate),
                                   StoredPath(state.FilesFile),
                                   StoredPath(state.GenericFieldsTemplate),
                                   StoredPath(state.GraphExtraFieldsFile),
                                   StoredPath(state.ClimateDataExtraFieldsFile)};
  general->AddRecord(keys, values);
  general->UpdateRecord();
  // An empty list is written as the template's empty table.
  if (state.RecentFilesRS && state.RecentFilesRS->RecordCount() > 0) db.SetTable(state.RecentFilesRS);
  if (!db.WriteDatabase(false, UsedFields)) throw Errors::RuntimeError(Errors::DeviceIOError, "KOVA");
}

// Needs UsersFile and CurrentUserID, so ReadSettings must have run.
void ReadUsers(ProgramState& state, Database& db) {
  SetAsideIfUnusable(state.UsersFile);
  // Checked after the setting aside: a renamed file leaves its name free, and the new users file
  // may then be written there. The answer is kept for WriteUsers.
  state.UsersFileWritable = MayWriteTable(state.UsersFile, state.UsersTemplate, "Users");
  PointAt(db, state.UsersTemplate, state.UsersFile);
  if (state.UsersFileWritable) db.OpenRecordset("Users", Data, false);
  state.UsersRS = db.AddTable("Users");
  state.UsersRS->SetRaiseEvents(false);
  state.UsersRS->AddSort("Name", Ascending);
  state.UsersRS->Find("User ID", CompareEnum::Equal, VariantValue(state.CurrentUserID), SearchDirectionEnum::Auto, true);
}

// Users that were not loaded leave the file untouched. If the file in place was found to be
// something else, the call throws instead of replacing the contents.
void WriteUsers(const ProgramState& state) {
  if (!state.UsersRS) return;
  if (!state.UsersFileWritable)
    throw Errors::RuntimeError(Errors::PermissionDenied, {},
                               state.UsersFile + " is not a users file; the users are not written over it");
  Database db;
  db.SetEventLogInformation(state.LogFile, state.ReportEMail, state.AppName);
  db.SetDataFile(state.UsersFile);
  db.SetTemplateFile(state.UsersTemplate);
  db.SetTable(state.UsersRS);
  if (!db.WriteDatabase(false, UsedFields)) throw Errors::RuntimeError(Errors::DeviceIOError, "KOVA");
}

void ReadFileTypes(ProgramState& state, Database& db) {
  SetAsideIfUnusable(state.FilesFile);
  // The "File Types" table alone decides whether the file may be written over; the other two
  // tables are not tested.
  state.FilesFileWritable = MayWriteTable(state.FilesFile, state.FilesTemplate, "File Types");
  PointAt(db, state.FilesTemplate, state.FilesFile);
  db.OpenDatabase(Data, false);
  state.FileTypesRS = db.AddTable("File Types");
  state.FileLocationsRS = db.AddTable("File Locations");
  state.FileExtensionsRS = db.AddTable("File Extensions");
  // Events are turned off before FindPrimaryFolders starts to filter and search the locations, so
  // those steps raise none.
  for (const RecordSetPtr& rs : {state.FileTypesRS, state.FileLocationsRS, state.FileExtensionsRS})
    rs->SetRaiseEvents(false);
  FindPrimaryFolders(state);
}

void WriteFileTypes(const ProgramState& state) {
  if (!state.FilesFileWritable)
    throw Errors::RuntimeError(Errors::PermissionDenied, {},
                               state.FilesFile + " is not a file types file; the file types are not written over it");
  Database db;
  db.SetEventLogInformation(state.LogFile, state.ReportEMail, state.AppName);
  PointAt(db, state.FilesTemplate, state.FilesFile);
  for (const RecordSetPtr& rs : {state.FileTypesRS, state.FileLocationsRS, state.FileExtensionsRS})
    if (rs) db.SetTable(rs);
  if (!db.WriteDatabase(false, UsedFields)) throw Errors::RuntimeError(Errors::DeviceIOError, "KOVA");
}

// Narrows the locations to one type at a time and looks for its record marked as primary. Results
// are stored under the type's index in DocumentTypes(), so the two arrays must keep the same
// order.
void FindPrimaryFolders(ProgramState& state) {
  if (!state.FileLocationsRS) return;
  RecordSet& locations = *state.FileLocationsRS;
  for (int i = 0; i < DocumentTypeCount; ++i) {
    locations.AddFilter("Type", CompareEnum::Equal | CompareEnum::Text, VariantValue(DocumentTypes()[i].Word), true);
    if (locations.Find("Primary", CompareEnum::Equal, VariantValue(true), SearchDirectionEnum::Auto, true) > 0)
      state.PrimaryBaseDirectory[i] = DocumentPath(locations.ValueString("Base Directory"));
  }
}

// Both files hold a table of the same name and share one template. The database is therefore
// pointed at the second file only after the first table has been fetched.
void ReadGenericFields(ProgramState& state, Database& db) {
  SetAsideIfUnusable(state.GraphExtraFieldsFile);
  SetAsideIfUnusable(state.ClimateDataExtraFieldsFile);
  PointAt(db, state.GenericFieldsTemplate, state.GraphExtraFieldsFile);
  state.GraphExtraFieldsRS = db.OpenRecordset("Generic Fields", Data, false);
  PointAt(db, state.GenericFieldsTemplate, state.ClimateDataExtraFieldsFile);
  state.ClimateDataExtraFieldsRS = db.OpenRecordset("Generic Fields", Data, false);
}

// The shared table serves just as a sign that the program has these fields; the rows are read from
// disk again through a separate database. Null is also returned when the table cannot be opened.
RecordSetPtr ReadGraphExtraFields(const ProgramState& state) {
  if (!state.GraphExtraFieldsRS) return nullptr;
  Database db;
  db.SetEventLogInformation(state.LogFile, state.ReportEMail, state.AppName);
  PointAt(db, state.GenericFieldsTemplate, state.GraphExtraFieldsFile);
  return db.OpenRecordset("Generic Fields", Data, false);
}

}  // namespace Shell
