#pragma once
// The program-wide state of the main program: the event log settings, the data
// root that stands for the program folder, the settings of the program settings
// file, the display choices, the shared record sets and the contact values.
// Start-up fills it, every window reads it, shut-down releases it.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "soilcalc/SoilTexture.h"

class RecordSet;
class UnitConversion;

namespace Shell {

using RecordSetPtr = std::shared_ptr<RecordSet>;

// The unit system, gravel units and soil equation values (soilcalc's), and the tension range.
using SoilHydrologyCalculations::English, SoilHydrologyCalculations::SI;
using SoilHydrologyCalculations::Volume, SoilHydrologyCalculations::Weight;
using SoilHydrologyCalculations::Saxton2005Texture, SoilHydrologyCalculations::Saxton1986Texture,
    SoilHydrologyCalculations::RawlsMorphology;
inline constexpr int32_t Small = 1, Large = 2;                   // TenDisplayRangeEnum

// The ten document types, in the order of PrimaryBaseDirectory.
inline constexpr int DocumentTypeCount = 10;
struct DocumentType {
  std::string_view Word;       // the "Type" of the file types file
  std::string_view FormName;   // the class of its window
  bool AddsToRecentFiles;
};
const std::array<DocumentType, DocumentTypeCount>& DocumentTypes();
// The type of that word (exact comparison), or null.
const DocumentType* FindDocumentType(std::string_view word);

// The group types: each document lies in a folder of its own, named like it,
// inside a location folder of a base directory of the type
// (<location>/<name>/<name>.<extension>); every other type keeps its documents
// directly in its base directories.
inline constexpr int GroupTypeCount = 6;
const std::array<std::string_view, GroupTypeCount>& GroupTypes();
// Whether the word is one of them (exact comparison).
bool IsGroupType(std::string_view word);

struct ProgramState {
  // Event log settings.
  std::string ReportEMail, AppName, LogFile;
  // The program folder: the data root.
  std::string AppPath;
  std::shared_ptr<UnitConversion> SharedUnitConversion;
  std::string SettingsFile, SettingsTemplate;
  bool NutrientsEnabled = false;

  // The "General" table of the settings file.
  int32_t CurrentUserID = 0;
  int32_t SavedUnitSystem = English;  // as read, handed to SetUnitSystem
  bool ShowRecentFiles = true;
  int32_t NumberRecentFiles = 4;
  int32_t DirectoryAccess = 1;       // 1 standard folders only, 2 full access
  int32_t FileSelectionMethod = 2;   // 1 drop-down list, 2 file selector
  bool PathsRelativeToApp = true;
  bool PathsRelativeToPrimary = true;
  bool CondenseFieldPondPath = true;
  bool ShowFileDescription = false;
  std::string UsersTemplate, UsersFile, FilesTemplate, FilesFile;
  std::string GenericFieldsTemplate, GraphExtraFieldsFile, ClimateDataExtraFieldsFile;
  // False when the users or file types file in place was not read as one (a
  // file of another kind): it is then never written over.
  bool UsersFileWritable = true, FilesFileWritable = true;

  // Display choices; 0 until start-up sets them, so every first set broadcasts.
  int32_t UnitSystem = 0, GravelUnits = 0, TensionRange = 0, SoilEquation = 0;

  RecordSetPtr RecentFilesRS, UsersRS, FileTypesRS, FileLocationsRS, FileExtensionsRS;
  RecordSetPtr GraphExtraFieldsRS, ClimateDataExtraFieldsRS;

  // Primary folder of each document type, in DocumentTypes() order; empty when none.
  std::array<std::string, DocumentTypeCount> PrimaryBaseDirectory;

  std::string PrimaryCompany, SecondaryCompany, PrimaryWebPage, SecondaryWebPage;
  std::string ContactName, ContactPhone, ContactEMail, ProgramWebPage;
};

// The one program-wide state.
ProgramState& Globals();
// Back to a fresh state (a new start in the same process, as the tests do).
void ResetGlobals();

// --- Paths against the data root ---

// The absolute form of a stored or given path: made absolute against AppPath,
// and, being a Linux path, with "/" throughout. Window paths are compared in
// this form.
std::string DocumentPath(const std::string& path);
// The stored form: below AppPath relative to it with "\" (compared with regard
// to letter case, as Linux file names are), any other path whole.
std::string StoredPath(const std::string& path);
// The form a user reads: a Linux path, relative or absolute, with "/" whatever
// separator it was stored with; a drive, network or internet path as it is.
std::string ShownPath(const std::string& path);

// Registers the shell's icons and pictures (once; every window calls it).
void InitShellResources();

}  // namespace Shell
