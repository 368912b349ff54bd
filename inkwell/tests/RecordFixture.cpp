/*
 * Builds a small table and gives tests plain functions to read, change and save it, while the
 * database types stay inside Impl. Records hands out the same record set that the other functions
 * use, so a change made through it also shows in Value and Position. FileText reads the disk, not
 * the table, so changes appear there only after Save.
 */
#include "RecordFixture.h"

#include <fstream>
#include <iterator>

#include "tabula/Database.h"

namespace InkWellTest {

struct PlotTable::Impl {
  std::string file;
  std::shared_ptr<Database> db = std::make_shared<Database>();
  std::shared_ptr<RecordSet> plots;
};

PlotTable::PlotTable(const std::string& file) : impl(std::make_unique<Impl>()) {
  impl->file = file;
  impl->plots = impl->db->AddTable("Plots");
  impl->plots->SetTable(DataArrangement::Columns, "\t", true);
  impl->plots->AddField("Name", DTString);
  impl->plots->AddField("Area", DTDouble);
  impl->plots->AddField("Irrigated", DTBoolean);
  const std::vector<VariantValue> names{"Name", "Area", "Irrigated"};
  impl->plots->AddRecord(names, std::vector<VariantValue>{"North", 12.5, true});
  impl->plots->AddRecord(names, std::vector<VariantValue>{"South", 250.0, false});
  impl->plots->AddRecord(names, std::vector<VariantValue>{"East", 3.0, true});
  // Adding records may leave another one current, and SetValue writes to the current record.
  impl->plots->MoveFirst();
  impl->db->SetDataFile(file);
}

// Defined here because unique_ptr can delete Impl only where its full definition is known.
PlotTable::~PlotTable() = default;

std::shared_ptr<RecordSet> PlotTable::Records() const { return impl->plots; }

VariantValue PlotTable::Value(int record, const std::string& field) const {
  return impl->plots->RecordValue(record, field);
}

void PlotTable::SetValue(const std::string& field, const VariantValue& value) { impl->plots->SetValue(value, field); }

void PlotTable::Move(int position) { impl->plots->SetAbsolutePosition(position); }

int PlotTable::Position() const { return impl->plots->AbsolutePosition(); }

void PlotTable::AddField(const std::string& name) { impl->plots->AddField(name, DTString); }

bool PlotTable::Save() { return impl->db->WriteDatabase(); }

std::string PlotTable::FileText() const {
  // Binary mode keeps line ends exactly as written; a file that cannot be opened gives an empty
  // string.
  std::ifstream in(impl->file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace InkWellTest
