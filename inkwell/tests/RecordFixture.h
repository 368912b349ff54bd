#pragma once
// A small record set for the binding tests, made behind functions of their own:
// the database's headers and the drawing layer's cannot share a file.

#include <memory>
#include <string>

#include "common/VariantValue.h"

class RecordSet;

namespace InkWellTest {

// A table "Plots" with the fields "Name" (text), "Area" (double) and "Irrigated"
// (Boolean) and three records, standing on the first; it saves to `file`.
struct PlotTable {
  explicit PlotTable(const std::string& file);
  ~PlotTable();
  std::shared_ptr<RecordSet> Records() const;
  VariantValue Value(int record, const std::string& field) const;
  void SetValue(const std::string& field, const VariantValue& value);  // of the current record
  void Move(int position);
  int Position() const;
  void AddField(const std::string& name);
  bool Save();
  std::string FileText() const;

  struct Impl;
  std::unique_ptr<Impl> impl;
};

}  // namespace InkWellTest
