/*
 * Finds the files of a document type, reads short summaries from them and makes the texts their
 * list items show. The readers follow one pattern: return an empty result for a missing file, set
 * up a database with DocumentDatabase, skip every field but the wanted ones, then read and copy
 * out the values. TypeFiles supplies paths, ListDisplayText turns a path and a description into a
 * text, and RefreshDisplayTexts repeats that for a list already filled. Nothing is cached here:
 * files and the shell's global settings are consulted again at each call.
 */
#include "kovadesk/climate/ClimateFileLists.h"

#include <algorithm>
#include <filesystem>

#include "common/DateTime.h"
#include "common/FileUtilities.h"
#include "common/Text.h"
#include "inkwell/EntryList.h"
#include "kovadesk/shell/DocumentPaths.h"
#include "kovadesk/shell/FileTypeQueries.h"
#include "kovadesk/shell/InterfaceGlobals.h"
#include "kovadesk/shell/ProgramState.h"
#include "kovadesk/shell/ShellTrap.h"
#include "tabula/Database.h"
#include "tabula/Descriptions.h"
#include "tabula/Field.h"
#include "tabula/GeneralTable.h"
#include "tabula/RecordSet.h"

namespace Climate {

namespace {

// Asks for the column by adding it to the table as a field; no field at all counts as absent, just
// as a missing one does. ReadClimateDataInfo calls this after opening the database.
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
  // Searching backwards from position 0 can match only at the start, so this is a prefix test. The
  // test for "Pan" is exact: "Pan Evaporation" would get NoItemCarries, and so does an empty
  // method.
  if (method.rfind("Penman", 0) == 0) return HasPenmanEvaporation;
  return NoItemCarries;
}

ClimateDataInfo ReadClimateDataInfo(const std::string& path, bool dates) {
  ClimateDataInfo info;
  if (!FileUtilities::FileExists(path)) return info;
  info.Exists = true;
  std::error_code error;
  // A size that cannot be determined is not taken for an empty file; the read below then decides
  // whether the file is usable.
  if (std::filesystem::file_size(FileUtilities::NativePath(path), error) == 0 && !error) {
    info.Unreadable = "the file is empty";
    info.Fault = ModelInput::ReadFault::NoTable;
    return info;
  }
  std::shared_ptr<Database> db = DocumentDatabase("Climate Data", path);
  std::shared_ptr<RecordSet> table = db->AddTable("Weather Data");
  // Everything is skipped except the date column. The other columns are only tested for presence
  // further down, so their values are not needed.
  table->SkipAll();
  std::shared_ptr<Field> date = table->AddField("Date", DTString);
  date->SetSkip(false);
  if (dates) date->SetFileReadMode(DataAndExtremes);
  // A file that holds no weather data table with its dates (another kind of
  // file, or bytes that are no table) is summarised as unreadable, not as a
  // file without days.
  if (!db->OpenDatabase(dates ? Extremes : Fields, false)) info.Unreadable = "the file could not be read";
  else if (date->Missing()) info.Unreadable = "it holds no \"Weather Data\" table with a \"Date\" column";
  info.Fault = ModelInput::LastReadFault(*db);
  // First and Last are set together or not at all. A readable table without days leaves both
  // empty, and DateRangeText then returns an empty text.
  if (dates && info.Unreadable.empty() && !date->FileMin().IsMissing() && !date->FileMax().IsMissing()) {
    info.First = date->FileMin().ToDouble();
    info.Last = date->FileMax().ToDouble();
  }
  info.Station = Descriptions::StationFromDateHeader(date->Alias());
  // The bits add up: a file with precipitation, pan evaporation and both temperature columns gets
  // 1 + 4 + 2 = 7. They are set even when Unreadable is, from whatever columns were found.
  if (Present(*table, "Precipitation")) info.Bits |= HasPrecipitation;
  if (Present(*table, "Pan Evaporation")) info.Bits |= HasPanEvaporation;
  if (Present(*table, "Measured Penman Evaporation") || Present(*table, "Estimated Penman Evaporation"))
    info.Bits |= HasPenmanEvaporation;
  if (Present(*table, "Maximum Temperature") && Present(*table, "Minimum Temperature")) info.Bits |= HasTemperatures;
  return info;
}

std::string UnreadableText(const std::string& why) { return "Unreadable: " + why; }

std::string DateRangeText(const ClimateDataInfo& info) {
  // The reason comes before the dates, so an unreadable file is never shown as one that merely has
  // no days.
  if (!info.Unreadable.empty()) return UnreadableText(info.Unreadable);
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
  std::shared_ptr<RecordSet> table = GeneralTable::ReadGeneral(*db);
  // With no record the result keeps its defaults, but Exists stays true, which tells such a file
  // from a missing one.
  if (table->RecordCount() < 1) return info;
  info.Description = table->ValueString("Description");
  info.Method = table->ValueString("Estimation Method");
  // A missing annual value becomes 0, so callers cannot tell it from an entered zero.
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
  std::shared_ptr<RecordSet> table = GeneralTable::ReadGeneral(*db);
  return table->RecordCount() < 1 ? std::string() : table->ValueString("Description");
}

std::vector<std::string> TypeFiles(const std::string& typeWord) {
  std::vector<std::string> files;
  const std::vector<Shell::TypeExtension> extensions = Shell::TypeExtensions(typeWord);
  // Compares the name's extension with each extension of the type; one match is enough.
  const auto ofType = [&](const std::string& name) {
    const std::string extension = FileUtilities::FileExtension(name);
    return std::any_of(extensions.begin(), extensions.end(), [&](const Shell::TypeExtension& e) {
      return Text::CompareText(e.Extension, extension, true) == 0;
    });
  };
  // Names of the subfolders or of the files in a folder. The error code form of the iterator makes
  // a folder that cannot be opened give an empty list instead of an exception.
  const auto entries = [](const std::string& folder, bool folders) {
    std::vector<std::string> names;
    std::error_code error;
    // Of the files only regular ones (or links to them): a pipe or a device is
    // never offered as a document.
    for (const auto& entry : std::filesystem::directory_iterator(FileUtilities::NativePath(folder), error))
      if (folders ? entry.is_directory(error) : entry.is_regular_file(error))
        names.push_back(entry.path().filename().string());
    // Directory iteration has no defined order, so sorting is what keeps the lists the same from
    // one call to the next.
    std::sort(names.begin(), names.end());
    return names;
  };
  const auto join = [](const std::string& folder, const std::string& name) {
    return folder + (folder.empty() || folder.back() == '/' ? "" : "/") + name;
  };
  // A group type's documents lie two folders down: <location>/<name>/<name>.<extension>.
  const bool group = Shell::IsGroupType(typeWord);
  // Results follow the order of the type's folders and are sorted only within each one.
  for (const std::string& base : Shell::TypeFolders(typeWord)) {
    std::vector<std::string> folders{base};
    if (group) {
      std::vector<std::string> names;
      for (const std::string& location : entries(base, true))
        for (const std::string& name : entries(join(base, location), true)) names.push_back(join(join(base, location), name));
      // For a group type the base folder itself is not searched. With base "/d", location "North"
      // and name "Run1" the folder searched is "/d/North/Run1", and any file there with a matching
      // extension is taken, whatever its base name.
      folders = std::move(names);
    }
    for (const std::string& folder : folders)
      for (const std::string& name : entries(folder, false))
        if (ofType(name)) files.push_back(join(folder, name));
  }
  return files;
}

std::string ListDisplayText(const std::string& path, const std::string& typeWord, const std::string& description) {
  const Shell::ProgramState& g = Shell::Globals();
  std::string text;
  if (Shell::IsGroupType(typeWord)) {
    // A run's files are shown beside the projects of their group.
    int type = Shell::DocumentTypeIndex(typeWord);
    // A type without an index of its own takes that of its group's project type, whose display
    // options then apply.
    if (type < 0) type = Shell::DocumentTypeIndex(std::string(Shell::GroupOf(typeWord)) + " Project");
    text = Shell::DisplayPath(path, type);
    // Condensing applies to group types only; other paths keep the form DisplayPath gives them.
    if (g.CondenseFieldPondPath) text = Shell::CondensedPath(text);
  } else {
    text = Shell::DisplayPath(path, Shell::DocumentTypeIndex(typeWord));
  }
  if (g.ShowFileDescription && !description.empty()) text += " - " + description;
  return text;
}

void RefreshDisplayTexts(InkWell::EntryList& list, const std::string& typeWord) {
  // Events stay off while the texts are rewritten, and the list is refreshed once at the end. They
  // are switched on afterwards whatever their state before, so a caller that had them off must
  // turn them off again.
  list.RaiseEvents = false;
  // Entries are numbered from 1. The key identifies the file and is left alone; only the shown
  // text changes.
  for (int32_t n = 1; n <= list.NumberEntries(); ++n)
    list.SetDisplayText(n, ListDisplayText(Shell::DocumentPath(list.Key(n)), typeWord, list.Description(n)));
  list.RaiseEvents = true;
  list.Refresh();
}

void InformFileMissing(const std::string& firstLine, const std::string& path) {
  Shell::Inform("File Missing", Shell::Q(firstLine + "\n'" + path + "'\ndoes not exist."));
}

// Both settings are read at each call, so a change takes effect the next time an entry asks.
bool DropDownFileLists() {
  const Shell::ProgramState& g = Shell::Globals();
  return g.FileSelectionMethod == 1 && g.DirectoryAccess != 2;
}

}  // namespace Climate
