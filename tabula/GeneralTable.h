#pragma once
// The "General" table of a data file, as every reader of a project's data files
// takes it: files saved by older editors may begin that table with a record
// whose fields are all empty or "=" (a units row read as data); such a leading
// record is dropped when a real record follows.

#include <memory>

class Database;
class RecordSet;

namespace GeneralTable {

// Drops the first record of `General` when the table has more than one record
// and every field of the first is empty or exactly "="; the first field that is
// neither keeps it. Leaves the table on its first record.
void DropLeadingRecord(RecordSet& General);

// Reads the "General" table of the database's data file (its template and data
// file set, the table's fields prepared as the caller wants them: skipped or
// not), or the whole file when WholeFile, with the data read mode and no extra
// fields; returns the table after DropLeadingRecord: empty, never null, when
// the file has none or could not be read.
std::shared_ptr<RecordSet> ReadGeneral(Database& Source, bool WholeFile = false);

}  // namespace GeneralTable
