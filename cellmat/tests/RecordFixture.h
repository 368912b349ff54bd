#pragma once
// Record sets for the grid tests, made behind functions of their own: the
// database's headers and the drawing layer's cannot share a file.

#include <memory>
#include <string>

#include "common/VariantValue.h"

class RecordSet;

namespace CellMatTest {

// A table "Daily" of `days` records with the fields "Day" (whole number, 1..days),
// "Rain" (double, in) and "Note" (text), standing on the first record; it saves to `file`.
struct WeatherTable {
  WeatherTable(const std::string& file, int days);
  ~WeatherTable();
  std::shared_ptr<RecordSet> Records() const;
  VariantValue Value(int record, const std::string& field) const;
  int Count() const;
  void Move(int position);
  int Position() const;
  bool AutoResort() const;
  void SetAutoResort(bool value);
  bool Save();
  std::string FileText() const;

  struct Impl;
  std::unique_ptr<Impl> impl;
};

}  // namespace CellMatTest
