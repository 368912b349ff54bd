/*
 * Reads the files a field project links to and condenses them into summaries, fault texts and
 * curve number rows. Each summary reader returns early with Exists unset for an empty or absent
 * path; otherwise it opens the file through Opened, reads it, and lets Note keep the first fault.
 * Root and soil depths are converted to inches, so they can be compared whatever units the files
 * use. The rotation years and the soil's hydrologic group are what RebuildCurveNumbers needs to
 * fill its table. Nothing is kept between calls, so each call reads its files anew.
 */
#include "kovadesk/fieldproject/FieldSummaries.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "common/DateTime.h"
#include "common/FileUtilities.h"
#include "kovadesk/climate/ClimateDataInfo.h"
#include "kovadesk/shell/Document.h"
#include "kovadesk/shell/DocumentPaths.h"
#include "kovadesk/shell/ProgramState.h"
#include "modelinput/DataFileRead.h"
#include "modelinput/SCSCurveNumber.h"
#include "modelinput/SoilLayers.h"
#include "modelinput/WriterFrame.h"
#include "tabula/Database.h"
#include "tabula/EventBlockers.h"
#include "tabula/Field.h"
#include "tabula/GeneralTable.h"
#include "tabula/RecordSet.h"
#include "units/UnitConversion.h"

