/*
 * Builds a small tab-separated weather table in a database of its own and passes the tests' calls
 * on to its record set. The constructor does all the setup, from fields and records to the current
 * position and the file name; after that, reads and moves act on the records in memory. Save
 * writes the database out, and FileText reads the file from disk, so it shows only what has been
 * written.
 */
#include "RecordFixture.h"

#include <fstream>
#include <iterator>
#include <vector>

#include "tabula/Database.h"

namespace CellMatTest {

struct WeatherTable::Impl {
  std::string file;
  std::shared_ptr<Database> db = std::make_shared<Database>();
  std::shared_ptr<RecordSet> daily;
};

WeatherTable::WeatherTable(const std::string& file, int days) : impl(std::make_unique<Impl>()) {
  impl->file = file;
  impl->daily = impl->db->AddTable("Daily");
  impl->daily->SetTable(DataArrangement::Columns, "\t", false);
  impl->daily->AddField("Day", DTLong);
  impl->daily->AddField("Rain", DTDouble);
  impl->daily->AddField("Note", DTString);
  impl->daily->SetRaiseEvents(false);
  const std::vector<VariantValue> names{"Day", "Rain", "Note"};
  // The rain repeats every ten days: day 3 and day 13 both get 0.3, and day 10 gets 0.
  for (int d = 1; d <= days; ++d)
    impl->daily->AddRecord(names, std::vector<VariantValue>{int32_t{d}, (d % 10) * 0.1, std::string()});
  impl->daily->SetRaiseEvents(true);
  impl->daily->MoveFirst();
  impl->db->SetDataFile(file);
}

// Defined here because the unique_ptr can delete Impl only where its full definition is known.
WeatherTable::~WeatherTable() = default;

std::shared_ptr<RecordSet> WeatherTable::Records() const { return impl->daily; }
VariantValue WeatherTable::Value(int record, const std::string& field) const {
  return impl->daily->RecordValue(record, field);
}
int WeatherTable::Count() const { return impl->daily->RecordCount(); }
void WeatherTable::Move(int position) { impl->daily->SetAbsolutePosition(position); }
int WeatherTable::Position() const { return impl->daily->AbsolutePosition(); }
bool WeatherTable::AutoResort() const { return impl->daily->AutoResort(); }
void WeatherTable::SetAutoResort(bool value) { impl->daily->SetAutoResort(value); }
bool WeatherTable::Save() { return impl->db->WriteDatabase(); }

// Binary mode keeps the line ends as they are on disk. A file that cannot be opened gives an empty
// string.
std::string WeatherTable::FileText() const {
  std::ifstream in(impl->file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace CellMatTest
