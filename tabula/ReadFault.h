#pragma once
// Whether the tables a data file was read into are that file. A read that an
// error stopped part way keeps the records before the error, a file that
// holds none of its type's tables (empty, binary, or of another kind) reads as
// empty tables, and a read that came to the file's end may still have passed
// content over (rows after an empty line inside a table, a table under a
// misspelt name, a column whose label is no field): each, taken for the whole
// file, would show or pass on part of the data as if it were all. The editors,
// the project windows' checks and the model input writers ask here after a
// read.

#include <cstdint>
#include <string>

class Database;

enum class ReadFault {
  None,        // read to its end, and at least one of the type's tables was found
  Stopped,     // the read stopped part way (an error reported through the trap, a refusal)
  NoTable,     // none of the tables asked for was found in the file
  PassedOver,  // read to its end, but content of the file is in none of the tables read
};

// The first content a read passed over (the one on the earliest line).
struct PassedOverContent {
  enum class Kind {
    Nothing,
    Line,          // a line that names no table and belongs to no table read
    MissingTable,  // a table of the type missing while the file holds one the type does not know
    Column,        // a label that no field of its table took (a column, or in rows a line)
  };
  Kind What = Kind::Nothing;
  int64_t Line = 0;   // its line in the file, from 1
  std::string Table;  // Column: the table of the label; MissingTable: the missing table
  std::string Label;  // Column: the label; MissingTable: the name of the table the type does not know
  bool Any() const { return What != Kind::Nothing; }
};

// The fault of the last OpenDatabase or OpenRecordset of `Data`, whose file
// exists: for OpenRecordset, the table asked for must be in the file.
// `LabelsCount` false: a column whose label no field took is no fault (for a
// type whose own reads make such columns fields of their own).
ReadFault LastReadFault(const Database& Data, bool LabelsCount = true);

// What the last read of `Data` passed over, as LastReadFault counts it.
PassedOverContent LastPassedOver(const Database& Data, bool LabelsCount = true);

// The words that name what was passed over, to follow "the read passed over ":
// `line 19, which belongs to none of its tables`, `the table "Layer" (line 7),
// which is no table of this kind of file, while its table "Layers" is
// missing`, `the column "Snad" of the table "Layers" (line 9), which is no
// field of that table`. Empty for Nothing.
std::string PassedOverText(const PassedOverContent& Content);
