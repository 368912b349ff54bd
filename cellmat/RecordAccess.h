#pragma once
// What the CellMat controls add to the record set they are bound to: a record
// made from their field/value lists. (They listen to the set through
// tabula's RecordBinding.)

#include <cstdint>

#include "cellmat/CellMatTypes.h"
#include "tabula/RecordSet.h"

namespace CellMat {

// Adds one record from the first `count` entries of the lists.
void AddRecord(RecordSet& rs, const FieldValues& fields, int32_t count);

}  // namespace CellMat
