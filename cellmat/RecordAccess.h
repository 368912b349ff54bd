#pragma once
// The CellMat controls' link to a record set. The database's headers and the
// drawing layer's each publish a TriStateEnum, so the control files never include
// the database: they reach the record set through these few calls.

#include <cstdint>
#include <functional>
#include <memory>

#include "cellmat/CellMatTypes.h"

class RecordSet;

namespace CellMat {

// The database's positions and change reasons the controls test.
inline constexpr int32_t PositionNew = -1;      // RPNew
inline constexpr int32_t PositionUnknown = -5;  // RPUnknown
inline constexpr int32_t ReasonRecordAdd = 5;   // RecordAdd
inline constexpr int32_t ReasonMoved = 64;      // Moved
inline constexpr int32_t ReasonSwitching = 128; // Switching

namespace Records {
int32_t AbsolutePosition(RecordSet& rs);
void SetAbsolutePosition(RecordSet& rs, int32_t position);
int32_t RecordCount(RecordSet& rs);
bool RaiseEvents(const RecordSet& rs);
void SetRaiseEvents(RecordSet& rs, bool value);
bool AutoResort(const RecordSet& rs);
void SetAutoResort(RecordSet& rs, bool value);
void MoveFirst(RecordSet& rs);
void MoveNext(RecordSet& rs);
void MoveLast(RecordSet& rs);
void MovePrevious(RecordSet& rs);
void DeleteRecord(RecordSet& rs);
// Adds one record from the first `count` entries of the lists.
void AddRecord(RecordSet& rs, const FieldValues& fields, int32_t count);
}  // namespace Records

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
