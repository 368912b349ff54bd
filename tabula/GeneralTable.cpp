#include "tabula/GeneralTable.h"

#include "tabula/Database.h"
#include "tabula/RecordSet.h"

namespace GeneralTable {

void DropLeadingRecord(RecordSet& General) {
  General.MoveFirst();
  if (General.RecordCount() <= 1) return;
  for (int32_t i = 1; i <= General.FieldCount(); ++i)
    if (!General.ValueIsNull({}, i) && General.ValueString({}, i) != "=") return;
  General.DeleteRecord();
  General.MoveFirst();
}

std::shared_ptr<RecordSet> ReadGeneral(Database& Source, bool WholeFile) {
  const bool read = WholeFile ? Source.OpenDatabase(Data, false) : Source.OpenRecordset("General", Data, false) != nullptr;
  std::shared_ptr<RecordSet> general = Source.AddTable("General");
  // A file that could not be read leaves no record of an earlier file behind.
  if (!read) general->ClearValues();
  DropLeadingRecord(*general);
  return general;
}

}  // namespace GeneralTable
