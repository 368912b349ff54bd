#pragma once
// A linked file read only in part (tabula/ReadFault.h), taken for the whole
// file, would have a model input written from part of the data, with zeros or
// missing-value markers where the rest was. The input writers and the project
// windows' checks ask here, after each read of a linked file, and stop with a
// "Data Error" that names it.

#include <string>

#include "tabula/ReadFault.h"

class Database;

namespace ModelInput {

// The "Data Error" text of a fault: the file of document type `TypeWord`
// (a type of the file types file, such as "Climate Data"), named by `Path` as
// the user is to see it, and what is wrong with it (for PassedOver, the first
// content `PassedOver` names). Empty for None.
std::string ReadFaultText(const std::string& TypeWord, const std::string& Path, ReadFault Fault,
                          const PassedOverContent& PassedOver = {});

// Whether a column whose label no field took is passed over in a document of
// the type `TypeWord`: in all but the climate data, whose window makes such
// columns fields of their own and keeps them.
bool LabelsCount(const std::string& TypeWord);

// The "Data Error" text of the last read of `Data`, a document of the type
// `TypeWord` (empty when it read the whole file).
std::string ReadFaultText(const std::string& TypeWord, const std::string& Path, const Database& Data);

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
