#pragma once
// What the field and pond project snapshots share when they read a project's tables.

#include <optional>
#include <string>

#include "common/FileUtilities.h"
#include "tabula/RecordSet.h"

namespace ModelInput {

// The current record's number in `Field`, or none when the cell is empty.
inline std::optional<double> OptionalNumber(RecordSet& Table, const std::string& Field) {
  if (Table.ValueIsNull(Field)) return std::nullopt;
  return Table.ValueNumber(Field);
}

// The input file's path without its extension: beside the project, named as it is.
inline std::string BasePathOf(const std::string& ProjectPath) {
  return FileUtilities::ParentFolder(ProjectPath) + "/" + FileUtilities::BaseFileName(ProjectPath);
}

}  // namespace ModelInput
