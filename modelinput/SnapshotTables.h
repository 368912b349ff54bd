#pragma once
// What the field and pond project snapshots share when they read a project's tables.

#include <optional>
#include <string>

#include "tabula/RecordSet.h"

namespace ModelInput {

// The current record's number in `Field`, or none when the cell is empty.
inline std::optional<double> OptionalNumber(RecordSet& Table, const std::string& Field) {
  if (Table.ValueIsNull(Field)) return std::nullopt;
  return Table.ValueNumber(Field);
}

}  // namespace ModelInput
