#include "cellmat/RecordAccess.h"

#include <string>
#include <vector>

namespace CellMat {

void AddRecord(RecordSet& rs, const FieldValues& fields, int32_t count) {
  std::vector<VariantValue> keys, values;
  for (int32_t k = 0; k < count && k < static_cast<int32_t>(fields.Names.size()); ++k) {
    keys.emplace_back(fields.Names[static_cast<size_t>(k)].toStdString());
    values.push_back(k < static_cast<int32_t>(fields.Values.size()) ? fields.Values[static_cast<size_t>(k)]
                                                                    : VariantValue());
  }
  rs.AddRecord(keys, values);
}

struct RecordEar::Listener : RecordSetEvents {
  Handlers H;
  void WillMove(int32_t p) override {
    if (H.WillMove) H.WillMove(p);
  }
  void MoveComplete(int32_t p) override {
    if (H.MoveComplete) H.MoveComplete(p);
  }
  void WillChangeRecordset(int32_t r) override {
    if (H.WillChangeRecordset) H.WillChangeRecordset(r);
  }
  void RecordsetChangeComplete(int32_t r) override {
    if (H.RecordsetChangeComplete) H.RecordsetChangeComplete(r);
  }
  void RecordChangeComplete(int32_t r) override {
    if (H.RecordChangeComplete) H.RecordChangeComplete(r);
  }
};

RecordEar::RecordEar(Handlers handlers) : listener_(std::make_unique<Listener>()) {
  listener_->H = std::move(handlers);
}

RecordEar::~RecordEar() { Attach(nullptr); }

void RecordEar::Attach(const std::shared_ptr<RecordSet>& source) {
  if (source_) source_->RemoveListener(listener_.get());
  source_ = source;
  if (source_) source_->AddListener(listener_.get());
}

}  // namespace CellMat
