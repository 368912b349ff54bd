/*
 * Passes the soil water panel's requests on to the text-table database, the unit converter and the
 * common number formatting. A chart record set gets its four fields when it is made, is then
 * filled row by row with AddRow, and is read back with RowValue. ReadContactFile and
 * MakeUnitConverter share the library context's event log settings: the first stores the report
 * address there, the second hands the address held at that moment to the new converter, so the
 * contact file has to be read first.
 */
#include "loamview/SoilWaterData.h"

#include "common/FileUtilities.h"
#include "common/Text.h"
#include "loamview/LoamViewTypes.h"
#include "tabula/Database.h"
#include "tabula/RecordSet.h"
#include "units/UnitConversion.h"

namespace LoamView::Data {

namespace {
// The names match the fields MakeChartRecordSet adds, and their order is the order in which AddRow
// lists its values; a change to one needs the same change in the others.
const std::vector<VariantValue>& ChartKeys() {
  static const std::vector<VariantValue> keys = {
      VariantValue(std::string("Soil Moisture")), VariantValue(std::string("Matric Tension")),
      VariantValue(std::string("Total Tension")), VariantValue(std::string("Hydraulic Cond."))};
  return keys;
}
}  // namespace

std::shared_ptr<RecordSet> MakeChartRecordSet() {
  auto rs = std::make_shared<RecordSet>();
  for (const char* field : {"Soil Moisture", "Matric Tension", "Total Tension", "Hydraulic Cond."})
    rs->AddField(field, DTDouble);
  return rs;
}

void ClearRows(RecordSet& rs) { rs.ClearValues(); }

void AddRow(RecordSet& rs, double moisture, double matric, double total, double conductivity) {
  rs.AddRecord(ChartKeys(), std::vector<VariantValue>{VariantValue(moisture), VariantValue(matric),
                                                      VariantValue(total), VariantValue(conductivity)});
}

int RowCount(RecordSet& rs) { return rs.RecordCount(); }

double RowValue(RecordSet& rs, int record, const std::string& field) {
  return rs.RecordValue(record, field).ToDouble();
}

std::shared_ptr<UnitConversion> MakeUnitConverter() {
  auto units = std::make_shared<UnitConversion>();
  const EventLogSettings& log = LoamViewContext().EventLog;
  units->SetEventLogInformation(log.EventLogFile, log.ReportEMail, log.AppName);
  return units;
}

double Conversion(UnitConversion& units, const std::string& from, const std::string& to) {
  return units.Conversion(from, to);
}

bool ReadContactFile(const std::string& folder) {
  const std::string templateFile = folder + "/ContactInfo.ftmp", dataFile = folder + "/ContactInfo.ini";
  // An empty folder is refused before the disk is asked, since the path would otherwise become
  // "/ContactInfo.ftmp", at the root.
  if (folder.empty() || !FileUtilities::FileExists(templateFile) || !FileUtilities::FileExists(dataFile))
    return false;
  Database database;
  database.SetTemplateFile(templateFile);
  database.SetDataFile(dataFile);
  std::shared_ptr<RecordSet> rs = database.OpenRecordset("General", FileReadEnum::Data, false);
  // Nothing has been stored up to here, so each false return leaves the earlier contact texts and
  // report address as they were.
  if (!rs) return false;
  ContactTexts& c = Contacts();
  auto read = [&](const char* field) { return QString::fromStdString(rs->ValueString(field)); };
  LoamViewContext().EventLog.ReportEMail = rs->ValueString("Report EMail");
  c.PrimaryCompany = read("Primary Company");
  c.SecondaryCompany = read("Secondary Company");
  c.PrimaryWebPage = read("Primary Web Page");
  c.SecondaryWebPage = read("Secondary Web Page");
  c.ContactName = read("Contact Name");
  c.ContactPhone = read("Contact Phone");
  c.ContactEMail = read("Contact EMail");
  c.ProgramWebPage = read("Program Web Page");
  return true;
}

std::string DisplayNumber(double value, int decimals) {
  return Text::NumberFormat(value, decimals, 4, AlignRight, 0, 0, false, 0, 10);
}

std::string ReportCell(double value, int decimals, int width, bool leadingTab) {
  return Text::NumberCell(value, decimals, width, leadingTab);
}

std::string Fixed(double value, int decimals) { return Text::FixedText(value, decimals); }

}  // namespace LoamView::Data
