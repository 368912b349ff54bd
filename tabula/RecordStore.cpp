/*
 * Creates, moves and destroys record values in raw chunk memory so that values exist for the first
 * count_ records only. Append and Erase build on AppendEmpty and PopBack, which keep count_ and
 * the chunks in step.
 */
#include "tabula/RecordStore.h"

#include <algorithm>
#include <memory>
#include <new>
#include <utility>

void RecordStore::clear() {
  for (size_t r = 0; r < count_; ++r) std::destroy_n(Slot(r), width_);
  chunks_.clear();
  count_ = 0;
}

void RecordStore::Append(ConstRow values) {
  Row row = AppendEmpty();
  std::copy_n(values.begin(), std::min(values.size(), width_), row.begin());
}

void RecordStore::PopBack() {
  if (count_ == 0) return;
  --count_;
  std::destroy_n(Slot(count_), width_);
  // Frees a chunk with its last record: going from 257 records to 256 drops the second chunk, and
  // the next append adds one again because 256 % 256 is 0.
  if (count_ % kChunkRecords == 0) chunks_.pop_back();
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
  // Every chunk is taken before any value moves: nothing after that can fail.
  std::vector<Chunk> chunks;
  chunks.reserve(chunks_.size());
  for (size_t c = 0; c < chunks_.size(); ++c) chunks.push_back(NewChunk(width));
  for (size_t r = 0; r < count_; ++r) {
    VariantValue* from = Slot(r);
    VariantValue* to = chunks[r / kChunkRecords].get() + (r % kChunkRecords) * width;
    std::uninitialized_move_n(from, width_, to);
    ::new (to + width_) VariantValue();
    std::destroy_n(from, width_);
  }
  chunks_ = std::move(chunks);
  width_ = width;
}
