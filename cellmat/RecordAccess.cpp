/*
 * Pairs the leading entries of two parallel lists into key and value vectors, then adds them to a
 * record set as one record.
 */
#include "cellmat/RecordAccess.h"

#include <string>
#include <vector>

namespace CellMat {

void AddRecord(RecordSet& rs, const FieldValues& fields, int32_t count) {
  std::vector<VariantValue> keys, values;
  // With count 5, three names and two values, three fields are written, the third with a default
  // VariantValue.
  for (int32_t k = 0; k < count && k < static_cast<int32_t>(fields.Names.size()); ++k) {
    keys.emplace_back(fields.Names[static_cast<size_t>(k)].toStdString());
    values.push_back(k < static_cast<int32_t>(fields.Values.size()) ? fields.Values[static_cast<size_t>(k)]
                                                                    : VariantValue());
  }
  rs.AddRecord(keys, values);
}

}  // namespace CellMat
