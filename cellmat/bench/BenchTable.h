#pragma once
// The bench's record set, made behind a function of its own: the database's
// headers and the drawing layer's cannot share a file.

#include <memory>

class RecordSet;

namespace CellMatBench {
// A table of `days` daily records ("Day", "Rain", "Note"), standing on the first.
std::shared_ptr<RecordSet> DailyTable(int days);
}  // namespace CellMatBench
