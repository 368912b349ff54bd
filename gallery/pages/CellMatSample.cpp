/*
 * Fills a new in-memory record set with one row a day, its rain and note worked out from the day
 * number so that every run gives the same data, then moves to the wanted record.
 */
#include "gallery/pages/CellMatSample.h"

#include <string>
#include <vector>

#include "tabula/RecordSet.h"

namespace gallery {

std::shared_ptr<RecordSet> SampleWeather(int days, int current) {
  auto rs = std::make_shared<RecordSet>();
  rs->AddField("Day", DTLong);
  rs->AddField("Rain", DTDouble);
  rs->AddField("Note", DTString);
  const std::vector<VariantValue> names{"Day", "Rain", "Note"};
  const char* notes[] = {"", "hail", "", "frost", "", "", "storm"};
  for (int d = 1; d <= days; ++d)
    rs->AddRecord(names, std::vector<VariantValue>{int32_t{d}, (d * 7 % 10) * 0.1, std::string(notes[d % 7])});
  rs->SetAbsolutePosition(current);
  return rs;
}

}  // namespace gallery
