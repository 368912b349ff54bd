#pragma once
// Whether the tables a data file was read into are that file. A read that an
// error stopped part way keeps the records before the error, and a file that
// holds none of its type's tables (empty, binary, or of another kind) reads as
// empty tables: either, taken for the whole file, would show or pass on part
// of the data as if it were all. The editors, the project windows' checks and
// the model input writers ask here after a read.

class Database;

enum class ReadFault {
  None,     // read to its end, and at least one of the type's tables was found
  Stopped,  // the read stopped part way (an error reported through the trap, a refusal)
  NoTable,  // none of the tables asked for was found in the file
};

// The fault of the last OpenDatabase or OpenRecordset of `Data`, whose file
// exists: for OpenRecordset, the table asked for must be in the file.
ReadFault LastReadFault(const Database& Data);
