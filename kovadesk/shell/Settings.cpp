#include "kovadesk/shell/Settings.h"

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
  double value = Text::RoundHalfEven(rs.ValueNumber(key), 0);
  if (!(std::fabs(value) < 2147483647.0)) return 0;
  return static_cast<int32_t>(value);
}

bool Flag(RecordSet& rs, const char* key, bool whenNull) {
  if (rs.ValueIsNull(key)) return whenNull;
  return rs.ValueNumber(key) != 0;
}

std::string PathSetting(RecordSet& rs, const char* key, const char* defaultValue) {
  std::string value = rs.ValueString(key);
  if (value.empty()) value = defaultValue;
  return DocumentPath(value);
}

bool NullOrEquals(RecordSet& rs) {
  for (int32_t i = 1; i <= rs.FieldCount(); ++i) {
    if (rs.ValueIsNull({}, i)) continue;
    if (rs.ValueString({}, i) != "=") return false;
  }
  return true;
}

std::vector<SetAsideFile>& SetAside() {
  static std::vector<SetAsideFile> files;
  return files;
}

void PointAt(Database& db, const std::string& templateFile, const std::string& dataFile) {
  db.SetTemplateFile(templateFile);
  db.SetDataFile(dataFile);
}

}  // namespace

bool SetAsideIfUnusable(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (path.empty() || !fs::exists(fs::symlink_status(path, ec))) return false;
  std::string reason;
  const auto size = fs::file_size(path, ec);
  if (!ec && static_cast<long long>(size) > MaxStartFileBytes) {
    reason = "is larger than 10 MB";
  } else {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    char byte;
    if (!file || fs::is_directory(path, ec) || (std::fread(&byte, 1, 1, file) == 0 && std::ferror(file)))
      reason = "cannot be read";
    if (file) std::fclose(file);
  }
  if (reason.empty()) return false;
  std::string newName = path + ".unusable";
  for (int n = 2; fs::exists(fs::symlink_status(newName, ec)); ++n) newName = path + ".unusable-" + std::to_string(n);
  fs::rename(path, newName, ec);
  if (ec) throw Errors::RuntimeError(Errors::PermissionDenied, {}, path + " " + reason + " and cannot be renamed");
  SetAside().push_back({path, newName, reason});
  return true;
}

std::vector<SetAsideFile> TakeSetAsideFiles() {
  std::vector<SetAsideFile> files;
  files.swap(SetAside());
  return files;
}

std::string SetAsideMessage(const std::vector<SetAsideFile>& files) {
  std::string text;
  for (const SetAsideFile& file : files) {
    if (!text.empty()) text += "\r\n\r\n";
    text += "The file \"" + file.File + "\" " + file.Reason + ". It has been renamed to \"" + file.NewName +
            "\", and the settings it held start from their defaults.";
  }
  return text;
}

void ReadStartKeys(ProgramState& state) {
  std::string templateName = "System\\KOVAIni.ftmp";
  std::string fileName = "System\\KOVA.ini";
  Registry::GetRegistryValue(Registry::HKeyCurrentUser, StartKeyPath, "Template File Name", templateName);
  Registry::GetRegistryValue(Registry::HKeyCurrentUser, StartKeyPath, "File Name", fileName);
  state.SettingsTemplate = DocumentPath(templateName);
  state.SettingsFile = DocumentPath(fileName);
}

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

void ReadSettings(ProgramState& state, Database& db) {
  SetAsideIfUnusable(state.SettingsFile);
  PointAt(db, state.SettingsTemplate, state.SettingsFile);
  db.OpenDatabase(Data, false);
  RecordSetPtr general = db.AddTable("General");
  general->MoveFirst();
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
  if (state.NumberRecentFiles < 1) state.NumberRecentFiles = 4;
  state.DirectoryAccess = SettingNumber(g, "Directory Access");
  if (state.DirectoryAccess < 1 || state.DirectoryAccess > 2) state.DirectoryAccess = 1;
  state.FileSelectionMethod = SettingNumber(g, "File Selection Method");
  if (state.FileSelectionMethod != 1 && state.FileSelectionMethod != 2) state.FileSelectionMethod = 2;
  state.PathsRelativeToApp = Flag(g, "Paths Relative To App", true);
  state.PathsRelativeToPrimary = Flag(g, "Paths Relative To Primary", true);
  state.CondenseFieldPondPath = Flag(g, "Condense Field/Pond Path", true);
  if (state.PathsRelativeToPrimary) state.PathsRelativeToApp = false;
  state.ShowFileDescription = Flag(g, "Show File Description", false);
  state.UsersTemplate = PathSetting(g, "Users Template", "System\\Users.ftmp");
  state.UsersFile = PathSetting(g, "Users File", "System\\Users.ini");
  state.FilesTemplate = PathSetting(g, "Files Template", "System\\Files.ftmp");
  state.FilesFile = PathSetting(g, "Files File", "System\\Files.ini");
  state.GenericFieldsTemplate = PathSetting(g, "Generic Fields Template", "System\\GenericFields.ftmp");
  state.GraphExtraFieldsFile = PathSetting(g, "Graph Extra Fields File", "System\\GraphExtraFields.ini");
  state.ClimateDataExtraFieldsFile =
      PathSetting(g, "Climate Data Extra Fields File", "System\\ClimateDataExtraFields.ini");

  state.RecentFilesRS = db.AddTable("Recent Files");
  state.RecentFilesRS->SetRaiseEvents(false);
  state.RecentFilesRS->SetSort("[Order]");
}

