#include "kovadesk/climate/ClimateFileLists.h"

#include <algorithm>
#include <filesystem>

#include "common/DateTime.h"
#include "common/FileUtilities.h"
#include "common/Text.h"
#include "kovadesk/shell/DocumentPaths.h"
#include "kovadesk/shell/FileTypeQueries.h"
#include "kovadesk/shell/ProgramState.h"
#include "modelinput/GeneralTable.h"
#include "tabula/Database.h"
#include "tabula/Descriptions.h"
#include "tabula/Field.h"
#include "tabula/RecordSet.h"

namespace Climate {

namespace {

bool Present(RecordSet& table, const char* name) {
  auto field = table.AddField(name, DTString);
  return field && !field->Missing();
}

}  // namespace

std::shared_ptr<Database> DocumentDatabase(const std::string& typeWord, const std::string& path) {
  const Shell::ProgramState& g = Shell::Globals();
  auto db = std::make_shared<Database>();
  db->SetEventLogInformation(g.LogFile, g.ReportEMail, g.AppName);
  db->SetTemplateFile(Shell::TemplateFor(typeWord, path));
  db->SetDataFile(path);
  return db;
}

int EvaporationListID(const std::string& method) {
  if (method == "Pan") return HasPanEvaporation;
  if (method.rfind("Penman", 0) == 0) return HasPenmanEvaporation;
  return NoItemCarries;
}

ClimateDataInfo ReadClimateDataInfo(const std::string& path, bool dates) {
  ClimateDataInfo info;
  if (!FileUtilities::FileExists(path)) return info;
  info.Exists = true;
  std::shared_ptr<Database> db = DocumentDatabase("Climate Data", path);
  std::shared_ptr<RecordSet> table = db->AddTable("Weather Data");
  table->SkipAll();
  std::shared_ptr<Field> date = table->AddField("Date", DTString);
  date->SetSkip(false);
  if (dates) date->SetFileReadMode(DataAndExtremes);
  db->OpenDatabase(dates ? Extremes : Fields, false);
  if (dates && !date->FileMin().IsMissing() && !date->FileMax().IsMissing()) {
    info.First = date->FileMin().ToDouble();
    info.Last = date->FileMax().ToDouble();
  }
  info.Station = Descriptions::StationFromDateHeader(date->Alias());
  if (Present(*table, "Precipitation")) info.Bits |= HasPrecipitation;
  if (Present(*table, "Pan Evaporation")) info.Bits |= HasPanEvaporation;
  if (Present(*table, "Measured Penman Evaporation") || Present(*table, "Estimated Penman Evaporation"))
    info.Bits |= HasPenmanEvaporation;
  if (Present(*table, "Maximum Temperature") && Present(*table, "Minimum Temperature")) info.Bits |= HasTemperatures;
  return info;
}

std::string DateRangeText(const ClimateDataInfo& info) {
  if (!info.First || !info.Last) return {};
  return DateTime::FormatDatePicture(*info.First, "MMM dd, yyyy") + " - " +
         DateTime::FormatDatePicture(*info.Last, "MMM dd, yyyy");
}

EvapDefaultsInfo ReadEvapDefaultsInfo(const std::string& path) {
  EvapDefaultsInfo info;
  if (!FileUtilities::FileExists(path)) return info;
  info.Exists = true;
  std::shared_ptr<Database> db = DocumentDatabase("Evaporation Defaults", path);
  std::shared_ptr<RecordSet> general = db->AddTable("General");
  general->SkipAll();
  for (const char* name : {"Description", "Annual Evaporation", "Estimation Method"})
    general->AddField(name, DTString)->SetSkip(false);
  // A leading record of "=" (older files) gives way to the record after it.
  std::shared_ptr<RecordSet> table = ModelInput::ReadGeneral(*db);
  if (table->RecordCount() < 1) return info;
  info.Description = table->ValueString("Description");
  info.Method = table->ValueString("Estimation Method");
  info.Annual = table->ValueIsNull("Annual Evaporation") ? 0 : table->ValueNumber("Annual Evaporation");
  info.AnnualUnits = table->FieldUnits("Annual Evaporation");
  return info;
}

std::string ReadDescription(const std::string& typeWord, const std::string& path) {
  if (!FileUtilities::FileExists(path)) return {};
  std::shared_ptr<Database> db = DocumentDatabase(typeWord, path);
  std::shared_ptr<RecordSet> general = db->AddTable("General");
  general->SkipAll();
  general->AddField("Description", DTString)->SetSkip(false);
  std::shared_ptr<RecordSet> table = ModelInput::ReadGeneral(*db);
  return table->RecordCount() < 1 ? std::string() : table->ValueString("Description");
}

std::vector<std::string> TypeFiles(const std::string& typeWord) {
  std::vector<std::string> files;
  const std::vector<Shell::TypeExtension> extensions = Shell::TypeExtensions(typeWord);
  for (const std::string& folder : Shell::TypeFolders(typeWord)) {
    std::error_code error;
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(FileUtilities::NativePath(folder), error)) {
      if (entry.is_directory(error)) continue;
      const std::string name = entry.path().filename().string();
      const std::string extension = FileUtilities::FileExtension(name);
      const bool ofType = std::any_of(extensions.begin(), extensions.end(), [&](const Shell::TypeExtension& e) {
        return Text::CompareText(e.Extension, extension, true) == 0;
      });
      if (ofType) found.push_back(folder + (folder.empty() || folder.back() == '/' ? "" : "/") + name);
    }
    std::sort(found.begin(), found.end());
    files.insert(files.end(), found.begin(), found.end());
  }
  return files;
}

std::string ListDisplayText(const std::string& path, const std::string& typeWord, const std::string& description) {
  std::string text = Shell::DisplayPath(path, Shell::DocumentTypeIndex(typeWord));
  if (Shell::Globals().ShowFileDescription && !description.empty()) text += " - " + description;
  return text;
}

}  // namespace Climate