namespace FieldProject {

namespace {

// Only prepares the read: callers mark the fields to skip on the database it returns, then start
// the read with OpenDatabase or ReadGeneral.
std::shared_ptr<Database> Opened(const char* typeWord, const std::string& path) {
  Shell::Document document(typeWord);
  document.SetPath(path);
  return document.PrepareRead();
}

// Only `names` of "General" are read.
std::shared_ptr<RecordSet> General(Database& db, std::initializer_list<const char*> names) {
  std::shared_ptr<RecordSet> general = db.AddTable("General");
  // Skipping everything and then taking back the named fields has to happen before ReadGeneral,
  // since the marks steer that read.
  general->SkipAll();
  for (const char* name : names) general->AddField(name, DTString)->SetSkip(false);
  return GeneralTable::ReadGeneral(db);
}

// What a summary read of its file: every field of every table, as the writer
// reads it, or only some.
enum class Read { Whole, Part };

// Keeps the first fault of the files behind a summary, named as the user sees them.
// A file read whole with a column in a unit the unit table does not know is
// no more a file to run than one read in part: its values are not in the unit
// they would be taken in. The units are looked at in a read of every field of
// the type, as the writer reads the file: the summary's own when it read them
// all, else one more.
void Note(std::string& fault, Database& db, const char* typeWord, const std::string& path, Read read) {
  // The first fault stays, so a management file's fault is told before those of its crops, and the
  // second read below is spared.
  if (!fault.empty()) return;
  if (!db.ReadRefusal().empty()) {
    fault = Shell::RefusedFileText(Shell::ShownPath(path), db.ReadRefusal()) +
            " Nothing was written and the model was not run.";
    return;
  }
  fault = ModelInput::ReadFaultText(typeWord, Shell::ShownPath(path), db);
  if (!fault.empty()) return;
  Shell::Document document(typeWord);
  document.SetPath(path);
  std::shared_ptr<Database> whole;
  // The caller's database lacks the fields it skipped, so a fault or an unknown unit in one of
  // them shows only in this full read. A caller may therefore pass Whole only when it skipped
  // nothing.
  if (read == Read::Part) {
    whole = document.PrepareRead();
    whole->OpenDatabase(Data, false);
    fault = ModelInput::ReadFaultText(typeWord, Shell::ShownPath(path), *whole);
    if (!fault.empty()) return;
  }
  if (const Shell::UnknownUnit unit = document.FirstUnknownUnit(whole ? *whole : db); !unit.Unit.empty())
    fault = ModelInput::UnknownUnitText(typeWord, Shell::ShownPath(path), unit.Table, unit.Field, unit.Unit);
}

// Gives an empty text both when the table has no record and when the field is empty, so callers
// need to test only for an empty path.
std::string Linked(RecordSet& general, const char* field) {
  if (general.RecordCount() < 1) return {};
  const std::string stored = general.ValueString(field);
  return stored.empty() ? std::string() : Shell::DocumentPath(stored);
}

}  // namespace

ClimateSummary ReadClimateSummary(const std::string& climateFile,
                                  const std::function<void(const ClimateSummary&)>& linked) {
  ClimateSummary summary;
  if (climateFile.empty() || !FileUtilities::FileExists(climateFile)) return summary;
  summary.Exists = true;
  std::shared_ptr<Database> db = Opened("Climate", climateFile);
  std::shared_ptr<RecordSet> general = General(*db, {"Precipitation File", "Evaporation Defaults File"});
  Note(summary.Fault, *db, "Climate", climateFile, Read::Part);
  summary.ClimateDataFile = Linked(*general, "Precipitation File");
  summary.EvapDefaultsFile = Linked(*general, "Evaporation Defaults File");
  // Called once both linked paths are known but before the climate data file is read, so First,
  // Last and Unreadable are not filled in yet. It is not called when the climate file does not
  // exist.
  if (linked) linked(summary);
  if (!summary.ClimateDataFile.empty()) {
    const Climate::ClimateDataInfo info = Climate::ReadClimateDataInfo(summary.ClimateDataFile, true);
    summary.First = info.First;
    summary.Last = info.Last;
    summary.Unreadable = info.Unreadable;
    // The climate file's own fault takes precedence over its data file's, and a data file that
    // does not exist adds no fault here.
    if (info.Exists && summary.Fault.empty())
      summary.Fault = ModelInput::ReadFaultText("Climate Data", Shell::ShownPath(summary.ClimateDataFile), info.Fault,
                                                info.PassedOver);
  }
  return summary;
}

std::string RangeText(const ClimateSummary& summary) {
  if (!summary.Unreadable.empty()) return Climate::UnreadableText(summary.Unreadable);
  // One date without the other is no range, so both are left out.
  if (!summary.First || !summary.Last) return " - ";
  // Days 36526 and 36891 give "Jan 01, 2000 - Dec 31, 2000".
  return DateTime::FormatDatePicture(*summary.First, "MMM dd, yyyy") + " - " +
         DateTime::FormatDatePicture(*summary.Last, "MMM dd, yyyy");
}

RotationSummary ReadRotationSummary(const std::string& managementFile, UnitConversion& units,
                                    bool (*checkCrop)(const std::string&)) {
  RotationSummary summary;
  if (managementFile.empty() || !FileUtilities::FileExists(managementFile)) return summary;
  summary.Exists = true;
  std::shared_ptr<Database> db = Opened("Management", managementFile);
  // The whole file, as the writer reads it: a table after the rotation that
  // stops at an error is no less a file that cannot be run.
  db->OpenDatabase(Data, false);
  Note(summary.Fault, *db, "Management", managementFile, Read::Whole);
  std::shared_ptr<RecordSet> rotation = db->AddTable("Rotation");
  const int32_t years = rotation->RecordCount();
  // One entry for each rotation row, made up front. A year whose crop is not named or not found is
  // passed over below and keeps its default entry, so entry i - 1 still belongs to row i.
  summary.Years.resize(static_cast<size_t>(std::max(years, 0)));
  for (int32_t i = 1; i <= years; ++i) {
    rotation->SetAbsolutePosition(i);
    const std::string stored = rotation->ValueString("Crop File");
    const std::string crop = stored.empty() ? std::string() : Shell::DocumentPath(stored);
    if (crop.empty() || !FileUtilities::FileExists(crop)) continue;
    // Runs before the crop is opened, and once for each year that names it: a crop grown in two
    // years is passed twice.
    if (checkCrop) checkCrop(crop);
    std::shared_ptr<Database> cropDb = Opened("Crop", crop);
    std::shared_ptr<RecordSet> general = GeneralTable::ReadGeneral(*cropDb, true);
    Note(summary.Fault, *cropDb, "Crop", crop, Read::Whole);
    RotationYear& year = summary.Years[static_cast<size_t>(i - 1)];
    const bool has = general->RecordCount() > 0;
    year.LandUse = LandUseCode(has ? general->ValueString("Land Use") : std::string());
    year.Treatment = TreatmentCode(has ? general->ValueString("Treatment / Practice") : std::string());
    year.Condition = ConditionCode(has ? general->ValueString("Hydrologic Condition") : std::string());
    std::shared_ptr<RecordSet> roots = cropDb->AddTable("Root Depth Curve");
    // Taken anew for each crop, since one file may hold its depths in another unit than the next:
    // 152.4 cm and 60 in both count as 60.
    const double factor = units.Conversion(roots->FieldUnits("Depth"), "in");
    for (int32_t r = 1; r <= roots->RecordCount(); ++r) {
      roots->SetAbsolutePosition(r);
      if (roots->ValueIsNull("Depth")) continue;
      const double depth = roots->ValueNumber("Depth") * factor;
      // The crop is noted here because std::max below keeps its first argument when the new depth
      // is not a number, and the bad value would leave no trace in the maximum. Only the first
      // such crop is kept.
      if (!std::isfinite(depth) && summary.NonFiniteRootCrop.empty()) summary.NonFiniteRootCrop = crop;
      summary.MaxRootDepth = std::max(summary.MaxRootDepth, depth);
    }
  }
  return summary;
}

// The count includes the image layer: 4 gives "3 layers over the image layer", 2 gives "1 layer
// over the image layer".
std::string SoilLayersText(int32_t layers) {
  if (layers < 1) return "no layers";
  if (layers == 1) return "the image layer alone";
  return std::to_string(layers - 1) + (layers == 2 ? " layer" : " layers") + " over the image layer";
}

SoilSummary ReadSoilSummary(const std::string& soilFile, UnitConversion& units) {
  SoilSummary summary;
  if (soilFile.empty() || !FileUtilities::FileExists(soilFile)) return summary;
  summary.Exists = true;
  std::shared_ptr<Database> db = Opened("Soil", soilFile);
  std::shared_ptr<RecordSet> layers = db->AddTable("Layers");
  // Both tables are marked before the single ReadGeneral call below, which reads the layers along
  // with the general record.
  layers->SkipAll();
  for (const char* name : {"Thickness", "Sand", "Clay", "Organic Matter", "Gravel", "Bulk Density"})
    layers->AddField(name, DTString)->SetSkip(false);
  std::shared_ptr<RecordSet> general = db->AddTable("General");
  general->SkipAll();
  for (const char* name : {"Hydrologic Group", "Description"}) general->AddField(name, DTString)->SetSkip(false);
  // The same clean-up of a leading "=" record as the writer's.
  general = GeneralTable::ReadGeneral(*db, true);
  Note(summary.Fault, *db, "Soil", soilFile, Read::Part);
  if (general->RecordCount() > 0) {
    summary.Description = general->ValueString("Description");
    summary.GroupText = general->ValueString("Hydrologic Group");
  }
  summary.HydroGroup = HydroGroupOf(summary.GroupText);
  layers = db->AddTable("Layers");
  summary.Layers = layers->RecordCount();
  double sum = 0;
  // Stops before the last layer, the image layer, whose thickness is not part of the soil's depth.
  // A missing thickness adds nothing to the sum.
  for (int32_t i = 1; i < summary.Layers; ++i) {
    layers->SetAbsolutePosition(i);
    if (!layers->ValueIsNull("Thickness")) sum += layers->ValueNumber("Thickness");
  }
  // Layers of 10, 40 and 102.4 cm over the image layer sum to 152.4 cm, a depth of 60 in. With the
  // image layer alone, or no layer, the depth is 0.
  summary.Depth = summary.Layers > 1 ? sum * units.Conversion(layers->FieldUnits("Thickness"), "in") : 0;
  summary.LayerError = ModelInput::MissingLayerColumnText(*layers, soilFile);
  // The layers' values are examined only when no needed column is missing, and the missing column
  // is the fault that is told.
  if (summary.LayerError.empty()) summary.LayerError = ModelInput::FindImpossibleLayer(*layers, units, soilFile);
  return summary;
}

std::string WeatherColumnFault(const std::string& climateFile, const std::string& evapDefaultsFile) {
  using ModelInput::WeatherKind;
  std::shared_ptr<Database> climate = Opened("Climate", climateFile);
  std::shared_ptr<RecordSet> general = GeneralTable::ReadGeneral(*climate, true);
  if (general->RecordCount() < 1) return {};
  // A file whose use is not switched on gives an empty path, which the loop below passes over even
  // if a file is still named. Precipitation has no such switch.
  auto used = [&](const char* use, const char* file) {
    return ModelInput::InputText::IsTrue(*general, use) ? Linked(*general, file) : std::string();
  };
  const std::pair<WeatherKind, std::string> files[] = {
      {WeatherKind::Precipitation, Linked(*general, "Precipitation File")},
      {WeatherKind::Evaporation, used("Use Evaporation File", "Evaporation File")},
      {WeatherKind::Temperature, used("Use Temperature File", "Temperature File")}};
  // The evaporation method has a say in which columns are needed, so it is settled before any
  // weather file is looked at.
  const ModelInput::EvaporationMethod method =
      ModelInput::EvaporationMethodOf(Climate::ReadEvapDefaultsInfo(evapDefaultsFile).Method);
  for (const auto& [kind, path] : files) {
    // A file that is not named or not found is no column fault, and the next one is tried.
    if (path.empty() || !FileUtilities::FileExists(path)) continue;
    std::shared_ptr<Database> db = Opened("Climate Data", path);
    std::shared_ptr<RecordSet> table = db->AddTable("Weather Data");
    // Only the columns' presence matters here, so the fields are opened without asking for the
    // weather rows.
    table->SkipAll();
    db->OpenDatabase(Fields, false);
    const std::string fault = ModelInput::MissingColumnText("Climate Data", Shell::ShownPath(path), *table,
                                                            ModelInput::NeededWeatherColumns(kind, method));
    if (!fault.empty()) return fault;
  }
  return {};
}

std::string WholeReadFault(const char* typeWord, const std::string& path) {
  std::shared_ptr<Database> db = Opened(typeWord, path);
  db->OpenDatabase(Data, false);
  std::string fault;
  // No field was skipped, so Note can look at the units in this same database without a second
  // read.
  Note(fault, *db, typeWord, path, Read::Whole);
  return fault;
}

void RebuildCurveNumbers(RecordSet& table, const std::vector<RotationYear>& years, int32_t hydroGroup) {
  // Lives until the function returns, so the table's listeners are not called for each row added,
  // deleted or rewritten, nor for the final move.
  const RecordSetEventBlocker quiet(table);
  const auto n = static_cast<int32_t>(years.size());
  // Rows are added and removed at the end only, so the years that remain keep their rows and the
  // manual numbers in them. With 3 rows and 5 years, rows 4 and 5 are added; with 2 years, row 3
  // is deleted.
  for (int32_t i = table.RecordCount() + 1; i <= n; ++i)
    table.AddRecord(std::vector<VariantValue>{"Rotation Year"}, std::vector<VariantValue>{VariantValue(i)});
  while (table.RecordCount() > n) {
    table.MoveLast();
    table.DeleteRecord();
  }
  for (int32_t i = 1; i <= n; ++i) {
    table.SetAbsolutePosition(i);
    const RotationYear& y = years[static_cast<size_t>(i - 1)];
    const SCSCurveNumber::CalculatedNumbers numbers =
        SCSCurveNumber::Calculated(y.LandUse, y.Treatment, y.Condition, hydroGroup);
    // The year and the calculated numbers are written for old and new rows alike, since a changed
    // crop or soil group alters them. The manual columns are left untouched.
    table.SetValueNumber(i, "Rotation Year");
    table.SetValueNumber(numbers.Fallow, "Fallow (Calculated)");
    table.SetValueNumber(numbers.Crop, "Crop (Calculated)");
    table.UpdateRecord();
  }
  // With no years the table is empty and has no first record to move to.
  if (n > 0) table.MoveFirst();
}

}  // namespace FieldProject
