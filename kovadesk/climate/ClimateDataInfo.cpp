#include "kovadesk/climate/ClimateDataInfo.h"

#include <filesystem>
#include <memory>

#include "common/DateTime.h"
#include "common/FileUtilities.h"
#include "kovadesk/shell/Document.h"
#include "tabula/Database.h"
#include "tabula/Descriptions.h"
#include "tabula/Field.h"
#include "tabula/GeneralTable.h"
#include "tabula/RecordSet.h"

namespace Climate {

namespace {

bool Present(RecordSet& table, const char* name) {
  auto field = table.AddField(name, DTString);
  return field && !field->Missing();
}

}  // namespace

int EvaporationListID(const std::string& method) {
  if (method == "Pan") return HasPanEvaporation;
  if (method.rfind("Penman", 0) == 0) return HasPenmanEvaporation;
  return NoItemCarries;
}

ClimateDataInfo ReadClimateDataInfo(const std::string& path, bool dates) {
  ClimateDataInfo info;
  if (!FileUtilities::FileExists(path)) return info;
  info.Exists = true;
  std::error_code error;
  if (std::filesystem::file_size(FileUtilities::NativePath(path), error) == 0 && !error) {
    info.Unreadable = "the file is empty";
    info.Fault = ReadFault::NoTable;
    return info;
  }
  Shell::Document document("Climate Data");
  document.SetPath(path);
  std::shared_ptr<Database> db = document.PrepareRead();
  std::shared_ptr<RecordSet> table = db->AddTable("Weather Data");
  table->SkipAll();
  std::shared_ptr<Field> date = table->AddField("Date", DTString);
  date->SetSkip(false);
  if (dates) date->SetFileReadMode(DataAndExtremes);
  // A file that holds no weather data table with its dates (another kind of
  // file, or bytes that are no table) is summarised as unreadable, not as a
  // file without days.
  // A file past the document bounds, or no file at all (a device), is refused
  // unread, with the reason.
  if (!db->OpenDatabase(dates ? Extremes : Fields, false))
    info.Unreadable = db->ReadRefusal().empty() ? "the file could not be read" : db->ReadRefusal();
  else if (date->Missing()) info.Unreadable = "it holds no \"Weather Data\" table with a \"Date\" column";
  // Its window makes a column of a label that no field takes a field of its
  // own: no column is passed over.
  info.Fault = LastReadFault(*db, false);
  info.PassedOver = LastPassedOver(*db, false);
  if (dates && info.Unreadable.empty() && !date->FileMin().IsMissing() && !date->FileMax().IsMissing()) {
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

std::string UnreadableText(const std::string& why) { return "Unreadable: " + why; }

std::string DateRangeText(const ClimateDataInfo& info) {
  if (!info.Unreadable.empty()) return UnreadableText(info.Unreadable);
  if (!info.First || !info.Last) return {};
  return DateTime::FormatDatePicture(*info.First, "MMM dd, yyyy") + " - " +
         DateTime::FormatDatePicture(*info.Last, "MMM dd, yyyy");
}

EvapDefaultsInfo ReadEvapDefaultsInfo(const std::string& path) {
  EvapDefaultsInfo info;
  if (!FileUtilities::FileExists(path)) return info;
  info.Exists = true;
  Shell::Document document("Evaporation Defaults");
  document.SetPath(path);
  std::shared_ptr<Database> db = document.PrepareRead();
  std::shared_ptr<RecordSet> general = db->AddTable("General");
  general->SkipAll();
  for (const char* name : {"Description", "Annual Evaporation", "Estimation Method"})
    general->AddField(name, DTString)->SetSkip(false);
  // A leading record of "=" (older files) gives way to the record after it.
  std::shared_ptr<RecordSet> table = GeneralTable::ReadGeneral(*db);
  if (table->RecordCount() < 1) return info;
  info.Description = table->ValueString("Description");
  info.Method = table->ValueString("Estimation Method");
  info.Annual = table->ValueIsNull("Annual Evaporation") ? 0 : table->ValueNumber("Annual Evaporation");
  info.AnnualUnits = table->FieldUnits("Annual Evaporation");
  return info;
}

}  // namespace Climate