void WriteSettings(const ProgramState& state) {
  if (state.SettingsTemplate.empty() || state.SettingsFile.empty()) return;
  Database db;
  db.SetEventLogInformation(state.LogFile, state.ReportEMail, state.AppName);
  PointAt(db, state.SettingsTemplate, state.SettingsFile);
  RecordSetPtr general = db.AddTable("General");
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

void ReadUsers(ProgramState& state, Database& db) {
  SetAsideIfUnusable(state.UsersFile);
  PointAt(db, state.UsersTemplate, state.UsersFile);
  db.OpenRecordset("Users", Data, false);
  state.UsersRS = db.AddTable("Users");
  state.UsersRS->SetRaiseEvents(false);
  state.UsersRS->AddSort("Name", Ascending);
  state.UsersRS->Find("User ID", CompareEnum::Equal, VariantValue(state.CurrentUserID), SearchDirectionEnum::Auto, true);
}

void WriteUsers(const ProgramState& state) {
  if (!state.UsersRS) return;
  Database db;
  db.SetEventLogInformation(state.LogFile, state.ReportEMail, state.AppName);
  db.SetDataFile(state.UsersFile);
  db.SetTemplateFile(state.UsersTemplate);
  db.SetTable(state.UsersRS);
  if (!db.WriteDatabase(false, UsedFields)) throw Errors::RuntimeError(Errors::DeviceIOError, "KOVA");
}

void ReadFileTypes(ProgramState& state, Database& db) {
  SetAsideIfUnusable(state.FilesFile);
  PointAt(db, state.FilesTemplate, state.FilesFile);
  db.OpenDatabase(Data, false);
  state.FileTypesRS = db.AddTable("File Types");
  state.FileLocationsRS = db.AddTable("File Locations");
  state.FileExtensionsRS = db.AddTable("File Extensions");
  for (const RecordSetPtr& rs : {state.FileTypesRS, state.FileLocationsRS, state.FileExtensionsRS})
    rs->SetRaiseEvents(false);
  FindPrimaryFolders(state);
}

void WriteFileTypes(const ProgramState& state) {
  Database db;
  db.SetEventLogInformation(state.LogFile, state.ReportEMail, state.AppName);
  PointAt(db, state.FilesTemplate, state.FilesFile);
  for (const RecordSetPtr& rs : {state.FileTypesRS, state.FileLocationsRS, state.FileExtensionsRS})
    if (rs) db.SetTable(rs);
  if (!db.WriteDatabase(false, UsedFields)) throw Errors::RuntimeError(Errors::DeviceIOError, "KOVA");
}

void FindPrimaryFolders(ProgramState& state) {
  if (!state.FileLocationsRS) return;
  RecordSet& locations = *state.FileLocationsRS;
  for (int i = 0; i < DocumentTypeCount; ++i) {
    locations.AddFilter("Type", CompareEnum::Equal | CompareEnum::Text, VariantValue(DocumentTypes()[i].Word), true);
    if (locations.Find("Primary", CompareEnum::Equal, VariantValue(true), SearchDirectionEnum::Auto, true) > 0)
      state.PrimaryBaseDirectory[i] = DocumentPath(locations.ValueString("Base Directory"));
  }
}

void ReadGenericFields(ProgramState& state, Database& db) {
  SetAsideIfUnusable(state.GraphExtraFieldsFile);
  SetAsideIfUnusable(state.ClimateDataExtraFieldsFile);
  PointAt(db, state.GenericFieldsTemplate, state.GraphExtraFieldsFile);
  state.GraphExtraFieldsRS = db.OpenRecordset("Generic Fields", Data, false);
  PointAt(db, state.GenericFieldsTemplate, state.ClimateDataExtraFieldsFile);
  state.ClimateDataExtraFieldsRS = db.OpenRecordset("Generic Fields", Data, false);
}

RecordSetPtr ReadGraphExtraFields(const ProgramState& state) {
  if (!state.GraphExtraFieldsRS) return nullptr;
  Database db;
  db.SetEventLogInformation(state.LogFile, state.ReportEMail, state.AppName);
  PointAt(db, state.GenericFieldsTemplate, state.GraphExtraFieldsFile);
  return db.OpenRecordset("Generic Fields", Data, false);
}

}  // namespace Shell
