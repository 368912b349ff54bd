// A pond project file read into the writer's snapshot, as the project window
// holds the file's tables.
#include <algorithm>

#include "common/FileUtilities.h"
#include "modelinput/DataFileRead.h"
#include "modelinput/PondInput.h"
#include "modelinput/RunFileInfo.h"
#include "modelinput/SnapshotTables.h"
#include "modelinput/TemplateTable.h"
#include "modelinput/WriterFrame.h"
#include "tabula/Database.h"
#include "tabula/GeneralTable.h"
#include "tabula/RecordSet.h"

namespace ModelInput {

namespace {

// Takes the number from the table's current record and the unit from the field, so the caller must
// place the cursor before calling it.
Measure Read(RecordSet& Table, const std::string& Field) { return {Table.ValueNumber(Field), Table.FieldUnits(Field)}; }

// Copies two fields of a table as pairs and sorts them on the first one. The sort is stable, so
// pairs with equal first values keep their stored order: first values 3, 1, 3 come out as 1, 3, 3,
// the two 3s in the order of the file.
PondPairTable Pairs(Database& Project, const std::string& Name, const std::string& First, const std::string& Second) {
  auto table = Project.AddTable(Name);
  PondPairTable result{table->FieldUnits(First), table->FieldUnits(Second), {}};
  // The position drops out of the range above zero once the rows are used up, which ends the loop;
  // the other table loops here rely on the same test.
  for (table->MoveFirst(); table->AbsolutePosition() > 0; table->MoveNext())
    result.Rows.emplace_back(table->ValueNumber(First), table->ValueNumber(Second));
  // The window keeps these tables sorted on their first field.
  std::stable_sort(result.Rows.begin(), result.Rows.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  return result;
}

// Keeps the rows in the order of the table, unlike Pairs. The date goes through OptionalNumber
// while the value is read as a plain number.
PondDatedTable Dated(Database& Project, const std::string& Name, const std::string& Value) {
  auto table = Project.AddTable(Name);
  PondDatedTable result{table->FieldUnits(Value), {}};
  for (table->MoveFirst(); table->AbsolutePosition() > 0; table->MoveNext())
    result.Rows.push_back({OptionalNumber(*table, "Date"), table->ValueNumber(Value)});
  return result;
}

// Reads the dates and the daily duration through OptionalNumber, but the flow rate as a plain
// number. The rows keep their stored order.
PondEventTable Events(Database& Project, const std::string& Name) {
  auto table = Project.AddTable(Name);
  PondEventTable result{table->FieldUnits("Flow Rate"), table->FieldUnits("Daily Duration"), {}};
  for (table->MoveFirst(); table->AbsolutePosition() > 0; table->MoveNext())
    result.Rows.push_back({OptionalNumber(*table, "Start Date"), OptionalNumber(*table, "End Date"), table->ValueNumber("Flow Rate"),
                           OptionalNumber(*table, "Daily Duration")});
  return result;
}

// The table gives the file, area and percentage of each row. The description is not read here:
// PondProjectOf takes it later from the file the row names.
PondFieldTable Fields(Database& Project, const std::string& Name) {
  auto table = Project.AddTable(Name);
  PondFieldTable result{table->FieldUnits("Area"), table->FieldUnits("Percent"), {}};
  for (table->MoveFirst(); table->AbsolutePosition() > 0; table->MoveNext())
    result.Rows.push_back(
        {table->ValueString("Field File"), std::nullopt, table->ValueNumber("Area"), table->ValueNumber("Percent")});
  return result;
}

// The order is the index: entry i names the column whose unit goes to Units[i] and whose number
// goes to Shares[i]. Reordering the names moves the shares to other slots.
const char* const kShareFields[ShareCount] = {"Seepage", "Supply Pump", "Drawdown Pump", "Outlet Pipe", "Spillway"};

}  // namespace

// Fills the part of the snapshot that comes from the project's tables. The paths and the
// descriptions of linked files are left to PondProjectOf.
void ReadPondProjectTables(Database& Project, PondProjectSnapshot& Snapshot) {
  auto general = Project.AddTable("General");
  // Comes before MoveFirst, so that the cursor is set on the records this call leaves, and before
  // the record count is tested below.
  GeneralTable::DropLeadingRecord(*general);
  general->MoveFirst();
  Snapshot.Description = general->ValueString("Description");
  Snapshot.StartDate = OptionalNumber(*general, "Simulation Start Date");
  Snapshot.EndDate = OptionalNumber(*general, "Simulation End Date");
  Snapshot.GrowingSeasonStart = general->ValueNumber("Growing Season Start");
  Snapshot.GrowingSeasonEnd = general->ValueNumber("Growing Season End");
  Snapshot.MinInundationDuration = Read(*general, "Minimum Inundation Duration");
  Snapshot.IrrigationLowerLimit = Read(*general, "Irrigation Lower Limit");
  Snapshot.SpillwayCrest = Read(*general, "Spillway Crest");
  Snapshot.InitialWaterDepth = Read(*general, "Initial Water Depth");
  Snapshot.PondBottomInfiltration = Read(*general, "Pond Bottom Infiltration");
  Snapshot.ExternalInputUpperLimit = Read(*general, "External Input Upper Limit");
  Snapshot.ExternalInputLowerLimit = Read(*general, "External Input Lower Limit");
  Snapshot.SupplyPumpLowerLimit = Read(*general, "Supply Pump Lower Limit");
  Snapshot.DrawdownPumpUpperLimit = Read(*general, "Drawdown Pump Upper Limit");
  Snapshot.DrawdownPumpLowerLimit = Read(*general, "Drawdown Pump Lower Limit");
  // A project without a "General" record is new: it keeps the snapshot's default choices.
  if (general->RecordCount() > 0) {
    Snapshot.OutputAnnual = InputText::IsTrue(*general, "Output Annual");
    Snapshot.OutputMonthly = InputText::IsTrue(*general, "Output Monthly");
    Snapshot.OutputDaily = InputText::IsTrue(*general, "Output Daily");
    Snapshot.OutputDepthDuration = InputText::IsTrue(*general, "Output Depth Duration");
    Snapshot.OutputInundation = InputText::IsTrue(*general, "Output Inundation");
    Snapshot.OutputDetailed = InputText::IsTrue(*general, "Output Detailed");
    Snapshot.OutputGraph = InputText::IsTrue(*general, "Output Graph");
  }

  // Of the tables read here only the two made by Pairs, depth-area and stage-discharge, are
  // sorted; the dated crests, seepage and water table stay as stored.
  Snapshot.DepthArea = Pairs(Project, "Pond: Depth-Area", "Depth", "Area");
  Snapshot.Seepage = Dated(Project, "Pond Bottom Seepage", "Seepage Rate");
  Snapshot.WaterTable = Dated(Project, "Water Table", "Depth");
  Snapshot.DateCrest = Dated(Project, "Outlet Pipe: Date-Crest", "Crest");
  Snapshot.StageDischarge = Pairs(Project, "Outlet Pipe: Stage-Discharge", "Stage", "Discharge");
  Snapshot.WatershedFields = Fields(Project, "Watershed Fields");
  Snapshot.IrrigatedFields = Fields(Project, "Irrigated Fields");

  auto ponds = Project.AddTable("Input Ponds");
  // The rows below are appended, so the old ones must go first; the other tables are assigned
  // whole and need no reset.
  Snapshot.InputPonds = {};
  for (int i = 0; i < ShareCount; ++i) Snapshot.InputPonds.Units[i] = ponds->FieldUnits(kShareFields[i]);
  for (ponds->MoveFirst(); ponds->AbsolutePosition() > 0; ponds->MoveNext()) {
    PondInputRow row;
    row.File = ponds->ValueString("Pond File");
    for (int i = 0; i < ShareCount; ++i) row.Shares[i] = ponds->ValueNumber(kShareFields[i]);
    Snapshot.InputPonds.Rows.push_back(row);
  }

  Snapshot.ExternalInput = Events(Project, "External Input");
  Snapshot.SupplyPump = Events(Project, "Supply Pump");
  Snapshot.DrawdownPump = Events(Project, "Drawdown Pump");
}

// The tables are read first because the descriptions are looked up for the rows they yield.
// Calling it with an open project database reads that database as it stands, without going to the
// project file.
PondProjectSnapshot PondProjectOf(Database& Project, const std::string& ProjectPath, const std::string& DataRoot) {
  PondProjectSnapshot snapshot;
  ReadPondProjectTables(Project, snapshot);
  snapshot.FileName = ProjectPath;
  snapshot.BasePath = BasePathOf(ProjectPath);
  snapshot.AppPath = DataRoot;
  // Takes the rows as auto because the field rows and the input pond rows are different types that
  // share File and Description.
  const auto describe = [&](auto& Rows, const char* Table) {
    for (auto& row : Rows) {
      // With false for the dates, the reading stops at the line naming the table, so a long output
      // file is not read through for its description.
      const RunFileInfo info = ReadRunFileInfo(FileUtilities::AbsolutePath(row.File, DataRoot), Table, false);
      // A file that can't be opened leaves the row's description as it was, while one that opens
      // but has no description line sets it to an empty text.
      if (info.Exists) row.Description = info.Description;
    }
  };
  // The table name is where the search for a description ends, so it must fit the kind of file:
  // field runs for both field lists, pond runs for the input ponds.
  describe(snapshot.WatershedFields.Rows, "Field Output");
  describe(snapshot.IrrigatedFields.Rows, "Field Output");
  describe(snapshot.InputPonds.Rows, "Pond Output");
  return snapshot;
}

// The database lives only for this call; the snapshot is returned by value and holds what was read
// from it.
PondProjectSnapshot ReadPondProject(const std::string& ProjectPath, const std::string& DataRoot) {
  Database project;
  ReadProjectFile(project, "Pond Project", ProjectPath, DataRootTemplates(DataRoot));
  return PondProjectOf(project, ProjectPath, DataRoot);
}

}  // namespace ModelInput
