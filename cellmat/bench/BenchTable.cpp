/*
 * Fills a record set with predictable daily rows, its events off during the fill and on again
 * before the move to the first record.
 */
#include "BenchTable.h"

#include <string>
#include <vector>

#include "tabula/Database.h"

namespace CellMatBench {

std::shared_ptr<RecordSet> DailyTable(int days) {
  auto rs = std::make_shared<RecordSet>();
  rs->AddField("Day", DTLong);
  rs->AddField("Rain", DTDouble);
  rs->AddField("Note", DTString);
  rs->SetRaiseEvents(false);
  const std::vector<VariantValue> names{"Day", "Rain", "Note"};
  // Rain repeats every ten days: day 13 gets 0.3.
  for (int d = 1; d <= days; ++d)
    rs->AddRecord(names, std::vector<VariantValue>{int32_t{d}, (d % 10) * 0.1, std::string()});
  rs->SetRaiseEvents(true);
  rs->MoveFirst();
  return rs;
}

}  // namespace CellMatBench
