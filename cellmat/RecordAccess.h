#pragma once
// What the CellMat controls add to the record set they are bound to: a record
// made from their field/value lists, and a listener to one record set at a time.

#include <cstdint>
#include <functional>
#include <memory>

#include "cellmat/CellMatTypes.h"
#include "tabula/RecordSet.h"

namespace CellMat {

// Adds one record from the first `count` entries of the lists.
void AddRecord(RecordSet& rs, const FieldValues& fields, int32_t count);

// Listens to the events of one record set at a time.
class RecordEar {
 public:
  struct Handlers {
    std::function<void(int32_t)> WillMove, MoveComplete, WillChangeRecordset, RecordsetChangeComplete,
        RecordChangeComplete;
  };
  explicit RecordEar(Handlers handlers);
  ~RecordEar();
  RecordEar(const RecordEar&) = delete;
  RecordEar& operator=(const RecordEar&) = delete;
  void Attach(const std::shared_ptr<RecordSet>& source);

 private:
  struct Listener;
  std::unique_ptr<Listener> listener_;
  std::shared_ptr<RecordSet> source_;
};

}  // namespace CellMat
