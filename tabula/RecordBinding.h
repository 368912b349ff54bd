#pragma once
// The one link from a control or a window to a record set: it listens to one
// record set at a time and passes each event on to a function of its holder
// (an event without a function is ignored). It stops listening when it is
// attached elsewhere or destroyed, so a holder never hears a set it let go of.
// It also reads and writes the current record's fields for the holder; without
// a set it reads Null and writes nothing.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "common/VariantValue.h"
#include "tabula/RecordSet.h"

class RecordBinding : private RecordSetEvents {
 public:
  // One function per event of the record set, with the event's arguments;
  // by-reference arguments may be changed as the event allows.
  struct Handlers {
    std::function<void(int32_t)> WillChangeRecordset, RecordsetChangeComplete;
    std::function<void(int32_t)> WillChangeRecord, RecordChangeComplete;
    std::function<void(std::string&, VariantValue&)> WillChangeValue;
    std::function<void(std::string&)> ValueChangeComplete;
    std::function<void(int32_t)> WillMove, MoveComplete;
    std::function<void(int32_t, bool&)> ReadingLine;
  };

  explicit RecordBinding(Handlers handlers);
  ~RecordBinding() override;
  RecordBinding(const RecordBinding&) = delete;
  RecordBinding& operator=(const RecordBinding&) = delete;

  // Listens to `source` from now on (and no longer to the former one); null detaches.
  void Attach(const std::shared_ptr<RecordSet>& source);
  const std::shared_ptr<RecordSet>& Source() const { return source_; }

  // The field's number by name (a negative search status when it is absent; 0 without a set).
  int32_t FieldIndex(const std::string& name) const;
  // The current record's value of field `index` (Null without a set or a current record).
  VariantValue Read(int32_t index) const;
  void Write(const VariantValue& value, int32_t index) const;
  // The set's current position (0 without a set).
  int32_t AbsolutePosition() const;

 private:
  void WillChangeRecordset(int32_t reason) override;
  void RecordsetChangeComplete(int32_t reason) override;
  void WillChangeRecord(int32_t reason) override;
  void RecordChangeComplete(int32_t reason) override;
  void WillChangeValue(std::string& fieldName, VariantValue& newValue) override;
  void ValueChangeComplete(std::string& fieldName) override;
  void WillMove(int32_t position) override;
  void MoveComplete(int32_t position) override;
  void ReadingLine(int32_t lineNumber, bool& cancel) override;

  Handlers handlers_;
  std::shared_ptr<RecordSet> source_;
};
