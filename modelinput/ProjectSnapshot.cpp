/*
 * Builds a field project's snapshot from its tables and works out its runoff curve numbers from
 * the files it links to. Reading from a path loads the template table, reads the project file with
 * it, copies the tables into the snapshot and then calculates. The calculation resolves links
 * through the snapshot's AppPath and Templates, so it can only run after these are set.
 * FieldProjectOf stops before that step and keeps the calculated numbers as stored.
 */
#include <array>
#include <cmath>

#include "common/FileUtilities.h"
#include "modelinput/DataFileRead.h"
#include "modelinput/FieldInput.h"
#include "modelinput/SCSCurveNumber.h"
#include "modelinput/SnapshotTables.h"
#include "modelinput/TemplateTable.h"
#include "modelinput/WriterFrame.h"
#include "tabula/Database.h"
#include "tabula/GeneralTable.h"
#include "tabula/RecordSet.h"

namespace ModelInput {

namespace {

// Indexed by observed kind; each word completes two table names, as in "Observed Salinity Dates"
// and "Observed Salinity Values".
const char* const kKindWords[ObservedKindCount] = {"Moisture", "Salinity", "Nitrate", "Ammonium", "Tracer"};

// A stored path of the project made absolute against the data root; the file's
// own name where it answers in another letter case.
std::string Linked(const FieldProjectSnapshot& S, const std::string& Stored) {
  // An empty path stays empty, which Exists takes as no file, instead of being joined to the data
  // root.
  if (Stored.empty()) return {};
  const std::string path = FileUtilities::AbsolutePath(Stored, S.AppPath);
  const std::string native = FileUtilities::ResolvePath(path);
  // Without a match on disk the absolute path is kept, and the caller's Exists check decides what
  // happens.
  return native.empty() ? path : native;
}

// Points `Data` at an existing linked file of `Type` with its template.
void PointAt(const FieldProjectSnapshot& S, Database& Data, const std::string& Type, const std::string& Path) {
  // The template is looked up by type and path and set before the data file; when there is none,
  // only the data file is set.
  const std::string typeTemplate = S.Templates.For(Type, Path);
  if (!typeTemplate.empty()) Data.SetTemplateFile(FileUtilities::AbsolutePath(typeTemplate, S.AppPath));
  Data.SetDataFile(Path);
}

// The text of a "General" field; empty without a record.
std::string GeneralText(RecordSet& General, const char* Field) {
  return General.RecordCount() > 0 ? General.ValueString(Field) : std::string();
}

bool Exists(const std::string& Path) { return !Path.empty() && FileUtilities::FileExists(Path); }

}  // namespace

// Overwrites the table part of the snapshot and clears each list before filling it, so a filled
// snapshot can be read into again. Paths and templates are not touched.
void ReadProjectTables(Database& Project, FieldProjectSnapshot& Snapshot) {
  auto general = Project.AddTable("General");
  general->MoveFirst();
  Snapshot.Description = general->ValueString("Description");
  Snapshot.ClimateFile = general->ValueString("Climate File");
  Snapshot.ManagementFile = general->ValueString("Management File");
  Snapshot.SoilFile = general->ValueString("Soil File");
  Snapshot.StartDate = general->ValueNumber("Simulation Start Date");
  Snapshot.EndDate = general->ValueNumber("Simulation End Date");
  Snapshot.OutputAnnual = InputText::IsTrue(*general, "Output Annual");
  Snapshot.OutputMonthly = InputText::IsTrue(*general, "Output Monthly");
  Snapshot.OutputDaily = InputText::IsTrue(*general, "Output Daily");
  Snapshot.OutputIrrigation = InputText::IsTrue(*general, "Output Irrigation");
  Snapshot.OutputGraph = InputText::IsTrue(*general, "Output Graph");
  Snapshot.OutputSalinity = InputText::IsTrue(*general, "Output Salinity");
  Snapshot.OutputNitrogen = InputText::IsTrue(*general, "Output Nitrogen");
  // The table gives a double, so it is rounded rather than cut off: 1.9999 becomes 2, where a
  // plain cast would give 1.
  Snapshot.DetailedLevel = static_cast<int32_t>(std::lround(general->ValueNumber("Detailed Level")));
  Snapshot.UseManualCurveNumbers = InputText::IsTrue(*general, "Use Override Curve Numbers");
  Snapshot.UseObservedRunoff = InputText::IsTrue(*general, "Use Observed Runoff");

  Snapshot.CurveNumbers.clear();
  auto curveNumbers = Project.AddTable("SCSCN");
  for (curveNumbers->MoveFirst(); curveNumbers->AbsolutePosition() > 0; curveNumbers->MoveNext()) {
    CurveNumberRow row;
    row.RotationYear = static_cast<int32_t>(std::lround(curveNumbers->ValueNumber("Rotation Year")));
    row.FallowCalculated = OptionalNumber(*curveNumbers, "Fallow (Calculated)");
    row.CropCalculated = OptionalNumber(*curveNumbers, "Crop (Calculated)");
    row.FallowManual = OptionalNumber(*curveNumbers, "Fallow (Manual Entry)");
    row.CropManual = OptionalNumber(*curveNumbers, "Crop (Manual Entry)");
    Snapshot.CurveNumbers.push_back(row);
  }

  // Each kind is spread over two tables: one row per date, and one row per layer value, joined by
  // their "Index" numbers.
  for (int kind = 0; kind < ObservedKindCount; ++kind) {
    const std::string word = kKindWords[kind];
    auto dates = Project.AddTable("Observed " + word + " Dates");
    auto values = Project.AddTable("Observed " + word + " Values");
    ObservedKind& observed = Snapshot.Observed[kind];
    observed.Units = values->FieldUnits("Value");
    observed.Dates.clear();
    for (dates->MoveFirst(); dates->AbsolutePosition() > 0; dates->MoveNext()) {
      ObservedDate date;
      date.Date = OptionalNumber(*dates, "Date");
      date.SetToObserved = InputText::IsTrue(*dates, "Set to Observed");
      // The indexes are compared as doubles, without rounding. A date with index 2 takes every
      // value row with index 2, in stored order; two dates sharing an index get the same layers,
      // and a date without a match is kept with none.
      const double index = dates->ValueNumber("Index");
      // Scans the whole values table again for each date, so the work grows with dates times
      // values. The two tables have separate cursors, which keeps the outer loop's place.
      for (values->MoveFirst(); values->AbsolutePosition() > 0; values->MoveNext())
        if (values->ValueNumber("Index") == index)
          date.Layers.emplace_back(static_cast<int32_t>(std::lround(values->ValueNumber("Layer"))),
                                   values->ValueNumber("Value"));
      observed.Dates.push_back(std::move(date));
    }
  }

  auto runoff = Project.AddTable("Observed Runoff");
  Snapshot.RunoffUnits = runoff->FieldUnits("Value");
  Snapshot.ObservedRunoff.clear();
  for (runoff->MoveFirst(); runoff->AbsolutePosition() > 0; runoff->MoveNext())
    Snapshot.ObservedRunoff.push_back({OptionalNumber(*runoff, "Date"), runoff->ValueNumber("Value")});
}

// Takes the templates by value, so that a caller can move its table in and the snapshot keeps its
// own for later lookups.
FieldProjectSnapshot FieldProjectOf(Database& Project, const std::string& ProjectPath, const std::string& DataRoot,
                                    TemplateTable Templates) {
  FieldProjectSnapshot snapshot;
  ReadProjectTables(Project, snapshot);
  snapshot.FileName = ProjectPath;
  snapshot.BasePath = BasePathOf(ProjectPath);
  snapshot.AppPath = DataRoot;
  snapshot.Templates = std::move(Templates);
  return snapshot;
}

// Replaces the rotation year and the calculated pair of each row but leaves the manual entries,
// which stay with their row position. The list is made as long as the rotation: with three stored
// rows and a rotation of two years the third goes, manual entries included, and without a
// management file none remain.
void CalculateCurveNumbers(FieldProjectSnapshot& Snapshot) {
  using namespace SCSCurveNumber;
  std::vector<std::array<int32_t, 3>> years;  // land use, treatment, condition; 0: no crop file
  const std::string management = Linked(Snapshot, Snapshot.ManagementFile);
  if (Exists(management)) {
    Database data;
    PointAt(Snapshot, data, "Management", management);
    data.OpenDatabase(Data, false);
    auto rotation = data.AddTable("Rotation");
    for (rotation->MoveFirst(); rotation->AbsolutePosition() > 0; rotation->MoveNext()) {
      // The new entry starts as three zeros. A year whose crop file is missing keeps them and
      // still holds its place, so later years don't shift; Calculated then replaces the zeros with
      // its defaults.
      std::array<int32_t, 3>& codes = years.emplace_back();
      const std::string crop = Linked(Snapshot, rotation->ValueString("Crop File"));
      if (!Exists(crop)) continue;
      Database cropData;
      PointAt(Snapshot, cropData, "Crop", crop);
      auto general = GeneralTable::ReadGeneral(cropData, true);
      // The order must match the one in which Calculated is given the three codes below.
      codes = {LandUseCode(GeneralText(*general, "Land Use")),
               TreatmentCode(GeneralText(*general, "Treatment / Practice")),
               ConditionCode(GeneralText(*general, "Hydrologic Condition"))};
    }
  }
  // Stays in force when the soil file is missing; an empty group text gives the same result.
  int32_t group = HGA;
  if (const std::string soil = Linked(Snapshot, Snapshot.SoilFile); Exists(soil)) {
    Database soilData;
    PointAt(Snapshot, soilData, "Soil", soil);
    // The general table is a temporary that lasts to the end of this statement, long enough for
    // GeneralText to copy the text out.
    group = HydroGroupOf(GeneralText(*GeneralTable::ReadGeneral(soilData, true), "Hydrologic Group"));
  }
  // Resizing instead of clearing is what preserves the manual entries of the rows that remain.
  Snapshot.CurveNumbers.resize(years.size());
  for (size_t i = 0; i < years.size(); ++i) {
    CurveNumberRow& row = Snapshot.CurveNumbers[i];
    const CalculatedNumbers numbers = Calculated(years[i][0], years[i][1], years[i][2], group);
    // Years count from 1, so the entry at index 0 is rotation year 1.
    row.RotationYear = static_cast<int32_t>(i + 1);
    row.FallowCalculated = numbers.Fallow;
    row.CropCalculated = numbers.Crop;
  }
}

// The templates are needed to read the project file and again for the linked files, so they are
// moved into the snapshot only after the first use.
FieldProjectSnapshot ReadFieldProject(const std::string& ProjectPath, const std::string& DataRoot) {
  TemplateTable templates = DataRootTemplates(DataRoot);
  Database project;
  ReadProjectFile(project, "Field Project", ProjectPath, templates);
  FieldProjectSnapshot snapshot = FieldProjectOf(project, ProjectPath, DataRoot, std::move(templates));
  CalculateCurveNumbers(snapshot);
  return snapshot;
}

}  // namespace ModelInput
