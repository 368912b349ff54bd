#pragma once
// The records of a record set: the values of each record side by side, the
// records one after the other in chunks of a fixed number of records. A table
// of a hundred thousand records takes a few hundred allocations instead of one
// per record, a growing table never copies what it holds, and the records lie
// together for sorting and writing. A chunk's memory is taken raw and a
// record's values are made only when the record is appended: a read touches
// each record's memory once, right before it fills it, instead of making a
// whole chunk of empty values first.

#include <cstddef>
#include <memory>
#include <new>
#include <span>
#include <vector>

#include "common/VariantValue.h"

class RecordStore {
 public:
  using Row = std::span<VariantValue>;
  using ConstRow = std::span<const VariantValue>;

  RecordStore() = default;
  RecordStore(const RecordStore&) = delete;
  RecordStore& operator=(const RecordStore&) = delete;
  ~RecordStore() { clear(); }

  // Number of records.
  size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  // Number of values of each record.
  size_t Width() const { return width_; }

  Row operator[](size_t record) { return Row(Slot(record), width_); }
  ConstRow operator[](size_t record) const { return ConstRow(Slot(record), width_); }

  // Removes every record; the width stays.
  void clear();
  // Removes every record and sets the width.
  void Reset(size_t width) {
    clear();
    width_ = width;
  }
  // Appends a record of Empty values and returns it. Inline: a read appends
  // every record of a file through it; a new chunk is taken out of line.
  Row AppendEmpty() {
    if (count_ % kChunkRecords == 0) AddChunk();
    VariantValue* slot = Slot(count_);
    for (size_t v = 0; v < width_; ++v) ::new (slot + v) VariantValue();
    ++count_;
    return Row(slot, width_);
  }
  // Appends a record whose values are not made: the caller makes each of
  // them (placement new) before the store is used again, PopBack included.
  // For a reader that fills every value of a record, which would otherwise
  // write each twice.
  Row AppendUnmade() {
    if (count_ % kChunkRecords == 0) AddChunk();
    VariantValue* slot = Slot(count_);
    ++count_;
    return Row(slot, width_);
  }
  // Appends a copy of the values (as many as the width).
  void Append(ConstRow values);
  // Removes the last record.
  void PopBack();
  // Removes one record; the later ones move up.
  void Erase(size_t record);
  // Adds an Empty value at the end of every record.
  void AddColumn();

  template <class Store, class Value>
  class Iterator {
   public:
    Iterator(Store* store, size_t record) : store_(store), record_(record) {}
    std::span<Value> operator*() const { return (*store_)[record_]; }
    Iterator& operator++() {
      ++record_;
      return *this;
    }
    bool operator!=(const Iterator& other) const { return record_ != other.record_; }

   private:
    Store* store_;
    size_t record_;
  };
  Iterator<RecordStore, VariantValue> begin() { return {this, 0}; }
  Iterator<RecordStore, VariantValue> end() { return {this, count_}; }
  Iterator<const RecordStore, const VariantValue> begin() const { return {this, 0}; }
  Iterator<const RecordStore, const VariantValue> end() const { return {this, count_}; }

 private:
  static constexpr size_t kChunkRecords = 256;

  // The memory of a chunk; the values in it are made and destroyed one record
  // at a time, so that exactly the values of the first count_ records exist.
  struct FreeChunk {
    void operator()(VariantValue* chunk) const { ::operator delete(chunk); }
  };
  using Chunk = std::unique_ptr<VariantValue, FreeChunk>;
  static Chunk NewChunk(size_t width) {
    return Chunk(static_cast<VariantValue*>(::operator new(kChunkRecords * width * sizeof(VariantValue))));
  }

  [[gnu::noinline]] void AddChunk() { chunks_.push_back(NewChunk(width_)); }

  VariantValue* Slot(size_t record) const {
    return chunks_[record / kChunkRecords].get() + (record % kChunkRecords) * width_;
  }

  std::vector<Chunk> chunks_;
  size_t width_ = 0;
  size_t count_ = 0;
};
