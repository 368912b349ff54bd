#include "tabula/RecordStore.h"

#include <algorithm>
#include <utility>

RecordStore::Row RecordStore::AppendEmpty() {
  if (count_ % kChunkRecords == 0) chunks_.push_back(std::make_unique<VariantValue[]>(kChunkRecords * width_));
  ++count_;
  return (*this)[count_ - 1];
}

void RecordStore::Append(ConstRow values) {
  Row row = AppendEmpty();
  std::copy_n(values.begin(), std::min(values.size(), width_), row.begin());
}

void RecordStore::PopBack() {
  if (count_ == 0) return;
  --count_;
  if (count_ % kChunkRecords == 0) {
    chunks_.pop_back();
  } else {
    for (VariantValue& value : (*this)[count_]) value = VariantValue();
  }
}

void RecordStore::Erase(size_t record) {
  if (record >= count_) return;
  for (size_t r = record; r + 1 < count_; ++r) {
    Row to = (*this)[r];
    Row from = (*this)[r + 1];
    std::move(from.begin(), from.end(), to.begin());
  }
  PopBack();
}

void RecordStore::AddColumn() {
  size_t width = width_ + 1;
  std::vector<std::unique_ptr<VariantValue[]>> chunks;
  chunks.reserve(chunks_.size());
  for (size_t r = 0; r < count_; ++r) {
    if (r % kChunkRecords == 0) chunks.push_back(std::make_unique<VariantValue[]>(kChunkRecords * width));
    Row from = (*this)[r];
    std::move(from.begin(), from.end(), chunks.back().get() + (r % kChunkRecords) * width);
  }
  chunks_ = std::move(chunks);
  width_ = width;
}
