/*
 * Opens a data file whole or only its "General" table and returns that table on its first record,
 * after deleting a leading record whose fields are all null or "=", provided another record
 * follows it.
 */
#include "modelinput/GeneralTable.h"

#include "tabula/Database.h"
#include "tabula/RecordSet.h"

namespace ModelInput {

void DropLeadingRecord(RecordSet& General) {
  General.MoveFirst();
  if (General.RecordCount() <= 1) return;
  for (int32_t i = 1; i <= General.FieldCount(); ++i)
    if (!General.ValueIsNull({}, i) && General.ValueString({}, i) != "=") return;
  General.DeleteRecord();
  General.MoveFirst();
}

std::shared_ptr<RecordSet> ReadGeneral(Database& Source, bool WholeFile) {
  if (WholeFile)
    Source.OpenDatabase(Data, false);
  else
    Source.OpenRecordset("General", Data, false);
  std::shared_ptr<RecordSet> general = Source.AddTable("General");
  DropLeadingRecord(*general);
  return general;
}

}  // namespace ModelInput
