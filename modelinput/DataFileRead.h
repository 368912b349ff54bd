#pragma once
// Whether the tables a data file was read into are that file. A read that an
// error stopped part way keeps the records before the error, and a file that
// holds none of its type's tables (empty, binary, or of another kind) reads as
// empty tables: either, taken for the whole file, would have a model input
// written from part of the data, with zeros or missing-value markers where the
// rest was. The input writers and the project windows' checks ask here, after
// each read of a linked file, and stop with a "Data Error" that names it.

#include <string>

class Database;

namespace ModelInput {

enum class ReadFault {
  None,     // read to its end, and at least one of the type's tables was found
  Stopped,  // the read stopped part way (an error reported through the trap, a refusal)
  NoTable,  // none of the tables asked for was found in the file
};

// The fault of the last OpenDatabase or OpenRecordset of `Data`, whose file
// exists: for OpenRecordset, the table asked for must be in the file.
ReadFault LastReadFault(const Database& Data);

// The "Data Error" text of a fault: the file of document type `TypeWord`
// (a type of the file types file, such as "Climate Data"), named by `Path` as
// the user is to see it, and what is wrong with it. Empty for None.
std::string ReadFaultText(const std::string& TypeWord, const std::string& Path, ReadFault Fault);

// Throws InputError titled "Data Error" with ReadFaultText when the last
// read of `Data` has a fault.
void RequireWholeRead(const Database& Data, const std::string& TypeWord, const std::string& Path);

class TemplateTable;

// Reads the project file at `Path` (a document of type `TypeWord`) whole into
// `Project`, with the template `Templates` names for it. A missing file, or one
// that is no regular file, throws its run-time error; a read with a fault
// throws as RequireWholeRead.
void ReadProjectFile(Database& Project, const std::string& TypeWord, const std::string& Path,
                     const TemplateTable& Templates);

}  // namespace ModelInput
